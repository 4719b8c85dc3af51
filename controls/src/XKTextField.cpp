/*
 * Draws a text field whose frame, text colours and caret follow the current skin. A skin
 * notification fills the cell's picture table according to its key and stores the colours. Drawing
 * then assembles the frame from up to three pieces on a canvas, and the base class draws the text
 * over it. Without a key or table the base class draws everything. The field view only hands its
 * skin key to and from the cell.
 */
#include "controls/XKTextField.h"

#include <array>

#include "XKSkinFramework/XKSkinColorIDs.h"
#include "XKSkinFramework/XKSkinInfo.h"
#include "XKTextCut.h"
#include "controls/XKButtonCell.h"
#include "gfx/Canvas.h"
#include "gfx/GraphicsContext.h"
#include "ui/ClassRegistry.h"
#include "ui/View.h"

namespace {
ui::RegisterClass<XKTextFieldCell> registerCell("XKTextFieldCell");
ui::RegisterClass<XKTextField> registerField("XKTextField");

const std::array<const char*, 3> kParts{"_LEFT", "_RIGHT", "_CENTER"};
// The empty entry stands for the row without a suffix, so a multi-line key loads nine pictures,
// among them _LEFT_TOP, _LEFT_BOTTOM and _LEFT.
const std::array<const char*, 3> kVerticalParts{"_TOP", "_BOTTOM", ""};
const std::array<const char*, 4> kMouseStates{"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};

// Keys whose frame the cell draws from three pieces.
bool drawsFrame(const std::string& k) {
    // Other keys may have a table, but drawWithFrame() draws no frame for them and goes on to the
    // interior.
    return k == "ZOR_IDC_SINGLELINE_FRAME" || k == "ZOR_IDC_NORIGHT" || k == "ZOR_IDC_NOSIDE" ||
           k == "ZOR_IDC_STATUS_BAR" || k == "ZOR_IDC_VIEW_SLDR_RAIL";
}

// Parts of the text box images, each with every mouse state.
void loadTextBox(XKSkinTable& t, const XKSkinInfo* info, std::initializer_list<const char*> parts) {
    // The identifiers do not contain the cell's own key, so several keys share these pictures:
    // ZOR_IDC_TEXT_BOX_LEFT_NORMAL is stored as _LEFT_NORMAL for each key that loads the left
    // part.
    for (const char* p : parts)
        for (const char* m : kMouseStates)
            xkskin::load(t, info, std::string("ZOR_IDC_TEXT_BOX") + p + m, std::string(p) + m);
}
}  // namespace

XKTextFieldCell::XKTextFieldCell() { setInitialValues(); }
XKTextFieldCell::XKTextFieldCell(std::string text) : XKSkinFollower(std::move(text)) { setInitialValues(); }

void XKTextFieldCell::setInitialValues() {
    skinKey_.reset();
    skins_.reset();
    insertSpaceFlag_ = false;
    enableTextColor_.reset();
    disableTextColor_.reset();
    caretColor_.reset();
}

bool XKTextFieldCell::init() {
    if (!ui::TextFieldCell::init()) return false;
    // Comes before setEnabled(), which applies the stored colours; with these empty, the base
    // class's text colour stays.
    setInitialValues();
    setBezeled(false);
    setBordered(false);
    setEnabled(true);
    setEditable(true);
    setDrawsBackground(false);
    setControlSize(ui::ControlSize::Regular);
    setSendsActionOnEndEditing(true);
    return true;
}

bool XKTextFieldCell::initWithCoder(ui::Coder& coder) {
    if (!ui::TextFieldCell::initWithCoder(coder)) return false;
    // Cleared before followWithCoder(), so that nothing set there is wiped again.
    skins_.reset();
    insertSpaceFlag_ = false;
    enableTextColor_.reset();
    disableTextColor_.reset();
    followWithCoder(coder);
    return true;
}

void XKTextFieldCell::encodeWithCoder(ui::Coder& coder) const {
    ui::TextFieldCell::encodeWithCoder(coder);
    encodeSkinKey(coder);
}

void XKTextFieldCell::setSkinKey(const std::optional<std::string>& key) {
    // As in the stepper cell, no key means no change.
    if (!key) return;
    XKSkinFollower::setSkinKey(key);
    notifyControlIsCreated();
}

void XKTextFieldCell::handleSkinChanged(const core::Notification& n) {
    auto info = xkskin::infoOf(n);
    const XKSkinInfo* i = info.get();
    skins_.reset();
    // The key decides which parts are loaded, and drawFrame() treats an absent part as having no
    // width. A key that matches no branch still gets an empty table, so the cell counts as skinned
    // and draws its interior without a frame.
    if (skinKey_) {
        XKSkinTable t;
        const std::string& K = *skinKey_;
        if (K == "ZOR_IDC_SINGLELINE_FRAME" || K == "ZOR_IDC_VIEW_SLDR_RAIL") {
            loadTextBox(t, i, {"_LEFT", "_RIGHT", "_CENTER"});
        } else if (K == "ZOR_IDC_CNTRL_AREA_TEXT_BOX") {
            // These pictures have no mouse states, so the bare part name is the table key.
            for (const char* p : kParts) xkskin::load(t, i, K + p, p);
        } else if (K == "ZOR_IDC_NORIGHT") {
            loadTextBox(t, i, {"_LEFT", "_CENTER"});
        } else if (K == "ZOR_IDC_NOSIDE") {
            loadTextBox(t, i, {"_CENTER"});
        } else if (K == "ZOR_IDC_MULTILINE_1" || K == "ZOR_IDC_MULTILINE_2") {
            for (const char* p : kParts)
                for (const char* v : kVerticalParts) xkskin::load(t, i, K + p + v, std::string(p) + v);
        } else if (K == "ZOR_IDC_STATUS_BAR") {
            // The status bar has one look; it stands in the table as the normal state.
            for (const char* p : kParts) xkskin::load(t, i, K + p, std::string(p) + "_NORMAL");
        }
        skins_ = std::move(t);
    }
    // A skin without this colour leaves the present background colour alone. The text and caret
    // colours below are overwritten even with none, after which applyTextColor() keeps the text
    // colour last set.
    if (auto background = xkskin::colorOf(n, xkcolor::kWhiteBackground)) setBackgroundColor(background);
    enableTextColor_ = xkskin::colorOf(n, xkcolor::kBlackText);
    disableTextColor_ = xkskin::colorOf(n, xkcolor::kBlackTextDisabled);
    caretColor_ = xkskin::colorOf(n, xkcolor::kBlackText);
    applyTextColor();
    redraw();
}

void XKTextFieldCell::applyTextColor() {
    const auto& c = isEnabled() ? enableTextColor_ : disableTextColor_;
    if (c) setTextColor(c);
}

// The colour is chosen after the base class has taken the new state, because applyTextColor()
// reads isEnabled().
void XKTextFieldCell::setEnabled(bool b) {
    ui::TextFieldCell::setEnabled(b);
    applyTextColor();
}

std::shared_ptr<ui::TextView> XKTextFieldCell::setUpFieldEditorAttributes(const std::shared_ptr<ui::TextView>& editor) {
    auto e = ui::TextFieldCell::setUpFieldEditorAttributes(editor);
    // The caret belongs to the field editor rather than the cell, so its colour is passed on
    // whenever an editor is set up.
    if (e && caretColor_) e->setInsertionPointColor(*caretColor_);
    return e;
}

gfx::Rect XKTextFieldCell::drawingRectForBounds(const gfx::Rect& r) const {
    gfx::Rect d = ui::TextFieldCell::drawingRectForBounds(r);
    const std::string K = skinKey_.value_or("");
    if (K == "ZOR_IDC_NORIGHT" || K == "ZOR_IDC_SINGLELINE_FRAME") {
        // Keeps the text clear of the side pieces. A width of 100 becomes 90 with both sides, but
        // 95 for ZOR_IDC_NORIGHT, whose right edge stays where it was.
        d.origin.x += 5;
        d.size.width -= K == "ZOR_IDC_NORIGHT" ? 5 : 10;
    }
    return d;
}

std::optional<std::string> XKTextFieldCell::cutString(const std::string& text, double width,
                                                      const gfx::TextAttributes& attrs) {
    return xkcontrols::cutString(text, width, attrs);
}

// Disabled outranks highlighted, and _HOVER is never returned.
std::string XKTextFieldCell::mouseStateSuffix() const {
    if (!isEnabled()) return "_DISABLE";
    if (isHighlighted()) return "_PUSHED";
    return "_NORMAL";
}

void XKTextFieldCell::drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, ui::View& view) {
    // Set again at each drawing, since a background filled in with the interior would cover the
    // skin frame drawn before it.
    setDrawsBackground(false);
    if (!skinKey_ || !skins_) {
        ui::TextFieldCell::drawWithFrame(ctx, frame, view);
        return;
    }
    if (!insertSpaceFlag_) {
        // Once, before the first skinned drawing, an empty field is set to " " and back to the
        // empty text; whoever follows its value sees that pair once and never again.
        insertSpaceFlag_ = true;
        if (stringValue().empty()) {
            setStringValue(" ");
            setStringValue("");
        }
    }
    const std::string& K = *skinKey_;
    // The frame goes first, so that the text lies over it.
    if (drawsFrame(K)) drawFrame(ctx, frame, view.isFlipped());
    if (K == "ZOR_IDC_CNTRL_AREA_TEXT_BOX") {
        const std::string text = stringValue();
        // The shortened text replaces the value: what the box shows is what it holds.
        if (!text.empty())
            if (auto cut = cutString(text, frame.size.width - 10, titleAttributes()); cut && *cut != text) setStringValue(*cut);
    }
    drawInteriorWithFrame(ctx, frame, view);
}

// Assembles the pieces on a canvas of the frame's size, then places the whole at once. With W =
// 100 and side pieces 4 wide, the centre is stretched from x = 4 over 92 points; without a right
// piece it runs over 96 to the edge.
void XKTextFieldCell::drawFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, bool flipped) {
    const std::string S = mouseStateSuffix();
    const double W = frame.size.width, H = frame.size.height;
    if (W <= 0 || H <= 0) return;
    gfx::ImagePtr L = xkskin::entry(skins_, "_LEFT" + S), R = xkskin::entry(skins_, "_RIGHT" + S),
                  C = xkskin::entry(skins_, "_CENTER" + S);
    const double lw = L ? L->size().width : 0, ch = C ? C->size().height : 0;
    double centreWidth = W - lw;
    auto canvas = gfx::Canvas::create({W, H});
    if (!canvas) return;
    auto& c = canvas->context();
    if (L) c.compositeToPoint(L, {0, 0}, gfx::CompositeOp::SourceOver);
    if (R) {
        c.compositeToPoint(R, {W - R->size().width, 0}, gfx::CompositeOp::SourceOver);
        centreWidth -= R->size().width;
    }
    if (C) c.drawInRect(C, {lw, 0, centreWidth, ch}, {{0, 0}, C->size()}, gfx::CompositeOp::Copy);
    // The centre piece's height alone decides the vertical position, and the side pieces move with
    // it.
    ctx.compositeToPoint(canvas->image(), {frame.origin.x, XKCenteredY(frame, ch, flipped)}, gfx::CompositeOp::SourceOver);
}

std::optional<std::string> XKTextField::skinKey() const {
    auto c = xkCell();
    return c ? c->skinKey() : std::nullopt;
}

void XKTextField::setSkinKey(const std::optional<std::string>& key) {
    if (auto c = xkCell()) c->setSkinKey(key);
}
