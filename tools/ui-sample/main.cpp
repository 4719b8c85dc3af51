// zordc-ui-sample: one window with each of the plain controls, on SDL2 when a display is there.
//   zordc-ui-sample [--quit-after SECONDS] [--png FILE]
// --png renders the window headlessly into FILE and exits.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/RunLoop.h"
#include "core/Timer.h"
#include "ui/Application.h"
#include "ui/Backend.h"
#include "ui/Box.h"
#include "ui/Button.h"
#include "ui/Matrix.h"
#include "ui/PopUpButton.h"
#include "ui/ProgressIndicator.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Stepper.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

// Feeds the parts table from fixed strings. The row count must stay equal to the number of names,
// since objectValueFor() uses the row as an index without checking it.
class Parts : public core::Object, public ui::TableDataSource {
public:
    int numberOfRowsInTableView(ui::TableView&) override { return 6; }
    core::Value objectValueFor(ui::TableView&, ui::TableColumn* c, int row) override {
        static const char* names[] = {"Body", "Lens", "Flash", "Grip", "Remote", "Adapter"};
        // The column is told by its identifier, so this string must match the one addPartsTable()
        // gives the column; another identifier gets the part's name. Row 2 shows "Flash" and
        // "1.0.6".
        if (c->identifier() == "version") return core::Value("1.0." + std::to_string(row * 3));
        return core::Value(names[row]);
    }
};

// Target of the slider's and the Quit button's actions. It must be owned by a shared_ptr, because
// addProgressBox() and addButtons() call shared_from_this() on it.
class Controller : public core::Object {
public:
    void follow(std::shared_ptr<ui::Slider> slider, std::shared_ptr<ui::ProgressIndicator> progress) {
        slider_ = std::move(slider);
        progress_ = std::move(progress);
    }
    void sliderMoved() {
        // Both pointers are empty until follow() has run; an action that comes earlier does
        // nothing.
        if (progress_ && slider_) progress_->setDoubleValue(slider_->doubleValue());
    }
    void quit() { ui::Application::shared().terminate(); }
    const core::SelectorTable& selectorTable() const override {
        // Built once, on the first call. The qualified call takes the base class's own table; an
        // unqualified one would come back into this override. The names must match the selectors
        // passed to setAction(), colon included.
        static const core::SelectorTable t(core::Object::selectorTable(), {
            {core::sel("sliderMoved:"), core::method<&Controller::sliderMoved>()},
            {core::sel("quit:"), core::method<&Controller::quit>()},
        });
        return t;
    }

private:
    std::shared_ptr<ui::ProgressIndicator> progress_;
    std::shared_ptr<ui::Slider> slider_;
};

// Turns an editable text field into a plain caption by taking away editing, bezel and background.
std::shared_ptr<ui::TextField> label(const std::string& text, gfx::Rect r) {
    auto l = core::make<ui::TextField>(r);
    l->setStringValue(text);
    l->setEditable(false);
    l->setBezeled(false);
    l->setDrawsBackground(false);
    return l;
}

constexpr const char* kUsage = "usage: zordc-ui-sample [--quit-after SECONDS] [--png FILE]\n";

void addSettings(ui::View& content) {
    auto language = core::make<ui::PopUpButton>(gfx::Rect{350, 332, 150, 26});
    language->addItemsWithTitles({"English", "Deutsch", "Français", "日本語"});
    content.addSubview(language);

    auto check = core::make<ui::Button>(gfx::Rect{20, 300, 220, 20});
    check->setButtonKind(ui::ButtonType::Switch);
    check->setTitle("Check for updates at start");
    check->setState(ui::CellState::On);
    content.addSubview(check);

    auto radios = core::make<ui::Matrix>(gfx::Rect{20, 230, 200, 60});
    auto proto = std::make_shared<ui::ButtonCell>("Radio");
    proto->setButtonKind(ui::ButtonType::Radio);
    radios->setPrototype(proto);
    radios->setCellSize({200, 20});
    // Three rows of 20 fill the matrix's height of 60. The row count, the title array and the loop
    // below have to change together.
    radios->renewRows(3, 1);
    const char* radioTitles[] = {"Body firmware", "Lens firmware", "Flash firmware"};
    for (int i = 0; i < 3; ++i) radios->cellAtRow(i, 0)->setTitle(radioTitles[i]);
    radios->selectCellAtRow(0, 0);
    content.addSubview(radios);
}

// Couples a slider and a progress bar through the controller. Their frames count from the box's
// content view, to which they are added, and not from the window.
void addProgressBox(ui::View& content, Controller& controller) {
    auto box = core::make<ui::Box>(gfx::Rect{250, 220, 250, 100});
    box->setTitle("Progress");
    content.addSubview(box);
    auto slider = core::make<ui::Slider>(gfx::Rect{10, 40, 180, 22});
    slider->setMinValue(0);
    slider->setMaxValue(100);
    slider->setDoubleValue(40);
    slider->setNumberOfTickMarks(5);
    slider->setTarget(controller.shared_from_this());
    slider->setAction(core::sel("sliderMoved:"));
    box->contentView()->addSubview(slider);
    auto stepper = core::make<ui::Stepper>(gfx::Rect{200, 38, 15, 24});
    box->contentView()->addSubview(stepper);
    auto progress = core::make<ui::ProgressIndicator>(gfx::Rect{10, 10, 210, 14});
    progress->setIndeterminate(false);
    // Same value as the slider's start, so the two agree before the first sliderMoved().
    progress->setDoubleValue(40);
    box->contentView()->addSubview(progress);
    // Until this call the controller has nothing to copy between, so it belongs after both
    // controls exist.
    controller.follow(slider, progress);
}

// Puts a table of two columns into a scroll view. The widths, 260 and 180, add up to 440 and stay
// within the table's 460.
void addPartsTable(ui::View& content, const std::shared_ptr<Parts>& parts) {
    auto scroll = core::make<ui::ScrollView>(gfx::Rect{20, 60, 480, 150});
    scroll->setHasVerticalScroller(true);
    scroll->setBorderType(1);
    auto table = core::make<ui::TableView>(gfx::Rect{0, 0, 460, 100});
    auto part = std::make_shared<ui::TableColumn>("part");
    part->setWidth(260);
    part->headerCell()->setStringValue("Part");
    auto version = std::make_shared<ui::TableColumn>("version");
    version->setWidth(180);
    version->headerCell()->setStringValue("Version");
    table->addTableColumn(part);
    table->addTableColumn(version);
    table->setUsesAlternatingRowBackgroundColors(true);
    scroll->setDocumentView(table);
    table->setDataSource(parts);
    // Row 1 is "Lens" in the order of Parts.
    table->selectRow(1, false);
    content.addSubview(scroll);
}

void addButtons(ui::Window& window, Controller& controller) {
    auto content = window.contentView();
    auto cancel = core::make<ui::Button>(gfx::Rect{300, 15, 95, 30});
    cancel->setTitle("Quit");
    // The Escape character, so that the Escape key works as Quit.
    cancel->setKeyEquivalent("\x1b");
    cancel->setTarget(controller.shared_from_this());
    cancel->setAction(core::sel("quit:"));
    content->addSubview(cancel);
    auto ok = core::make<ui::Button>(gfx::Rect{405, 15, 95, 30});
    ok->setTitle("Update");
    content->addSubview(ok);
    window.setDefaultButtonCell(ok->buttonCell());
}

}  // namespace

int main(int argc, char** argv) {
    double quitAfter = 0;
    std::string png;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // An option counts only when a value follows, which ++i consumes; a trailing "--png" ends
        // in the usage text and exit code 2. Text that atof() cannot read gives 0, which means no
        // time limit.
        if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) quitAfter = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) png = argv[++i];
        else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    auto& app = ui::Application::shared();
    // A display is opened only for the interactive run; with --png none is needed, and a missing
    // display is no error there.
    if (png.empty()) {
        auto backend = ui::openDisplayBackend();
        if (!backend) return 1;
        app.setBackend(std::move(backend));
    }

    // main holds both objects until it returns, so they outlive the event loop that calls them.
    auto controller = std::make_shared<Controller>();
    auto parts = std::make_shared<Parts>();
    auto w = core::make<ui::Window>(gfx::Rect{120, 120, 520, 380}, ui::style::Titled | ui::style::Closable);
    w->setTitle("Platform UI sample");
    auto content = w->contentView();
    content->addSubview(label("Camera name:", {20, 336, 110, 20}));
    auto name = core::make<ui::TextField>(gfx::Rect{130, 334, 200, 22});
    name->setStringValue("Studio body");
    content->addSubview(name);
    addSettings(*content);
    addProgressBox(*content, *controller);
    addPartsTable(*content, parts);
    addButtons(*w, *controller);

    w->makeKeyAndOrderFront();
    w->makeFirstResponder(name);
    // The window is drawn before it is written, and the exit code tells whether writing worked.
    // This path returns before the timer is made, so --quit-after has no effect together with
    // --png.
    if (!png.empty()) {
        w->displayIfNeeded();
        return w->writePNG(png) ? 0 : 1;
    }
    // Declared outside the if so that the timer is still held while run() is working.
    std::shared_ptr<core::Timer> quitTimer;
    if (quitAfter > 0) {
        quitTimer = core::Timer::withCallback(
            std::chrono::duration_cast<core::Duration>(std::chrono::duration<double>(quitAfter)), false,
            [](core::Timer&) { ui::Application::shared().terminate(); });
        core::RunLoop::current().addTimer(quitTimer, core::kCommonModes);
    }
    app.run();
    return 0;
}
