// Every class of the catalogue tables is registered under its row's name, can be made in code and
// from an interface description, and then carries its row's keys and shows the row's images.
#include <set>

#include "CatalogueTestSupport.h"
#include "ui/ClassRegistry.h"

namespace {

using cataloguetest::CatalogueTest;
using cataloguetest::families;

// The number of classes each family's table holds, counted by hand from the tables.
TEST(CatalogueRegistry, EveryFamilyHoldsItsClassesUnderTheirOwnNames) {
    const std::map<std::string, std::size_t> expected{{"push and execute buttons", 30},
                                                      {"check boxes, radio, toggle and go buttons", 18},
                                                      {"colour-mark buttons", 16},
                                                      {"icon buttons", 5},
                                                      {"pop-up buttons", 5},
                                                      {"multiple-skin buttons", 6},
                                                      {"sliders and stepper", 24},
                                                      {"progress indicators", 2},
                                                      {"scroll views", 2},
                                                      {"text fields", 5},
                                                      {"image views", 25},
                                                      {"view, movie, sound and menu buttons", 46},
                                                      {"icon-on-push buttons", 31},
                                                      {"button matrices and the favourite cell", 6}};
    std::set<std::string> seen;
    auto& registry = ui::ClassRegistry::shared();
    for (const auto& f : families()) {
        EXPECT_EQ(f.rows.size(), expected.at(f.name)) << f.name;
        for (const auto& r : f.rows) {
            const std::string name(r.name);
            EXPECT_TRUE(seen.insert(name).second) << name << " twice";
            ASSERT_TRUE(registry.hasClass(name)) << name;
            auto object = registry.create(name);
            ASSERT_TRUE(object) << name;
            EXPECT_EQ(registry.nameOf(*object), name) << "the class made under a name is the class of that name";
        }
    }
    for (const char* extra : {"XKSkinMultipleSkinButton", "XKSortPopMenuController", "XKSkinImageView"}) EXPECT_TRUE(registry.hasClass(extra));
    // The misspellings of the names are theirs.
    for (const char* odd : {"XKSkinGoFowardButton", "XKSkinHistgramPopButton", "XKSkinCropCoodinateOrigin", "XKSkinMovFowardToEndButton",
                            "XKSkinSelctionActionButton", "XKSkinCommentTitleLinupAlignmentButtonMatrix"})
        EXPECT_TRUE(registry.hasClass(odd));
}

// The keys a class shows once made: its own row's, or for a subclass row without a key its
// parent's (the row its base column names).
struct Expected {
    std::string skinKey, iconKey;
};

Expected expectedKeys(const xkcatalogue::Row& row) {
    std::map<std::string_view, xkcatalogue::Row> byName;
    for (const auto& f : families())
        for (const auto& r : f.rows) byName[r.name] = r;
    Expected e;
    for (const xkcatalogue::Row* r = &row; r;) {
        if (e.skinKey.empty()) e.skinKey = std::string(!r->skinKey.empty() ? r->skinKey : r->skinKeys[0]);
        if (e.iconKey.empty()) e.iconKey = std::string(!r->iconKey.empty() ? r->iconKey : r->iconKeys[0]);
        auto it = byName.find(r->base);
        r = it == byName.end() ? nullptr : &it->second;
    }
    return e;
}

// Classes keyed in their initializers (not from the title or in awakeFromNib, not a lone cell
// that only a description keys).
bool keyedAtCreation(const xkcatalogue::Row& r) {
    if (r.flags & (xkcatalogue::Awake | xkcatalogue::DescriptionOnly | xkcatalogue::NoAnnounce)) return false;
    if (expectedKeys(r).skinKey.empty()) return false;
    return r.mark == xkcatalogue::kUnset && r.name.find("ColorMark") == std::string_view::npos;
}

std::optional<std::string> skinKeyOf(const core::Object& o) {
    if (auto* f = dynamic_cast<const XKTextField*>(&o)) return f->xkCell() ? f->xkCell()->skinKey() : std::nullopt;
    if (auto* v = dynamic_cast<const XKSkinImageView*>(&o)) return v->skinKey();
    if (auto* b = dynamic_cast<const XKButton*>(&o)) return b->skinKey();
    if (auto* m = dynamic_cast<const XKMovieSlider*>(&o)) return m->skinKey();
    if (auto* s = dynamic_cast<const XKSlider*>(&o)) return s->skinKey();
    if (auto* s = dynamic_cast<const XKStepper*>(&o)) return s->xkCell() ? s->xkCell()->skinKey() : std::nullopt;
    if (auto* p = dynamic_cast<const XKPopUpButton*>(&o)) return p->skinKey();
    if (auto* c = dynamic_cast<const XKButtonCell*>(&o)) return c->skinKey();
    return std::nullopt;
}
std::optional<std::string> iconKeyOf(const core::Object& o) {
    if (auto* b = dynamic_cast<const XKButton*>(&o)) return b->iconKey();
    if (auto* c = dynamic_cast<const XKButtonCell*>(&o)) return c->iconKey();
    return std::nullopt;
}
bool showsImages(const core::Object& o) {
    const std::optional<XKSkinTable>* t = nullptr;
    if (auto* v = dynamic_cast<const XKSkinImageView*>(&o)) return v->image() != nullptr;
    if (auto* f = dynamic_cast<const XKTextField*>(&o)) t = f->xkCell() ? &f->xkCell()->skins() : nullptr;
    if (auto* b = dynamic_cast<const XKButton*>(&o)) t = b->xkCell() ? &b->xkCell()->skins() : nullptr;
    if (auto* p = dynamic_cast<const XKPopUpButton*>(&o)) t = p->xkCell() ? &p->xkCell()->skins() : nullptr;
    if (auto* c = dynamic_cast<const XKButtonCell*>(&o)) t = &c->skins();
    // The movie slider's cell names pictures for the seek-bar key only: for its other keys the
    // skin's answer is an empty table.
    if (auto* m = dynamic_cast<const XKMovieSlider*>(&o)) return m->movieCell() && m->movieCell()->skins().has_value();
    if (auto* s = dynamic_cast<const XKSlider*>(&o)) t = s->xkCell() ? &s->xkCell()->skins() : nullptr;
    if (auto* s = dynamic_cast<const XKStepper*>(&o)) t = s->xkCell() ? &s->xkCell()->skins() : nullptr;
    return t && *t && !(*t)->empty();
}

void expectRowKeys(const core::Object& o, const xkcatalogue::Row& r, const char* how) {
    const Expected e = expectedKeys(r);
    EXPECT_EQ(skinKeyOf(o).value_or(""), e.skinKey) << r.name << " " << how;
    EXPECT_EQ(iconKeyOf(o).value_or(""), e.iconKey) << r.name << " " << how;
    EXPECT_TRUE(showsImages(o)) << r.name << " " << how << ": the skin answered the announcement";
}

TEST_F(CatalogueTest, EveryClassMadeInCodeCarriesItsRowAndShowsItsImages) {
    for (const auto& f : families())
        for (const auto& r : f.rows) {
            if (!keyedAtCreation(r)) continue;
            auto object = ui::ClassRegistry::shared().create(std::string(r.name));
            ASSERT_TRUE(object) << r.name;
            if (auto view = std::dynamic_pointer_cast<ui::View>(object))
                ASSERT_TRUE(view->initWithFrame({0, 0, 80, 24})) << r.name;
            else
                ASSERT_TRUE(object->init()) << r.name;
            expectRowKeys(*object, r, "made in code");
        }
}

TEST_F(CatalogueTest, EveryClassReadFromADescriptionShowsItsRowWhateverKeyWasArchived) {
    for (const auto& f : families())
        for (const auto& r : f.rows) {
            if (!keyedAtCreation(r) && !(r.flags & xkcatalogue::DescriptionOnly)) continue;
            // Read from an archive the favourite cell keeps the archived key (its own test).
            if (r.name == XKFavoriteButtonCell::className) continue;
            auto object = cataloguetest::fromDescription(std::string(r.name), "frame=\"0 0 80 24\"",
                                                         "<extra>ZOR_IDC_ARCHIVED_KEY</extra>");
            ASSERT_TRUE(object) << r.name;
            expectRowKeys(*object, r, "read from a description");
        }
}

TEST_F(CatalogueTest, SettingsOfARowReachTheCell) {
    struct Case {
        std::string name;
        int buttonType, iconType;
        bool white, isDefault;
    };
    const std::vector<Case> cases{
        {"XKPushButton", 4, 1, false, false},
        {"XKFindPushButton", 4, 4, false, false},  // the parent's skin and type, its own icon
        {"XKPushExecuteDefaultButton", 4, 1, true, false},  // the execution skin, yet no default button
        {"XKPushExecuteSaveButton", 4, 4, true, true},
        {"XKPushExecuteMovieEditAddButton", 4, 1, false, true},  // a default button with ordinary titles
        {"XKPushExecuteRedEyeCorrectButton", 4, 1, false, true},  // keeps the cell's own icon type
        {"XKWhiteTextCheckBox", 0, 1, true, false},
        {"XKSkinGoUpButton", 6, 1, false, false},
        {"XKSkinKeywordButton", 4, 4, false, false},
    };
    for (const auto& c : cases) {
        auto b = cataloguetest::fromDescription<XKButton>(c.name);
        ASSERT_TRUE(b && b->xkCell()) << c.name;
        auto cell = b->xkCell();
        EXPECT_EQ(cell->buttonType(), c.buttonType) << c.name;
        EXPECT_EQ(cell->iconType(), c.iconType) << c.name;
        EXPECT_EQ(cell->isWhiteText(), c.white) << c.name;
        EXPECT_EQ(cell->isDefaultButton(), c.isDefault) << c.name;
        bool animation = false;
        for (const auto& [k, image] : *cell->skins()) animation |= k.find("_ANIMATION") != std::string::npos;
        EXPECT_EQ(animation, c.isDefault) << c.name << ": only default buttons load their glow";
    }
}

}  // namespace
