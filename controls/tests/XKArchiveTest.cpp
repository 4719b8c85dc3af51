// The archive side of the skinned controls: a control written as an interface description and
// read back is the same control, skin key included, and writing the copy gives the same text.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/XKButton.h"
#include "controls/XKPopUpButton.h"
#include "ui/Coder.h"
#include "ui/InterfaceLoader.h"
#include "ui/Menu.h"

namespace {

// Each test gets its own skin, filled with the push button and pull-down families and loaded
// before the body runs, so a control given one of those keys finds its pictures both when written
// and when read back.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* stem : {"ZOR_IDC_PUSH_BTN", "ZOR_IDC_VLB_PULLDOWN"}) ids.addFamily(stem);
        ids.skin.load();
    }

    // Writes object, reads it back and checks that writing the copy gives the same description.
    template <typename T>
    std::shared_ptr<T> roundTrip(const T& object) {
        // The name "it" ties the steps together: the object is written under it and looked up
        // under it after loading.
        const std::string xml = ui::Coder::interfaceDescription(object, "view", "it");
        EXPECT_FALSE(xml.empty());
        auto result = ui::InterfaceLoader::loadString(xml, nullptr);
        EXPECT_TRUE(result.ok) << result.error << "\n" << xml;
        auto copy = result.object<T>("it");
        // A failed load is reported above but does not stop the test, so a null copy is returned
        // and the caller has to check it before use.
        if (copy) {
            // Comparing the whole text also catches a written property that the calling test does
            // not check by name.
            EXPECT_EQ(ui::Coder::interfaceDescription(*copy, "view", "it"), xml);
        }
        return copy;
    }

    testskin::IdentifierSkin ids;
};

TEST_F(ArchiveTest, ButtonKeepsItsPlatformPartAndSkinKey) {
    // Wide enough for its title: a title that does not fit would widen the copy as it loads.
    auto b = core::make<XKButton>(gfx::Rect{12.5, 30, 130, 24});
    b->setSkinKey("ZOR_IDC_PUSH_BTN");
    // The ampersand and angle brackets are markup in XML, so the title survives only if it is
    // escaped on writing and unescaped on reading.
    b->setTitle("Start & <stop>");
    b->setEnabled(false);
    b->setToolTip("tip");
    b->setTag(42);
    b->xkCell()->setState(ui::CellState::On);
    b->xkCell()->setAlignment(gfx::TextAlignment::Right);
    // An XML parser turns a raw carriage return into a line feed or a space, so this key comes
    // back intact only when it is written in an escaped form.
    b->xkCell()->setKeyEquivalent("\r");

    auto copy = roundTrip(*b);
    ASSERT_TRUE(copy && copy->xkCell());
    EXPECT_EQ(copy->frame(), b->frame());
    EXPECT_EQ(copy->title(), "Start & <stop>");
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(copy->toolTip(), "tip");
    EXPECT_EQ(copy->tag(), 42);
    EXPECT_EQ(copy->xkCell()->state(), ui::CellState::On);
    EXPECT_EQ(copy->xkCell()->alignment(), gfx::TextAlignment::Right);
    EXPECT_EQ(copy->xkCell()->keyEquivalent(), "\r");
    EXPECT_EQ(copy->skinKey(), "ZOR_IDC_PUSH_BTN");
    ASSERT_TRUE(copy->xkCell()->skins()) << "read back, the cell follows the skin at once";
    EXPECT_TRUE(copy->xkCell()->skins()->count("_LEFT_NORMAL"));
}

TEST_F(ArchiveTest, ButtonWithoutKeyWritesNoExtraValue) {
    auto b = core::make<XKButton>(gfx::Rect{0, 0, 80, 20});
    const std::string xml = ui::Coder::interfaceDescription(*b, "view", "it");
    // The skin key travels in an extra element, so a button without one must produce a description
    // that has none.
    EXPECT_EQ(xml.find("<extra"), std::string::npos) << xml;
    auto copy = roundTrip(*b);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->skinKey());
    EXPECT_FALSE(copy->xkCell()->skins());
}

TEST_F(ArchiveTest, PopUpKeepsItsItemsSelectionAndSkinKey) {
    auto p = core::make<XKPopUpButton>(gfx::Rect{5, 6, 120, 20}, false);
    p->setSkinKey("ZOR_IDC_VLB_PULLDOWN");
    p->addItemsWithTitles({"One", "Two", "Three"});
    // Only the third item gets a tag, which shows that tags are kept item by item and not just the
    // titles.
    p->itemAtIndex(2)->setTag(9);
    p->selectItemAtIndex(2);

    auto copy = roundTrip(*p);
    ASSERT_TRUE(copy && copy->xkCell());
    EXPECT_EQ(copy->frame(), p->frame());
    // Stops the test on a wrong count, before the items are fetched by index below.
    ASSERT_EQ(copy->numberOfItems(), 3);
    EXPECT_EQ(copy->itemAtIndex(1)->title(), "Two");
    EXPECT_EQ(copy->itemAtIndex(2)->tag(), 9);
    EXPECT_EQ(copy->indexOfSelectedItem(), 2);
    EXPECT_FALSE(copy->pullsDown());
    EXPECT_EQ(copy->skinKey(), "ZOR_IDC_VLB_PULLDOWN");
    ASSERT_TRUE(copy->xkCell()->skins());
    // The dereference compares the contents of the two tables, not their addresses.
    EXPECT_EQ(*copy->xkCell()->skins(), *p->xkCell()->skins()) << "the same pictures of the same skin";
}

TEST_F(ArchiveTest, SelectCellTurnsOnlyTheButtonsOwnCellOn) {
    // Counts the calls that pass true, since false adds 0. The override does not forward to the
    // base class, so the calls are only counted.
    struct Counting : XKPopUpButton {
        using XKPopUpButton::XKPopUpButton;
        void setCanDrawTitle(bool b) override { asked += b; }
        int asked = 0;
    };
    auto p = core::make<Counting>(gfx::Rect{0, 0, 120, 20}, false);
    auto stranger = core::make<XKPopUpButtonCell>();
    p->selectCell(stranger);
    EXPECT_EQ(stranger->state(), ui::CellState::Off) << "not the button's cell";
    EXPECT_EQ(p->asked, 1) << "title drawing is switched on before anything else";
    p->selectCell(p->cell());
    EXPECT_EQ(p->cell()->state(), ui::CellState::On);
    EXPECT_EQ(p->asked, 2);
    // A null cell must be accepted, and it still raises the count from 2 to 3.
    p->selectCell(nullptr);
    EXPECT_EQ(p->asked, 3);
}

}  // namespace
