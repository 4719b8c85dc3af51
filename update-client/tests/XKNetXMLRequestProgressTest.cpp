/*
 * Runs the multi-attempt exchange with progress switched on and looks at its modal dialog from
 * inside the invocation, the test's only chance to act while the call blocks. One test keeps the
 * dialog's window to check that it closes; the other searches its views for the cancel button and
 * queues a click, which is handled while the exchange waits. The fixture registers the view
 * classes first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "DemandFixture.h"
#include "NetFixture.h"
#include "XKNet/CXMLDictionaryConvertor.h"
#include "XKNet/XKNetXMLRequest.h"
#include "XKProgress2Dialog/XKProgress2DlgController.h"
#include "controls/XKButton.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Event.h"
#include "ui/Window.h"
#include "views/XKView.h"

using core::Value;
using update_server::Scenario;
using C = CXMLDictionaryConvertor;

namespace {

// The dialog's cancel button: the button whose action is the dialog's cancel.
ui::Button* cancelButtonOf(ui::View& view) {
    // The view itself is tried before its subviews, depth first. A button with another action is
    // passed over, and a tree without a match gives null.
    if (auto* b = dynamic_cast<ui::Button*>(&view); b && b->action() == core::sel("doCancel:")) return b;
    for (const auto& sub : view.subviews())
        if (ui::Button* found = cancelButtonOf(*sub)) return found;
    return nullptr;
}

// Presses and releases the button, as a user's click that waits in the queue for the next pump.
void queueClick(ui::Window& window, ui::Button& button) {
    // The middle of the button in window coordinates, which is what the event's location is given
    // in.
    const gfx::Rect r = button.convertRectToView(button.bounds(), nullptr);
    for (ui::EventType type : {ui::EventType::LeftMouseDown, ui::EventType::LeftMouseUp}) {
        ui::Event::MouseInit init;
        init.type = type;
        init.location = {r.x() + r.width() / 2, r.y() + r.height() / 2};
        init.windowNumber = window.windowNumber();
        init.timestamp = ui::Application::shared().currentTime();
        ui::Application::shared().postEvent(ui::Event::mouse(init));
    }
}

class ExchangeProgressTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        XKViewRegisterClasses();
        XKCustomControlRegisterClasses();
        XKProgress2DialogRegisterClasses();
    }
};

TEST_F(ExchangeProgressTest, TheDialogShowsDuringTheAttemptsAndClosesAfter) {
    server_->setScenario(Scenario::NewFirmware);
    auto request = XKNetXMLRequest::create();
    request->setWindowTitle(std::string("Update server"));
    request->setMessage(std::string("Asking the update server"));
    std::shared_ptr<ui::Window> seen;
    bool modalWhileWaiting = false;
    Value answer = request->SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation(
        {url(std::string("/ww_inform/fcache.do"))}, fixedDemand(), true, [&] {
            ui::Window* modal = ui::Application::shared().modalWindow();
            if (!modal) return;
            modalWhileWaiting = modal->isVisible();
            // Shared ownership keeps the window object alive after the exchange, so its title and
            // visibility can still be read.
            seen = modal->sharedAs<ui::Window>();
        });
    EXPECT_TRUE(answer.isDictionary());
    ASSERT_TRUE(seen) << "no dialog was shown";
    EXPECT_TRUE(modalWhileWaiting);
    EXPECT_EQ(seen->title(), "Update server");
    EXPECT_FALSE(seen->isVisible());
    EXPECT_EQ(ui::Application::shared().modalWindow(), nullptr);
}

TEST_F(ExchangeProgressTest, ACancelStopsTheAttemptsAndNoLaterAttemptIsMade) {
    // The first answer is a server error, which would normally bring a second attempt. A single
    // logged request therefore shows that the cancel prevented it.
    server_->setScenario(Scenario::ServerErrorFirstPost);
    auto request = XKNetXMLRequest::create();
    bool clicked = false;
    Value answer = request->SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation(
        {url(std::string("/ww_inform/fcache.do"))}, fixedDemand(), true, [&] {
            ui::Window* modal = ui::Application::shared().modalWindow();
            // The invocation runs repeatedly, so the flag limits the test to one click.
            if (clicked || !modal || !modal->contentView()) return;
            if (ui::Button* cancel = cancelButtonOf(*modal->contentView())) {
                queueClick(*modal, *cancel);
                clicked = true;
            }
        });
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(request->isCancelDownload());
    EXPECT_EQ(server_->requestLog().size(), 1u) << "no attempt after the cancel";
    // No answer or an error answer are both acceptable here; only a good answer would contradict
    // the cancel.
    EXPECT_FALSE(answer.isDictionary() && !C::isErrorResponse(answer));
    EXPECT_EQ(ui::Application::shared().modalWindow(), nullptr);
}

}  // namespace
