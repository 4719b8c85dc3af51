#pragma once
// Pane placeholders: the skinned frame of one pane of a palette or side panel. A header bar of
// three skin pieces with an optional icon, a title and an optional close button; below it a body
// filled with a skin colour and optionally framed by eight skin images. A click on the close
// button (or the selection box's disclosure triangle) only posts a notification: the client
// decides what closes or collapses, and calls doOpenClosePane() back for the selection box.
//
// A kind's flags are set in initVariables(), before the first skin change, because the skin
// change loads only the images the flags ask for. Unflipped coordinates.

#include <cstdint>
#include <string>

#include "gfx/Text.h"
#include "views/XKView.h"

inline constexpr const char* kXKPlaceholderCloseButtonNotification = "xkPlaceholderCloseButtonNotification";
inline constexpr const char* kXKPlaceholderTriangleButtonNotification = "xkPlaceholderTriangleButtonNotification";

class XKPanePlaceholderView : public XKView {
public:
    using XKView::XKView;

    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    void mouseDown(ui::Event& e) override;

    void setTitleString(std::string title);
    const std::string& titleString() const { return titleString_; }
    void setNeedsCloseButton(bool b) { needCloseButton_ = b; }
    bool needsCloseButton() const { return needCloseButton_; }
    void setNeedsFrameLine(bool b) { needFrameLine_ = b; }
    bool needsFrameLine() const { return needFrameLine_; }
    float leftSpace() const { return leftSpace_; }
    const gfx::ImagePtr& iconImage() const { return iconImage_; }
    const gfx::ImagePtr& buttonImage() const { return buttonImage_; }
    const gfx::TextAttributes& titleAttribute() const { return titleAttribute_; }

    gfx::Rect calcButtonRect() const;
    // Only the size of the rectangle is used.
    void drawBorder(gfx::GraphicsContext& ctx, const gfx::Rect& rect) const;

protected:
    bool hasHeader() const { return headerLeftImage_ && headerMiddleImage_ && headerRightImage_; }
    double headerHeight() const { return headerLeftImage_ ? headerLeftImage_->size().height : 0; }

    gfx::ImagePtr headerLeftImage_, headerMiddleImage_, headerRightImage_;
    gfx::ImagePtr buttonImage_;
    gfx::ImagePtr leftLineImage_, rightLineImage_, topLineImage_, bottomLineImage_;
    gfx::ImagePtr leftTopLineImage_, rightTopLineImage_, leftBottomLineImage_, rightBottomLineImage_;
    gfx::ImagePtr iconImage_;
    std::string titleString_;
    gfx::TextAttributes titleAttribute_;
    float leftSpace_ = 0;
    bool needCloseButton_ = true;
    bool needFrameLine_ = true;
    float topSpace_ = 0;
};

class XKPaneBannerPlaceholderView : public XKPanePlaceholderView {
public:
    using XKPanePlaceholderView::XKPanePlaceholderView;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKPanePluginPlaceholderView : public XKPanePlaceholderView {
public:
    using XKPanePlaceholderView::XKPanePlaceholderView;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKPaneBrowsePlaceholderView : public XKPanePlaceholderView {
public:
    using XKPanePlaceholderView::XKPanePlaceholderView;
    void handleSkinChanged(const core::Notification& n) override;
};

class XKPanePluginOptionPlaceholderView : public XKPanePlaceholderView {
public:
    using XKPanePlaceholderView::XKPanePlaceholderView;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

private:
    gfx::ImagePtr rightLineImageOption_, topLineImageOption_, bottomLineImageOption_;
    gfx::ImagePtr rightTopLineImageOption_, rightBottomLineImageOption_, leftTopLineImageOption_;
    gfx::ImagePtr leftBottomLineImageOption_, leftLineImageOption_;
};

class XKPaneSelectionBoxPlaceholderView : public XKPanePlaceholderView {
public:
    using XKPanePlaceholderView::XKPanePlaceholderView;
    void initVariables() override;
    void handleSkinChanged(const core::Notification& n) override;
    // The first subview becomes the content shown while open.
    void awakeFromNib() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    void mouseDown(ui::Event& e) override;

    bool isOpen() const { return isOpen_; }
    void doOpenClosePane(bool open);
    void setItemNum(std::int32_t count, std::int64_t size, std::string description);
    gfx::Rect calcTriangleRect() const;
    // The attributes the description is drawn with: shrunk in 0.1-point steps until it fits.
    gfx::TextAttributes descriptionAttributes() const;
    const std::shared_ptr<ui::View>& subviewParentView() const { return subviewParentView_; }

protected:
    virtual const char* selectionIconID() const { return nullptr; }
    virtual bool fillsBody() const { return true; }

private:
    double middleHeight() const { return headerMiddleImage_ ? headerMiddleImage_->size().height : 0; }

    gfx::ImagePtr triangleOpenImage_, triangleCloseImage_, selectionIcon_;
    bool isOpen_ = true;
    std::shared_ptr<ui::View> subviewParentView_;
    std::int32_t numOfItems_ = 0;
    std::int64_t itemsSize_ = 0;
    std::string descriptionString_;
};

class XKPaneSelectionBoxAPlaceholderView : public XKPaneSelectionBoxPlaceholderView {
public:
    using XKPaneSelectionBoxPlaceholderView::XKPaneSelectionBoxPlaceholderView;

protected:
    const char* selectionIconID() const override { return "ZOR_IDC_SELECTION_BOX_A_ICON"; }
    bool fillsBody() const override { return false; }
};

class XKPaneSelectionBoxBPlaceholderView : public XKPaneSelectionBoxPlaceholderView {
public:
    using XKPaneSelectionBoxPlaceholderView::XKPaneSelectionBoxPlaceholderView;

protected:
    const char* selectionIconID() const override { return "ZOR_IDC_SELECTION_BOX_B_ICON"; }
    bool fillsBody() const override { return false; }
};
