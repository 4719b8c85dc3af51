#pragma once
// dev::SgTransport: SCSI pass-through on a Linux sg node (/dev/sgN) with SG_IO. Opening the node
// read-write lets vendor command blocks through without extra privileges.

#include "dev/ScsiTransport.h"

#include <memory>
#include <string>

namespace dev {

class SgTransport final : public ScsiTransport {
public:
    // nullptr when the node cannot be opened read-write.
    static std::unique_ptr<SgTransport> open(const std::string& devnode);
    ~SgTransport() override;
    SgTransport(const SgTransport&) = delete;
    SgTransport& operator=(const SgTransport&) = delete;

    ScsiOutcome execute(const ScsiCommand& command) override;

    struct Key { explicit Key() = default; };
    SgTransport(Key, int fd) : fd_(fd) {}

private:
    int fd_;
};

}  // namespace dev
