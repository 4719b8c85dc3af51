// The product identifiers the camera detection scans for, as the build sets them.

#include <algorithm>

#include <gtest/gtest.h>

#include "ZorCamSCSIDriver/ZorCameraIds.h"
#include "ZorDCFWUpdater/ZorDCFWProductLists.h"

namespace {

using Ids = std::vector<std::uint32_t>;

bool contains(const Ids& list, std::uint32_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// Counts the entries of a that also occur in b. A repeated entry of a counts each time, so the
// result is the same both ways round only for lists without repeats.
std::size_t shared(const Ids& a, const Ids& b) {
    return std::size_t(std::count_if(a.begin(), a.end(), [&](std::uint32_t id) { return contains(b, id); }));
}

TEST(ProductLists, SizesAndTheUpdaterModeIdentifier) {
    const auto& l = ZorDCFWProductLists::build();
    EXPECT_EQ(l.supportedHelper.size(), 11u) << "ten models and the updater-mode identifier";
    EXPECT_EQ(l.otherHelper.size(), 2u);
    EXPECT_EQ(l.supportedPTP.size(), 3u);
    EXPECT_EQ(l.otherPTP.size(), 5u);
    EXPECT_EQ(l.modeSwitch.size(), 7u);
    // Each scan list joins the supported and the other list of its kind: 11 + 2 = 13 here, 3 + 5 =
    // 8 for PTP.
    EXPECT_EQ(l.helperScan().size(), 13u);
    EXPECT_EQ(l.ptpScan().size(), 8u);

    EXPECT_TRUE(contains(l.supportedHelper, zorcam::kUpdaterProductId));
    EXPECT_FALSE(contains(l.modeSwitch, zorcam::kUpdaterProductId)) << "a switched camera is not switched again";
}

TEST(ProductLists, TheListsOverlapOnlyWhereTheDetectionNeedsIt) {
    const auto& l = ZorDCFWProductLists::build();
    // The seven identifiers to switch split into 4 helper and 3 PTP ones. The supported lists
    // share nothing, so none is counted in both.
    EXPECT_EQ(shared(l.modeSwitch, l.supportedHelper), 4u);
    EXPECT_EQ(shared(l.modeSwitch, l.supportedPTP), 3u) << "every camera in PTP mode is switched";
    EXPECT_EQ(shared(l.supportedHelper, l.otherHelper), 0u);
    EXPECT_EQ(shared(l.supportedPTP, l.otherPTP), 0u);
    EXPECT_EQ(shared(l.supportedHelper, l.supportedPTP), 0u);
    // The helper sees only what the driver serves.
    for (std::uint32_t id : l.supportedHelper)
        EXPECT_TRUE(id == zorcam::kUpdaterProductId || zorcam::isSupportedProduct(id)) << std::hex << id;
    // Compares whole vectors, so the order counts as well as the content: the same identifiers
    // with the others first would fail.
    EXPECT_EQ(l.helperScan(), [&] {
        Ids all = l.supportedHelper;
        all.insert(all.end(), l.otherHelper.begin(), l.otherHelper.end());
        return all;
    }()) << "supported first, then the others";
}

}  // namespace
