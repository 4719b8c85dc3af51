#pragma once
// XKPopUpButton and XKPopUpButtonCell: the skinned pop-up list in two looks chosen by the cell's
// skin type: 0 a framed text box with a drop-down button on its right, 1 a toolbar icon with a
// small arrow. The cell owns the images; setting its key announces it at once, so a cell made in
// code takes the skin then and does not follow later changes, while a cell read from an
// interface description observes the skin and follows every change.

#include <optional>
#include <string>

#include "XKSkinFramework/XKSkinFollower.h"
#include "ui/PopUpButton.h"

class XKPopUpButtonCell : public XKSkinFollower<ui::PopUpButtonCell> {
public:
    XKPopUpButtonCell();
    XKPopUpButtonCell(std::string title, bool pullsDown);
    XKPopUpButtonCell(const XKPopUpButtonCell& other);
    std::shared_ptr<ui::Cell> copy() const override { return ui::copyCell(*this); }

    bool init() override;
    bool initWithCoder(ui::Coder& coder) override;
    // The platform part, then the skin key: what initWithCoder reads back.
    void encodeWithCoder(ui::Coder& coder) const override;

    void handleSkinChanged(const core::Notification& n) override;

    // Nil keeps the old key and announces nothing; a key is stored and announced at once.
    void setSkinKey(const std::optional<std::string>& key) override;
    void setSkinType(int type) { skinType_ = type; }
    int skinType() const { return skinType_; }
    const std::optional<gfx::Color>& enableTitleColor() const { return enableTitleColor_; }
    const std::optional<gfx::Color>& disableTitleColor() const { return disableTitleColor_; }

    void setCanDrawTitle(bool b) { canDrawTitle_ = b; redraw(); }
    bool canDrawTitle() const { return canDrawTitle_; }
    bool isMouseOnMe() const { return mouseInside(); }
    void mouseEntered(ui::Event& e) override;
    void mouseExited(ui::Event& e) override;

    // The string shortened with "..." to fit width: itself when it fits, nothing for width 0, an
    // empty text when not even "..." after no character fits.
    static std::optional<std::string> cutString(const std::string& text, double width, const gfx::TextAttributes& attrs);

    gfx::Rect drawingRectForBounds(const gfx::Rect& r) const override;
    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) override;
    std::string mouseStateSuffix() const;

private:
    void setInitialValues();
    void drawFramed(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view, const std::string& s);
    void drawToolbar(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view, const std::string& s);

    int skinType_ = 0;
    std::optional<gfx::Color> enableTitleColor_;
    std::optional<gfx::Color> disableTitleColor_;
    bool canDrawTitle_ = true;
};

class XKPopUpButton : public ui::PopUpButton {
public:
    using ui::PopUpButton::PopUpButton;

    // The list never pulls down, whatever is asked.
    bool initWithFramePullsDown(const gfx::Rect& frame, bool pullsDown) override;
    void awakeFromNib() override;
    void viewWillMoveToWindow(ui::Window* newWindow) override;
    void viewDidMoveToWindow() override;

    std::shared_ptr<XKPopUpButtonCell> xkCell() const { return cellAs<XKPopUpButtonCell>(); }
    std::optional<std::string> skinKey() const;
    void setSkinKey(const std::optional<std::string>& key);
    int skinType() const;
    void setSkinType(int type);
    // The hook through which subclasses that hide their title reach the cell; nothing here.
    virtual void setCanDrawTitle(bool b) { (void)b; }
    bool canDrawTitle() const;

    void selectItem(const ui::MenuItemPtr& item) override;
    void selectItemAtIndex(int i) override;
    bool selectItemWithTitle(const std::string& t) override;
    // Selects the first item of that tag; false, leaving the selection, when no item has it.
    bool selectItemWithTag(long tag) override;
    void setTitle(const std::string& t) override;
    void setIntValue(long v) override;
    // Turns the button's own cell on and redisplays; another cell changes nothing but the title
    // drawing, which every selection switches on.
    void selectCell(const std::shared_ptr<ui::Cell>& c);

    gfx::ImagePtr iconImage() const;
    void changeasToolbarButtonSize(float size);

protected:
    std::shared_ptr<ui::Cell> makeDefaultCell() override;
};
