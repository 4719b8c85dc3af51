/*
 * Turns one constant table into a family of slider and stepper classes. Each alias at the end
 * names a base class, the table and a position in it, so the row at that position supplies the
 * skin key, flags and rail of that class, and no class body is written by hand. The applyRow
 * overloads carry a row onto a live control, one for each kind of control. The baseName texts tie
 * the base column to the classes that the table itself does not define, while other rows name an
 * earlier row as their base.
 */
#pragma once
// The catalogue's sliders and stepper: the control-area, volume, seek and movie sliders and the
// spin images by skin key; the image-editing sliders page by 5.0 on a rail press and take one
// knob with a rail per adjustment once the interface description is loaded.

#include "controls/XKMovieSlider.h"
#include "controls/XKSlider.h"
#include "controls/XKStepper.h"
#include "controls/catalogue/XKCatalogue.h"

namespace xkcatalogue {

// Puts a row's settings on a slider. The static type of the control selects the overload, so a new
// kind of control needs one that accepts it. The row arrives as a constant reference into the
// shared table: whatever differs between two controls of one class has to live in the control, not
// in the row.
void applyRow(XKSlider& slider, const Row& row, Creation how);
// The same step for the movie slider, which in this table is row 5 alone: a skin key, with no
// flags and no rail.
void applyRow(XKMovieSlider& slider, const Row& row, Creation how);
// The same step for the stepper, used by row 6, which likewise gives nothing beyond its skin key.
void applyRow(XKStepper& stepper, const Row& row, Creation how);

// The knob key shared by rows 8 to 23, kept in one place so that those sliders change knob
// together. It must stand above the table, whose constant initializer reads it.
inline constexpr std::string_view kEditKnob = "ZOR_IDC_EDIT_SLDR";

// The position of a row is its identity: the aliases below pick rows by number, so
// XKSkinEditGammaSlider takes index 15 and with it the gamma rail. A row inserted higher up would
// shift every later class onto its neighbour's settings; append instead, and raise the array size
// with it. Row 7 has flags but no key or rail, and is the base of rows 8 to 23, which do not
// repeat its Paging and NoAnnounce. Rows 8 and 9 share knob and rail and differ only in NoBasing
// against Observe.
inline constexpr std::array<Row, 24> kSliderRows{{
    {.name = "XKSkinSlider", .base = "XKSlider", .skinKey = "ZOR_IDC_CNTRL_AREA_SLDR"},
    {.name = "XKSkinSlideshowVolumeSlider", .base = "XKSkinSlider", .skinKey = "ZOR_IDC_SLIDE_SHOW_SOUND_VOL_LEVEL"},
    {.name = "XKSkinMiscVolumeSlider", .base = "XKSkinSlider", .skinKey = "ZOR_IDC_CNTRL_AREA_SOUND_VOL_LEVEL"},
    {.name = "XKSkinSeekSlider", .base = "XKSkinSlider", .skinKey = "ZOR_IDC_CNTRL_AREA_SEEK_BAR"},
    {.name = "XKSoundVolSlider", .base = "XKSlider", .skinKey = "ZOR_IDC_SOUND_VOL"},
    {.name = "XKSkinMovieSlider", .base = "XKMovieSlider", .skinKey = "ZOR_IDC_MOVIE_SLDR"},
    {.name = "XKSkinStepper", .base = "XKStepper", .skinKey = "ZOR_IDC_SPIN"},
    {.name = "XKSkinEditSlider", .base = "XKEditSlider", .flags = Paging | NoAnnounce},
    {.name = "XKSkinRegularSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake | NoBasing, .rail = "ZOR_IDC_EDIT_SLDR_RAIL_REGULAR"},
    {.name = "XKSkinEditRegularSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake | Observe, .rail = "ZOR_IDC_EDIT_SLDR_RAIL_REGULAR"},
    {.name = "XKSkinEditBrightnessSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake, .rail = "ZOR_IDC_EDIT_SLDR_RAIL_BRIGHTNESS"},
    {.name = "XKSkinEditContrastSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake, .rail = "ZOR_IDC_EDIT_SLDR_RAIL_CONTRAST"},
    {.name = "XKSkinEditColorBalanceRSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake, .rail = "ZOR_IDC_EDIT_SLDR_RAIL_COL_BALANCE_R"},
    {.name = "XKSkinEditColorBalanceGSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake, .rail = "ZOR_IDC_EDIT_SLDR_RAIL_COL_BALANCE_G"},
    {.name = "XKSkinEditColorBalanceBSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake, .rail = "ZOR_IDC_EDIT_SLDR_RAIL_COL_BALANCE_B"},
    {.name = "XKSkinEditGammaSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake, .rail = "ZOR_IDC_EDIT_SLDR_RAIL_GAMMA"},
    {.name = "XKSkinEditHueSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake, .rail = "ZOR_IDC_EDIT_SLDR_RAIL_HUE"},
    {.name = "XKSkinEditSaturationSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake, .rail = "ZOR_IDC_EDIT_SLDR_RAIL_SATURATION"},
    {.name = "XKSkinEditMonochroSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake, .rail = "ZOR_IDC_EDIT_SLDR_RAIL_MONOCHRO"},
    {.name = "XKSkinEditSepiaSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake, .rail = "ZOR_IDC_EDIT_SLDR_RAIL_SEPIA"},
    {.name = "XKSkinEditWhiteBalanceRSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake, .rail = "ZOR_IDC_RAW_SLDR_RAIL_WB_R_2"},
    {.name = "XKSkinEditWhiteBalanceGSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake, .rail = "ZOR_IDC_RAW_SLDR_RAIL_WB_G_2"},
    {.name = "XKSkinEditCustomWhiteBalanceSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake, .rail = "ZOR_IDC_RAW_SLDR_RAIL_CUSTOM_WB"},
    {.name = "XKSkinEditCustomWhiteBalanceGSlider", .base = "XKSkinEditSlider", .skinKey = kEditKnob, .flags = Awake, .rail = "ZOR_IDC_RAW_SLDR_RAIL_WB_G"},
}};

// Must match the base column letter for letter, here in rows 0 and 4. Rows 1 to 3 name
// XKSkinSlider instead, which is itself a row. A specialization has to be declared before anything
// instantiates the general template for that type, hence its place above the aliases.
template <>
inline constexpr std::string_view baseName<XKSlider> = "XKSlider";
// Matches the base of row 7 only; the editing sliders after it name XKSkinEditSlider, so they
// reach this class through that row.
template <>
inline constexpr std::string_view baseName<XKEditSlider> = "XKEditSlider";
// Matches the base column of row 5.
template <>
inline constexpr std::string_view baseName<XKMovieSlider> = "XKMovieSlider";
// Matches the base column of row 6. A row built on a further outside class would need its own
// entry here.
template <>
inline constexpr std::string_view baseName<XKStepper> = "XKStepper";

}  // namespace xkcatalogue

using XKSkinSlider = XKCatalogueControl<XKSlider, xkcatalogue::kSliderRows, 0>;
using XKSkinSlideshowVolumeSlider = XKCatalogueControl<XKSkinSlider, xkcatalogue::kSliderRows, 1>;
using XKSkinMiscVolumeSlider = XKCatalogueControl<XKSkinSlider, xkcatalogue::kSliderRows, 2>;
using XKSkinSeekSlider = XKCatalogueControl<XKSkinSlider, xkcatalogue::kSliderRows, 3>;
using XKSoundVolSlider = XKCatalogueControl<XKSlider, xkcatalogue::kSliderRows, 4>;
using XKSkinMovieSlider = XKCatalogueControl<XKMovieSlider, xkcatalogue::kSliderRows, 5>;
using XKSkinStepper = XKCatalogueControl<XKStepper, xkcatalogue::kSliderRows, 6>;
using XKSkinEditSlider = XKCatalogueControl<XKEditSlider, xkcatalogue::kSliderRows, 7>;
using XKSkinRegularSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 8>;
using XKSkinEditRegularSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 9>;
using XKSkinEditBrightnessSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 10>;
using XKSkinEditContrastSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 11>;
using XKSkinEditColorBalanceRSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 12>;
using XKSkinEditColorBalanceGSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 13>;
using XKSkinEditColorBalanceBSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 14>;
using XKSkinEditGammaSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 15>;
using XKSkinEditHueSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 16>;
using XKSkinEditSaturationSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 17>;
using XKSkinEditMonochroSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 18>;
using XKSkinEditSepiaSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 19>;
using XKSkinEditWhiteBalanceRSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 20>;
using XKSkinEditWhiteBalanceGSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 21>;
using XKSkinEditCustomWhiteBalanceSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 22>;
using XKSkinEditCustomWhiteBalanceGSlider = XKCatalogueControl<XKSkinEditSlider, xkcatalogue::kSliderRows, 23>;
