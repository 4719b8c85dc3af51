/*
 * Fills part of a view with sample controls, each given a skin and a fixed state so that one still
 * picture shows them. Two helpers build a bar or a slider and add it to the view; the column
 * function calls them and builds the less common controls itself. Most results are dropped, so the
 * view's subview list is what keeps the controls alive.
 */
#pragma once
// The gallery's column of scrollers, scroll views, progress indicators, sliders, the seek bar and
// the levels control, laid out from x in the gallery's content view.

#include <memory>

#include "controls/XKLevelControl.h"
#include "controls/XKMovieSlider.h"
#include "controls/XKProgressIndicator.h"
#include "controls/XKScrollView.h"
#include "controls/XKSlider.h"
#include "core/Object.h"
#include "ui/View.h"

namespace gallery {

// A negative value asks for the indeterminate look: -1 turns it on, 37 leaves it off. The value
// itself is passed on in both cases.
inline std::shared_ptr<XKProgressIndicator> progress(ui::View& content, const std::string& key, gfx::Rect frame, double value) {
    auto p = core::make<XKProgressIndicator>(frame);
    p->setSkinKey(key);
    p->setIndeterminate(value < 0);
    p->setDoubleValue(value);
    content.addSubview(p);
    p->notifyControlIsCreated();
    return p;
}

// The value is set after the cell has its key and its notification; the slider is returned for
// callers that change its state further.
inline std::shared_ptr<XKSlider> slider(ui::View& content, const std::string& key, gfx::Rect frame, double value) {
    auto s = core::make<XKSlider>(frame);
    content.addSubview(s);
    s->setSkinKey(key);
    s->xkCell()->notifyControlIsCreated();
    s->setDoubleValue(value);
    return s;
}

inline void addScrollersAndBars(ui::View& content, double x) {
    auto scroll = core::make<XKScrollView>(gfx::Rect{x, 120, 130, 120});
    // At 260 by 400 the document exceeds the 130 by 120 frame both ways, so both scrollers have a
    // range to show.
    scroll->setDocumentView(core::make<ui::View>(gfx::Rect{0, 0, 260, 400}));
    scroll->setSkinKeyForVertical(std::string("ZOR_IDC_VSCRL"));
    scroll->setSkinKeyForHorizontal(std::string("ZOR_IDC_HSCRL"));
    content.addSubview(scroll);
    // Both keys are in place before the scrollers, which the scroll view supplies itself, are
    // notified one by one.
    scroll->xkVerticalScroller()->notifyControlIsCreated();
    scroll->xkHorizontalScroller()->notifyControlIsCreated();

    progress(content, "ZOR_IDC_PROGRESS_BLUE_BAR", {x + 140, 226, 140, 12}, 37);
    progress(content, "ZOR_IDC_PROGRESS_GRAY_BAR", {x + 140, 208, 140, 12}, 70);
    progress(content, "ZOR_IDC_PROGRESS_SEARCHIN_BAR", {x + 140, 190, 140, 12}, -1);

    slider(content, "ZOR_IDC_CNTRL_AREA_SLDR", {x + 140, 160, 110, 21}, 30);
    auto disabled = slider(content, "ZOR_IDC_CNTRL_AREA_SLDR", {x + 140, 135, 110, 21}, 70);
    disabled->setEnabled(false);
    slider(content, "ZOR_IDC_SOUND_VOL", {x + 262, 20, 14, 110}, 60);
    slider(content, "ZOR_IDC_CNTRL_AREA_SOUND_VOL_LEVEL", {x, 60, 70, 20}, 60);

    auto seek = core::make<XKMovieSlider>(gfx::Rect{x, 88, 250, 20});
    content.addSubview(seek);
    seek->setSkinKey(std::string("ZOR_IDC_MOVIE_EDIT_SEEK_BAR"));
    seek->movieCell()->notifyControlIsCreated();
    seek->setDoubleValue(45);
    seek->setPlayingMode(1);
    // The value 45 lies between the two ratios, 20 on the left and 75 on the right.
    seek->setPositionOfRightRatio(75);
    seek->setPositionOfLeftRatio(20);

    // The gradation bar: the application's own HistogramBar.tiff.
    auto levels = core::make<XKLevelControl>(gfx::Rect{x + 80, 30, 176, 24});
    levels->setLevelBarStyle(2);
    // The knobs must exist before values are given to indexes 0 to 2. Knob 2, at 0.4, falls
    // between the outer two.
    levels->createKnobWithCount(3);
    levels->setValue(0.15, 0);
    levels->setValue(0.85, 1);
    levels->setValue(0.4, 2);
    content.addSubview(levels);
}

}  // namespace gallery
