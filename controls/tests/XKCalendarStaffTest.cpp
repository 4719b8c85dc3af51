/*
 * Checks the month arithmetic of XKCalendarStaff against known dates, and the outlines XKStylist
 * builds against worked geometry. The calendar tests change the month or the first weekday on a
 * live object and read the derived numbers straight after, so a value that was not recomputed
 * shows up. The path tests leave exact control points open: they look at the kinds of elements,
 * the starting point, the control point bounds and whether each curve ends on an expected circle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/XKCalendarStaff.h"
#include "controls/XKStylist.h"

TEST(XKCalendarStaff, MonthsFirstWeekdayDaysAndRows) {
    struct Case {
        int year, month;
        // Spacing is the number of blank cells before the 1st. Counting from Monday it is
        // (sundaySpacing + 6) % 7, so 2 becomes 1 and 0 becomes 6. Rows are the blanks plus the
        // days, divided by 7 and rounded up.
        int sundaySpacing, mondaySpacing, days, sundayRows, mondayRows;
    };
    // The two week starts can differ either way. April 2023 needs 6 + 30 = 36 cells from Sunday,
    // so six rows, but 5 + 30 = 35 from Monday, exactly five.
    const Case cases[] = {
        {2000, 2, 2, 1, 29, 5, 5},  // divisible by 400: a leap year
        {1900, 2, 4, 3, 28, 5, 5},  // divisible by 100 only: none
        {2023, 2, 3, 2, 28, 5, 5},
        {2024, 2, 4, 3, 29, 5, 5},
        {2015, 2, 0, 6, 28, 4, 5},  // starts on a Sunday: exactly four rows from Sunday
        {2023, 1, 0, 6, 31, 5, 6},  // starts on a Sunday: a sixth row from Monday
        {2022, 1, 6, 5, 31, 6, 6},  // 31 days from a Saturday: (6 + 31 + 6) / 7 = 6 rows
        {2023, 4, 6, 5, 30, 6, 5},
        {2026, 12, 2, 1, 31, 5, 5},
    };
    for (const auto& c : cases) {
        auto staff = XKCalendarStaff::calendarWithYear(c.year, c.month);
        ASSERT_TRUE(staff);
        const std::string where = std::to_string(c.year) + "-" + std::to_string(c.month);
        EXPECT_EQ(staff->year(), c.year);
        EXPECT_EQ(staff->month(), c.month);
        // A new calendar starts its weeks on Sunday; the Sunday columns below rely on this
        // default.
        EXPECT_TRUE(staff->weekStartsFromSunday());
        EXPECT_EQ(staff->spacing(), c.sundaySpacing) << where;
        EXPECT_EQ(staff->dayCount(), c.days) << where;
        EXPECT_EQ(staff->rowCount(), c.sundayRows) << where;
        staff->setWeekStartsFromSunday(false);
        EXPECT_EQ(staff->spacing(), c.mondaySpacing) << where << " from Monday";
        EXPECT_EQ(staff->rowCount(), c.mondayRows) << where << " from Monday";
    }
}

// A cell holds row * 7 + column - spacing + 1, or 0 when that is not a day of the month. With a
// spacing of 6, row 5 column 1 gives 35 + 1 - 6 + 1 = 31, and the next column would be 32, so it
// is blank.
TEST(XKCalendarStaff, CellsHoldTheDaysBetweenTheBlanks) {
    auto staff = XKCalendarStaff::calendarWithYear(2022, 1);  // Saturday the 1st, 31 days
    EXPECT_EQ(staff->dateOfRow(0, 5), 0);
    EXPECT_EQ(staff->dateOfRow(0, 6), 1) << "row 0, column spacing";
    EXPECT_EQ(staff->dateOfRow(1, 0), 2);
    EXPECT_EQ(staff->dateOfRow(5, 1), 31);
    EXPECT_EQ(staff->dateOfRow(5, 2), 0) << "after the last day";
    int days = 0;
    // Sweeping the whole grid shows that rowCount leaves room for every day and that no extra cell
    // is filled.
    for (int r = 0; r < staff->rowCount(); ++r)
        for (int c = 0; c < 7; ++c) days += staff->dateOfRow(r, c) != 0;
    EXPECT_EQ(days, 31);

    // Every change recomputes at once.
    staff->setYearMonth(2024, 2);
    EXPECT_EQ(staff->dayCount(), 29);
    // February 2024 starts on a Thursday: column 4 from Sunday, column 3 from Monday.
    EXPECT_EQ(staff->dateOfRow(0, 4), 1);
    staff->setWeekStartsFromSunday(false);
    EXPECT_EQ(staff->dateOfRow(0, 3), 1);
    EXPECT_EQ(staff->dateOfRow(0, 4), 2);
}

namespace {

using Kind = gfx::Path::Kind;

std::vector<Kind> kinds(const gfx::Path& p) {
    std::vector<Kind> out;
    for (const auto& e : p.elements()) out.push_back(e.kind);
    return out;
}

// Coordinates come from floating point arithmetic, so points are compared with an absolute
// tolerance on each axis.
bool near(gfx::Point a, gfx::Point b) { return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9; }
// The size is wrapped in a point to reuse the tolerance of the overload above.
bool near(const gfx::Rect& a, const gfx::Rect& b) {
    return near(a.origin, b.origin) && near(gfx::Point{a.width(), a.height()}, gfx::Point{b.width(), b.height()});
}

// Every curve of the path ends on one of the circles.
bool curvesEndOn(const gfx::Path& p, std::vector<gfx::Point> centres, double r) {
    for (const auto& e : p.elements()) {
        if (e.kind != Kind::CurveTo) continue;
        bool on = false;
        for (auto c : centres) on |= std::abs(std::hypot(e.point.x - c.x, e.point.y - c.y) - r) < 1e-9;
        if (!on) return false;
    }
    return true;
}

}  // namespace

TEST(XKStylist, RoundedRectIsFourQuarterCirclesJoinedByEdges) {
    // Spans x 10 to 110 and y 20 to 60. Moving in by the radius of 5 puts the corner centres at x
    // 15 and 105, y 25 and 55.
    const gfx::Rect r{10, 20, 100, 40};
    const gfx::Path p = XKStylist::bezierPathWithRoundedRect(r, 5);
    // Three lines serve four edges, because Close draws the last one back to the starting point.
    EXPECT_EQ(kinds(p), (std::vector<Kind>{Kind::MoveTo, Kind::CurveTo, Kind::LineTo, Kind::CurveTo, Kind::LineTo,
                                           Kind::CurveTo, Kind::LineTo, Kind::CurveTo, Kind::Close}));
    EXPECT_TRUE(near(p.elements()[0].point, {10, 25})) << "starts on the left edge, above the lower-left corner";
    EXPECT_TRUE(near(p.controlPointBounds(), r));
    EXPECT_TRUE(curvesEndOn(p, {{15, 25}, {105, 25}, {105, 55}, {15, 55}}, 5));
}

TEST(XKStylist, SemicircleCapsGiveCircleAndCapsules) {
    // The radius is half the shorter side. For the 60 x 20 rectangle at (5, 5) that is 10, so the
    // centres lie at x 5 + 10 = 15 and 65 - 10 = 55, both at y 15.
    struct Case {
        gfx::Rect rect;
        gfx::Point start;
        std::vector<gfx::Point> centres;
        double radius;
    };
    const Case cases[] = {
        {{0, 0, 20, 20}, {0, 10}, {{10, 10}}, 10},                // a square: a circle
        {{5, 5, 60, 20}, {15, 25}, {{15, 15}, {55, 15}}, 10},     // wide: caps left and right
        {{5, 5, 20, 60}, {5, 15}, {{15, 15}, {15, 55}}, 10},      // tall: caps below and above
    };
    for (const auto& c : cases) {
        const gfx::Path p = XKStylist::bezierPathWithSemicircleCaps(c.rect);
        // Stops here on an empty path, since front() and back() below need at least one element.
        ASSERT_FALSE(p.isEmpty());
        EXPECT_TRUE(near(p.elements().front().point, c.start)) << c.rect.width() << "x" << c.rect.height();
        EXPECT_EQ(p.elements().back().kind, Kind::Close);
        EXPECT_TRUE(near(p.controlPointBounds(), c.rect)) << c.rect.width() << "x" << c.rect.height();
        EXPECT_TRUE(curvesEndOn(p, c.centres, c.radius)) << c.rect.width() << "x" << c.rect.height();
        // Each half circle is made of two quarter curves. The count also keeps curvesEndOn from
        // passing on a path that has none.
        int curves = 0;
        for (const auto& e : p.elements()) curves += e.kind == Kind::CurveTo;
        EXPECT_EQ(curves, 4) << "two half circles";
    }
}

TEST(XKStylist, AppendingAddsTheShapeToThePath) {
    gfx::Path p = gfx::Path::rect({0, 0, 10, 10});
    const std::size_t before = p.elements().size();
    XKStylist::appendBezierPathWithRoundedRect(p, {20, 0, 30, 30}, 4);
    // The sum holds only if appending keeps the existing elements and adds exactly those of the
    // standalone shape.
    EXPECT_EQ(p.elements().size(), before + XKStylist::bezierPathWithRoundedRect({20, 0, 30, 30}, 4).elements().size());
    XKStylist::appendBezierPathWithSemicircleCaps(p, {0, 40, 40, 10});
    // The union of all three shapes: x reaches 50 through the rounded rectangle (20 + 30), y
    // reaches 50 through the capsule (40 + 10).
    EXPECT_TRUE(near(p.controlPointBounds(), gfx::Rect{0, 0, 50, 50}));
}
