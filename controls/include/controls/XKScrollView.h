#pragma once
// XKScrollView: a scroll view with two skinned scrollers, no background and no drawing of its
// own, flipped, and an optional mode that hides both scrollers and centres a document that fits.
// XKPropertyScrollView does not scroll on the wheel: it announces each wheel event with
// "xkPropertyViewScrollWheelNotification" so that another object can act in its place.

#include <memory>
#include <optional>
#include <string>

#include "controls/XKScroller.h"
#include "ui/ScrollView.h"

extern const char* const xkPropertyViewScrollWheelNotification;
extern const char* const xkPropertyViewScrollWheelDictionaryKey;

class XKScrollView : public ui::ScrollView {
public:
    using ui::ScrollView::ScrollView;

    bool initWithFrame(const gfx::Rect& frame) override;
    void awakeFromNib() override {}
    bool isFlipped() const override { return true; }

    std::shared_ptr<XKScroller> xkHorizontalScroller() const;
    std::shared_ptr<XKScroller> xkVerticalScroller() const;
    // Only store the key (nothing without that scroller): whoever sets one sends that scroller
    // notifyControlIsCreated() so that it loads its images.
    void setSkinKeyForHorizontal(const std::optional<std::string>& key);
    std::optional<std::string> skinKeyForHorizontal() const;
    void setSkinKeyForVertical(const std::optional<std::string>& key);
    std::optional<std::string> skinKeyForVertical() const;

    bool autoEraseScrollers() const { return autoEraseScrollers_; }
    // Takes effect at the next setDocumentView().
    void setAutoEraseScrollers(bool b) { autoEraseScrollers_ = b; }
    // With auto-erase: a non-empty document that fits in the bounds is centred with both scrollers
    // off; any other document scrolls with both on. Only the document given here is measured.
    void setDocumentView(const std::shared_ptr<ui::View>& v) override;

    // The platform places its parts for an unflipped view; this view mirrors them.
    void tile() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

protected:
    std::shared_ptr<ui::Scroller> makeScroller(bool vertical) override;

private:
    bool autoEraseScrollers_ = false;
    // Set while setDocumentView places a fitting document itself.
    std::optional<gfx::Rect> centredClip_;
};

class XKPropertyScrollView : public XKScrollView {
public:
    using XKScrollView::XKScrollView;
    // Posts the event under xkPropertyViewScrollWheelDictionaryKey and does not scroll.
    void scrollWheel(ui::Event& e) override;
};
