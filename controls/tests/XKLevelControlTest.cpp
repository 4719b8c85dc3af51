/*
 * Follows XKLevelControl from its gradation image through knob values and ranges to drags sent
 * through a headless window. The bar is inset 8 points on each side, so a value lies at x = 8 +
 * bar width * value, and the tests work out their points from that. Knob 0 is black, 1 white and 2
 * grey, and each one's range depends on the others. setValue readjusts those ranges unless its
 * third argument is false, which the tests use to place knobs independently.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "controls/XKLevelControl.h"
#include "core/Bundle.h"
#include "core/TempFiles.h"
#include "gfx/Bitmap.h"
#include "gfx/RecordingContext.h"
#include "gfx/Tiff.h"
#include "ui/testkit/TestKit.h"

namespace {

// A resource folder of the test's own, holding "HistogramBar.tiff" of 200 x 12 when asked;
// the main bundle reads from it while the object lives.
class ResourceRoot {
public:
    // Must be created before the control that is to read the image, and outlive its use of the
    // bundle.
    explicit ResourceRoot(bool withGradation) {
        auto base = core::privateTempFolder();
        // mkdtemp writes the final name into the string in place. If it fails, folder_ stays empty
        // and the destructor has nothing to remove.
        std::string tmpl = (base ? *base : std::filesystem::temp_directory_path().string()) + "/levels-XXXXXX";
        if (char* made = ::mkdtemp(tmpl.data())) folder_ = made;
        if (withGradation) {
            auto bitmap = gfx::Bitmap::createRGBA(200, 12);
            // Each column has its own x as grey level; 200 columns stay within a byte.
            for (int x = 0; x < 200; ++x)
                for (int y = 0; y < 12; ++y) bitmap->setPixel(x, y, {std::uint8_t(x), std::uint8_t(x), std::uint8_t(x), 255});
            auto tiff = gfx::writeTIFF(*bitmap);
            std::ofstream out(folder_ / "HistogramBar.tiff", std::ios::binary);
            out.write(reinterpret_cast<const char*>(tiff->data()), std::streamsize(tiff->size()));
        }
        core::Bundle::setResourceRoot(folder_.string());
    }
    ~ResourceRoot() {
        // The bundle lets go of the folder before it is deleted, so it never points at a folder
        // that is gone.
        core::Bundle::setResourceRoot(std::nullopt);
        if (!folder_.empty()) core::removeTree(folder_.string());
    }
    // A copy would remove the folder and reset the bundle while the other object still needs them.
    ResourceRoot(const ResourceRoot&) = delete;
    ResourceRoot& operator=(const ResourceRoot&) = delete;

private:
    std::filesystem::path folder_;
};

// A limit that is not set reads as 0 or 1, so the result does not tell an open range from an
// explicit 0 to 1. The knob must exist: for other indices the attributes are null and are
// dereferenced here.
std::pair<double, double> rangeOf(const XKLevelControl& c, std::size_t i) {
    auto k = c.attributesOfKnobAtIndex(i);
    return {k->minValue.value_or(0.0), k->maxValue.value_or(1.0)};
}

}  // namespace

TEST(XKLevelControl, GradationBarAndKnobGeometry) {
    ResourceRoot root(true);
    auto c = core::make<XKLevelControl>(gfx::Rect{0, 0, 216, 30});
    ASSERT_TRUE(c->gradationBarImage()) << "read from the application's resources";
    c->setLevelBarStyle(2);
    // The width is 216 - 2 * 8 = 200; the height of 12 comes from the image.
    EXPECT_EQ(c->levelBarRect(), (gfx::Rect{8, 0, 200, 12}));
    c->createKnobWithCount(1);
    // A quarter of the bar puts the apex at x = 8 + 0.25 * 200 = 58. The view is flipped, so the
    // base lies below it at y 12 + 8 = 20, reaching 8 points to either side.
    c->setValue(0.25, 0);
    const gfx::Path path = c->bezierPathWithKnobAttributes(*c->attributesOfKnobAtIndex(0));
    const auto& e = path.elements();
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(e[0].point, (gfx::Point{58, 12})) << "the apex touches the bar's bottom";
    EXPECT_EQ(e[1].point, (gfx::Point{50, 20}));
    EXPECT_EQ(e[2].point, (gfx::Point{66, 20}));

    gfx::RecordingContext ctx;
    c->drawRect(ctx, c->bounds());
    auto draws = ctx.draws();
    ASSERT_EQ(draws.size(), 3u) << "the gradation, then the knob filled and outlined";
    EXPECT_EQ(draws[0].kind, gfx::DrawCall::Kind::DrawInRect);
    EXPECT_EQ(draws[0].rect, (gfx::Rect{8, 0, 200, 12}));
    EXPECT_TRUE(draws[0].imageFlipped) << "upright in the flipped view; the image itself is left alone";
    EXPECT_EQ(draws[1].kind, gfx::DrawCall::Kind::FillPath);
    EXPECT_EQ(draws[2].kind, gfx::DrawCall::Kind::StrokePath);
}

TEST(XKLevelControl, TheApplicationShipsAGradationFromBlackToWhite) {
    // The staged resources, as the application finds them.
    auto c = core::make<XKLevelControl>(gfx::Rect{0, 0, 216, 30});
    const auto& bar = c->gradationBarImage();
    ASSERT_TRUE(bar) << "HistogramBar.tiff is among the application's resources";
    EXPECT_EQ(bar->pixelWidth(), 256) << "one column a level";
    // The height is left open on purpose: replacing the image with a taller one only has to keep
    // the levels, and the bar takes its height from it.
    EXPECT_GT(bar->pixelHeight(), 0);
    EXPECT_LE(bar->pixel(0, 0).r, 1);
    EXPECT_GE(bar->pixel(255, 0).r, 254);
    EXPECT_NEAR(bar->pixel(128, bar->pixelHeight() - 1).g, 128, 2) << "grey in the middle, on every row";
    c->setLevelBarStyle(2);
    EXPECT_EQ(c->levelBarRect().height(), bar->pixelHeight()) << "so style 2 has a bar to draw";
}

TEST(XKLevelControl, MissingGradationLeavesNoBar) {
    // The folder exists but holds no image, so the lookup itself fails.
    ResourceRoot root(false);
    auto c = core::make<XKLevelControl>(gfx::Rect{0, 0, 216, 30});
    EXPECT_FALSE(c->gradationBarImage());
    c->setLevelBarStyle(2);
    EXPECT_EQ(c->levelBarRect().height(), 0);
    gfx::RecordingContext ctx;
    c->drawRect(ctx, c->bounds());
    EXPECT_TRUE(ctx.draws().empty()) << "no knobs and no bar";
    c->setLevelBarStyle(1);
    c->drawRect(ctx, c->bounds());
    // The context is the one used above. It had recorded nothing so far, so the one call comes
    // from style 1 alone.
    ASSERT_EQ(ctx.draws().size(), 1u) << "the line needs no image";
    EXPECT_FALSE(ctx.calls().empty());
}

TEST(XKLevelControl, KnobsAndRanges) {
    auto c = core::make<XKLevelControl>(gfx::Rect{0, 0, 216, 30});
    c->createKnobWithCount(3);
    ASSERT_EQ(c->knobCount(), 3u);
    EXPECT_EQ(c->valueOfKnobAtIndex(2), 0.5);
    c->createKnobWithCount(4);
    EXPECT_EQ(c->knobCount(), 3u) << "more than three changes nothing";
    // The knobs start at black 0, white 1 and grey 0.5, so every range still spans 0 to 1 after
    // adjusting.
    c->adjustMinMaxValue();
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(rangeOf(*c, i), (std::pair<double, double>{0, 1})) << i;
    // Black is the lower limit of white and grey, so moving it to 0.3 raises both minimums. White
    // is the upper limit of black in the same way.
    c->setValue(0.3, 0);
    EXPECT_EQ(rangeOf(*c, 1), (std::pair<double, double>{0.3, 1}));
    EXPECT_EQ(rangeOf(*c, 2), (std::pair<double, double>{0.3, 1}));
    c->setValue(0.7, 1);
    EXPECT_EQ(rangeOf(*c, 0), (std::pair<double, double>{0, 0.7}));
    // Setting a knob that does not exist is ignored, and reading it gives 0.0, the same as a real
    // zero. The null attributes are the way to tell the two apart.
    c->setValue(5.0, 9);
    EXPECT_EQ(c->valueOfKnobAtIndex(9), 0.0);
    EXPECT_FALSE(c->attributesOfKnobAtIndex(3));

    c->createKnobWithCount(2);
    EXPECT_EQ(c->knobCount(), 2u);
    c->createKnobWithCount(0);
    ASSERT_EQ(c->knobCount(), 1u) << "one or less: the black knob only";
    c->setValue(0.4, 0);
    EXPECT_EQ(rangeOf(*c, 0), (std::pair<double, double>{0, 1})) << "only the knobs that exist are adjusted";

    // The control keeps the shared pointer, not a copy, so the caller still holds the knob's live
    // attributes. An index past the last knob adds nothing.
    auto own = std::make_shared<XKLevelKnobAttributes>();
    own->value = 0.9;
    c->setAttributes(own, 0);
    EXPECT_EQ(c->attributesOfKnobAtIndex(0), own) << "the given attributes themselves";
    c->setAttributes(own, 1);
    EXPECT_EQ(c->knobCount(), 1u);
}

TEST(XKLevelControl, PressPicksTheFirstKnobInOrder) {
    auto c = core::make<XKLevelControl>(gfx::Rect{0, 0, 216, 30});
    c->createKnobWithCount(3);
    // All three lie at x = 8 + 0.5 * 200 = 108, so only the search order decides between them.
    for (std::size_t i = 0; i < 3; ++i) c->setValue(0.5, i, false);
    EXPECT_EQ(c->findKnobWithPoint({108, 4}), 0u) << "black before white before grey";
    c->setValue(0.0, 0, false);
    EXPECT_EQ(c->findKnobWithPoint({108, 4}), 1u);
    // In the default style the apex is at y 0 and the base at y 8, so y 20 is below every knob.
    EXPECT_EQ(c->findKnobWithPoint({108, 20}), XKLevelControl::kNotFound);
}

TEST(XKLevelControl, DraggingKnobs) {
    // Grey keeps its relative place between black and white. With 0.2, 0.6 and 0.4 it is half way,
    // so white at 1.0 moves it to 0.2 + 0.5 * 0.8 = 0.6. When black equals white there is no such
    // ratio, and grey takes black's value.
    struct Case {
        const char* name;
        std::vector<double> start;  // black, white, grey
        bool adjusted;
        std::size_t knob;
        double to;
        std::vector<double> expected;
    } cases[] = {
        {"white to 1 keeps grey half way", {0.2, 0.6, 0.4}, true, 1, 1.0, {0.2, 1.0, 0.6}},
        {"black to 0.4 keeps grey half way", {0.2, 0.6, 0.4}, true, 0, 0.4, {0.4, 0.6, 0.5}},
        {"black stops at white", {0.2, 0.6, 0.4}, true, 0, 0.9, {0.6, 0.6, 0.6}},
        {"grey stays between black and white", {0.2, 0.6, 0.4}, true, 2, 0.05, {0.2, 0.6, 0.2}},
        {"black equal to white: grey follows black", {0.3, 0.3, 0.3}, true, 0, 0.1, {0.1, 0.3, 0.1}},
        {"before the first adjustment black can pass white", {0.2, 0.6, 0.4}, false, 0, 0.9, {0.9, 0.6, 0.75}},
    };
    for (const auto& c : cases) {
        ui::testkit::HeadlessSession session;
        auto window = session.makeWindow({0, 0, 216, 30});
        auto v = core::make<XKLevelControl>(gfx::Rect{0, 0, 216, 30});
        window->contentView()->addSubview(v);
        v->createKnobWithCount(3);
        // Placing the knobs without adjusting leaves the ranges unset, so `adjusted` alone decides
        // whether the drag is limited. Unlimited, black reaches 0.9 and grey 0.9 + 0.5 * (0.6 -
        // 0.9) = 0.75.
        for (std::size_t i = 0; i < 3; ++i) v->setValue(c.start[i], i, false);
        if (c.adjusted) v->adjustMinMaxValue();
        // The view is flipped and fills the window: 6 points below the apex is window y 24.
        const double from = 8 + 200 * c.start[c.knob], to = 8 + 200 * c.to;
        ui::testkit::EventScript(window).at(0.1).mouseDown({from, 24}).after(0.05).mouseDragged({to, 24}).mouseUp({to, 24}).run(session);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(v->valueOfKnobAtIndex(i), c.expected[i], 1e-6) << c.name << " knob " << i;
        if (c.adjusted) {
            // White's minimum must equal black's new value, which shows that a drag readjusts the
            // ranges as setValue does.
            EXPECT_NEAR(rangeOf(*v, 1).first, v->valueOfKnobAtIndex(0), 1e-9) << c.name << ": ranges after the drag";
        }
    }
}

// The insets use up all 16 points, so the bar is 0 wide and a position cannot be divided by its
// width. The knob goes to its maximum of 1, even though this drag moves left.
TEST(XKLevelControl, BarWithoutWidthSendsTheKnobToItsHighest) {
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 16, 30});
    auto v = core::make<XKLevelControl>(gfx::Rect{0, 0, 16, 30});
    window->contentView()->addSubview(v);
    v->createKnobWithCount(1);
    ui::testkit::EventScript(window).at(0.1).mouseDown({8, 24}).after(0.05).mouseDragged({2, 24}).mouseUp({2, 24}).run(session);
    EXPECT_EQ(v->valueOfKnobAtIndex(0), 1.0);
}
