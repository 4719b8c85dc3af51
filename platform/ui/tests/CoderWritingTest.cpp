// The writing side of Coder: what an encodeWithCoder writes, InterfaceLoader reads back as it was.
#include <gtest/gtest.h>

#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Coder.h"
#include "ui/InterfaceLoader.h"
#include "ui/Menu.h"
#include "ui/PopUpButton.h"

namespace {

// Keeps its extra values as read and writes them back in order.
class ExtrasView : public ui::View {
public:
    using ui::View::View;
    bool initWithCoder(ui::Coder& c) override {
        // The base reads its part first, so the loop below takes only what the base left unread;
        // if the base fails, no extra is read.
        if (!ui::View::initWithCoder(c)) return false;
        while (c.hasMoreObjects()) extras.push_back(c.decodeObject());
        return true;
    }
    void encodeWithCoder(ui::Coder& c) const override {
        // Writes in the order initWithCoder reads: first the base's part, then the extras.
        ui::View::encodeWithCoder(c);
        for (const auto& v : extras) c.addExtra(v);
    }
    core::Array extras;
};
// The name is what a description carries and the loader looks up. Without such a registration
// interfaceDescription gives an empty string, as the last test shows.
ui::RegisterClass<ExtrasView> registerExtras("CoderWritingTestExtrasView");

class Unregistered : public ui::View {
public:
    using ui::View::View;
};

template <typename T>
std::shared_ptr<T> readBack(const std::string& xml) {
    auto result = ui::InterfaceLoader::loadString(xml, nullptr);
    // A fatal assertion needs a function that returns void, so a failed load is only noted here;
    // callers check the returned pointer before using it.
    EXPECT_TRUE(result.ok) << result.error << "\n" << xml;
    return result.object<T>("it");
}

}  // namespace

TEST(CoderWriting, ExtraValuesKeepTheirTypeAndOrder) {
    // 0.1, 0.2 and 10.3 have no exact binary form, so a writer that rounds to a few digits would
    // fail the frame comparison below.
    auto v = core::make<ExtrasView>(gfx::Rect{0.1, 0.2, 10.3, 1e6});
    v->extras = {core::Value(std::string("a <b> & \"c\"")), core::Value(static_cast<long long>(-7)), core::Value(true),
                 core::Value(2.5), core::Value(), core::Value(std::string())};
    const std::string xml = ui::Coder::interfaceDescription(*v, "view", "it");
    auto copy = readBack<ExtrasView>(xml);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->frame(), v->frame()) << "coordinates written to the last bit";
    // Stops on a differing count, because the loop indexes both arrays by the length of the first.
    ASSERT_EQ(copy->extras.size(), v->extras.size());
    for (std::size_t i = 0; i < v->extras.size(); ++i) EXPECT_EQ(copy->extras[i], v->extras[i]) << i;
}

TEST(CoderWriting, ButtonAndPopUpWithTheirCellsAndMenu) {
    auto b = core::make<ui::Button>(gfx::Rect{1, 2, 80, 24});
    b->setTitle("Go");
    b->buttonCell()->setButtonKind(ui::ButtonType::Switch);
    b->buttonCell()->setAlternateTitle("Stop");
    auto button = readBack<ui::Button>(ui::Coder::interfaceDescription(*b, "view", "it"));
    ASSERT_TRUE(button && button->buttonCell());
    EXPECT_EQ(button->title(), "Go");
    EXPECT_EQ(button->buttonCell()->buttonKind(), ui::ButtonType::Switch);
    EXPECT_EQ(button->buttonCell()->alternateTitle(), "Stop");

    auto p = core::make<ui::PopUpButton>(gfx::Rect{0, 0, 100, 20}, true);
    // The last argument makes it a pull-down, which pullsDown() confirms after the reading.
    p->addItemsWithTitles({"A", "B"});
    p->menu()->addItem(ui::MenuItem::separatorItem());
    p->itemAtIndex(1)->setEnabled(false);
    auto popUp = readBack<ui::PopUpButton>(ui::Coder::interfaceDescription(*p, "view", "it"));
    ASSERT_TRUE(popUp);
    EXPECT_TRUE(popUp->pullsDown());
    // Two titles and the separator make three, so indexes 1 and 2 below exist.
    ASSERT_EQ(popUp->numberOfItems(), 3);
    EXPECT_FALSE(popUp->itemAtIndex(1)->isEnabled());
    EXPECT_TRUE(popUp->itemAtIndex(2)->isSeparatorItem());
}

TEST(CoderWriting, AnUnregisteredClassWritesNothing) {
    auto v = core::make<Unregistered>(gfx::Rect{0, 0, 1, 1});
    EXPECT_EQ(ui::Coder::interfaceDescription(*v, "view", "it"), "");
    ui::Coder c;
    // A child that cannot be written is reported by the return value, where interfaceDescription
    // reports it by an empty string.
    EXPECT_FALSE(c.encodeChild("view", *v));
}
