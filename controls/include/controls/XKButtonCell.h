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

#include "controls/XKSkinBinding.h"
#include "ui/Button.h"

class XKButtonCell : public ui::ButtonCell {
public:
    XKButtonCell();
    explicit XKButtonCell(std::string title);
    explicit XKButtonCell(gfx::ImagePtr image);
    // The copy takes the keys, types and title colours; see copy().
    XKButtonCell(const XKButtonCell& other);
    ~XKButtonCell() override;

    bool init() override;
    bool initWithCoder(ui::Coder& coder) override;
    // A registered copy that has announced itself (and so holds its own table). The white, black
    // and default flags are not copied; the in-animation flag is.
    std::shared_ptr<ui::Cell> copy() const override;

    void prepareObserverForNotice();
    void notifyControlIsCreated();
    virtual void handleSkinChanged(const core::Notification& n);

    // Keys: nil (nullopt) keeps the old key; nothing changes until the next skin change or
    // announcement.
    void setSkinKey(const std::optional<std::string>& key) { if (key) skinKey_ = *key; }
    const std::optional<std::string>& skinKey() const { return skinKey_; }
    void setIconKey(const std::optional<std::string>& key) { if (key) iconKey_ = *key; }
    const std::optional<std::string>& iconKey() const { return iconKey_; }
    const std::optional<XKSkinTable>& skins() const { return skins_; }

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

    void setMouseOnMe(bool b) { isMouseOnMe_ = b; }
    bool isMouseOnMe() const { return isMouseOnMe_; }
    void mouseEntered(ui::Event& e) override;
    void mouseExited(ui::Event& e) override;

    // The skin's highlight colour while the platform would use its "alternate" colour, else grey.
    gfx::Color highlightColorWithFrame(const gfx::Rect& frame, ui::View& view) const override;
    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) override;

    // The mouse-state suffix the drawing uses now: "_DISABLE", "_PUSHED", "_HOVER" or "_NORMAL".
    std::string mouseStateSuffix(const ui::View* controlView) const;

    const core::SelectorTable& selectorTable() const override;

    // The class-wide highlight colours, made at the first rebuild of any button cell.
    static const std::optional<gfx::Color>& sharedHiliteColor();
    static const std::optional<gfx::Color>& sharedDisabledHiliteColor();

private:
    void setInitialValues();
    std::string toggleSuffix() const;
    void skinChangedSelector(const std::shared_ptr<core::Notification>& n);
    void loadSkinKeyImages(XKSkinTable& table, const XKSkinInfo* info) const;
    void loadIconImages(XKSkinTable& table, const XKSkinInfo* info) const;
    void drawThreePart(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view, const std::string& s);
    void drawCheckBox(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view, const std::string& s);

    bool isMouseOnMe_ = false;
    std::optional<std::string> skinKey_;
    std::optional<std::string> iconKey_;
    std::optional<XKSkinTable> skins_;
    int buttonType_ = 0;
    int iconType_ = 1;
    int skinIDRuleType_ = 0;
    std::optional<gfx::Color> enableTitleColor_;
    std::optional<gfx::Color> disableTitleColor_;
    bool isWhiteText_ = false;
    bool isBlackText_ = false;
    bool isDefault_ = false;
    int animationCount_ = 0;
    bool inAnimation_ = false;
};

// Vertically centred placement of an item of height h in a frame (lower-left corner of images;
// in a flipped view the lower edge in flipped coordinates).
double XKCenteredY(const gfx::Rect& frame, double h, bool flipped);
