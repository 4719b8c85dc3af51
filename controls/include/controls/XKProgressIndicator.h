#pragma once
// XKProgressIndicator: the skinned progress bar. The platform keeps the value model and the
// animation timer; this class draws a three-piece frame shared by every indicator and inside it
// a three-piece bar whose length follows the value, or, while indeterminate, a row of tiles that
// shows the pictures 1, 2, 3, 1, ... one per draw. Its skin key is the stem of the bar images.
//
// Made in code it neither observes the skin nor announces itself: whoever keys it announces it,
// and it keeps that skin. Read from an interface description it follows every skin change.

#include "XKSkinFramework/XKSkinFollower.h"
#include "ui/ProgressIndicator.h"

class XKProgressIndicator : public XKSkinFollower<ui::ProgressIndicator> {
public:
    using XKSkinFollower::XKSkinFollower;

    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;
    // The platform part, then the skin key: what initWithCoder reads back.
    void encodeWithCoder(ui::Coder& coder) const override;
    void handleSkinChanged(const core::Notification& n) override;

    // Starts again from the first picture.
    void startAnimation(const std::shared_ptr<core::Object>& sender) override;
    int animationPhase() const { return animationPhase_; }

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // Frame and bar (or tiles) in an upright context of the frame's size; an indeterminate
    // picture advances the phase. False, with nothing drawn, when a frame piece is missing.
    bool composeBar(gfx::GraphicsContext& offscreen);

private:
    int animationPhase_ = 0;
};
