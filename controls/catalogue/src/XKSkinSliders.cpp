/*
 * Applies a table row to a freshly made slider, movie slider or stepper, with one overload for
 * each kind of cell. Keys and cell settings go in first and the announcement comes last, so the
 * cell is complete when others hear of it. A control without its cell is left untouched.
 */
#include "controls/catalogue/XKSkinSliders.h"

namespace xkcatalogue {

namespace {
constexpr int kPageMode = 1;
constexpr float kPageAmount = 5.0f;
}  // namespace

void applyRow(XKSlider& slider, const Row& row, Creation how) {
    (void)how;
    auto cell = slider.xkCell();
    if (!cell) return;
    if (row.flags & Paging) {
        cell->setPageMode(kPageMode);
        cell->setPageAmount(kPageAmount);
    }
    // An empty key in the row keeps the key the control already has.
    if (!row.skinKey.empty()) slider.setSkinKey(text(row.skinKey));
    if (!row.rail.empty())
        if (auto* edit = dynamic_cast<XKEditSlider*>(&slider)) edit->setSliderKey(text(row.rail));
    if (row.flags & NoBasing) cell->setNeedBasing(false);
    // The cell starts listening before it is announced on the next line.
    if (row.flags & Observe) cell->prepareObserverForNotice();
    if (!(row.flags & NoAnnounce)) cell->notifyControlIsCreated();
}

// The movie slider's cell is a kind of its own, not a slider cell of the others.
void applyRow(XKMovieSlider& slider, const Row& row, Creation how) {
    (void)how;
    auto cell = slider.movieCell();
    if (!cell) return;
    if (!row.skinKey.empty()) slider.setSkinKey(text(row.skinKey));
    if (!(row.flags & NoAnnounce)) cell->notifyControlIsCreated();
}

void applyRow(XKStepper& stepper, const Row& row, Creation how) {
    (void)how;
    auto cell = stepper.xkCell();
    if (!cell) return;
    // Of the row, a stepper uses the skin key and the NoAnnounce flag; the other settings have no
    // effect on it.
    if (!row.skinKey.empty()) stepper.setSkinKey(text(row.skinKey));
    if (!(row.flags & NoAnnounce)) cell->notifyControlIsCreated();
}

}  // namespace xkcatalogue
