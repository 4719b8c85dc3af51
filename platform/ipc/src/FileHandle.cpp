#include "ipc/FileHandle.h"

#include <fcntl.h>

namespace ipc {

std::shared_ptr<FileHandle> FileHandle::adopt(int fd) { return std::make_shared<FileHandle>(fd); }

std::shared_ptr<FileHandle> FileHandle::duplicate(int fd) {
    return std::make_shared<FileHandle>(fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

}  // namespace ipc
