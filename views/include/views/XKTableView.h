#pragma once
// Skinned tables, outlines and text views. They take their background, grid, header and text
// colours from the skin and follow skin changes, but derive from the platform's classes, so each
// runs the skin registration itself: the table and the outline when loaded from an interface
// description (awakeFromNib; one made in code is not skinned), the text view also when made in
// code. The table puts skinned header cells and a skinned corner view in place and paints only
// the selected row (the last one selected) with a flat fill.

#include <string>
#include <vector>

#include "XKSkinFramework/XKSkinFollower.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "views/XKView.h"

// The selection fill both views use in place of the platform's highlighting.
struct XKSelectionFill {
    // What the first column's data cell, prepared for the row, answers as its highlight colour
    // for the row's rectangle; none when there is no such cell.
    static std::optional<gfx::Color> highlightColor(ui::TableView& table, int row, const gfx::Rect& rowRect);
    static void draw(ui::TableView& table, gfx::GraphicsContext& ctx, int row, const gfx::Rect& rowRect, double inset);
};

class XKTableView : public XKSkinFollower<ui::TableView> {
public:
    using XKSkinFollower::XKSkinFollower;

    void awakeFromNib() override;
    virtual void initVariables() {}
    virtual void addNotifications() { prepareObserverForNotice(); }
    void handleSkinChanged(const core::Notification& n) override;
    // Only the row reported as the selected one: its rectangle 1 point smaller on every side,
    // filled flat.
    void drawSelectionOfRow(gfx::GraphicsContext& ctx, int row, const gfx::Rect& rowRect) override;
};

class XKOutlineView : public XKSkinFollower<ui::OutlineView> {
public:
    using XKSkinFollower::XKSkinFollower;

    void awakeFromNib() override;
    virtual void initVariables() {}
    virtual void addNotifications() { prepareObserverForNotice(); }
    void handleSkinChanged(const core::Notification& n) override;
    // Only the row reported as the selected one, its whole rectangle filled flat.
    void drawSelectionOfRow(gfx::GraphicsContext& ctx, int row, const gfx::Rect& rowRect) override;
};

class XKTableHeaderCell : public XKSkinFollower<ui::TableHeaderCell> {
public:
    XKTableHeaderCell() = default;
    explicit XKTableHeaderCell(std::string title) : XKSkinFollower(std::move(title)) {}
    XKTableHeaderCell(const XKTableHeaderCell&) = default;

    // Made with core::make: registers with the skin and draws its background.
    bool init() override;
    bool initWithCoder(ui::Coder& coder) override;
    // The copy follows the skin on its own.
    std::shared_ptr<ui::Cell> copy() const override;

    void handleSkinChanged(const core::Notification& n) override;
    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) override;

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

class XKTextView : public XKSkinFollower<ui::TextView> {
public:
    using XKSkinFollower::XKSkinFollower;

    bool initWithFrame(const gfx::Rect& frame) override;
    void awakeFromNib() override;
    virtual void initVariables();
    virtual void addNotifications() { prepareObserverForNotice(); }
    void handleSkinChanged(const core::Notification& n) override;

    // Commits what an input method is composing before giving up the keyboard.
    bool resignFirstResponder() override;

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
