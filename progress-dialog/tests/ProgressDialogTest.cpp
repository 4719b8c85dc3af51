/*
 * Drives the real dialog, loaded from its bundle, through a headless session with a hand-moved
 * clock. Each test shows the dialog, schedules clicks or keys with a script, and pumps the modal
 * session as a caller would between steps of work. It then compares the session's code, the order
 * of notices a listener heard, frames, or drawn pixels. The fixture sets up the localizer before
 * the dialog, since loading translates the texts, and empties the release pool after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "controls/XKButton.h"
#include "core/ReleasePool.h"
#include "gfx/Text.h"
#include "localize/XKLocalize.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ProgressIndicator.h"
#include "ui/TextField.h"
#include "ui/testkit/TestKit.h"
#include "views/XKView.h"

namespace {

constexpr int kContinues = ui::kRunContinuesResponse;
constexpr int kCancelled = XKProgress2DlgController::kCancelledResponse;

// A delegate and call object that count what they were told; `onCancel` runs inside the hook.
struct Listener : core::Object {
    // In the order of arrival, so one listener used in both roles also shows who was told first.
    std::vector<std::string> heard;
    std::function<void()> onCancel;
    void progressDidCancel(const std::shared_ptr<core::Object>&) {
        // Recorded before onCancel runs, so the entry is there even when the hook lets go of the
        // dialog.
        heard.push_back("cancel");
        if (onCancel) onCancel();
    }
    void progressDidOption(const std::shared_ptr<core::Object>&) { heard.push_back("option"); }
    void setCancelFlagFromProgressDialog() { heard.push_back("flag"); }
    const core::SelectorTable& selectorTable() const override {
        // The selectors must be spelled as the dialog sends them; a receiver that does not answer
        // one is skipped without a word, and only the missing entry in `heard` would show it.
        static const core::SelectorTable table(core::Object::selectorTable(), {
            {core::sel("progressDidCancel:"), core::method<&Listener::progressDidCancel>()},
            {core::sel("progressDidOption:"), core::method<&Listener::progressDidOption>()},
            {core::sel("setCancelFlagFromProgressDialog"), [](core::Object& self, const core::Value&) {
                 static_cast<Listener&>(self).setCancelFlagFromProgressDialog();
                 return core::Value();
             }},
        });
        return table;
    }
};

gfx::Point centre(const ui::View& v) {
    // A null view means window coordinates, which is what the event script clicks in. A button
    // that lands at (20, 10) with size 80 x 24 gives (60, 22).
    const gfx::Rect f = v.convertRectToView(v.bounds(), nullptr);
    return {f.x() + f.width() / 2, f.y() + f.height() / 2};
}

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The description names its classes by string, so all three libraries must be registered
        // before the dialog loads.
        XKViewRegisterClasses();
        XKCustomControlRegisterClasses();
        XKProgress2DialogRegisterClasses();
        // Every environment variable reads as unset, so the machine's language settings cannot
        // change the texts.
        XKLocalize::setEnvironmentLookup([](const char*) -> std::optional<std::string> { return std::nullopt; });
        // Must come before the dialog is made: awakeFromNib() fetches the shared localizer while
        // the window loads.
        ASSERT_TRUE(XKLocalize::localizeObject(std::string(ZORDC_STRING_TABLE)));
        dialog = core::make<XKProgress2DlgController>();
        ASSERT_TRUE(dialog) << "the XKProgress2Dialog bundle's description is not staged or does not load";
    }
    void TearDown() override {
        // A test that failed half-way may leave its session open; it is ended while the dialog
        // still exists.
        if (session) ui::Application::shared().endModalSession(session);
        dialog.reset();
        XKLocalize::localizeObject(std::nullopt);
        XKLocalize::setEnvironmentLookup(nullptr);
        // Last, because doCancel() and doOption() leave a hold on the dialog in the pool.
        core::drainOutermostPool();
    }

    // Pumps the session the way a caller does between steps of its work, until it answers
    // something other than "continue" or `seconds` of test time have passed; answers the last code.
    int pump(double seconds) {
        const auto until = headless.clock().now() +
                           std::chrono::duration_cast<core::Duration>(std::chrono::duration<double>(seconds));
        // Starts as "continue", so the loop runs at least once for any positive time.
        int code = kContinues;
        while (code == kContinues && headless.clock().now() < until) {
            code = ui::Application::shared().runModalSession(session);
            // The test clock moves 10 ms a pump without real waiting: pump(0.3) is about 30 pumps.
            headless.clock().advance(std::chrono::milliseconds(10));
        }
        return code;
    }
    void clickSoon(const std::shared_ptr<ui::View>& v) {
        // Needs a control that is in the window, since its place is worked out now. The click
        // itself fires 0.1 s of test time later, inside a following pump().
        script = std::make_unique<ui::testkit::EventScript>(dialog->window());
        script->at(0.1).click(centre(*v));
        script->start();
    }

    // Declared first and so destroyed last: the dialog, session and script all go before the
    // headless application does.
    ui::testkit::HeadlessSession headless;
    std::shared_ptr<XKProgress2DlgController> dialog;
    ui::ModalSessionPtr session;
    std::unique_ptr<ui::testkit::EventScript> script;
};

// The whole life of a dialog in the order a caller must keep: show, pump, stop, end the session,
// close.
TEST_F(ProgressTest, SimpleShowBeginsTheSessionTheCallerPumpsAndCancelStaysUntilItEnds) {
    auto listener = core::make<Listener>();
    dialog->setDelegate(listener);
    dialog->setCallObject(listener);
    session = dialog->showProgressSimple();
    ASSERT_TRUE(session);
    auto w = dialog->window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ui::Application::shared().modalWindow(), w.get());
    // The simple show takes out all four controls, not only Cancel.
    EXPECT_TRUE(dialog->mustReleaseCancelButton() && dialog->mustReleaseOptionButton() &&
                dialog->mustReleaseHelpButton() && dialog->mustReleaseDisconnectCameraCheckBox());
    EXPECT_FALSE(dialog->cancelButton()->superview());
    EXPECT_EQ(pump(0.3), kContinues);

    // Brought back into the container of the buttons, where it was.
    const gfx::Rect frame = dialog->cancelButton()->frame();
    dialog->showCancelButton();
    EXPECT_FALSE(dialog->mustReleaseCancelButton());
    EXPECT_EQ(dialog->cancelButton()->superview(), w->initialFirstResponder());
    EXPECT_EQ(dialog->cancelButton()->frame(), frame);
    dialog->showCancelButton();  // already there: nothing
    // One subview: the other three controls are still out, and a second copy of Cancel would make
    // it two.
    EXPECT_EQ(w->initialFirstResponder()->subviews().size(), 1u);

    clickSoon(dialog->cancelButton());
    EXPECT_EQ(pump(5), kCancelled);
    EXPECT_EQ(ui::Application::shared().runModalSession(session), kCancelled) << "the stop code stays";
    // One click, two notices: the delegate hears of it before the call object.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"cancel", "flag"}));

    // The session goes first; CloseProgress() does not end it.
    ui::Application::shared().endModalSession(session);
    session.reset();
    dialog->CloseProgress();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ui::Application::shared().modalWindow(), nullptr);
}

// The keys reach Cancel only while it shows: a step without it (the transfer, after the
// download hid it) goes on whatever is pressed, even when Cancel had the keyboard before.
TEST_F(ProgressTest, KeysCancelOnlyWhileTheCancelButtonShows) {
    session = dialog->showProgressSimple();
    ASSERT_TRUE(session);
    auto w = dialog->window();
    // Sends keys 0.05 s apart from 0.05 s on: five keys are through after about 0.25 s, well
    // inside the one second pumped. The answer comes early if a key stops the session.
    auto press = [&](std::vector<std::string> keys) {
        script = std::make_unique<ui::testkit::EventScript>(w);
        script->at(0.05);
        for (const auto& k : keys) script->key(k).after(0.05);
        script->start();
        return pump(1);
    };
    // Escape, Space, Return, Tab and Space again: the Tab checks that the keyboard cannot be moved
    // onto a button that is out.
    EXPECT_EQ(press({"\x1b", " ", "\r", "\t", " "}), kContinues) << "no Cancel in the window";

    dialog->showCancelButton();
    EXPECT_EQ(press({"\t"}), kContinues);
    ASSERT_EQ(w->keyView(), dialog->cancelButton()) << "Tab reaches Cancel";
    // Hidden while it holds the keyboard, the case where Space could still reach it.
    dialog->cancelButton()->setHidden(true);
    EXPECT_EQ(press({"\x1b", " ", "\t", " "}), kContinues) << "Cancel hidden";

    dialog->cancelButton()->setHidden(false);
    // The same button shown again takes Escape, so the earlier silence came from hiding and not
    // from a dead script.
    EXPECT_EQ(press({"\x1b"}), kCancelled);
}

TEST_F(ProgressTest, OptionAlsoStopsWithTheCancelCodeAndOnlyTellsTheDelegate) {
    auto listener = core::make<Listener>();
    dialog->setDelegate(listener);
    dialog->setCallObject(listener);
    session = dialog->showProgress();
    // showProgress() takes no control out, so the option button can be clicked.
    ASSERT_TRUE(dialog->optionButton()->window());
    clickSoon(dialog->optionButton());
    EXPECT_EQ(pump(5), kCancelled);
    // The listener is the call object too, so a cancel flag sent by mistake would stand here as a
    // second entry.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"option"}));
}

TEST_F(ProgressTest, WithoutStopModalTheButtonsOnlyRunTheHooks) {
    auto listener = core::make<Listener>();
    dialog->setDelegate(listener);
    dialog->setCallObject(listener);
    dialog->setStopModal(false);
    session = dialog->showProgressWithCancel();
    EXPECT_TRUE(dialog->cancelButton()->window());
    EXPECT_FALSE(dialog->optionButton()->window());
    clickSoon(dialog->cancelButton());
    // The click fires at 0.1 s, and the session still continues for the rest of the second.
    EXPECT_EQ(pump(1), kContinues);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"cancel", "flag"}));
    // Called directly, since this show took the option button out and there is nothing to click.
    dialog->doOption();
    EXPECT_EQ(pump(0.1), kContinues);
    EXPECT_EQ(listener->heard.back(), "option");
}

TEST_F(ProgressTest, ReceiversThatAnswerNothingOrAreGoneAreSkipped) {
    // A bare object answers neither hook, so both roles are filled but nobody can be told.
    auto plain = core::make<core::Object>();
    dialog->setDelegate(plain);
    dialog->setCallObject(plain);
    session = dialog->showProgressWithCancel();
    dialog->doCancel();
    dialog->doOption();
    {
        // The listener dies at the closing brace, as the dialog holds its delegate weakly; the
        // call object is still the bare one.
        auto gone = core::make<Listener>();
        dialog->setDelegate(gone);
    }
    EXPECT_FALSE(dialog->delegate()) << "the delegate is not held";
    dialog->doCancel();
    // The first doCancel() stopped the session, and the code stays for this later pump.
    EXPECT_EQ(pump(0.1), kCancelled);
}

TEST_F(ProgressTest, AHookMayDropTheLastHoldOnTheDialog) {
    auto listener = core::make<Listener>();
    // From here the fixture's pointer is the only lasting hold. The test goes through weak.lock(),
    // since a strong local would keep the dialog alive and prove nothing.
    std::weak_ptr<XKProgress2DlgController> weak = dialog;
    listener->onCancel = [&] { dialog.reset(); };
    weak.lock()->setDelegate(listener);
    weak.lock()->setCallObject(listener);
    session = weak.lock()->showProgressWithCancel();
    clickSoon(weak.lock()->cancelButton());
    EXPECT_EQ(pump(5), kCancelled);
    // The action went on to the call object after the hook let go.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"cancel", "flag"}));
    // The session, the script and the pool are let go in turn before the check, so only a hold
    // that the dialog's own code left behind could keep it alive. The pool is drained again for
    // what settling may have put there.
    ui::Application::shared().endModalSession(session);
    session.reset();
    script.reset();
    core::drainOutermostPool();
    headless.settle();
    core::drainOutermostPool();
    EXPECT_TRUE(weak.expired());
}

TEST_F(ProgressTest, BarMessagesAndTimeLineUpdate) {
    session = dialog->showProgressSimple();
    dialog->setMessage1("Downloading");
    dialog->setMessage2("Body firmware");
    dialog->setMessage3("12 of 48 MB");
    dialog->setPastTimeFieldString("0:42");
    dialog->setMaxValue(200);
    // 50 of 200, a quarter of the bar.
    dialog->setDoubleValue(50);
    EXPECT_EQ(dialog->getMaxValue(), 200);
    EXPECT_EQ(dialog->message1TField()->stringValue(), "Downloading");
    EXPECT_EQ(dialog->message2TField()->stringValue(), "Body firmware");
    EXPECT_EQ(dialog->progressTField()->stringValue(), "12 of 48 MB");
    EXPECT_EQ(dialog->pastTimeField()->stringValue(), "0:42");
    // Setting a value only marks the bar for drawing, so a pump must come before pixels are read.
    EXPECT_EQ(pump(0.05), kContinues);
    auto w = dialog->window();
    auto bar = dialog->progressBar();
    const gfx::Rect f = bar->frame();
    const int y = int(f.y() + f.height() / 2);
    // Sampled 10 points in from each end at mid-height: with a quarter filled, the left sample is
    // in the filled part and the right one is not.
    const std::uint32_t filled = w->pixelAt(int(f.x() + 10), y);
    const std::uint32_t empty = w->pixelAt(int(f.maxX() - 10), y);
    EXPECT_NE(filled, empty) << "a quarter of the bar is filled";

    // A range that is empty or upside down draws an empty bar, whatever the value.
    for (double max : {0.0, -50.0}) {
        dialog->setMaxValue(max);
        // With a maximum of -50 a plain division gives -25 / -50 = 0.5, half a bar, and the left
        // sample would show it. With a maximum of 0 there is nothing to divide by.
        dialog->setDoubleValue(-25);
        EXPECT_EQ(pump(0.05), kContinues);
        EXPECT_EQ(w->pixelAt(int(f.x() + 10), y), empty) << max;
    }
    dialog->setMaxValue(100);
    // NaN compares false with everything, so it can slip through a clamp made of plain
    // comparisons.
    dialog->setDoubleValue(std::nan(""));
    EXPECT_EQ(pump(0.05), kContinues);
    EXPECT_EQ(w->pixelAt(int(f.x() + 10), y), empty);
    dialog->setDoubleValue(1e9);
    EXPECT_EQ(pump(0.05), kContinues);
    EXPECT_EQ(w->pixelAt(int(f.maxX() - 10), y), filled) << "clamped to full";
}

TEST_F(ProgressTest, IndeterminateBeforeTheTitleAnimatesAndCloseStopsIt) {
    dialog->setMessage1("Asking the server");
    // Set before the window shows: the animation must survive the later title change and show.
    dialog->setIndeterminate(true);
    dialog->setWindowTitle("Update");
    session = dialog->showProgressWithCancel();
    auto bar = dialog->progressBar();
    EXPECT_TRUE(bar->isIndeterminate());
    EXPECT_TRUE(bar->isAnimating());
    // The step follows the test clock, so half a second of pumping must move it.
    const int before = bar->animationStep();
    EXPECT_EQ(pump(0.5), kContinues);
    EXPECT_NE(bar->animationStep(), before);
    EXPECT_EQ(dialog->message1TField()->stringValue(), "Asking the server");
    EXPECT_EQ(dialog->window()->title(), "Update");
    dialog->setIndeterminate(false);
    EXPECT_FALSE(bar->isAnimating());
    dialog->setIndeterminate(true);
    ui::Application::shared().endModalSession(session);
    session.reset();
    dialog->CloseProgress();
    EXPECT_FALSE(bar->isAnimating());

    // A dialog let go without closing stops its bar too.
    dialog->setIndeterminate(true);
    EXPECT_TRUE(bar->isAnimating());
    // The local `bar` outlives the dialog, so the effect of the destructor can be seen on it.
    dialog.reset();
    core::drainOutermostPool();
    EXPECT_FALSE(bar->isAnimating());
}

TEST_F(ProgressTest, TheCheckBoxAsksToDisconnectOnlyWhenOn) {
    // A description may let the box show the mixed state.
    dialog->disconnectCameraCheckBox()->cell()->setAllowsMixedState(true);
    // Mixed is neither on nor off and must count as no, because disconnecting needs a clear yes.
    for (auto [state, expected] : {std::pair{ui::CellState::On, true}, std::pair{ui::CellState::Off, false},
                                   std::pair{ui::CellState::Mixed, false}}) {
        dialog->disconnectCameraCheckBox()->setState(state);
        EXPECT_EQ(dialog->disconnectCamera(), expected) << int(state);
    }
    dialog->setDisconnectCameraCheckBoxState(true);
    EXPECT_TRUE(dialog->disconnectCamera());
    dialog->setDisconnectCameraCheckBoxState(false);
    EXPECT_FALSE(dialog->disconnectCamera());
}

TEST_F(ProgressTest, WithoutModalNoSessionBeginsAndEveryControlIsOut) {
    dialog->showProgressWithoutModal();
    EXPECT_TRUE(dialog->window()->isVisible());
    // No modal window means no session was begun, so the fixture has none to end.
    EXPECT_EQ(ui::Application::shared().modalWindow(), nullptr);
    EXPECT_EQ(dialog->window()->level(), ui::windowLevelForKey(ui::WindowLevelKey::ModalPanel));
    for (auto* v : {dialog->cancelButton().get(), dialog->optionButton().get(), dialog->helpButton().get(),
                    dialog->disconnectCameraCheckBox().get()})
        EXPECT_FALSE(v->superview());
    dialog->showOptionButton();
    dialog->showHelpButton();
    dialog->showDisconnectCameraCheckBox();
    // Three of the four come back; Cancel was not asked for and stays out.
    EXPECT_EQ(dialog->window()->initialFirstResponder()->subviews().size(), 3u);
    // Goes through windowShouldClose(), which refuses; the caller's CloseProgress() below still
    // works.
    EXPECT_FALSE(dialog->window()->performClose()) << "the window has no way out but the caller";
    dialog->CloseProgress();
    EXPECT_FALSE(dialog->window()->isVisible());
}

TEST_F(ProgressTest, TwoLineFirstMessageWidensOnlyWhenTheFirstLineLacksRoom) {
    auto w = dialog->window();
    // Moved off the origin, because widening puts the window at (0, 0) and an unwanted resize
    // would otherwise go unnoticed.
    w->setFrameOrigin({300, 200});
    const gfx::Rect before = w->frame();
    const gfx::Rect field = dialog->message1TField()->frame();
    dialog->setExpandMessage1("Short", "Second");
    EXPECT_EQ(w->frame(), before);
    EXPECT_EQ(dialog->message1TField()->stringValue(), "Short\rSecond");

    const std::string longLine(120, 'x');
    // Measured apart from the dialog, in the field's own font, so the expected width does not come
    // from the code under test.
    const double width =
        gfx::textMeasurer().measure(longLine, gfx::TextAttributes(dialog->message1TField()->font())).width;
    // Makes sure the long line really lacks room; otherwise the next check would test the branch
    // that leaves the window alone.
    ASSERT_GT(width + 10, field.width());
    dialog->setExpandMessage1(longLine, "b");
    // The window grows by the missing width only, keeps its height and lands at the origin.
    EXPECT_EQ(w->frame(), (gfx::Rect{0, 0, width + 10 + before.width() - field.width(), before.height()}));
    EXPECT_EQ(dialog->message1TField()->stringValue(), longLine + "\rb");
}

TEST_F(ProgressTest, TallFirstMessageStandsBesideTheBarAndNeverGetsANegativeWidth) {
    auto w = dialog->window();
    dialog->expandMessage1(false);
    const gfx::Rect before = w->frame();
    const gfx::Rect field = dialog->message1TField()->frame();
    EXPECT_EQ(w->frame(), before);
    dialog->expandMessage1(true);
    EXPECT_EQ(w->frame(), (gfx::Rect{0, 0, before.width(), before.height() + field.height()}));
    const gfx::Rect bar = dialog->progressBar()->frame();
    const gfx::Rect now = dialog->message1TField()->frame();
    // 20 is the gap kept on both sides of the field, hence the 40 in the width below.
    EXPECT_EQ(now.x(), bar.maxX() + 20);
    // The window gained one field height and the field takes all of it, so it ends up twice as
    // tall.
    EXPECT_EQ(now.height(), 2 * field.height());
    // The bar spans the window, so nothing is left beside it.
    EXPECT_EQ(now.width(), std::max(before.width() - 40 - bar.maxX(), 0.0));
    EXPECT_GE(now.width(), 0);
}

// Texts set while the dialog shows get the room their lines need: the two-line first message and
// the two-line time line fit as the description lays them out; a first message that wraps onto a
// third line makes the dialog grow downwards and moves the rows below it with it.
TEST_F(ProgressTest, MessagesGetTheRoomTheirLinesNeedAndTheRowsBelowMoveDown) {
    session = dialog->showProgressWithCancel();
    auto w = dialog->window();
    const gfx::Rect before = w->frame();
    // Collected from top to bottom; the last entry is the container of the buttons, reached
    // through Cancel, which this show leaves in the window.
    const auto frames = [&] {
        return std::vector<gfx::Rect>{dialog->message1TField()->frame(), dialog->message2TField()->frame(),
                                      dialog->progressBar()->frame(), dialog->progressTField()->frame(),
                                      dialog->pastTimeField()->frame(), dialog->cancelButton()->superview()->frame()};
    };
    const std::vector<gfx::Rect> laidOut = frames();
    dialog->setMessage1("Sending the firmware to the camera...\nDo not disconnect the camera or switch it off.");
    dialog->setMessage3("42%");
    dialog->setPastTimeFieldString("Elapsed time: 01:02:05\nAbout 85 min left");
    EXPECT_EQ(w->frame(), before);
    // Texts that fit must move nothing, not even by a point.
    EXPECT_EQ(frames(), laidOut);
    EXPECT_FALSE(dialog->pastTimeField()->frame().intersects(dialog->progressTField()->frame()))
        << "the time line stands clear of the percentage";

    // 61 characters a line at 396 points: the first line takes two.
    dialog->setMessage1(std::string(100, 'x') + "\nDo not disconnect the camera or switch it off.");
    // 100 characters at 61 a line make 61 + 39, two lines, and the second sentence is the third.
    // The field goes from 36 to 49 points, so the window grows by 13.
    const double grown = 49 - 36;
    // The origin is the lower left corner: y falls by as much as the height rises, so the top edge
    // stays where the user saw it.
    EXPECT_EQ(w->frame(), (gfx::Rect{before.x(), before.y() - grown, before.width(), before.height() + grown}));
    std::vector<gfx::Rect> expected = laidOut;
    expected[0] = {laidOut[0].x(), laidOut[0].y(), laidOut[0].width(), 49};
    EXPECT_EQ(frames(), expected) << "the rows below keep their places above the bottom, and the gaps between them";
    // The same texts again change nothing.
    dialog->setMessage1(dialog->message1TField()->stringValue());
    EXPECT_EQ(w->frame().height(), before.height() + grown);
}

TEST_F(ProgressTest, TheDescriptionIsTranslated) {
    // The expected texts come from the localizer the dialog used, so the test holds for whatever
    // language the string table has.
    auto localizer = XKLocalize::getLocalizeObject();
    EXPECT_EQ(dialog->cancelButton()->title(), localizer->getLocalizedString("IDFS_CANCEL"));
    EXPECT_EQ(dialog->optionButton()->title(), localizer->getLocalizedString("IDFS_OPTION"));
    EXPECT_EQ(dialog->helpButton()->title(), localizer->getLocalizedString("IDFS_HELP"));
    EXPECT_EQ(dialog->disconnectCameraCheckBox()->title(),
              localizer->getLocalizedString("IDFS_DISCONNECT_CAMERA_AFTER_UPDATE"));
    EXPECT_EQ(dialog->window()->title(), localizer->getLocalizedString("IDFS_APPLICATION_NAME_RIDI_TOOL"));
}

}  // namespace
