/*
 * Moves a descriptor into a new shared handle that owns it.
 */
#include "ipc/FileHandle.h"

namespace ipc {

std::shared_ptr<FileHandle> FileHandle::adopt(core::FileDescriptor fd) { return std::make_shared<FileHandle>(std::move(fd)); }

}  // namespace ipc
