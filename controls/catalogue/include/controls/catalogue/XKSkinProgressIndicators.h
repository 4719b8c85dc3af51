#pragma once
// The catalogue's progress bars: a gray or a blue determinate bar chosen by the progress type,
// and the searching bar while indeterminate; the key follows either change. XKBlueProgressIndicator
// starts with the blue bar.

#include <cstdint>
#include <string>

#include "controls/XKProgressIndicator.h"
#include "controls/catalogue/XKCatalogue.h"

// The bar keys, for applications that set them directly.
extern const char* const kXKSkinProgressBlue;
extern const char* const kXKSKinProgressBlue;  // a second name for the same text
extern const char* const kXKSKinProgressGray;
extern const char* const kXKSkinProgressIndeterminate;

namespace xkcatalogue {

inline constexpr std::array<Row, 2> kProgressRows{{
    {.name = "XKSkinProgressIndicator", .base = "XKProgressIndicator"},
    {.name = "XKBlueProgressIndicator", .base = "XKSkinProgressIndicator"},
}};

}  // namespace xkcatalogue

class XKSkinProgressIndicator : public XKProgressIndicator {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kProgressRows[0]; }
    static constexpr std::string_view className = "XKSkinProgressIndicator";
    using XKProgressIndicator::XKProgressIndicator;

    bool initWithFrame(const gfx::Rect& frame) override;
    // Read indeterminate it shows the searching bar.
    bool initWithCoder(ui::Coder& coder) override;

    // The key first, then the state, then an announcement so that the new images load.
    void setIndeterminate(bool b) override;
    // Type 1 is the blue bar, any other the gray one.
    virtual std::string determinateSkinKey() const;
    // While determinate the key changes at once, the images at the next skin notification;
    // while indeterminate the type is only kept for later.
    void setProgressType(std::int32_t type);
    std::int32_t progressType() const { return progressType_; }

private:
    std::int32_t progressType_ = 0;
};

// Keeps progress type 0, so a later change of state or type takes the gray key by the rule.
class XKBlueProgressIndicator : public XKSkinProgressIndicator {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kProgressRows[1]; }
    static constexpr std::string_view className = "XKBlueProgressIndicator";
    using XKSkinProgressIndicator::XKSkinProgressIndicator;

    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(ui::Coder& coder) override;
};
