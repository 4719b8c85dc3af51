// Every class of the catalogue against its line of the rows file: made from an interface
// description (and, where its row is applied at creation, in code), it carries the keys, icons,
// tool tips, types and switches of the line, shows the pictures of the skin drawn from that file,
// follows the notifications the line names, and keys the cells and menu items it lists.
#include <algorithm>

#include "CatalogueTestSupport.h"
#include "controls/catalogue/XKSkinStaticTextFields.h"
#include "controls/catalogue/XKSkinStatusBarTextFields.h"
#include "controls/catalogue/XKSortPopMenuController.h"
#include "controls/catalogue/XKSoundRecProgressIndicator.h"
#include "controls/catalogue/XKToolbarButtons.h"
#include "ui/ClassRegistry.h"
#include "ui/Coder.h"
#include "ui/Menu.h"
#include "ui/testkit/TestKit.h"

namespace {

using cataloguetest::CatalogueTest;
using cataloguetest::Resolved;
using cataloguetest::RowLine;

// What a built object shows, whatever its base.
std::optional<std::string> skinKeyOf(const core::Object& o) {
    // Text fields and steppers keep the key in their cell; the other classes answer for
    // themselves. A missing cell gives the same empty result as a missing key. Scroll views have
    // no case here because they carry two keys, which expectKeys compares on its own.
    if (auto* f = dynamic_cast<const XKTextField*>(&o))
        return f->xkCell() ? f->xkCell()->skinKey() : std::nullopt;
    if (auto* v = dynamic_cast<const XKSkinImageView*>(&o))
        return v->skinKey();
    if (auto* b = dynamic_cast<const XKButton*>(&o))
        return b->skinKey();
    if (auto* m = dynamic_cast<const XKMovieSlider*>(&o))
        return m->skinKey();
    if (auto* s = dynamic_cast<const XKSlider*>(&o))
        return s->skinKey();
    if (auto* s = dynamic_cast<const XKStepper*>(&o))
        return s->xkCell() ? s->xkCell()->skinKey() : std::nullopt;
    if (auto* p = dynamic_cast<const XKPopUpButton*>(&o))
        return p->skinKey();
    if (auto* c = dynamic_cast<const XKButtonCell*>(&o))
        return c->skinKey();
    if (auto* i = dynamic_cast<const XKProgressIndicator*>(&o))
        return i->skinKey();
    return std::nullopt;
}
std::optional<std::string> iconKeyOf(const core::Object& o) {
    // Buttons and button cells are the classes asked for an icon. For the rest the result is
    // empty, and expectKeys then skips the icon check unless the line itself names an icon key.
    if (auto* b = dynamic_cast<const XKButton*>(&o))
        return b->iconKey();
    if (auto* c = dynamic_cast<const XKButtonCell*>(&o))
        return c->iconKey();
    return std::nullopt;
}
bool showsImages(const core::Object& o) {
    // Points at the table inside the object or its cell instead of copying it, so it is valid
    // while the object lives. The casts below are not chained: a later match replaces an earlier
    // one, whereas the image view and the movie slider answer at once.
    const std::optional<XKSkinTable>* t = nullptr;
    if (auto* v = dynamic_cast<const XKSkinImageView*>(&o))
        return v->image() != nullptr;
    if (auto* f = dynamic_cast<const XKTextField*>(&o))
        t = f->xkCell() ? &f->xkCell()->skins() : nullptr;
    if (auto* b = dynamic_cast<const XKButton*>(&o))
        t = b->xkCell() ? &b->xkCell()->skins() : nullptr;
    if (auto* p = dynamic_cast<const XKPopUpButton*>(&o))
        t = p->xkCell() ? &p->xkCell()->skins() : nullptr;
    if (auto* c = dynamic_cast<const XKButtonCell*>(&o))
        t = &c->skins();
    // The movie slider's cell names pictures for the seek-bar key only: for its other keys the
    // skin's answer is an empty table.
    if (auto* m = dynamic_cast<const XKMovieSlider*>(&o))
        return m->movieCell() && m->movieCell()->skins().has_value();
    if (auto* s = dynamic_cast<const XKSlider*>(&o))
        t = s->xkCell() ? &s->xkCell()->skins() : nullptr;
    if (auto* s = dynamic_cast<const XKStepper*>(&o))
        t = s->xkCell() ? &s->xkCell()->skins() : nullptr;
    if (auto* i = dynamic_cast<const XKProgressIndicator*>(&o))
        t = &i->skins();
    // Three things must hold in turn: a cell to ask, a table the skin has supplied, and at least
    // one picture in it.
    return t && *t && !(*t)->empty();
}
// A button hands out its cell; a cell given directly hands out a shared pointer to itself. The
// latter needs an object already owned by a shared pointer, as those from the registry are, since
// shared_from_this throws otherwise.
std::shared_ptr<XKButtonCell> buttonCellOf(core::Object& o) {
    if (auto* b = dynamic_cast<XKButton*>(&o))
        return b->xkCell();
    if (auto* c = dynamic_cast<XKButtonCell*>(&o))
        return std::dynamic_pointer_cast<XKButtonCell>(c->shared_from_this());
    return nullptr;
}

std::vector<std::string> list(const std::string& text) {
    return cataloguetest::splitOn(text, ",");
}
// Tells a skin key from the words the rows file puts in the same column, such as "-", "title" or
// "sort marking".
bool isKey(const std::string& s) {
    return s.starts_with("ZOR_");
}

// Posts without a sender, so observers have the name and the info alone to go by.
void post(const std::string& name, core::Dictionary info = {}) {
    core::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

// The checks take the object, its resolved line and often a flag "made": true for an object
// created in code, false for one read from a description. The flag matters because some settings
// apply on just one of the two ways. A failed ASSERT leaves the helper it stands in, not the whole
// test, so the remaining checks and classes still run.
class CatalogueRowsTest : public CatalogueTest {
protected:
    // The title a class is given in its description: one of its titles for an icon button, a
    // format for a colour mark.
    static std::string titleFor(const Resolved& r) {
        // The titles are a sorted map, so the first one is the same in every run. An empty result
        // means the class needs no title, and expectClass also relies on that to decide whether to
        // build the object in code.
        if (r.skin == "title")
            return r.titles.empty() ? "ZOR_IDI_32_MUTE" : r.titles.begin()->first;
        if (r.skin == "title as format")
            return "ZOR_IDI_MARK_%d";
        return "";
    }

    static std::shared_ptr<core::Object> fromDescription(const Resolved& r,
                                                         const std::string& title) {
        std::string attributes = "frame=\"0 0 80 24\"", inside;
        // Counts the parts numbered by place, "cell 0" or "item 0". A part called just "cell" goes
        // by its tag and is not counted, because expectCellsByTag builds a matrix of its own for
        // those.
        int cells = 0, items = 0;
        for (const auto& p : r.parts) {
            if (p.base.starts_with("cell "))
                ++cells;
            if (p.base.starts_with("item "))
                ++items;
        }
        // One column with 20 points a row: three cells give the frame "0 0 40 60" and rows="3".
        // This assigns the whole string instead of adding to it, so it has to come before the
        // title and the scrollers are appended.
        if (cells)
            attributes = "frame=\"0 0 40 " + std::to_string(20 * cells) + "\" rows=\"" +
                         std::to_string(cells) + "\" columns=\"1\"";
        if (!title.empty())
            attributes += " title=\"" + title + "\"";
        // The line names one key for each direction, so the description asks for both scrollers.
        if (r.skin.starts_with("horizontal "))
            attributes += " hasVerticalScroller=\"YES\" hasHorizontalScroller=\"YES\"";
        if (items) {
            inside = "<menu>";
            for (int i = 0; i < items; ++i)
                inside += "<item title=\"" + std::to_string(i) + "\"/>";
            inside += "</menu>";
        }
        // Whatever key an archive holds, a catalogue object shows its row's; a class that sets
        // none keeps the archived one.
        if (!cells && ownsKey(r))
            inside += "<extra>ZOR_IDC_ARCHIVED_KEY</extra>";
        // A class whose name ends in "Cell" is read without attributes, since the frame belongs to
        // a view.
        return cataloguetest::fromDescription(r.name, r.name.ends_with("Cell") ? "" : attributes,
                                              inside);
    }

    // Whether the class (or a base of the catalogue) sets a key of its own.
    static bool ownsKey(const Resolved& r) {
        // "-" and an empty skin both mean that the line sets no key. Words such as "title" count
        // as a key of its own, because the key then comes from the title.
        return (r.skin != "-" && !r.skin.empty()) || r.has("keys");
    }
    // The favourite cell applies its row only when it is made in code: read from an archive it is
    // its base cell with what the archive holds.
    static bool appliedInCodeOnly(const Resolved& r) { return r.name == "XKFavoriteButtonCell"; }

    // The key the class shows once built, or none when the line expects none.
    std::optional<std::string> expectedKey(const Resolved& r, const std::string& title,
                                           const core::Object* read = nullptr) {
        // A bar read in the indeterminate state shows the searching bar.
        if (auto* i = dynamic_cast<const ui::ProgressIndicator*>(read);
            i && r.has("indeterminate") && i->isIndeterminate())
            return r.value("indeterminate");
        // The list is indexed by the line's "number", or 0 without one: number 2 expects the third
        // key. A number beyond the list throws from at() instead of passing unnoticed.
        if (r.has("keys"))
            return list(r.value("keys"))
                .at(std::size_t(std::stoi(r.has("number") ? r.value("number") : "0")));
        if (r.skin == "title")
            return title;
        if (r.skin == "sort marking")
            return "ZOR_IDI_32_SORT_MARKING_1";
        // The expected key is the title's format with the smallest 32-bit int in place of %d. A
        // line without a type has no fixed key, and expectKeys then compares none for this skin
        // word.
        if (r.skin == "title as format")
            return r.has("type") ? std::optional<std::string>("ZOR_IDI_MARK_-2147483648")
                                 : std::nullopt;
        if (isKey(r.skin))
            return r.skin;
        // Reached by "-" and also by the "horizontal ..." skins, whose two keys are compared
        // separately.
        return std::nullopt;
    }

    void expectKeys(core::Object& o, const Resolved& r, const std::string& title, bool made) {
        // An object read from a description whose line sets no key is left unchecked, icon
        // included. One made in code goes on and is expected to have no key.
        if (!made && !ownsKey(r))
            return;
        // The object is passed along just when it was read, because a progress bar's expected key
        // then depends on the state it was read in.
        const std::optional<std::string> key = r.has("description only") && made
                                                   ? std::nullopt
                                                   : expectedKey(r, title, made ? nullptr : &o);
        if (r.skin.starts_with("horizontal ")) {
            auto* v = dynamic_cast<XKScrollView*>(&o);
            ASSERT_TRUE(v);
            // The skin column reads "horizontal A,vertical B". Each side is rebuilt with its word
            // in front, so swapped keys fail as well as missing ones.
            const auto sides = list(r.skin);
            ASSERT_EQ(sides.size(), 2u);
            EXPECT_EQ("horizontal " + v->skinKeyForHorizontal().value_or(""), sides[0]);
            EXPECT_EQ("vertical " + v->skinKeyForVertical().value_or(""), sides[1]);
        } else if (key) {
            // The text "(none)" can equal no key, so an object without one fails with a readable
            // message.
            EXPECT_EQ(skinKeyOf(o).value_or("(none)"), *key);
            // A key formed with the family's own colour number names no picture of any skin.
            if (isKey(*key) && r.skin != "title as format") {
                EXPECT_TRUE(showsImages(o)) << "the skin has no pictures of " << *key;
            }
        } else if (r.skin != "title as format") {
            EXPECT_EQ(skinKeyOf(o).value_or(""), "");
        }
        // Two classes hold a key list. The button starts at the number of its line, the icon image
        // at 0. The failure in the last branch stops a line from giving keys to a class that could
        // not show them.
        if (r.has("keys")) {
            if (auto* m = dynamic_cast<XKSkinMultipleSkinButton*>(&o)) {
                EXPECT_EQ(m->skinKeys(), list(r.value("keys")));
                EXPECT_EQ(m->getSkinNo(), std::stoi(r.has("number") ? r.value("number") : "0"));
            } else if (auto* v = dynamic_cast<XKSkinMultipleSkinIconImage*>(&o)) {
                EXPECT_EQ(v->skinKeys(), list(r.value("keys")));
                EXPECT_EQ(v->getSkinNo(), 0);
            } else {
                ADD_FAILURE() << "keys on a class without a key list";
            }
        }
        if (r.has("icon keys")) {
            auto* m = dynamic_cast<XKSkinMultipleSkinButton*>(&o);
            ASSERT_TRUE(m);
            EXPECT_EQ(m->iconKeys(), list(r.value("icon keys")));
            EXPECT_EQ(m->iconKey().value_or(""), list(r.value("icon keys")).at(0));
        } else if (iconKeyOf(o) || isKey(r.icon)) {
            // Runs when either side has an icon, with an absent one turned into an empty string.
            // An icon the line does not name therefore fails just like one that is missing.
            EXPECT_EQ(iconKeyOf(o).value_or(""), isKey(r.icon) ? r.icon : "");
        }
    }

    // Type, icon type, text colour and border are compared when the line mentions them. The rule
    // type and the default flag are compared in both directions, so a line that is silent about
    // them demands 0 and false. The default flag is asked of buttons, not of a cell tested by
    // itself.
    static void expectCellSettings(XKButtonCell& cell, const Resolved& r, bool isButton) {
        if (r.has("type")) {
            EXPECT_EQ(cell.buttonType(), std::stoi(r.value("type")));
        }
        if (r.has("icon type")) {
            EXPECT_EQ(cell.iconType(), std::stoi(r.value("icon type")));
        }
        if (r.has("text")) {
            EXPECT_EQ(cell.isWhiteText(), r.value("text") == "white");
        }
        EXPECT_EQ(cell.skinIDRuleType(), r.has("no OFF") ? 1 : 0);
        if (isButton) {
            EXPECT_EQ(cell.isDefaultButton(), r.has("default"));
        }
        if (r.has("unbordered")) {
            EXPECT_FALSE(cell.isBordered());
        }
    }

    void expectSettings(core::Object& o, const Resolved& r, bool made) {
        // Pop-up buttons are kept out of the button cell checks; the next block compares their own
        // cell's settings.
        if (auto cell = buttonCellOf(o); cell && !dynamic_cast<XKPopUpButton*>(&o))
            expectCellSettings(*cell, r, dynamic_cast<XKButton*>(&o) != nullptr);
        if (auto* p = dynamic_cast<XKPopUpButton*>(&o)) {
            ASSERT_TRUE(p->xkCell());
            if (r.has("skin type")) {
                EXPECT_EQ(p->xkCell()->skinType(), std::stoi(r.value("skin type")));
            }
            // Compared both ways: a line without "no arrow" requires that the arrow is there.
            EXPECT_EQ(p->xkCell()->arrowPosition() == ui::PopUpArrowPosition::NoArrow,
                      r.has("no arrow"));
            // A value such as "59 x 27" splits into the width 59 and the height 27. An object made
            // in code keeps the size it was given, so this holds for the read one.
            if (r.has("frame") && !made) {
                const auto wh = cataloguetest::splitOn(r.value("frame"), " x ");
                ASSERT_EQ(wh.size(), 2u);
                EXPECT_EQ(p->frame().size, (gfx::Size{std::stod(wh[0]), std::stod(wh[1])}));
            }
        }
        if (r.derivesFrom("XKEditSlider")) {
            auto* s = dynamic_cast<XKSlider*>(&o);
            ASSERT_TRUE(s && s->xkCell());
            EXPECT_EQ(s->xkCell()->sliderKey().value_or(""), r.value("rail"));
            // "page M/A": paging mode M by the amount A.
            const auto page = cataloguetest::splitOn(r.value("page"), "/");
            // "2/10" expects mode 2 and amount 10. Without a page setting the mode must be 0 and
            // the amount is not compared.
            EXPECT_EQ(s->xkCell()->pageMode(), page.empty() ? 0 : std::stoi(page[0]));
            if (page.size() == 2) {
                EXPECT_EQ(s->xkCell()->pageAmount(), std::stof(page[1]));
            }
            EXPECT_EQ(s->xkCell()->needBasing(), !r.has("no basing"));
        }
        if (auto* f = dynamic_cast<XKTextField*>(&o); f && f->xkCell()) {
            EXPECT_EQ(f->xkCell()->wraps(), r.has("wraps"));
        }
        if (r.has("mark")) {
            auto* m = dynamic_cast<XKColorMarkFamily*>(&o);
            ASSERT_TRUE(m);
            EXPECT_EQ(m->markNum(), std::stoi(r.value("mark")));
        }
        if (r.has("colours")) {
            auto* f = dynamic_cast<XKSkinStaticTextField*>(&o);
            ASSERT_TRUE(f);
            // The identifiers are hexadecimal, the enabled colour first and the disabled one
            // second: "1F" is read as 31.
            const auto ids = list(r.value("colours"));
            EXPECT_EQ(f->enableID(), std::stoul(ids.at(0), nullptr, 16));
            EXPECT_EQ(f->disableID(), std::stoul(ids.at(1), nullptr, 16));
            EXPECT_TRUE(f->enableTitleColor() && f->disableTitleColor()) << "the skin's colours";
        }
        if (r.has("colour")) {
            auto* f = dynamic_cast<XKSkinStatusBarStaticTextField*>(&o);
            ASSERT_TRUE(f);
            EXPECT_EQ(f->enableID(), std::stoul(r.value("colour"), nullptr, 16));
            EXPECT_TRUE(f->enableTitleColor()) << "the skin's colour";
        }
        if (r.has("corner") && !made) {
            auto* v = dynamic_cast<XKSkinScrollView*>(&o);
            ASSERT_TRUE(v);
            // The picture is traced back to the key it was drawn for, which shows that it is the
            // right corner and not merely some image.
            EXPECT_EQ(ids().identifierOf(v->cornerImage()), r.value("corner"));
        }
        if (r.has("indeterminate")) {
            auto* i = dynamic_cast<XKSkinProgressIndicator*>(&o);
            ASSERT_TRUE(i);
            // This switches the bar's state and with it the key, so the key the bar started with
            // must be compared before expectSettings runs, as expectClass does.
            i->setIndeterminate(true);
            EXPECT_EQ(i->skinKey().value_or(""), r.value("indeterminate"));
            // Determinate again, the bar takes the key of its progress type, whatever its class
            // started with: the key of the line that names the blue bar of type 1.
            i->setIndeterminate(false);
            EXPECT_EQ(i->skinKey().value_or(""), determinateKey(r));
            if (r.has("progress type 1")) {
                i->setProgressType(1);
                EXPECT_EQ(i->skinKey().value_or(""), r.value("progress type 1"));
            }
        }
        // A cell made in code is registered for skin changes by its base only in some classes:
        // with the switch it follows a change that takes every picture away.
        if (r.has("observe") && made) {
            // The skin info posted here is newly made and holds no pictures, so a cell that
            // listens loses its table while one that does not listen keeps the old one. The
            // announcement afterwards ends this empty state before the later checks.
            core::NotificationCenter::defaultCenter().post(
                XKSkinChangeSkin, nullptr,
                core::Dictionary{{XKSKeySkinInfo, core::Value(core::make<XKSkinInfo>())}});
            EXPECT_FALSE(showsImages(o)) << "it follows the skin";
            announceSkinChange();
        }
    }

    static std::string determinateKey(const Resolved& r) {
        // Goes from the class towards its root and takes the skin of the first line that has
        // "progress type 1". A bar with a different starting key thus still gets its base's key
        // once it is determinate again. Names without a line are passed over, and without any
        // match the class's own skin counts.
        for (const auto& name : r.chain)
            if (const auto* c = cataloguetest::rowsOf(name))
                for (const auto& token : c->line.settings)
                    if (cataloguetest::settingKind(token) == "progress type 1")
                        return c->line.skin;
        return r.skin;
    }

    void expectToolTip(core::Object& o, const Resolved& r) {
        auto* v = dynamic_cast<ui::View*>(&o);
        // Objects that are no views have no tool tip to compare. The tips marked "by title" are
        // left to expectTitles, which tries each title.
        if (!v)
            return;
        if (r.toolTip == "-" || r.toolTip == "removed") {
            EXPECT_EQ(v->toolTip(), "");
        } else if (r.toolTip != "by title") {
            EXPECT_EQ(v->toolTip(), r.toolTip);
        }
    }

    // The notifications the class observes and posts do what the class is there for.
    void expectNotifications(core::Object& o, const Resolved& r, const std::string& title) {
        // The index is kept along with the name because, for a button with several skins, the
        // notification at place n selects the key at place n.
        for (std::size_t n = 0; n < r.notifications.size(); ++n) {
            const std::string& name = r.notifications[n];
            SCOPED_TRACE(name);
            if (auto* m = dynamic_cast<XKColorMarkFamily*>(&o)) {
                // A mark whose line has no type gets no expected key from expectedKey, so for
                // titles used as a format the key is spelled out here and the empty result is
                // never dereferenced.
                const auto key = r.skin == "title as format"
                                     ? std::string("ZOR_IDI_MARK_-2147483648")
                                     : *expectedKey(r, title);
                // The foreign key and the tip are markers. A notice about the next mark number
                // must leave the key in place; a notice about its own number must bring the
                // class's key back and, where the line says so, clear the tip. The first notice
                // carries the number under "colors", the second under "identifiers".
                m->setSkinKey("ZOR_IDC_ARCHIVED_KEY");
                m->setToolTip("a tip");
                post(name,
                     core::Dictionary{{"colors", core::Array{core::Value(m->markNum() + 1)}}});
                EXPECT_EQ(m->skinKey().value_or(""), "ZOR_IDC_ARCHIVED_KEY")
                    << "another mark's change";
                post(name,
                     core::Dictionary{{"identifiers", core::Array{core::Value(m->markNum())}}});
                EXPECT_EQ(m->skinKey().value_or(""), key) << "its own mark's change";
                if (r.toolTip == "removed") {
                    EXPECT_EQ(m->toolTip(), "");
                }
            } else if (auto* b = dynamic_cast<XKSkinMultipleSkinButton*>(&o)) {
                post(name);
                EXPECT_EQ(b->skinKey().value_or(""), list(r.value("keys")).at(n));
            } else if (auto* c = dynamic_cast<XKSkinStaticTextField*>(&o)) {
                // The field shows "12", so the number 12 makes it bold and 13 makes it plain
                // again. Posting them in this order proves that the bold face is taken back too.
                c->setStringValue("12");
                post(name, core::Dictionary{{"xkCalendarTextNumberKey", core::Value(12)}});
                EXPECT_TRUE(c->font().isBold());
                post(name, core::Dictionary{{"xkCalendarTextNumberKey", core::Value(13)}});
                EXPECT_FALSE(c->font().isBold());
            } else if (auto* s = dynamic_cast<ui::TextField*>(&o)) {
                s->setStringValue("before");
                // The text contains the notification's name, so with several notifications each
                // must deliver its own text; a value left by the previous one would fail.
                post(name, core::Dictionary{{"string", core::Value("shown " + name)}});
                EXPECT_EQ(s->stringValue(), "shown " + name);
            } else {
                // A notification in the file for a class without a branch here fails instead of
                // going untested.
                ADD_FAILURE() << "no way to follow " << name << " on this class";
            }
        }
        for (const std::string& name : r.posts) {
            SCOPED_TRACE(name);
            int posted = 0;
            auto watcher = core::make<ui::View>(gfx::Rect{});
            // The handler compares the sender itself, so a post from another object shows up as a
            // failure and is not quietly ignored.
            core::NotificationCenter::defaultCenter().addObserver(watcher, name,
                                                                  [&](const core::Notification& n) {
                                                                      EXPECT_EQ(n.sender.get(), &o);
                                                                      ++posted;
                                                                  });
            if (auto* v = dynamic_cast<XKEditPaletteScrollView*>(&o)) {
                // Called directly with the view's own clip view, which stands for a scroll without
                // any events.
                v->reflectScrolledClipView(*v->contentView());
            } else if (auto* f = dynamic_cast<XKSkinStatusBarStaticTextField*>(&o)) {
                // The status bar field posts in answer to the mouse, so it needs a window and a
                // session to deliver events. With its frame at (10, 10) and 150 x 20 in size, the
                // point (30, 20) lies inside it, halfway up.
                ui::testkit::HeadlessSession session;
                auto window = session.makeWindow({0, 0, 200, 40});
                auto content = core::make<ui::View>(gfx::Rect{0, 0, 200, 40});
                window->setContentView(content);
                f->setFrame({10, 10, 150, 20});
                f->setEditable(false);
                f->setSelectable(false);
                content->addSubview(std::dynamic_pointer_cast<ui::View>(f->shared_from_this()));
                ui::testkit::EventScript(window)
                    .at(0.1)
                    .mouseDown({30, 20}, 2)
                    .after(0.05)
                    .mouseUp({30, 20})
                    .run(session);
                // The caller still holds the field after the local window and content view are
                // gone, so it is taken out of them first.
                f->removeFromSuperview();
            } else {
                ADD_FAILURE() << "no way to make this class post";
            }
            // One action must give exactly one post: neither silence nor a repeat passes.
            EXPECT_EQ(posted, 1);
        }
    }

    // The cells of a matrix, and the menu items of a pop-up or of the sort controller.
    void expectParts(core::Object& o, const Resolved& r) {
        std::vector<RowLine> byTag;
        for (const auto& p : r.parts) {
            SCOPED_TRACE(p.base + " " + p.tag + " " + p.skin);
            if (p.base.starts_with("cell ")) {
                auto* m = dynamic_cast<XKMatrix*>(&o);
                ASSERT_TRUE(m);
                // The five characters of "cell " are skipped, so "cell 3" gives 3. The index is
                // checked against the matrix before it is used.
                const std::size_t i = std::stoul(p.base.substr(5));
                ASSERT_LT(i, m->cells().size());
                expectCell(std::dynamic_pointer_cast<XKButtonCell>(m->cells()[i]), p);
            } else if (p.base == "cell") {
                // Parts without a place are collected and checked together at the end, since their
                // tags only mean something as a set.
                byTag.push_back(p);
            } else if (p.base.starts_with("item ")) {
                auto* b = dynamic_cast<ui::PopUpButton*>(&o);
                ASSERT_TRUE(b);
                auto item = b->itemAtIndex(std::stoi(p.base.substr(5)));
                // The size is compared with the current skin's own icon: one of 10 x 20 must give
                // an item image of 10 x 22.
                const gfx::ImagePtr icon = ids().skin.skin()->imageForKey(p.skin);
                ASSERT_TRUE(icon) << "the skin has no picture of " << p.skin;
                ASSERT_TRUE(item && item->image());
                EXPECT_EQ(item->image()->size(),
                          (gfx::Size{icon->size().width, icon->size().height + 2}))
                    << "the skin's icon with two points above it";
                // The top rows are empty, so the sample comes from the bottom row, inside the
                // icon: row 21 of 22. Its colour leads back to the key the picture was drawn for.
                EXPECT_EQ(ids().identifierOf(item->image()->pixel(0, item->image()->pixelHeight() - 1)), p.skin)
                    << "the icon of this item's key";
            }
        }
        if (!byTag.empty())
            expectCellsByTag(r, byTag);
    }

    void expectCell(const std::shared_ptr<XKButtonCell>& cell, const RowLine& p) {
        ASSERT_TRUE(cell);
        // The type and icon type are compared when the part's line gives them, but the keys always
        // are, so a cell with an icon its line does not name fails.
        const Resolved own = partSettings(p);
        EXPECT_EQ(cell->skinKey().value_or(""), p.skin);
        EXPECT_EQ(cell->iconKey().value_or(""), isKey(p.icon) ? p.icon : "");
        if (own.has("type")) {
            EXPECT_EQ(cell->buttonType(), std::stoi(own.value("type")));
        }
        if (own.has("icon type")) {
            EXPECT_EQ(cell->iconType(), std::stoi(own.value("icon type")));
        }
        EXPECT_TRUE(cell->skins() && !cell->skins()->empty()) << "the cell was announced";
    }

    // Puts the part's settings into a Resolved so that has() and value() work on them as for a
    // whole class. The other fields stay empty. If a kind occurs twice, the later token wins.
    static Resolved partSettings(const RowLine& p) {
        Resolved r;
        for (const auto& token : p.settings)
            r.settings[cataloguetest::settingKind(token)] = cataloguetest::settingValue(token);
        return r;
    }

    // Cells that carry their tags before the description is read, as archived cells do, in the
    // reverse of their tags' order: each is keyed by its tag, not by its place.
    void expectCellsByTag(const Resolved& r, const std::vector<RowLine>& cells) {
        // A matrix of its own is needed, because the tags must be on the cells before
        // initWithCoder runs, and the object under test has been read already.
        auto m = std::dynamic_pointer_cast<XKMatrix>(ui::ClassRegistry::shared().create(r.name));
        ASSERT_TRUE(m);
        m->renewRows(int(cells.size()), 1);
        for (std::size_t i = 0; i < cells.size(); ++i)
            m->cells()[i]->setTag(std::stol(cells[cells.size() - 1 - i].tag));
        ui::Coder coder;
        coder.setProperty("frame", core::Value(std::string("0 0 40 120")));
        // The description asks for as many rows as were just made, so it fits the tagged cells.
        coder.setProperty("rows", core::Value(std::to_string(cells.size())));
        coder.setProperty("columns", core::Value(std::string("1")));
        ASSERT_TRUE(m->initWithCoder(coder));
        // The same reversal as above pairs each place with the line whose tag it was given.
        for (std::size_t i = 0; i < cells.size(); ++i)
            expectCell(std::dynamic_pointer_cast<XKButtonCell>(m->cells()[i]),
                       cells[cells.size() - 1 - i]);
    }

    // An icon button titled with each title of its table takes that title's tool tip.
    void expectTitles(const Resolved& r) {
        // Each title gets a fresh button, so no key or tip can linger from the title before. A
        // class without titles passes through with nothing to do.
        for (const auto& [title, tip] : r.titles) {
            SCOPED_TRACE(title);
            auto b = cataloguetest::fromDescription<XKButton>(
                r.name, "frame=\"0 0 32 32\" title=\"" + title + "\"");
            ASSERT_TRUE(b);
            EXPECT_EQ(b->skinKey().value_or(""), title);
            EXPECT_EQ(b->toolTip(), tip);
            EXPECT_TRUE(showsImages(*b)) << "the skin has no pictures of " << title;
        }
    }

    // Keys and tool tips are compared first, because the later checks alter the object:
    // expectSettings switches progress bars and expectNotifications overwrites keys, tips and
    // texts.
    void expectClass(const Resolved& r) {
        if (r.chain.back() == "platform object")
            return expectPlainObject(r);
        const std::string title = titleFor(r);
        if (!appliedInCodeOnly(r)) {
            SCOPED_TRACE("read from a description");
            auto read = fromDescription(r, title);
            ASSERT_TRUE(read);
            EXPECT_EQ(ui::ClassRegistry::shared().nameOf(*read), r.name);
            expectKeys(*read, r, title, false);
            expectToolTip(*read, r);
            expectSettings(*read, r, false);
            expectParts(*read, r);
            expectNotifications(*read, r, title);
        }
        expectTitles(r);
        // The rows applied in the initializers hold for an object made in code too.
        if (r.has("awake") || !title.empty() || !r.parts.empty())
            return;
        // Classes that wait for awake, need a title or list parts have returned by now, since
        // their state depends on a description.
        SCOPED_TRACE("made in code");
        auto made = ui::ClassRegistry::shared().create(r.name);
        ASSERT_TRUE(made);
        // The registry hands out an object that is not yet initialised. Views take a frame, here
        // the same 80 x 24 as in the description, and everything else takes the plain init.
        if (auto view = std::dynamic_pointer_cast<ui::View>(made)) {
            ASSERT_TRUE(view->initWithFrame({0, 0, 80, 24}));
        } else {
            ASSERT_TRUE(made->init());
        }
        expectKeys(*made, r, title, true);
        expectToolTip(*made, r);
        expectSettings(*made, r, true);
        expectNotifications(*made, r, title);
    }

    // The sort controller dresses a menu with the items' pictures and titles in its order of work.
    void expectPlainObject(const Resolved& r) {
        auto object = ui::ClassRegistry::shared().create(r.name);
        ASSERT_TRUE(object && object->init());
        auto controller = std::dynamic_pointer_cast<XKSortPopMenuController>(object);
        // Any other plain object is held to being created and initialised, and no more.
        if (!controller)
            return;
        auto menu = core::make<ui::Menu>();
        // The menu is built from the line's own tags, so each part has an item to dress. The
        // placeholder title must be gone after set-up.
        for (const auto& p : r.parts)
            menu->addItemWithTitle("item " + p.tag, {}, "")->setTag(std::stol(p.tag));
        controller->setPopMenu(menu);
        controller->setupSortPop();
        for (const auto& p : r.parts) {
            SCOPED_TRACE(p.tag);
            auto item = menu->itemWithTag(std::stol(p.tag));
            ASSERT_TRUE(item);
            EXPECT_EQ(ids().identifierOf(item->image()), p.skin);
            // Two keys become "first(second)": "IDGZ_SORTBYNAME,IDGZ_XK5_ORDER_ASCEND" expects
            // "IDGZ_SORTBYNAME(IDGZ_XK5_ORDER_ASCEND)". A single key stands alone.
            const auto keys = list(partSettings(p).value("title"));
            EXPECT_EQ(item->title(), keys.size() == 2 ? keys[0] + "(" + keys[1] + ")" : keys.at(0));
        }
    }
};

TEST_F(CatalogueRowsTest, TheFileListsEveryClassOfTheCatalogueOnce) {
    std::set<std::string> names;
    for (const auto& c : cataloguetest::catalogueRows())
        EXPECT_TRUE(names.insert(c.line.name).second) << c.line.name << " twice";
    // The count catches a line dropped from the file, which the loops over the listed names could
    // not notice.
    EXPECT_EQ(names.size(), 348u);
    for (const auto& name : names)
        EXPECT_TRUE(ui::ClassRegistry::shared().hasClass(name)) << name;
}

TEST_F(CatalogueRowsTest, EveryClassShowsWhatItsLineGives) {
    for (const auto& c : cataloguetest::catalogueRows()) {
        SCOPED_TRACE(c.line.name);
        expectClass(cataloguetest::resolved(c.line.name));
    }
}

// The base column of the code's rows is the class each really derives from (the code checks that
// when it compiles): it is the base the file names.
TEST_F(CatalogueRowsTest, EveryClassDerivesFromTheBaseItsLineNames) {
    // Gathers the class and base of every code table into one map, so the file can be compared in
    // a single pass whichever table a class comes from.
    std::map<std::string, std::string> bases;
    for (const auto& f : cataloguetest::families())
        for (const auto& r : f.rows)
            bases[std::string(r.name)] = std::string(r.base);
    for (const auto& r : xkcatalogue::kStaticTextRows)
        bases[std::string(r.name)] = std::string(r.base);
    for (const auto& r : xkcatalogue::kStatusBarRows)
        bases[std::string(r.name)] = std::string(r.base);
    for (const auto& r : xkcatalogue::kToolbarButtonRows)
        bases[std::string(r.name)] = std::string(r.base);
    for (const auto& r : xkcatalogue::kSoundRecRows)
        bases[std::string(r.name)] = std::string(r.base);
    std::size_t compared = 0;
    for (const auto& c : cataloguetest::catalogueRows()) {
        auto it = bases.find(c.line.name);
        // Some lines of the file belong to classes outside these tables; they are passed over and
        // not counted.
        if (it == bases.end())
            continue;
        ++compared;
        // The code's short names for the platform bases are translated into the file's wording.
        // Every other base is compared as it stands.
        const std::map<std::string, std::string> platform{{"TextField", "platform text field"},
                                                          {"View", "platform view"},
                                                          {"ImageView", "platform image view"}};
        EXPECT_EQ(platform.count(it->second) ? platform.at(it->second) : it->second, c.line.base)
            << c.line.name;
    }
    // Closes the other direction: a table row whose class has no line in the file would leave the
    // count short.
    EXPECT_EQ(compared, bases.size());
}

}  // namespace
