#pragma once
// A still-image side of the tests' own: cameras in PTP mode behind transports that answer every
// command with a scripted response code (OK unless told otherwise) and keep what they were sent,
// and a service that lists them and the device tree as the test sets them.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ZorDCFWUpdater/ZorDCStillImage.h"
#include "dev/PtpCodes.h"
#include "dev/PtpContainer.h"

namespace stillimagetest {

// A camera behind a transport that answers each command with a scripted response code.
class ScriptedCamera final : public ZorDCStillImageDevice {
public:
    ScriptedCamera(std::optional<std::uint16_t> vendor, std::optional<std::uint16_t> product)
        : vendor_(vendor), product_(product) {}
    std::optional<std::uint16_t> vendorId() const override { return vendor_; }
    std::optional<std::uint16_t> productId() const override { return product_; }
    std::unique_ptr<ZorDCPtpTransport> open() override {
        if (!openable)
            return nullptr;
        return std::make_unique<Transport>(*this);
    }

    bool openable = true;
    std::map<std::uint16_t, std::uint16_t> responses;  // default OK
    int failOutAt = 0;                                 // 1-based bulk-out that fails
    std::vector<dev::ptp::Container> commands;

private:
    class Transport final : public ZorDCPtpTransport {
    public:
        explicit Transport(ScriptedCamera& c) : c_(c) {}
        int bulkOut(const core::Data& bytes) override {
            if (++outs_ == c_.failOutAt)
                return -7;
            auto command = dev::ptp::unpack(bytes);
            if (!command)
                return -1;
            c_.commands.push_back(*command);
            auto r = c_.responses.find(command->code);
            std::uint16_t code = r == c_.responses.end() ? dev::ptp::response::kOK : r->second;
            pending_ =
                dev::ptp::pack({dev::ptp::ContainerType::Response, code, command->transactionId, {}, {}});
            return 0;
        }
        int bulkIn(core::Data& bytes) override {
            bytes = pending_;
            return 0;
        }

    private:
        ScriptedCamera& c_;
        int outs_ = 0;
        core::Data pending_;
    };
    std::optional<std::uint16_t> vendor_, product_;
};

class ScriptedService final : public ZorDCStillImageService {
public:
    std::int32_t status = 0;
    std::vector<std::shared_ptr<ZorDCStillImageDevice>> devices;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> tree;
    std::int32_t deviceList(std::vector<std::shared_ptr<ZorDCStillImageDevice>>& out) override {
        out = devices;
        return status;
    }
    std::vector<std::pair<std::uint16_t, std::uint16_t>> usbDevices() override { return tree; }
};

}  // namespace stillimagetest
