// The wizard's page switch: the four hooks, refusals, nested switches, the logo, the deferred
// release of the page that switched, and the handlers and shared state of the controller.

#include <gtest/gtest.h>

#include "WizardFixture.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageLicense.h"
#include "ZorDCFWUpdater/ZorDCFWUpPageOpening.h"
#include "controls/XKButton.h"
#include "core/ReleasePool.h"
#include "localize/XKLocalize.h"
#include "TestSkin.h"
#include "ui/ImageView.h"
#include "ui/testkit/TestKit.h"
#include "views/XKView.h"

namespace {

// A page whose hooks write "name.hook" into a log that can be shared between pages, and whose
// answers come from public flags. A test changes a flag to script a refusal, then reads the calls
// of several pages in one list, in the order the controller made them.
class ScriptedPage : public ZorDCFWUpPage {
public:
    bool init() override {
        view_ = core::make<ui::View>(gfx::Rect{0, 0, 300, 200});
        return view_ != nullptr;
    }
    // The view is made in init() whatever hasView says, so a test can turn a finished page into
    // one without a view by clearing the flag before the switch.
    std::shared_ptr<ui::View> pageView() const override { return hasView ? view_ : nullptr; }
    bool pageWillClose() override {
        log->push_back(name + ".willClose");
        return closes;
    }
    // The log entry comes before onOpen runs, so the entries of a switch started inside the
    // callback follow this one. The answer is read after the callback returns.
    bool pageWillOpen() override {
        log->push_back(name + ".willOpen");
        if (onOpen) onOpen();
        return opens;
    }
    void pageDidOpen() override { log->push_back(name + ".didOpen"); }
    void pageDidClose() override { log->push_back(name + ".didClose"); }

    std::string name;
    // Must be set before the page is handed to the controller: the hooks dereference it unchecked.
    // The fixture's page() does so.
    std::shared_ptr<std::vector<std::string>> log;
    bool opens = true, closes = true, hasView = true;
    std::function<void()> onOpen;
    std::shared_ptr<ui::View> view_;
};

class PageProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        XKViewRegisterClasses();
        XKCustomControlRegisterClasses();
        controller_ = core::make<ZorDCFWMainWindowController>();
        ASSERT_TRUE(controller_);
        // Larger than the 300 by 200 page views, so a position worked out from the container would
        // differ from one worked out from the page.
        container_ = core::make<ui::View>(gfx::Rect{0, 0, 700, 480});
        controller_->setContainerView(container_);
    }
    std::shared_ptr<ScriptedPage> page(const std::string& name) {
        auto p = core::make<ScriptedPage>();
        p->name = name;
        p->log = log_;
        return p;
    }
    // Counts direct image subviews only. A ScriptedPage puts nothing into its own view, so
    // whatever is counted here was added by the controller.
    std::size_t logoViews(const ui::View& v) const {
        std::size_t n = 0;
        for (const auto& s : v.subviews())
            if (std::dynamic_pointer_cast<ui::ImageView>(s)) ++n;
        return n;
    }

    // Declared first so that it is constructed before the controller and the views and destroyed
    // after them.
    ui::testkit::HeadlessSession session_;
    std::shared_ptr<std::vector<std::string>> log_ = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<ZorDCFWMainWindowController> controller_;
    std::shared_ptr<ui::View> container_;
};

TEST_F(PageProtocol, RefusalsLeaveThePageOnDisplay) {
    auto a = page("a");
    ASSERT_TRUE(controller_->goToPage(a));
    // The page on display is asked first. Its refusal ends the switch before b hears anything,
    // which is why the log below has no entry for b.
    a->closes = false;
    EXPECT_FALSE(controller_->goToPage(page("b")));
    EXPECT_EQ(controller_->currentPage(), a);
    a->closes = true;
    auto c = page("c");
    c->opens = false;
    EXPECT_FALSE(controller_->goToPage(c));
    EXPECT_EQ(controller_->currentPage(), a);
    // The first a.willClose is the refused one, the second the agreed one, after which c declines
    // to open. Neither attempt gives a didClose, and a is not opened a second time, because it
    // never left the container.
    EXPECT_EQ(*log_, (std::vector<std::string>{"a.willOpen", "a.didOpen", "a.willClose", "a.willClose",
                                               "c.willOpen"}));
    EXPECT_EQ(a->pageView()->superview(), container_);
}

// A step whose page cannot be made is no page to switch to: the page on display stays, unasked,
// the switch answers no, and standard error names the description. The user is not left with an
// empty window.
TEST_F(PageProtocol, AStepWhosePageCannotBeMadeKeepsThePageOnDisplayAndSaysWhich) {
    auto shown = page("shown");
    ASSERT_TRUE(controller_->goToPage(shown));
    // Drops the entries of the first switch, so that an empty log later proves no hook ran, not
    // even shown.willClose.
    log_->clear();
    wizardtest::ResourcesWithout missing(ZorDCFWUpPageLicense::kNibFileName);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(controller_->goToPageAfter({ZorDCFWStep::SelectProgram, ZorDCFWStepExit::Next}));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(controller_->currentPage(), shown);
    EXPECT_EQ(shown->pageView()->superview().get(), container_.get());
    EXPECT_TRUE(log_->empty()) << ::testing::PrintToString(*log_);
    // Looks for the name anywhere in the output, so the wording around it may change without
    // breaking the test.
    EXPECT_NE(said.find(ZorDCFWUpPageLicense::kNibFileName), std::string::npos) << said;
}

TEST_F(PageProtocol, NoPageOrAPageWithoutViewEmptiesTheContainer) {
    ASSERT_TRUE(controller_->goToPage(page("a")));
    auto viewless = page("v");
    viewless->hasView = false;
    // The answer is yes although no page is on display afterwards: a switch to a page without a
    // view counts as done, and currentPage() becomes null rather than the viewless page.
    EXPECT_TRUE(controller_->goToPage(viewless));
    EXPECT_FALSE(controller_->currentPage());
    EXPECT_TRUE(container_->subviews().empty());
    // Starts from the emptied container, so this also shows that a page can be opened when there
    // is none to close. The null switch after it then has a real page to remove.
    EXPECT_TRUE(controller_->goToPage(page("b")));
    EXPECT_TRUE(controller_->goToPage(nullptr));
    EXPECT_FALSE(controller_->currentPage());
    EXPECT_EQ(std::count(log_->begin(), log_->end(), "v.didOpen"), 0);
}

// Trace: the outer call asks a to close and b to open; b's callback switches to q, which asks a
// again because a is still on display. That gives two a.willClose entries. When control returns to
// the outer call, q must stay.
TEST_F(PageProtocol, ANestedSwitchFromWillOpenWinsAndTheOuterCallAnswersNo) {
    auto a = page("a"), b = page("b"), q = page("q");
    ASSERT_TRUE(controller_->goToPage(a));
    std::weak_ptr<ScriptedPage> weakB = b;
    // Once the nested switch is done b also refuses, so the outer call has to end without putting
    // a back or removing q.
    b->opens = false;
    // Captures by reference, so the page holds no owning pointer to itself or to q. An owning
    // capture of b would form a cycle and weakB would never expire.
    b->onOpen = [&] { EXPECT_TRUE(controller_->goToPage(q)); };
    // The move gives up the test's reference to b, which the last expectation needs: weakB can
    // only expire when nobody else holds the page.
    EXPECT_FALSE(controller_->goToPage(std::move(b)));
    EXPECT_EQ(controller_->currentPage(), q);
    EXPECT_EQ(std::count(log_->begin(), log_->end(), "a.willClose"), 2);
    EXPECT_EQ(q->pageView()->superview(), container_);
    // The removed page waits in the pool rather than going inside the switch.
    std::weak_ptr<ScriptedPage> weakA = a;
    // With the test's own reference gone, weakA shows whether the pool still holds the page.
    // Draining the pool is then what releases it.
    a.reset();
    EXPECT_FALSE(weakA.expired());
    core::drainOutermostPool();
    EXPECT_TRUE(weakA.expired());
    EXPECT_TRUE(weakB.expired());
}

TEST_F(PageProtocol, AskingForThePageOnDisplayAgainKeepsItAlive) {
    auto a = page("a");
    ASSERT_TRUE(controller_->goToPage(a));
    std::weak_ptr<ScriptedPage> weak = a;
    // The move leaves the test without a reference of its own. If the switch dropped the page as
    // the old one before keeping it as the new one, weak would be expired here.
    EXPECT_TRUE(controller_->goToPage(std::move(a)));
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(controller_->currentPage(), weak.lock());
    EXPECT_EQ(weak.lock()->pageView()->superview(), container_);
}

TEST_F(PageProtocol, EverySwitchAddsOneLogoAtTheTopRight) {
    auto a = page("a");
    ASSERT_TRUE(controller_->goToPage(a));
    EXPECT_EQ(logoViews(*a->pageView()), 0u);  // no skin: no logo

    testskin::TestSkin skin;
    skin.image("ZOR_IDC_ZORVANE_LOGO", 40, 20, {255, 0, 0, 255});
    skin.load();
    ASSERT_TRUE(controller_->logoImage());
    // The logo on display is not replaced; the next page gets it.
    EXPECT_EQ(logoViews(*a->pageView()), 0u);
    auto b = page("b");
    ASSERT_TRUE(controller_->goToPage(b));
    ASSERT_EQ(logoViews(*b->pageView()), 1u);
    const auto logo = b->pageView()->subviews().back();
    // The page is 300 by 200 and the logo 40 by 20 with a margin of 8, so the origin is (252,
    // 172). The y axis points up: 172 + 20 leaves 8 below the top edge at 200.
    EXPECT_EQ(logo->frame(), (gfx::Rect{300 - 40 - 8, 200 - 20 - 8, 40, 20}));
    // Page a was first shown before the skin was loaded and had no logo. Its second opening adds
    // one.
    ASSERT_TRUE(controller_->goToPage(a));
    EXPECT_EQ(logoViews(*a->pageView()), 1u);
}

TEST_F(PageProtocol, HandlersAndSharedState) {
    // Type 2 has no handler and yields null. Type 3 has one, and asking again must return the same
    // object, not a second handler.
    EXPECT_EQ(controller_->deviceComHandlerWithType(2), nullptr);
    auto ptp = controller_->deviceComHandlerWithType(3);
    EXPECT_TRUE(ptp);
    EXPECT_EQ(controller_->deviceComHandlerWithType(3), ptp);
    controller_->setDeviceInfoArray({ZorDCComDeviceInfo::initWithProductID("ZORE0123_SIMBODY_00000100_0042", 1, 1)});
    auto entry = core::make<ZorDCFWUpInfoEntry>();
    entry->setFirmwareInfoDictionary(std::make_shared<const core::Dictionary>(core::Dictionary{{"url", core::Value("u")}}));
    controller_->setFirmwareUpdateInfoArray({entry});
    controller_->setSelectedUpdateInfoEntry(entry);
    // A value holding an empty dictionary is still a non-null pointer, so the null found after
    // clear() proves that it was dropped.
    controller_->setServerResponseDictionary(std::make_shared<const core::Value>(core::Dictionary{}));
    // A second holder besides the controller, taken before clear() so the entry can be examined
    // afterwards.
    auto kept = controller_->selectedUpdateInfoEntry();
    controller_->clear();
    EXPECT_TRUE(controller_->deviceInfoArray().empty());
    EXPECT_FALSE(controller_->serverResponseDictionary());
    EXPECT_TRUE(controller_->firmwareUpdateInfoArray().empty());
    EXPECT_FALSE(controller_->selectedUpdateInfoEntry());
    // A choice someone still holds stays whole after the clear.
    EXPECT_EQ(ZorDCFWUpInfoEntry::offerText(kept->firmwareInfoDictionary(), "url"), "u");
    EXPECT_EQ(ZorDCFWMainWindowController::latestWindowController(), controller_);
    std::weak_ptr<ZorDCFWMainWindowController> weak = controller_;
    // Releases the fixture's reference. The lookup must then return null, so it may not keep the
    // last controller alive itself.
    controller_.reset();
    EXPECT_FALSE(ZorDCFWMainWindowController::latestWindowController());
}

TEST_F(PageProtocol, TheWizardOpensWithTheOpeningPageWhichClearsAndPulses) {
    auto wizard = core::make<ZorDCFWMainWindowController>();
    // Filled before window() is first called, because that call loads the window and opens the
    // first page. The empty array below is then the opening page's work.
    wizard->setDeviceInfoArray({ZorDCComDeviceInfo::initWithProductID("ZORE0123_SIMBODY_00000100_0042", 1, 1)});
    ASSERT_TRUE(wizard->window()) << wizard->loadError();
    auto opening = std::dynamic_pointer_cast<ZorDCFWUpPageOpening>(wizard->currentPage());
    ASSERT_TRUE(opening);
    EXPECT_TRUE(wizard->deviceInfoArray().empty());
    ASSERT_TRUE(opening->nextButton());
    EXPECT_TRUE(opening->nextButton()->isAnimating());
    // Closing the page must stop the animation. The test still holds the page, so its button can
    // be checked after the switch.
    EXPECT_TRUE(wizard->goToPage(nullptr));
    EXPECT_FALSE(opening->nextButton()->isAnimating());
}

// A page works with the wizard that switched to it, also when another wizard was made since, and
// its link does not keep that wizard alive.
TEST_F(PageProtocol, APageWorksWithTheWizardThatShowsItNotTheLatestOne) {
    const auto record = [] { return ZorDCComDeviceInfo::initWithProductID("ZORE0123_SIMBODY_00000100_0042", 1, 1); };
    controller_->setDeviceInfoArray({record()});
    // Made second, so it is the latest one. A page that looked up the latest controller instead of
    // its own would empty this array and leave the other filled.
    auto later = core::make<ZorDCFWMainWindowController>();
    later->setDeviceInfoArray({record()});
    ASSERT_EQ(ZorDCFWMainWindowController::latestWindowController(), later);

    auto opening = core::make<ZorDCFWUpPageOpening>();
    ASSERT_TRUE(opening);
    EXPECT_FALSE(opening->wizard());
    ASSERT_TRUE(controller_->goToPage(opening));
    EXPECT_EQ(opening->wizard(), controller_);
    EXPECT_TRUE(controller_->deviceInfoArray().empty()) << "opening the page starts its own wizard over";
    EXPECT_EQ(later->deviceInfoArray().size(), 1u);

    std::weak_ptr<ZorDCFWMainWindowController> weak = controller_;
    // The page outlives its wizard here. After the drain has released what the switch deferred,
    // the wizard must be gone and the page's link must read null.
    controller_.reset();
    core::drainOutermostPool();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(opening->wizard());
}

// The texts the user reads, whole: the server's code in decimal, the camera's as eight hex digits,
// any other domain the plain camera text.
TEST(WizardErrors, EachDomainShowsItsTextWithItsCode) {
    // A fatal failure inside a helper only returns from that helper. The wrapper stops this test
    // too, instead of comparing texts without the table.
    ASSERT_NO_FATAL_FAILURE(wizardtest::useEnglishStringTable());
    std::vector<ZorDCFWAlertRequest> shown;
    // The presenter refers to the local list, so the previous one has to be put back before this
    // function returns.
    ZorDCFWAlert::Presenter previous = ZorDCFWAlert::setPresenter([&](const ZorDCFWAlertRequest& r) {
        shown.push_back(r);
        return true;
    });
    const std::string check = "\nCheck the connection and start again.";
    // Camera codes are padded to eight digits, so 0x4201E becomes 0004201E, and -1 appears as its
    // 32-bit pattern FFFFFFFF. Code 0 is still shown. The unknown domain drops its 5, and only the
    // server text lacks the advice to check the connection.
    const struct {
        ZorDCError error;
        std::string text;
    } cases[] = {
        {{ZorDCComServerErrorDomain, -1}, "The update server reported an error (code -1)."},
        {{ZorDCComServerErrorDomain, 2147483647}, "The update server reported an error (code 2147483647)."},
        {{ZorDCComHandlerErrorDomain, 0x4201E}, "Communication with the camera failed (code 0x0004201E)." + check},
        {{ZorDCComHandlerErrorDomain, -1}, "Communication with the camera failed (code 0xFFFFFFFF)." + check},
        {{ZorDCComHandlerErrorDomain, 0}, "Communication with the camera failed (code 0x00000000)." + check},
        {{"XKNetErrorDomain", 5}, "Communication with the camera failed." + check},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.domain + " " + std::to_string(c.error.code));
        shown.clear();
        ZorDCFWMainWindowController::showError(c.error);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, ZorDCFWAlertRequest::Kind::Message);
        EXPECT_EQ(shown[0].message, c.text);
    }
    ZorDCFWAlert::setPresenter(std::move(previous));
    // The string table and the environment lookup are shared by the whole process. Resetting them
    // keeps the English texts out of tests that run without a localizer.
    XKLocalize::localizeObject(std::nullopt);
    XKLocalize::setEnvironmentLookup(nullptr);
}

TEST(WizardErrors, TextsByDomain) {
    // The returned text is not compared: the call only has to finish without a string table.
    EXPECT_NO_FATAL_FAILURE(ZorDCFWMainWindowController::errorText({ZorDCComServerErrorDomain, -1}));
    // Without a localizer the texts are empty formats, and the alert still shows.
    int shown = 0;
    ZorDCFWAlert::Presenter previous = ZorDCFWAlert::setPresenter([&](const ZorDCFWAlertRequest&) {
        ++shown;
        return true;
    });
    ZorDCFWMainWindowController::showError({"other", 5});
    EXPECT_EQ(shown, 1);
    ZorDCFWAlert::setPresenter(std::move(previous));
}

}  // namespace
