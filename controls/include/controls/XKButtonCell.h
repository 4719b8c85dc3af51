#pragma once
// XKButtonCell: the image owner of the skinned button. It keeps a skin key (stem of the frame or
// face images), an icon key (stem of an icon drawn on top), the framework's own button type (not
// the platform's button kind), an icon type and a rule type, and rebuilds its table of images by
// short key at every skin change.
//
// Created in code the cell observes the skin from its initializer but does not announce itself:
// whoever sets its keys sends notifyControlIsCreated() afterwards. Read from an interface
// description it decodes its skin key (the one value it archives), observes and announces.

#include <cstdint>
#include <optional>
#include <string>

#include "XKSkinFramework/XKSkinFollower.h"
#include "controls/XKButtonTypes.h"
#include "ui/Button.h"

class XKButtonCell : public XKSkinFollower<ui::ButtonCell> {
public:
    XKButtonCell();
    explicit XKButtonCell(std::string title);
    explicit XKButtonCell(gfx::ImagePtr image);
    // The copy takes the keys, types and title colours; see copy().
    XKButtonCell(const XKButtonCell& other);

    bool init() override;
    bool initWithCoder(ui::Coder& coder) override;
    // The platform part, then the skin key: what initWithCoder reads back.
    void encodeWithCoder(ui::Coder& coder) const override;
    // A registered copy that has announced itself (and so holds its own table). The white, black
    // and default flags are not copied; the in-animation flag is.
    std::shared_ptr<ui::Cell> copy() const override;

    void handleSkinChanged(const core::Notification& n) override;

    // The icon key as the skin key (inherited): nil keeps the old key; nothing changes until the
    // next skin change or announcement.
    void setIconKey(const std::optional<std::string>& key) { if (key) iconKey_ = *key; }
    const std::optional<std::string>& iconKey() const { return iconKey_; }

    // The types of controls/XKButtonTypes.h; any number is kept as it is given.
    void setButtonType(int type) { buttonType_ = type; }
    int buttonType() const { return buttonType_; }
    void setIconType(int type) { iconType_ = type; }
    int iconType() const { return iconType_; }
    void setSkinIDRuleType(int type) { skinIDRuleType_ = type; }
    int skinIDRuleType() const { return skinIDRuleType_; }

    void setEnableTitleColor(std::optional<gfx::Color> c) { enableTitleColor_ = std::move(c); }
    void setDisableTitleColor(std::optional<gfx::Color> c) { disableTitleColor_ = std::move(c); }
    const std::optional<gfx::Color>& enableTitleColor() const { return enableTitleColor_; }
    const std::optional<gfx::Color>& disableTitleColor() const { return disableTitleColor_; }
    void setIsWhiteText(bool b) { isWhiteText_ = b; isBlackText_ = false; }
    void setIsBlackText(bool b) { isBlackText_ = b; isWhiteText_ = false; }
    bool isWhiteText() const { return isWhiteText_; }
    bool isBlackText() const { return isBlackText_; }
    void setIsDefaultButton(bool b) { isDefault_ = b; }
    bool isDefaultButton() const { return isDefault_; }
    void setInAnimation(bool b) { inAnimation_ = b; }
    bool isInAnimation() const { return inAnimation_; }
    void setAnimationCount(int c) { animationCount_ = c; }
    int animationCount() const { return animationCount_; }

    void setMouseOnMe(bool b) { setMouseInside(b); }
    bool isMouseOnMe() const { return mouseInside(); }

    // The skin's highlight colour while the platform would use its "alternate" colour, else grey.
    std::optional<gfx::Color> highlightColorWithFrame(const gfx::Rect& frame, ui::View& view) const override;
    // The highlight colour of the skin loaded last, else the platform's. A plate that Return
    // presses takes a tint of it, unless the button is the skin's own default button, whose pulse
    // shows that.
    gfx::Color defaultButtonColor() const override;
    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) override;
    // Where the skinned drawing puts the title: 10 points in from both edges of a plate (beside
    // its icon), right of a check box's picture; nowhere for buttons that show a picture alone.
    gfx::Rect titleRectForBounds(const gfx::Rect& frame) const override;

    // The mouse-state suffix the drawing uses now: "_DISABLE", "_PUSHED", "_HOVER" or "_NORMAL".
    std::string mouseStateSuffix(const ui::View* controlView) const;

    // The class-wide highlight colour, made at the first rebuild of any button cell and kept.
    static const std::optional<gfx::Color>& sharedHiliteColor();

private:
    void setInitialValues();
    std::string toggleSuffix() const;
    // The check box's state part of its picture identifiers.
    std::string checkBoxStateSuffix() const;
    bool showsPictureOnly() const;
    gfx::ImagePtr iconImage(const std::string& state) const;
    void loadSkinKeyImages(XKSkinTable& table, const XKSkinInfo* info) const;
    void loadIconImages(XKSkinTable& table, const XKSkinInfo* info) const;
    void drawThreePart(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view, const std::string& s);
    void drawPlate(gfx::GraphicsContext& ctx, const gfx::Rect& frame, bool flipped, const std::string& state,
                   bool returnPresses);
    void drawIconAndTitle(gfx::GraphicsContext& ctx, const gfx::Rect& frame, bool flipped, const std::string& state);
    void drawCheckBox(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view, const std::string& s);

    std::optional<std::string> iconKey_;
    int buttonType_ = xkbutton::kPlain;
    int iconType_ = xkbutton::kStagedIcon;
    int skinIDRuleType_ = xkbutton::kPlainRule;
    std::optional<gfx::Color> enableTitleColor_;
    std::optional<gfx::Color> disableTitleColor_;
    std::optional<gfx::Color> skinHighlightColor_;  // of the skin loaded last
    bool isWhiteText_ = false;
    bool isBlackText_ = false;
    bool isDefault_ = false;
    int animationCount_ = 0;
    bool inAnimation_ = false;
};

// Vertically centred placement of an item of height h in a frame (lower-left corner of images;
// in a flipped view the lower edge in flipped coordinates).
double XKCenteredY(const gfx::Rect& frame, double h, bool flipped);
