// The skin follower: a class joining it is answered by the skin when it announces, hears every
// later change once however often it asks to observe, and is forgotten when it goes.
#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "XKSkinFramework/XKSkin.h"
#include "XKSkinFramework/XKSkinFollower.h"
#include "XKSkinFramework/XKSkinInfo.h"

namespace {

using namespace skintest;

// The smallest skinned class: one key, its picture in the table under "face".
class Follower : public XKSkinFollower<core::Object> {
public:
    void handleSkinChanged(const core::Notification& n) override {
        ++changes;
        skins_.reset();
        if (!skinKey_) return;
        XKSkinTable table;
        xkskin::load(table, skinInfoOf(n).get(), *skinKey_, "face");
        skins_ = std::move(table);
    }
    int changes = 0;
};

class FollowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        XKUIDataWriter w;
        ASSERT_TRUE(w.addItem(1, 1, 1, solid(1, 1, 1, 2, 3)));
        writeData(folder / "ridi.xks", w);
        writeKeyMap(folder / "XKSkinRegister.dict", {{"ZOR_IDC_FACE", 1}});
        skin = core::make<XKSkin>();
        ASSERT_TRUE(skin->loadSkinWithContentsOfFile(folder / "ridi.xks", std::nullopt));
    }
    void reload() { ASSERT_TRUE(skin->loadSkinWithContentsOfFile(folder / "ridi.xks", std::nullopt)); }

    TestFolder folder;
    std::shared_ptr<XKSkin> skin;
};

TEST_F(FollowerTest, AnnouncingTakesTheSkinAndObservingFollowsItOnce) {
    auto f = core::make<Follower>();
    f->setSkinKey("ZOR_IDC_FACE");
    f->setSkinKey(std::nullopt);
    EXPECT_EQ(f->skinKey(), "ZOR_IDC_FACE") << "nil keeps the key";
    EXPECT_FALSE(f->skins()) << "nothing until announced";

    f->notifyControlIsCreated();
    ASSERT_TRUE(f->skins());
    EXPECT_EQ(xkskin::entry(f->skins(), "face"), skin->imageForKey("ZOR_IDC_FACE"));
    reload();
    EXPECT_EQ(f->changes, 1) << "announced but not observing: later changes pass it by";

    f->prepareObserverForNotice();
    f->prepareObserverForNotice();
    f->follow();
    EXPECT_EQ(f->changes, 2) << "follow() announces once more";
    reload();
    EXPECT_EQ(f->changes, 3) << "observing three times still hears each change once";
}

TEST_F(FollowerTest, AGoneFollowerLeavesNoObservation) {
    auto& centre = core::NotificationCenter::defaultCenter();
    const std::size_t before = centre.observationCount();
    auto f = core::make<Follower>();
    f->follow();
    EXPECT_EQ(centre.observationCount(), before + 1);
    f.reset();
    EXPECT_EQ(centre.observationCount(), before);
}

}  // namespace
