// Every window the updater shows, in every language of its string table, with the staged default
// skin and the installed fonts: the page of every step of the wizard's table (the update list in
// each of its types), every alert of the table, the progress dialogs of the update, and the About
// box. Each text is laid out by pango as
// it is drawn and held against the frame it gets (TextFitCheck.h). With TEXTFIT_SHOTS=DIR every
// window checked is also written to DIR as a PNG.

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextFitCheck.h"
#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "XKUtilitiesDialog/XKUtilitiesDialog.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageComplete.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageLicense.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectLang.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageUpdating.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAboutBoxController.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterAppController.h"
#include "ZorDCFWUpdaterApp/ZorDCFWUpdaterLaunch.h"
#include "core/Bundle.h"
#include "core/Format.h"
#include "core/ReleasePool.h"
#include "core/Timer.h"
#include "gfx/Canvas.h"
#include "gfx/Text.h"
#include "localize/XKLanguageChoice.h"
#include "localize/XKLocalize.h"
#include "localize/XKStringTable.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/testkit/TestKit.h"

namespace {

using textfit::WindowCheck;

// The language columns of the string table: every id of its language row that names a language.
std::vector<std::string> tableLanguages() {
    std::ifstream in(ZORDC_STRING_TABLE, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> ids;
    std::istringstream row(XKStringTable::availableLanguageIDs(XKStringTable::bytesOf(bytes)));
    for (std::string id; std::getline(row, id, ',');)
        if (XKLanguageChoice::localizationForLanguageID(id)) ids.push_back(id);
    return ids;
}

std::string tableText(const std::string& id, const std::string& key) {
    std::ifstream in(ZORDC_STRING_TABLE, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto data = XKStringTable::bytesOf(bytes);
    const auto column = XKStringTable::readColumn(data, XKStringTable::columnOfLanguage(data, id));
    auto it = column.find(key);
    return it == column.end() ? std::string() : it->second;
}

std::string localized(const char* key) { return XKLocalize::getLocalizeObject()->getLocalizedString(key); }

void report(const WindowCheck& check) {
    for (const auto& f : check.findings()) ADD_FAILURE() << textfit::toString(f);
}

// Pages whose opening step needs a camera or an answer: here they open as they are.
template <typename Page>
class Opened : public Page {
public:
    bool pageWillOpen() override { return true; }
};

ZorDCFWOffer offer(core::Dictionary d) { return std::make_shared<const core::Dictionary>(std::move(d)); }

std::shared_ptr<ZorDCFWUpInfoEntry> entry(const char* pid, std::int32_t type, const char* model, bool newer) {
    auto e = core::make<ZorDCFWUpInfoEntry>();
    e->setDeviceInfo(ZorDCComDeviceInfo::initWithProductID(std::string(pid), 1, type));
    core::Dictionary o{{kZorDCFWResponseDictionaryVersionKey, core::Value(newer ? "0200" : "0100")},
                       {kZorDCFWResponseDictionaryModelNameKey, core::Value(model)},
                       {kZorDCFWResponseDictionaryFileSizeKey, core::Value("25000000")},
                       {kZorDCFWResponseDictionaryURLKey, core::Value("http://127.0.0.1/fw.bin")}};
    e->setFirmwareInfoDictionary(offer(std::move(o)));
    return e;
}

class TextFit : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        setenv("ZORDC_UI_BACKEND", "headless", 1);
        session_ = std::make_unique<ui::testkit::HeadlessSession>();
        // The fonts really installed, not the fixed metrics of the other tests.
        previousMeasurer_ = gfx::setTextMeasurer(nullptr);
        const std::string language = *XKLanguageChoice::localizationForLanguageID(GetParam());
        XKLocalize::setEnvironmentLookup([language](const char* name) -> std::optional<std::string> {
            if (std::string(name) == "LANG") return language;
            return std::nullopt;
        });
        previousClock_ = ZorDCFWUpPageUpdating::setDownloadClock(downloadClock_);
        app_ = ZorDCFWUpdaterLaunch();
        ASSERT_TRUE(app_);
        ASSERT_TRUE(app_->skin()) << "the staged default skin did not load";
        ASSERT_EQ(localized("IDFS_CANCEL"), tableText(GetParam(), "IDFS_CANCEL")) << "not the column of " << GetParam();
        wizard_ = app_->mainWindowController();
        ASSERT_TRUE(wizard_ && wizard_->window());
    }

    void TearDown() override {
        for (auto& w : ui::Application::shared().windows()) w->orderOut();
        wizard_.reset();
        app_.reset();
        core::drainOutermostPool();
        ZorDCFWUpPageUpdating::setDownloadClock(previousClock_);
        XKLocalize::setEnvironmentLookup(nullptr);
        gfx::setTextMeasurer(previousMeasurer_);
        session_.reset();
        unsetenv("ZORDC_UI_BACKEND");
    }

    WindowCheck check(const std::string& description, ui::Window& window) {
        session_->settle();
        window.display();
        // TEXTFIT_SHOTS=DIR keeps a picture of every window checked, to look at.
        if (const char* dir = std::getenv("TEXTFIT_SHOTS")) {
            std::string name = GetParam() + "-" + description;
            for (char& ch : name)
                if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-') ch = '_';
            window.writePNG(std::string(dir) + "/" + name + ".png");
        }
        WindowCheck c(description, GetParam());
        c.check(window);
        return c;
    }

    void checkPage(const std::string& description, const std::shared_ptr<ZorDCFWUpPage>& page,
                   const std::function<void()>& shown = nullptr) {
        ASSERT_TRUE(page) << description;
        ASSERT_TRUE(wizard_->goToPage(page)) << description;
        if (shown) shown();
        report(check(description, *wizard_->window()));
    }

    // Runs `show`, which runs a modal loop, and checks the modal window once it is up.
    void checkModal(const std::string& description, const std::function<void()>& show) {
        bool seen = false;
        auto timer = core::Timer::withCallback(std::chrono::milliseconds(50), false, [&](core::Timer&) {
            ui::Window* w = ui::Application::shared().modalWindow();
            if (w) {
                seen = true;
                report(check(description, *w));
            }
            ui::Application::shared().stopModalWithCode(1);
        });
        core::RunLoop::current().addTimer(timer, core::kCommonModes);
        show();
        timer->invalidate();
        EXPECT_TRUE(seen) << description << ": no modal window came up";
        core::drainOutermostPool();
    }

    void fillUpdateList() {
        const std::vector<std::shared_ptr<ZorDCFWUpInfoEntry>> list = {
            entry("ZORE0123_SIMBODY_00000100_0042", 1, "Model 0100 body", true),
            entry("ZORL0456_SIMLENS_00000110_0043", 2, "Model 0456 lens", true),
            entry("ZORF0789_SIMFLSH_00000101_0044", 3, "Model 0789 flash", false)};
        list[0]->setAdditionalInfoArray(ZorDCFWOfferList{
            offer({{kZorDCFWResponseDictionaryLanguageCodeKey, core::Value("ITA")},
                   {kZorDCFWResponseDictionaryCommentKey, core::Value("Italiano")}}),
            offer({{kZorDCFWResponseDictionaryLanguageCodeKey, core::Value("NLD")},
                   {kZorDCFWResponseDictionaryCommentKey, core::Value("Nederlands")}})});
        wizard_->setFirmwareUpdateInfoArray(list);
        wizard_->setSelectedUpdateInfoEntry(list[0]);
    }

    // The progress dialog as the update's steps set it up; `step` names one of them.
    std::shared_ptr<XKProgress2DlgController> progress(const std::string& step, ui::ModalSessionPtr& session) {
        auto d = core::make<XKProgress2DlgController>();
        if (!d) return nullptr;
        const bool update = step == "download" || step == "transfer";
        d->setWindowTitle(localized(update ? "IDFS_UPDATE_CAMERA" : "IDFS_APPLICATION_NAME_RIDI_TOOL"));
        d->setMessage1(localized(step == "search"   ? "IDFS_MSG_CONECTTING_TO_CAMERA"
                                 : step == "server" ? "IDFS_MSG_CONECTTING_TO_SERVER"
                                                    : "IDFS_MSG_FIRMUP_PRG_TRANSCAM"));
        d->setIndeterminate(true);
        session = d->showProgressSimple();
        if (!update) return d;
        // The download: the bar, the share and the time line with the remaining time, and Cancel.
        d->setIndeterminate(false);
        d->setDoubleValue(0.0);
        d->setMessage3("0%");
        d->showCancelButton();
        d->setMessage3("42%");
        d->setDoubleValue(42.0);
        d->setPastTimeFieldString(ZorDCFWUpPageUpdating::createPastTimeStringWithStartDate(
            downloadClock_->now() - std::chrono::seconds(3725), 4'200'000, 10'000'000));
        if (step == "transfer") {
            // The transfer to the camera that follows: the message over the animated bar alone.
            d->setMessage3("");
            d->setIndeterminate(true);
            d->setPastTimeFieldString("");
            if (auto cancel = d->cancelButton()) cancel->setHidden(true);
        }
        return d;
    }

    std::unique_ptr<ui::testkit::HeadlessSession> session_;
    std::shared_ptr<const gfx::TextMeasurer> previousMeasurer_;
    std::shared_ptr<core::TestClock> downloadClock_ = std::make_shared<core::TestClock>();
    std::shared_ptr<core::Clock> previousClock_;
    std::shared_ptr<ZorDCFWUpdaterAppController> app_;
    std::shared_ptr<ZorDCFWMainWindowController> wizard_;
};

// Every step of the wizard's table has its page checked here: a step added to the table without
// a way to show its page fails.
TEST_P(TextFit, WizardPagesHoldTheirTexts) {
    fillUpdateList();
    const std::map<ZorDCFWStep, std::function<void(const std::string&)>> pages = {
        // As the launch opened it; opening another would start the wizard over.
        {ZorDCFWStep::Opening, [&](const std::string& name) { report(check(name, *wizard_->window())); }},
        {ZorDCFWStep::SelectProgram,
         [&](const std::string& name) {
             for (int type = 0; type <= 3; ++type) {
                 auto page = core::make<Opened<ZorDCFWUpPageSelectProgram>>();
                 checkPage(name + ", page type " + std::to_string(type), page, [&] {
                     page->showPageType(type);
                     page->tableView()->reloadData();
                 });
             }
         }},
        {ZorDCFWStep::SelectLang,
         [&](const std::string& name) { checkPage(name, core::make<ZorDCFWUpPageSelectLang>()); }},
        {ZorDCFWStep::License,
         [&](const std::string& name) { checkPage(name, core::make<Opened<ZorDCFWUpPageLicense>>()); }},
        {ZorDCFWStep::Updating,
         [&](const std::string& name) { checkPage(name, core::make<Opened<ZorDCFWUpPageUpdating>>()); }},
        {ZorDCFWStep::Complete,
         [&](const std::string& name) { checkPage(name, core::make<ZorDCFWUpPageComplete>()); }},
    };
    for (const ZorDCFWWizardStep& step : ZorDCFWMainWindowController::kSteps) {
        auto show = pages.find(step.step);
        if (show == pages.end()) {
            ADD_FAILURE() << step.name << ": a step of the wizard whose page is not checked";
        } else {
            show->second(step.name);
        }
    }
}

// The device kinds stand whole in the first column of the update list, in every language.
TEST_P(TextFit, TheUpdateListShowsEveryDeviceKindWhole) {
    fillUpdateList();
    auto page = core::make<Opened<ZorDCFWUpPageSelectProgram>>();
    ASSERT_TRUE(page && wizard_->goToPage(page));
    page->showPageType(0);
    auto table = page->tableView();
    table->reloadData();
    const int column = table->columnWithIdentifier("device");
    ASSERT_GE(column, 0);
    auto cell = table->tableColumns()[std::size_t(column)]->dataCell()->copy();
    const gfx::Rect frame = table->cellFrameForDrawing(column, 0);
    const gfx::Rect title = cell->titleRectForBounds(frame);
    for (const char* key : {"IDFS_BODY", "IDFS_LENS", "IDFS_FLASH"}) {
        cell->setStringValue(localized(key));
        const gfx::TextLayoutFacts facts = gfx::pangoLayoutFacts(cell->stringValue(), cell->titleAttributes(), -1);
        EXPECT_LE(facts.logical.width, title.width() + 0.5)
            << "PageSelectProgram [" << GetParam() << "] column \"device\" \"" << cell->stringValue() << "\": it is "
            << facts.logical.width << " points wide, the column gives " << title.width();
    }
}

core::Value sampleValue(const ZorDCFWAlertSample& sample) {
    if (sample.type == ZorDCFWAlertSample::Type::Number) return core::Value(sample.number);
    return core::Value(sample.text ? sample.text : "");
}

const char* kindName(ZorDCFWAlertKind kind) {
    switch (kind) {
        case ZorDCFWAlertKind::Message: return "message";
        case ZorDCFWAlertKind::RetryCancel: return "retry";
        case ZorDCFWAlertKind::YesNo: return "yes or no";
    }
    return "?";
}

// Every alert of every step of the wizard's table, as the wizard shows it. The table holds every
// alert a step can show (an alert it does not list does not compile), so none is left out here.
TEST_P(TextFit, AlertsHoldTheirTexts) {
    std::set<std::string> shown;
    for (const ZorDCFWWizardStep& step : ZorDCFWMainWindowController::kSteps)
        for (const ZorDCFWStepAlert& alert : step.alerts) {
            std::string name = std::string(kindName(alert.kind)) + " " + alert.key;
            if (alert.title) name += " titled " + std::string(alert.title);
            if (alert.sample.type != ZorDCFWAlertSample::Type::None)
                name += " with " + core::describe(sampleValue(alert.sample));
            // Two steps may show the same alert; it is laid out once.
            if (!shown.insert(name).second) continue;
            const std::string where = std::string(step.name) + ": " + name;

            // A key of the table that the string table lacks would be laid out as a placeholder.
            const std::string text = tableText(GetParam(), alert.key);
            EXPECT_FALSE(text.empty()) << where << ": the string table has no text for it";
            if (alert.title) {
                EXPECT_FALSE(tableText(GetParam(), alert.title).empty()) << where << ": no title text";
            }
            // A text with a placeholder is laid out with its sample in it, and only such a text
            // has a sample.
            const bool placeholder = core::format(text, {core::Value(std::int64_t(1))}) != text ||
                                     core::format(text, {core::Value("?")}) != text;
            EXPECT_EQ(placeholder, alert.sample.type != ZorDCFWAlertSample::Type::None)
                << where << ": " << (placeholder ? "its text takes a value and the table gives it no sample"
                                                 : "the table gives a sample to a text without a placeholder");

            const ZorDCFWAlertRequest request = alert.sample.type == ZorDCFWAlertSample::Type::None
                                                    ? ZorDCFWAlert::request(alert)
                                                    : ZorDCFWAlert::request(alert, {sampleValue(alert.sample)});
            checkModal("XKAlertDialog, " + where, [&] { ZorDCFWAlert::show(request); });
        }
    EXPECT_FALSE(shown.empty());
}

TEST_P(TextFit, ProgressDialogsHoldTheirTexts) {
    for (const char* step : {"search", "server", "download", "transfer"}) {
        ui::ModalSessionPtr session;
        auto dialog = progress(step, session);
        ASSERT_TRUE(dialog && session) << step;
        for (int i = 0; i < 3; ++i) ui::Application::shared().runModalSession(session, false);
        report(check(std::string("XKProgress2Dialog, ") + step, *dialog->window()));
        ui::Application::shared().endModalSession(session);
        dialog->CloseProgress();
        core::drainOutermostPool();
    }
}

TEST_P(TextFit, AboutBoxHoldsItsTexts) {
    auto box = core::make<ZorDCFWUpdaterAboutBoxController>();
    ASSERT_TRUE(box);
    checkModal("AboutBox", [&] { box->runModal(); });
}

// The pixels of the screen: the topmost visible window at a point of the screen.
std::optional<std::uint32_t> screenPixel(gfx::Point p, const ui::Window** owner = nullptr) {
    const auto ordered = ui::Application::shared().orderedWindows();
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        const gfx::Rect f = (*it)->frame();
        if (!(*it)->isVisible() || !f.containsPoint(p)) continue;
        if (owner) *owner = it->get();
        return (*it)->pixelAt(int(p.x - f.x()), int(p.y - f.y()));
    }
    return std::nullopt;
}

// The message of the transfer, two lines, is on the screen whole: every pixel its text covers
// drawn alone is inside the dialog, belongs to the dialog (no other window over it) and shows as
// much ink as the text drawn alone.
TEST_P(TextFit, TheTransferMessageShowsBothLinesWholeOnTheScreen) {
    ui::ModalSessionPtr session;
    auto dialog = progress("transfer", session);
    ASSERT_TRUE(dialog && session);
    for (int i = 0; i < 3; ++i) ui::Application::shared().runModalSession(session, false);
    session_->settle();
    for (auto& w : ui::Application::shared().orderedWindows()) w->display();
    ui::Window& window = *dialog->window();
    auto field = dialog->message1TField();
    ASSERT_TRUE(field && field->cell());
    const std::string text = field->stringValue();
    ASSERT_NE(text.find('\n'), std::string::npos) << "the message has two lines";

    const auto attrs = field->cell()->titleAttributes();
    const gfx::Rect title = field->cell()->titleRectForBounds(field->bounds());
    const bool wrapping = attrs.lineBreak == gfx::LineBreakMode::WordWrap;
    const gfx::TextLayoutFacts facts = gfx::pangoLayoutFacts(text, attrs, wrapping ? title.width() : -1);
    EXPECT_GE(facts.lines, 2);

    // Where the field puts the text: its box, centred in the title rectangle, in the window and on
    // the screen.
    const gfx::Rect inWindow = field->convertRectToView(
        {title.x(), title.y() + (title.height() - facts.logical.height) / 2, title.width(), facts.logical.height}, nullptr);
    const gfx::Rect onScreen{window.frame().x() + inWindow.x(), window.frame().y() + inWindow.y(), inWindow.width(),
                             inWindow.height()};
    const auto content = window.contentView();
    const gfx::Rect dialogContent{window.frame().x(), window.frame().y(), content->frame().width(),
                                  content->frame().height()};
    EXPECT_TRUE(dialogContent.containsRect(onScreen))
        << "[" << GetParam() << "] the message's lines stand at " << onScreen.x() << "," << onScreen.y() << " "
        << onScreen.width() << "x" << onScreen.height() << " of the screen, beyond the dialog's content";

    // The text drawn alone, unclipped, in its colour on the dialog's background and at the same
    // fraction of a pixel, so that its ink is what the dialog's must be.
    const std::uint32_t background = window.pixelAt(2, 2);
    const gfx::Color ink = attrs.color.value_or(gfx::Color::black());
    const auto luminance = [](double r, double g, double b) { return 0.3 * r + 0.59 * g + 0.11 * b; };
    const double backgroundL = luminance((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF);
    const double inkL = luminance(ink.red() * 255, ink.green() * 255, ink.blue() * 255);
    const auto isInk = [&](double l) { return std::abs(l - backgroundL) > std::abs(inkL - backgroundL) / 2; };
    const double fx = inWindow.x() - std::floor(inWindow.x());
    const double fromTop = window.frame().height() - inWindow.maxY();
    const double fy = fromTop - std::floor(fromTop);
    const gfx::Size canvasSize{std::ceil(title.width() + 2), std::ceil(facts.logical.height + 2)};
    auto alone = gfx::Canvas::create(canvasSize);
    ASSERT_TRUE(alone);
    alone->context().setFillColor(gfx::Color::calibratedRGB(((background >> 16) & 0xFF) / 255.0,
                                                           ((background >> 8) & 0xFF) / 255.0,
                                                           (background & 0xFF) / 255.0));
    alone->context().fillRect({{0, 0}, canvasSize});
    alone->context().drawStringInRect(
        text, {fx, canvasSize.height - fy - facts.logical.height, title.width(), facts.logical.height}, attrs);
    auto picture = alone->image();
    int inkAlone = 0;
    for (int y = 0; y < picture->pixelHeight(); ++y)
        for (int x = 0; x < picture->pixelWidth(); ++x) {
            const gfx::Pixel p = picture->pixel(x, y);
            inkAlone += isInk(luminance(p.r, p.g, p.b));
        }
    ASSERT_GT(inkAlone, 0);

    // The same text on the screen: every pixel of its box belongs to the dialog and shows its ink.
    int inkShown = 0, foreign = 0;
    for (int y = int(std::floor(onScreen.minY())) - 1; y < int(std::ceil(onScreen.maxY())) + 1; ++y)
        for (int x = int(std::floor(onScreen.minX())) - 1; x < int(std::ceil(onScreen.maxX())) + 1; ++x) {
            const ui::Window* owner = nullptr;
            const auto pixel = screenPixel({x + 0.5, y + 0.5}, &owner);
            if (!pixel) continue;
            if (owner != &window) ++foreign;
            else inkShown += isInk(luminance((*pixel >> 16) & 0xFF, (*pixel >> 8) & 0xFF, *pixel & 0xFF));
        }
    EXPECT_EQ(foreign, 0) << "[" << GetParam() << "] another window covers " << foreign
                          << " pixels of the message \"" << text << "\"";
    EXPECT_GE(inkShown, inkAlone * 95 / 100) << "[" << GetParam() << "] of the ink of \"" << text << "\" only "
                                          << inkShown << " of " << inkAlone << " pixels show";
    ui::Application::shared().endModalSession(session);
    dialog->CloseProgress();
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TextFit, ::testing::ValuesIn(tableLanguages()),
                         [](const auto& info) { return info.param; });

// The check itself, on a window of plain fields: each fault it exists for is found, and a field
// that shortens its text by design passes.
TEST(TextFitCheck, FindsCutLinesCutSidesMissingGlyphsAndCoveredTexts) {
    ui::testkit::HeadlessSession session;
    auto previous = gfx::setTextMeasurer(nullptr);
    struct Case {
        const char* name;
        std::string text;
        gfx::Rect frame;
        gfx::LineBreakMode mode;
        const char* finding;  // a part of the one finding expected, or null for none
    };
    const std::vector<Case> cases = {
        {"fits", "Fits well", {10, 10, 200, 24}, gfx::LineBreakMode::Clip, nullptr},
        {"two lines in one", "First line\nSecond line", {10, 10, 200, 18}, gfx::LineBreakMode::Clip, "lines are cut off"},
        {"too wide", "A text much wider than its little field", {10, 10, 60, 24}, gfx::LineBreakMode::Clip,
         "cut at the side"},
        {"shortened by design", "A text much wider than its little field", {10, 10, 60, 24},
         gfx::LineBreakMode::TruncateTail, nullptr},
        // U+E000 is a private-use character: no font of ours has it.
        {"no glyph", "Private \xEE\x80\x80 use", {10, 10, 200, 24}, gfx::LineBreakMode::Clip, "no glyph"},
        {"beyond the window", "Out of the window", {250, 10, 200, 24}, gfx::LineBreakMode::Clip,
         "its superview or the window cuts it"},
    };
    for (const Case& c : cases) {
        auto w = session.makeWindow({0, 0, 300, 60});
        auto field = core::make<ui::TextField>(c.frame);
        ASSERT_TRUE(field);
        field->setEditable(false);
        field->setBezeled(false);
        field->setStringValue(c.text);
        field->cell()->setLineBreakMode(c.mode);
        w->contentView()->addSubview(field);
        WindowCheck check("fixture", "ENU");
        check.check(*w);
        if (!c.finding) {
            EXPECT_TRUE(check.findings().empty()) << c.name << ": " << textfit::toString(check.findings().front());
        } else {
            ASSERT_EQ(check.findings().size(), 1u) << c.name;
            const auto& f = check.findings().front();
            EXPECT_NE(f.what.find(c.finding), std::string::npos) << c.name << ": " << textfit::toString(f);
            EXPECT_EQ(f.text, c.text);
            EXPECT_EQ(f.language, "ENU");
            EXPECT_EQ(f.description, "fixture");
            EXPECT_NE(f.control.find("TextField"), std::string::npos) << f.control;
        }
        w->orderOut();
    }

    // Two texts on top of each other, and a child window over the content.
    auto w = session.makeWindow({0, 0, 300, 60});
    for (double x : {10.0, 40.0}) {
        auto field = core::make<ui::TextField>(gfx::Rect{x, 10, 120, 24});
        field->setEditable(false);
        field->setBezeled(false);
        field->setStringValue("Overlapping text");
        w->contentView()->addSubview(field);
    }
    auto child = session.makeWindow({0, 40, 300, 20}, ui::style::Borderless);
    w->addChildWindow(child);
    WindowCheck check("fixture", "ENU");
    check.check(*w);
    std::set<std::string> kinds;
    for (const auto& f : check.findings()) {
        if (f.what.find("overlaps the text of") != std::string::npos) kinds.insert("overlap");
        if (f.what.find("a window of its own lies over") != std::string::npos) kinds.insert("child window");
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"overlap", "child window"}));
    gfx::setTextMeasurer(previous);
}

}  // namespace
