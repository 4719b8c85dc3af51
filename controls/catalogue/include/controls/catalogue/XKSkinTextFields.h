#pragma once
// The catalogue's text fields: the skinned field bound to the frame of a single-line field, of a
// field without its right edge or without both side edges, and of the wrapping comment box.
// XKYTSkinTextField lets its delegate decide whether the editing may end.

#include "controls/XKTextField.h"
#include "controls/catalogue/XKCatalogue.h"

namespace xkcatalogue {

// The cell's wrapping, the key (the text-field cell announces itself as it takes one), and the
// announcement of the cell.
void applyRow(XKTextField& field, const Row& row, Creation how);

template <>
inline constexpr std::string_view baseName<XKTextField> = "XKTextField";

// The flag of a field cell that wraps its text onto further lines.
inline constexpr unsigned Wraps = 1u << 16;

inline constexpr std::array<Row, 5> kTextFieldRows{{
    {.name = "XKSkinTextField", .base = "XKTextField", .skinKey = "ZOR_IDC_SINGLELINE_FRAME"},
    {.name = "XKYTSkinTextField", .base = "XKSkinTextField"},
    {.name = "XKNoRightTextField", .base = "XKTextField", .skinKey = "ZOR_IDC_NORIGHT"},
    {.name = "XKNoSideTextField", .base = "XKTextField", .skinKey = "ZOR_IDC_NOSIDE"},
    {.name = "XKCommentTextField", .base = "XKTextField", .skinKey = "ZOR_IDC_CNTRL_AREA_TEXT_BOX", .flags = Wraps},
}};

}  // namespace xkcatalogue

using XKSkinTextField = XKCatalogueControl<XKTextField, xkcatalogue::kTextFieldRows, 0>;

// Before the editing ends the delegate is asked with "checkResponderChange:" (the field as its
// argument; YES lets the editing end) when it answers that selector; otherwise the field
// behaves as its base.
class XKYTSkinTextField : public XKSkinTextField {
public:
    static constexpr const xkcatalogue::Row& row() { return xkcatalogue::kTextFieldRows[1]; }
    static constexpr std::string_view className = "XKYTSkinTextField";
    static constexpr const char* kCheckSelector = "checkResponderChange:";
    using XKSkinTextField::XKSkinTextField;

    bool textShouldEndEditing(ui::TextView& editor) override;
};

using XKNoRightTextField = XKCatalogueControl<XKTextField, xkcatalogue::kTextFieldRows, 2>;
using XKNoSideTextField = XKCatalogueControl<XKTextField, xkcatalogue::kTextFieldRows, 3>;
using XKCommentTextField = XKCatalogueControl<XKTextField, xkcatalogue::kTextFieldRows, 4>;
