#pragma once
// XKUtilitiesDialog: where every application of the family gets its alert dialog.

#include <memory>
#include <type_traits>

#include "XKUtilitiesDialog/XKAlertDialogController.h"

namespace ui {
class Button;
}

// The classes of the library register with ui::ClassRegistry when it is loaded; a program that
// only names them in interface descriptions calls this once so that the linker keeps the library.
void XKUtilitiesDialogRegisterClasses();

class XKUtilitiesDialog {
public:
    static constexpr int kAlertDialogType = 11;

    // A new alert dialog for type 11 (loaded at once); none for every other type.
    static std::shared_ptr<XKAlertDialogController> loadDialogType(int type);

    // Hidden: transparent and disabled. Shown: opaque and enabled.
    static void hideButton(ui::Button* button);
    static void showButton(ui::Button* button);
    static bool isHideButton(const ui::Button* button);

    // Runs `variant` on the dialog, or answers the zero of its result (0, none) when there is no
    // dialog, so that a caller may chain loadDialogType() and a variant without a check:
    //   XKUtilitiesDialog::with(XKUtilitiesDialog::loadDialogType(t), [&](auto& d) { return d.doAlert(m); })
    template <typename Variant>
    static auto with(const std::shared_ptr<XKAlertDialogController>& dialog, Variant&& variant)
        -> std::invoke_result_t<Variant, XKAlertDialogController&> {
        if (!dialog) return {};
        return variant(*dialog);
    }
};
