// DeviceInfo datasets a camera might really send: truncated, with counts past the end, with
// huge announced sizes. Run under the sanitizers, these also show that nothing reads past the data.

#include "ZorDCComLib/testkit/CameraFixture.h"

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes le16(std::uint16_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8)}; }
Bytes le32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes str(const std::string& s) {
    Bytes b{std::uint8_t(s.size() + 1)};
    for (char c : s) b.insert(b.end(), {std::uint8_t(c), 0});
    b.insert(b.end(), {0, 0});
    return b;
}

// Header fields up to and including the descriptor string "ab".
Bytes head() { return cat({le16(100), le32(10), le16(100), str("ab"), le16(0)}); }

TEST(DeviceInfoFields, LookupWalksTheFieldsAndChecksEveryCount) {
    auto full = cat({head(), le32(2), le16(0x1001), le16(0x1002), le32(0), le32(0), le32(0), le32(0), str("M"), str("ZD-1"),
                     str("1"), str("S")});
    const std::size_t modelAt = head().size() + 4 + 4 + 4 * 4 + 5;
    struct Case {
        const char* name;
        std::uint32_t size;
        long offset;  // -1: null
    };
    const Case cases[] = {
        {"Standard Version", std::uint32_t(full.size()), 0},
        {"Vendor ExtensionID", std::uint32_t(full.size()), 2},
        {"VendorExtension Descriptor", std::uint32_t(full.size()), 8},
        {"FunctionalMode", std::uint32_t(full.size()), 15},
        {"Operation Supported", std::uint32_t(full.size()), 17},
        {"Model", std::uint32_t(full.size()), long(modelAt)},
        {"Model ", std::uint32_t(full.size()), -1},
        {"model", std::uint32_t(full.size()), -1},
        {"Serial", std::uint32_t(full.size()), -1},
        {"Model", std::uint32_t(modelAt), -1},      // the field would start at the end
        {"Model", std::uint32_t(modelAt + 1), long(modelAt)},
        {"Operation Supported", 20, -1},             // its count would run past the data
        {"Operation Supported", 21, 17},
    };
    for (const auto& c : cases) {
        const std::uint8_t* p = getDeviceInfoDatasetFieldPtr(c.name, full.data(), c.size);
        if (c.offset < 0) EXPECT_EQ(p, nullptr) << c.name << " in " << c.size;
        else EXPECT_EQ(p, full.data() + c.offset) << c.name << " in " << c.size;
    }
    EXPECT_EQ(getDeviceInfoDatasetFieldPtr(nullptr, full.data(), 64), nullptr);
}

TEST(DeviceInfoFields, CountsPastTheEndGiveNullForEveryLaterField) {
    auto bad = cat({head(), le32(0xFFFFFFFF), le16(0x1001)});
    for (const char* name : {"Events Supported", "Model", "Serial Number"})
        EXPECT_EQ(getDeviceInfoDatasetFieldPtr(name, bad.data(), std::uint32_t(bad.size())), nullptr) << name;
    EXPECT_NE(getDeviceInfoDatasetFieldPtr("Operation Supported", bad.data(), std::uint32_t(bad.size())), nullptr);
}

using Malformed = CameraFixture;

TEST_F(Malformed, SupportCommandRefusesACountPastTheData) {
    const Bytes datasets[] = {
        cat({head(), le32(0x7FFFFFFF), le16(0x1001)}),  // count far past the data
        cat({head(), le32(3), le16(0x1001)}),           // two elements short
        cat({le16(100), le32(10)}),                     // ends before the descriptor
        Bytes{},
    };
    for (const auto& d : datasets) {
        auto config = camtest::supportedCamera();
        config.deviceInfoOverride = d;
        auto sim = attach(config);
        inst_ = CreateInstance();
        ASSERT_EQ(InitControl(inst_), 0u);
        std::uint8_t buf[64];
        std::memset(buf, 0xEE, sizeof buf);
        EXPECT_EQ(GetSupportCommand(inst_, 0, buf, sizeof buf), 0x42000u) << d.size();
        Release(inst_);
        inst_ = nullptr;
        ZorIORegistry::shared().removeSimulatedDevice(sim);
    }
}

TEST_F(Malformed, ModelNameCopiesNoMoreThanTheCameraSent) {
    // The model's count says 100 code units, but the dataset stops after two.
    auto dataset = cat({head(), le32(0), le32(0), le32(0), le32(0), le32(0), str("M"), Bytes{100, 'Z', 0, 'D', 0}});
    auto config = camtest::supportedCamera();
    config.deviceInfoOverride = dataset;
    attach(config);
    startWithSession();
    std::uint8_t buf[256];
    std::memset(buf, 0xEE, sizeof buf);
    ASSERT_EQ(GetModelName(inst_, 0, buf, sizeof buf), 0u);
    EXPECT_EQ(buf[0], 100);
    EXPECT_EQ(buf[3], 'D');
    EXPECT_EQ(buf[5], 0xEE);
}

TEST_F(Malformed, AnnouncedSizesBeyondTheBufferAreCutNotOverrun) {
    auto config = camtest::supportedCamera();
    config.deviceInfoOverride = Bytes(3000, 0x41);  // longer than every buffer the library uses
    camsim::FaultPlan f;
    f.shortData[0x1001] = 2999;
    auto sim = attach(config);
    startWithSession();
    std::uint8_t buf[128];
    EXPECT_EQ(GetModelName(inst_, 0, buf, sizeof buf), 0u);
    EXPECT_EQ(GetSupportCommand(inst_, 0, buf, sizeof buf), 0x42000u);  // the count 0x41414141 runs past the data
    sim->setFaults(f);  // a camera that stops after 13 bytes of a container
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(GetDeviceInfo(inst_, 0, buf, sizeof buf), 0u);
    EXPECT_EQ(buf[0], 0x41);
    EXPECT_EQ(buf[1], 0xEE);
}

}  // namespace
