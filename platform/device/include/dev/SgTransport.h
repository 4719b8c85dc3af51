#pragma once
// dev::SgTransport: SCSI pass-through on a Linux sg node (/dev/sgN) with SG_IO. Opening the node
// read-write lets vendor command blocks through without extra privileges.

#include "core/FileDescriptor.h"
#include "dev/ScsiTransport.h"

#include <memory>
#include <string>

namespace dev {

class SgTransport final : public ScsiTransport {
public:
    // nullptr when the node cannot be opened read-write.
    static std::unique_ptr<SgTransport> open(const std::string& devnode);

    ScsiOutcome execute(const ScsiCommand& command) override;

    struct Key { explicit Key() = default; };
    SgTransport(Key, core::FileDescriptor fd) : fd_(std::move(fd)) {}

private:
    core::FileDescriptor fd_;
};

}  // namespace dev
