/*
 * Makes folders only the current user can enter, creates uniquely named files that are unlinked
 * unless kept, replaces files in one step, and deletes whole trees. A private folder is created if
 * missing, then opened, checked and narrowed through its descriptor. Replacing a file builds on
 * the temporary file: write, set the mode, sync, close, rename, and only then mark it kept, so
 * each earlier exit removes the half-made copy. Failures come back as false or an empty optional,
 * with text in the error string if the caller passed one.
 */
#include "core/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "core/Bundle.h"
#include "core/Locale.h"

namespace core {

namespace {

// An err of 0 adds no system text. A later failure overwrites an earlier one, so the caller sees
// the last message.
void fail(std::string* error, const std::string& what, int err = 0) {
    if (!error) return;
    *error = what;
    if (err) *error += ": " + std::error_code(err, std::generic_category()).message();
}

// "/a/b" gives "/a", "/a" gives "/", and "a" gives ".". The results "/" and "." are their own
// parents, which is what ends the recursion in makeFolders.
std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A path ending in '/' gives an empty name, which validComponent then refuses.
std::string nameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkdir -p, every folder it creates with mode 0700.
bool makeFolders(const std::string& path, std::string* error) {
    struct stat st {};
    // stat follows links, so a symlink to a folder counts as a folder here, unlike the last
    // component in privateFolderIn.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        fail(error, path + " is no folder");
        return false;
    }
    std::string parent = parentOf(path);
    if (parent != path && !makeFolders(parent, error)) return false;
    // Another process may create the folder between the stat and this call, so EEXIST is no
    // failure.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        fail(error, "cannot create " + path, errno);
        return false;
    }
    return true;
}

bool validComponent(std::string_view s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string_view::npos;
}

// HOME wins over the password database. An empty result means no home was found, and
// privateTempFolder then reports an error.
std::string homeFolder() {
    if (auto home = processEnvironment("HOME"); home && !home->empty()) return *home;
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir)
        return result->pw_dir;
    return {};
}

std::string programIdentifier() {
    std::string id = Bundle::mainBundle()->bundleIdentifier();
    if (id.empty()) id = nameOf(Bundle::mainBundle()->executablePath());
    // Slashes go before the check, so "a/b" becomes the single component "a_b"; an empty id, "."
    // or ".." falls back to the fixed name.
    for (char& c : id)
        if (c == '/') c = '_';
    if (!validComponent(id)) id = "zordc";
    return id;
}

bool randomName(std::string& out, std::size_t count) {
    static constexpr char kAlphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::vector<unsigned char> bytes(count);
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted, so keep filling from where
    // it stopped. On a false return errno still holds the cause, which TempFile::create reports.
    while (got < count) {
        ssize_t n = ::getrandom(bytes.data() + got, count - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += std::size_t(n);
    }
    out.clear();
    // The remainder indexes the 62 letters and digits: byte 61 gives '9', 62 wraps to 'a', and 200
    // gives index 14, 'o'.
    for (unsigned char b : bytes) out.push_back(kAlphabet[b % 62]);
    return true;
}

// Empties the folder open at `dirFd`, never following a symlink.
bool removeContents(int dirFd, const std::string& where, std::string* error) {
    // closedir closes the descriptor its stream owns, so the stream gets a duplicate; dirFd is
    // still needed for the calls below.
    FileDescriptor listFd(::dup(dirFd));
    DIR* dir = listFd ? ::fdopendir(listFd.get()) : nullptr;
    if (!dir) {
        fail(error, "cannot read " + where, errno);
        return false;
    }
    listFd.release();  // the directory stream has it now
    // Names are gathered first so that the folder is not changed while it is being read, and so
    // that no stream stays open during the recursion.
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);

    // One entry that cannot be removed does not stop the others; the result is false if any
    // failed.
    bool ok = true;
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;
            fail(error, "cannot examine " + where + "/" + name, errno);
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // The entry may be swapped for a symlink after fstatat looked at it. O_NOFOLLOW makes
            // the open fail then, instead of emptying the folder the link points to.
            FileDescriptor sub(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub) {
                fail(error, "cannot open " + where + "/" + name, errno);
                ok = false;
                continue;
            }
            if (!removeContents(sub.get(), where + "/" + name, error)) {
                ok = false;
                continue;
            }
            if (::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
                fail(error, "cannot remove " + where + "/" + name, errno);
                ok = false;
            }
        } else if (::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT) {
            fail(error, "cannot remove " + where + "/" + name, errno);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

std::optional<std::string> privateFolderIn(const std::string& parent, std::string_view name,
                                           std::string* error) {
    if (parent.empty() || parent[0] != '/') {
        fail(error, "the parent of a private folder must be an absolute path");
        return std::nullopt;
    }
    if (!validComponent(name)) {
        fail(error, "invalid folder name");
        return std::nullopt;
    }
    // Only missing parents are created; the mode and owner of existing ones are left as they are.
    if (!makeFolders(parent, error)) return std::nullopt;
    std::string path = parent + (parent.back() == '/' ? "" : "/") + std::string(name);
    // A folder that already exists is acceptable, but has to pass the same checks below as a new
    // one.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        fail(error, "cannot create " + path, errno);
        return std::nullopt;
    }
    // Checked through a descriptor opened without following links, so what we check is what we
    // narrow, even if the name is swapped meanwhile.
    FileDescriptor dir = FileDescriptor::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (!dir) {
        // Saved at once, because the lstat below may overwrite errno.
        int err = errno;
        struct stat link {};
        bool isLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
        fail(error, path + (isLink ? " is a symlink" : " is no usable folder"), isLink ? 0 : err);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        fail(error, path + " is no folder");
        return std::nullopt;
    }
    if (st.st_uid != ::geteuid()) {
        fail(error, path + " belongs to another user");
        return std::nullopt;
    }
    // The mask includes the setuid, setgid and sticky bits, so 0755 and 02700 are both reset to
    // 0700.
    if ((st.st_mode & 07777) != 0700 && ::fchmod(dir.get(), 0700) != 0) {
        fail(error, "cannot restrict " + path, errno);
        return std::nullopt;
    }
    return path;
}

// An existing runtime folder settles the choice: if the private folder cannot be made there, the
// error is returned and the cache is not tried. Otherwise a home of "/home/u" and the id "app"
// give "/home/u/.cache/app/tmp".
std::optional<std::string> privateTempFolder(std::string* error) {
    const std::string id = programIdentifier();
    if (auto runtime = processEnvironment("XDG_RUNTIME_DIR");
        runtime && !runtime->empty() && (*runtime)[0] == '/') {
        struct stat st {};
        if (::stat(runtime->c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return privateFolderIn(*runtime, id, error);
    }
    std::string cache;
    if (auto xdg = processEnvironment("XDG_CACHE_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/')
        cache = *xdg;
    else if (std::string home = homeFolder(); !home.empty() && home[0] == '/')
        cache = home + "/.cache";
    if (cache.empty()) {
        fail(error, "no home folder for temporary files");
        return std::nullopt;
    }
    // Two calls, so that the program's folder and the "tmp" inside it are both checked and
    // narrowed.
    auto own = privateFolderIn(cache, id, error);
    if (!own) return std::nullopt;
    return privateFolderIn(*own, "tmp", error);
}

// The source is left with keep_ true, so its destructor unlinks nothing whatever its moved-from
// path holds.
TempFile::TempFile(TempFile&& other) noexcept
    : fd_(std::move(other.fd_)),
      path_(std::move(other.path_)),
      keep_(std::exchange(other.keep_, true)) {}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        // The file held so far is closed and, unless kept, unlinked before the other one is taken
        // over.
        reset();
        fd_ = std::move(other.fd_);
        path_ = std::move(other.path_);
        keep_ = std::exchange(other.keep_, true);
    }
    return *this;
}

TempFile::~TempFile() { reset(); }

void TempFile::reset() {
    fd_.reset();
    if (!keep_ && !path_.empty()) ::unlink(path_.c_str());
    path_.clear();
    keep_ = false;
}

std::optional<TempFile> TempFile::create(const std::string& folder, std::string_view prefix,
                                         std::string_view suffix, std::string* error) {
    if (prefix.find('/') != std::string_view::npos || suffix.find('/') != std::string_view::npos) {
        fail(error, "a temporary file name holds no '/'");
        return std::nullopt;
    }
    std::string base = folder.empty() ? "." : folder;
    if (base.back() != '/') base += '/';
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string random;
        if (!randomName(random, 12)) {
            fail(error, "no random numbers", errno);
            return std::nullopt;
        }
        std::string path = base + std::string(prefix) + random + std::string(suffix);
        // O_EXCL makes creation fail if the name exists, even as a dangling symlink. Only that
        // case tries a new random name; any other error would just repeat.
        FileDescriptor fd = FileDescriptor::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd) return TempFile(std::move(fd), std::move(path));
        if (errno != EEXIST) {
            fail(error, "cannot create a file in " + folder, errno);
            return std::nullopt;
        }
    }
    fail(error, "no unique name left in " + folder);
    return std::nullopt;
}

bool TempFile::write(std::span<const std::uint8_t> bytes) {
    return fd_ && fd_.writeAll(bytes) == 0;
}

bool TempFile::write(std::string_view text) {
    return write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The descriptor is closed even when the sync fails, and either failure gives false. The path
// stays, so the file is still unlinked later unless kept.
bool TempFile::close(bool sync) {
    if (!fd_) return false;
    bool ok = !sync || ::fsync(fd_.get()) == 0;
    return fd_.close() && ok;
}

bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         unsigned mode, std::string* error) {
    std::string name = nameOf(path);
    if (!validComponent(name)) {
        fail(error, "invalid file name " + path);
        return false;
    }
    // The temporary file lies beside its target because rename cannot cross file systems. For
    // "/etc/app.conf" it is "/etc/.app.conf.", twelve random characters and ".tmp".
    auto temp = TempFile::create(parentOf(path), "." + name + ".", ".tmp", error);
    if (!temp) return false;
    if (!temp->write(bytes)) {
        fail(error, "cannot write " + temp->path(), errno);
        return false;
    }
    // fchmod ignores the umask, and coming before the rename it ensures the final name never shows
    // the temporary 0600.
    if (::fchmod(temp->fd(), mode & 07777) != 0) {
        fail(error, "cannot set the mode of " + temp->path(), errno);
        return false;
    }
    // Synced before the rename, or a crash could leave the final name pointing at data that never
    // reached the disk.
    if (!temp->close(true)) {
        fail(error, "cannot write " + temp->path(), errno);
        return false;
    }
    if (::rename(temp->path().c_str(), path.c_str()) != 0) {
        fail(error, "cannot replace " + path, errno);
        return false;
    }
    temp->keep();
    return true;
}

bool writeFileAtomically(const std::string& path, std::string_view text, unsigned mode,
                         std::string* error) {
    return writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), mode,
        error);
}

// A path that does not exist counts as success. A symlink is removed itself, and its target is
// left alone.
bool removeTree(const std::string& path, std::string* error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        fail(error, "cannot examine " + path, errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            fail(error, "cannot remove " + path, errno);
            return false;
        }
        return true;
    }
    {
        FileDescriptor dir = FileDescriptor::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (!dir) {
            fail(error, "cannot open " + path, errno);
            return false;
        }
        if (!removeContents(dir.get(), path, error)) return false;
    }
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT) {
        fail(error, "cannot remove " + path, errno);
        return false;
    }
    return true;
}

}  // namespace core
