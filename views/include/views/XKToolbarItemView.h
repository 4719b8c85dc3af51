#pragma once
// Toolbar items: plain containers that a toolbar placeholder lays out in a row. A button item
// holds a button with a label field under it; a separator item holds a toolbar separator image
// view. An item lays itself out for the toolbar's button size and label mode in adjustFrame();
// the toolbar decides where items go and which are shown. Items are not skinned themselves.
// Unflipped coordinates (origin at the bottom left).

#include <memory>
#include <string>

#include "gfx/Image.h"
#include "ui/View.h"

namespace ui {
class Button;
class TextField;
}  // namespace ui

class XKToolbarItemView : public ui::View {
public:
    enum Kind : int { kNone = 0, kButton = 1, kSeparator = 2 };
    enum State : int { kShown = 1, kHidden = 2 };

    using ui::View::View;
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;

    int kind() const { return kind_; }
    void setKind(int k) { kind_ = k; }
    int itemTag() const { return itemTag_; }
    void setItemTag(int t) { itemTag_ = t; }
    int state() const { return state_; }
    void setState(int s) { state_ = s; }
    bool displayLabel() const { return displayLabel_; }
    virtual void setDisplayLabel(bool b) { displayLabel_ = b; }
    float buttonSize() const { return buttonSize_; }
    virtual void setButtonSize(float s) { buttonSize_ = s; }

    const gfx::Rect& defaultFrame() const { return defaultFrame_; }
    void setDefaultFrame(const gfx::Rect& r);
    void setDefaultFrameOrigin(gfx::Point p);
    void setTBItemDescription(std::string d) { tbItemDescription_ = std::move(d); }
    const std::string& getTBItemDescription() const { return tbItemDescription_; }

    // A copy the toolbar can show in a second place; none on the base class.
    virtual std::shared_ptr<XKToolbarItemView> duplicate() const { return nullptr; }
    virtual void adjustFrame() {}
    virtual gfx::ImagePtr iconImage() const { return nullptr; }
    virtual std::string getLabelString() const { return {}; }
    void drawRect(gfx::GraphicsContext&, const gfx::Rect&) override {}

protected:
    int kind_ = kNone;
    int itemTag_ = 0;
    int state_ = kShown;
    bool displayLabel_ = true;
    std::string tbItemDescription_;
    gfx::Rect defaultFrame_;
    float buttonSize_ = 48.0f;
};

class XKToolbarButtonItemView : public XKToolbarItemView {
public:
    using XKToolbarItemView::XKToolbarItemView;
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;
    // Binds the button and the label field among the subviews.
    void awakeFromNib() override;

    void setDisplayLabel(bool b) override;
    void adjustFrame() override;
    std::string getLabelString() const override;
    gfx::ImagePtr iconImage() const override;

    const std::shared_ptr<ui::View>& button() const { return button_; }
    const std::shared_ptr<ui::TextField>& labelField() const { return labelField_; }

private:
    std::shared_ptr<ui::View> button_;
    std::shared_ptr<ui::TextField> labelField_;
};

class XKToolbarSeparatorItemView : public XKToolbarItemView {
public:
    using XKToolbarItemView::XKToolbarItemView;
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;
    void awakeFromNib() override;

    gfx::Point defaultOrigin() const { return defaultOrigin_; }
    void setDefaultOrigin(gfx::Point p) { defaultOrigin_ = p; }
    // Always a plain separator item, whatever edition kind this one is.
    std::shared_ptr<XKToolbarItemView> duplicate() const override;
    void adjustFrame() override;
    gfx::ImagePtr iconImage() const override;

private:
    gfx::Point defaultOrigin_;
};

// Edition kinds: interface descriptions of the product editions name them; no behaviour of their own.
class XKToolbarPivotButtonItemView : public XKToolbarButtonItemView {
    using XKToolbarButtonItemView::XKToolbarButtonItemView;
};
class XKToolbarCorvelButtonItemView : public XKToolbarButtonItemView {
    using XKToolbarButtonItemView::XKToolbarButtonItemView;
};
class XKToolbarKestraButtonItemView : public XKToolbarButtonItemView {
    using XKToolbarButtonItemView::XKToolbarButtonItemView;
};
class XKToolbarPivotSeparatorItemView : public XKToolbarSeparatorItemView {
    using XKToolbarSeparatorItemView::XKToolbarSeparatorItemView;
};
class XKToolbarCorvelSeparatorItemView : public XKToolbarSeparatorItemView {
    using XKToolbarSeparatorItemView::XKToolbarSeparatorItemView;
};
class XKToolbarKestraSeparatorItemView : public XKToolbarSeparatorItemView {
    using XKToolbarSeparatorItemView::XKToolbarSeparatorItemView;
};
