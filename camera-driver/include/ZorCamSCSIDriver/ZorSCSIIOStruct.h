#pragma once
// ZorSCSIIOStruct: one SCSI request from the camera library to the driver's user client.
// One fixed layout of 56 bytes with 64-bit address fields in every build, so that a 32-bit
// process and a 64-bit driver agree on it.

#include <cstddef>
#include <cstdint>

struct ZorSCSIIOStruct {
    std::uint32_t direction;       // 0 host to camera; anything else camera to host (0x80)
    std::uint32_t cdbLength;       // 6, 10, 12 or 16
    std::uint8_t cdb[16];
    std::uint32_t transferLength;  // bytes of the data phase, 0 for none
    std::uint32_t reserved0;
    std::uint64_t buffer;          // address of the data buffer in the calling process
    std::uint32_t senseLength;
    std::uint32_t reserved1;
    std::uint64_t sense;           // address of the sense buffer
};

static_assert(sizeof(ZorSCSIIOStruct) == 56);
static_assert(offsetof(ZorSCSIIOStruct, cdb) == 8);
static_assert(offsetof(ZorSCSIIOStruct, transferLength) == 24);
static_assert(offsetof(ZorSCSIIOStruct, buffer) == 32);
static_assert(offsetof(ZorSCSIIOStruct, senseLength) == 40);
static_assert(offsetof(ZorSCSIIOStruct, sense) == 48);

// The structure output of the SCSI request: the driver stores the bytes really moved in the data
// phase there, so the library never reads past what the camera sent.
struct ZorSCSIIOResult {
    std::uint32_t transferred;
};
static_assert(sizeof(ZorSCSIIOResult) == 4);
