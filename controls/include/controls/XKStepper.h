#pragma once
// XKStepper and XKStepperCell: the skinned up-and-down stepper. The cell owns the images (only
// for the key "ZOR_IDC_SPIN"; any other key draws the platform's stepper) and keeps a tracking
// rectangle over each half of its control, so that it shows a common picture, or an up or down
// one, each normal, under the mouse, pressed and disabled. Setting the key announces the cell
// at once. The stepper can send a second action when the mouse button goes up, and installs the
// cell's rectangles again whenever it moves in its window.

#include <optional>
#include <string>

#include "XKSkinFramework/XKSkinFollower.h"
#include "ui/Stepper.h"

class XKStepperCell : public XKSkinFollower<ui::StepperCell> {
public:
    XKStepperCell() = default;
    XKStepperCell(const XKStepperCell& other);
    std::shared_ptr<ui::Cell> copy() const override { return ui::copyCell(*this); }

    bool initWithCoder(ui::Coder& coder) override;
    // The platform part, then the skin key: what initWithCoder reads back.
    void encodeWithCoder(ui::Coder& coder) const override;

    void handleSkinChanged(const core::Notification& n) override;
    // Nil keeps the old key and announces nothing; a key is stored and announced at once.
    void setSkinKey(const std::optional<std::string>& key) override;

    // Replaces the two rectangles by ones over the halves of the control view as it is now; a
    // half of no size gets none.
    void addTrackingRectToControlView();
    void removeTrackingRectFromControlView();
    void mouseEntered(ui::Event& e) override;
    void mouseExited(ui::Event& e) override;

    bool isMouseOnIncButton() const { return isMouseOnIncButton_; }
    bool isMouseOnDecButton() const { return isMouseOnDecButton_; }
    // Tags of the rectangles over the upper and lower half; -1 for none.
    int incTracking() const { return incTracking_; }
    int decTracking() const { return decTracking_; }

    // The table entry drawn now: part ("_COMMON", "_UP", "_DOWN") and state.
    std::string imageKey() const;
    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) override;

private:
    bool isMouseOnIncButton_ = false;
    bool isMouseOnDecButton_ = false;
    int incTracking_ = -1;
    int decTracking_ = -1;
};

class XKStepper : public ui::Stepper {
public:
    using ui::Stepper::Stepper;
    ~XKStepper() override;

    // Value 0 in 0 to 100 by 1, no repeat while held, no wrapping, enabled.
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;
    void awakeFromNib() override {}

    std::shared_ptr<XKStepperCell> xkCell() const { return cellAs<XKStepperCell>(); }
    std::optional<std::string> skinKey() const;
    void setSkinKey(const std::optional<std::string>& key);

    void setMouseUpAction(core::Selector action) { mouseUpAction_ = action; }
    core::Selector mouseUpAction() const { return mouseUpAction_; }
    // The platform's tracking, stepping and action, then the mouse-up action to the target.
    void mouseDown(ui::Event& e) override;

    void viewWillMoveToWindow(ui::Window* newWindow) override;
    void viewDidMoveToWindow() override;
    // Observes every ancestor's frame changes and the enclosing scroll view's scrolling.
    void adjustSuperviewFrameChangeNotification();
    void superviewFrameIsChangedNotification();

protected:
    std::shared_ptr<ui::Cell> makeDefaultCell() override { return std::make_shared<XKStepperCell>(); }

private:
    core::Selector mouseUpAction_;
};
