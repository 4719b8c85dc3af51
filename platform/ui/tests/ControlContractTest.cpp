// The contract between controls, their cells and subclasses: who initialises a cell, which setters
// a subclass may change for every caller, and a matrix that answers for its cells.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "ui/Box.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/InterfaceLoader.h"
#include "ui/Matrix.h"
#include "ui/ProgressIndicator.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Stepper.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

// --- who initialises the cell ---------------------------------------------------------------------

struct CountingCell : Cell {
    int inits = 0, decodes = 0;
    bool failInit = false;
    bool init() override {
        // Counted before the failure check, so a refused init counts too; with failInit set,
        // Cell::init() is not run at all.
        ++inits;
        return !failInit && Cell::init();
    }
    bool initWithCoder(Coder& c) override {
        ++decodes;
        return Cell::initWithCoder(c);
    }
};

struct CountingControl : Control {
    using Control::Control;
    // Read by makeDefaultCell(), so it has to be set before the control asks for its cell.
    bool cellFailsInit = false;

protected:
    std::shared_ptr<Cell> makeDefaultCell() override {
        // Only constructs the cell and runs neither init nor initWithCoder. That is left to the
        // control, and the counters show which of the two it ran.
        auto c = std::make_shared<CountingCell>();
        c->failInit = cellFailsInit;
        return c;
    }
};

struct RefusingControl : CountingControl {
    // The body runs after the base's member initialiser has put false there, so true stays. The
    // cell has to be made after construction: a virtual call from a base constructor would not
    // reach the makeDefaultCell() override.
    explicit RefusingControl(gfx::Rect r) : CountingControl(r) { cellFailsInit = true; }
};

// Lets the loader build the control from the class attribute in the XML below.
RegisterClass<CountingControl> registerCounting("ContractCountingControl");

TEST(CellContract, TheControlRunsExactlyTheInitialiserOfItsCreationPath) {
    auto made = core::make<CountingControl>(gfx::Rect{0, 0, 50, 20});
    ASSERT_TRUE(made);
    auto madeCell = made->cellAs<CountingCell>();
    ASSERT_TRUE(madeCell);
    EXPECT_EQ(madeCell->inits, 1);
    EXPECT_EQ(madeCell->decodes, 0);
    // The cell must also point back at the control that made it.
    EXPECT_EQ(madeCell->controlView(), made.get());

    const std::string xml = R"(<?xml version="1.0"?>
<interface>
  <view id="c" class="ContractCountingControl" frame="0 0 50 20" title="read"/>
</interface>)";
    auto result = InterfaceLoader::loadString(xml, nullptr);
    ASSERT_TRUE(result.ok) << result.error;
    auto loaded = result.object<CountingControl>("c");
    ASSERT_TRUE(loaded);
    auto loadedCell = loaded->cellAs<CountingCell>();
    ASSERT_TRUE(loadedCell);
    // A loaded cell is decoded in place of being initialised. Were the control to run both, inits
    // would be 1 here, and init could overwrite what was read.
    EXPECT_EQ(loadedCell->inits, 0);
    EXPECT_EQ(loadedCell->decodes, 1);
    EXPECT_EQ(loaded->stringValue(), "read");
}

TEST(CellContract, ACellThatFailsItsInitFailsTheControl) {
    // The failure travels up: the cell's init returns false, the control's init fails with it, and
    // core::make hands back null.
    EXPECT_FALSE(core::make<RefusingControl>(gfx::Rect{0, 0, 50, 20}));
}

TEST(CellContract, CellAsAnswersNullForAnotherClass) {
    auto button = core::make<Button>(gfx::Rect{0, 0, 50, 20});
    ASSERT_TRUE(button);
    EXPECT_EQ(button->cellAs<ButtonCell>(), button->cell());
    // A cell of another class gives null, not a pointer of the wrong type, so callers can test the
    // result.
    EXPECT_FALSE(button->cellAs<SliderCell>());
    auto empty = core::make<Matrix>(gfx::Rect{0, 0, 50, 20});
    // A new matrix without rows has no cell to give, so even the base type Cell answers null.
    EXPECT_FALSE(empty->cellAs<Cell>());
}

// --- setters a subclass changes for every caller ------------------------------------------------

// Each recorder notes the setter that reached it, then does what its base does.
struct Log {
    // Names in the order the setters ran. Whole vectors are compared, so a missing, extra or
    // swapped call fails a case.
    std::vector<std::string> calls;
};

struct RecordingButton : Button {
    using Button::Button;
    // The setters use this pointer unchecked, so it must be set before one of them runs.
    // recording() sets it after core::make returns, which means the base's own initialisation must
    // not come through these overrides.
    Log* log = nullptr;
    void setObjectValue(const core::Value& v) override { log->calls.push_back("object"); Button::setObjectValue(v); }
    void setStringValue(const std::string& s) override { log->calls.push_back("string"); Button::setStringValue(s); }
    void setIntValue(long v) override { log->calls.push_back("int"); Button::setIntValue(v); }
    void setDoubleValue(double v) override { log->calls.push_back("double"); Button::setDoubleValue(v); }
    void setEnabled(bool b) override { log->calls.push_back("enabled"); Button::setEnabled(b); }
    // Button::setTitle() goes on to the virtual setStringValue(), so one call logs "title" and
    // then "string".
    void setTitle(const std::string& t) override { log->calls.push_back("title"); Button::setTitle(t); }
    void setState(CellState s) override { log->calls.push_back("state"); Button::setState(s); }
    void setImage(gfx::ImagePtr i) override { log->calls.push_back("image"); Button::setImage(std::move(i)); }
};

struct RecordingSlider : Slider {
    using Slider::Slider;
    Log* log = nullptr;
    void setMinValue(double v) override { log->calls.push_back("min"); Slider::setMinValue(v); }
    void setMaxValue(double v) override { log->calls.push_back("max"); Slider::setMaxValue(v); }
};

struct RecordingSliderCell : SliderCell {
    // Not filled by recording(), which makes views from a rect; the case that makes the cell sets
    // it by hand.
    Log* log = nullptr;
    void setMinValue(double v) override { log->calls.push_back("cell min"); SliderCell::setMinValue(v); }
    void setMaxValue(double v) override { log->calls.push_back("cell max"); SliderCell::setMaxValue(v); }
};

struct RecordingStepperCell : StepperCell {
    Log* log = nullptr;
    void setMinValue(double v) override { log->calls.push_back("stepper min"); StepperCell::setMinValue(v); }
    void setMaxValue(double v) override { log->calls.push_back("stepper max"); StepperCell::setMaxValue(v); }
};

struct RecordingScroller : Scroller {
    using Scroller::Scroller;
    Log* log = nullptr;
    void setValue(double v) override { log->calls.push_back("scroller value"); Scroller::setValue(v); }
    void setKnobProportion(double p) override { log->calls.push_back("proportion"); Scroller::setKnobProportion(p); }
};

struct RecordingProgress : ProgressIndicator {
    using ProgressIndicator::ProgressIndicator;
    Log* log = nullptr;
    // incrementBy() has no override here; it shows up in the log because it sets the new value
    // through this method.
    void setDoubleValue(double v) override { log->calls.push_back("progress"); ProgressIndicator::setDoubleValue(v); }
    void setMaxValue(double v) override { log->calls.push_back("progress max"); ProgressIndicator::setMaxValue(v); }
};

struct RecordingImageView : ImageView {
    using ImageView::ImageView;
    Log* log = nullptr;
    void setImage(gfx::ImagePtr i) override { log->calls.push_back("view image"); ImageView::setImage(std::move(i)); }
};

struct RecordingBox : Box {
    using Box::Box;
    Log* log = nullptr;
    void setTitle(const std::string& t) override { log->calls.push_back("box title"); Box::setTitle(t); }
};

struct RecordingMatrix : Matrix {
    using Matrix::Matrix;
    Log* log = nullptr;
    // Building rows may select a cell by itself, so the case clears the log before the call it
    // wants to see.
    void selectCellAtRow(int r, int c) override { log->calls.push_back("select"); Matrix::selectCellAtRow(r, c); }
};

struct RecordingWindow : Window {
    using Window::Window;
    Log* log = nullptr;
    void note(const char* what) {
        // Unlike the other recorders this one accepts a null log, since a window can be called
        // before the case sets the log and after it has taken it away.
        if (log) log->calls.push_back(what);
    }
    void setTitle(const std::string& t) override { note("window title"); Window::setTitle(t); }
    void setBackgroundColor(const gfx::Color& c) override { note("background"); Window::setBackgroundColor(c); }
    // Reached from makeKeyAndOrderFront(), which is not recorded itself.
    void orderFront() override { note("front"); Window::orderFront(); }
    // Reached from close(), so closing a window goes through the same method as hiding it.
    void orderOut() override { note("out"); Window::orderOut(); }
};

template <class T>
std::shared_ptr<T> recording(Log& log, gfx::Rect r = {0, 0, 100, 20}) {
    // T needs a constructor taking a rect and a public log field. The view keeps a bare pointer,
    // so the Log must outlive the last recorded call.
    auto v = core::make<T>(r);
    if (v) v->log = &log;
    return v;
}

TEST(OverridableSetters, CallsThroughABaseReferenceReachTheSubclass) {
    testkit::HeadlessSession session;
    // Two of the lambdas capture this by reference, so it has to be declared before the table and
    // live as long as the cases run.
    auto image = gfx::Image::fromBitmap(*gfx::Bitmap::createRGBA(4, 4));
    struct Case {
        const char* name;
        std::function<void(Log&)> call;
        std::vector<std::string> expected;
    };
    // Each one-line case holds its object in keep and calls it through a base reference. With a
    // setter that is not virtual the call would end in the base and the log would stay empty.
    // setFloatValue() has no recorder of its own: it must arrive as "double".
    const std::vector<Case> cases{
        {"object value", [](Log& l) { auto keep = recording<RecordingButton>(l); Control& c = *keep; c.setObjectValue(core::Value(1L)); }, {"object"}},
        {"string value", [](Log& l) { auto keep = recording<RecordingButton>(l); Control& c = *keep; c.setStringValue("s"); }, {"string"}},
        {"int value", [](Log& l) { auto keep = recording<RecordingButton>(l); Control& c = *keep; c.setIntValue(2); }, {"int"}},
        {"double value", [](Log& l) { auto keep = recording<RecordingButton>(l); Control& c = *keep; c.setDoubleValue(0.5); }, {"double"}},
        {"float goes through double", [](Log& l) { auto keep = recording<RecordingButton>(l); Control& c = *keep; c.setFloatValue(0.5f); }, {"double"}},
        {"enabled", [](Log& l) { auto keep = recording<RecordingButton>(l); Control& c = *keep; c.setEnabled(false); }, {"enabled"}},
        {"title, then its string", [](Log& l) { auto keep = recording<RecordingButton>(l); Button& b = *keep; b.setTitle("t"); }, {"title", "string"}},
        {"state", [](Log& l) { auto keep = recording<RecordingButton>(l); Button& b = *keep; b.setState(CellState::On); }, {"state"}},
        {"button image", [&](Log& l) { auto keep = recording<RecordingButton>(l); Button& b = *keep; b.setImage(image); }, {"image"}},
        {"slider range", [](Log& l) { auto keep = recording<RecordingSlider>(l); Slider& s = *keep; s.setMinValue(1); s.setMaxValue(9); }, {"min", "max"}},
        {"slider cell range", [](Log& l) {
             auto cell = std::make_shared<RecordingSliderCell>();
             // Set before the slider gets the cell, because the slider may call the cell's setters
             // from then on.
             cell->log = &l;
             auto slider = core::make<Slider>(gfx::Rect{0, 0, 100, 20});
             slider->setCell(cell);
             // Called on a plain Slider, so what is logged proves that the control forwards its
             // range to the cell's overrides.
             slider->setMinValue(1);
             slider->setMaxValue(9);
         }, {"cell min", "cell max"}},
        {"stepper cell range", [](Log& l) {
             auto cell = std::make_shared<RecordingStepperCell>();
             cell->log = &l;
             // No control takes part here; the base reference alone shows that the cell's setters
             // are virtual.
             StepperCell& base = *cell;
             base.setMinValue(1);
             base.setMaxValue(9);
         }, {"stepper min", "stepper max"}},
        {"scroller", [](Log& l) {
             auto keep = recording<RecordingScroller>(l, {0, 0, 15, 100}); Scroller& s = *keep;
             s.setKnobProportion(0.5);
             s.setValue(0.25);
         }, {"proportion", "scroller value"}},
        {"progress", [](Log& l) {
             auto keep = recording<RecordingProgress>(l); ProgressIndicator& p = *keep;
             p.setMaxValue(10);
             // Expected as "progress" after "progress max", since the increment ends in
             // setDoubleValue().
             p.incrementBy(1);
         }, {"progress max", "progress"}},
        {"image view", [&](Log& l) { auto keep = recording<RecordingImageView>(l); ImageView& v = *keep; v.setImage(image); }, {"view image"}},
        {"box title", [](Log& l) { auto keep = recording<RecordingBox>(l); Box& b = *keep; b.setTitle("group"); }, {"box title"}},
        {"selected cell", [](Log& l) {
             auto m = recording<RecordingMatrix>(l, {0, 0, 100, 40});
             m->renewRows(2, 1);
             // Drops whatever renewRows() logged, so that the expected list holds the one explicit
             // selection.
             l.calls.clear();
             Matrix& base = *m;
             base.selectCellAtRow(1, 0);
         }, {"select"}},
        {"window", [](Log& l) {
             auto w = core::make<RecordingWindow>(gfx::Rect{0, 0, 100, 100});
             w->log = &l;
             Window& base = *w;
             base.setTitle("t");
             base.setBackgroundColor(gfx::Color::calibratedRGB(1, 0, 0));
             // Logs "front", and close() below logs "out": neither is overridden, both pass
             // through methods that are.
             base.makeKeyAndOrderFront();
             base.close();
             w->log = nullptr;  // the application may still hold the closed window
         }, {"window title", "background", "front", "out"}},
    };
    for (const auto& c : cases) {
        // A fresh log for each case; it ends with the pass of the loop, so no object that outlives
        // its case may still point to it.
        Log log;
        c.call(log);
        EXPECT_EQ(log.calls, c.expected) << c.name;
    }
}

// A cell's setters are the cell's to change: the control's forward to them.
TEST(OverridableSetters, ControlSettersReachTheCellsOverrides) {
    struct UpperCell : ButtonCell {
        void setStringValue(const std::string& s) override {
            std::string up = s;
            // toupper is undefined for negative values other than EOF, and a plain char may be
            // negative, hence the cast to unsigned char.
            for (auto& ch : up) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            ButtonCell::setStringValue(up);
        }
    };
    auto button = core::make<Button>(gfx::Rect{0, 0, 50, 20});
    // Replaces the default cell before the title is set, so that the text passes through
    // UpperCell.
    button->setCell(std::make_shared<UpperCell>());
    button->setTitle("ok");
    // The button's setTitle("ok") ends in the cell's setStringValue(), which stores "OK"; title()
    // reads that back from the cell.
    EXPECT_EQ(button->title(), "OK");
    Cell& cell = *button->cell();
    // The same through the cell's own base type: Cell::setTitle() also goes through the virtual
    // setStringValue(), and the button sees "GO" because it keeps no copy of the text.
    cell.setTitle("go");
    EXPECT_EQ(button->stringValue(), "GO");
}

// --- a matrix answers for its cells -------------------------------------------------------------

struct Clicks : core::Object {
    int count = 0;
    std::shared_ptr<core::Object> lastSender;
    void clicked(const std::shared_ptr<core::Object>& sender) {
        ++count;
        // Holds the sender itself, so a test can tell whether the matrix or something else was
        // passed.
        lastSender = sender;
    }
    const core::SelectorTable& selectorTable() const override {
        // Built once for the class and chained to the base's table, so inherited selectors are
        // still found.
        static const core::SelectorTable t(core::Object::selectorTable(),
                                           {{core::sel("clicked:"), core::method<&Clicks::clicked>()}});
        return t;
    }
};

// Three radio cells "a", "b", "c" from the top, 20 points each, in a key window; row 2 is the
// bottom row (window y 0..20).
struct MatrixFixture {
    // Must stay the first member: members are made in order of declaration and destroyed in
    // reverse, so the session exists before the window that it makes and outlives it.
    testkit::HeadlessSession session;
    std::shared_ptr<Window> window = session.makeWindow({0, 0, 200, 100});
    std::shared_ptr<Matrix> matrix = core::make<Matrix>(gfx::Rect{0, 0, 100, 60});
    std::shared_ptr<Clicks> target = std::make_shared<Clicks>();

    MatrixFixture() {
        auto proto = std::make_shared<ButtonCell>("cell");
        proto->setButtonKind(ButtonType::Radio);
        // The prototype and the cell size come before renewRows(), which makes the cells from the
        // prototype; this is how all three become radio buttons.
        matrix->setPrototype(proto);
        matrix->setCellSize({100, 20});
        matrix->renewRows(3, 1);
        const char* titles[] = {"a", "b", "c"};
        for (int r = 0; r < 3; ++r) {
            matrix->cellAtRow(r, 0)->setTitle(titles[r]);
            // The key is the same letter as the title, so press("c") means the cell titled "c".
            matrix->cellAtRow(r, 0)->setKeyEquivalent(titles[r]);
        }
        // Target and action sit on the matrix, not on the cells; a cell without an action of its
        // own is answered for by the matrix.
        matrix->setTarget(target);
        matrix->setAction(core::sel("clicked:"));
        window->contentView()->addSubview(matrix);
    }
    void clickRow(int row) {
        testkit::EventScript script(window);
        // Aims at the middle of a row in window points, where y grows upwards: row 0 gives 50, row
        // 1 gives 30 and row 2 gives 10.
        script.click({10, 50.0 - 20 * row});
        script.run(session);
    }
    void press(const std::string& key) {
        testkit::EventScript script(window);
        // Sent to the window, not to the matrix, so the matrix has to be found by its cells' key
        // equivalents.
        script.key(key);
        script.run(session);
    }
};

TEST(MatrixCells, ValuesAreThoseOfTheSelectedCell) {
    MatrixFixture f;
    // The values are read and set through the base type, as a caller that knows nothing of
    // matrices would do it.
    Control& control = *f.matrix;
    f.matrix->selectCellAtRow(1, 0);
    EXPECT_EQ(control.selectedCell(), f.matrix->cellAtRow(1, 0));
    EXPECT_EQ(control.stringValue(), "b");
    control.setStringValue("beta");
    EXPECT_EQ(f.matrix->cellAtRow(1, 0)->stringValue(), "beta");
    // Only the selected cell takes the new text; the neighbours keep "a" and "c".
    EXPECT_EQ(f.matrix->cellAtRow(0, 0)->stringValue(), "a");
    control.setIntValue(7);
    EXPECT_EQ(control.intValue(), 7);
    EXPECT_EQ(f.matrix->cellAtRow(2, 0)->stringValue(), "c");

    // With nothing selected the values are empty and setting one changes no cell.
    auto list = core::make<Matrix>(gfx::Rect{0, 0, 100, 60});
    // A matrix in list mode starts with no selected cell, whereas the fixture's radio matrix
    // starts on row 0.
    list->setMode(MatrixMode::List);
    list->renewRows(2, 1);
    list->cellAtRow(0, 0)->setTitle("kept");
    // No cell is selected to take the text, so it goes nowhere, and the matrix keeps no value of
    // its own to return afterwards.
    list->setStringValue("lost");
    EXPECT_EQ(list->stringValue(), "");
    EXPECT_EQ(list->cellAtRow(0, 0)->stringValue(), "kept");
}

TEST(MatrixCells, ADisabledMatrixTakesNoClickAndDisablesItsCells) {
    MatrixFixture f;
    EXPECT_TRUE(f.matrix->isEnabled());
    f.matrix->setEnabled(false);
    EXPECT_FALSE(f.matrix->isEnabled());
    for (auto& c : f.matrix->cells()) EXPECT_FALSE(c->isEnabled());
    f.matrix->addRow();
    // Rows 0 to 2 existed, so the added row has index 3. Its cell must not come up enabled inside
    // a disabled matrix.
    EXPECT_FALSE(f.matrix->cellAtRow(3, 0)->isEnabled()) << "a row added later joins the matrix's state";
    // Back to three rows, the layout that clickRow() computes its points for.
    f.matrix->renewRows(3, 1);
    f.clickRow(2);
    EXPECT_EQ(f.target->count, 0);
    // The refused click must not move the selection either; it stays on the row selected at the
    // start.
    EXPECT_EQ(f.matrix->selectedRow(), 0);

    f.matrix->setEnabled(true);
    for (auto& c : f.matrix->cells()) EXPECT_TRUE(c->isEnabled());
    f.clickRow(2);
    EXPECT_EQ(f.target->count, 1);
    // The action names the matrix as its sender, not the cell that was clicked.
    EXPECT_EQ(f.target->lastSender, f.matrix);
    EXPECT_EQ(f.matrix->selectedRow(), 2);
}

TEST(MatrixCells, ACellDisabledByItselfStaysOutWhileTheOthersWork) {
    MatrixFixture f;
    f.matrix->cellAtRow(1, 0)->setEnabled(false);
    f.clickRow(1);
    EXPECT_EQ(f.target->count, 0);
    EXPECT_EQ(f.matrix->selectedRow(), 0);
    // The key equivalent is a second way to the same cell and has to respect its disabled state as
    // the mouse does.
    f.press("b");
    EXPECT_EQ(f.target->count, 0);
    // Shows that the disabled cell blocks itself alone and the matrix still tracks and sends.
    f.clickRow(2);
    EXPECT_EQ(f.target->count, 1);
    EXPECT_EQ(f.matrix->selectedRow(), 2);
}

TEST(MatrixCells, KeyEquivalentsOfCellsSelectAndSend) {
    MatrixFixture f;
    f.press("c");
    EXPECT_EQ(f.target->count, 1);
    EXPECT_EQ(f.matrix->selectedRow(), 2);
    int on = 0;
    // Each comparison adds 0 or 1. The sum must be 1: a key that selects "c" also has to switch
    // off the radio cell that was on before.
    for (auto& c : f.matrix->cells()) on += c->state() == CellState::On;
    EXPECT_EQ(on, 1);
    EXPECT_EQ(f.matrix->cellAtRow(2, 0)->state(), CellState::On);

    // A cell's own action goes to its own target instead of the matrix's.
    auto own = std::make_shared<Clicks>();
    f.matrix->cellAtRow(0, 0)->setTarget(own);
    f.matrix->cellAtRow(0, 0)->setAction(core::sel("clicked:"));
    f.press("a");
    EXPECT_EQ(own->count, 1);
    // The matrix's target stays at 1, so the action is sent once, to the cell's target, and not to
    // both.
    EXPECT_EQ(f.target->count, 1);

    // No cell has this key, so it changes nothing; the "b" after it takes the count from 1 to 2
    // and the selection to row 1.
    f.press("x");
    f.press("b");
    EXPECT_EQ(f.target->count, 2);
    f.matrix->setEnabled(false);
    f.press("c");
    EXPECT_EQ(f.target->count, 2);
    // Still on "b": a disabled matrix ignores the key for selecting as well as for sending.
    EXPECT_EQ(f.matrix->selectedRow(), 1);
    // Hidden before it is enabled again, so that hiding alone holds back the last key.
    f.matrix->setHidden(true);
    f.matrix->setEnabled(true);
    f.press("c");
    EXPECT_EQ(f.target->count, 2) << "a hidden matrix answers no key";
}

}  // namespace
