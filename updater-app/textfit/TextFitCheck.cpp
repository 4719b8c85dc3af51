/*
 * Walks a window's view tree, gathers each piece of text it finds with the rectangle meant for it,
 * has pango measure the text, and records a finding wherever the measured box does not fit or is
 * covered. The work runs in two stages: a Collector fills a list of items and a list of plain leaf
 * views, then WindowCheck::check measures the items and compares them. Text comparisons are made
 * in window coordinates; only the last step, about child windows, uses screen coordinates. Items
 * and leaves hold plain pointers into the view tree, so the window must stay alive and unchanged
 * during a check.
 */
#include "TextFitCheck.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <typeinfo>

#include "gfx/Text.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/PopUpButton.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/View.h"

namespace textfit {

namespace {

// Half a point either way is rounding, not a fault.
constexpr double kSlack = 0.5;

std::string className(const void* object, const std::type_info& type) {
    (void)object;
    int status = 0;
    // The demangler allocates the name with malloc, so it is copied into a string before being
    // freed. When it fails the mangled name is used, and freeing the null result does nothing.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    // Whole numbers lose their decimal: 24 prints as "24.0" and becomes "24", while 12.34 stays
    // "12.3".
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

std::string rectText(const gfx::Rect& r) {
    return "(" + number(r.x()) + ", " + number(r.y()) + ") " + number(r.width()) + "x" + number(r.height());
}

// The part of a that lies inside b, counting a slack at every edge.
bool inside(const gfx::Rect& a, const gfx::Rect& b) {
    // All four edges must hold, each with the slack: against a right edge at 100, one at 100.5
    // passes and one at 100.6 fails.
    return a.minX() >= b.minX() - kSlack && a.maxX() <= b.maxX() + kSlack && a.minY() >= b.minY() - kSlack &&
           a.maxY() <= b.maxY() + kSlack;
}

double overlapArea(const gfx::Rect& a, const gfx::Rect& b) {
    const double w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    // Both sides are tested before multiplying, since rectangles apart in both directions give two
    // negative lengths whose product is positive. Spans 10 to 130 and 40 to 160 share 90 points;
    // at a common height of 24 the area is 2160.
    return w > 0 && h > 0 ? w * h : 0;
}

// Filled in two steps: the Collector sets everything up to shortens, and check() sets box and
// facts once the text is measured.
struct Item {
    const ui::View* view = nullptr;
    std::string control;
    std::string text;
    gfx::TextAttributes attrs;
    gfx::Rect rect;   // the title rectangle, window coordinates
    gfx::Rect shows;  // what of the control shows on the screen, window coordinates
    bool shortens = false;
    gfx::Rect box;  // where the laid-out text stands
    gfx::TextLayoutFacts facts;
};

bool wraps(const gfx::TextAttributes& a) {
    return a.lineBreak == gfx::LineBreakMode::WordWrap || a.lineBreak == gfx::LineBreakMode::CharWrap;
}

bool shortening(const gfx::TextAttributes& a) {
    return a.lineBreak == gfx::LineBreakMode::TruncateHead || a.lineBreak == gfx::LineBreakMode::TruncateTail ||
           a.lineBreak == gfx::LineBreakMode::TruncateMiddle;
}

class Collector {
public:
    Collector(const ui::Window& window) : window_(window) {
        const auto content = window.contentView();
        contentRect_ = content ? content->frame() : gfx::Rect{};
    }

    void walk(const ui::View& v) {
        // Returning here also skips the subviews, so nothing inside a hidden view is collected.
        if (v.isHidden()) return;
        // The editor of a field being edited is left out here and the field itself in addControl,
        // so text in the middle of an edit is not checked.
        if (auto tv = dynamic_cast<const ui::TextView*>(&v); tv && tv->isFieldEditor()) return;
        if (auto table = dynamic_cast<const ui::TableView*>(&v)) {
            addTable(*table);
        } else if (auto header = dynamic_cast<const ui::TableHeaderView*>(&v)) {
            addHeader(*header);
        } else if (auto control = dynamic_cast<const ui::Control*>(&v)) {
            addControl(*control);
        } else if (v.subviews().empty()) {
            // Only a childless view that is no table, heading or control gets here. Such leaves
            // carry no text to check but may cover the text of others.
            leaves_.push_back(&v);
        }
        for (const auto& s : v.subviews()) walk(*s);
    }

    std::vector<Item> items;
    std::vector<const ui::View*> leaves_;

private:
    gfx::Rect shows(const ui::View& v) const {
        return v.convertRectToView(v.visibleRect(), nullptr).intersection(contentRect_);
    }

    void add(const ui::View& v, const std::string& control, const ui::Cell& cell, const gfx::Rect& cellFrame,
             bool shortens) {
        if (cell.type() == ui::CellType::Image) return;
        const std::string text = cell.stringValue();
        if (text.empty()) return;
        const gfx::Rect title = cell.titleRectForBounds(cellFrame);
        // Both sides must be empty for the text to be dropped: a title 0 wide and 20 high is kept,
        // and is then reported as cut at the side.
        if (title.width() <= 0 && title.height() <= 0) return;  // a picture alone
        Item item;
        item.view = &v;
        item.control = control;
        item.text = text;
        item.attrs = cell.titleAttributes();
        item.rect = v.convertRectToView(title, nullptr);
        item.shows = shows(v);
        item.shortens = shortens || shortening(item.attrs);
        items.push_back(std::move(item));
    }

    void addControl(const ui::Control& c) {
        auto cell = c.cell();
        if (!cell) return;
        const std::string name = className(&c, typeid(c)) + " at " + rectText(c.frame());
        // A pop-up counts as shortening its title whatever its line-break mode, so its width is
        // not tested, but its height still is.
        if (dynamic_cast<const ui::PopUpButton*>(&c)) return add(c, name, *cell, c.bounds(), true);
        if (auto f = dynamic_cast<const ui::TextField*>(&c); f && f->currentEditor()) return;
        if (dynamic_cast<const ui::TextField*>(&c) || dynamic_cast<const ui::Button*>(&c))
            add(c, name, *cell, c.bounds(), false);
    }

    void addTable(const ui::TableView& t) {
        auto& table = const_cast<ui::TableView&>(t);
        const gfx::Rect visible = t.visibleRect();
        for (int i = 0; i < t.numberOfColumns(); ++i) {
            const auto& column = t.tableColumns()[std::size_t(i)];
            if (column->isHidden() || !column->dataCell()) continue;
            for (int row = 0; row < t.numberOfRows(); ++row) {
                const gfx::Rect frame = t.cellFrameForDrawing(i, row);
                // Rows scrolled wholly out of sight are skipped; a row partly in sight is still
                // collected.
                if (!frame.intersects(visible)) continue;
                // The column has one data cell for all its rows, so each row's value is set on a
                // copy and the column's own cell is left as it was.
                auto cell = column->dataCell()->copy();
                cell->setObjectValue(table.objectValueAt(column.get(), row));
                add(t, "cell of column \"" + column->identifier() + "\", row " + std::to_string(row), *cell, frame,
                    false);
            }
        }
    }

    void addHeader(const ui::TableHeaderView& h) {
        const ui::TableView* t = h.tableView();
        if (!t) return;
        for (int i = 0; i < t->numberOfColumns(); ++i) {
            const auto& column = t->tableColumns()[std::size_t(i)];
            if (column->isHidden() || !column->headerCell()) continue;
            add(h, "heading of column \"" + column->identifier() + "\"", *column->headerCell(),
                h.headerRectOfColumn(i), false);
        }
    }

    const ui::Window& window_;
    gfx::Rect contentRect_;
};

// True for a view and itself, its ancestors or its descendants, so that a control's own parts do
// not count as covering its text.
bool related(const ui::View* a, const ui::View* b) {
    return a == b || a->isDescendantOf(b) || b->isDescendantOf(a);
}

}  // namespace

std::string toString(const Finding& f) {
    std::string text;
    // Line breaks are written as visible escapes, which keeps a finding on one line.
    for (char c : f.text) {
        if (c == '\n') text += "\\n";
        else if (c == '\r') text += "\\r";
        else text += c;
    }
    return f.description + " [" + f.language + "] " + f.control + " \"" + text + "\": " + f.what;
}

void WindowCheck::add(const std::string& control, const std::string& text, const std::string& what) {
    findings_.push_back({description_, language_, control, text, what});
}

// Findings add up over repeated calls on one object, and a window without a content view adds
// none.
void WindowCheck::check(const ui::Window& window) {
    const auto content = window.contentView();
    if (!content) return;
    Collector collect(window);
    collect.walk(*content);
    std::vector<Item>& items = collect.items;

    for (Item& item : items) {
        // Text that does not wrap is measured with no width limit, giving its natural width to
        // compare below. Wrapping text gets its real width, so a lack of room shows as more lines
        // and too much height.
        item.facts = gfx::pangoLayoutFacts(item.text, item.attrs, wraps(item.attrs) ? item.rect.width() : -1);
        const double lw = item.facts.logical.width, lh = item.facts.logical.height;
        double x = item.rect.x();
        if (item.attrs.alignment == gfx::TextAlignment::Right) x = item.rect.maxX() - lw;
        if (item.attrs.alignment == gfx::TextAlignment::Center) x = item.rect.x() + (item.rect.width() - lw) / 2;
        // Centred vertically whatever the alignment: a text 34 high in a rectangle at y 10 and 18
        // high starts at 2, spilling over equally above and below. Horizontally, a text 80 wide in
        // a rectangle at x 10 and 200 wide starts at 10, 70 or 130 for left, centre or right.
        item.box = {x, item.rect.y() + (item.rect.height() - lh) / 2, lw, lh};

        if (item.facts.unknownGlyphs > 0)
            add(item.control, item.text,
                std::to_string(item.facts.unknownGlyphs) + " of its characters have no glyph in any installed font");
        if (lh > item.rect.height() + kSlack)
            add(item.control, item.text,
                "its " + std::to_string(item.facts.lines) + " line(s) need " + number(lh) + " points of height, its frame " +
                    "gives " + number(item.rect.height()) + ": lines are cut off");
        if (!item.shortens && lw > item.rect.width() + kSlack)
            add(item.control, item.text,
                "it is " + number(lw) + " points wide on " + std::to_string(item.facts.lines) + " line(s), its frame " +
                    "gives " + number(item.rect.width()) + ": it is cut at the side");
        // Only the part within the title rectangle is compared with what shows, so text
        // overflowing its own frame is not reported a second time here.
        const gfx::Rect drawn = item.box.intersection(item.rect);
        if (!drawn.isEmpty() && !inside(drawn, item.shows))
            add(item.control, item.text,
                "it stands at " + rectText(drawn) + " of the window, of which only " + rectText(item.shows) +
                    " shows: its superview or the window cuts it");
    }

    // A second pass, because each comparison needs the boxes of later items too. Every pair is met
    // once and reported against the earlier item.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const gfx::Rect a = items[i].box.intersection(items[i].rect);
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            // Cells of one table, or headings of one header, share a view and are not compared
            // with each other.
            if (items[i].view == items[j].view) continue;
            const gfx::Rect b = items[j].box.intersection(items[j].rect);
            // An overlap of up to one square point is let pass, such as a strip 0.5 wide and 2
            // high.
            if (overlapArea(a, b) > 1.0)
                add(items[i].control, items[i].text,
                    "it overlaps the text of " + items[j].control + " \"" + items[j].text + "\"");
        }
        for (const ui::View* leaf : collect.leaves_) {
            if (related(leaf, items[i].view)) continue;
            const gfx::Rect r = leaf->convertRectToView(leaf->bounds(), nullptr);
            if (overlapArea(a, r) > 1.0)
                add(items[i].control, items[i].text,
                    "it lies under " + className(leaf, typeid(*leaf)) + " at " + rectText(r));
        }
    }

    // Another window of its own over its content: a child window laid over the top, say.
    const gfx::Rect contentOnScreen{window.frame().x() + content->frame().x(), window.frame().y() + content->frame().y(),
                                    content->frame().width(), content->frame().height()};
    const auto ordered = ui::Application::shared().orderedWindows();
    bool above = false;
    // The list runs from back to front, so only windows after this one lie above it. Of those,
    // only visible direct children count.
    for (const auto& other : ordered) {
        if (other.get() == &window) {
            above = true;
            continue;
        }
        if (!above || !other->isVisible() || other->parentWindow() != &window) continue;
        const double covered = overlapArea(other->frame(), contentOnScreen);
        // Any shared area is reported, without slack: a 300 by 20 child wholly over the content
        // covers 6000 square points, one that merely touches its edge covers 0.
        if (covered > 0)
            add("window " + std::to_string(other->windowNumber()) + " at " + rectText(other->frame()), other->title(),
                "a window of its own lies over " + number(covered) + " square points of its content " +
                    rectText(contentOnScreen));
    }
}

}  // namespace textfit
