#include "controls/catalogue/XKSkinTextFields.h"

namespace {
// Every class of the table, in its order, so that interface descriptions make them by name.
const xkcatalogue::RegisterRows<XKSkinTextField, XKYTSkinTextField, XKNoRightTextField, XKNoSideTextField, XKCommentTextField>
    registered;
}  // namespace

void xkcatalogue::applyRow(XKTextField& field, const Row& row, Creation how) {
    (void)how;
    auto cell = field.xkCell();
    if (!cell) return;
    if (row.flags & Wraps) cell->setWraps(true);
    if (!row.skinKey.empty()) cell->setSkinKey(text(row.skinKey));
    cell->notifyControlIsCreated();
}

bool XKYTSkinTextField::textShouldEndEditing(ui::TextView& editor) {
    auto d = delegate();
    const core::Selector check = core::sel(kCheckSelector);
    if (core::respondsToSelector(d.get(), check)) return d->perform(check, core::Value(shared_from_this())).toBool().value_or(true);
    return XKSkinTextField::textShouldEndEditing(editor);
}
