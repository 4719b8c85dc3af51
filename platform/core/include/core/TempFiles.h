#pragma once
// Private temporary files. Nothing of ours goes into the shared /tmp: every temporary file lives
// in a folder that only the user can enter, so other users can neither read it nor plant a file
// or symlink under a name we are about to use.
//
// The private folder is $XDG_RUNTIME_DIR/<id> when XDG_RUNTIME_DIR names an absolute folder,
// otherwise $XDG_CACHE_HOME/<id>/tmp (XDG_CACHE_HOME defaulting to ~/.cache). <id> is the main
// bundle's identifier. The folder is created with mode 0700; an existing one is accepted only when
// it is a real folder (not a symlink) owned by the user, and its mode is narrowed to 0700.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/FileDescriptor.h"

namespace core {

// The user's private temporary folder, created when missing; nothing (with a reason in *error)
// when it cannot be made or is refused.
std::optional<std::string> privateTempFolder(std::string* error = nullptr);
// The same rules under a given parent: the folder `parent`/`name`, parents created 0700 as needed.
std::optional<std::string> privateFolderIn(const std::string& parent, std::string_view name,
                                           std::string* error = nullptr);

// A file created exclusively (O_CREAT|O_EXCL|O_NOFOLLOW|O_CLOEXEC, mode 0600) under a fresh
// random name prefix + 12 characters + suffix. The file is removed when the object goes unless
// keep() was called; the descriptor is closed in any case.
class TempFile {
public:
    TempFile() = default;
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    // Nothing when `folder` is missing or no unique name could be made.
    static std::optional<TempFile> create(const std::string& folder, std::string_view prefix,
                                          std::string_view suffix = {},
                                          std::string* error = nullptr);

    int fd() const { return fd_.get(); }
    const std::string& path() const { return path_; }
    bool write(std::span<const std::uint8_t> bytes);
    bool write(std::string_view text);
    // Closes the descriptor (flushing to disk first when `sync`); the file stays until destruction.
    bool close(bool sync = false);
    // Leaves the file in place when the object goes.
    void keep() { keep_ = true; }

private:
    TempFile(FileDescriptor fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}
    void reset();

    FileDescriptor fd_;
    std::string path_;
    bool keep_ = false;
};

// Replaces `path` with `bytes` through a temporary file in the same folder and a rename: readers
// see either the old or the complete new content, never a part. A symlink at `path` is replaced,
// not followed. `mode` is the permission bits of the new file.
bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         unsigned mode = 0600, std::string* error = nullptr);
bool writeFileAtomically(const std::string& path, std::string_view text, unsigned mode = 0600,
                         std::string* error = nullptr);

// Removes a file or a folder with everything in it. Symlinks inside are removed, never followed,
// so a link planted in the tree cannot make us delete anything outside it. A missing path counts
// as removed.
bool removeTree(const std::string& path, std::string* error = nullptr);

}  // namespace core
