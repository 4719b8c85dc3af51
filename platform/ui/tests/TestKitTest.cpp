#include <gtest/gtest.h>

#include <filesystem>

#include "core/ReleasePool.h"
#include "gfx/GraphicsContext.h"
#include "ui/Application.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

TEST(TestKit, AFailingPixelCheckSavesTheWindowAsPng) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 20, 10});
    session.settle();
    std::string png = testkit::failurePngPath("TestKit.AFailingPixelCheckSavesTheWindowAsPng");
    std::filesystem::remove(png);
    auto result = testkit::pixelIs(*w, 1, 1, 0xff123456);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(png), std::string::npos) << result.message();
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_TRUE(testkit::areaIs(*w, {0, 0, 20, 10}, testkit::argb(w->backgroundColor())));
}

TEST(TestKit, ScriptTimeRunsOnTheTestClock) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 20, 10});
    double start = session.app().currentTime(), seen = 0;
    testkit::EventScript script(w);
    script.at(3600).probe([&] { seen = session.app().currentTime() - start; });
    script.run(session, 7200);
    EXPECT_NEAR(seen, 3600, 1e-3);  // an hour of script time, no wall-clock wait
}

// A script that goes before its steps have run takes them with it: nothing it scheduled reaches a
// window opened after it (and it keeps no window alive).
TEST(TestKit, AScriptThatGoesCancelsWhatItHasNotRunYet) {
    testkit::HeadlessSession session;
    auto first = session.makeWindow({0, 0, 20, 10});
    int probes = 0;
    std::weak_ptr<Window> weakFirst = first;
    {
        testkit::EventScript script(first);
        script.at(1).click({5, 5}).at(2).probe([&] { ++probes; });
        script.start();
        session.runFor(0.5);
        EXPECT_FALSE(script.done());
    }
    first->close();
    first.reset();
    core::drainOutermostPool();
    EXPECT_TRUE(weakFirst.expired());
    auto later = session.makeWindow({0, 0, 20, 10});
    session.runFor(5);
    EXPECT_EQ(probes, 0);
    EXPECT_EQ(session.app().queuedEventCount(), 0u);
}

class Counter : public View {
public:
    using View::View;
    int draws = 0;
    void drawRect(gfx::GraphicsContext&, const gfx::Rect&) override { ++draws; }
};

TEST(ModalSession, EveryWindowKeepsRepaintingDuringTheSession) {
    testkit::HeadlessSession session;
    auto& app = session.app();
    auto back = session.makeWindow({0, 0, 100, 100});
    auto counter = core::make<Counter>(gfx::Rect{0, 0, 10, 10});
    back->contentView()->addSubview(counter);
    auto dialog = session.makeWindow({200, 0, 100, 100});
    auto s = app.beginModalSession(dialog);
    int before = counter->draws;
    counter->setNeedsDisplay(true);
    app.runModalSession(s);
    EXPECT_EQ(counter->draws, before + 1);
    app.endModalSession(s);
}

TEST(TextView, ScrollingTextGrowsWithItsTextAndReadOnlyRefusesEdits) {
    testkit::HeadlessSession session;
    auto w = session.makeWindow({0, 0, 200, 100});
    auto sv = core::make<ScrollView>(gfx::Rect{0, 0, 200, 100});
    sv->setHasVerticalScroller(true);
    auto tv = core::make<TextView>(gfx::Rect{0, 0, 185, 100});
    sv->setDocumentView(tv);
    w->contentView()->addSubview(sv);
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\n";
    tv->setString(text);
    EXPECT_GT(tv->frame().height(), 300);
    EXPECT_LT(sv->verticalScroller()->knobProportion(), 0.5);
    tv->setEditable(false);
    tv->insertText("x");
    tv->deleteBackward();
    EXPECT_EQ(tv->string(), text);
    tv->setSelectedRange(0, 4);
    tv->copy();  // read-only text can still be copied
    EXPECT_EQ(tv->selectionLength(), 4u);
}

}  // namespace
