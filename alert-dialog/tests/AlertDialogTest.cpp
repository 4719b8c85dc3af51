/*
 * Plays scripted clicks and keys into real alert dialogs and checks what the variants answer and
 * leave behind. A test loads a dialog with dialog(), and run() starts an event script on its
 * window before calling the variant, since the variant blocks in its modal loop until a step ends
 * it. A watchdog aborts a loop that no step ended. The fixture installs the string table before a
 * dialog loads, because the dialog takes its localizer while loading. Other tests check the
 * layout, the link label, the modeless pair and the button helpers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "XKUtilitiesDialog/XKUtilitiesDialog.h"
#include "controls/XKButton.h"
#include "core/ReleasePool.h"
#include "core/Timer.h"
#include "dev/Workspace.h"
#include "gfx/RecordingContext.h"
#include "gfx/Text.h"
#include "localize/XKLocalize.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/testkit/TestKit.h"
#include "views/XKLinkView.h"

namespace {

// Centres of the controls in the window as the description lays it out (440 x 170).
constexpr gfx::Point kRight{370, 26};
// Also used to click where a removed centre button stood, which then must do nothing.
constexpr gfx::Point kCenter{264, 26};
constexpr gfx::Point kLeft{70, 26};
constexpr gfx::Point kCheck{30, 67};

// Ends a modal loop that the script failed to end, so that a broken dialog fails the test
// instead of hanging it. Cancelled when the test is done with it.
class Watchdog {
public:
    // Takes effect on the current run loop at once, so it must be created just before the blocking
    // call.
    explicit Watchdog(double seconds) {
        timer_ = core::Timer::withCallback(std::chrono::duration_cast<core::Duration>(std::chrono::duration<double>(seconds)),
                                           false, [](core::Timer&) {
                                               auto& app = ui::Application::shared();
                                               if (app.modalWindow()) {
                                                   ADD_FAILURE() << "the dialog was still running";
                                                   app.abortModal();
                                               }
                                           });
        // Added in the common modes so that it can fire while the modal loop is running.
        core::RunLoop::current().addTimer(timer_, core::kCommonModes);
    }
    // Without this the timer would outlive its test and could abort the dialog of a later one.
    ~Watchdog() { timer_->invalidate(); }

private:
    std::shared_ptr<core::Timer> timer_;
};

// Gives each test a headless session and a known string table, and undoes the global settings
// afterwards.
class AlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        XKViewRegisterClasses();
        XKCustomControlRegisterClasses();
        // Answers nothing for each variable, so the machine's environment cannot influence the
        // texts the tests compare.
        XKLocalize::setEnvironmentLookup([](const char*) -> std::optional<std::string> { return std::nullopt; });
        // Must precede dialog(): awakeFromNib() picks up the localizer that exists at that moment.
        ASSERT_TRUE(XKLocalize::localizeObject(std::string(ZORDC_STRING_TABLE)));
    }
    void TearDown() override {
        XKLocalize::localizeObject(std::nullopt);
        XKLocalize::setEnvironmentLookup(nullptr);
        dev::Workspace::setOpenerForTesting(nullptr);
        // Releases what the test left in the pool, so that its objects do not live on into the
        // next test.
        core::drainOutermostPool();
    }

    // Reports a failed load but still returns the null pointer, so the callers assert on it before
    // using it.
    std::shared_ptr<XKAlertDialogController> dialog() {
        auto d = XKUtilitiesDialog::loadDialogType(XKUtilitiesDialog::kAlertDialogType);
        EXPECT_TRUE(d) << "the XKUtilitiesDialog bundle's description is not staged or does not load";
        return d;
    }

    // Runs `variant` while `steps` are played into the dialog's window.
    template <typename Variant>
    auto run(XKAlertDialogController& d, const std::function<void(ui::testkit::EventScript&)>& steps,
             Variant&& variant) {
        // Needs the window before the variant is called, which is why the dialog has to be loaded
        // already.
        ui::testkit::EventScript script(d.window());
        script.at(0.2);
        steps(script);
        // Started ahead of the variant: once the modal loop blocks, nothing after it runs until a
        // step has ended it.
        script.start();
        Watchdog watchdog(30);
        return variant(d);
    }

    // The buttons that are still in the window.
    static std::set<std::string> shown(XKAlertDialogController& d) {
        // Titles are part of the names, so one comparison checks both which buttons stayed and
        // what they say. It works after the dialog has closed too, because a button that was not
        // taken out still belongs to its window.
        std::set<std::string> names;
        if (d.rightButton()->window()) names.insert("right:" + d.rightButton()->title());
        if (d.centerButton()->window()) names.insert("center:" + d.centerButton()->title());
        if (d.leftButton()->window()) names.insert("left:" + d.leftButton()->title());
        if (d.checkButton()->window()) names.insert("check");
        return names;
    }

    // As a member it exists before SetUp() runs and lasts until after TearDown().
    ui::testkit::HeadlessSession session;
};

using Steps = std::function<void(ui::testkit::EventScript&)>;

// The point is captured by value, because the steps run after this function has returned.
Steps click(gfx::Point p) {
    return [p](ui::testkit::EventScript& s) { s.click(p); };
}
Steps keys(std::string k) {
    return [k](ui::testkit::EventScript& s) { s.key(k); };
}
// A key that must not end the dialog, then a click that does.
Steps ignoredKeyThenClick(std::string k, gfx::Point p) {
    return [k, p](ui::testkit::EventScript& s) { s.key(k).after(0.2).click(p); };
}
// Keys one after another, each once the one before has been handled.
Steps keySequence(std::vector<std::pair<std::string, unsigned>> ks) {
    return [ks](ui::testkit::EventScript& s) {
        // The pause lets a Tab move the focus before the Space that follows it is sent.
        for (const auto& [k, flags] : ks) s.key(k, flags).after(0.1);
    };
}
Steps checkThenClick(gfx::Point p) {
    // The tick comes first, as the click at p ends the loop.
    return [p](ui::testkit::EventScript& s) { s.click(kCheck).after(0.2).click(p); };
}
// The window manager's close of the dialog (its title-bar button, Alt+F4), then, should the
// dialog still run, a click that ends it.
Steps windowManagersCloseThenClick(gfx::Point p) {
    return [p](ui::testkit::EventScript& s) {
        s.probe([] {
             auto& app = ui::Application::shared();
             // Looked up when the step runs, since the dialog becomes the modal window only inside
             // the variant.
             if (ui::Window* w = app.modalWindow()) app.windowCloseRequested(*w);
         })
            .after(0.2)
            .click(p);
    };
}

// Runs each variant through its ways out and compares the code, the remaining buttons and the
// check state.
TEST_F(AlertTest, VariantsShowTheirButtonsAndAnswerTheirCodes) {
    using Variant = std::function<int(XKAlertDialogController&, int*)>;
    struct Case {
        const char* name;
        Variant variant;
        Steps steps;
        int code;
        // Expected result of shown() after the variant has returned.
        std::set<std::string> buttons;
        int checkState;  // -2: the variant reports none
    };
    const std::string esc = "\x1b";
    // These wrappers give the variants one signature; those without a check button ignore the
    // pointer.
    auto doAlert = [](XKAlertDialogController& d, int*) { return int(d.doAlert("Done.")); };
    auto withCancel = [](XKAlertDialogController& d, int*) { return int(d.doAlertWithCancel("Go on?")); };
    auto yesNo = [](XKAlertDialogController& d, int*) { return int(d.doAlertWithYESorNO("Start?")); };
    auto three = [](XKAlertDialogController& d, int*) { return d.doAlertThreeButton("Save?"); };
    auto withCheck = [](XKAlertDialogController& d, int* s) { return int(d.doAlertWithCheck("Note", s)); };
    auto cancelCheck = [](XKAlertDialogController& d, int* s) { return int(d.doAlertWithCancelAndCheck("Go?", s)); };
    auto threeCheck = [](XKAlertDialogController& d, int* s) { return d.doAlertThreeButtonIsCheckResult("Save?", s); };
    const std::set<std::string> ok{"right:OK"};
    const std::set<std::string> okCancel{"right:OK", "center:Cancel"};
    const std::set<std::string> yesNoButtons{"right:Yes", "center:No"};
    const std::set<std::string> all{"right:Yes", "center:No", "left:Cancel"};
    // In the one-button cases the closing click goes to kCenter, where no button is left. A code
    // of 1 therefore proves that Escape or the close request pressed OK. In the cases that ignore
    // a key, the click decides the code instead.
    const std::vector<Case> cases = {
        {"doAlert right", doAlert, click(kRight), 1, ok, -2},
        {"doAlert Return", doAlert, keys("\r"), 1, ok, -2},
        // OK is the one way out of a one-button alert: Escape and the window manager's close press it.
        {"doAlert Escape", doAlert, ignoredKeyThenClick(esc, kCenter), 1, ok, -2},
        {"doAlert window manager's close", doAlert, windowManagersCloseThenClick(kCenter), 1, ok, -2},
        {"withCheck Escape", withCheck, ignoredKeyThenClick(esc, kCenter), 1, {"right:OK", "check"}, 0},
        {"yesNo window manager's close", yesNo, windowManagersCloseThenClick(kRight), 0, yesNoButtons, -2},
        {"three ignores the window manager's close", three, windowManagersCloseThenClick(kLeft), -1, all, -2},
        {"withCancel right", withCancel, click(kRight), 1, okCancel, -2},
        {"withCancel centre", withCancel, click(kCenter), 0, okCancel, -2},
        {"withCancel Escape", withCancel, keys(esc), 0, okCancel, -2},
        {"yesNo Escape", yesNo, keys(esc), 0, yesNoButtons, -2},
        {"yesNo right", yesNo, click(kRight), 1, yesNoButtons, -2},
        {"three left", three, click(kLeft), -1, all, -2},
        {"three centre", three, click(kCenter), 0, all, -2},
        {"three ignores Escape", three, ignoredKeyThenClick(esc, kLeft), -1, all, -2},
        {"yesNo Tab reaches No first, Space presses it", yesNo, keySequence({{"\t", 0}, {" ", 0}}), 0, yesNoButtons, -2},
        {"three Shift-Tab reaches Yes, Space presses it", three, keySequence({{"\t", ui::modifier::Shift}, {" ", 0}}), 1,
         all, -2},
        {"three Tab reaches the left button first", three, keySequence({{"\t", 0}, {" ", 0}}), -1, all, -2},
        {"doAlert Space with nothing focused", doAlert, ignoredKeyThenClick(" ", kRight), 1, ok, -2},
        {"withCheck checked", withCheck, checkThenClick(kRight), 1, {"right:OK", "check"}, 1},
        {"withCheck unchecked", withCheck, click(kRight), 1, {"right:OK", "check"}, 0},
        {"cancelCheck ignores Escape", cancelCheck, ignoredKeyThenClick(esc, kCenter), 0,
         {"right:OK", "center:Cancel", "check"}, 0},
        {"threeCheck left", threeCheck, checkThenClick(kLeft), -1, {"right:Yes", "center:No", "left:Cancel", "check"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, as a variant removes buttons for good and its titles stick.
        auto d = dialog();
        ASSERT_TRUE(d);
        int state = -2;
        const int code = run(*d, c.steps, [&](XKAlertDialogController& dd) {
            // With -2 the variant gets null, so state keeps its initial -2 and the comparison
            // below still holds.
            return c.variant(dd, c.checkState == -2 ? nullptr : &state);
        });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(shown(*d), c.buttons);
        EXPECT_EQ(state, c.checkState);
        EXPECT_FALSE(d->window()->isVisible()) << "the variant closes its window";
        EXPECT_EQ(ui::Application::shared().modalWindow(), nullptr);
    }
}

// Covers the title flags and the removal of buttons, first with titles from the caller and then
// with a dialog that is used twice.
TEST_F(AlertTest, CallersTitlesAreKeptAndARemovedButtonNeverComesBack) {
    auto d = dialog();
    ASSERT_TRUE(d);
    d->setOKButtonTitle("Retry");
    d->setCancelButtonTitle("Stop");
    d->setWindowTitle("Network");
    // The keys would have given OK and Cancel; the titles set above must win.
    EXPECT_EQ(run(*d, click(kCenter), [](auto& dd) { return dd.doAlertWithCancel("No server."); }), 0);
    EXPECT_EQ(shown(*d), (std::set<std::string>{"right:Retry", "center:Stop"}));
    EXPECT_EQ(d->window()->title(), "Network");

    auto reused = dialog();
    ASSERT_TRUE(reused);
    EXPECT_EQ(run(*reused, click(kRight), [](auto& dd) { return dd.doAlert("First."); }), 1);
    // doAlert() keeps just the right button, so all three removals are recorded.
    EXPECT_TRUE(reused->mustReleaseCenterButton() && reused->mustReleaseLeftButton() && reused->mustReleaseCheckButton());
    // The second variant keeps the first one's default title and does not bring the centre back.
    EXPECT_EQ(run(*reused, keys("\x1b"), [](auto& dd) {
                  // Were the centre button back, Escape would answer 0. With the right button
                  // alone, cancelOperation() presses it and the answer is 1; this click ends the
                  // loop should it still be running.
                  ui::testkit::EventScript late(dd.window());
                  late.at(0.6).click(kRight);
                  late.start();
                  return dd.doAlertWithYESorNO("Second?");
              }),
              1);
    EXPECT_EQ(shown(*reused), (std::set<std::string>{"right:OK"}));
}

// The text view has the focus as soon as the dialog shows, so the keys need no click before them.
TEST_F(AlertTest, TheInputVariantAnswersTheTypedTextUnlessCancelled) {
    struct Case {
        const char* name;
        std::optional<std::string> defaultText;
        Steps steps;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"typed", std::nullopt, [](auto& s) { s.key("a").key("b").after(0.1).click(kRight); }, "ab"},
        {"Return answers the typed text", std::nullopt, [](auto& s) { s.key("x").after(0.1).key("\r"); }, "x"},
        {"default kept", std::string("name"), click(kRight), "name"},
        {"empty", std::nullopt, click(kRight), ""},
        {"cancelled", std::string("name"), click(kCenter), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = dialog();
        ASSERT_TRUE(d);
        // The field is hidden in the description and appears only through this variant, which does
        // not hide it again afterwards.
        EXPECT_TRUE(d->inputTextField()->isHidden());
        auto answer = run(*d, c.steps, [&](auto& dd) { return dd.doAlertWithInputText("Name:", c.defaultText); });
        // Confirming an empty field gives "", cancelling gives none, and the two must stay
        // distinct.
        EXPECT_EQ(answer, c.expected);
        EXPECT_FALSE(d->inputTextField()->isHidden());
        EXPECT_EQ(shown(*d), (std::set<std::string>{"right:OK", "center:Cancel"}));
    }
}

// Stops the loop with codes no button sends. 255 and 257 are the telling ones: cut to eight bits
// they would read as -1 and 1, yet the answer has to be 0.
TEST_F(AlertTest, AnyOtherCodeOfTheLoopAnswersNo) {
    for (int stop : {ui::kRunAbortedResponse, ui::kRunStoppedResponse, 2, 255, 257, -2}) {
        SCOPED_TRACE(stop);
        auto d = dialog();
        ASSERT_TRUE(d);
        Steps steps = [stop](auto& s) { s.probe([stop] { ui::Application::shared().stopModalWithCode(stop); }); };
        EXPECT_EQ(run(*d, steps, [](auto& dd) { return dd.doAlertThreeButton("?"); }), 0);
    }
}

// Drops the caller's last pointer while the loop runs; the variant's own hold must carry the
// controller to the end and no longer.
TEST_F(AlertTest, TheVariantHoldsItsControllerAndTheWindowCannotBeClosedFromOutside) {
    auto d = dialog();
    ASSERT_TRUE(d);
    std::weak_ptr<XKAlertDialogController> weak = d;
    auto w = d->window();
    bool vetoed = false;
    Steps steps = [&](auto& s) {
        s.probe([&] {
             d.reset();
             // performClose() answers false because windowShouldClose() refuses, and the dialog
             // goes on running until the click.
             vetoed = !w->performClose();
         })
            .after(0.1)
            .click(kRight);
    };
    // A reference is needed because d is empty by the time the variant returns.
    XKAlertDialogController& held = *d;
    EXPECT_EQ(run(held, steps, [](auto& dd) { return int(dd.doAlert("Bye.")); }), 1);
    EXPECT_TRUE(vetoed);
    // The pool and the window are let go before the check, so that whatever still keeps the
    // controller alive would be a real leak.
    core::drainOutermostPool();
    w.reset();
    EXPECT_TRUE(weak.expired());
}

// Shows first and waits later, with the program free to work in between.
TEST_F(AlertTest, TheModelessVariantRunsLaterAndAnswersZeroOnceClosed) {
    auto d = dialog();
    ASSERT_TRUE(d);
    d->showAlertWithCheck("Copying.");
    auto w = d->window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->level(), ui::windowLevelForKey(ui::WindowLevelKey::ModalPanel));
    // The window is visible, yet no modal loop has been entered.
    EXPECT_EQ(ui::Application::shared().modalWindow(), nullptr);
    EXPECT_EQ(shown(*d), (std::set<std::string>{"right:OK", "check"}));
    int state = -2;
    EXPECT_EQ(run(*d, checkThenClick(kRight), [&](auto& dd) { return int(dd.runAlertWithCheck(&state)); }), 1);
    EXPECT_EQ(state, 1);
    EXPECT_FALSE(w->isVisible());
    state = -2;
    // The first run closed the window, so this call returns at once, without a script, and leaves
    // state untouched.
    EXPECT_EQ(d->runAlertWithCheck(&state), 0);
    EXPECT_EQ(state, -2);
}

TEST_F(AlertTest, TheLinkStandsRightAlignedAndOpensOnlyWebAddresses) {
    // Ten characters of 100 points at 11 points.
    gfx::setTextMeasurer(std::make_shared<gfx::FixedTextMeasurer>(10.0 / 11.0));
    std::vector<std::string> opened;
    dev::Workspace::setOpenerForTesting([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto d = dialog();
    ASSERT_TRUE(d);
    // Set before the links are made, because their position is worked out from the width at that
    // moment.
    d->setWindowWidth(300);
    auto web = d->setLinkViewWithString("0123456789", "https://example.test/support");
    // Has an address that is not a web address; clicking it must not reach the opener.
    auto local = d->setLinkViewWithString("abc", "file:///etc/passwd");
    ASSERT_TRUE(web && local);
    EXPECT_EQ(web->frame().origin, (gfx::Point{170, 73}));
    EXPECT_EQ(web->frame().width(), 100);
    EXPECT_EQ(web->linkString(), "0123456789");
    EXPECT_EQ(web->alignment(), 20);
    // Three characters of 10 points make 30, and the right margin takes another 30, which gives
    // 240.
    EXPECT_EQ(local->frame().origin.x, 300 - 30 - 30);
    Steps steps = [&](auto& s) {
        // The labels cover 170 to 270 and 240 to 270. The first click, at 175, meets the web link
        // alone; the second, at 245, falls on the label added later. The last one hits the right
        // button, which moved left with the narrower window.
        s.click({web->frame().x() + 5, 78}).after(0.1).click({local->frame().x() + 5, 78}).after(0.1).click({250, 26});
    };
    EXPECT_EQ(run(*d, steps, [](auto& dd) { return int(dd.doAlert("See the site.")); }), 1);
    // One entry: the web link was opened once and the file address not at all.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.test/support"}));
    EXPECT_EQ(d->separator()->frame().width(), 260);
    EXPECT_EQ(d->window()->frame().width(), 300);
}

// Asks for sizes below what the layout can use. Width 10 less the margins is -30 and must become
// 0; the height of -5 is raised to 0 before the content is sized.
TEST_F(AlertTest, SeparatorWidthAndSizeAreNeverNegative) {
    auto d = dialog();
    ASSERT_TRUE(d);
    d->setWindowWidth(10);
    d->setWindowHeight(-5);
    // Ends the loop by code, because in so small a window no button can be counted on to be under
    // a click.
    Steps steps = [](auto& s) { s.probe([] { ui::Application::shared().stopModalWithCode(1); }); };
    // Called without a variant, so prepare() does not run and the buttons stay as loaded.
    EXPECT_EQ(run(*d, steps, [](auto& dd) { return dd.showDialogDefault("Tiny."); }), 1);
    EXPECT_EQ(d->separator()->frame().width(), 0);
    EXPECT_GE(d->window()->frame().height(), 0);
}

// Checks the texts and the size as loaded, before a variant has changed anything.
TEST_F(AlertTest, DescriptionTextsAreTranslatedAndDefaultsFollowTheLocalizer) {
    auto d = dialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->window()->title(), XKLocalize::getLocalizeObject()->getLocalizedString("IDFS_APPLICATION_NAME_RIDI_TOOL"));
    EXPECT_EQ(d->checkButton()->title(), XKLocalize::getLocalizeObject()->getLocalizedString("IDFS_DO_NOT_SHOW_AGAIN"));
    EXPECT_EQ(d->windowWidth(), 440);
    EXPECT_EQ(d->windowHeight(), 170);

    // Without a localizer the default titles are empty.
    XKLocalize::localizeObject(std::nullopt);
    // Loaded after the localizer was removed, so it keeps none, and prepare() sets empty titles
    // over those of the description.
    auto bare = dialog();
    ASSERT_TRUE(bare);
    EXPECT_EQ(run(*bare, click(kRight), [](auto& dd) { return int(dd.doAlertWithYESorNO("?")); }), 1);
    EXPECT_EQ(bare->rightButton()->title(), "");
    EXPECT_EQ(bare->centerButton()->title(), "");
}

// The numbers next to 11 and its negative must not load. For a missing dialog, with() returns the
// empty value of the variant's result type: 0 for a code, none for a text.
TEST_F(AlertTest, OnlyTypeElevenIsADialogAndAMissingDialogAnswersNothing) {
    for (int type : {10, 12, 0, -11}) EXPECT_FALSE(XKUtilitiesDialog::loadDialogType(type)) << type;
    auto none = XKUtilitiesDialog::loadDialogType(10);
    EXPECT_EQ(XKUtilitiesDialog::with(none, [](auto& d) { return d.doAlert("x"); }), 0);
    EXPECT_EQ(XKUtilitiesDialog::with(none, [](auto& d) { return d.doAlertWithInputText("x", std::nullopt); }),
              std::nullopt);
}

// Draws the message field into a recording context, without running the dialog, and inspects the
// recorded call.
TEST_F(AlertTest, ALongMessageWrapsAndEveryLineIsDrawn) {
    auto d = dialog();
    ASSERT_TRUE(d);
    // A hundred letters without a space, wider than the field, followed by a line break of its
    // own.
    const std::string message = std::string(100, 'w') + "\n" + "last line";
    auto field = d->alertMessage();
    field->setStringValue(message);
    gfx::RecordingContext ctx;
    field->drawRect(ctx, field->bounds());
    // The height the text needs when it is wrapped at the field's width.
    const gfx::Size laidOut = gfx::textMeasurer().measureInWidth(
        message, gfx::TextAttributes(field->font()), field->bounds().width());
    bool drawn = false;
    for (const auto& c : ctx.calls())
        if (c.kind == gfx::DrawCall::Kind::DrawStringInRect && c.text == message) {
            drawn = true;
            // The wrapped first line takes several lines; the text's rectangle holds them all.
            EXPECT_GE(c.rect.height(), laidOut.height);
            // Makes sure the message really wrapped: it must be taller than its two lines would be
            // unwrapped.
            EXPECT_GT(laidOut.height, gfx::textMeasurer().measure(message, gfx::TextAttributes(field->font())).height);
        }
    // Fails if no recorded call carried the message, in which case the checks in the loop never
    // ran.
    EXPECT_TRUE(drawn);
}

// The message field holds three lines; a longer message makes the dialog grow downwards, and
// what lies below the message (separator, buttons) moves down with it, keeping its margins. A
// button title wider than its button widens it towards the middle, its neighbour moving along.
TEST_F(AlertTest, ALongerMessageOrTitleGrowsTheDialogWhereItNeedsRoom) {
    // Here taller is the height gained over the 170 of the description; the last two are the right
    // button's width and the centre button's left edge.
    struct Case {
        const char* name;
        std::string message, rightTitle;
        double taller;
        double rightWidth, centerX;
    };
    // The 33.5 points missing for six lines are rounded up to 34. The wide title needs 136.5 + 2 *
    // 4 = 144.5, so 145; that is 45 more than before, and the centre button moves from 214 to 169.
    const std::vector<Case> cases = {
        {"fits", "One line.\nTwo lines.\nThree lines.", "OK", 0, 100, 214},
        // Six lines need 97.5 points of the 64 the field has.
        {"six lines", "1\n2\n3\n4\n5\n6", "OK", 34, 100, 214},
        // "Repeat the whole step" is 136.5 points and the button's margins of 4 (no skin here).
        {"a wide title", "Short.", "Repeat the whole step", 0, 145, 169},
    };
    for (const Case& c : cases) {
        auto d = dialog();
        ASSERT_TRUE(d);
        d->setOKButtonTitle(c.rightTitle);
        gfx::Rect frame, separator, right, center, message;
        // The frames are read by a step inside the loop, once layOut() has fitted the texts. The
        // click still lands, as the widened button covers 275 to 420.
        run(*d, [&](ui::testkit::EventScript& script) {
            script.probe([&] {
                frame = d->window()->frame();
                separator = d->separator()->frame();
                right = d->rightButton()->frame();
                center = d->centerButton()->frame();
                message = d->alertMessage()->frame();
            }).after(0.1).click(kRight);
        }, [&](auto& dialog) { return dialog.doAlertWithCancel(c.message); });
        EXPECT_EQ(frame.height(), 170 + c.taller) << c.name;
        EXPECT_EQ(message.height(), 64 + c.taller) << c.name;
        // The top margin is 170 - 148 = 22, and it is the same after both heights have grown by
        // the same amount.
        EXPECT_EQ(message.maxY(), 148 + c.taller) << c.name << ": the message keeps its top margin";
        // Measured from the bottom of the window, so the separator and the buttons keep their
        // coordinates while the window grows.
        EXPECT_EQ(separator.y(), 50) << c.name;
        EXPECT_EQ(right.y(), 12) << c.name;
        // The right edge is fixed, so a wider button extends to the left.
        EXPECT_EQ(right.maxX(), 420) << c.name;
        EXPECT_EQ(right.width(), c.rightWidth) << c.name;
        EXPECT_EQ(center.x(), c.centerX) << c.name;
    }
}

// Uses no alert dialog and therefore no fixture, just a session of its own for the button.
TEST(ButtonHiding, HideAndShowToggleTransparencyAndEnabling) {
    ui::testkit::HeadlessSession session;
    auto b = core::make<ui::Button>(gfx::Rect{0, 0, 80, 24});
    XKUtilitiesDialog::hideButton(b.get());
    EXPECT_TRUE(XKUtilitiesDialog::isHideButton(b.get()));
    EXPECT_FALSE(b->isEnabled());
    XKUtilitiesDialog::showButton(b.get());
    EXPECT_FALSE(XKUtilitiesDialog::isHideButton(b.get()));
    EXPECT_TRUE(b->isEnabled());
    // Null is accepted by the helpers and is reported as not hidden.
    XKUtilitiesDialog::hideButton(nullptr);
    EXPECT_FALSE(XKUtilitiesDialog::isHideButton(nullptr));
}

}  // namespace
