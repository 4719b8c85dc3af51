#pragma once
// XKButton: the skinned push button, toggle, check box, radio button and toolbar icon. Its cell
// is an XKButtonCell, which owns the images. The button adds the default-button pulse, localized
// tool tips, an action sent when the mouse goes up and hover tracking while it is in a window.

#include <optional>
#include <string>

#include "controls/XKButtonCell.h"
#include "core/Timer.h"

// The classes of the library register with ui::ClassRegistry when it is loaded; a program that
// only names them in interface descriptions calls this once so that the linker keeps the library.
void XKCustomControlRegisterClasses();

class XKButton : public ui::Button {
public:
    using ui::Button::Button;
    ~XKButton() override;

    bool initWithFrame(const gfx::Rect& frame) override;
    void awakeFromNib() override {}

    std::shared_ptr<XKButtonCell> xkCell() const { return cellAs<XKButtonCell>(); }

    // The cell's keys; the caller announces the cell afterwards (xkCell()->notifyControlIsCreated()).
    std::optional<std::string> skinKey() const;
    void setSkinKey(const std::optional<std::string>& key);
    std::optional<std::string> iconKey() const;
    void setIconKey(const std::optional<std::string>& key);
    void setIsDefaultButton(bool b);
    gfx::ImagePtr iconImage() const;
    // Icon type 4 (no stage) or 1 (staged), the key, then the cell announces itself.
    void setNoStageIconKey(const std::string& key);
    void setHasStageIconKey(const std::string& key);
    // Re-prefixes the skin key for a toolbar of that size; a key without the ten-character prefix
    // is left alone.
    void changeasToolbarButtonSize(float size);

    // A string-table key is shown translated; a key without a translation is shown as given.
    void setToolTip(const std::string& text) override;

    void setMouseUpAction(core::Selector action) { mouseUpAction_ = action; }
    core::Selector mouseUpAction() const { return mouseUpAction_; }
    void mouseDown(ui::Event& e) override;

    // The default-button pulse: 0.05 s steps in the default and modal-panel modes.
    void startAnimation(const std::shared_ptr<core::Object>& sender = nullptr);
    void stopAnimation(const std::shared_ptr<core::Object>& sender = nullptr);
    void animationTimerProc(const std::shared_ptr<core::Timer>& timer);
    int animationCount() const { return animationCount_; }
    bool isAnimating() const { return timer_ != nullptr; }

    void viewWillMoveToWindow(ui::Window* newWindow) override;
    void viewDidMoveToWindow() override;

    // The catalogue's gray-number toggle answers its gray flag here; other buttons answer none.
    // While it answers true, an enabled button neither pressed nor under the mouse draws its
    // "_DISABLE" images.
    virtual std::optional<bool> grayNumber() const { return std::nullopt; }

    const core::SelectorTable& selectorTable() const override;

protected:
    std::shared_ptr<ui::Cell> makeDefaultCell() override;

private:
    core::Selector mouseUpAction_;
    int animationCount_ = 0;
    bool isAnimationCountIncrement_ = true;
    std::shared_ptr<core::Timer> timer_;
};
