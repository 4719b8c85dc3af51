#pragma once
// The skin-bound control classes: each is a row of settings over a base control (skin key, icon
// key, tool tip, types, flags, key lists), written once as data in its family's table, and one
// template per kind of base that applies the row in the initializers (or in awakeFromNib for the
// rows that need what the interface description gave) and announces the object to the skin.
//
// A class is `XKCatalogueControl<Base, kTable, I>` (or `XKCatalogueCell<...>`): Base is its direct
// superclass, row I of kTable its settings. Deriving from the parent's instance is what makes a
// subclass row start from all of its parent's settings: the parent's initializer runs inside the
// subclass's call of the base initializer, and the subclass's own settings then replace the ones
// both touch. Every class registers with ui::ClassRegistry under its row's name (registerRows).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "controls/XKButton.h"
#include "controls/XKPopUpButton.h"
#include "ui/ClassRegistry.h"

namespace xkcatalogue {

// The tokens of a row's last column that are switches.
enum Flag : unsigned {
    WhiteText = 1u << 0,     // white title colours on the cell
    PlainText = 1u << 1,     // the ordinary title colours on the cell
    Default = 1u << 2,       // a default button: the "_ANIMATION" images are loaded
    NoOff = 1u << 3,         // the off state is named without "_OFF"
    Unbordered = 1u << 4,    // no border on the cell
    Observe = 1u << 5,       // the cell observes the skin itself
    Awake = 1u << 6,         // the row is applied in awakeFromNib instead of the initializers
    NoArrow = 1u << 7,       // a pop-up cell without its arrow
    NoAnnounce = 1u << 8,    // the row is applied but the object is not announced
    DescriptionOnly = 1u << 9,  // applied only when read from an interface description
    NoBasing = 1u << 10,     // a slider rail without the basing-point mark
    Paging = 1u << 11,       // a slider cell that pages by 5.0 on a rail press
};

inline constexpr int kUnset = -1;

struct Row {
    std::string_view name;   // the class name interface descriptions use, spelled as it stands
    std::string_view base;   // the direct superclass's name
    std::string_view skinKey{};
    std::string_view iconKey{};
    std::string_view toolTip{};
    int buttonType = kUnset;
    int iconType = kUnset;
    int skinType = kUnset;
    unsigned flags = 0;
    std::array<std::string_view, 2> skinKeys{};  // of a multiple-skin class, in the order added
    std::array<std::string_view, 2> iconKeys{};
    std::string_view rail{};
    double frameWidth = 0, frameHeight = 0;  // a frame size forced when read from a description
    int mark = kUnset;                       // the mark number of a colour-mark button
    int skinNo = 0;                          // the key number a multiple-skin class starts on
};

inline std::string text(std::string_view s) { return std::string(s); }

// How an object came to be: initWithFrame (or init for cells) or initWithCoder.
enum class Creation { Code, Description };

// Applies a row's settings and announces the holder of the keys, as its base needs. The most
// derived overload that fits the object is the one that applies.
void applyRow(XKButton& button, const Row& row, Creation how);
void applyRow(XKButtonCell& cell, const Row& row, Creation how);
void applyRow(XKPopUpButton& button, const Row& row, Creation how);

// The registered name a base class of the catalogue stands under, for the check that a row's
// base column is the class it really derives from.
template <class T>
inline constexpr std::string_view baseName = T::className;
template <>
inline constexpr std::string_view baseName<XKButton> = "XKButton";
template <>
inline constexpr std::string_view baseName<XKButtonCell> = "XKButtonCell";
template <>
inline constexpr std::string_view baseName<XKPopUpButton> = "XKPopUpButton";

// Registers every class under its row's name.
template <class... Classes>
struct RegisterRows {
    RegisterRows() { (ui::ClassRegistry::shared().registerClass<Classes>(text(Classes::row().name)), ...); }
};

}  // namespace xkcatalogue

// A catalogue control: views created with a frame or read from a description.
template <class Base, const auto& Table, std::size_t Index>
class XKCatalogueControl : public Base {
public:
    static constexpr const xkcatalogue::Row& row() { return Table[Index]; }
    static constexpr std::string_view className = Table[Index].name;
    static_assert(Table[Index].base == xkcatalogue::baseName<Base>, "a row's base column names its superclass");

    using Base::Base;

    bool initWithFrame(const gfx::Rect& frame) override {
        if (!Base::initWithFrame(frame)) return false;
        if (!(row().flags & (xkcatalogue::Awake | xkcatalogue::DescriptionOnly)))
            applyRow(*this, row(), xkcatalogue::Creation::Code);
        return true;
    }
    bool initWithCoder(ui::Coder& coder) override {
        if (!Base::initWithCoder(coder)) return false;
        if (!(row().flags & xkcatalogue::Awake)) applyRow(*this, row(), xkcatalogue::Creation::Description);
        return true;
    }
    void awakeFromNib() override {
        Base::awakeFromNib();
        if (row().flags & xkcatalogue::Awake) applyRow(*this, row(), xkcatalogue::Creation::Description);
    }
};

// A catalogue pop-up button: creation with a frame reaches the pull-down initializer.
template <class Base, const auto& Table, std::size_t Index>
class XKCataloguePopUp : public Base {
public:
    static constexpr const xkcatalogue::Row& row() { return Table[Index]; }
    static constexpr std::string_view className = Table[Index].name;
    static_assert(Table[Index].base == xkcatalogue::baseName<Base>, "a row's base column names its superclass");

    using Base::Base;

    bool initWithFramePullsDown(const gfx::Rect& frame, bool pullsDown) override {
        if (!Base::initWithFramePullsDown(frame, pullsDown)) return false;
        applyRow(*this, row(), xkcatalogue::Creation::Code);
        return true;
    }
    bool initWithCoder(ui::Coder& coder) override {
        if (!Base::initWithCoder(coder)) return false;
        applyRow(*this, row(), xkcatalogue::Creation::Description);
        return true;
    }
};

// A catalogue cell: init (also after a title or image constructor), initWithCoder and copies.
// A row with DescriptionOnly is applied only when the cell is read from a description.
template <class Base, const auto& Table, std::size_t Index>
class XKCatalogueCell : public Base {
public:
    static constexpr const xkcatalogue::Row& row() { return Table[Index]; }
    static constexpr std::string_view className = Table[Index].name;
    static_assert(Table[Index].base == xkcatalogue::baseName<Base>, "a row's base column names its superclass");

    using Base::Base;

    bool init() override {
        if (!Base::init()) return false;
        if (!(row().flags & xkcatalogue::DescriptionOnly)) applyRow(*this, row(), xkcatalogue::Creation::Code);
        return true;
    }
    bool initWithCoder(ui::Coder& coder) override {
        if (!Base::initWithCoder(coder)) return false;
        applyRow(*this, row(), xkcatalogue::Creation::Description);
        return true;
    }
    // A copy of this class (not of the base's), configured and announced again.
    std::shared_ptr<ui::Cell> copy() const override {
        auto c = ui::copyCell(*this);
        c->prepareObserverForNotice();
        if (!(row().flags & xkcatalogue::DescriptionOnly)) applyRow(*c, row(), xkcatalogue::Creation::Code);
        else c->notifyControlIsCreated();
        return c;
    }
};
