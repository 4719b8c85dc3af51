// A window used with the keyboard alone: the order Tab takes, the ring around the focused
// control, what Space, Return and Escape press, and the keys of pop-ups, menus and text views.
#include <gtest/gtest.h>

#include "core/Utf8.h"
#include "ui/Application.h"
#include "ui/Box.h"
#include "ui/Button.h"
#include "ui/InterfaceLoader.h"
#include "ui/Menu.h"
#include "ui/PopUpButton.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

struct Presses : core::Object {
    int count = 0;
    void fired(const std::shared_ptr<core::Object>&) { ++count; }
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(core::Object::selectorTable(),
                                               {{core::sel("fired:"), core::method<&Presses::fired>()}});
        return table;
    }
};

// A label, a name field, a language pop-up whose first item is blank with a check box beside it
// (taller, and a little higher, yet on the same line), a table, and a button row of which one
// button is hidden and one disabled, then Cancel (Escape) and OK (Return).
const char* const kDialog = R"(<interface>
  <window id="window" class="Window" contentRect="100 100 420 300" styleMask="3" title="Keys">
    <view id="label" class="TextField" frame="20 260 100 20" title="Name" editable="NO" bezeled="NO" drawsBackground="NO"/>
    <view id="name" class="TextField" frame="130 260 260 22"/>
    <view id="language" class="PopUpButton" frame="130 220 200 26" selectedIndex="1">
      <menu title="Languages">
        <item title=""/>
        <item title="Select a language"/>
        <item title="English"/>
        <item separator="YES"/>
        <item title="Deutsch"/>
      </menu>
    </view>
    <view id="check" class="Button" frame="340 218 60 30" title="Keep" buttonType="3"/>
    <view id="parts" class="ScrollView" frame="20 60 380 140" hasVerticalScroller="YES" borderType="1">
      <document id="table" class="TableView" frame="0 0 378 120" rowHeight="18">
        <column identifier="part" width="200" title="Part"/>
      </document>
    </view>
    <view id="hidden" class="Button" frame="20 15 60 28" title="Hidden" hidden="YES"/>
    <view id="disabled" class="Button" frame="90 15 60 28" title="Off" enabled="NO"/>
    <view id="cancel" class="Button" frame="220 15 80 28" title="Cancel" keyEquivalent="&#27;"/>
    <view id="ok" class="Button" frame="310 15 80 28" title="OK" keyEquivalent="&#13;"/>
  </window>
</interface>)";

const std::string kDown = core::encodeUtf8(key::DownArrow);
const std::string kUp = core::encodeUtf8(key::UpArrow);
const std::string kRight = core::encodeUtf8(key::RightArrow);
const std::string kF10 = core::encodeUtf8(key::F10);

struct Dialog {
    testkit::HeadlessSession session;
    InterfaceLoadResult loaded = InterfaceLoader::loadString(kDialog, nullptr);
    std::shared_ptr<Window> w = loaded.object<Window>("window");
    std::shared_ptr<TextField> name = loaded.object<TextField>("name");
    std::shared_ptr<PopUpButton> language = loaded.object<PopUpButton>("language");
    std::shared_ptr<Button> check = loaded.object<Button>("check");
    std::shared_ptr<ScrollView> parts = loaded.object<ScrollView>("parts");
    std::shared_ptr<TableView> table = loaded.object<TableView>("table");
    std::shared_ptr<Button> cancel = loaded.object<Button>("cancel");
    std::shared_ptr<Button> ok = loaded.object<Button>("ok");
    std::shared_ptr<Presses> cancelled = std::make_shared<Presses>();
    std::shared_ptr<Presses> confirmed = std::make_shared<Presses>();
    std::shared_ptr<Presses> chosen = std::make_shared<Presses>();

    Dialog() {
        EXPECT_TRUE(loaded.ok) << loaded.error;
        if (!loaded.ok) return;
        for (auto [button, counter] : {std::pair{cancel, cancelled}, {ok, confirmed}}) {
            button->setTarget(counter);
            button->setAction(core::sel("fired:"));
        }
        language->setTarget(chosen);
        language->setAction(core::sel("fired:"));
        w->makeKeyAndOrderFront();
        w->display();
    }
    // Runs the keys one after another, each once the one before has been handled.
    void keys(const std::vector<std::string>& keys, unsigned flags = 0) {
        testkit::EventScript script(w);
        script.at(0.05);
        for (const auto& k : keys) script.key(k, flags).after(0.05);
        script.run(session);
    }
    View* focused() const { return w->keyView().get(); }
    std::uint32_t ring() const { return testkit::argb(Window::focusRingColor()); }
    // A pixel of the ring beside the left edge of v, half-way up.
    std::pair<int, int> leftOfRing(const View& v) const {
        const gfx::Rect r = v.convertRectToView(v.bounds(), nullptr);
        return {int(r.minX()) - 2, int(r.midY())};
    }
};

TEST(Keyboard, TabVisitsTheEnabledControlsRowByRowAndSkipsLabelsAndHiddenOrDisabledOnes) {
    Dialog d;
    ASSERT_TRUE(d.loaded.ok);
    const std::vector<View*> order{d.name.get(), d.language.get(), d.check.get(), d.table.get(), d.cancel.get(),
                                   d.ok.get()};
    std::vector<View*> seen;
    for (std::size_t i = 0; i < order.size() + 1; ++i) {
        d.keys({"\t"});
        seen.push_back(d.focused());
    }
    std::vector<View*> expected = order;
    expected.push_back(d.name.get());  // round the end to the start
    EXPECT_EQ(seen, expected);

    // Backwards from the first goes round to the last; with nothing focused too.
    d.keys({"\t"}, modifier::Shift);
    EXPECT_EQ(d.focused(), d.ok.get());
    d.w->makeFirstResponder(nullptr);
    d.keys({core::encodeUtf8(key::BackTab)});
    EXPECT_EQ(d.focused(), d.ok.get());

    // A label that took a click keeps its place: Tab goes on from there.
    auto label = d.loaded.object<TextField>("label");
    label->setSelectable(true);
    testkit::EventScript(d.w).at(0.05).click({30, 270}).run(d.session);
    ASSERT_EQ(d.focused(), label.get());
    d.keys({"\t"});
    EXPECT_EQ(d.focused(), d.name.get());

    // Controls that appear, or come back on, take their place in the order from then on.
    d.loaded.object<Button>("disabled")->setEnabled(true);
    d.w->makeFirstResponder(d.cancel);
    d.keys({"\t"}, modifier::Shift);
    EXPECT_EQ(d.focused(), d.loaded.object<View>("disabled").get());
}

TEST(Keyboard, AViewThatNamesItsNextKeyViewIsFollowedThere) {
    Dialog d;
    ASSERT_TRUE(d.loaded.ok);
    d.language->setNextKeyView(d.ok);
    d.w->makeFirstResponder(d.language);
    d.keys({"\t"});
    EXPECT_EQ(d.focused(), d.ok.get());
    d.keys({"\t"}, modifier::Shift);
    EXPECT_EQ(d.focused(), d.language.get());
}

TEST(Keyboard, AClickPressesAButtonWithoutTakingTheKeyboardFromTheField) {
    Dialog d;
    ASSERT_TRUE(d.loaded.ok);
    testkit::EventScript(d.w).at(0.05).click({200, 270}).after(0.05).click({350, 29}).run(d.session);
    EXPECT_EQ(d.confirmed->count, 1);
    EXPECT_EQ(d.focused(), d.name.get());
}

TEST(Keyboard, TheFocusedControlHasARingInTheRingColourThatGoesWithTheFocus) {
    Dialog d;
    ASSERT_TRUE(d.loaded.ok);
    const auto [x, y] = d.leftOfRing(*d.ok);
    const std::uint32_t background = d.w->pixelAt(x, y);
    ASSERT_NE(background, d.ring());
    d.w->makeFirstResponder(d.ok);
    d.session.settle();
    EXPECT_TRUE(testkit::pixelIs(*d.w, x, y, d.ring()));
    EXPECT_TRUE(d.w->focusRingRect().containsRect(d.ok->frame()));

    // Tab moves the ring with the focus.
    d.keys({"\t"});
    EXPECT_TRUE(testkit::pixelIs(*d.w, x, y, background));
    const auto [nx, ny] = d.leftOfRing(*d.name);
    EXPECT_TRUE(testkit::pixelIs(*d.w, nx, ny, d.ring())) << "a field being edited is ringed as the field";

    // A document is ringed round its scroll view; a view that wants no ring has none.
    d.w->makeFirstResponder(d.table);
    d.session.settle();
    const auto [sx, sy] = d.leftOfRing(*d.parts);
    EXPECT_TRUE(testkit::pixelIs(*d.w, sx, sy, d.ring()));
    d.table->setFocusRingType(FocusRingType::None);
    d.session.settle();
    EXPECT_TRUE(d.w->focusRingRect().isEmpty());
    EXPECT_FALSE(testkit::pixelIs(*d.w, sx, sy, d.ring()));

    // Another colour for every window, from the next paint on.
    const gfx::Color red = gfx::Color::calibratedRGB(1, 0, 0);
    Window::setFocusRingColor(red);
    d.w->makeFirstResponder(d.ok);
    d.session.settle();
    EXPECT_TRUE(testkit::pixelIs(*d.w, x, y, testkit::argb(red)));
    Window::setFocusRingColor(std::nullopt);
    d.session.settle();
    EXPECT_TRUE(testkit::pixelIs(*d.w, x, y, d.ring()));
}

TEST(Keyboard, NoRingWhileTheWindowIsNotKeyOrTheFocusedControlCannotBeUsed) {
    Dialog d;
    ASSERT_TRUE(d.loaded.ok);
    const auto [x, y] = d.leftOfRing(*d.ok);
    d.w->makeFirstResponder(d.ok);
    d.session.settle();
    ASSERT_TRUE(testkit::pixelIs(*d.w, x, y, d.ring()));

    auto other = d.session.makeWindow({600, 100, 100, 100});
    d.session.settle();
    EXPECT_FALSE(testkit::pixelIs(*d.w, x, y, d.ring())) << "the ring shows in the key window only";
    d.w->makeKeyWindow();
    d.session.settle();
    EXPECT_TRUE(testkit::pixelIs(*d.w, x, y, d.ring()));

    d.ok->setEnabled(false);
    d.ok->setNeedsDisplay(true);
    d.session.settle();
    EXPECT_FALSE(testkit::pixelIs(*d.w, x, y, d.ring()));
    d.keys({" "});
    EXPECT_EQ(d.confirmed->count, 0) << "Space does not press a disabled button";

    // Hiding the focused control (or what holds it) takes the keyboard from it.
    d.ok->setEnabled(true);
    d.w->makeFirstResponder(d.cancel);
    d.cancel->setHidden(true);
    EXPECT_EQ(d.focused(), nullptr);
    d.session.settle();
    EXPECT_TRUE(d.w->focusRingRect().isEmpty());
    d.keys({" "});
    EXPECT_EQ(d.cancelled->count, 0);
}

TEST(Keyboard, SpacePressesTheFocusedButtonReturnTheDefaultOneEscapeAShownCancel) {
    struct Case {
        const char* what;
        std::function<void(Dialog&)> before;
        std::string key;
        int cancelled, confirmed;
    };
    const std::vector<Case> cases = {
        {"Space on Cancel", [](Dialog& d) { d.w->makeFirstResponder(d.cancel); }, " ", 1, 0},
        {"Space on OK", [](Dialog& d) { d.w->makeFirstResponder(d.ok); }, " ", 0, 1},
        {"Space with nothing focused", [](Dialog&) {}, " ", 0, 0},
        {"Return on Cancel", [](Dialog& d) { d.w->makeFirstResponder(d.cancel); }, "\r", 0, 1},
        {"Return in the field", [](Dialog& d) { d.w->makeFirstResponder(d.name); }, "\r", 0, 1},
        {"Escape", [](Dialog& d) { d.w->makeFirstResponder(d.ok); }, "\x1b", 1, 0},
        {"Escape in the field", [](Dialog& d) { d.w->makeFirstResponder(d.name); }, "\x1b", 1, 0},
        {"Escape, Cancel hidden", [](Dialog& d) { d.cancel->setHidden(true); }, "\x1b", 0, 0},
        {"Escape, Cancel taken out", [](Dialog& d) { d.cancel->removeFromSuperview(); }, "\x1b", 0, 0},
        {"Escape, Cancel disabled", [](Dialog& d) { d.cancel->setEnabled(false); }, "\x1b", 0, 0},
    };
    for (const Case& c : cases) {
        Dialog d;
        ASSERT_TRUE(d.loaded.ok);
        c.before(d);
        d.keys({c.key});
        EXPECT_EQ(d.cancelled->count, c.cancelled) << c.what;
        EXPECT_EQ(d.confirmed->count, c.confirmed) << c.what;
    }
}

// A button inside a box: hiding the box hides the button from the keyboard as well, whichever
// comes first, the focus or the hiding.
TEST(Keyboard, AButtonInAHiddenBoxHasNoKeyboardAndNeitherSpaceNorReturnPressesIt) {
    struct Case {
        const char* what;
        std::function<void(Window&, Box&, Button&)> before;
        std::string key;
    };
    const std::vector<Case> cases = {
        {"the box hidden while the button has the keyboard",
         [](Window& w, Box& box, Button& b) { w.makeFirstResponder(b.sharedAs<Button>()); box.setHidden(true); }, " "},
        {"the keyboard handed to the button of a hidden box",
         [](Window& w, Box& box, Button& b) { box.setHidden(true); w.makeFirstResponder(b.sharedAs<Button>()); }, " "},
        {"the box's own content hidden",
         [](Window& w, Box& box, Button& b) { w.makeFirstResponder(b.sharedAs<Button>()); box.contentView()->setHidden(true); }, " "},
        {"Return, the button the window's default one",
         [](Window& w, Box& box, Button& b) { w.setDefaultButtonCell(b.buttonCell()); box.setHidden(true); }, "\r"},
        {"Return, the button's key equivalent",
         [](Window&, Box& box, Button& b) { b.setKeyEquivalent("\r"); box.setHidden(true); }, "\r"},
    };
    for (const Case& c : cases) {
        testkit::HeadlessSession session;
        auto w = session.makeWindow({100, 100, 300, 200});
        auto box = core::make<Box>(gfx::Rect{10, 10, 200, 120});
        auto button = core::make<Button>(gfx::Rect{10, 10, 80, 28});
        auto presses = std::make_shared<Presses>();
        button->setTarget(presses);
        button->setAction(core::sel("fired:"));
        box->contentView()->addSubview(button);
        w->contentView()->addSubview(box);
        w->makeKeyAndOrderFront();
        c.before(*w, *box, *button);
        EXPECT_EQ(w->keyView(), nullptr) << c.what;
        testkit::EventScript(w).at(0.05).key(c.key).run(session);
        EXPECT_EQ(presses->count, 0) << c.what;
        // Shown again, the button takes the keyboard and its keys as before.
        box->setHidden(false);
        box->contentView()->setHidden(false);
        w->makeFirstResponder(button);
        testkit::EventScript(w).at(0.05).key(c.key).run(session);
        EXPECT_EQ(presses->count, 1) << c.what << ", shown again";
    }
}

TEST(Keyboard, SpaceTogglesTheFocusedCheckBox) {
    Dialog d;
    ASSERT_TRUE(d.loaded.ok);
    d.w->makeFirstResponder(d.check);
    d.keys({" "});
    EXPECT_EQ(d.check->state(), CellState::On);
    d.keys({" "});
    EXPECT_EQ(d.check->state(), CellState::Off);
}

TEST(Keyboard, KeysOpenThePopUpOnItsSelectionAndTheArrowsPassTheBlankItem) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        int selected;  // afterwards
        int actions;
    };
    const std::vector<Case> cases = {
        {"Down opens on the selection, Return keeps it", {kDown, "\r"}, 1, 1},
        {"Down again lands on the first language", {kDown, kDown, "\r"}, 2, 1},
        {"past the separator", {" ", kDown, kDown, " "}, 4, 1},
        {"Up does not reach the blank item", {kUp, kUp, kUp, "\r"}, 1, 1},
        {"Escape closes it unchanged", {" ", kDown, "\x1b"}, 1, 0},
    };
    for (const Case& c : cases) {
        Dialog d;
        ASSERT_TRUE(d.loaded.ok);
        d.w->makeFirstResponder(d.language);
        bool open = false;
        testkit::EventScript script(d.w);
        script.at(0.05).key(c.keys.front()).after(0.05).probe([&] { open = d.language->menu()->popUpWindow() != nullptr; });
        for (std::size_t i = 1; i < c.keys.size(); ++i) script.after(0.05).key(c.keys[i]);
        script.run(d.session);
        EXPECT_TRUE(open) << c.what;
        EXPECT_FALSE(d.language->menu()->popUpWindow()) << c.what;
        EXPECT_EQ(d.language->indexOfSelectedItem(), c.selected) << c.what;
        EXPECT_EQ(d.chosen->count, c.actions) << c.what;
    }
}

TEST(Keyboard, PageDownAndPageUpScrollATextViewByAPage) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({100, 100, 300, 200});
    auto scroll = core::make<ScrollView>(gfx::Rect{10, 10, 280, 180});
    scroll->setHasVerticalScroller(true);
    auto text = core::make<TextView>(gfx::Rect{0, 0, 260, 180});
    text->setEditable(false);
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\n";
    scroll->setDocumentView(text);
    w->contentView()->addSubview(scroll);
    text->setString(lines);
    ASSERT_GT(text->frame().height(), 1000);
    w->makeFirstResponder(text);
    const double visible = scroll->documentVisibleRect().height();
    const double page = visible - scroll->pageScroll();

    const std::string pageDown = core::encodeUtf8(key::PageDown), pageUp = core::encodeUtf8(key::PageUp);
    testkit::EventScript(w).at(0.05).key(pageDown).after(0.05).key(pageDown).run(session);
    EXPECT_DOUBLE_EQ(scroll->documentVisibleRect().minY(), 2 * page);
    testkit::EventScript(w).at(0.05).key(pageUp).run(session);
    EXPECT_DOUBLE_EQ(scroll->documentVisibleRect().minY(), page);
    testkit::EventScript(w).at(0.05).key(pageUp).after(0.05).key(pageUp).run(session);
    EXPECT_DOUBLE_EQ(scroll->documentVisibleRect().minY(), 0) << "no further than the top";
    EXPECT_EQ(text->string(), lines);
}

// The main menu with two menus, each of whose first item counts.
struct Menus {
    std::shared_ptr<Menu> main = std::make_shared<Menu>("Main");
    std::shared_ptr<Presses> about = std::make_shared<Presses>();
    std::shared_ptr<Presses> minimize = std::make_shared<Presses>();
    Menus() {
        auto app = std::make_shared<Menu>("App");
        app->addItemWithTitle("About", core::sel("fired:"), "")->setTarget(about);
        app->addItem(MenuItem::separatorItem());
        app->addItemWithTitle("Quit", core::Selector(), "q");
        auto window = std::make_shared<Menu>("Window");
        window->addItemWithTitle("Minimize", core::sel("fired:"), "m")->setTarget(minimize);
        main->addItemWithTitle("App", core::Selector(), "")->setSubmenu(app);
        main->addItemWithTitle("Window", core::Selector(), "")->setSubmenu(window);
    }
};

// A window that shows the menu strip of Menus.
struct StripWindow {
    testkit::HeadlessSession session;
    Menus m;
    std::shared_ptr<Window> window;
    StripWindow() {
        session.app().setMainMenu(m.main);
        window = session.makeWindow({100, 100, 300, 200});
        window->setShowsMenuStrip(true);
    }
};

TEST(Keyboard, F10OpensTheFirstMenuOfTheStripAndLeftAndRightGoRoundIt) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        int about, minimize;
    };
    const std::vector<Case> cases = {
        {"F10, Return", {kF10, "\r"}, 1, 0},
        {"F10, Right, Return", {kF10, kRight, "\r"}, 0, 1},
        {"F10, Left goes round to the last", {kF10, core::encodeUtf8(key::LeftArrow), "\r"}, 0, 1},
        {"F10, Right, Right comes back", {kF10, kRight, kRight, "\r"}, 1, 0},
        {"F10, Escape", {kF10, "\x1b"}, 0, 0},
    };
    for (const Case& c : cases) {
        StripWindow strip;
        testkit::EventScript script(strip.window);
        script.at(0.05);
        for (const auto& k : c.keys) script.key(k).after(0.05);
        script.run(strip.session);
        EXPECT_EQ(strip.m.about->count, c.about) << c.what;
        EXPECT_EQ(strip.m.minimize->count, c.minimize) << c.what;
        for (auto& item : strip.m.main->itemArray()) EXPECT_FALSE(item->submenu()->popUpWindow()) << c.what;
    }

    // A window without the strip (a dialog) opens nothing.
    testkit::HeadlessSession session;
    Menus m;
    session.app().setMainMenu(m.main);
    auto dialog = session.makeWindow({100, 100, 300, 200});
    bool opened = false;
    testkit::EventScript(dialog).at(0.05).key(kF10).after(0.05).probe([&] {
        opened = m.main->itemAtIndex(0)->submenu()->popUpWindow() != nullptr;
    }).key("\r").run(session);
    EXPECT_FALSE(opened);
    EXPECT_EQ(m.about->count, 0);
}

// F10 opens the first menu of the strip with its first item highlighted: the keyboard's
// highlight, which pointer events that do not come over the menu leave alone (a pointer resting
// outside the window still reports where it is), for Return to choose. Once the pointer comes over
// the menu the highlight is the pointer's: the item under it, or none.
TEST(Keyboard, APointerThatDoesNotComeOverTheMenuLeavesTheHighlightThatF10Gave) {
    // The window's content is 200 points high, the strip above it; the first menu opens below the
    // first title (6 points from the left): About from 2 to 22 points below the strip, then the
    // separator.
    const gfx::Point outside{-40, -40}, besideTheMenu{280, 20}, overAbout{26, 188}, overTheSeparator{26, 174};
    struct Case {
        const char* what;
        std::vector<gfx::Point> pointer;
        bool thenDown;  // the keyboard takes the highlight back
        int about;
    };
    const Case cases[] = {
        {"the pointer outside the window", {outside, outside}, false, 1},
        {"the pointer over the window beside the menu", {besideTheMenu}, false, 1},
        {"the pointer over the separator", {overTheSeparator}, false, 0},
        {"the pointer over About, then away from the menu", {overAbout, besideTheMenu}, false, 0},
        {"the pointer over the separator, then Down", {overTheSeparator}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StripWindow strip;
        testkit::EventScript script(strip.window);
        script.at(0.05).key(kF10);
        for (const gfx::Point& p : c.pointer) script.after(0.05).mouseMoved(p);
        if (c.thenDown) script.after(0.05).key(kDown);
        script.after(0.05).key("\r").after(0.05);
        script.run(strip.session);
        EXPECT_EQ(strip.m.about->count, c.about);
        EXPECT_FALSE(strip.m.main->itemAtIndex(0)->submenu()->popUpWindow());
    }
}

}  // namespace
