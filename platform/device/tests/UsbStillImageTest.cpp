// The still-image interface check over configuration descriptors made here, as libusb hands them
// over, and the owners of the libusb handles.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "UsbStillImageHandles.h"

namespace {

using dev::StillImageInterface;

// A copy of either owner would unref or close its libusb handle a second time.
static_assert(!std::is_copy_constructible_v<dev::UsbBulkPipe> && !std::is_copy_assignable_v<dev::UsbBulkPipe>);
static_assert(!std::is_copy_constructible_v<dev::UsbStillImageDevice> &&
              !std::is_copy_assignable_v<dev::UsbStillImageDevice>);
static_assert(std::is_nothrow_move_constructible_v<dev::UsbBulkPipe> &&
              std::is_nothrow_move_constructible_v<dev::UsbStillImageDevice>);

constexpr std::uint8_t kBulk = LIBUSB_TRANSFER_TYPE_BULK;
constexpr std::uint8_t kInterrupt = LIBUSB_TRANSFER_TYPE_INTERRUPT;

// One alternate setting of an interface; the inner lists of the case table hold the alternates of
// a single interface.
struct Setting {
    std::uint8_t number, interfaceClass, subclass, protocol;
    // The top bit of an address gives the direction: 0x81 is endpoint 1 in, 0x02 is endpoint 2
    // out.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> endpoints;  // address, transfer type
};

// A configuration descriptor laid out as libusb lays it out, with the storage it points into.
class Configuration {
public:
    // Builds from the bottom up, endpoints, then settings, then interfaces, because each level
    // holds raw pointers into the one below.
    explicit Configuration(const std::vector<std::vector<Setting>>& interfaces) {
        // Growth past this room would move the inner vectors, but their buffers, which the
        // descriptors point into, stay where they are.
        endpoints_.reserve(interfaces.size() * 4);
        settings_.resize(interfaces.size());
        for (std::size_t i = 0; i < interfaces.size(); ++i) {
            for (const Setting& s : interfaces[i]) {
                auto& points = endpoints_.emplace_back();
                for (auto [address, type] : s.endpoints) {
                    libusb_endpoint_descriptor e{};
                    e.bEndpointAddress = address;
                    e.bmAttributes = type;
                    points.push_back(e);
                }
                libusb_interface_descriptor d{};
                d.bInterfaceNumber = s.number;
                d.bNumEndpoints = std::uint8_t(points.size());
                d.bInterfaceClass = s.interfaceClass;
                d.bInterfaceSubClass = s.subclass;
                d.bInterfaceProtocol = s.protocol;
                // For a setting without endpoints this may be null; bNumEndpoints is then 0.
                d.endpoint = points.data();
                settings_[i].push_back(d);
            }
        }
        // A separate pass, because push_back above can reallocate a list of settings: data() is
        // taken once every list is complete.
        for (const auto& alternates : settings_) {
            libusb_interface itf{};
            itf.altsetting = alternates.data();
            itf.num_altsetting = int(alternates.size());
            interfaces_.push_back(itf);
        }
        config_.bNumInterfaces = std::uint8_t(interfaces_.size());
        config_.interface = interfaces_.data();
    }
    const libusb_config_descriptor& descriptor() const { return config_; }

private:
    std::vector<std::vector<libusb_endpoint_descriptor>> endpoints_;
    std::vector<std::vector<libusb_interface_descriptor>> settings_;
    std::vector<libusb_interface> interfaces_;
    // Points into the vectors above, so it is valid only while they live unchanged; a copied
    // Configuration would still point into the original's.
    libusb_config_descriptor config_{};
};

TEST(UsbStillImage, TheInterfaceCheckTakesAStillImageInterfaceWithABulkEndpointEachWay) {
    // A valid pair of bulk endpoints, so that in the cases with another class, subclass or
    // protocol only that difference can cause the refusal.
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> pair = {{0x81, kBulk}, {0x02, kBulk}};
    struct Case {
        const char* what;
        std::vector<std::vector<Setting>> interfaces;
        std::optional<StillImageInterface> found;
    };
    // The expected value lists interface number, bulk in and bulk out. In the alternate-setting
    // case the first setting has no endpoints, so the search must go on to the second; the answer
    // carries the interface's own number 2, not its index 0.
    const Case cases[] = {
        {"a camera's: bulk in, bulk out, interrupt in",
         {{{0, 6, 1, 1, {{0x81, kBulk}, {0x02, kBulk}, {0x83, kInterrupt}}}}},
         StillImageInterface{0, 0x81, 0x02}},
        {"one bulk endpoint, in", {{{0, 6, 1, 1, {{0x81, kBulk}, {0x83, kInterrupt}}}}}, std::nullopt},
        {"one bulk endpoint, out", {{{0, 6, 1, 1, {{0x02, kBulk}}}}}, std::nullopt},
        {"an interrupt endpoint in for the bulk one", {{{0, 6, 1, 1, {{0x81, kInterrupt}, {0x02, kBulk}}}}}, std::nullopt},
        {"no endpoints", {{{0, 6, 1, 1, {}}}}, std::nullopt},
        {"the still-image class, another subclass", {{{0, 6, 0, 1, pair}}}, std::nullopt},
        {"the still-image class, another protocol", {{{0, 6, 1, 0, pair}}}, std::nullopt},
        {"a mass-storage interface", {{{0, 8, 6, 0x50, pair}}}, std::nullopt},
        {"the second interface, after a mass-storage one",
         {{{0, 8, 6, 0x50, pair}}, {{1, 6, 1, 1, {{0x84, kBulk}, {0x05, kBulk}}}}},
         StillImageInterface{1, 0x84, 0x05}},
        {"a later alternate setting", {{{2, 6, 1, 1, {}}, {2, 6, 1, 1, pair}}}, StillImageInterface{2, 0x81, 0x02}},
        {"no interfaces at all", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Configuration config(c.interfaces);
        const auto found = dev::stillImageInterface(config.descriptor());
        // Must be an ASSERT: *c.found below needs a value whenever found has one. A mismatch ends
        // the test at this case.
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (found) {
            EXPECT_TRUE(*found == *c.found);
        }
    }
}

}  // namespace
