/*
 * Exercises scroll views, scrollers, pop-up buttons and menus with scripted input in a headless
 * session, comparing the resulting geometry, selection and sent actions with worked-out values.
 * Scripts take window coordinates, while menu windows are placed in screen coordinates, so the
 * expected menu frames include the window's origin. Pressing a control or opening a menu starts a
 * loop that runs inside the event's delivery, so probes in the script are used to look at a menu
 * while it is open. Small target objects record the actions that arrive.
 */
#include <gtest/gtest.h>

#include "core/ReleasePool.h"
#include "ui/Menu.h"
#include "ui/PopUpButton.h"
#include "ui/ScrollView.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

// Flipped, so y grows downwards and a visible origin of (0, 0) means the top of the document.
class Document : public View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// The member order matters: the window is made by the session and so must be declared after it. On
// destruction the views and the window go before the session.
struct ScrollFixture {
    testkit::HeadlessSession session;
    std::shared_ptr<Window> w = session.makeWindow({0, 0, 300, 300});
    std::shared_ptr<ScrollView> sv = core::make<ScrollView>(gfx::Rect{0, 0, 200, 100});
    std::shared_ptr<Document> doc = core::make<Document>(gfx::Rect{0, 0, 400, 1000});
    ScrollFixture() {
        sv->setHasVerticalScroller(true);
        sv->setHasHorizontalScroller(true);
        sv->setDocumentView(doc);
        w->contentView()->addSubview(sv);
    }
};

TEST(ScrollView, TilesClipAndScrollersAndReflectsTheDocument) {
    ScrollFixture f;
    double sw = Scroller::scrollerWidth();
    // The horizontal scroller takes the bottom strip of height `sw` and the vertical one the right
    // strip, so the clip starts at y `sw` and loses `sw` in both directions.
    EXPECT_EQ(f.sv->contentView()->frame(), (gfx::Rect{0, sw, 200 - sw, 100 - sw}));
    EXPECT_EQ(f.sv->verticalScroller()->frame(), (gfx::Rect{200 - sw, sw, sw, 100 - sw}));
    EXPECT_EQ(f.sv->horizontalScroller()->frame(), (gfx::Rect{0, 0, 200 - sw, sw}));
    EXPECT_EQ(f.sv->contentSize(), (gfx::Size{200 - sw, 100 - sw}));
    // The knob's share is the visible height over the document's height of 1000.
    EXPECT_NEAR(f.sv->verticalScroller()->knobProportion(), (100 - sw) / 1000, 1e-9);
    EXPECT_DOUBLE_EQ(f.sv->verticalScroller()->value(), 0);
    EXPECT_EQ(f.sv->documentVisibleRect().origin, (gfx::Point{0, 0}));

    // Autohiding drops the horizontal scroller once the document fits the width.
    f.doc->setFrameSize({150, 1000});
    f.sv->setAutohidesScrollers(true);
    EXPECT_TRUE(f.sv->horizontalScroller()->isHidden());
    EXPECT_FALSE(f.sv->verticalScroller()->isHidden());
    // With the bottom strip given back, the clip has the scroll view's full height of 100.
    EXPECT_EQ(f.sv->contentView()->frame().height(), 100);
}

TEST(ScrollView, WheelScrollsByLinesWithinTheDocument) {
    ScrollFixture f;
    // With 10 points a line, the wheel's 3 notches move 30 points. The 10 notches up would then
    // reach -70 and are held at 0.
    f.sv->setLineScroll(10);
    testkit::EventScript script(f.w);
    script.scrollWheel({50, 50}, 0, -3)  // three notches down
        .probe([&] { EXPECT_EQ(f.sv->documentVisibleRect().origin, (gfx::Point{0, 30})); })
        .scrollWheel({50, 50}, 0, 10)     // far up: stops at the top
        .probe([&] { EXPECT_EQ(f.sv->documentVisibleRect().origin, (gfx::Point{0, 0})); })
        .scrollWheel({50, 50}, -1000, -1000);  // far down and right: stops at the ends
    script.run(f.session);
    double sw = Scroller::scrollerWidth();
    // The furthest origin is the document's size less the clip's size in each direction. Both
    // scrollers then stand at 1.
    EXPECT_EQ(f.sv->documentVisibleRect().origin, (gfx::Point{400 - (200 - sw), 1000 - (100 - sw)}));
    EXPECT_DOUBLE_EQ(f.sv->verticalScroller()->value(), 1.0);
    EXPECT_DOUBLE_EQ(f.sv->horizontalScroller()->value(), 1.0);
}

TEST(Scroller, PartsFollowTheArrowSettingAndLinePressesRepeat) {
    ScrollFixture f;
    auto v = f.sv->verticalScroller();
    // `len` is the vertical scroller's length: the scroll view's 100 less the strip below it that
    // the horizontal scroller takes.
    double sw = Scroller::scrollerWidth(), len = 100 - sw;
    // Flipped scroller: decrement at the top.
    EXPECT_EQ(v->rectForPart(ScrollerPart::DecrementLine), (gfx::Rect{0, 0, sw, sw}));
    EXPECT_EQ(v->rectForPart(ScrollerPart::IncrementLine), (gfx::Rect{0, len - sw, sw, sw}));
    v->setArrowsPosition(ScrollArrowPosition::MaxEnd);
    // Both arrows now sit together at the far end, decrement first, so the slot gets everything
    // before them and starts at 0.
    EXPECT_EQ(v->rectForPart(ScrollerPart::DecrementLine), (gfx::Rect{0, len - 2 * sw, sw, sw}));
    EXPECT_EQ(v->rectForPart(ScrollerPart::KnobSlot), (gfx::Rect{0, 0, sw, len - 2 * sw}));
    // Puts the increment arrow back alone at the end, where the press below expects it.
    v->setArrowsPosition(ScrollArrowPosition::Apart);

    f.sv->setLineScroll(10);
    // Press the increment arrow (window coordinates: scroller's bottom end) and hold for 1 s.
    gfx::Point arrow = v->convertPointToView({sw / 2, len - sw / 2}, nullptr);
    testkit::EventScript script(f.w);
    script.mouseDown(arrow).after(1.0).mouseUp(arrow);
    script.run(f.session);
    // One line at the press, then one 0.35 s later and every 0.05 s after that: 14 lines in the
    // second, or 15 when the last repeat and the release fall together.
    double y = f.sv->documentVisibleRect().y();
    // The press and the repeats from 0.35 s to 0.95 s are 1 + 13 lines, or 140 points. A repeat at
    // exactly 1.0 s makes it 150.
    EXPECT_GE(y, 140.0);
    EXPECT_LE(y, 150.0);
}

TEST(Scroller, DraggingTheKnobScrollsProportionally) {
    ScrollFixture f;
    auto v = f.sv->verticalScroller();
    gfx::Rect knob = v->rectForPart(ScrollerPart::Knob);
    gfx::Rect slot = v->rectForPart(ScrollerPart::KnobSlot);
    // A null view means window coordinates, which the script's mouse events use. Grabbing the
    // knob's middle leaves room for rounding on either side.
    gfx::Point grab = v->convertPointToView({knob.midX(), knob.midY()}, nullptr);
    // The knob's top can move only by the slot's height less its own, so half of this distance
    // stands for a value of 0.5.
    double travel = slot.height() - knob.height();
    testkit::EventScript script(f.w);
    // Down the scroller is towards smaller y in the window, hence the subtraction.
    script.mouseDown(grab).after(0.1).mouseDragged({grab.x, grab.y - travel / 2}).after(0.1).mouseUp({grab.x, grab.y - travel / 2});
    script.run(f.session);
    EXPECT_NEAR(v->value(), 0.5, 0.02);
    double sw = Scroller::scrollerWidth();
    // The value applies to the scrollable distance, the document's height less the visible height,
    // and not to the whole 1000.
    EXPECT_NEAR(f.sv->documentVisibleRect().y(), 0.5 * (1000 - (100 - sw)), 20);
}

// An action target that keeps the title selected in the pop-up at the time the action arrives, so
// it also shows that the selection was changed before the action was sent.
struct Chooser : core::Object {
    std::string chosen;
    void choose(const std::shared_ptr<core::Object>& sender) {
        // A sender that is not a pop-up button leaves `chosen` as it was.
        if (auto b = std::dynamic_pointer_cast<PopUpButton>(sender)) chosen = b->titleOfSelectedItem();
    }
    const core::SelectorTable& selectorTable() const override {
        // Built once at the first call and shared by all instances. It is given the base class's
        // table, so the selectors known there are not cut off by the override.
        static const core::SelectorTable table(core::Object::selectorTable(),
                                               {{core::sel("choose:"), core::method<&Chooser::choose>()}});
        return table;
    }
};

TEST(PopUpButton, PressDragReleaseChoosesTheItemUnderTheRelease) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({100, 100, 300, 200});
    auto popup = core::make<PopUpButton>(gfx::Rect{10, 100, 150, 24});
    popup->addItemsWithTitles({"English", "Deutsch", "Français"});
    auto target = std::make_shared<Chooser>();
    popup->setTarget(target);
    popup->setAction(core::sel("choose:"));
    w->contentView()->addSubview(popup);
    EXPECT_EQ(popup->titleOfSelectedItem(), "English");

    // Both variables live outside the script because one probe fills them and later steps read
    // them.
    std::shared_ptr<Window> menuWindow;
    gfx::Point third;
    testkit::EventScript script(w);
    script.mouseDown({20, 110})
        .after(0.1).probe([&] {
            menuWindow = popup->menu()->popUpWindow();
            // In a lambda ASSERT_TRUE leaves only the lambda. The script goes on after a failure,
            // and the next probe would then post its events at the default point.
            ASSERT_TRUE(menuWindow);
            // The selected item lies over the button; the third item two rows further down.
            gfx::Rect mf = menuWindow->frame();
            // The list's top margin is 2, and 2.5 rows below it is the middle of the third row.
            // Screen y grows upwards, so both are taken off the frame's top.
            gfx::Point screen{mf.x() + 20, mf.maxY() - 2 - 2.5 * Menu::kItemHeight};
            third = w->convertScreenToBase(screen);
        })
        .after(0.1).probe([&] {
            // Posted from a probe because the location was only known now.
            Event::MouseInit init;
            init.type = EventType::LeftMouseDragged;
            // The events name the button's window, not the menu's, so the screen point had to be
            // converted to that window's coordinates first.
            init.location = third;
            init.windowNumber = w->windowNumber();
            init.timestamp = session.app().currentTime();
            session.app().postEvent(Event::mouse(init));
            // Only the type changes, so the release falls on the same row as the drag that led
            // there.
            init.type = EventType::LeftMouseUp;
            session.app().postEvent(Event::mouse(init));
        });
    script.run(session);
    EXPECT_EQ(popup->titleOfSelectedItem(), "Français");
    EXPECT_EQ(target->chosen, "Français");
    EXPECT_FALSE(menuWindow->isVisible());
    EXPECT_EQ(menuWindow->parentWindow(), nullptr);
    // The test's own reference would keep the closed window alive. It is dropped and the pool
    // drained before the menu is asked for its window again.
    menuWindow.reset();
    core::drainOutermostPool();
    EXPECT_EQ(popup->menu()->popUpWindow(), nullptr);
}

TEST(PopUpButton, AQuickClickKeepsTheMenuOpenAndEscapeDismissesIt) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({100, 100, 300, 200});
    auto popup = core::make<PopUpButton>(gfx::Rect{10, 100, 150, 24});
    popup->addItemsWithTitles({"One", "Two"});
    w->contentView()->addSubview(popup);
    bool openAfterClick = false;
    testkit::EventScript script(w);
    // Press and release come at the same spot with no hold between them, which must leave the menu
    // open instead of choosing the item under the mouse.
    script.click({20, 110})
        .after(0.1).probe([&] { openAfterClick = popup->menu()->popUpWindow() != nullptr; })
        .key("\x1b");
    script.run(session);
    EXPECT_TRUE(openAfterClick);
    EXPECT_EQ(popup->menu()->popUpWindow(), nullptr);
    // Escape closes the menu without a choice, so the first item, selected from the start, stays
    // selected.
    EXPECT_EQ(popup->titleOfSelectedItem(), "One");
    // Neither item was given this tag, and a search that finds nothing answers false.
    EXPECT_FALSE(popup->selectItemWithTag(42));
}

TEST(Menu, KeyEquivalentsReachTheirItemsWithControlStandingInForCommand) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 100, 100});
    auto target = std::make_shared<Chooser>();
    auto menu = std::make_shared<Menu>("Main");
    auto file = std::make_shared<Menu>("File");
    auto item = file->addItemWithTitle("Quit", core::sel("choose:"), "q");
    item->setTarget(target);
    // The top item has no action and no key of its own, so "q" can be found only by going down
    // into its submenu.
    auto top = menu->addItemWithTitle("File", core::Selector(), "");
    top->setSubmenu(file);
    session.app().setMainMenu(menu);
    int taken = 0;
    struct Recorder : core::Object {
        // Points at the test's local count, which therefore has to outlive any call of `choose`.
        int* n;
        // Takes no sender, unlike the Chooser's method, though it is registered under the same
        // selector.
        void choose() { ++*n; }
        const core::SelectorTable& selectorTable() const override {
            static const core::SelectorTable table(core::Object::selectorTable(),
                                                   {{core::sel("choose:"), core::method<&Recorder::choose>()}});
            return table;
        }
    };
    auto rec = std::make_shared<Recorder>();
    rec->n = &taken;
    // Replaces the Chooser set above, so the count below comes from this target alone.
    item->setTarget(rec);
    testkit::EventScript script(w);
    // Three presses, one expected hit: a bare "q" has no modifier, and the last one carries Shift,
    // which the item's lower-case "q" does not ask for. The press with Control is the one that
    // counts.
    script.key("q").key("q", modifier::Control).key("Q", modifier::Command | modifier::Shift);
    script.run(session);
    EXPECT_EQ(taken, 1);
}

}  // namespace

namespace {

TEST(Menu, AContextMenuOpensAtTheClickAndSendsTheChosenAction) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({100, 100, 300, 200});
    auto target = std::make_shared<testkit::HitCounter>();
    auto menu = std::make_shared<Menu>("Context");
    menu->addItemWithTitle("Copy", core::sel("hit:"), "")->setTarget(target);
    struct Clickable : View {
        using View::View;
        std::shared_ptr<Menu> menu;
        bool chosen = false;
        // The call returns once the menu has closed and tells whether an item was chosen, so the
        // rest of the script plays while this method is still running.
        void rightMouseDown(Event& e) override { chosen = Menu::popUpContextMenu(menu, e, *this); }
    };
    auto v = core::make<Clickable>(gfx::Rect{0, 0, 300, 200});
    v->menu = menu;
    w->contentView()->addSubview(v);
    std::shared_ptr<Window> popup;
    testkit::EventScript script(w);
    // The click at (50, 150) is (150, 250) on the screen, as the window's origin is (100, 100).
    // The later press at (60, 140) is 10 below the menu's top and so falls on the first row, which
    // begins 2 below it.
    script.rightMouseDown({50, 150})
        .after(0.1).probe([&] {
            popup = menu->popUpWindow();
            ASSERT_TRUE(popup);
            // The menu's top-left corner is at the click.
            EXPECT_EQ(popup->frame().x(), 150);
            EXPECT_EQ(popup->frame().maxY(), 250);
        })
        .mouseDown({60, 140}).after(0.05).mouseUp({60, 140});
    script.run(session);
    EXPECT_TRUE(v->chosen);
    EXPECT_EQ(target->hits, 1);
}

// Where the menu that a right click at (50, 150) of `w` opens stands, closed again by Escape.
gfx::Rect openedMenuFrame(testkit::HeadlessSession& session, const std::shared_ptr<Window>& w, Menu& menu) {
    gfx::Rect frame;
    // The script is a temporary that lives until the end of this whole statement, which includes
    // the run.
    testkit::EventScript(w)
        .rightMouseDown({50, 150})
        .after(0.1).probe([&] {
            // A failure leaves only the probe, so the caller then gets the default rectangle.
            ASSERT_TRUE(menu.popUpWindow());
            frame = menu.popUpWindow()->frame();
        })
        .key("\x1b")
        .run(session);
    return frame;
}

// Hidden items take no row and separators a short one, in the list's size, in what a press lands
// on and in where a positioned item stands.
TEST(Menu, RowsSkipHiddenItemsAndOnlyEnabledItemsCanBeChosen) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({100, 100, 300, 200});
    // Two counters split the outcome: `two` belongs to the one item that should fire, `others` to
    // the items that must not.
    auto others = std::make_shared<testkit::HitCounter>(), two = std::make_shared<testkit::HitCounter>();
    auto menu = std::make_shared<Menu>("Context");
    menu->addItemWithTitle("One", core::sel("hit:"), "")->setTarget(others);
    menu->addItem(MenuItem::separatorItem());
    auto hidden = menu->addItemWithTitle("Hidden", core::sel("hit:"), "");
    hidden->setTarget(others);
    hidden->setHidden(true);
    auto off = menu->addItemWithTitle("Off", core::sel("hit:"), "");
    off->setTarget(others);
    off->setEnabled(false);
    auto last = menu->addItemWithTitle("Two", core::sel("hit:"), "");
    last->setTarget(two);
    // 2 above, One 20, the separator 9, Off 20, Two 20, 2 below.
    EXPECT_EQ(menu->popUpSize(0).height, 73);

    // One view opens the menu in both ways, as a context menu while `positioned` is empty and
    // otherwise with that item placed at the click.
    struct Clickable : View {
        using View::View;
        std::shared_ptr<Menu> menu;
        MenuItemPtr positioned;
        void rightMouseDown(Event& e) override {
            if (!positioned) Menu::popUpContextMenu(menu, e, *this);
            else menu->popUpMenu(positioned, convertPointFromView(e.locationInWindow(), nullptr), *this, nullptr);
        }
    };
    auto v = core::make<Clickable>(gfx::Rect{0, 0, 300, 200});
    v->menu = menu;
    w->contentView()->addSubview(v);
    // The menu's top-left corner goes to the click at (50, 150): a row's middle m points below it
    // lies at window y 150 - m.
    const double separator = 22 + 4.5, offRow = 31 + 10, twoRow = 51 + 10;
    bool openAfterSeparator = false, openAfterOff = false;
    testkit::EventScript script(w);
    // One opening serves all three presses, so the first two must leave the menu open or the third
    // would have nothing to choose from.
    script.rightMouseDown({50, 150})
        .after(0.1).mouseDown({70, 150 - separator}).after(0.05).mouseUp({70, 150 - separator})
        .after(0.05).probe([&] { openAfterSeparator = menu->popUpWindow() != nullptr; })
        .mouseDown({70, 150 - offRow}).after(0.05).mouseUp({70, 150 - offRow})
        .after(0.05).probe([&] { openAfterOff = menu->popUpWindow() != nullptr; })
        .mouseDown({70, 150 - twoRow}).after(0.05).mouseUp({70, 150 - twoRow});
    script.run(session);
    EXPECT_TRUE(openAfterSeparator) << "a separator chooses nothing";
    EXPECT_TRUE(openAfterOff) << "a disabled item chooses nothing";
    EXPECT_EQ(two->hits, 1);
    // Stays at 0 because One is not pressed, Off is disabled and Hidden has no row. A row wrongly
    // kept for Hidden would also have shifted the presses off their targets.
    EXPECT_EQ(others->hits, 0);

    // Positioned on Two, the menu puts Two's top at the location: 51 below the menu's top.
    v->positioned = last;
    const gfx::Rect frame = openedMenuFrame(session, w, *menu);
    // The click is at screen y 250 and Two's top is 51 below the menu's top, so the menu's top
    // lies at 301.
    EXPECT_EQ(frame.maxY(), 250 + 51);
    EXPECT_EQ(frame.height(), 73);
}

// An item with neither title nor image (a pop-up's empty first item) takes no row either: the
// open list has no empty band above its first item, and positioned on that first one it stands
// at the list's top margin.
TEST(Menu, AnItemWithNothingToShowTakesNoRow) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({100, 100, 300, 200});
    auto menu = std::make_shared<Menu>("Languages");
    // Has no title and is given no image, so it counts as an item but adds nothing to the height.
    menu->addItemWithTitle("", core::sel("hit:"), "");
    auto select = menu->addItemWithTitle("Select a language", core::sel("hit:"), "");
    menu->addItemWithTitle("Deutsch", core::sel("hit:"), "");
    // 2 above, two rows of 20, 2 below.
    EXPECT_EQ(menu->popUpSize(0).height, 44);

    struct Clickable : View {
        using View::View;
        std::shared_ptr<Menu> menu;
        MenuItemPtr positioned;
        void rightMouseDown(Event& e) override {
            menu->popUpMenu(positioned, convertPointFromView(e.locationInWindow(), nullptr), *this, nullptr);
        }
    };
    auto v = core::make<Clickable>(gfx::Rect{0, 0, 300, 200});
    v->menu = menu;
    // The second item in the list but the first one with a row. If the empty item took a row, the
    // menu's top would stand a row higher than expected below.
    v->positioned = select;
    w->contentView()->addSubview(v);
    const gfx::Rect frame = openedMenuFrame(session, w, *menu);
    // The positioned row starts right after the top margin of 2, so the menu's top is 2 above the
    // click's screen y of 250.
    EXPECT_EQ(frame.maxY(), 250 + 2);
    EXPECT_EQ(frame.height(), 44);
}

// Titles are unique in a pop-up: a title added again replaces the earlier item, and the
// selection stays on the item it was on.
TEST(PopUpButton, ATitleThatReplacesAnEarlierItemLeavesTheSelectionOnItsItem) {
    struct Case {
        const char* title;
        int insertAt;  // -1: added at the end
        std::vector<std::string> items;
    };
    // In the third case index 3 is the end of the list before the old "A" is removed. Only two
    // items are left after that, so the index has to move down by one to still mean the end. "D"
    // is new and removes nothing.
    const Case cases[] = {
        {"A", -1, {"B", "C", "A"}},
        {"B", 0, {"B", "A", "C"}},
        {"A", 3, {"B", "C", "A"}},
        {"D", 0, {"D", "A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " at " + std::to_string(c.insertAt));
        auto popup = core::make<PopUpButton>(gfx::Rect{0, 0, 150, 24});
        popup->addItemsWithTitles({"A", "B", "C"});
        // C starts at index 2 and ends at 1, 2, 1 and 3 in the four cases, so a selection kept as
        // a bare index would point at another item or past its own.
        popup->selectItemAtIndex(2);
        auto cell = popup->cellAs<PopUpButtonCell>();
        ASSERT_TRUE(cell);
        // Works on the cell, while the results are read through the button, so both must show the
        // same items and selection.
        if (c.insertAt < 0) cell->addItemWithTitle(c.title);
        else cell->insertItemWithTitle(c.title, c.insertAt);
        std::vector<std::string> titles;
        for (const auto& item : popup->itemArray()) titles.push_back(item->title());
        EXPECT_EQ(titles, c.items);
        EXPECT_EQ(popup->titleOfSelectedItem(), "C");
    }
}

}  // namespace
