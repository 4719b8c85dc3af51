#include "FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/FileDescriptor.h"
#include "core/WholeFile.h"

namespace gfx::detail {

std::optional<Bytes> readFile(const std::filesystem::path& path) {
    core::FileContents file = core::readWholeFile(path.string(), kMaxImageFileBytes);
    if (!file) return std::nullopt;
    return std::move(file.bytes);
}

bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data) {
    std::string tmpl = path.string() + ".XXXXXX";
    core::FileDescriptor f(::mkostemp(tmpl.data(), O_CLOEXEC));
    if (!f) return false;
    bool ok = ::fchmod(f.get(), 0644) == 0;
    ok = ok && f.writeAll(data) == 0;
    ok = ok && ::fsync(f.get()) == 0;
    ok = f.close() && ok;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) == 0) return true;
    ::unlink(tmpl.c_str());
    return false;
}

}  // namespace gfx::detail
