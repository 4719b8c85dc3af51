#include <gtest/gtest.h>

#include <chrono>
#include <memory>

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

// Built at a fixed request time, as the server's scenarios expect a whole demand.
Value demand() {
    auto fixed = std::chrono::system_clock::from_time_t(1'700'000'000);
    C::WallClock previous = C::setRequestTimeClock([fixed] { return fixed; });
    tagXMLDictionalyConverterFirmwareDemandAdditionalInfo record{
        "1200", "US", "MAC", "0000", "ENU", "00-11-22-33-44-55", "0001", "DEVO", "1"};
    Value body = C::CreatedDictionaryFirmwareDemand_hardware_info_dictionary(
        Value("ZORE1234AAAAAAAA"), Value("00001200"), Value("7"), Value());
    Value made = C::CreatedDictionaryFirmwareDemandApplication_extensionCertifyHardware_infoAdditionalInfo(
        Value(), Value(), Value("1"), Value(core::Array{body}), &record);
    C::setRequestTimeClock(std::move(previous));
    return made;
}

// The dialog's cancel button: the button whose action is the dialog's cancel.
ui::Button* cancelButtonOf(ui::View& view) {
    if (auto* b = dynamic_cast<ui::Button*>(&view); b && b->action() == core::sel("doCancel:")) return b;
    for (const auto& sub : view.subviews())
        if (ui::Button* found = cancelButtonOf(*sub)) return found;
    return nullptr;
}

// Presses and releases the button, as a user's click that waits in the queue for the next pump.
void queueClick(ui::Window& window, ui::Button& button) {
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
        {url(std::string("/ww_inform/fcache.do"))}, demand(), true, [&] {
            ui::Window* modal = ui::Application::shared().modalWindow();
            if (!modal) return;
            modalWhileWaiting = modal->isVisible();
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
    server_->setScenario(Scenario::ServerErrorFirstPost);
    auto request = XKNetXMLRequest::create();
    bool clicked = false;
    Value answer = request->SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation(
        {url(std::string("/ww_inform/fcache.do"))}, demand(), true, [&] {
            ui::Window* modal = ui::Application::shared().modalWindow();
            if (clicked || !modal || !modal->contentView()) return;
            if (ui::Button* cancel = cancelButtonOf(*modal->contentView())) {
                queueClick(*modal, *cancel);
                clicked = true;
            }
        });
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(request->isCancelDownload());
    EXPECT_EQ(server_->requestLog().size(), 1u) << "no attempt after the cancel";
    EXPECT_FALSE(answer.isDictionary() && !C::isErrorResponse(answer));
    EXPECT_EQ(ui::Application::shared().modalWindow(), nullptr);
}

}  // namespace
