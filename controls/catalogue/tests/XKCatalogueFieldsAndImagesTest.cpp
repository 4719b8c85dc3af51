// Text fields and skin image views beyond their rows: the delegate that keeps the editing in a
// field, the wrapping comment box, the image chosen by number or by tag, the image view that is
// keyed later, and the open box outline.
#include "CatalogueTestSupport.h"
#include "gfx/RecordingContext.h"
#include "ui/TextView.h"

namespace {

using cataloguetest::CatalogueTest;

// A delegate with the answers it gives; which questions it answers is its class's.
class Answers : public core::Object {
public:
    bool checkAnswer = true, controlAnswer = true;
    // Stays null until check() is called, so it also shows whether the question was asked at all.
    std::shared_ptr<core::Object> checkedWith;

protected:
    // The tables below name this method through the derived class, because C++ lets a derived
    // class take the address of a protected base member only through its own name.
    bool check(const std::shared_ptr<core::Object>& field) {
        checkedWith = field;
        return checkAnswer;
    }
    bool control() { return controlAnswer; }
};
class AnswersCheck : public Answers {
public:
    // The table is built once for the class and chained to the parent's, so the selectors the base
    // answers stay answered.
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(Answers::selectorTable(), {
            {core::sel(XKYTSkinTextField::kCheckSelector), core::method<&AnswersCheck::check>()},
        });
        return table;
    }
};
// Inherits check() but does not list it. A delegate answers only the selectors in its table, so
// the field must treat this one as having no check.
class AnswersControl : public Answers {
public:
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(Answers::selectorTable(), {
            {core::sel("controlTextShouldEndEditing:"), core::method<&AnswersControl::control>()},
        });
        return table;
    }
};
// Lists both selectors, which lets a case give them opposite answers and see which one the field
// follows.
class AnswersBoth : public Answers {
public:
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(Answers::selectorTable(), {
            {core::sel(XKYTSkinTextField::kCheckSelector), core::method<&AnswersBoth::check>()},
            {core::sel("controlTextShouldEndEditing:"), core::method<&AnswersBoth::control>()},
        });
        return table;
    }
};

// Each case sets the two answers and states whether editing may end. In the third, check is true
// and control is false, and the field must say true; the fourth swaps them and must give false.
// With a delegate that lists neither selector both answers are false, yet editing ends, because
// nobody is asked.
TEST_F(CatalogueTest, TheDelegateDecidesWhetherTheEditingEndsWhenItAnswersTheCheck) {
    struct Case {
        const char* name;
        std::shared_ptr<Answers> delegate;
        bool check, control, ends;
    };
    const Case cases[] = {
        {"the check says no", core::make<AnswersCheck>(), false, true, false},
        {"the check says yes", core::make<AnswersCheck>(), true, true, true},
        {"the check's yes is not weighed against the base's no", core::make<AnswersBoth>(), true, false, true},
        {"the check's no wins over the base's yes", core::make<AnswersBoth>(), false, true, false},
        {"without the check the base asks its own question", core::make<AnswersControl>(), true, false, false},
        {"a delegate that answers neither", core::make<Answers>(), false, false, true},
        {"no delegate", nullptr, false, false, true},
    };
    for (const auto& c : cases) {
        // Every case gets a new field, so neither a delegate nor an answer carries over from the
        // case before.
        auto field = cataloguetest::fromDescription<XKYTSkinTextField>("XKYTSkinTextField");
        ASSERT_TRUE(field) << c.name;
        EXPECT_EQ(field->skinKey(), "ZOR_IDC_SINGLELINE_FRAME") << "its parent's frame";
        if (c.delegate) {
            c.delegate->checkAnswer = c.check;
            c.delegate->controlAnswer = c.control;
            field->setDelegate(c.delegate);
        }
        // No editing session is started; the editor serves only as the argument of the question.
        auto editor = core::make<ui::TextView>(gfx::Rect{0, 0, 80, 20});
        EXPECT_EQ(field->textShouldEndEditing(*editor), c.ends) << c.name;
        // Only these two classes list the check. AnswersControl derives from Answers directly, so
        // neither cast matches it and its checkedWith is not examined.
        if (std::dynamic_pointer_cast<AnswersCheck>(c.delegate) || std::dynamic_pointer_cast<AnswersBoth>(c.delegate)) {
            EXPECT_EQ(c.delegate->checkedWith, field) << c.name << ": asked with the field itself";
        }
    }
}

TEST_F(CatalogueTest, OnlyTheCommentFieldWrapsItsText) {
    for (auto [name, wraps] : {std::pair{"XKCommentTextField", true}, {"XKSkinTextField", false}, {"XKNoSideTextField", false}}) {
        // The registry only creates the object, so initWithFrame has to follow before the field
        // has a cell to ask. The && stops at a null from the registry or from a failed cast.
        auto field = std::dynamic_pointer_cast<XKTextField>(ui::ClassRegistry::shared().create(name));
        ASSERT_TRUE(field && field->initWithFrame({0, 0, 200, 60})) << name;
        EXPECT_EQ(field->xkCell()->wraps(), wraps) << name;
        // The second way of making a field runs another initializer, which has to set the wrapping
        // as well.
        auto read = cataloguetest::fromDescription<XKTextField>(name);
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(read->xkCell()->wraps(), wraps) << name << " read from a description";
    }
}

// Names the picture the view holds at the moment, which can lag behind its key.
std::string shown(testskin::IdentifierSkin& ids, const XKSkinImageView& v) { return ids.identifierOf(v.image()); }

TEST_F(CatalogueTest, ThePluginsIconShowsTheKeyOfItsNumberAndKeepsItOutsideTheList) {
    auto v = cataloguetest::fromDescription<XKSkinIconPlugins>("XKSkinIconPlugins");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->skinKeys(), (std::vector<std::string>{"ZOR_IDI_PROPERTIES_OPEN", "ZOR_IDI_PROPERTIES_CLOSE"}));
    EXPECT_EQ(shown(ids(), *v), "ZOR_IDI_PROPERTIES_OPEN");
    v->setSkinNo(1);
    EXPECT_EQ(shown(ids(), *v), "ZOR_IDI_PROPERTIES_CLOSE");
    // Number 1 was chosen first, so a fall back to entry 0 would show up as
    // ZOR_IDI_PROPERTIES_OPEN. 2 is just past the two keys and -1 just before them.
    for (int n : {2, -1}) {
        v->setSkinNo(n);
        EXPECT_EQ(v->getSkinNo(), n);
        EXPECT_EQ(shown(ids(), *v), "ZOR_IDI_PROPERTIES_CLOSE") << n;
    }
    v->removeSkinKeys();
    // With the list still filled, number 0 would bring back the open picture; the closed one
    // staying shows that nothing was chosen.
    v->setSkinNo(0);
    EXPECT_EQ(shown(ids(), *v), "ZOR_IDI_PROPERTIES_CLOSE") << "an empty list changes nothing";
}

TEST_F(CatalogueTest, ThePluginIconShowsTheBrowseIconWhateverItsTag) {
    auto v = core::make<XKSkinPluginIcon>(gfx::Rect{0, 0, 40, 40});
    ASSERT_TRUE(v);
    EXPECT_EQ(shown(ids(), *v), "ZOR_IDC_ICON40_BROWSE");
    // The tag itself must be stored, while the key and the picture stay as the initializer left
    // them.
    v->setTag(17);
    EXPECT_EQ(v->tag(), 17);
    EXPECT_EQ(v->skinKey(), "ZOR_IDC_ICON40_BROWSE");
    EXPECT_EQ(shown(ids(), *v), "ZOR_IDC_ICON40_BROWSE");
    auto read = cataloguetest::fromDescription<XKSkinPluginIcon>("XKSkinPluginIcon", "frame=\"0 0 40 40\" tag=\"3\"");
    ASSERT_TRUE(read);
    EXPECT_EQ(shown(ids(), *read), "ZOR_IDC_ICON40_BROWSE");
}

// Setting a key and loading its picture are separate steps: setSkinKey only stores, and the
// picture is fetched when the control is announced as created or when the skin changes.
TEST_F(CatalogueTest, APlainImageViewShowsNothingUntilKeyedAndAnnouncedThenFollowsTheSkin) {
    auto v = cataloguetest::fromDescription<XKSkinImageView>("XKSkinImageView", "frame=\"0 0 40 40\"");
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->skinKey());
    EXPECT_FALSE(v->image());
    v->setSkinKey("ZOR_IDC_ICON_ARROW");
    EXPECT_FALSE(v->image()) << "the key alone loads nothing";
    v->setSkinKey(std::nullopt);
    EXPECT_EQ(v->skinKey(), "ZOR_IDC_ICON_ARROW") << "nil keeps the key";
    // The key arrived after the view had been read, so the test makes the creation announcement
    // itself to have the picture fetched.
    v->notifyControlIsCreated();
    EXPECT_EQ(shown(ids(), *v), "ZOR_IDC_ICON_ARROW");
    // The shared skin has no picture for this key, so the lookup at the next announcement must
    // clear the arrow instead of leaving it in place.
    v->setSkinKey("ZOR_IDC_NO_SUCH_PICTURE");
    announceSkinChange();
    EXPECT_FALSE(v->image()) << "a key the skin lacks shows no image, at the next skin change";
}

TEST_F(CatalogueTest, AnImageViewsKeySurvivesItsArchive) {
    auto v = core::make<XKSkinIconLandscape>(gfx::Rect{0, 0, 40, 40});
    ASSERT_TRUE(v);
    // Writes the live view out as a description and reads it back. The id given here is the one
    // the loaded result is searched for below.
    const std::string xml = ui::Coder::interfaceDescription(*v, "view", "it");
    ASSERT_FALSE(xml.empty());
    auto loaded = ui::InterfaceLoader::loadString(xml, nullptr);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    auto back = loaded.object<XKSkinIconLandscape>("it");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->skinKey(), "ZOR_IDC_ICON_LANDSCAPE");
    EXPECT_EQ(shown(ids(), *back), "ZOR_IDC_ICON_LANDSCAPE");
}

TEST_F(CatalogueTest, TheKeylessViewsAreMadeByFrameAndByDescription) {
    auto multiple = core::make<XKSkinMultipleSkinIconImage>(gfx::Rect{0, 0, 20, 20});
    ASSERT_TRUE(multiple);
    EXPECT_TRUE(multiple->skinKeys().empty());
    EXPECT_EQ(multiple->getSkinNo(), 0);
    EXPECT_FALSE(multiple->image());
    auto read = cataloguetest::fromDescription<XKSkinMultipleSkinIconImage>("XKSkinMultipleSkinIconImage", "frame=\"0 0 20 20\"");
    ASSERT_TRUE(read);
    // A view with no keys has nothing to show, so the number is set after the key is added; 0 then
    // means the key just added.
    read->addSkinKey("ZOR_IDC_ARROW_LEFT");
    read->setSkinNo(0);
    EXPECT_EQ(shown(ids(), *read), "ZOR_IDC_ARROW_LEFT") << "keyed by number once it has keys";
    auto box = core::make<XKSkinWHBoxLine>(gfx::Rect{0, 0, 10, 5});
    ASSERT_TRUE(box);
    EXPECT_TRUE(cataloguetest::fromDescription<XKSkinWHBoxLine>("XKSkinWHBoxLine", "frame=\"0 0 10 5\""));
}

// Notes whether antialiasing was on at each stroke.
class StrokeRecorder : public gfx::RecordingContext {
public:
    // Reads the antialiasing state at the moment of the stroke, since it may be different again
    // once drawing has ended. The call must be passed on to the base, or the stroke would be
    // missing from calls().
    void strokePath(const gfx::Path& path) override {
        antialiased.push_back(antialias());
        gfx::RecordingContext::strokePath(path);
    }
    std::vector<bool> antialiased;
};

TEST_F(CatalogueTest, TheBoxLineStrokesThreeSidesInBlackWithoutAntialiasing) {
    auto v = cataloguetest::fromDescription<XKSkinWHBoxLine>("XKSkinWHBoxLine", "frame=\"0 0 10 5\"");
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isFlipped());
    StrokeRecorder ctx;
    v->drawRect(ctx, v->bounds());
    std::vector<gfx::DrawCall> strokes;
    for (const auto& d : ctx.calls())
        if (d.kind == gfx::DrawCall::Kind::StrokePath) strokes.push_back(d);
    // One stroke means that the three sides form a single path. The assertion stops the test
    // before strokes[0] is read from an empty list.
    ASSERT_EQ(strokes.size(), 1u);
    ASSERT_TRUE(strokes[0].path);
    std::vector<gfx::Point> points;
    for (const auto& e : strokes[0].path->elements()) points.push_back(e.point);
    // The view is 10 by 5 and flipped, so y grows downwards. The path starts at the top left (1,
    // 0), goes down to y = 5 - 1 = 4, across to x = 10 - 1 = 9, and back up to the top.
    EXPECT_EQ(points, (std::vector<gfx::Point>{{1, 0}, {1, 4}, {9, 4}, {9, 0}}));
    // The last element is a plain line and not a close, so no line joins (9, 0) to (1, 0).
    EXPECT_EQ(strokes[0].path->elements().back().kind, gfx::Path::Kind::LineTo) << "the top stays open";
    EXPECT_EQ(strokes[0].color, gfx::Color::calibratedRGB(0, 0, 0, 1));
    EXPECT_EQ(ctx.antialiased, std::vector<bool>{false});
    EXPECT_TRUE(ctx.antialias()) << "the state is restored";
}

}  // namespace
