/*
 * Runs the toolkit's views and controls without a real display and checks their state, geometry
 * and drawn pixels. An interactive test opens a headless session, puts a widget in a window,
 * queues input on an EventScript and then runs it. Script steps take effect during run(), so
 * probes placed between them see the state midway, and expectations after run() see the end. Pixel
 * checks need the drawing to be finished first, by settle() or display(). Input points and pixel
 * positions are in window coordinates with y growing upward, even where the widget itself is
 * flipped.
 */
#include <gtest/gtest.h>

#include "core/NotificationCenter.h"
#include "gfx/Bitmap.h"
#include "gfx/RecordingContext.h"
#include "ui/Box.h"
#include "ui/ImageView.h"
#include "ui/Button.h"
#include "ui/Matrix.h"
#include "ui/ProgressIndicator.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Stepper.h"
#include "ui/TabView.h"
#include "ui/TableView.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

// Serves one row per name, so a test changes the table by editing names and then calling
// reloadData(). The row index is not checked and must lie below names.size().
struct Rows : core::Object, TableDataSource {
    std::vector<std::string> names{"alpha", "beta", "gamma", "delta"};
    int numberOfRowsInTableView(TableView&) override { return int(names.size()); }
    core::Value objectValueFor(TableView&, TableColumn* column, int row) override {
        // The length goes out as a long, so that it compares equal to Value(5L) for "gamma". A
        // null column, or one with another identifier, falls through to the name itself.
        if (column && column->identifier() == "length") return core::Value(long(names[std::size_t(row)].size()));
        return core::Value(names[std::size_t(row)]);
    }
};

// The order of the members matters: they are built from top to bottom, and w is made by session.
// Destruction runs the other way, so the session outlives the window and the views.
struct TableFixture {
    testkit::HeadlessSession session;
    std::shared_ptr<Window> w = session.makeWindow({0, 0, 300, 200});
    std::shared_ptr<ScrollView> sv = core::make<ScrollView>(gfx::Rect{0, 0, 300, 200});
    std::shared_ptr<TableView> table = core::make<TableView>(gfx::Rect{0, 0, 280, 100});
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    TableFixture() {
        auto name = std::make_shared<TableColumn>("name");
        name->setWidth(150);
        auto length = std::make_shared<TableColumn>("length");
        table->addTableColumn(name);
        table->addTableColumn(length);
        sv->setHasVerticalScroller(true);
        sv->setDocumentView(table);
        w->contentView()->addSubview(sv);
        table->setDataSource(rows);
    }
    // Window coordinates of the middle of a row in the first column.
    gfx::Point rowPoint(int row) {
        // The cell's rectangle is in the table's own flipped coordinates, whereas event scripts
        // and pixelAt() take window coordinates. The null view in the conversion stands for the
        // window.
        gfx::Rect r = table->frameOfCellAtColumn(0, row);
        return table->convertPointToView({r.midX(), r.midY()}, nullptr);
    }
};

TEST(TableView, ShowsRowsFromTheDataSourceBelowItsHeader) {
    TableFixture f;
    EXPECT_EQ(f.table->numberOfRows(), 4);
    // Columns are indexed in the order they were added: "name" is 0 and "length" is 1. An unknown
    // identifier gives null rather than a default column.
    EXPECT_EQ(f.table->columnWithIdentifier("length"), 1);
    EXPECT_EQ(f.table->tableColumnWithIdentifier("missing"), nullptr);
    EXPECT_EQ(f.table->objectValueAt(f.table->tableColumnWithIdentifier("length").get(), 2), core::Value(5L));
    // The header sits above the clip view, inside the scroll view.
    auto header = f.table->headerView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->superview(), f.sv);
    // The scroll view is not flipped, so maxY is its top edge. The header touches that edge and
    // the clip view ends exactly where the header begins, which rules out both a gap and an
    // overlap.
    EXPECT_DOUBLE_EQ(header->frame().maxY(), f.sv->bounds().maxY());
    EXPECT_DOUBLE_EQ(f.sv->contentView()->frame().maxY(), header->frame().minY());
    // Row 0 is the top row (flipped table), just under the header.
    gfx::Point top = f.rowPoint(0);
    // Window y grows upward, so the higher row has the greater y although its index is smaller.
    // The next check converts the point back into the table and must arrive at row 0 again.
    EXPECT_GT(top.y, f.rowPoint(1).y);
    EXPECT_EQ(f.table->rowAtPoint(f.table->convertPointFromView(top, nullptr)), 0);
    f.session.settle();
    // The drawn selection colour appears only once a row is selected.
    gfx::Point px = f.rowPoint(1);
    // The first column is 150 wide, so its middle is about 75 from either side, and 60 further
    // right is still inside the cell. The colour is read after settle(), so that it is the
    // finished unselected drawing.
    auto before = f.w->pixelAt(int(px.x) + 60, int(px.y));
    f.table->selectRow(1, false);
    // Selecting a row changes the state at once, but the pixel can be compared only after the
    // redraw has run.
    f.session.settle();
    EXPECT_NE(f.w->pixelAt(int(px.x) + 60, int(px.y)), before);
}

// A value wider than its column is shortened to whole characters and an ellipsis that fit the
// column, not drawn whole and cut off by the column's edge; one that fits is drawn as it is.
TEST(TableView, AValueWiderThanItsColumnEndsInAnEllipsis) {
    TableFixture f;
    // After a short word, characters of two code points each (e and a combining acute accent),
    // which the shortening must keep together.
    const std::string word = "Objektiv ", accented = "e\xCC\x81";
    std::string wide = word;
    // The word takes 9 bytes and an accented character 3 (one for the e, two for the accent), so
    // the value has 9 + 40 * 3 = 129 bytes. It has to overflow even the widest column tried below.
    for (int i = 0; i < 40; ++i) wide += accented;
    f.rows->names = {"alpha", wide};
    f.table->reloadData();
    // One character, but 3 bytes in UTF-8. The checks below count bytes, so they subtract
    // ellipsis.size() and not 1.
    const std::string ellipsis = "\xE2\x80\xA6";
    auto column = f.table->tableColumns()[0];
    // Columns of several widths, so that some end inside a character.
    for (double width = 100; width <= 160; width += 5) {
        column->setWidth(width);
        // A recording context keeps the drawing calls instead of pixels, so the exact text and its
        // attributes can be examined. A new one for each width keeps calls from an earlier width
        // out of the search.
        gfx::RecordingContext ctx;
        f.table->drawRect(ctx, f.table->bounds());
        // Finds the first string whose rectangle lies wholly inside the row's cell in column 0,
        // which leaves out the other rows and the length column. The call is returned by value,
        // and nullopt means that nothing was drawn there.
        auto drawnInRow = [&](int row) -> std::optional<gfx::DrawCall> {
            const gfx::Rect cell = f.table->cellFrameForDrawing(0, row);
            for (const auto& call : ctx.calls())
                if (call.kind == gfx::DrawCall::Kind::DrawStringInRect && cell.containsRect(call.rect)) return call;
            return std::nullopt;
        };
        const auto fits = drawnInRow(0), shortened = drawnInRow(1);
        ASSERT_TRUE(fits && shortened) << width;
        EXPECT_EQ(fits->text, "alpha") << width;
        const std::string& shown = shortened->text;
        // This must stop the test on failure: with a shorter string the unsigned subtractions
        // below would wrap around and substr() would get a huge position.
        ASSERT_GT(shown.size(), ellipsis.size()) << width;
        EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis) << width << ": " << shown;
        const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
        EXPECT_EQ(wide.compare(0, kept.size(), kept), 0) << width << ": the value's beginning, as it is: " << shown;
        // Reaching beyond the word shows that the column's room is used, and it also keeps the
        // next subtraction from wrapping around.
        ASSERT_GT(kept.size(), word.size()) << width << ": as much of the value as the column holds: " << shown;
        // Two whole accented characters after the word give 15 bytes, and (15 - 9) % 3 is 0. A cut
        // between an e and its accent would keep 10 bytes, for instance, and leave a remainder of
        // 1.
        EXPECT_EQ((kept.size() - word.size()) % accented.size(), 0u) << width << ": cut inside a character: " << shown;
        // What is drawn fits the column's title rectangle, so the edge cuts nothing.
        const gfx::Rect title = column->dataCell()->titleRectForBounds(f.table->cellFrameForDrawing(0, 1));
        // The text is measured with the attributes it was drawn with, since another font would
        // give another width.
        EXPECT_LE(gfx::textMeasurer().measure(shown, *shortened->attributes).width, title.width()) << width;
    }
}

TEST(TableView, ClicksSelectRowsAndTellTheObservers) {
    TableFixture f;
    f.table->setAllowsMultipleSelection(true);
    int notices = 0;
    auto observer = std::make_shared<core::Object>();
    // The notification centre gets a raw pointer, so the test holds the observer itself. The table
    // is passed as the sender whose notices are to be counted.
    core::NotificationCenter::defaultCenter().addObserver(observer.get(), kTableViewSelectionDidChangeNotification, f.table,
                                                          [&](const core::Notification&) { ++notices; });
    testkit::EventScript script(f.w);
    // The plain click selects row 2 alone, and the Shift press on row 0 extends the selection from
    // there to 0, 1 and 2. That makes two changes of selection, hence two notices.
    script.click(f.rowPoint(2))
        .probe([&] { EXPECT_EQ(f.table->selectedRow(), 2); })
        .after(0.5).mouseDown(f.rowPoint(0), 1, modifier::Shift).mouseUp(f.rowPoint(0));
    script.run(f.session);
    EXPECT_EQ(f.table->selectedRowIndexes(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(notices, 2);
    // Rows that vanish from the data source leave the selection.
    f.rows->names.resize(1);
    // One name is left, so rows 1 and 2 no longer exist. Dropping them changes the selection, and
    // the observers hear of it as they do after a click: the third notice.
    f.table->reloadData();
    EXPECT_EQ(f.table->selectedRowIndexes(), (std::set<int>{0}));
    EXPECT_EQ(notices, 3);
}

// A tree held in memory for the outline view. Its nodes double as the items handed to the view, so
// an item is identified by its pointer and not by its name.
struct Tree : core::Object, OutlineDataSource {
    struct Node : core::Object {
        std::string name;
        std::vector<std::shared_ptr<Node>> children;
    };
    std::vector<std::shared_ptr<Node>> roots;
    static std::shared_ptr<Node> node(std::string n, std::vector<std::shared_ptr<Node>> kids = {}) {
        auto x = std::make_shared<Node>();
        x->name = std::move(n);
        x->children = std::move(kids);
        return x;
    }
    // A null item stands for the invisible top of the tree: the cast gives null and the roots are
    // returned. The result refers to the stored vector, so it must not be kept while the tree is
    // being changed.
    const std::vector<std::shared_ptr<Node>>& kids(const std::shared_ptr<core::Object>& item) {
        auto n = std::dynamic_pointer_cast<Node>(item);
        return n ? n->children : roots;
    }
    int numberOfChildrenOfItem(const std::shared_ptr<core::Object>& item) override { return int(kids(item).size()); }
    std::shared_ptr<core::Object> child(int i, const std::shared_ptr<core::Object>& item) override { return kids(item)[std::size_t(i)]; }
    // Having children is what makes an item expandable, so a leaf such as "lens" refuses
    // expandItem().
    bool isItemExpandable(const std::shared_ptr<core::Object>& item) override { return !kids(item).empty(); }
    // The column is ignored, which is why the test can ask for a value with a null column. The
    // item must be a Node; null is not handled here as it is in kids().
    core::Value objectValueFor(TableColumn*, const std::shared_ptr<core::Object>& item) override {
        return core::Value(std::dynamic_pointer_cast<Node>(item)->name);
    }
};

TEST(OutlineView, ExpandingShowsChildrenOneLevelDeeper) {
    testkit::HeadlessSession session;
    auto tree = std::make_shared<Tree>();
    tree->roots = {Tree::node("body", {Tree::node("firmware"), Tree::node("settings")}), Tree::node("lens")};
    auto outline = core::make<OutlineView>(gfx::Rect{0, 0, 200, 100});
    outline->addTableColumn(std::make_shared<TableColumn>("name"));
    outline->setDataSource(tree);
    EXPECT_EQ(outline->numberOfRows(), 2);
    // The two children are inserted straight after their parent, giving body, firmware, settings,
    // lens. So "settings" is row 2, row 1 is at level 1, and "lens" has moved from row 1 to row 3.
    outline->expandItem(tree->roots[0]);
    ASSERT_EQ(outline->numberOfRows(), 4);
    EXPECT_EQ(outline->objectValueAt(nullptr, 2), core::Value("settings"));
    EXPECT_EQ(outline->levelForRow(1), 1);
    EXPECT_EQ(outline->rowForItem(tree->roots[1].get()), 3);
    outline->expandItem(tree->roots[1]);  // a leaf does not expand
    EXPECT_EQ(outline->numberOfRows(), 4);
    outline->collapseItem(tree->roots[0]);
    EXPECT_EQ(outline->numberOfRows(), 2);
}

TEST(Slider, ValueStaysInRangeAndSnapsToTickMarks) {
    testkit::HeadlessSession session;
    auto s = core::make<Slider>(gfx::Rect{0, 0, 112, 20});
    s->setMinValue(0);
    s->setMaxValue(100);
    struct Case {
        double set;
        int ticks;
        bool ticksOnly;
        double expected;
    };
    // Values outside 0..100 are held at the nearer end. Five tick marks lie 25 apart, so 37 (1.48
    // steps) goes to 25 and 38 (1.52 steps) to 50. With snapping off, the marks leave 37 alone.
    const Case cases[] = {{50, 0, false, 50}, {150, 0, false, 100}, {-3, 0, false, 0},
                          {37, 5, true, 25}, {38, 5, true, 50}, {37, 5, false, 37}};
    for (const auto& c : cases) {
        // The same slider serves all the cases, so each one sets both tick settings again before
        // its value; otherwise those of the previous case would still apply.
        s->setNumberOfTickMarks(c.ticks);
        s->sliderCell()->setAllowsTickMarkValuesOnly(c.ticksOnly);
        s->setDoubleValue(c.set);
        EXPECT_DOUBLE_EQ(s->doubleValue(), c.expected) << c.set << " ticks " << c.ticks;
    }
    s->setNumberOfTickMarks(3);
    // Three marks stand at 0, 50 and 100, so index 1 is 50. The valid indexes are 0 to 2, and 3
    // gives an empty rectangle.
    EXPECT_DOUBLE_EQ(s->sliderCell()->tickMarkValueAtIndex(1), 50);
    EXPECT_TRUE(s->sliderCell()->rectOfTickMarkAtIndex(3).isEmpty());
}

TEST(Slider, KnobFollowsTheValueAndDraggingSetsIt) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 200, 100});
    auto s = core::make<Slider>(gfx::Rect{10, 10, 112, 20});  // track 100 wide from x = 16
    s->setMinValue(0);
    s->setMaxValue(100);
    s->setDoubleValue(25);
    w->contentView()->addSubview(s);
    // The knob is measured in the slider's own coordinates: the track starts 6 points in, and 100
    // values over 100 points make one point per value. The slider is 20 high, so the knob's middle
    // is at 10.
    gfx::Rect k = s->sliderCell()->knobRectFlipped(false);
    EXPECT_DOUBLE_EQ(k.midX(), 6 + 25);
    EXPECT_DOUBLE_EQ(k.midY(), 10);
    struct Counter : core::Object {
        std::vector<double> values;
        void moved(const std::shared_ptr<Slider>& sl) { values.push_back(sl->doubleValue()); }
        // Actions are sent by name, so the target has to list "moved:" in its table. The table is
        // chained to the one of core::Object, which keeps the inherited selectors answered, and
        // being static it is built once.
        const core::SelectorTable& selectorTable() const override {
            static const core::SelectorTable t(core::Object::selectorTable(), {{core::sel("moved:"), core::method<&Counter::moved>()}});
            return t;
        }
    };
    auto counter = std::make_shared<Counter>();
    s->setTarget(counter);
    s->setAction(core::sel("moved:"));
    testkit::EventScript script(w);
    // The press lands on the knob's middle, at x 41 in the window. The first drag goes to x 91,
    // which is value 75; the second goes far beyond the track and is held at the maximum.
    script.mouseDown({10 + 6 + 25, 20}).after(0.1).mouseDragged({10 + 6 + 75, 20}).after(0.1).mouseDragged({500, 20})
        .after(0.1).mouseUp({500, 20});
    script.run(session);
    EXPECT_DOUBLE_EQ(s->doubleValue(), 100);
    // The size is asserted first because the next line reads index 1, the value sent by the first
    // drag.
    ASSERT_GE(counter->values.size(), 3u);  // continuous: on the press, each drag, the release
    EXPECT_DOUBLE_EQ(counter->values[1], 75);
}

TEST(Stepper, StepsWrapAroundOrStopAtTheEnds) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 100, 100});
    auto st = core::make<Stepper>(gfx::Rect{10, 10, 15, 22});
    auto cell = st->stepperCell();
    cell->setMinValue(0);
    cell->setMaxValue(2);
    // Starting at the maximum makes the very first step up cross the end of the range.
    st->setDoubleValue(2);
    w->contentView()->addSubview(st);
    testkit::EventScript script(w);
    // The stepper spans y 10 to 32 in the window, so 28 hits its upper half and 12 its lower half.
    // Wrapping is switched off by a probe, since a direct call here would take effect before the
    // first click.
    script.click({15, 28})                                          // up: wraps to the minimum
        .probe([&] { EXPECT_DOUBLE_EQ(st->doubleValue(), 0); })
        .after(0.1).click({15, 12})                                 // down: wraps to the maximum
        .probe([&] { EXPECT_DOUBLE_EQ(st->doubleValue(), 2); })
        .probe([&] { cell->setValueWraps(false); })
        .after(0.1).click({15, 28});
    script.run(session);
    // The last click steps up from 2 with wrapping off, so the value stays where it is.
    EXPECT_DOUBLE_EQ(st->doubleValue(), 2);
}

TEST(Matrix, RadioModeKeepsExactlyOneCellOn) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 200, 100});
    auto m = core::make<Matrix>(gfx::Rect{0, 0, 100, 60});
    auto proto = std::make_shared<ButtonCell>("choice");
    proto->setButtonKind(ButtonType::Radio);
    m->setPrototype(proto);
    m->setCellSize({100, 20});
    // The prototype and the cell size are set before this call, which fills the matrix with three
    // cells modelled on the prototype. They are separate objects, as the comparison with proto
    // below confirms.
    m->renewRows(3, 1);
    m->selectCellAtRow(0, 0);
    w->contentView()->addSubview(m);
    EXPECT_EQ(m->cellAtRow(0, 0)->state(), CellState::On);
    EXPECT_NE(m->cellAtRow(1, 0), proto);
    // Row 2 is the bottom row of the flipped matrix: window y 0..20.
    testkit::EventScript script(w);
    script.click({10, 10});
    script.run(session);
    EXPECT_EQ(m->selectedRow(), 2);
    int on = 0;
    // The comparison counts as 1 or 0, so the sum is the number of cells that are on. Checking row
    // 2 alone would miss row 0 staying on beside it.
    for (auto& c : m->cells()) on += c->state() == CellState::On;
    EXPECT_EQ(on, 1);
    EXPECT_EQ(m->cellAtRow(2, 0)->state(), CellState::On);
    EXPECT_EQ(m->frameOfCell(*m->cellAtRow(1, 0)), (gfx::Rect{0, 20, 100, 20}));
}

TEST(TabView, SelectingAnItemSwapsTheShownViewUnlessTheDelegateRefuses) {
    testkit::HeadlessSession session;
    auto tabs = core::make<TabView>(gfx::Rect{0, 0, 200, 150});
    auto a = std::make_shared<TabViewItem>(core::Value("a"));
    auto b = std::make_shared<TabViewItem>(core::Value("b"));
    // Both views start out empty, so a frame equal to contentRect() can come only from the tab
    // view sizing the view it shows.
    a->setView(core::make<View>(gfx::Rect{}));
    b->setView(core::make<View>(gfx::Rect{}));
    tabs->addTabViewItem(a);
    tabs->addTabViewItem(b);
    // The first item added becomes the selected one without being asked for.
    EXPECT_EQ(tabs->selectedTabViewItem(), a);
    EXPECT_EQ(a->view()->frame(), tabs->contentRect());
    tabs->selectTabViewItemWithIdentifier(core::Value("b"));
    EXPECT_EQ(b->view()->superview(), tabs);
    EXPECT_EQ(a->view()->superview(), nullptr);
    // The tab view asks its delegate by selector name, so the answer has to be registered in the
    // selector table. It is set after the switch to "b", which it would have refused as well.
    struct Refuser : core::Object {
        bool shouldSelect() { return false; }
        const core::SelectorTable& selectorTable() const override {
            static const core::SelectorTable t(core::Object::selectorTable(),
                {{core::sel("tabViewShouldSelectTabViewItem:"), core::method<&Refuser::shouldSelect>()}});
            return t;
        }
    };
    auto refuser = std::make_shared<Refuser>();
    tabs->setDelegate(refuser);
    tabs->selectTabViewItemAtIndex(0);
    EXPECT_EQ(tabs->selectedTabViewItem(), b);
}

TEST(Box, ContentViewFillsTheFrameInsideTheTitleAndMargins) {
    auto box = core::make<Box>(gfx::Rect{0, 0, 200, 100});
    box->setTitlePosition(TitlePosition::NoTitle);
    // Without a title the margin is 5 on each side, so 200 x 100 leaves 190 x 90. After the
    // resize, 100 x 50 leaves 90 x 40, which shows that the content follows the frame.
    EXPECT_EQ(box->contentView()->frame(), (gfx::Rect{5, 5, 190, 90}));
    box->setFrameSize({100, 50});
    EXPECT_EQ(box->contentView()->frame(), (gfx::Rect{5, 5, 90, 40}));
}

TEST(ProgressIndicator, AnimatesOnTheRunLoopOnlyWhileStarted) {
    testkit::HeadlessSession session;
    auto p = core::make<ProgressIndicator>(gfx::Rect{0, 0, 100, 12});
    p->startAnimation(nullptr);
    // Three delays are due, and the extra millisecond keeps the third step from being lost to
    // rounding.
    session.runFor(p->animationDelay() * 3 + 0.001);
    EXPECT_EQ(p->animationStep(), 3);
    p->stopAnimation(nullptr);
    // A whole second would advance the step count if the timer were still running.
    session.runFor(1);
    EXPECT_EQ(p->animationStep(), 3);
    p->setIndeterminate(false);
    // No maximum was set, so 250 is held at the default of 100.
    p->setDoubleValue(250);
    EXPECT_DOUBLE_EQ(p->doubleValue(), 100);
}

}  // namespace

namespace {

TEST(Button, HoverTrackingFollowsTheMouseWhileTheBorderShowsOnlyInside) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 200, 100});
    auto b = core::make<Button>(gfx::Rect{10, 10, 80, 30});
    w->contentView()->addSubview(b);
    b->buttonCell()->setShowsBorderOnlyWhileMouseInside(true);
    std::vector<bool> inside;
    testkit::EventScript script(w);
    script.mouseMoved({20, 20}).probe([&] { inside.push_back(b->buttonCell()->mouseInside()); })
        .mouseMoved({150, 80}).probe([&] { inside.push_back(b->buttonCell()->mouseInside()); });
    script.run(session);
    EXPECT_EQ(inside, (std::vector<bool>{true, false}));
    b->buttonCell()->setShowsBorderOnlyWhileMouseInside(false);
    // The setting is what needs the tracking rectangle, so turning it off must take the rectangle
    // out of the window too.
    EXPECT_EQ(w->trackingRectCount(), 0u);
}

// A push button that Return presses shows it: its face tinted and its frame in the highlight
// colour. Each button is held against the same button without the key, in the same state.
TEST(Button, TheButtonThatReturnPressesIsTintedAndFramedInTheHighlightColour) {
    struct Case {
        const char* what;
        std::function<void(Window&, Button&)> setUp;
        bool marked;
    };
    const std::vector<Case> cases = {
        {"Return as key equivalent", [](Window&, Button& b) { b.setKeyEquivalent("\r"); }, true},
        {"the window's default button", [](Window& w, Button& b) { w.setDefaultButtonCell(b.buttonCell()); }, true},
        {"Escape", [](Window&, Button& b) { b.setKeyEquivalent("\x1b"); }, false},
        {"Control-Return",
         [](Window&, Button& b) {
             b.setKeyEquivalent("\r");
             b.cell()->setKeyEquivalentModifierMask(modifier::Control);
         },
         false},
        {"Return, disabled",
         [](Window&, Button& b) {
             b.setKeyEquivalent("\r");
             b.setEnabled(false);
         },
         false},
        {"Return, a check box",
         [](Window&, Button& b) {
             b.setKeyEquivalent("\r");
             b.setButtonKind(ButtonType::Switch);
         },
         false},
    };
    // Each case gets its own session and window, so that a default button set in one cannot mark a
    // button in the next.
    for (const Case& c : cases) {
        testkit::HeadlessSession session;
        auto w = session.makeWindow({0, 0, 300, 100});
        auto marked = core::make<Button>(gfx::Rect{10, 10, 100, 30});
        auto plain = core::make<Button>(gfx::Rect{150, 10, 100, 30});
        for (auto& b : {marked, plain}) {
            // Empty titles keep letters away from the sampled points, where they would alter the
            // colour.
            b->setTitle("");
            w->contentView()->addSubview(b);
        }
        // This has to come before the two lines below, which copy the resulting enabled state and
        // kind to the plain button. Without that, the disabled and check box cases would differ
        // for reasons unrelated to Return.
        c.setUp(*w, *marked);
        // The same state, without what makes Return press it.
        plain->setEnabled(marked->isEnabled());
        plain->setButtonKind(marked->buttonCell()->buttonKind());
        w->display();
        // A point of the face, and one of the frame along the bottom edge.
        const std::uint32_t face = w->pixelAt(60, 25), plainFace = w->pixelAt(200, 25);
        // The buttons start at x 10 and 150, so 60 and 200 are both 50 points in, the same place
        // on each. Their bottom edge is at y 10, which puts y 11 on the frame.
        const std::uint32_t edge = w->pixelAt(60, 11), plainEdge = w->pixelAt(200, 11);
        if (c.marked) {
            EXPECT_NE(face, plainFace) << c.what;
            EXPECT_TRUE(testkit::pixelIs(*w, 60, 11, testkit::argb(marked->buttonCell()->defaultButtonColor()))) << c.what;
        } else {
            EXPECT_EQ(face, plainFace) << c.what;
            EXPECT_EQ(edge, plainEdge) << c.what;
        }
    }
}

TEST(Button, TogglesChangeStateOnAClickAndRadiosStayOn) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 200, 100});
    struct Case {
        ButtonType kind;
        std::vector<CellState> afterClicks;
    };
    // Two clicks tell the kinds apart: a momentary button is off again after each, a toggle or
    // switch goes on and then off, and a radio button stays on at the second click.
    const Case cases[] = {
        {ButtonType::MomentaryPushIn, {CellState::Off, CellState::Off}},
        {ButtonType::Toggle, {CellState::On, CellState::Off}},
        {ButtonType::Switch, {CellState::On, CellState::Off}},
        {ButtonType::Radio, {CellState::On, CellState::On}},
    };
    for (const auto& c : cases) {
        auto b = core::make<Button>(gfx::Rect{10, 10, 80, 30});
        b->setButtonKind(c.kind);
        w->contentView()->addSubview(b);
        std::vector<CellState> states;
        testkit::EventScript script(w);
        script.click({20, 20}).probe([&] { states.push_back(b->state()); })
            .after(0.5).click({20, 20}).probe([&] { states.push_back(b->state()); });
        script.run(session);
        EXPECT_EQ(states, c.afterClicks) << int(c.kind);
        // Without this the old button would remain at the same place in the shared window,
        // together with the one for the next kind.
        b->removeFromSuperview();
    }
}

}  // namespace

namespace {

// A 4 x 4 image, red in its top half and blue in its bottom half.
gfx::ImagePtr twoTone() {
    auto bm = gfx::Bitmap::createRGBA(4, 4);
    // Row 0 of the bitmap is the top of the image, so y < 2 is the upper half.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            bm->setPixel(x, y, y < 2 ? gfx::Pixel{255, 0, 0, 255} : gfx::Pixel{0, 0, 255, 255});
    return gfx::Image::fromBitmap(*bm);
}

class FlippedBox : public View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

TEST(ImageView, DrawsItsImageUprightAndScaledInFlippedAndUnflippedViews) {
    testkit::HeadlessSession session;
    const auto red = testkit::argb(gfx::Color::calibratedRGB(1, 0, 0));
    const auto blue = testkit::argb(gfx::Color::calibratedRGB(0, 0, 1));
    // The same pixels are expected from both parents: a flipped parent turns the direction of y,
    // but it must not turn the picture upside down.
    for (bool flipped : {false, true}) {
        auto w = session.makeWindow({0, 0, 40, 40});
        std::shared_ptr<View> holder = flipped ? std::shared_ptr<View>(core::make<FlippedBox>(gfx::Rect{0, 0, 40, 40}))
                                               : core::make<View>(gfx::Rect{0, 0, 40, 40});
        w->contentView()->addSubview(holder);
        auto iv = core::make<ImageView>(gfx::Rect{0, 0, 40, 40});
        iv->setImage(twoTone());
        // Stretching 4 x 4 to 40 x 40 makes an image pixel about 10 points high, so red fills the
        // upper 20 points and blue the lower 20. The samples at y 35 and 5 lie well inside the
        // halves.
        iv->setImageScaling(ImageScaling::AxesIndependently);
        holder->addSubview(iv);
        session.settle();
        EXPECT_TRUE(testkit::pixelIs(*w, 20, 35, red)) << (flipped ? "flipped" : "unflipped");
        EXPECT_TRUE(testkit::pixelIs(*w, 20, 5, blue)) << (flipped ? "flipped" : "unflipped");
        w->orderOut();
    }
    auto cell = std::make_shared<ImageCell>();
    cell->setImage(twoTone());
    // Unscaled, the image is centred: (40 - 4) / 2 = 18 and (20 - 4) / 2 = 8.
    EXPECT_EQ(cell->imageRectForFrame({0, 0, 40, 20}), (gfx::Rect{18, 8, 4, 4}));  // never scaled up
    cell->setImageScaling(ImageScaling::ProportionallyUpOrDown);
    // The height is the tighter side: 20 / 4 = 5 against 40 / 4 = 10. Scaled by 5 the image is 20
    // x 20, centred across the width with 10 points on either side.
    EXPECT_EQ(cell->imageRectForFrame({0, 0, 40, 20}), (gfx::Rect{10, 0, 20, 20}));
}

}  // namespace
