#pragma once
// An owned file descriptor that travels in a core::Value, so a D-Bus argument of type "h" can sit
// among the other arguments of a call. The descriptor is closed with the last reference.

#include <memory>

#include "core/FileDescriptor.h"
#include "core/Object.h"

namespace ipc {

class FileHandle : public core::Object {
public:
    // Takes ownership of fd (which may be -1 for none).
    static std::shared_ptr<FileHandle> adopt(int fd);
    // Duplicates fd; the caller keeps its own.
    static std::shared_ptr<FileHandle> duplicate(int fd);

    int fd() const { return fd_.get(); }

    explicit FileHandle(int fd) : fd_(fd) {}

private:
    core::FileDescriptor fd_;
};

}  // namespace ipc
