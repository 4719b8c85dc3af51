// The update request built from the device records: which devices give an item, what an item
// holds, and the record's firmware-update mode.

#include <gtest/gtest.h>

#include "ZorDCFWUpdater/ZorDCComHandler.h"
#include "ZorDCFWUpdater/ZorDCFWFirmwareDemand.h"

namespace {

using Info = ZorDCComDeviceInfo;
using Demand = ZorDCFWFirmwareDemand;

// The mode needs its own call because a record starts with mode 0; the default of 1 here makes a
// mode that was really read from the record stand out.
std::shared_ptr<Info> device(std::string pid, std::int32_t type = Info::kDeviceBody, std::uint32_t mode = 1) {
    auto d = Info::initWithProductID(std::move(pid), kZorDCComHandlerQiv, type);
    d->setFirmUpMode(mode);
    return d;
}

// Twenty-five characters end with the last digit of the version and give no item. One more, the
// separator, is enough, and the serial number is then sent as an empty string.
TEST(FirmwareDemand, AnItemNeedsMoreThan25CharactersAndCutsItsThreeCodes) {
    struct Case {
        std::string pid;
        std::optional<core::Dictionary> item;
    };
    // The expected item holds these three keys and no others. As the whole dictionary is compared,
    // a language entry added to a lens would fail the test.
    const auto item = [](const char* hard, const char* version, const char* serial) {
        return core::Dictionary{{"hard_code", core::Value(hard)},
                                {"firmware_version", core::Value(version)},
                                {"serial_no", core::Value(serial)}};
    };
    const std::vector<Case> cases = {
        {"ZORL0456_SIMLENS_00000110_0043", item("ZORL0456_SIMLENS", "00000110", "0043")},
        {"ZORL0456_SIMLENS_00000110_", item("ZORL0456_SIMLENS", "00000110", "")},
        {"ZORL0456_SIMLENS_00000110", std::nullopt},
        {"ZORL0456_SIMLEN", std::nullopt},
        {"ZORL0456", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pid);
        EXPECT_EQ(Demand::hardwareItem(*device(c.pid, Info::kDeviceLens)), c.item);
    }
    // A record built without an identifier gives no item either.
    EXPECT_FALSE(Demand::hardwareItem(Info()));
}

TEST(FirmwareDemand, ABodyNamesItsDefaultLanguagesUnlessItsIdentifierBeginsWithASpace) {
    const ZorDCLanguageCodes defaults{"ENU", "JPN"};
    // The two identifiers differ in their first character alone. Of the four combinations with the
    // device type, just the body whose identifier starts with a letter names its languages; the
    // other three still give an item, without that key.
    for (const std::string pid : {"ZORE0123_SIMBODY_00000100_0042", " ORE0123_SIMBODY_00000100_0042"}) {
        for (std::int32_t type : {Info::kDeviceBody, Info::kDeviceLens}) {
            SCOPED_TRACE(pid + " type " + std::to_string(type));
            auto d = device(pid, type);
            d->setDefaultLanguageCodeArray(defaults);
            const auto item = Demand::hardwareItem(*d);
            ASSERT_TRUE(item);
            const bool named = type == Info::kDeviceBody && pid[0] != ' ';
            EXPECT_EQ(item->contains("default_languages"), named);
            if (named) {
                EXPECT_EQ((*item)["default_languages"],
                          core::Value(core::Dictionary{{"code", core::Array{core::Value("ENU"), core::Value("JPN")}}}));
            }
        }
    }
    auto none = device("ZORE0123_SIMBODY_00000100_0042");
    // A list that is set but empty leaves the key out; the server is not sent an empty code array.
    none->setDefaultLanguageCodeArray(ZorDCLanguageCodes{});
    EXPECT_FALSE(Demand::hardwareItem(*none)->contains("default_languages"));
}

TEST(FirmwareDemand, TheFirstOptionalLanguageGoesWithItsVersionWhenOneIsKnown) {
    // Versions are decimal texts of a 32-bit number. 1179648 is 0x120000, whose bits 16 to 23 are
    // 0x12, and the two hexadecimal digits are sent as "1.2".
    struct Case {
        const char* name;
        std::optional<ZorDCLanguageCodes> codes, versions;
        std::optional<core::Dictionary> additional;
    };
    // Just the first code counts. In the first row NLD is not sent, and in the fourth the empty
    // first code drops the whole entry, though ITA follows and a version is there. A missing
    // version merely leaves out "ver".
    const std::vector<Case> cases = {
        {"code and version", ZorDCLanguageCodes{"ITA", "NLD"}, ZorDCLanguageCodes{"1179648", "0"},
         core::Dictionary{{"code", core::Value("ITA")}, {"ver", core::Value("1.2")}}},
        {"no version list", ZorDCLanguageCodes{"ITA"}, std::nullopt, core::Dictionary{{"code", core::Value("ITA")}}},
        {"an empty version list", ZorDCLanguageCodes{"ITA"}, ZorDCLanguageCodes{},
         core::Dictionary{{"code", core::Value("ITA")}}},
        {"an empty first code", ZorDCLanguageCodes{"", "ITA"}, ZorDCLanguageCodes{"1179648"}, std::nullopt},
        {"no optional languages", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = device("ZORE0123_SIMBODY_00000100_0042");
        d->setOptionalLanguageCodeArray(c.codes);
        d->setOptionalLanguageCodeVersArray(c.versions);
        const auto item = Demand::hardwareItem(*d);
        ASSERT_TRUE(item);
        if (c.additional) EXPECT_EQ((*item)["additional_language"], core::Value(*c.additional));
        else EXPECT_FALSE(item->contains("additional_language"));
    }
    // Bits 16 to 23, whatever the others hold.
    EXPECT_EQ(Demand::languageVersionStringForServer(0x12ABCD), "1.2");
    // Bits 16 to 23 are 0x2A here and the 0x7F above them is ignored. The digits are hexadecimal
    // in upper case, not decimal numbers.
    EXPECT_EQ(Demand::languageVersionStringForServer(0x7F2A0000), "2.A");
    EXPECT_EQ(Demand::languageVersionStringForServer(0x000AFFFF), "0.A");
    // A negative number is taken by its bits: -1 has all of them set, so both digits are F.
    EXPECT_EQ(Demand::languageVersionStringForServer(-1), "F.F");
}

// Items in device order, a device without one left out, and the last device's mode sent even
// when that device gave no item; the application fields pass through as given.
TEST(FirmwareDemand, TheDemandListsTheItemsAndTheLastDevicesMode) {
    Demand::Record record;
    record.application = "DEVO";
    record.revision = "0001";
    // The flash identifier has 8 characters and gives no item, but it is the last device, so its
    // mode 0 is the one sent and not the 1 or 2 of the devices that are listed.
    const core::Value demand = Demand::requestDictionary(
        {device("ZORE0123_SIMBODY_00000100_0042", Info::kDeviceBody, 1),
         device("ZORL0456_SIMLENS_00000110_0043", Info::kDeviceLens, 2), device("ZORF0789", Info::kDeviceFlash, 0)},
        record);
    const core::Value& hardwares = demand["firmware_demand"]["hardwares"];
    const core::Array* items = hardwares["hardware_info"].array();
    ASSERT_TRUE(items);
    // Stops the test here when the count is wrong, since the lines below index both items.
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0]["hard_code"], core::Value("ZORE0123_SIMBODY"));
    EXPECT_EQ((*items)[1]["hard_code"], core::Value("ZORL0456_SIMLENS"));
    // The mode travels as text, not as a number.
    EXPECT_EQ(hardwares["firmup_mode"], core::Value("0"));
    EXPECT_EQ(demand["firmware_demand"]["application"], core::Value("DEVO"));
    EXPECT_EQ(demand["firmware_demand"]["revision"], core::Value("0001"));

    // With no devices the item array is still present, just empty, while the mode is left out
    // because there is no last device to take it from.
    const core::Value empty = Demand::requestDictionary({}, record);
    ASSERT_TRUE(empty["firmware_demand"]["hardwares"]["hardware_info"].array());
    EXPECT_TRUE(empty["firmware_demand"]["hardwares"]["hardware_info"].array()->empty());
    EXPECT_FALSE(empty["firmware_demand"]["hardwares"].dictionary()->contains("firmup_mode"));
}

}  // namespace
