/*
 * Draws buttons from named skin pictures. A skin notice reaches handleSkinChanged, which loads the
 * pictures for the skin key and the icon key into one table under short entry names and takes the
 * title colours. Drawing later builds the same entry names from the part, the check state and the
 * mouse state, so loader and drawing code must agree on every suffix. drawWithFrame chooses
 * between check box, single picture and three-part plate; without a table or a key it leaves the
 * drawing to ui::ButtonCell.
 */
#include "controls/XKButtonCell.h"

#include <array>

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "XKSkinFramework/XKSkinConstants.h"
#include "XKSkinFramework/XKSkinInfo.h"
#include "controls/XKButton.h"
#include "gfx/Canvas.h"
#include "gfx/ThreeSlice.h"
#include "ui/ClassRegistry.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {
ui::RegisterClass<XKButtonCell> registerCell("XKButtonCell");

const std::array<const char*, 3> kParts{"_LEFT", "_RIGHT", "_CENTER"};
const std::array<const char*, 4> kMouseStates{"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};
const std::array<const char*, 3> kWindowStates{"_ACTIVE", "_INACTIVE", "_DISABLE"};

// Keys whose faces are one image per mouse state.
const std::array<const char*, 10> kSingleImageKeys{
    "ZOR_IDC_SLDR_LEFT_BTN",     "ZOR_IDC_SLDR_RIGHT_BTN", "ZOR_IDC_VIEW_SLDR_LEFT_BTN", "ZOR_IDC_VIEW_SLDR_RIGHT_BTN",
    "ZOR_IDC_BACK_BTN",          "ZOR_IDC_FORWARD_BTN",    "ZOR_IDC_HELP_BTN",           "ZOR_IDC_CALENDAR_LEFT_BTN",
    "ZOR_IDC_CALENDAR_RIGHT_BTN", "ZOR_IDC_ROUND_BTN_OPTION"};

bool isSingleImageKey(const std::string& k) {
    for (const char* s : kSingleImageKeys)
        if (k == s) return true;
    return false;
}

// The two highlight colours and the flag below are shared by all cells of the class. As function
// statics they are built on first use, whatever order the program's statics start in.
std::optional<gfx::Color>& hilite() {
    static std::optional<gfx::Color> c;
    return c;
}
std::optional<gfx::Color>& disabledHilite() {
    static std::optional<gfx::Color> c;
    return c;
}
bool& hiliteMade() {
    static bool made = false;
    return made;
}
}  // namespace

// Gives the y at which something of height h sits centred in the frame. In a flipped view this is
// its lower edge, the larger y: with a frame at 0 of height 30 and h 20, the result is 5 unflipped
// and 25 flipped. Pictures are placed at that edge as it is, while titles still have their height
// taken off.
double XKCenteredY(const gfx::Rect& frame, double h, bool flipped) {
    const double y = frame.origin.y, H = frame.size.height;
    return flipped ? y + H - (H - h) / 2 : y + (H - h) / 2;
}

XKButtonCell::XKButtonCell() { setInitialValues(); }
XKButtonCell::XKButtonCell(std::string title) : XKSkinFollower(std::move(title)) { setInitialValues(); }
XKButtonCell::XKButtonCell(gfx::ImagePtr image) : XKSkinFollower(std::move(image)) { setInitialValues(); }

XKButtonCell::XKButtonCell(const XKButtonCell& other) : XKSkinFollower(other) {
    // Runs before the fields are copied, or it would wipe them. It also clears the hover state
    // that the base copy may have brought along. The picture table is not copied, so the new cell
    // draws as a ui::ButtonCell until handleSkinChanged fills its own.
    setInitialValues();
    skinKey_ = other.skinKey_;
    iconKey_ = other.iconKey_;
    enableTitleColor_ = other.enableTitleColor_;
    disableTitleColor_ = other.disableTitleColor_;
    skinHighlightColor_ = other.skinHighlightColor_;
    buttonType_ = other.buttonType_;
    iconType_ = other.iconType_;
    skinIDRuleType_ = other.skinIDRuleType_;
    inAnimation_ = other.inAnimation_;
}

void XKButtonCell::setInitialValues() {
    setMouseInside(false);
    skinKey_.reset();
    iconKey_.reset();
    skins_.reset();
    buttonType_ = xkbutton::kPlain;
    iconType_ = xkbutton::kStagedIcon;
    skinIDRuleType_ = xkbutton::kPlainRule;
    enableTitleColor_.reset();
    disableTitleColor_.reset();
    skinHighlightColor_.reset();
    isWhiteText_ = isBlackText_ = isDefault_ = false;
    animationCount_ = 0;
}

bool XKButtonCell::init() {
    if (!ui::ButtonCell::init()) return false;
    prepareObserverForNotice();
    return true;
}

bool XKButtonCell::initWithCoder(ui::Coder& coder) {
    if (!ui::ButtonCell::initWithCoder(coder)) return false;
    followWithCoder(coder);
    return true;
}

void XKButtonCell::encodeWithCoder(ui::Coder& coder) const {
    ui::ButtonCell::encodeWithCoder(coder);
    encodeSkinKey(coder);
}

std::shared_ptr<ui::Cell> XKButtonCell::copy() const {
    auto c = ui::copyCell(*this);
    c->follow();
    return c;
}

// Needs skinKey_ to be set. The first branch that fits wins, and a key or type that fits none
// loads nothing. Each picture is loaded by its full name and stored without the key:
// ZOR_IDC_CHECK_BOX_ON_HOVER becomes the entry _ON_HOVER, so drawing need not know the key.
void XKButtonCell::loadSkinKeyImages(XKSkinTable& t, const XKSkinInfo* info) const {
    const std::string& K = *skinKey_;
    // Under kNoOffSuffixRule the off state adds nothing to the name, so its hover picture is just
    // _HOVER. checkBoxStateSuffix applies the same rule when it looks entries up.
    const std::array<std::string, 3> states{skinIDRuleType_ == xkbutton::kNoOffSuffixRule ? "" : "_OFF", "_ON",
                                            "_INDETERMINATE"};
    if (K == "ZOR_IDC_FAVOR_CHECK_BOX" || K == "ZOR_IDC_CHECK_BOX" || buttonType_ == xkbutton::kCheckBoxStyle) {
        // Three check states by four mouse states, 12 pictures.
        for (const auto& s : states)
            for (const char* m : kMouseStates) xkskin::load(t, info, K + s + m, s + m);
    } else if (K == "ZOR_IDC_RADIO_BTN") {
        // Stops at the first two states, off and on, so a mixed radio button has no picture here.
        for (std::size_t i = 0; i < 2; ++i)
            for (const char* m : kMouseStates) xkskin::load(t, info, K + states[i] + m, states[i] + m);
    } else if (K == "ZOR_IDC_PUSH_BTN" || K == "ZOR_IDC_KEYWORD_SELECT_BTN" || buttonType_ == xkbutton::kThreePartPush ||
               buttonType_ == xkbutton::kThreePartToggle) {
        for (const char* p : kParts)
            for (const char* m : kMouseStates) {
                xkskin::load(t, info, K + p + m, std::string(p) + m);
                // Pulse pictures are loaded only for a default button, which doubles the 12
                // pictures to 24. A cell that becomes default later has none until its pictures
                // are loaded again.
                if (isDefault_)
                    xkskin::load(t, info, K + p + "_ANIMATION" + m, std::string(p) + "_ANIMATION" + m);
            }
    } else if (buttonType_ == xkbutton::kThreePartSegment) {
        // A segment has no hover or pushed face. Its on and off states use _ACTIVE and _INACTIVE,
        // as drawThreePart maps them.
        for (const char* p : kParts)
            for (const char* w : kWindowStates) xkskin::load(t, info, K + p + w, std::string(p) + w);
    } else if (K == "ZOR_IDC_PUSH_BTN_2") {
        // The check state stands between part and mouse state, as in _LEFT_ON_HOVER; drawPlate
        // builds its names in the same order.
        for (const char* p : kParts)
            for (std::size_t i = 0; i < 2; ++i)
                for (const char* m : kMouseStates) xkskin::load(t, info, K + p + states[i] + m, p + states[i] + m);
    } else if (isSingleImageKey(K) || K.find("ZOR_IDI_") != std::string::npos ||
               buttonType_ == xkbutton::kSingleImagePush || buttonType_ == xkbutton::kSingleImageToggle) {
        for (const char* m : kMouseStates) {
            xkskin::load(t, info, K + m, m);
            // A 48 key brings its 30 counterpart along, stored under _TBAR_30 for drawing in a
            // frame 30 wide. The cuts at 10 and 13 are the lengths of the two prefixes, and the
            // prefix test ensures that the key is long enough.
            if (xkskin::startsWith(K, "ZOR_IDI_48"))
                xkskin::load(t, info, "ZOR_IDI_30" + K.substr(10) + m, std::string("_TBAR_30") + m);
            else if (xkskin::startsWith(K, "ZOR_IDI_QX_48"))
                xkskin::load(t, info, "ZOR_IDI_QX_30" + K.substr(13) + m, std::string("_TBAR_30") + m);
        }
    }
}

// Needs iconKey_ to be set. The entry names chosen here are the ones iconImage asks for, so both
// must treat an icon type alike.
void XKButtonCell::loadIconImages(XKSkinTable& t, const XKSkinInfo* info) const {
    const std::string& I = *iconKey_;
    if (iconType_ == xkbutton::kNoStageIcon) {
        xkskin::load(t, info, I, "icon");
    } else if (iconType_ == xkbutton::kWindowStateIcon || iconType_ == xkbutton::kActiveInactiveIcon) {
        for (const char* w : kWindowStates) xkskin::load(t, info, I + w, std::string("icon") + w);
    } else {
        // A state without a picture of its own gets the picture of the bare key under that state's
        // entry name, so an icon with a single picture shows in every state.
        for (const char* m : kMouseStates)
            if (!xkskin::load(t, info, I + m, std::string("icon") + m)) xkskin::load(t, info, I, std::string("icon") + m);
    }
}

void XKButtonCell::handleSkinChanged(const core::Notification& n) {
    auto info = xkskin::infoOf(n);
    // The old table goes first. A cell with neither key stays without one, which is how
    // drawWithFrame knows to leave the work to the base class.
    skins_.reset();
    if (skinKey_ || iconKey_) {
        XKSkinTable table;
        if (skinKey_) loadSkinKeyImages(table, info.get());
        if (iconKey_) loadIconImages(table, info.get());
        skins_ = std::move(table);
    }
    std::uint32_t enabledID = xkcolor::kPlainText, disabledID = xkcolor::kPlainTextDisabled;
    // White text wins if both flags are set.
    if (isWhiteText_) {
        enabledID = xkcolor::kWhiteText;
        disabledID = xkcolor::kWhiteTextDisabled;
    } else if (isBlackText_) {
        enabledID = xkcolor::kBlackText;
        disabledID = xkcolor::kBlackTextDisabled;
    }
    enableTitleColor_ = xkskin::colorOf(n, enabledID);
    disableTitleColor_ = xkskin::colorOf(n, disabledID);
    if (!hiliteMade()) {
        // Set even when the skin has no highlight colour, so later notices do not try again.
        // highlightColorWithFrame then finds hilite() empty and uses the base colour.
        hiliteMade() = true;
        hilite() = xkskin::colorOf(n, xkcolor::kButtonHighlight);
        disabledHilite() = gfx::Color::calibratedRGB(0.831, 0.831, 0.831, 1.0);
    }
    // The keyboard's focus ring and the tint of the plate that Return presses show in the
    // highlight colour of the skin loaded now (the class-wide one stays the first skin's); a skin
    // without one gives the platform's ring and tint back.
    skinHighlightColor_ = xkskin::colorOf(n, xkcolor::kButtonHighlight);
    // This is a static setting of the window class, so the cell that handled a notice last decides
    // it.
    ui::Window::setFocusRingColor(skinHighlightColor_);
    redraw();
}

const std::optional<gfx::Color>& XKButtonCell::sharedHiliteColor() { return hilite(); }

std::optional<gfx::Color> XKButtonCell::highlightColorWithFrame(const gfx::Rect& frame, ui::View& view) const {
    // True when the name begins with "alternate", since rfind from position 0 can match only at
    // the start. Other names get the grey kept in disabledHilite().
    const bool alternate = highlightColorNameWithFrame(frame, view).rfind("alternate", 0) == 0;
    const auto& c = alternate ? hilite() : disabledHilite();
    return c ? *c : ui::ButtonCell::highlightColorWithFrame(frame, view);
}

gfx::Color XKButtonCell::defaultButtonColor() const {
    return skinHighlightColor_.value_or(ui::ButtonCell::defaultButtonColor());
}

std::string XKButtonCell::mouseStateSuffix(const ui::View* controlView) const {
    // The order is the precedence: disabled, pressed, hover, then the button's gray flag. A button
    // flagged gray but enabled therefore shows its disabled face only at rest and still answers to
    // hover and press. A view that is not an XKButton, or a null one, skips the flag.
    if (!isEnabled()) return "_DISABLE";
    if (isHighlighted()) return "_PUSHED";
    if (mouseInside()) return "_HOVER";
    if (auto* button = dynamic_cast<const XKButton*>(controlView))
        if (button->grayNumber().value_or(false)) return "_DISABLE";
    return "_NORMAL";
}

// Toggles show their on state as pressed; the catalogue's gray flag does not apply to them.
std::string XKButtonCell::toggleSuffix() const {
    if (!isEnabled()) return "_DISABLE";
    if (isHighlighted()) return "_PUSHED";
    if (mouseInside()) return "_HOVER";
    return state() == ui::CellState::On ? "_PUSHED" : "_NORMAL";
}

void XKButtonCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) {
    if (!skins_ || (!skinKey_ && !iconKey_)) {
        ui::ButtonCell::drawWithFrame(ctx, frame, view);
        return;
    }
    const std::string S = mouseStateSuffix(&view);
    // Comes before the key tests, so a borderless cell is drawn as a check box whatever its key or
    // type.
    if (!isBordered() || buttonType_ == xkbutton::kCheckBoxStyle) {
        drawCheckBox(ctx, frame, view, S);
        return;
    }
    const std::string K = skinKey_.value_or("");
    const bool flipped = view.isFlipped();
    if (K == "ZOR_IDC_MAIN_MENU_ZORVANE_ICON" || isSingleImageKey(K) || K.find("ZOR_IDI_") != std::string::npos ||
        buttonType_ == xkbutton::kSingleImagePush) {
        gfx::ImagePtr image;
        // A frame exactly 30 wide takes the smaller picture. If that was not loaded, the lookup
        // below falls back to the full-size one.
        if ((xkskin::startsWith(K, "ZOR_IDI_48") || xkskin::startsWith(K, "ZOR_IDI_QX_48")) && frame.size.width == 30.0)
            image = xkskin::entry(skins_, "_TBAR_30" + S);
        if (!image) image = xkskin::entry(skins_, S);
        // The picture keeps its own size at the frame's left edge and is centred only vertically.
        // Without a picture nothing is drawn.
        if (image)
            ctx.compositeToPoint(image, {frame.origin.x, XKCenteredY(frame, image->size().height, flipped)},
                                 gfx::CompositeOp::SourceOver);
        return;
    }
    if (buttonType_ == xkbutton::kSingleImageToggle) {
        if (auto image = xkskin::entry(skins_, toggleSuffix()))
            ctx.compositeToPoint(image, {frame.origin.x, XKCenteredY(frame, image->size().height, flipped)},
                                 gfx::CompositeOp::SourceOver);
        return;
    }
    drawThreePart(ctx, frame, view, S);
}

// Repeats the tests of the two single-picture branches in drawWithFrame. Change them together, or
// titleRectForBounds will reserve room for a title that is never drawn, or give none to one that
// is.
bool XKButtonCell::showsPictureOnly() const {
    const std::string K = skinKey_.value_or("");
    return K == "ZOR_IDC_MAIN_MENU_ZORVANE_ICON" || isSingleImageKey(K) || K.find("ZOR_IDI_") != std::string::npos ||
           buttonType_ == xkbutton::kSingleImagePush || buttonType_ == xkbutton::kSingleImageToggle;
}

// Follows the branches and margins of the drawing methods without drawing, and opens with the same
// test as drawWithFrame.
gfx::Rect XKButtonCell::titleRectForBounds(const gfx::Rect& frame) const {
    if (!skins_ || (!skinKey_ && !iconKey_)) return ui::ButtonCell::titleRectForBounds(frame);
    const double x = frame.origin.x, y = frame.origin.y, W = frame.size.width, H = frame.size.height;
    if (!isBordered() || buttonType_ == xkbutton::kCheckBoxStyle) {
        // Measured on the normal picture whatever the mouse does, so the title's place does not
        // shift on hover. With a picture 14 wide in a frame of 100, the title starts 18 in and is
        // 82 wide.
        gfx::ImagePtr image = xkskin::entry(skins_, checkBoxStateSuffix() + "_NORMAL");
        const double left = (image ? image->size().width : 0) + 4.0;
        return {x + left, y, std::max(0.0, W - left), H};
    }
    if (showsPictureOnly()) return {x, y, 0, 0};
    gfx::ImagePtr icon = iconImage("_NORMAL");
    const int p = int(imagePosition());
    if (icon && p != 0) {
        const gfx::Size is = icon->size();
        if (p == 1) return {x, y, 0, 0};
        // A margin of 10 on both sides and a gap of 5 next to the icon: with W 100 and an icon 16
        // wide, the title starts 31 in and is 59 wide. The max keeps a narrow frame from giving a
        // negative width.
        if (p == 2 || p == 3) return {x + 10 + is.width + 5, y, std::max(0.0, W - 20 - is.width - 5), H};
        // The 15 is the outer margin of 10 plus the gap of 5 that drawIconAndTitle leaves between
        // icon and title.
        return {x + 10, y, std::max(0.0, W - 20), std::max(0.0, H - is.height - 15)};
    }
    return {x + 10, y, std::max(0.0, W - 20), H};
}

// T is the state suffix the plate was drawn with. The single icon ignores it, and the
// active/inactive type goes by whether the cell is enabled.
gfx::ImagePtr XKButtonCell::iconImage(const std::string& T) const {
    if (!iconKey_) return nullptr;
    if (iconType_ == xkbutton::kNoStageIcon) return xkskin::entry(skins_, "icon");
    if (iconType_ == xkbutton::kActiveInactiveIcon)
        return xkskin::entry(skins_, isEnabled() ? "icon_ACTIVE" : "icon_INACTIVE");
    return xkskin::entry(skins_, "icon" + T);
}

std::string XKButtonCell::checkBoxStateSuffix() const {
    return state() == ui::CellState::On                    ? "_ON"
           : state() == ui::CellState::Mixed               ? "_INDETERMINATE"
           : skinIDRuleType_ == xkbutton::kNoOffSuffixRule ? ""
                                                           : "_OFF";
}

void XKButtonCell::drawThreePart(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view,
                                 const std::string& S) {
    const bool on = state() == ui::CellState::On;
    std::string T = S;
    if (buttonType_ == xkbutton::kThreePartToggle) {
        T = toggleSuffix();
    } else if (buttonType_ == xkbutton::kThreePartSegment) {
        T = !isEnabled() ? "_DISABLE" : on ? "_ACTIVE" : "_INACTIVE";
    }
    // The tint is for a button that Return presses but that is not flagged default; a flagged one
    // has its pulse pictures instead.
    drawPlate(ctx, frame, view.isFlipped(), T, !isDefault_ && drawsAsDefaultButton(view));
    drawIconAndTitle(ctx, frame, view.isFlipped(), T);
}

// The left, centre and right pieces of the state T, with the default button's pulse over them,
// or tinted when Return presses the button.
void XKButtonCell::drawPlate(gfx::GraphicsContext& ctx, const gfx::Rect& frame, bool flipped, const std::string& T,
                             bool returnPresses) {
    const std::string K = skinKey_.value_or("");
    const double x = frame.origin.x, W = frame.size.width, H = frame.size.height;
    std::string pl = "_LEFT", pr = "_RIGHT", pc = "_CENTER";
    // This key's pieces carry the check state in their names; a mixed state counts as off.
    if (K == "ZOR_IDC_PUSH_BTN_2") {
        const char* s = state() == ui::CellState::On ? "_ON" : "_OFF";
        pl += s;
        pr += s;
        pc += s;
    }
    gfx::ImagePtr L = xkskin::entry(skins_, pl + T), R = xkskin::entry(skins_, pr + T), C = xkskin::entry(skins_, pc + T);
    gfx::ImagePtr La, Ra, Ca;
    double f = 0;
    if (isDefault_ && inAnimation_) {
        La = xkskin::entry(skins_, "_LEFT_ANIMATION" + T);
        Ra = xkskin::entry(skins_, "_RIGHT_ANIMATION" + T);
        Ca = xkskin::entry(skins_, "_CENTER_ANIMATION" + T);
        // The count of 0 to 20 becomes a strength of 0 to 1; a count of 10 lays the pulse on at
        // half strength.
        f = animationCount_ * 0.05;
    }
    // All three pieces are needed for a plate. If one is missing the plate is left out, but
    // drawThreePart still draws the icon and the title.
    if (!L || !R || !C) return;
    // Assembled offscreen first so that the pieces reach the screen in one step.
    if (auto canvas = gfx::Canvas::create({W, H})) {
        const gfx::ThreeSlice pulse{La, Ca, Ra};
        gfx::ThreeSliceOptions options;
        // The options hold only a pointer to pulse, so pulse must outlive the drawThreeSlice call.
        if (f != 0) options.overlay = &pulse;
        options.overlayFraction = f;
        gfx::drawThreeSlice(canvas->context(), {0, 0, W, C->size().height}, {L, C, R}, options);
        if (returnPresses) {
            // Over the pieces only, so that the plate keeps its shape.
            canvas->context().setFillColor(defaultButtonColor().withAlpha(kDefaultButtonTint));
            canvas->context().fillRect({0, 0, W, C->size().height}, gfx::CompositeOp::SourceAtop);
        }
        // The pieces lie at the canvas's origin, as high as the centre piece, and are moved to the
        // middle of the frame only here. A piece 22 high in a frame of 30 lands at 4, or at 26
        // when flipped.
        ctx.compositeToPoint(canvas->image(), {x, XKCenteredY(frame, C->size().height, flipped)},
                             gfx::CompositeOp::SourceOver);
    }
}

// The icon of the state T and the title, placed by the image position and the alignment.
void XKButtonCell::drawIconAndTitle(gfx::GraphicsContext& ctx, const gfx::Rect& frame, bool flipped,
                                    const std::string& T) {
    const double x = frame.origin.x, W = frame.size.width, H = frame.size.height;
    gfx::TextAttributes attrs(font(), isEnabled() ? enableTitleColor_ : disableTitleColor_);
    const std::string text = title();
    const gfx::Size ts = text.empty() ? gfx::Size{} : gfx::textMeasurer().measure(text, attrs);
    const double tw = ts.width, th = ts.height;

    gfx::ImagePtr icon = iconImage(T);
    const double iw = icon ? icon->size().width : 0, ih = icon ? icon->size().height : 0;
    // This point stands for "not placed". What no branch below moves away from it is skipped at
    // the end.
    gfx::Point iconAt{-1000, -1000}, titleAt{-1000, -1000};
    // As the branches use it, 0 shows no icon, 1 the icon alone, 2 the icon left of the title, 3
    // right of it, 4 below it and 5 above it. Alignment 0 is left, 1 is right, and anything else
    // is centred.
    const int p = int(imagePosition());
    const int align = int(alignment());
    const double y = frame.origin.y;
    if (p != 0 && icon) {
        if (p == 1 || text.empty()) {
            iconAt = {x + (W - iw) / 2, XKCenteredY(frame, ih, flipped)};
        } else if (p == 2) {
            // When centred, icon, gap of 5 and title are placed as one group: with W 100, an icon
            // of 16 and a title of 40, the icon starts at 19.5 and the title at 40.5.
            const double tx = align == 0 ? x + iw + 15 : align == 1 ? x + W - tw - iw + 10 : x + (W - (iw + tw + 5)) / 2 + iw + 5;
            titleAt = {tx, XKCenteredY(frame, th, flipped)};
            iconAt = {tx - iw - 5, XKCenteredY(frame, ih, flipped)};
        } else if (p == 3) {
            // The group is centred here whatever the alignment.
            const double tx = x + (W - (iw + tw + 5)) / 2;
            titleAt = {tx, XKCenteredY(frame, th, flipped)};
            iconAt = {tx + tw + 5, XKCenteredY(frame, ih, flipped)};
        } else if (p == 4) {
            // The title is placed first and the icon measured from it. Flipped, with the frame at
            // 0, a title 14 high and an icon 16 high, their lower edges are at 24 and 45.
            titleAt = {x + (W - tw) / 2, flipped ? y + th + 10 : y + H - th - 10};
            iconAt = {x + (W - iw) / 2, flipped ? titleAt.y + ih + 5 : titleAt.y - ih - 5};
        } else if (p == 5) {
            iconAt = {x + (W - iw) / 2, flipped ? y + ih + 10 : y + H - ih - 10};
            titleAt = {x + (W - tw) / 2, flipped ? iconAt.y + th + 5 : iconAt.y - th - 5};
        }
    } else if (!text.empty()) {
        // Also reached when an icon is wanted but its picture is not in the table, so the title
        // then takes the whole width.
        const double tx = align == 0 ? x + 10 : align == 1 ? x + W - tw - 10 : x + (W - tw) / 2;
        titleAt = {tx, XKCenteredY(frame, th, flipped)};
    }
    if (icon && iconAt.x > -1000 && iconAt.y > -1000) ctx.compositeToPoint(icon, iconAt, gfx::CompositeOp::SourceOver);
    if (!text.empty() && titleAt.x > -1000 && titleAt.y > -1000) {
        // Until here titleAt.y is the title's lower edge, like a picture's. Text in a flipped view
        // is drawn from its top, so the height comes off.
        if (flipped) titleAt.y -= th;
        ctx.drawString(text, titleAt, attrs);
    }
}

void XKButtonCell::drawCheckBox(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view,
                                const std::string& S) {
    const bool flipped = view.isFlipped();
    gfx::ImagePtr image = xkskin::entry(skins_, checkBoxStateSuffix() + S);
    // Without the box picture the title is not drawn either.
    if (!image) return;
    ctx.compositeToPoint(image, {frame.origin.x, XKCenteredY(frame, image->size().height, flipped)},
                         gfx::CompositeOp::SourceOver);
    const std::string text = title();
    if (text.empty()) return;
    gfx::TextAttributes attrs(font(), isEnabled() ? enableTitleColor_ : disableTitleColor_);
    const double th = gfx::textMeasurer().measure(text, attrs).height;
    // The gap of 4 is the one titleRectForBounds counts on.
    gfx::Point at{frame.origin.x + image->size().width + 4.0, XKCenteredY(frame, th, flipped)};
    if (flipped) at.y -= th;
    ctx.drawString(text, at, attrs);
}
