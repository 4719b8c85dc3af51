#pragma once
// The firmware image travels from the client to the helper as a sealed memory file: once sealed,
// nobody (the client included) can change, shrink or grow it, so the bytes the helper sends the
// camera are the bytes that were handed over. The client builds it here, and the helper accepts a
// file only when it carries the same seals.

#include <fcntl.h>

#include <cstdint>
#include <span>

#include "core/FileDescriptor.h"

namespace vsk {

// The seals a firmware file carries; F_SEAL_SEAL closes the set, so none can be added later.
inline constexpr int kFirmwareSeals = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

// A memory file holding `bytes`, sealed with kFirmwareSeals; empty, with errno set, when it cannot
// be made.
core::FileDescriptor sealedFile(std::span<const std::uint8_t> bytes);

// Whether `file` carries every one of kFirmwareSeals.
bool carriesFirmwareSeals(const core::FileDescriptor& file);

}  // namespace vsk
