/*
 * Draws a pop-up button from skin pictures in one of two looks, or as the plain pop-up cell while
 * it has no key or no picture table. handleSkinChanged rebuilds the table from the key and
 * skinType_: type 0 gets the pieces of a framed box, type 1 a picture per mouse state and an
 * arrow. drawWithFrame works out the mouse state and passes it to drawFramed or drawToolbar, which
 * find their pictures by the same suffixes. The button view forwards skin settings to its cell,
 * ties hover tracking to its window and turns title drawing back on when something is selected
 * through it.
 */
#include "controls/XKPopUpButton.h"

#include <array>

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "XKSkinFramework/XKSkinConstants.h"
#include "XKSkinFramework/XKSkinInfo.h"
#include "XKTextCut.h"
#include "controls/XKButtonCell.h"
#include "gfx/Canvas.h"
#include "gfx/ThreeSlice.h"
#include "ui/ClassRegistry.h"
#include "ui/View.h"

namespace {
ui::RegisterClass<XKPopUpButtonCell> registerCell("XKPopUpButtonCell");
ui::RegisterClass<XKPopUpButton> registerButton("XKPopUpButton");

const std::array<const char*, 4> kMouseStates{"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};
}  // namespace

XKPopUpButtonCell::XKPopUpButtonCell() { setInitialValues(); }
XKPopUpButtonCell::XKPopUpButtonCell(std::string title, bool pullsDown) : XKSkinFollower(std::move(title), pullsDown) {
    setInitialValues();
}
XKPopUpButtonCell::XKPopUpButtonCell(const XKPopUpButtonCell& other)
    : XKSkinFollower(other), skinType_(other.skinType_), enableTitleColor_(other.enableTitleColor_), disableTitleColor_(other.disableTitleColor_),
      canDrawTitle_(other.canDrawTitle_) {
    // The mouse state belongs to the original, so a copy starts as not hovered.
    setMouseInside(false);
}

void XKPopUpButtonCell::setInitialValues() {
    setMouseInside(false);
    skinType_ = 0;
    skinKey_.reset();
    skins_.reset();
    enableTitleColor_.reset();
    disableTitleColor_.reset();
    canDrawTitle_ = true;
}

bool XKPopUpButtonCell::init() {
    if (!ui::PopUpButtonCell::init()) return false;
    setBordered(true);
    setControlSize(ui::ControlSize::Regular);
    return true;
}

bool XKPopUpButtonCell::initWithCoder(ui::Coder& coder) {
    if (!ui::PopUpButtonCell::initWithCoder(coder)) return false;
    // Has to come before followWithCoder: it resets the skin key, and run afterwards it would wipe
    // what was read from the coder.
    setInitialValues();
    followWithCoder(coder);
    return true;
}

void XKPopUpButtonCell::encodeWithCoder(ui::Coder& coder) const {
    ui::PopUpButtonCell::encodeWithCoder(coder);
    encodeSkinKey(coder);
}

void XKPopUpButtonCell::setSkinKey(const std::optional<std::string>& key) {
    // An empty optional is ignored, so a key can be replaced here but not cleared.
    if (!key) return;
    // The key is stored before the notification so that whatever it sets off works with the new
    // one.
    XKSkinFollower::setSkinKey(key);
    notifyControlIsCreated();
}

void XKPopUpButtonCell::handleSkinChanged(const core::Notification& n) {
    auto info = xkskin::infoOf(n);
    const XKSkinInfo* i = info.get();
    skins_.reset();
    // Without a key skins_ stays unset and drawWithFrame uses the base cell's drawing.
    if (skinKey_) {
        XKSkinTable t;
        const std::string& K = *skinKey_;
        if (skinType_ == 0) {
            // The framed look: left and centre fall back to their "_NORMAL" picture, the
            // drop-down button on the right has no fallback.
            std::string stem, right;
            // The two keys differ in where the box comes from. For "ZOR_IDC_PULLDOWN_BTN" in the
            // hover state, "_LEFT_HOVER" is loaded from "ZOR_IDC_TEXT_BOX_LEFT_HOVER", or failing
            // that from "ZOR_IDC_TEXT_BOX_LEFT_NORMAL", while "_RIGHT_HOVER" comes from
            // "ZOR_IDC_PULLDOWN_BTN_HOVER".
            if (K == "ZOR_IDC_PULLDOWN_BTN") {
                stem = "ZOR_IDC_TEXT_BOX";
                right = K;
            } else if (K == "ZOR_IDC_VLB_PULLDOWN") {
                stem = K;
                right = K + "_BTN";
            }
            if (!stem.empty())
                for (const char* m : kMouseStates) {
                    if (!xkskin::load(t, i, stem + "_LEFT" + m, std::string("_LEFT") + m))
                        xkskin::load(t, i, stem + "_LEFT_NORMAL", std::string("_LEFT") + m);
                    if (!xkskin::load(t, i, stem + "_CENTER" + m, std::string("_CENTER") + m))
                        xkskin::load(t, i, stem + "_CENTER_NORMAL", std::string("_CENTER") + m);
                    xkskin::load(t, i, right + m, std::string("_RIGHT") + m);
                }
        } else if (skinType_ == 1) {
            for (const char* m : kMouseStates) {
                xkskin::load(t, i, K + m, m);
                // Large toolbar icons also load their 30 point relatives for drawToolbar. The
                // prefix is 10 characters long, so substr(10) keeps the rest: "ZOR_IDI_48_X" adds
                // "ZOR_IDI_30_X_NORMAL" as "_TBAR_30_NORMAL".
                if (xkskin::startsWith(K, "ZOR_IDI_48"))
                    xkskin::load(t, i, "ZOR_IDI_30" + K.substr(10) + m, std::string("_TBAR_30") + m);
            }
            // The arrow pictures are the same for every toolbar key.
            xkskin::load(t, i, "ZOR_IDI_22_TOOL_BAR_ARROW_NORMAL", "_ARROW_ACTIVE");
            xkskin::load(t, i, "ZOR_IDI_22_TOOL_BAR_ARROW_DISABLE", "_ARROW_INACTIVE");
        }
        skins_ = std::move(t);
    }
    // The colours are refreshed even when there is no key.
    enableTitleColor_ = xkskin::colorOf(n, xkcolor::kBlackText);
    disableTitleColor_ = xkskin::colorOf(n, xkcolor::kBlackTextDisabled);
    redraw();
}

void XKPopUpButtonCell::mouseEntered(ui::Event& e) {
    // The hover picture is chosen at draw time, so entering and leaving must ask for a redraw.
    if (auto* v = controlView()) v->setNeedsDisplay(true);
    ui::PopUpButtonCell::mouseEntered(e);
}

void XKPopUpButtonCell::mouseExited(ui::Event& e) {
    if (auto* v = controlView()) v->setNeedsDisplay(true);
    ui::PopUpButtonCell::mouseExited(e);
}

std::optional<std::string> XKPopUpButtonCell::cutString(const std::string& text, double width,
                                                        const gfx::TextAttributes& attrs) {
    return xkcontrols::cutString(text, width, attrs);
}

gfx::Rect XKPopUpButtonCell::drawingRectForBounds(const gfx::Rect& r) const {
    gfx::Rect d = ui::PopUpButtonCell::drawingRectForBounds(r);
    // Moves the left edge in by 5 points and leaves the right edge where it was: x 0 and width 100
    // become 5 and 95.
    d.origin.x += 5;
    d.size.width -= 5;
    return d;
}

std::string XKPopUpButtonCell::mouseStateSuffix() const {
    // The first match wins: disabled hides a press, and a press hides hovering. The suffixes are
    // the ones in kMouseStates, so each has its own table entries.
    if (!isEnabled()) return "_DISABLE";
    if (isHighlighted()) return "_PUSHED";
    if (mouseInside()) return "_HOVER";
    return "_NORMAL";
}

void XKPopUpButtonCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) {
    if (!skins_ || !skinKey_) {
        ui::PopUpButtonCell::drawWithFrame(ctx, frame, view);
        return;
    }
    const std::string S = mouseStateSuffix();
    // A type other than 0 or 1 draws nothing.
    if (skinType_ == 0)
        drawFramed(ctx, frame, view, S);
    else if (skinType_ == 1)
        drawToolbar(ctx, frame, view, S);
}

void XKPopUpButtonCell::drawFramed(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view,
                                   const std::string& S) {
    const bool flipped = view.isFlipped();
    const double x = frame.origin.x, W = frame.size.width, H = frame.size.height;
    ui::MenuItemPtr item = selectedItem();
    const std::string text = item ? item->title() : std::string();
    gfx::ImagePtr itemImage = item ? item->image() : nullptr;
    gfx::ImagePtr L = xkskin::entry(skins_, "_LEFT" + S), R = xkskin::entry(skins_, "_RIGHT" + S),
                  C = xkskin::entry(skins_, "_CENTER" + S);
    // Missing pictures count as 0 in size, so the title may use the room of an absent right piece.
    const double rw = R ? R->size().width : 0, ch = C ? C->size().height : 0;
    if (auto canvas = gfx::Canvas::create({W, H})) {
        gfx::ThreeSliceOptions options;
        options.missing = gfx::ThreeSliceMissing::LeaveOut;
        gfx::drawThreeSlice(canvas->context(), {0, 0, W, ch}, {L, C, R}, options);
        gfx::Point at{x, XKCenteredY(frame, ch, flipped)};
        // With this key the box is not centred; for a frame at the origin the point lies on the
        // lower edge in both orientations.
        if (*skinKey_ == "ZOR_IDC_VLB_PULLDOWN") at = flipped ? gfx::Point{x, H} : gfx::Point{0, 0};
        ctx.compositeToPoint(canvas->image(), at, gfx::CompositeOp::SourceOver);
    }
    double imageX = 0, imageW = 0;
    // The item's picture is drawn only together with the title; with title drawing off just the
    // box appears.
    if (itemImage && canDrawTitle_) {
        imageX = x + 10;
        imageW = itemImage->size().width;
        ctx.compositeToPoint(itemImage, {imageX, XKCenteredY(frame, itemImage->size().height, flipped)},
                             gfx::CompositeOp::SourceOver);
    } else if (itemImage) {
        imageX = x + 10;
        imageW = itemImage->size().width;
    }
    // A title of a single space counts as no title.
    if (text.empty() || !canDrawTitle_ || text == " ") return;
    gfx::TextAttributes attrs(font(), isEnabled() ? enableTitleColor_ : disableTitleColor_);
    const double th = gfx::textMeasurer().measure(text, attrs).height;
    double usable = W;
    // The title starts 4 points after the picture. In a frame at x 0, 200 wide, with a 16 point
    // picture and a 20 point right piece, tx is 10 + 16 + 4 = 30 and the text is cut to 200 - (30
    // + 20) = 150.
    double tx = imageX + imageW + 4;
    // Without a picture the title starts at 4 + 5 = 9, and the usable width shrinks by 5 as well:
    // the same frame leaves 195 - (9 + 20) = 166.
    if (!itemImage) {
        tx += 5;
        usable -= 5;
    }
    gfx::Point at{tx, XKCenteredY(frame, th, flipped)};
    if (flipped) at.y -= th;
    auto cut = cutString(text, usable - (tx + rw), attrs);
    if (cut && !cut->empty()) ctx.drawString(*cut, at, attrs);
}

void XKPopUpButtonCell::drawToolbar(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view,
                                    const std::string& S) {
    const bool flipped = view.isFlipped();
    const std::string& K = *skinKey_;
    const double x = frame.origin.x, y = frame.origin.y, W = frame.size.width, H = frame.size.height;
    gfx::ImagePtr image;
    // Large icon keys switch to the 30 point picture when the button is exactly 30 or 38 wide. If
    // that picture is missing, the next line falls back to the key's own.
    if (xkskin::startsWith(K, "ZOR_IDI_48") && (W == 30.0 || W == 38.0)) image = xkskin::entry(skins_, "_TBAR_30" + S);
    if (!image) image = xkskin::entry(skins_, S);
    if (image)
        ctx.compositeToPoint(image, {x, XKCenteredY(frame, image->size().height, flipped)}, gfx::CompositeOp::SourceOver);
    // These three keys go without an arrow whatever the arrow position says.
    if (K == "ZOR_IDI_32_SHORTCUT_1" || K == "ZOR_IDI_32_SHORTCUT_2" || K == "ZOR_IDI_32_DISPLAY_MENU" ||
        arrowPosition() == ui::PopUpArrowPosition::NoArrow)
        return;
    // The arrow has no hover or pushed look; it depends on the enabled state alone.
    gfx::ImagePtr arrow = xkskin::entry(skins_, isEnabled() ? "_ARROW_ACTIVE" : "_ARROW_INACTIVE");
    if (!arrow) return;
    const gfx::Size a = arrow->size();
    // Right-aligned: an 8 point wide arrow on a 38 point button starts at x + 30. In a flipped
    // view with height 30 and an arrow 10 high, y is (30 + 10) / 2 + 5 = 25 below the frame's top.
    ctx.compositeToPoint(arrow, {x + W - a.width, flipped ? y + (H + a.height) / 2 + 5 : 2.0},
                         gfx::CompositeOp::SourceOver);
}

// XKPopUpButton

std::shared_ptr<ui::Cell> XKPopUpButton::makeDefaultCell() { return std::make_shared<XKPopUpButtonCell>(); }

bool XKPopUpButton::initWithFramePullsDown(const gfx::Rect& frame, bool pullsDown) {
    if (!ui::PopUpButton::initWithFramePullsDown(frame, pullsDown)) return false;
    // Every skin setting goes through the cell, so a button whose cell is of another type fails to
    // initialise.
    if (!xkCell()) return false;
    // The argument only reaches the base init; buttons made this way end up as pop-ups, not
    // pull-downs.
    setPullsDown(false);
    return true;
}

void XKPopUpButton::awakeFromNib() {
    auto c = xkCell();
    if (!c) return;
    // The toolbar look shows its second item; the framed look keeps what the description chose.
    if (c->skinType() == 1 && numberOfItems() >= 2) selectItemAtIndex(1);
}

void XKPopUpButton::viewDidMoveToWindow() {
    auto c = xkCell();
    // The check on the current setting avoids switching hover tracking on a second time.
    if (window() && c && !c->showsBorderOnlyWhileMouseInside()) c->setShowsBorderOnlyWhileMouseInside(true);
}

void XKPopUpButton::viewWillMoveToWindow(ui::Window* newWindow) {
    auto c = xkCell();
    if (!newWindow && c && c->showsBorderOnlyWhileMouseInside()) c->setShowsBorderOnlyWhileMouseInside(false);
}

std::optional<std::string> XKPopUpButton::skinKey() const {
    auto c = xkCell();
    return c ? c->skinKey() : std::nullopt;
}
void XKPopUpButton::setSkinKey(const std::optional<std::string>& key) {
    if (auto c = xkCell()) c->setSkinKey(key);
}
int XKPopUpButton::skinType() const {
    auto c = xkCell();
    // Without a cell of the expected type the answer is 0, the same number as the framed look.
    return c ? c->skinType() : 0;
}
void XKPopUpButton::setSkinType(int type) {
    // handleSkinChanged chooses pictures by the type in force when it runs, so set the type before
    // the key.
    if (auto c = xkCell()) c->setSkinType(type);
}
bool XKPopUpButton::canDrawTitle() const {
    auto c = xkCell();
    return c && c->canDrawTitle();
}

void XKPopUpButton::selectItem(const ui::MenuItemPtr& item) {
    // All the selecting and title-setting methods below turn title drawing back on first, so a
    // caller who wants the title hidden must switch it off after selecting.
    setCanDrawTitle(true);
    ui::PopUpButton::selectItem(item);
}
void XKPopUpButton::selectItemAtIndex(int i) {
    setCanDrawTitle(true);
    ui::PopUpButton::selectItemAtIndex(i);
}
bool XKPopUpButton::selectItemWithTitle(const std::string& t) {
    setCanDrawTitle(true);
    return ui::PopUpButton::selectItemWithTitle(t);
}
void XKPopUpButton::setTitle(const std::string& t) {
    setCanDrawTitle(true);
    ui::PopUpButton::setTitle(t);
}
void XKPopUpButton::setIntValue(long v) {
    setCanDrawTitle(true);
    ui::PopUpButton::setIntValue(v);
}
void XKPopUpButton::selectCell(const std::shared_ptr<ui::Cell>& c) {
    setCanDrawTitle(true);
    // Only the button's own cell is accepted, and a cell that is already On causes no redraw.
    // Title drawing has been turned on by then in either case.
    if (!c || c != cell() || c->state() == ui::CellState::On) return;
    c->setState(ui::CellState::On);
    setNeedsDisplay(true);
}

bool XKPopUpButton::selectItemWithTag(long tag) {
    // The first item with the tag wins. Without a match, the selection and the title setting stay
    // as they were.
    for (const auto& item : itemArray())
        if (item && item->tag() == tag) {
            selectItem(item);
            return true;
        }
    return false;
}

gfx::ImagePtr XKPopUpButton::iconImage() const {
    auto c = xkCell();
    // Only a toolbar table has an entry named plain "_NORMAL"; the framed look stores its pieces
    // with a side in front.
    return c ? xkskin::entry(c->skins(), "_NORMAL") : nullptr;
}

void XKPopUpButton::changeasToolbarButtonSize(float size) {
    auto c = xkCell();
    // Keys shorter than the 10 character prefix are left alone; substr(10) would throw on them.
    if (!c || !c->skinKey() || c->skinKey()->size() < 10) return;
    // Swaps the size prefix and keeps the rest: "ZOR_IDI_48_X" becomes "ZOR_IDI_30_X" for any size
    // other than exactly 48.
    c->setSkinKey(std::string(size == 48.0f ? "ZOR_IDI_48" : "ZOR_IDI_30") + c->skinKey()->substr(10));
    c->notifyControlIsCreated();
}
