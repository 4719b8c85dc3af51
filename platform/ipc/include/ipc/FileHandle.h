#pragma once
// An owned file descriptor that travels in a core::Value, so a D-Bus argument of type "h" can sit
// among the other arguments of a call. The descriptor is closed with the last reference.

#include <memory>

#include "core/FileDescriptor.h"
#include "core/Object.h"

namespace ipc {

class FileHandle : public core::Object {
public:
    // Takes the descriptor over (an empty one stands for none).
    static std::shared_ptr<FileHandle> adopt(core::FileDescriptor fd);

    const core::FileDescriptor& descriptor() const { return fd_; }

    explicit FileHandle(core::FileDescriptor fd) : fd_(std::move(fd)) {}

private:
    core::FileDescriptor fd_;
};

}  // namespace ipc
