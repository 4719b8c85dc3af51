/*
 * Covers the cells a new XKMatrix makes, the way its keys reach them, and the upkeep of their
 * hover tracking. SpyMatrix makes SpyCells and adds up how often their tracking was installed; a
 * test takes that sum as a baseline, changes something and expects two more, one for each cell.
 * Placed nests the matrix in a box inside a window, so that ancestors can be moved without
 * touching the matrix. Scripted mouse events with probes between them read the cells' state while
 * it lasts.
 */
#include <gtest/gtest.h>

#include "XKButtonTestSupport.h"
#include "controls/XKControlNotifications.h"
#include "controls/XKMatrix.h"
#include "core/NotificationCenter.h"
#include "core/ReleasePool.h"
#include "ui/ScrollView.h"
#include "ui/testkit/TestKit.h"

using namespace buttontest;

namespace {

// Counts how often the cell's hover tracking is installed.
class SpyCell : public XKButtonCell {
public:
    using XKButtonCell::XKButtonCell;
    // Keeps the type when a cell is copied. A plain XKButtonCell among the cells would make the
    // cast in SpyMatrix::installs() null.
    std::shared_ptr<ui::Cell> copy() const override { return ui::copyCell(*this); }
    // Counts only the calls that switch tracking on, but passes every call through, so the cell
    // behaves as usual.
    void setShowsBorderOnlyWhileMouseInside(bool b) override {
        if (b) ++installs;
        XKButtonCell::setShowsBorderOnlyWhileMouseInside(b);
    }
    int installs = 0;
};

class SpyMatrix : public XKMatrix {
public:
    using XKMatrix::XKMatrix;
    // Every cell must be a SpyCell: the cast is dereferenced without a check.
    int installs() const {
        int n = 0;
        for (const auto& c : cells()) n += std::dynamic_pointer_cast<SpyCell>(c)->installs;
        return n;
    }

protected:
    // The matrix gets its type of cell through this override.
    std::shared_ptr<ui::Cell> makeDefaultCell() override { return std::make_shared<SpyCell>(); }
};

// The matrices here have one column, so a row is enough. Null when there is no cell in it or it is
// of another type.
std::shared_ptr<XKButtonCell> cellAt(const XKMatrix& m, int row) {
    return std::dynamic_pointer_cast<XKButtonCell>(m.cellAtRow(row, 0));
}

// A matrix in a box in a window: the box is the ancestor the tests move.
struct Placed {
    // The matrix goes in last, when the box is already in the window, so it enters the window
    // once. With the box at (10, 10) it covers base x 10 to 110 and y 10 to 50.
    explicit Placed(ui::testkit::HeadlessSession& session) {
        window = session.makeWindow({0, 0, 300, 200});
        content = core::make<ui::View>(gfx::Rect{0, 0, 300, 200});
        window->setContentView(content);
        box = core::make<ui::View>(gfx::Rect{10, 10, 150, 100});
        content->addSubview(box);
        matrix = core::make<SpyMatrix>(gfx::Rect{0, 0, 100, 40});
        box->addSubview(matrix);
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> content, box;
    std::shared_ptr<SpyMatrix> matrix;
};

}  // namespace

TEST_F(ButtonTest, NewMatrixHasTwoPushButtonCellsAndTheFirstIsOnAndPrototype) {
    auto m = core::make<XKMatrix>(gfx::Rect{0, 0, 100, 40});
    ASSERT_TRUE(m);
    ASSERT_EQ(m->numberOfRows(), 2);
    ASSERT_EQ(m->numberOfColumns(), 1);
    // Two rows share the height of 40.
    EXPECT_EQ(m->cellSize(), (gfx::Size{100, 20}));
    EXPECT_EQ(m->frame().size, (gfx::Size{100, 40}));
    for (int r = 0; r < 2; ++r) {
        ASSERT_TRUE(cellAt(*m, r)) << "row " << r;
        EXPECT_EQ(cellAt(*m, r)->buttonType(), 4) << "row " << r;
    }
    // The prototype is the first cell itself, not a copy, so a change to one is a change to the
    // other.
    EXPECT_EQ(m->prototype(), m->cellAtRow(0, 0));
    EXPECT_EQ(cellAt(*m, 0)->state(), ui::CellState::On);
    EXPECT_EQ(cellAt(*m, 1)->state(), ui::CellState::Off);
    EXPECT_EQ(m->selectedRow(), 0);
}

TEST_F(ButtonTest, MatrixKeysGoToEveryCellAndAreReadFromTheSelectedOne) {
    auto m = core::make<XKMatrix>(gfx::Rect{0, 0, 100, 40});
    m->setSkinKey("ZOR_IDC_PUSH_BTN");
    m->setIconKey("ZOR_IDC_STAGE_ICON");
    // A null key is ignored and does not clear the keys the cells already have.
    m->setSkinKey(std::nullopt);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(cellAt(*m, r)->skinKey(), "ZOR_IDC_PUSH_BTN");
        EXPECT_EQ(cellAt(*m, r)->iconKey(), "ZOR_IDC_STAGE_ICON");
        EXPECT_FALSE(cellAt(*m, r)->skins()) << "nothing is announced by the matrix";
    }
    // Giving one cell a key of its own shows which cell the getter asks: the answer changes once
    // row 1 is selected, while the icon key is still common to both.
    cellAt(*m, 1)->setSkinKey("ZOR_IDC_PLAIN");
    m->selectCellAtRow(1, 0);
    EXPECT_EQ(m->skinKey(), "ZOR_IDC_PLAIN");
    EXPECT_EQ(m->iconKey(), "ZOR_IDC_STAGE_ICON");

    // With no selected cell there is no key to answer.
    m->setMode(ui::MatrixMode::List);
    m->deselectAllCells();
    EXPECT_EQ(m->skinKey(), std::nullopt);
    EXPECT_EQ(m->iconKey(), std::nullopt);
}

TEST_F(ButtonTest, MatrixCellsHoverAtTheirPlaceAndAClickSelectsThroughTheTrackingLoop) {
    ui::testkit::HeadlessSession session;
    Placed p(session);
    p.matrix->setSkinKey("ZOR_IDC_PUSH_BTN");
    // The matrix does not announce its cells, so the test does; without this they would have no
    // skin.
    for (const auto& c : p.matrix->cells()) std::static_pointer_cast<XKButtonCell>(c)->notifyControlIsCreated();
    session.settle();
    EXPECT_EQ(p.window->trackingRectCount(), 2u);

    // The matrix is flipped: row 0 is the top half, base y 30 to 50.
    bool topHover = false, bottomHover = false, pushedWhileHeld = false;
    // Each hover probe also checks that the other cell is not hovered, which would catch swapped
    // rows. Probes store flags because the state they read is gone once the script has run.
    ui::testkit::EventScript(p.window)
        .mouseMoved({50, 40})
        .probe([&] { topHover = cellAt(*p.matrix, 0)->isMouseOnMe() && !cellAt(*p.matrix, 1)->isMouseOnMe(); })
        .mouseMoved({50, 20})
        .probe([&] { bottomHover = cellAt(*p.matrix, 1)->isMouseOnMe() && !cellAt(*p.matrix, 0)->isMouseOnMe(); })
        .mouseDown({50, 20})
        .probe([&] { pushedWhileHeld = cellAt(*p.matrix, 1)->mouseStateSuffix(p.matrix.get()) == "_PUSHED"; })
        .mouseUp({50, 20})
        .run(session);
    EXPECT_TRUE(topHover);
    EXPECT_TRUE(bottomHover);
    EXPECT_TRUE(pushedWhileHeld) << "the press is tracked with the cell highlighted";
    EXPECT_EQ(p.matrix->selectedRow(), 1);
    EXPECT_EQ(cellAt(*p.matrix, 1)->state(), ui::CellState::On);
    EXPECT_EQ(cellAt(*p.matrix, 0)->state(), ui::CellState::Off);
}

TEST_F(ButtonTest, MatrixInstallsItsCellsTrackingAgainWhenAnAncestorMoves) {
    ui::testkit::HeadlessSession session;
    Placed p(session);
    session.settle();
    // Entering the window installs tracking by itself, so the baseline is taken after settling.
    const int before = p.matrix->installs();
    EXPECT_EQ(before, 2) << "one rectangle per cell on entering the window";

    // The matrix's own frame does not change here; it has to notice that its ancestor moved. It
    // now covers base x 100 to 200 and y 100 to 140.
    p.box->setFrameOrigin({100, 100});
    EXPECT_EQ(p.matrix->installs(), before + 2);
    EXPECT_EQ(p.window->trackingRectCount(), 2u) << "the old rectangles are gone";

    // The rectangles follow: the bottom cell now lies at base y 100 to 120.
    bool hoverAtNewPlace = false, noneAtOldPlace = false;
    ui::testkit::EventScript(p.window)
        .mouseMoved({50, 20})
        .probe([&] { noneAtOldPlace = !cellAt(*p.matrix, 1)->isMouseOnMe(); })
        .mouseMoved({150, 110})
        .probe([&] { hoverAtNewPlace = cellAt(*p.matrix, 1)->isMouseOnMe(); })
        .run(session);
    EXPECT_TRUE(noneAtOldPlace);
    EXPECT_TRUE(hoverAtNewPlace);

    // A change of size two levels up counts as well, not only a move of the direct parent.
    p.content->setFrameSize({310, 200});
    EXPECT_EQ(p.matrix->installs(), before + 4) << "every ancestor up to the window's top view";

    // Out of the window: no tracking and no observation any more.
    {
        // The pool releases whatever the removal left pending at the end of the block, while
        // `keep` holds the matrix alive so its count can still be read.
        core::ReleasePool pool;
        auto keep = p.matrix;
        keep->removeFromSuperview();
        EXPECT_EQ(p.window->trackingRectCount(), 0u);
        const int after = keep->installs();
        // The box is no longer an ancestor, so moving it must not reach the matrix.
        p.box->setFrameOrigin({20, 20});
        EXPECT_EQ(keep->installs(), after);
    }
}

TEST_F(ButtonTest, MatrixInAScrollViewFollowsTheEditPaletteWheelNotification) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 300, 200});
    auto content = core::make<ui::View>(gfx::Rect{0, 0, 300, 200});
    window->setContentView(content);
    auto scroll = core::make<ui::ScrollView>(gfx::Rect{0, 0, 200, 150});
    content->addSubview(scroll);
    auto document = core::make<ui::View>(gfx::Rect{0, 0, 200, 400});
    scroll->setDocumentView(document);
    auto m = core::make<SpyMatrix>(gfx::Rect{0, 0, 100, 40});
    document->addSubview(m);
    session.settle();
    // Taken after the matrix has entered the window, so the difference below comes from the
    // notification alone.
    const int before = m->installs();

    auto& centre = core::NotificationCenter::defaultCenter();
    // The sender decides: the matrix reacts because `scroll` encloses it, through the document
    // view in between.
    centre.post(xkEditPaletteScrollViewWheelNotification, scroll);
    EXPECT_EQ(m->installs(), before + 2);
    centre.post(xkEditPaletteScrollViewWheelNotification, core::make<ui::ScrollView>(gfx::Rect{0, 0, 10, 10}));
    EXPECT_EQ(m->installs(), before + 2) << "only the enclosing scroll view's";
    // Fixes the text of the name, so that code using the literal string still meets the same
    // notification.
    EXPECT_STREQ(xkEditPaletteScrollViewWheelNotification, "xkEditPaletteScrollViewWheelNotification");
}
