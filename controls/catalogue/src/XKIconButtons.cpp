/*
 * Lets icon buttons carry their skin key in their title: on awakening the title becomes the key
 * and, for some classes, also selects a tooltip. The row supplies the button type and suffix rule.
 * One toggle class passes its mouse presses to its superview instead of handling them.
 */
#include "controls/catalogue/XKIconButtons.h"

#include "ui/Window.h"

namespace {
const xkcatalogue::RegisterRows<XKIconPushButton, XKIconPushDeleteFromPreviewAreaButton, XKIconToggleButton,
                                XKVLBNumberIconToggleButton, XKIconToggleButtonNonOffIDType>
    registered;

// The title as key of a button of that row; false, changing nothing, for an empty title.
bool keyFromTitle(XKButton& button, const xkcatalogue::Row& row) {
    const std::string title = button.title();
    auto c = button.xkCell();
    if (title.empty() || !c) return false;
    // Type and suffix rule go in before the key, so the announcement finds all three set.
    c->setButtonType(row.buttonType);
    if (row.flags & xkcatalogue::NoOff) c->setSkinIDRuleType(xkbutton::kNoOffSuffixRule);
    button.setSkinKey(title);
    c->notifyControlIsCreated();
    return true;
}

// A title that is not in the table leaves the tooltip as it was.
template <std::size_t N>
void toolTipFromTitle(XKButton& button, const std::array<xkcatalogue::TitleToolTip, N>& table) {
    if (auto tip = xkcatalogue::toolTipOf(table, button.title())) button.setToolTip(xkcatalogue::text(*tip));
}
}  // namespace

void XKIconPushButton::awakeFromNib() {
    keyFromTitle(*this, row());
    toolTipFromTitle(*this, xkcatalogue::kIconPushToolTips);
}

void XKIconPushDeleteFromPreviewAreaButton::awakeFromNib() {
    // Called first, so that the row's tooltip replaces what the shared table gave for this one
    // title.
    XKIconPushButton::awakeFromNib();
    if (title() == "ZOR_IDI_32_DELETE_1") setToolTip(xkcatalogue::text(row().toolTip));
}

void XKIconToggleButton::awakeFromNib() {
    keyFromTitle(*this, row());
    toolTipFromTitle(*this, xkcatalogue::kIconToggleToolTips);
}

void XKIconToggleButtonNonOffIDType::awakeFromNib() { keyFromTitle(*this, row()); }

bool XKVLBNumberIconToggleButton::initWithFrame(const gfx::Rect& frame) {
    if (!XKIconToggleButton::initWithFrame(frame)) return false;
    gray_ = false;
    return true;
}

void XKVLBNumberIconToggleButton::mouseDown(ui::Event& e) {
    // Keeps the button alive until the end of the call, even if the superview's handling lets go
    // of it.
    auto self = shared_from_this();
    auto above = superview();
    if (!above) return;
    if (auto* w = window()) w->makeFirstResponder(above);
    above->mouseDown(e);
}
