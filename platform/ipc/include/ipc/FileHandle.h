#pragma once
// An owned file descriptor that travels in a core::Value, so a D-Bus argument of type "h" can sit
// among the other arguments of a call. The descriptor is closed with the last reference.

#include <memory>

#include "core/Object.h"

namespace ipc {

class FileHandle : public core::Object {
public:
    // Takes ownership of fd (which may be -1 for none).
    static std::shared_ptr<FileHandle> adopt(int fd);
    // Duplicates fd; the caller keeps its own.
    static std::shared_ptr<FileHandle> duplicate(int fd);

    ~FileHandle() override;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int fd() const { return fd_; }

    explicit FileHandle(int fd) : fd_(fd) {}

private:
    int fd_ = -1;
};

}  // namespace ipc
