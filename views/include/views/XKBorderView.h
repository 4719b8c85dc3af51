#pragma once
// Border views: a frame around a rectangular area from eight skin images, four corners at their
// own size and four edges stretched between them; XKBorderWithCenterView adds a ninth image
// stretched over the inside. The "DrawView" kinds first fill the bounds inset by fixed margins
// with a colour (a skin colour, or the bottom-left pixel of a skin image).
//
// Pieces are placed from the frame, never from the dirty rectangle; a missing piece counts as
// 0 x 0. A flipped view places them from the top (corners stay upright, and so do the stretched
// pieces).
//
// XKThumbAreaBorder1View (and its kind) and XKThumbTransParentView grow in height by the "diff" of
// "xkRequirePluginThumbSizeChange", unless their container resizes itself.

#include <array>
#include <string>

#include "views/XKView.h"

inline constexpr const char kXKRequirePluginThumbSizeChange[] = "xkRequirePluginThumbSizeChange";

// The pieces of a frame; a null image is a piece the skin or the kind leaves out.
struct XKBorderImages {
    gfx::ImagePtr left, right, top, bottom;
    gfx::ImagePtr leftTop, rightTop, leftBottom, rightBottom;
    gfx::ImagePtr center;
};

// The skin identifiers of a frame's pieces; an empty one leaves that piece out.
struct XKBorderIdentifiers {
    // stem + "_LEFT", "_RIGHT", "_CENTER_TOP", "_CENTER_BOTTOM", "_LEFT_TOP", "_RIGHT_TOP",
    // "_LEFT_BOTTOM", "_RIGHT_BOTTOM" (and "_CENTER" when withCenter), each followed by suffix.
    static XKBorderIdentifiers fromStem(const std::string& stem, const std::string& suffix = "",
                                        bool withCenter = false);
    // Leaves out the right edge, the bottom edge and the bottom-right corner: an open frame.
    XKBorderIdentifiers& openAtRightAndBottom();

    std::string left, right, top, bottom, leftTop, rightTop, leftBottom, rightBottom, center;
};

struct XKBorderMargins {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// Draws the frame of a view of `size` into ctx (the view's own coordinates).
void XKBorderDraw(gfx::GraphicsContext& ctx, const XKBorderImages& images, gfx::Size size, const gfx::Rect& bounds,
                  const std::optional<gfx::Color>& fill, const XKBorderMargins& margins, bool flipped);

class XKBorderView : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

    // The order is left, top, right, bottom, then the corners. No redisplay.
    void setImagesLeft(gfx::ImagePtr left, gfx::ImagePtr top, gfx::ImagePtr right, gfx::ImagePtr bottom,
                       gfx::ImagePtr topLeft, gfx::ImagePtr topRight, gfx::ImagePtr bottomLeft,
                       gfx::ImagePtr bottomRight);
    const XKBorderImages& images() const { return images_; }
    const XKBorderMargins& margins() const { return margins_; }

protected:
    // Refills every piece from the skin (a piece without identifier becomes null), redisplays.
    void loadImages(const core::Notification& n, const XKBorderIdentifiers& ids);

    XKBorderImages images_;
    XKBorderMargins margins_;
};

class XKBorderWithCenterView : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

    void setImagesLeft(gfx::ImagePtr left, gfx::ImagePtr top, gfx::ImagePtr right, gfx::ImagePtr bottom,
                       gfx::ImagePtr topLeft, gfx::ImagePtr topRight, gfx::ImagePtr bottomLeft,
                       gfx::ImagePtr bottomRight, gfx::ImagePtr center);
    const XKBorderImages& images() const { return images_; }
    const XKBorderMargins& margins() const { return margins_; }

protected:
    void loadImages(const core::Notification& n, const XKBorderIdentifiers& ids);

    XKBorderImages images_;
    XKBorderMargins margins_;
};

class XKBorder1View : public XKBorderView {
public:
    using XKBorderView::XKBorderView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKBorder1DrawView : public XKBorder1View {
public:
    using XKBorder1View::XKBorder1View;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKBorder4View : public XKBorderView {
public:
    using XKBorderView::XKBorderView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKBorder5View : public XKBorderView {
public:
    using XKBorderView::XKBorderView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKBorder6View : public XKBorderView {
public:
    using XKBorderView::XKBorderView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKBorder6DrawView : public XKBorder6View {
public:
    using XKBorder6View::XKBorder6View;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKBorderMainMenuView : public XKBorderView {
public:
    using XKBorderView::XKBorderView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKSettingAreaBorderView : public XKBorderView {
public:
    using XKBorderView::XKBorderView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKQSGLowerCommentView : public XKBorderView {
public:
    using XKBorderView::XKBorderView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKDialogMessageBoxView : public XKBorderView {
public:
    using XKBorderView::XKBorderView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKDisplayAreaBorderView : public XKBorderView {
public:
    using XKBorderView::XKBorderView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKDisplayAreaBorderDrawView : public XKDisplayAreaBorderView {
public:
    using XKDisplayAreaBorderView::XKDisplayAreaBorderView;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKGroupBoxFrameView : public XKBorderView {
public:
    using XKBorderView::XKBorderView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKThumbAreaBorder1View : public XKBorderView {
public:
    using XKBorderView::XKBorderView;
    void addNotifications() override;
    void handleSkinChanged(const core::Notification& n) override;
    void receiveThumbSizeChangeNotification(const core::Notification& n);
};

class XKThumbAreaBorder1DrawView : public XKThumbAreaBorder1View {
public:
    using XKThumbAreaBorder1View::XKThumbAreaBorder1View;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKQSGUpperCommentView : public XKBorderWithCenterView {
public:
    using XKBorderWithCenterView::XKBorderWithCenterView;
    void handleSkinChanged(const core::Notification& n) override;
};

// A transparent container that grows with the thumbnails; nested ones all grow.
class XKThumbTransParentView : public ui::View {
public:
    using ui::View::View;
    ~XKThumbTransParentView() override;
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;
    void receiveThumbSizeChangeNotification(const core::Notification& n);

private:
    void observe();
};

// The change of height a thumbnail-size announcement carries; 0 when it carries no number.
float XKThumbSizeDiff(const core::Notification& n);
// Grows the view by diff and has a superview that answers "adjustSubviews" lay out again.
void XKGrowViewBy(ui::View& view, float diff);
