/*
 * Checks the base view that the skinned views build on. When it is made, a view announces itself
 * with a notification that names it and its handler's selector; a loaded skin answers at once, and
 * later changes arrive through the same handler. Small helper classes count those messages or
 * record the announcements. The remaining tests cover filling, colour picking, clipping around
 * views of one class, and creation from interface descriptions. Skin and notification center are
 * shared by the whole process, so each test relies on earlier ones having left no skin loaded.
 */
#include <gtest/gtest.h>

#include "TestSkin.h"
#include "XKSkinFramework/XKSkinConstants.h"
#include "core/NotificationCenter.h"
#include "gfx/Canvas.h"
#include "ui/Coder.h"
#include "ui/InterfaceLoader.h"
#include "ui/testkit/TestKit.h"
#include "views/XKBackgroundView.h"
#include "views/XKView.h"

namespace {

// Counts the skin messages it is sent, to show which views still hear the skin.
class CountingView : public XKView {
public:
    using XKView::XKView;
    // Does not call the base handler, so counting is the sole effect of a skin message on this
    // view.
    void handleSkinChanged(const core::Notification& n) override {
        ++changes;
        lastSender = n.sender;
    }
    int changes = 0;
    std::shared_ptr<core::Object> lastSender;
};

// Holds strong references, so an announced view stays alive as long as the recorder that saw it.
struct Announcement {
    std::shared_ptr<core::Object> sender, control;
    std::string selector;
};

class Recorder : public core::Object {
public:
    // The callback captures this recorder's address, so it must be gone from the center before the
    // recorder is.
    ~Recorder() override { core::NotificationCenter::defaultCenter().removeObserver(this); }
    // Must be called before the view under test is made, since the announcement is posted while
    // the view is being made.
    void listen() {
        core::NotificationCenter::defaultCenter().addObserver(this, XKSkinControlIsCreated, [this](const core::Notification& n) {
            const std::string* s = n.userInfo[XKSKeySelector].string();
            // A selector that is missing or not a string is recorded as empty text, so the
            // comparison fails cleanly instead of reading through a null pointer.
            seen.push_back({n.sender, n.userInfo[XKSKeyControl].object(), s ? *s : ""});
        });
    }
    std::vector<Announcement> seen;
};

// Gives a plain view the extra base class by which the clipping test picks out the views to cut.
class XKMovieKindForTest : public XKView, public XKMovieViewKind {
public:
    using XKView::XKView;
};

gfx::Pixel at(const gfx::ImagePtr& image, int x, int yFromBottom) {
    // Images count rows from the top while the tests count from the bottom. In a 10 row image, row
    // 0 from the bottom is row 9.
    return image->pixel(x, image->pixelHeight() - 1 - yFromBottom);
}

}  // namespace

TEST(XKView, NewViewHasDefaultsAndAnnouncesItselfOnce) {
    auto recorder = core::make<Recorder>();
    recorder->listen();
    auto view = core::make<XKView>(gfx::Rect{0, 0, 10, 10});
    ASSERT_TRUE(view);
    EXPECT_EQ(view->tag(), -1);
    EXPECT_FALSE(view->backColor());
    EXPECT_EQ(view->miniWidth(), 0.0f);
    EXPECT_EQ(view->maxWidth(), 1200.0f);
    ASSERT_EQ(recorder->seen.size(), 1u);
    EXPECT_EQ(recorder->seen[0].sender, view);
    EXPECT_EQ(recorder->seen[0].control, view);
    EXPECT_EQ(recorder->seen[0].selector, "handleSkinChanged:");
}

TEST(XKView, TakesTheLoadedSkinInsideItsInitializerAndFollowsEveryChange) {
    testskin::TestSkin skin;
    skin.image("ZOR_IDC_QSG_BACKGROUND", 2, 2, {0, 0, 255, 255});
    skin.load();
    auto view = core::make<CountingView>(gfx::Rect{0, 0, 10, 10});
    // The count can be 1 only if the message comes after the base constructor has finished. During
    // that constructor a virtual call would not reach the override, and the counter would be set
    // to 0 afterwards.
    EXPECT_EQ(view->changes, 1) << "a view made while a skin is loaded holds it when make returns";

    // A change posted by anyone, not only the skin, reaches the view.
    auto stranger = core::make<core::Object>();
    core::NotificationCenter::defaultCenter().post(XKSkinChangeSkin, stranger);
    EXPECT_EQ(view->changes, 2);
    EXPECT_EQ(view->lastSender, stranger);

    skin.load();
    EXPECT_EQ(view->changes, 3);
}

TEST(XKView, DestroyedViewIsNeverCalledAgain) {
    testskin::TestSkin skin;
    skin.load();
    auto keep = core::make<CountingView>(gfx::Rect{0, 0, 4, 4});
    // Taken after the first view is made, so its observations are part of the baseline and the
    // later difference belongs to the second view alone.
    const std::size_t before = core::NotificationCenter::defaultCenter().observationCount();
    {
        auto gone = core::make<CountingView>(gfx::Rect{0, 0, 4, 4});
        EXPECT_GT(core::NotificationCenter::defaultCenter().observationCount(), before);
    }
    EXPECT_EQ(core::NotificationCenter::defaultCenter().observationCount(), before);
    skin.load();
    // One message while being made under the loaded skin and one for the reload: the surviving
    // view still hears the skin.
    EXPECT_EQ(keep->changes, 2);
}

TEST(XKView, ViewBeforeAnySkinGetsTheFirstChange) {
    auto view = core::make<CountingView>(gfx::Rect{0, 0, 4, 4});
    // Holds only when no skin is loaded at this point; a loaded one would already have raised the
    // count to 1.
    EXPECT_EQ(view->changes, 0);
    testskin::TestSkin skin;
    skin.load();
    EXPECT_EQ(view->changes, 1);
}

TEST(XKView, FillColourReplacesWhatIsBelowAndNoColourDrawsNothing) {
    auto canvas = gfx::Canvas::create({10, 10});
    auto& ctx = canvas->context();
    // The red ground makes both mistakes visible: drawing when there is no colour, and filling
    // outside the dirty rectangle.
    ctx.setFillColor(gfx::Color::calibratedRGB(1, 0, 0));
    ctx.fillRect({0, 0, 10, 10});
    auto view = core::make<XKView>(gfx::Rect{0, 0, 10, 10});
    view->drawRect(ctx, {0, 0, 10, 10});
    EXPECT_EQ(at(canvas->image(), 5, 5).r, 255) << "no fill colour draws nothing";

    view->setBackColor(gfx::Color::calibratedRGB(0, 0, 1, 0.5));
    view->drawRect(ctx, {0, 0, 5, 10});
    const gfx::Pixel replaced = at(canvas->image(), 2, 5);
    // Blending half-transparent blue over opaque red would leave about half the red and full
    // alpha. Replacing leaves no red and an alpha of about 0.5 * 255 = 128.
    EXPECT_EQ(replaced.r, 0) << "the half-transparent colour replaces, it does not blend";
    EXPECT_NEAR(replaced.a, 128, 2);
    EXPECT_EQ(at(canvas->image(), 7, 5).r, 255) << "only the dirty rectangle is filled";
}

TEST(XKView, PickColorInImage) {
    // The top row red, the bottom row green with a blue last pixel.
    auto bitmap = gfx::Bitmap::createRGBA(2, 2);
    ASSERT_TRUE(bitmap);
    // Bitmap rows count from the top, while the picked points count from the bottom, so y = 0
    // below refers to bitmap row 1.
    bitmap->setPixel(0, 0, {255, 0, 0, 255});
    bitmap->setPixel(1, 0, {255, 0, 0, 255});
    bitmap->setPixel(0, 1, {0, 255, 0, 255});
    bitmap->setPixel(1, 1, {0, 0, 255, 255});
    auto image = gfx::Image::fromBitmap(*bitmap);

    // The expected rows fit 1 - y with the fraction cut off toward zero: y = 0.9 gives 0.1 and row
    // 0, and y = 1.7 gives -0.7, also row 0, where rounding down would leave the image. The point
    // itself has to be range-checked, because y = -0.5 gives 1.5 and so row 1, which exists, yet
    // no colour is expected.
    struct Case {
        gfx::Point p;
        std::optional<gfx::Color> expected;
    } cases[] = {
        {{0, 0}, gfx::Color::calibratedRGB(0, 1, 0, 1)},
        {{1, 0}, gfx::Color::calibratedRGB(0, 0, 1, 1)},
        {{0, 1}, gfx::Color::calibratedRGB(1, 0, 0, 1)},
        {{0.5, 0.5}, gfx::Color::calibratedRGB(1, 0, 0, 1)},  // row 0.5 from the top truncates to the top row
        {{1.5, 0.9}, gfx::Color::calibratedRGB(1, 0, 0, 1)},
        {{1.9, 0.0}, gfx::Color::calibratedRGB(0, 0, 1, 1)},  // the column truncates too
        {{0.2, 1.7}, gfx::Color::calibratedRGB(1, 0, 0, 1)},  // above the top row's middle: still the top row
        {{-1, 0}, std::nullopt},                             // left of the image
        {{0, -0.5}, std::nullopt},                           // below the image
        {{2, 0}, std::nullopt},                              // right of the image
        {{0, 2}, std::nullopt},                              // above the image
    };
    for (const auto& c : cases) {
        auto got = XKView::pickColorInImage(image, c.p);
        // An assertion that stops the test, so a mismatch cannot lead to reading an empty optional
        // below.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.p.x << "," << c.p.y;
        if (got) {
            EXPECT_EQ(*got, *c.expected) << c.p.x << "," << c.p.y;
        }
    }
    EXPECT_FALSE(XKView::pickColorInImage(nullptr, {0, 0}));
}

TEST(XKView, ClipButClassCutsOutVisibleDescendantsAndOverlapsDrawAgain) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 40, 20});
    auto root = core::make<XKView>(gfx::Rect{0, 0, 40, 20});
    window->setContentView(root);
    // From left to right: a alone covers 0 to 10, a and b share 10 to 20, b alone covers 20 to 30,
    // and the hidden and the ordinary view share 30 to 40. One pixel is sampled in each band.
    auto a = core::make<XKMovieKindForTest>(gfx::Rect{0, 0, 20, 20});
    auto b = core::make<XKMovieKindForTest>(gfx::Rect{10, 0, 20, 20});
    auto hidden = core::make<XKMovieKindForTest>(gfx::Rect{30, 0, 10, 20});
    auto other = core::make<XKView>(gfx::Rect{30, 0, 10, 20});
    hidden->setHidden(true);
    // A braced list needs a single element type, so the pointers to different classes are
    // converted to the common base first.
    for (auto& v : {std::shared_ptr<ui::View>(a), std::shared_ptr<ui::View>(b), std::shared_ptr<ui::View>(hidden),
                    std::shared_ptr<ui::View>(other)})
        root->addSubview(v);

    auto canvas = gfx::Canvas::create({40, 20});
    auto& ctx = canvas->context();
    // A clip stays in the context's state, so saving and restoring confines it to this one fill.
    ctx.save();
    XKViewUtilityClipViewButClass<XKMovieKindForTest>(ctx, *root);
    ctx.setFillColor(gfx::Color::calibratedRGB(1, 0, 0));
    ctx.fillRect({0, 0, 40, 20});
    ctx.restore();
    auto image = canvas->image();
    // The results match an even-odd rule with the root's bounds as the outer shape. Inside one cut
    // view a point lies in two shapes and is left out; in the overlap it lies in three and is
    // painted. The canvas starts transparent, so an alpha of 0 means nothing was drawn there.
    EXPECT_EQ(at(image, 5, 10).a, 0) << "inside a alone";
    EXPECT_EQ(at(image, 15, 10).r, 255) << "a and b overlap: drawn again";
    EXPECT_EQ(at(image, 25, 10).a, 0) << "inside b alone";
    EXPECT_EQ(at(image, 35, 10).r, 255) << "a hidden view and a view of another class are painted";
}

TEST(XKView, FlippedAndTreeViews) {
    EXPECT_TRUE(core::make<XKFlippedView>(gfx::Rect{0, 0, 1, 1})->isFlipped());
    auto tree = core::make<XKTreeView>(gfx::Rect{0, 0, 1, 1});
    // Checked first so that the later true can be put down to the notification. That one is posted
    // without a sender, so the view must not filter by sender.
    EXPECT_FALSE(tree->needsDisplay());
    core::NotificationCenter::defaultCenter().post("xkTreeViewNeedsDisplayNotification");
    EXPECT_TRUE(tree->needsDisplay());
}

TEST(XKView, DescriptionsCreateSkinnedViewsByName) {
    testskin::TestSkin skin;
    skin.color(0x10000001, 0, 128, 0);
    // Loaded before the description is read, because the background view is expected to have its
    // colour as soon as loading ends.
    skin.load();
    const std::string xml = R"(<?xml version="1.0"?>
<interface>
  <window id="w" class="Window" contentRect="0 0 100 50" styleMask="1">
    <view id="bg" class="XKBackgroundView" frame="0 0 100 50">
      <view id="link" class="XKLinkView" frame="10 10 50 14" tag="7"/>
    </view>
  </window>
</interface>)";
    auto result = ui::InterfaceLoader::loadString(xml, nullptr);
    ASSERT_TRUE(result.ok) << result.error;
    // The typed lookup also checks that the class name in the description produced the matching
    // C++ class.
    auto bg = result.object<XKBackgroundView>("bg");
    ASSERT_TRUE(bg);
    ASSERT_TRUE(bg->backColor()) << "announced itself and took the skin colour while loading";
    EXPECT_NEAR(bg->backColor()->green(), 128 / 255.0, 0.01);
    auto link = result.object<XKView>("link");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->tag(), 7);
    // The description gives this view no tag, so it keeps the default of -1, while the nested link
    // gets its 7.
    EXPECT_EQ(bg->tag(), -1);
}

TEST(XKView, WrittenAndReadBackIsTheSameView) {
    // The fractional coordinates would expose a writer that rounds to whole numbers.
    auto view = core::make<XKView>(gfx::Rect{1.25, 2, 300, 40.5});
    view->setTag(12);
    view->setHidden(true);
    view->setAutoresizingMask(18);
    view->setToolTip("a tip");
    const std::string xml = ui::Coder::interfaceDescription(*view, "view", "v");
    auto result = ui::InterfaceLoader::loadString(xml, nullptr);
    ASSERT_TRUE(result.ok) << result.error << "\n" << xml;
    auto copy = result.object<XKView>("v");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->frame(), view->frame());
    EXPECT_EQ(copy->tag(), 12);
    EXPECT_TRUE(copy->isHidden());
    EXPECT_EQ(copy->autoresizingMask(), 18u);
    EXPECT_EQ(copy->toolTip(), "a tip");
    // Writing the copy again and comparing the text also covers attributes that the checks above
    // do not name.
    EXPECT_EQ(ui::Coder::interfaceDescription(*copy, "view", "v"), xml);

    // The default tag of -1 needs its own check: a reader that took a missing tag for 0 would pass
    // the tagged case above.
    auto plain = core::make<XKView>(gfx::Rect{0, 0, 10, 10});
    auto back = ui::InterfaceLoader::loadString(ui::Coder::interfaceDescription(*plain, "view", "v"), nullptr);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.object<XKView>("v")->tag(), -1) << "the untagged default survives";
}
