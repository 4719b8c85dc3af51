/*
 * Turns a colour mark number into a skin key and keeps that key current. The init methods here
 * take the mark from the class's row; a change notice that lists this mark in either of its two
 * arrays leads to updateSkinKey. That refreshes the colour number and name, builds a key and hands
 * it to applyKey, which sets it and announces the cell. Listening begins in awakeFromNib and ends
 * in the destructor.
 */
#include "controls/catalogue/XKColorMarkButtons.h"

#include <cctype>

#include "core/Format.h"

namespace {
// The length of the integer conversion that starts at s[i] ('%'), 0 when none starts there:
// flags, width, precision, a length modifier, then d, i, u, x or X.
std::size_t integerConversionAt(const std::string& s, std::size_t i) {
    // For "%03d" the '0' is taken as a flag and the '3' as the width, j stops on 'd', and the
    // result is 4. "%s" or a '%' at the end of the text gives 0.
    std::size_t j = i + 1;
    while (j < s.size() && std::string_view("-0+ #").find(s[j]) != std::string_view::npos) ++j;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    }
    while (j < s.size() && std::string_view("hlqjzt").find(s[j]) != std::string_view::npos) ++j;
    if (j < s.size() && std::string_view("diuxX").find(s[j]) != std::string_view::npos) return j + 1 - i;
    return 0;
}

bool holdsNumber(const core::Value& list, std::int32_t n) {
    const core::Array* a = list.array();
    // A value that is no array counts as holding nothing, so one list in the notice is enough for
    // a match.
    if (!a) return false;
    for (const auto& v : *a)
        if (auto x = v.toInteger(); x && *x == n) return true;
    return false;
}
}  // namespace

// Gives n to the first integer conversion only and copies later ones as text: "A_%02d_%d" with 3
// becomes "A_03_%d". Only the matched piece goes to core::format, so the rest of a title cannot
// ask for values that were not passed.
std::string xkcatalogue::formatFirstInteger(const std::string& title, std::int32_t n) {
    std::string out;
    bool done = false;
    for (std::size_t i = 0; i < title.size(); ++i) {
        if (title[i] != '%') {
            out += title[i];
            continue;
        }
        // Tested before the conversion, or the second '%' of a pair could start one: "%%d" has to
        // come out as the text "%d".
        if (i + 1 < title.size() && title[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        const std::size_t len = done ? 0 : integerConversionAt(title, i);
        if (len == 0) {
            out += '%';
            continue;
        }
        out += core::format(std::string_view(title).substr(i, len), {core::Value(std::int64_t(n))});
        done = true;
        // The loop's own step adds the last one: a conversion of length 4 at index 2 sets i to 5,
        // and reading goes on at 6.
        i += len - 1;
    }
    return out;
}

// The family

XKColorMarkFamily::~XKColorMarkFamily() { core::NotificationCenter::defaultCenter().removeObserver(this); }

const core::SelectorTable& XKColorMarkFamily::selectorTable() const {
    static const core::SelectorTable table(XKButton::selectorTable(), {
        {core::sel("notify:"), core::method<&XKColorMarkFamily::notifySelector>()},
    });
    return table;
}

void XKColorMarkFamily::notify(const core::Notification& n) {
    if (holdsNumber(n.userInfo["colors"], markNum_) || holdsNumber(n.userInfo["identifiers"], markNum_)) updateSkinKey();
}

void XKColorMarkFamily::awakeFromNib() {
    // A repeated call adds no second observer. When addObserver answers 0 the flag stays false, so
    // a later call tries again.
    if (registered_) return;
    registered_ = core::NotificationCenter::defaultCenter().addObserver(this, core::sel("notify:"),
                                                                        kXKColorMarkChangeNotification) != 0;
}

void XKColorMarkFamily::applyKey(const std::string& key) {
    // An empty key leaves the present skin in place and announces nothing.
    if (key.empty()) return;
    setSkinKey(key);
    if (auto c = xkCell()) c->notifyControlIsCreated();
}

// The first family

bool XKColorMarkButton::initWithFrame(const gfx::Rect& frame) {
    if (!XKColorMarkFamily::initWithFrame(frame)) return false;
    setMarkNum(row().mark);
    return true;
}
bool XKColorMarkButton::initWithCoder(ui::Coder& coder) {
    if (!XKColorMarkFamily::initWithCoder(coder)) return false;
    setMarkNum(row().mark);
    return true;
}

void XKColorMarkButton::updateSkinKey() {
    updateColorNum();
    updateColorName();
    // The title is the pattern of the key: "MARK_%d" with a next colour number of 2 gives
    // "MARK_2".
    applyKey(xkcatalogue::formatFirstInteger(title(), nextColorNum()));
}

// The sort-marking family

bool XKColorMarkToggleButton2::initWithFrame(const gfx::Rect& frame) {
    if (!XKColorMarkFamily::initWithFrame(frame)) return false;
    setMarkNum(row().mark);
    return true;
}
bool XKColorMarkToggleButton2::initWithCoder(ui::Coder& coder) {
    if (!XKColorMarkFamily::initWithCoder(coder)) return false;
    setMarkNum(row().mark);
    return true;
}

void XKColorMarkToggleButton2::updateSkinKey() {
    updateColorNum();
    updateColorName();
    if (markNum() == 0)
        applyKey("ZOR_IDI_32_SORT_MARKING_NONE");
    else if (markNum() == 4)
        applyKey("ZOR_IDI_32_SORT_MARKING_ALL");
    else
        applyKey(core::format("ZOR_IDI_32_SORT_MARKING_%d", {core::Value(std::int64_t(nextColorNum()))}));
}

void XKColorMarkToggleButton2::awakeFromNib() {
    XKColorMarkFamily::awakeFromNib();
    // Set before updateSkinKey, whose announcement should find the type in place.
    if (auto c = xkCell()) c->setButtonType(row().buttonType);
    updateSkinKey();
}
