// Draws every skin-bound class of the catalogue with a skin in a labelled grid, one band per
// family, and writes it as a PNG. The classes are made from one interface description, as
// applications make them, so that the ones keyed from their titles or in awakeFromNib show too.
// A class whose images the skin lacks is marked on the page and listed on standard output.

#include <iostream>
#include <string>
#include <vector>

#include "GalleryStart.h"
#include "XKSkinFramework/XKSkin.h"
#include "controls/catalogue/XKCheckBoxes.h"
#include "controls/catalogue/XKColorMarkButtons.h"
#include "controls/catalogue/XKIconButtons.h"
#include "controls/catalogue/XKPushButtons.h"
#include "controls/catalogue/XKSkinMultipleSkinButton.h"
#include "controls/catalogue/XKSkinPopupButtons.h"
#include "controls/catalogue/XKSkinProgressIndicators.h"
#include "controls/catalogue/XKSkinScrollViews.h"
#include "controls/catalogue/XKSkinSliders.h"
#include "controls/catalogue/XKSkinTextFields.h"
#include "controls/catalogue/XKSkinImageViews.h"
#include "controls/catalogue/XKViewButtons.h"
#include "controls/catalogue/XKIconOnPushButtons.h"
#include "controls/catalogue/XKSkinMatrices.h"
#include "controls/catalogue/XKSkinStaticTextFields.h"
#include "controls/catalogue/XKSkinStatusBarTextFields.h"
#include "controls/catalogue/XKSoundRecProgressIndicator.h"
#include "controls/catalogue/XKToolbarButtons.h"
#include "core/Object.h"
#include "gfx/GraphicsContext.h"
#include "ui/Application.h"
#include "ui/InterfaceLoader.h"
#include "ui/Window.h"
#include "views/XKBackgroundView.h"

namespace {

constexpr double kColumnWidth = 176, kRowHeight = 70, kBandTitle = 26, kMargin = 12;
constexpr int kColumns = 5;

struct Family {
    std::string title;
    std::vector<xkcatalogue::Row> rows;
};

template <std::size_t N>
Family family(std::string title, const std::array<xkcatalogue::Row, N>& table) {
    return {std::move(title), std::vector<xkcatalogue::Row>(table.begin(), table.end())};
}

// A family whose table holds other settings than a control row: its names and bases.
template <class T, std::size_t N>
Family namesOf(std::string title, const std::array<T, N>& table) {
    Family f{std::move(title), {}};
    for (const auto& r : table) f.rows.push_back({.name = r.name, .base = r.base});
    return f;
}

std::vector<Family> families() {
    return {family("Push and execute buttons", xkcatalogue::kPushButtonRows),
            family("Check boxes, radio, toggle and navigation buttons", xkcatalogue::kCheckBoxRows),
            family("Multiple-skin buttons", xkcatalogue::kMultipleSkinRows),
            family("Colour-mark buttons", xkcatalogue::kColorMarkRows),
            family("Icon buttons", xkcatalogue::kIconButtonRows),
            family("Pop-up buttons", xkcatalogue::kPopupRows),
            family("Sliders and stepper", xkcatalogue::kSliderRows),
            family("Progress indicators", xkcatalogue::kProgressRows),
            family("Scroll views", xkcatalogue::kScrollViewRows),
            family("Text fields", xkcatalogue::kTextFieldRows),
            family("Image views", xkcatalogue::kImageViewRows),
            family("View, movie, sound and menu buttons", xkcatalogue::kViewButtonRows),
            family("Icon-on-push buttons", xkcatalogue::kIconOnPushRows),
            family("Button matrices and the favourite cell", xkcatalogue::kMatrixRows),
            family("Sound-recording level indicator", xkcatalogue::kSoundRecRows),
            namesOf("Static text fields", xkcatalogue::kStaticTextRows),
            namesOf("Status-bar text fields", xkcatalogue::kStatusBarRows),
            family("Toolbar buttons", xkcatalogue::kToolbarButtonRows)};
}

// A line of text; red marks a class that draws nothing.
class Label : public ui::View {
public:
    Label(gfx::Rect frame, std::string text, double size, bool warning)
        : ui::View(frame), text_(std::move(text)), size_(size), warning_(warning) {}
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) override {
        const gfx::Color ink = warning_ ? gfx::Color::calibratedRGB(0.8, 0.1, 0.1) : gfx::Color::calibratedRGB(0.2, 0.24, 0.3);
        ctx.drawString(text_, {0, 1}, gfx::TextAttributes(gfx::Font::systemFont(size_), ink));
    }

private:
    std::string text_;
    double size_;
    bool warning_;
};

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '"' ? "&quot;" : std::string(1, c);
    return out;
}

// The title, size and inside of a class's element: icon and colour-mark buttons take their key
// from the title, so they are given one the tables name.
struct Sample {
    std::string title;
    gfx::Size size{120, 26};
    std::string inside;
    std::string attributes;
};

template <std::size_t N>
bool inTable(std::string_view name, const std::array<xkcatalogue::Row, N>& table) {
    for (const auto& r : table)
        if (r.name == name) return true;
    return false;
}

Sample sampleOf(const xkcatalogue::Row& r) {
    const std::string name(r.name);
    Sample s;
    if (inTable(r.name, xkcatalogue::kSliderRows)) {
        s.size = name == "XKSkinStepper" ? gfx::Size{19, 27} : gfx::Size{140, 22};
        s.attributes = " minValue=\"0\" maxValue=\"100\" doubleValue=\"40\"";
        return s;
    }
    if (inTable(r.name, xkcatalogue::kProgressRows)) {
        s.size = {150, 12};
        s.attributes = " indeterminate=\"NO\" minValue=\"0\" maxValue=\"100\" doubleValue=\"60\"";
        return s;
    }
    if (inTable(r.name, xkcatalogue::kScrollViewRows)) {
        s.size = {150, 44};
        s.attributes = " hasVerticalScroller=\"YES\" hasHorizontalScroller=\"YES\"";
        s.inside = "<document frame=\"0 0 400 300\"/>";
        return s;
    }
    if (inTable(r.name, xkcatalogue::kTextFieldRows)) {
        s.size = name == "XKCommentTextField" ? gfx::Size{150, 36} : gfx::Size{150, 22};
        s.title = name == "XKCommentTextField" ? "A comment long enough to wrap" : "Text";
        return s;
    }
    if (inTable(r.name, xkcatalogue::kImageViewRows)) {
        s.size = name == "XKSkinWHBoxLine" ? gfx::Size{60, 30} : gfx::Size{48, 40};
        return s;
    }
    if (inTable(r.name, xkcatalogue::kMatrixRows) && !name.ends_with("Cell")) {
        // One row of icon cells, as many as the class keys (the comment-title cells all carry tag 0).
        const int cells = name == "XKCalendarModeMatrix" ? 2 : name == "XKViewToolMatrix" ? 3 : name == "XKSkinZOrderButtonMatrix" ? 4 : 6;
        const double w = name == "XKCalendarModeMatrix" ? 40 : name == "XKViewToolMatrix" ? 30 : 26;
        s.size = {w * cells, 24};
        s.attributes = " rows=\"1\" columns=\"" + std::to_string(cells) + "\" cellSize=\"" + std::to_string(int(w)) + " 24\"";
        s.inside = "<prototype class=\"XKButtonCell\" title=\"\" imagePosition=\"1\"/>";
        return s;
    }
    if (inTable(r.name, xkcatalogue::kViewButtonRows)) {
        const bool threePart = name == "XKSkinPropertyButton" || name == "XKSkinSelctionActionButton";
        if (name == "XKSkinPullDownMenuButton") {
            s.size = {60, 22};
            s.inside = "<menu><item title=\"Open\"/><item title=\"Close\"/></menu>";
        } else if (threePart) {
            s.title = "Button";
        } else {
            s.size = {32, 32};
            if (name == "XKSkinHelpButton") s.title = "HELP_TOP";
        }
        return s;
    }
    if (inTable(r.name, xkcatalogue::kSoundRecRows)) {
        s.size = {150, 10};
        s.attributes = " indeterminate=\"NO\" minValue=\"0\" maxValue=\"100\" doubleValue=\"60\"";
        return s;
    }
    if (name.ends_with("TextField")) {
        // A calendar label shows a day, month or year; the others a figure of the status bar.
        s.size = {150, 20};
        s.title = name.find("Calendar") != std::string::npos ? "12" : "1,024 items";
        // Static labels as a description lays them out: no frame, no background, not edited.
        bool statusBar = false;
        for (const auto& row : xkcatalogue::kStatusBarRows) statusBar |= row.name == r.name;
        if (!statusBar) s.attributes = " bordered=\"NO\" bezeled=\"NO\" drawsBackground=\"NO\" editable=\"NO\"";
        return s;
    }
    if (inTable(r.name, xkcatalogue::kToolbarButtonRows)) {
        s.size = {48, 48};
        s.title = "";
        if (r.base == "XKPopUpButton") s.inside = "<menu><item title=\"One\"/><item title=\"Two\"/></menu>";
        return s;
    }
    s.title = "Button";
    // Buttons with an icon show it left of the title.
    if (!r.iconKey.empty() || !r.iconKeys[0].empty()) s.attributes = " imagePosition=\"2\"";
    if (name.ends_with("Cell")) {
        s.size = {120, 18};
        // Read from an archive the favourite cell keeps the key the archive holds, as a favourite
        // cell's archive holds its own.
        const std::string archived = name == "XKFavoriteButtonCell" ? "<extra>ZOR_IDC_CHECK_BOX</extra>" : "";
        s.inside = "<cell class=\"" + name + "\" title=\"Cell\" bordered=\"NO\">" + archived + "</cell>";
    } else if (name.find("ToggleButton2") != std::string::npos) {
        s.size = {32, 18};
        s.title = "";
    } else if (name.find("ColorMark") != std::string::npos && name.find("Popup") == std::string::npos) {
        s.size = {32, 22};
        s.title = "ZOR_IDI_32_COLOR_MARK_%d";
    } else if (name.find("Icon") != std::string::npos) {
        s.size = {32, 32};
        s.title = name.find("Toggle") != std::string::npos ? "ZOR_IDI_32_MUTE" : "ZOR_IDI_32_STOP";
    } else if (name.find("Popup") != std::string::npos || name.find("PopButton") != std::string::npos) {
        s.size = {140, 22};
        s.inside = "<menu>";
        for (const char* t : {"Name", "Date", "Format", "Updated", "Custom"}) s.inside += std::string("<item title=\"") + t + "\"/>";
        s.inside += "</menu>";
    } else if (name.find("Check") != std::string::npos || name.find("Radio") != std::string::npos) {
        s.size = {120, 18};
        s.title = "Option";
        s.attributes = " bordered=\"NO\"";
    } else if (name.find("Go") != std::string::npos || name.find("Slider") != std::string::npos ||
               name.find("Play") != std::string::npos || name.find("Repeat") != std::string::npos) {
        s.size = {32, 32};
        s.title = "";
    }
    return s;
}

// Whether the object's cell holds any image of the skin.
bool hasImages(const core::Object& o) {
    const std::optional<XKSkinTable>* t = nullptr;
    if (auto* m = dynamic_cast<const XKMovieSlider*>(&o)) t = m->movieCell() ? &m->movieCell()->skins() : nullptr;
    else if (auto* sl = dynamic_cast<const XKSlider*>(&o)) t = sl->xkCell() ? &sl->xkCell()->skins() : nullptr;
    if (auto* st = dynamic_cast<const XKStepper*>(&o)) t = st->xkCell() ? &st->xkCell()->skins() : nullptr;
    if (auto* pi = dynamic_cast<const XKProgressIndicator*>(&o)) t = &pi->skins();
    if (auto* sv = dynamic_cast<const XKScrollView*>(&o)) {
        auto v = sv->xkVerticalScroller();
        t = v ? &v->skins() : nullptr;
    }
    if (auto* b = dynamic_cast<const XKButton*>(&o)) t = b->xkCell() ? &b->xkCell()->skins() : nullptr;
    if (auto* p = dynamic_cast<const XKPopUpButton*>(&o)) t = p->xkCell() ? &p->xkCell()->skins() : nullptr;
    if (auto* f = dynamic_cast<const XKTextField*>(&o)) t = f->xkCell() ? &f->xkCell()->skins() : nullptr;
    if (auto* v = dynamic_cast<const XKSkinImageView*>(&o)) return v->image() != nullptr;
    // The box outline is drawn, not taken from the skin.
    if (dynamic_cast<const XKSkinWHBoxLine*>(&o)) return true;
    if (auto* m = dynamic_cast<const XKMatrix*>(&o)) {
        for (const auto& c : m->cells())
            if (auto* cell = dynamic_cast<const XKButtonCell*>(c.get()); cell && cell->skins() && !cell->skins()->empty()) return true;
        return false;
    }
    // A static label has no picture: it shows when the skin gave it its colours.
    if (auto* l = dynamic_cast<const XKSkinStaticTextField*>(&o)) return l->enableTitleColor() && l->disableTitleColor();
    return t && *t && !(*t)->empty();
}

// The page laid out from the top: a title per family, then its classes row by row.
struct Placed {
    std::string id, name;
    gfx::Rect cell;  // y down from the page's top
    bool bandTitle;
};
struct Grid {
    std::vector<Placed> placed;
    double width = 0, height = 0;
};

Grid layOut() {
    Grid g;
    double y = kMargin;
    for (const auto& f : families()) {
        g.placed.push_back({"", f.title, {kMargin, y, kColumns * kColumnWidth, kBandTitle}, true});
        y += kBandTitle;
        for (std::size_t i = 0; i < f.rows.size(); ++i) {
            const double x = kMargin + double(i % kColumns) * kColumnWidth;
            const double top = y + double(i / kColumns) * kRowHeight;
            g.placed.push_back({"c" + std::to_string(g.placed.size()), std::string(f.rows[i].name),
                                {x, top, kColumnWidth, kRowHeight}, false});
        }
        y += double((f.rows.size() + kColumns - 1) / kColumns) * kRowHeight + 8;
    }
    g.height = y + kMargin;
    g.width = 2 * kMargin + kColumns * kColumnWidth;
    return g;
}

// A rectangle of the page (y down) in the window's coordinates (y up).
gfx::Rect flipped(const gfx::Rect& r, double height) {
    return {r.origin.x, height - r.origin.y - r.size.height, r.size.width, r.size.height};
}

// One interface description holding every class of the page at its place; a lone cell sits in
// a plain skinned button.
std::string description(const Grid& g) {
    std::string xml = "<interface>";
    for (const auto& p : g.placed) {
        if (p.bandTitle) continue;
        xkcatalogue::Row row{};
        for (const auto& f : families())
            for (const auto& r : f.rows)
                if (r.name == p.name) row = r;
        const Sample s = sampleOf(row);
        const gfx::Rect cell = flipped(p.cell, g.height);
        const gfx::Rect frame{cell.origin.x + 4, cell.origin.y + 6, s.size.width, s.size.height};
        const std::string cls = p.name.ends_with("Cell") ? "XKButton" : p.name;
        xml += "<view id=\"" + p.id + "\" class=\"" + cls + "\" frame=\"" + std::to_string(frame.origin.x) + " " +
               std::to_string(frame.origin.y) + " " + std::to_string(frame.size.width) + " " + std::to_string(frame.size.height) +
               "\" title=\"" + escaped(s.title) + "\"" + s.attributes + ">" + s.inside + "</view>";
    }
    return xml + "</interface>";
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* usage = "usage: zordc-gallery-catalogue [OUT.png] [SKIN.xks]\n";
    // start holds the skin for the whole drawing.
    GalleryStart start = startGallery(argc, argv, "zordc-gallery-catalogue", usage, "gallery-catalogue.png");
    if (start.exitCode) return *start.exitCode;
    const std::string& out = start.out;

    const Grid grid = layOut();
    const double width = grid.width, height = grid.height;
    auto flip = [&](const gfx::Rect& r) { return flipped(r, height); };
    const std::vector<Placed>& placed = grid.placed;
    const std::string xml = description(grid);
    auto loaded = ui::InterfaceLoader::loadString(xml, nullptr);
    if (!loaded.ok) {
        std::cerr << "zordc-gallery-catalogue: " << loaded.error << "\n";
        return 1;
    }

    auto window = core::make<ui::Window>(gfx::Rect{0, 0, width, height}, unsigned(ui::style::Titled));
    auto background = core::make<XKBackgroundView>(gfx::Rect{0, 0, width, height});
    if (!window || !background) return 1;
    window->setContentView(background);
    std::vector<std::string> lacking;
    for (const auto& p : placed) {
        const gfx::Rect cell = flip(p.cell);
        if (p.bandTitle) {
            background->addSubview(core::make<Label>(gfx::Rect{cell.origin.x, cell.origin.y + 4, cell.size.width, 18}, p.name, 13, false));
            continue;
        }
        auto object = loaded.object<ui::View>(p.id);
        if (!object) continue;
        const bool seen = hasImages(*object);
        if (!seen) lacking.push_back(p.name);
        background->addSubview(object);
        background->addSubview(core::make<Label>(gfx::Rect{cell.origin.x + 4, cell.origin.y + cell.size.height - 16, cell.size.width - 6, 14},
                                                       seen ? p.name : p.name + " (no images)", 9, !seen));
    }
    // The calendar labels show their bold look: each kind's notification names the number 12.
    for (const char* bold : {"xkCalendarDayTextToBoldNotification", "xkCalendarMonthTextToBoldNotification", "xkCalendarYearTextToBoldNotification"})
        core::NotificationCenter::defaultCenter().post(bold, nullptr, core::Dictionary{{xkcatalogue::kCalendarTextNumberKey, core::Value(12)}});
    window->display();
    if (!window->writePNG(out)) {
        std::cerr << "zordc-gallery-catalogue: cannot write " << out << "\n";
        return 1;
    }
    std::cout << out << "\n";
    for (const auto& name : lacking) std::cout << "no images in this skin: " << name << "\n";
    return 0;
}
