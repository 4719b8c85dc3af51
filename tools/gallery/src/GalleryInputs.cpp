/*
 * Adds a band of sample input controls to the top of an existing gallery page and gives each its
 * skin key and state. The window and background grow first, and the old height then becomes the
 * base from which the controls are placed. Controls appear in normal, disabled and pressed states,
 * the last set up by handing the stepper's cell an event directly. The month grid is a plain view
 * that paints itself from the calendar staff's rows and dates.
 */
#include "GalleryInputs.h"

#include <string>

#include "controls/XKCalendarStaff.h"
#include "controls/XKMatrix.h"
#include "controls/XKStepper.h"
#include "controls/XKStylist.h"
#include "controls/XKTextField.h"
#include "core/Object.h"
#include "gfx/GraphicsContext.h"
#include "ui/Event.h"

namespace {

// A month grid as a calendar control lays it out: a rounded plate, the days of the month from
// the calendar staff, and the chosen day in a capsule.
class MonthSketch : public ui::View {
public:
    using ui::View::View;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) override {
        const gfx::Rect b = bounds();
        ctx.setFillColor(gfx::Color::calibratedRGB(1, 1, 1));
        // The half-point inset keeps a one-point outline inside the view's bounds; fill and stroke
        // use the same path so that they meet.
        ctx.fillPath(XKStylist::bezierPathWithRoundedRect(b.inset(0.5, 0.5), 6));
        ctx.setStrokeColor(gfx::Color::calibratedRGB(0.80, 0.83, 0.87));
        ctx.strokePath(XKStylist::bezierPathWithRoundedRect(b.inset(0.5, 0.5), 6));
        auto staff = XKCalendarStaff::calendarWithYear(2026, 12);
        // Set before rowCount() is read below, since the first weekday can change how many weeks a
        // month spans.
        staff->setWeekStartsFromSunday(false);
        // Leaves 4 points at each side and 3 above and below: a view 120 wide gives columns of
        // (120 - 8) / 7 = 16.
        const double cw = (b.width() - 8) / 7, ch = (b.height() - 6) / staff->rowCount();
        const gfx::TextAttributes ink(gfx::Font::systemFont(8), gfx::Color::calibratedRGB(0.12, 0.16, 0.2));
        const gfx::TextAttributes onAccent(gfx::Font::systemFont(8), gfx::Color::calibratedRGB(1, 1, 1));
        for (int r = 0; r < staff->rowCount(); ++r)
            for (int c = 0; c < 7; ++c) {
                const int day = staff->dateOfRow(r, c);
                // A date of 0 marks a grid place without a day, which stays blank.
                if (day == 0) continue;
                // Row 0 at the top of an unflipped view.
                const gfx::Rect cell{4 + c * cw, b.height() - 3 - (r + 1) * ch, cw, ch};
                const std::string text = std::to_string(day);
                // Measuring with ink serves the chosen day too, because both attribute sets use
                // the same font size.
                const gfx::Size ts = gfx::textMeasurer().measure(text, ink);
                if (day == 19) {
                    ctx.setFillColor(gfx::Color::calibratedRGB(0.18, 0.44, 0.88));
                    ctx.fillPath(XKStylist::bezierPathWithSemicircleCaps(cell.inset(2, 0.5)));
                }
                ctx.drawString(text, {cell.x() + (cw - ts.width) / 2, cell.y() + (ch - ts.height) / 2},
                               day == 19 ? onAccent : ink);
            }
    }
};

}  // namespace

void addInputControlsBand(ui::Window& window, ui::View& background, double height) {
    // A copy taken before resizing, so f.height() below is still the old height.
    const gfx::Rect f = background.frame();
    window.setContentSize({f.width(), f.height() + height});
    background.setFrameSize({f.width(), f.height() + height});
    // With y running up, the old top edge is where the new band starts. The highest controls end
    // at y + 118, so a smaller height would cut them off.
    const double y = f.height();  // the band's bottom

    auto matrix = core::make<XKMatrix>(gfx::Rect{20, y + 70, 120, 48});
    matrix->setSkinKey("ZOR_IDC_PUSH_BTN");
    const char* titles[] = {"Body", "Lens"};
    for (int r = 0; r < 2; ++r) {
        // The cast is unchecked: it relies on the matrix having filled both rows with XKButtonCell
        // objects.
        auto cell = std::static_pointer_cast<XKButtonCell>(matrix->cellAtRow(r, 0));
        cell->setTitle(titles[r]);
        cell->setAlignment(gfx::TextAlignment::Center);
        cell->notifyControlIsCreated();
    }
    background.addSubview(matrix);

    auto field = core::make<XKTextField>(gfx::Rect{160, y + 96, 170, 22});
    field->setStringValue("Firmware 1.02");
    field->setSkinKey("ZOR_IDC_SINGLELINE_FRAME");
    background.addSubview(field);

    auto disabled = core::make<XKTextField>(gfx::Rect{160, y + 68, 170, 22});
    disabled->setStringValue("Not editable");
    disabled->setSkinKey("ZOR_IDC_SINGLELINE_FRAME");
    disabled->setEnabled(false);
    background.addSubview(disabled);

    auto number = core::make<XKTextField>(gfx::Rect{160, y + 22, 50, 22});
    number->setStringValue("42");
    number->setSkinKey("ZOR_IDC_SINGLELINE_FRAME");
    background.addSubview(number);

    // Centred on the number field beside it: 22 + 22 / 2 and 18 + 30 / 2 both give y + 33. The two
    // are not linked; each is given 42 separately.
    auto stepper = core::make<XKStepper>(gfx::Rect{212, y + 18, 15, 30});
    stepper->setSkinKey("ZOR_IDC_SPIN");
    stepper->setDoubleValue(42);
    background.addSubview(stepper);

    // The lower half pressed, as while the mouse holds it.
    auto pressed = core::make<XKStepper>(gfx::Rect{236, y + 18, 15, 30});
    pressed->setSkinKey("ZOR_IDC_SPIN");
    background.addSubview(pressed);
    // The event carries the cell's own decrement tracking value, which tells mouseEntered which
    // half the pointer is over.
    auto held = ui::Event::enterExit(ui::EventType::MouseEntered, {0, 0}, window.windowNumber(), 0,
                                     pressed->xkCell()->decTracking(), core::Value());
    pressed->xkCell()->mouseEntered(*held);
    pressed->xkCell()->setHighlighted(true);

    auto stepperOff = core::make<XKStepper>(gfx::Rect{260, y + 18, 15, 30});
    stepperOff->setSkinKey("ZOR_IDC_SPIN");
    stepperOff->setEnabled(false);
    background.addSubview(stepperOff);

    background.addSubview(core::make<MonthSketch>(gfx::Rect{20, y + 2, 120, 64}));
}
