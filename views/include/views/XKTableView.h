#pragma once
// Skinned tables, outlines and text views. They take their background, grid, header and text
// colours from the skin and follow skin changes, but derive from the platform's classes, so each
// runs the skin registration itself: the table and the outline when loaded from an interface
// description (awakeFromNib; one made in code is not skinned), the text view also when made in
// code. The table puts skinned header cells and a skinned corner view in place and paints only
// the selected row (the last one selected) with a flat fill.

#include <string>
#include <vector>

#include "ui/TableView.h"
#include "ui/TextView.h"
#include "views/XKView.h"

// The registration shared by the skinned classes that are not XKViews.
class XKSkinFollower {
public:
    // Observes XKSkinChangeSkin with the skin-change selector and announces `object`.
    static void observe(core::Object& object);
    static void announce(const std::shared_ptr<core::Object>& object);
};

// The selection fill both views use in place of the platform's highlighting.
struct XKSelectionFill {
    // The colour of the first column's data cell for a selected row; none when there is no such
    // cell.
    static std::optional<gfx::Color> highlightColor(ui::TableView& table, int row);
    static void draw(ui::TableView& table, gfx::GraphicsContext& ctx, double inset);
};

class XKTableView : public ui::TableView {
public:
    using ui::TableView::TableView;
    ~XKTableView() override;

    void awakeFromNib() override;
    virtual void initVariables() {}
    virtual void addNotifications();
    virtual void notifyControlIsCreated();
    virtual void handleSkinChanged(const core::Notification& n);
    // The selected row's rectangle, 1 point smaller on every side, filled flat.
    virtual void highlightSelectionInClipRect(gfx::GraphicsContext& ctx, const gfx::Rect& clip);

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    void drawRow(gfx::GraphicsContext& ctx, int row, const gfx::Rect& clip) override;
    const core::SelectorTable& selectorTable() const override;
};

class XKOutlineView : public ui::OutlineView {
public:
    using ui::OutlineView::OutlineView;
    ~XKOutlineView() override;

    void awakeFromNib() override;
    virtual void initVariables() {}
    virtual void addNotifications();
    virtual void notifyControlIsCreated();
    virtual void handleSkinChanged(const core::Notification& n);
    // The whole rectangle of the selected row, filled flat.
    virtual void highlightSelectionInClipRect(gfx::GraphicsContext& ctx, const gfx::Rect& clip);

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    void drawRow(gfx::GraphicsContext& ctx, int row, const gfx::Rect& clip) override;
    const core::SelectorTable& selectorTable() const override;
};

class XKTableHeaderCell : public ui::TableHeaderCell {
public:
    XKTableHeaderCell() = default;
    explicit XKTableHeaderCell(std::string title) : ui::TableHeaderCell(std::move(title)) {}
    XKTableHeaderCell(const XKTableHeaderCell&) = default;
    ~XKTableHeaderCell() override;

    // Made with core::make: registers with the skin and draws its background.
    bool init() override;
    bool initWithCoder(ui::Coder& coder) override;
    std::shared_ptr<ui::Cell> copy() const override;

    void addNotifications();
    void notifyControlIsCreated();
    void handleSkinChanged(const core::Notification& n);
    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) override;
    const core::SelectorTable& selectorTable() const override;

    const std::optional<gfx::Color>& drawTextColor() const { return drawTextColor_; }
    const std::optional<gfx::Color>& gridColor() const { return gridColor_; }

private:
    void finishInit();

    std::optional<gfx::Color> drawTextColor_;
    std::optional<gfx::Color> gridColor_;
};

class XKTableCornerView : public XKView {
public:
    using XKView::XKView;
    void handleSkinChanged(const core::Notification& n) override;
    // Only the bottom edge keeps its grid-coloured line.
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    const std::optional<gfx::Color>& gridColor() const { return gridColor_; }

private:
    std::optional<gfx::Color> gridColor_;
};

// What a drag over a text view carries and what the view answers.
struct XKDraggingInfo {
    std::vector<std::string> pasteboardTypes;
};
inline constexpr const char kXKStringPboardType[] = "NSStringPboardType";
inline constexpr const char kXKFilenamesPboardType[] = "NSFilenamesPboardType";
enum class XKDragOperation : unsigned { None = 0, Copy = 1 };

class XKTextView : public ui::TextView {
public:
    using ui::TextView::TextView;
    ~XKTextView() override;

    bool initWithFrame(const gfx::Rect& frame) override;
    void awakeFromNib() override;
    virtual void initVariables();
    virtual void addNotifications();
    virtual void notifyControlIsCreated();
    virtual void handleSkinChanged(const core::Notification& n);
    const core::SelectorTable& selectorTable() const override;

    void setCanPerformDrag(bool allowed) { canPerformDrag_ = allowed; }
    bool canPerformDrag() const { return canPerformDrag_; }
    // Refused while dragging is not allowed; otherwise the text view takes text and files.
    virtual XKDragOperation draggingEntered(const XKDraggingInfo& info);
    virtual XKDragOperation draggingUpdated(const XKDraggingInfo& info);
    virtual bool prepareForDragOperation(const XKDraggingInfo& info);
    virtual bool performDragOperation(const XKDraggingInfo& info);

protected:
    // What a text view answers to a drag it does not refuse.
    static XKDragOperation acceptedOperation(const XKDraggingInfo& info);

private:
    bool canPerformDrag_ = true;
};

// A diary text view: dragged files are refused, dragged text is taken.
class PVDiaryTextView : public XKTextView {
public:
    using XKTextView::XKTextView;
    XKDragOperation draggingEntered(const XKDraggingInfo& info) override;
    XKDragOperation draggingUpdated(const XKDraggingInfo& info) override;
};
