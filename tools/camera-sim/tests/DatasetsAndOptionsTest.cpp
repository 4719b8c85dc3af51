// The versions dataset as the camera lays it out, the still-image switch to updater mode, and the
// values of the program's scripting options.

#include "camsim/CameraSim.h"
#include "camsim/Options.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using camsim::CameraSim;

// Walks a versions dataset the way a reader of the camera does: a u32 count, then per entry a unit
// count n and n little-endian UTF-16 units, the text ending at the first NUL.
struct Entry {
    // The count as stored, with the terminating NUL included: "ZORL" has 5 units.
    std::size_t units;
    std::string text;
    // Tells whether the last unit read was NUL; stays false for an entry without units.
    bool endsInNul;
};
// Stops quietly where the data runs out, so a truncated dataset yields fewer entries than it
// announces. Callers therefore compare the number of entries before they look at them.
std::vector<Entry> readVersions(const std::vector<std::uint8_t>& d) {
    std::vector<Entry> entries;
    if (d.size() < 4) return entries;
    // The top byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted
    // by 24 does not fit a signed int.
    const std::uint32_t count = d[0] | d[1] << 8 | d[2] << 16 | std::uint32_t(d[3]) << 24;
    std::size_t at = 4;
    for (std::uint32_t i = 0; i < count && at < d.size(); ++i) {
        Entry e{d[at++], {}, false};
        bool ended = false;
        // Needs both bytes of a unit to be present, so an odd byte at the end is left over and
        // reported by the check below.
        for (std::size_t u = 0; u < e.units && at + 1 < d.size(); ++u, at += 2) {
            const std::uint16_t unit = std::uint16_t(d[at] | d[at + 1] << 8);
            // Text collection stops at the first NUL, but the loop still steps over the remaining
            // units so that `at` lands on the next entry's count.
            if (unit == 0) ended = true;
            else if (!ended) e.text += char(unit);
            // Overwritten for every unit, which leaves the answer for the last one.
            e.endsInNul = unit == 0;
        }
        entries.push_back(e);
    }
    EXPECT_EQ(at, d.size()) << "bytes after the last entry";
    return entries;
}

TEST(VersionsDataset, EachDeviceIsItsProductIdentifierInUtf16) {
    // The unit count is a single byte, at most 255. With the NUL taken off, 254 characters fit;
    // the 300-character identifier must be cut to that length.
    const std::string longest(254, 'A'), tooLong(300, 'B');
    struct Case {
        const char* name;
        std::vector<std::string> ids;
        std::vector<Entry> expected;
    };
    // A 30-character identifier takes 31 units. The last row puts a short identifier after the cut
    // one, to show that the cut entry's count matches what was written and the next entry is still
    // found.
    const Case cases[] = {
        {"body lens flash",
         {"ZORE0100_SIMBODY_00000100_1234", "ZORL0456_SIMLENS_00000110_5678", "ZORF0789_SIMFLSH_00000101_9012"},
         {{31, "ZORE0100_SIMBODY_00000100_1234", true},
          {31, "ZORL0456_SIMLENS_00000110_5678", true},
          {31, "ZORF0789_SIMFLSH_00000101_9012", true}}},
        {"no devices", {}, {}},
        {"empty identifier keeps its NUL", {""}, {{1, "", true}}},
        {"longest identifier", {longest}, {{255, longest, true}}},
        {"cut where the unit count ends", {tooLong, "ZORL"}, {{255, std::string(254, 'B'), true}, {5, "ZORL", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto entries = readVersions(camsim::buildVersions(c.ids));
        // Has to stop the test on a mismatch, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(entries.size(), c.expected.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].units, c.expected[i].units) << i;
            EXPECT_EQ(entries[i].text, c.expected[i].text) << i;
            EXPECT_TRUE(entries[i].endsInNul) << i;
        }
    }
}

TEST(VersionsDataset, DefaultCameraCarriesBodyLensAndFlashWithFullVersions) {
    camsim::CameraConfig config;
    CameraSim sim(config);
    std::uint8_t cdb[12] = {0xDF, 0, 0, 0, 0, 0, std::uint8_t(config.ptpMode), 0, 0, 0, 0, 0};
    dev::ScsiCommand c;
    c.cdb = cdb;
    ASSERT_TRUE(sim.execute(c).good());
    // One probe more than the scripted misses, so the last one re-attaches the camera in its PTP
    // personality.
    for (int i = 0; i <= config.searchesWhileDetached; ++i) sim.probeAttached();
    ASSERT_EQ(sim.ptpTransaction({0x1002, 0, {1}, {}})->response, 0x2001);
    auto answer = sim.ptpTransaction({0x9120, 1, {}, {}});
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->response, 0x2001);
    auto entries = readVersions(answer->dataIn);
    ASSERT_EQ(entries.size(), 3u);
    const char kinds[] = {'E', 'L', 'F'};
    for (std::size_t i = 0; i < 3; ++i) {
        // Also guards the range below, which reaches up to position 25.
        ASSERT_GT(entries[i].text.size(), 25u) << "long enough for a serial number";
        EXPECT_EQ(entries[i].text[3], kinds[i]);
        // In an identifier laid out like ZORE0100_SIMBODY_00000100_1234, positions 17 to 24 hold
        // the eight version digits; this checks the last four, here 0100.
        EXPECT_TRUE(std::all_of(entries[i].text.begin() + 21, entries[i].text.begin() + 25,
                                [](char ch) { return ch >= '0' && ch <= '9'; }))
            << i;
    }
}

// The still-image personality's switch to updater mode.
TEST(StillImageSwitch, ChangeConnectionReattachesInUpdaterModeAfterTheScriptedSearches) {
    struct Case {
        const char* name;
        bool openSession;
        std::optional<std::uint16_t> forced;  // response the fault plan forces
        std::uint16_t response;
        bool switches;
    };
    const Case cases[] = {
        {"in a session", true, std::nullopt, 0x2001, true},
        {"without a session", false, std::nullopt, 0x2003, false},
        {"refused by the camera", true, std::uint16_t(0x2005), 0x2005, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        camsim::CameraConfig config;
        config.searchesWhileDetached = 2;
        camsim::FaultPlan faults;
        // The forced response must replace the operation's effect too: in the refused row the
        // session is open, yet the camera has to stay attached in PTP mode.
        if (c.forced) faults.responseOverride[0x902F] = *c.forced;
        CameraSim sim(config, faults);
        std::uint8_t cdb[12] = {0xDF, 0, 0, 0, 0, 0, std::uint8_t(config.ptpMode), 0, 0, 0, 0, 0};
        dev::ScsiCommand command;
        command.cdb = cdb;
        ASSERT_TRUE(sim.execute(command).good());
        // Uses up the misses of the first switch. The two failed probes further down show that
        // 0x902F starts the count of two afresh.
        while (!sim.probeAttached()) {
        }
        ASSERT_EQ(sim.personality(), dev::UsbPersonality::Ptp);
        if (c.openSession) {
            ASSERT_EQ(sim.ptpTransaction({0x1002, 1, {1}, {}})->response, 0x2001);
        }

        auto answer = sim.ptpTransaction({0x902F, 2, {0}, {}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->response, c.response);
        ASSERT_FALSE(sim.operations().empty());
        // Checked for every row, since a refused operation is recorded just like an accepted one.
        EXPECT_EQ(sim.operations().back().code, 0x902F);
        if (!c.switches) {
            EXPECT_TRUE(sim.attached());
            EXPECT_EQ(sim.personality(), dev::UsbPersonality::Ptp);
            continue;
        }
        EXPECT_FALSE(sim.attached());
        // A detached camera still gives an answer, and asking does not use up a search: both
        // probes below must still miss.
        EXPECT_EQ(sim.ptpTransaction({0x1001, 3, {}, {}})->response, 0x2002) << "gone from the bus";
        EXPECT_FALSE(sim.probeAttached());
        EXPECT_FALSE(sim.probeAttached());
        auto id = sim.probeAttached();
        ASSERT_TRUE(id);
        EXPECT_EQ(id->personality, dev::UsbPersonality::MassStorage);
        EXPECT_EQ(id->productId, config.updaterProductId);
        EXPECT_FALSE(sim.sessionOpen()) << "a re-attached camera starts without a session";
    }
}

// Dereferences without a check, so it is only for codes that languageSlot accepts.
std::uint32_t slot(const char* s) { return *camsim::languageSlot(s); }

TEST(ProgramOptions, LanguageLists) {
    using Lists = std::optional<std::pair<std::uint32_t, std::vector<std::uint32_t>>>;
    struct Case {
        const char* text;
        Lists expected;
    };
    // Characters fill a slot from the low byte up: "eng" is 0x65, 0x6E, 0x67 and gives 0x00676E65.
    // The first row spells its slots out as numbers so that it does not depend on languageSlot.
    // Types may be hexadecimal or decimal (32769 is 0x8001) but must fit 32 bits. Nothing after
    // the colon is a valid empty list, whereas an empty code between commas is an error.
    const Case cases[] = {
        {"1:eng,jpn", Lists{{1, {0x00676E65, 0x006E706A}}}},
        {"0x8000:fra", Lists{{0x8000, {slot("fra")}}}},
        {"32769:fra,v12,deu,v7", Lists{{0x8001, {slot("fra"), slot("v12"), slot("deu"), slot("v7")}}}},
        {"0x8000:", Lists{{0x8000, {}}}},
        {"abcd:eng", std::nullopt},     // type not a number
        {"1", std::nullopt},            // no colon
        {":eng", std::nullopt},         // no type
        {"-1:eng", std::nullopt},       // negative type
        {"0x100000000:eng", std::nullopt},
        {"1:eng,,jpn", std::nullopt},   // empty code
        {"1:engli", std::nullopt},      // more than a slot holds
        {"1:e g", std::nullopt},        // not printable
    };
    for (const auto& c : cases) EXPECT_EQ(camsim::parseLanguageList(c.text), c.expected) << c.text;
    EXPECT_EQ(slot("eng"), 0x00676E65u);
    // Shorter codes leave the upper bytes zero: 'v' is 0x76 and '7' is 0x37.
    EXPECT_EQ(slot("v7"), 0x00003776u);
}

TEST(ProgramOptions, StatusScript) {
    struct Case {
        const char* text;
        std::optional<std::vector<std::pair<std::uint16_t, std::uint32_t>>> expected;
    };
    // A status without a prefix is answered with 0x2001. A prefix holds for its own entry only: in
    // "0x2019:1,2" the second status is back to 0x2001. Spaces are refused, not skipped.
    const Case cases[] = {
        {"1,1,1,2", {{{0x2001, 1}, {0x2001, 1}, {0x2001, 1}, {0x2001, 2}}}},
        {"3", {{{0x2001, 3}}}},
        {"0x2019:1,2", {{{0x2019, 1}, {0x2001, 2}}}},
        {"", std::nullopt},
        {"1,,2", std::nullopt},
        {"1,x", std::nullopt},
        {"1 ,2", std::nullopt},
        {"0x12345:1", std::nullopt},  // response codes are 16 bits
    };
    for (const auto& c : cases) {
        auto script = camsim::parseStatusScript(c.text);
        // Both must agree on having a value before either is dereferenced; rows that expect a
        // refusal end at the next line.
        ASSERT_EQ(script.has_value(), c.expected.has_value()) << c.text;
        if (!script) continue;
        std::vector<std::pair<std::uint16_t, std::uint32_t>> got;
        // Flattened into pairs so that the whole script can be compared in one check.
        for (const auto& s : *script) got.emplace_back(s.response, s.status);
        EXPECT_EQ(got, *c.expected) << c.text;
    }
}

TEST(ProgramOptions, ProductIdentifiers) {
    using Ids = std::optional<std::vector<std::string>>;
    struct Case {
        std::string text;
        Ids expected;
    };
    // Empty text is a valid list of no identifiers, while an empty item between commas refuses the
    // whole value. The limit of 254 characters matches what a dataset entry can hold beside its
    // NUL, so accepted identifiers are never cut there. Tabs and bytes outside ASCII are refused.
    const Case cases[] = {
        {"ZORE0100_A,ZORL0456_B,ZORF0789_C", Ids{{"ZORE0100_A", "ZORL0456_B", "ZORF0789_C"}}},
        {" ZRE0100_A", Ids{{" ZRE0100_A"}}},  // a body's identifier may begin with a space
        {"", Ids{std::vector<std::string>{}}},
        {std::string(254, 'Z'), Ids{{std::string(254, 'Z')}}},
        {std::string(255, 'Z'), std::nullopt},
        {"ZORE,,ZORF", std::nullopt},
        {"ZORE\tX", std::nullopt},
        {"ZORE\xC3\xA9", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(camsim::parseProductIds(c.text), c.expected) << c.text;
}

}  // namespace
