#include "ui/TextFit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ui/Button.h"
#include "ui/PopUpButton.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Gaps between views close down to this much when a text needs the room, and no further.
constexpr double kTightGap = 8;
// A superview's bottom margin up to this much is the layout's own and stays; beyond it is room.
constexpr double kKeptMargin = 20;
constexpr double kEps = 0.01;

double roundUp(double v) { return std::ceil(v - 1e-6); }

// Vertical places in a superview counted from its top edge down, flipped or not.
struct FromTop {
    explicit FromTop(const View& sup) : flipped(sup.isFlipped()), height(sup.frame().height()) {}
    double top(const gfx::Rect& r) const { return flipped ? r.minY() : height - r.maxY(); }
    double bottom(const gfx::Rect& r) const { return flipped ? r.maxY() : height - r.minY(); }
    gfx::Rect movedDown(const gfx::Rect& r, double d) const {
        return {r.x(), flipped ? r.y() + d : r.y() - d, r.width(), r.height()};
    }
    gfx::Rect grownDown(const gfx::Rect& r, double d) const {
        return {r.x(), flipped ? r.y() : r.y() - d, r.width(), r.height() + d};
    }
    bool flipped;
    double height;
};

void growDownward(View& v, double d);

// The superview makes room for `grown`, whose bottom edge went down by d from `old`: what lies
// wholly below it moves down as far as the space between them does not take it in, and the
// superview grows when that would eat into its bottom margin (a margin wider than kKeptMargin
// gives up what it has beyond that).
void makeRoomBelow(View& sup, const View& grown, const gfx::Rect& old, double d) {
    const FromTop at(sup);
    const double oldBottom = at.bottom(old);
    std::vector<std::shared_ptr<View>> below;
    double gap = at.height - oldBottom, lowest = oldBottom;
    for (const auto& s : sup.subviews()) {
        if (s.get() == &grown) continue;
        const gfx::Rect f = s->frame();
        if (at.top(f) < oldBottom - kEps) continue;
        below.push_back(s);
        gap = std::min(gap, at.top(f) - oldBottom);
        lowest = std::max(lowest, at.bottom(f));
    }
    const double margin = std::max(0.0, at.height - lowest);
    double shift = 0;
    if (!below.empty()) {
        shift = std::max(0.0, d - std::max(0.0, gap - kTightGap));
        if (shift > kEps)
            for (const auto& s : below) s->setFrame(at.movedDown(s->frame(), shift));
    }
    const double newLowest = std::max(oldBottom + d, below.empty() ? 0.0 : lowest + shift);
    const double deficit = newLowest + std::min(margin, kKeptMargin) - at.height;
    if (deficit > kEps) growDownward(sup, roundUp(deficit));
}

// v grows by d at its bottom; its top edge and what it holds stay where they are.
void growDownward(View& v, double d) {
    const gfx::Rect old = v.frame();
    // Its own views keep their places under its top edge: moved here, not by their autoresizing.
    const bool autoresizes = v.autoresizesSubviews();
    v.setAutoresizesSubviews(false);
    if (!v.isFlipped())
        for (const auto& s : v.subviews()) s->setFrameOrigin({s->frame().x(), s->frame().y() + d});
    auto sup = v.superview();
    Window* window = v.window();
    if (!sup && window && window->contentView().get() == &v)
        window->setContentSize({old.width(), old.height() + d});
    else if (sup)
        v.setFrame(FromTop(*sup).grownDown(old, d));
    else
        v.setFrame({old.x(), old.y(), old.width(), old.height() + d});
    v.setAutoresizesSubviews(autoresizes);
    if (sup) makeRoomBelow(*sup, v, old, d);
}

enum class Side { Left, Right, Both };

bool sharesRow(const gfx::Rect& a, const gfx::Rect& b) {
    return std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY()) > 1;
}

// The views beside `old` on one side in its row move away as far as needed to keep the gap each
// had to the one before it (closed down to kTightGap at most), nearest first.
void pushRow(View& sup, const View& grown, const gfx::Rect& old, const gfx::Rect& now, bool leftwards) {
    std::vector<std::shared_ptr<View>> row;
    for (const auto& s : sup.subviews()) {
        if (s.get() == &grown || !sharesRow(s->frame(), old)) continue;
        const gfx::Rect f = s->frame();
        if (leftwards ? f.maxX() <= old.minX() + kEps : f.minX() >= old.maxX() - kEps) row.push_back(s);
    }
    std::sort(row.begin(), row.end(), [&](const auto& a, const auto& b) {
        return leftwards ? a->frame().maxX() > b->frame().maxX() : a->frame().minX() < b->frame().minX();
    });
    double edge = leftwards ? now.minX() : now.maxX();
    double oldEdge = leftwards ? old.minX() : old.maxX();
    for (const auto& s : row) {
        const gfx::Rect f = s->frame();
        const double gap = leftwards ? oldEdge - f.maxX() : f.minX() - oldEdge;
        const double keep = std::min(std::max(gap, 0.0), kTightGap);
        const double room = leftwards ? edge - f.maxX() : f.minX() - edge;
        if (room >= keep - kEps) break;
        const double dx = leftwards ? -(keep - room) : keep - room;
        s->setFrameOrigin({f.x() + dx, f.y()});
        oldEdge = leftwards ? f.minX() : f.maxX();
        edge = leftwards ? f.minX() + dx : f.maxX() + dx;
    }
}

void growSideways(View& v, double e, bool isButton, gfx::TextAlignment alignment) {
    const gfx::Rect old = v.frame();
    auto sup = v.superview();
    const double width = sup ? sup->frame().width() : 0;
    Side side = Side::Right;
    if (isButton)
        side = sup && old.midX() > width / 2 ? Side::Left : Side::Right;
    else if (alignment == gfx::TextAlignment::Right)
        side = Side::Left;
    else if (alignment == gfx::TextAlignment::Center)
        side = Side::Both;
    if (!isButton && sup) {
        // A label reaches no further than the margin it keeps on its other side.
        const double rightRoom = std::max(0.0, (width - old.minX()) - old.maxX());
        const double leftRoom = std::max(0.0, old.minX() - (width - old.maxX()));
        if (side == Side::Right) e = std::min(e, rightRoom);
        if (side == Side::Left) e = std::min(e, leftRoom);
        // A centred one keeps its margins equal: as far as the nearer edge lets it.
        if (side == Side::Both) e = 2 * std::min({e / 2, old.minX(), width - old.maxX()});
    }
    if (e <= kEps) return;
    const double left = side == Side::Left ? e : side == Side::Both ? std::floor(e / 2) : 0;
    const gfx::Rect now{old.x() - left, old.y(), old.width() + e, old.height()};
    v.setFrame(now);
    if (!isButton || !sup) return;
    pushRow(*sup, v, old, now, side == Side::Left);
}

// The cell whose title the pass holds in the frame, when v is such a control.
Cell* fittedCell(View& v) {
    if (dynamic_cast<PopUpButton*>(&v)) return nullptr;
    if (auto* f = dynamic_cast<TextField*>(&v)) return f->isEditable() ? nullptr : f->cell().get();
    if (auto* b = dynamic_cast<Button*>(&v)) return b->cell().get();
    return nullptr;
}

void collect(const std::shared_ptr<View>& v, std::vector<std::shared_ptr<View>>& out) {
    if (auto* tv = dynamic_cast<TextView*>(v.get()); tv && tv->isFieldEditor()) return;
    if (fittedCell(*v)) out.push_back(v);
    for (const auto& s : v->subviews()) collect(s, out);
}

}  // namespace

void fitTextsToFrames(View& root) {
    std::vector<std::shared_ptr<View>> controls;
    if (fittedCell(root)) controls.push_back(root.sharedAs<View>());
    for (const auto& s : root.subviews()) collect(s, controls);
    for (const auto& v : controls) {
        Cell* cell = fittedCell(*v);
        if (!cell) continue;
        gfx::Size need = cell->cellSizeForBounds(v->bounds());
        if (need.width > v->frame().width() + kEps)
            growSideways(*v, roundUp(need.width - v->frame().width()), dynamic_cast<Button*>(v.get()) != nullptr,
                         cell->alignment());
        need = cell->cellSizeForBounds(v->bounds());
        if (need.height > v->frame().height() + kEps) growDownward(*v, roundUp(need.height - v->frame().height()));
    }
}

}  // namespace ui
