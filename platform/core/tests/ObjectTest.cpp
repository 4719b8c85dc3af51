/*
 * Checks objects that are called by selector: a name is interned, looked up in the receiver's
 * table and bound to a method whose argument and result pass as Value. Widget, Settings and
 * FancyWidget build their tables from their base's table plus their own rows, which gives
 * inheritance and overriding by selector. The tests then go through perform with matching,
 * mismatched and missing receivers, selectors and arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Object.h"

using core::Object;
using core::Value;

namespace {

// A base class and a subclass that overrides one of the base's selectors and adds its own.
class Widget : public Object {
public:
    explicit Widget(bool initSucceeds = true) : initSucceeds_(initSucceeds) {}

    bool init() override {
        if (!Object::init())
            return false;
        // shared_from_this must already work here: observers register from init().
        initSawOwner_ = weak_from_this().lock() != nullptr;
        // Returning false makes core::make answer null instead of the object, which the first test
        // relies on.
        return initSucceeds_;
    }

    const core::SelectorTable& selectorTable() const override {
        // Built once, on the first call, and shared by all instances; passing the base's table
        // first is what makes its selectors answerable here too.
        static const core::SelectorTable table(
            Object::selectorTable(),
            {
                {core::sel("skinChanged:"), core::method<&Widget::skinChanged>()},
                {core::sel("title"), core::method<&Widget::title>()},
                {core::sel("setTitle:"), core::method<&Widget::setTitle>()},
                {core::sel("takeSender:"), core::method<&Widget::takeSender>()},
            });
        return table;
    }

    virtual void skinChanged() { calls_.push_back("Widget.skinChanged"); }
    std::string title() const { return title_; }
    void setTitle(const Value& v) { title_ = v.string() ? *v.string() : "?"; }
    void takeSender(std::shared_ptr<Widget> sender) { lastSender_ = sender; }

    bool initSawOwner_ = false;
    std::vector<std::string> calls_;
    std::shared_ptr<Widget> lastSender_;

private:
    bool initSucceeds_;
    std::string title_;
};

// Methods of the plain argument types a selector may carry.
class Settings : public Object {
public:
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(
            Object::selectorTable(),
            {
                {core::sel("setEnabled:"), core::method<&Settings::setEnabled>()},
                {core::sel("setCount:"), core::method<&Settings::setCount>()},
                {core::sel("setFraction:"), core::method<&Settings::setFraction>()},
                {core::sel("setName:"), core::method<&Settings::setName>()},
            });
        return table;
    }
    void setEnabled(bool b) { enabled_ = b; }
    void setCount(unsigned n) { count_ = n; }
    void setFraction(double f) { fraction_ = f; }
    void setName(const std::string& s) { name_ = s; }
    // The starting values differ from those the test sets and from zero, false and empty, so a
    // setter that never ran would show.
    bool enabled_ = true;
    unsigned count_ = 99;
    double fraction_ = -1;
    std::string name_ = "unset";
};

class FancyWidget : public Widget {
public:
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(
            Widget::selectorTable(),
            {
                {core::sel("skinChanged:"), core::method<&FancyWidget::fancySkinChanged>()},
                {core::sel("sparkle"), core::method<&FancyWidget::sparkle>()},
            });
        return table;
    }
    // Has another name than the base's skinChanged and does not override it; only the table row
    // sends skinChanged: here. A direct call to skinChanged() on a FancyWidget would still run the
    // Widget version.
    void fancySkinChanged() { calls_.push_back("Fancy.skinChanged"); }
    int sparkle() { return 7; }
};

class Other : public Object {};

}  // namespace

TEST(Object, MakeRunsInitAfterOwnershipAndAnswersNullWhenItFails) {
    auto ok = core::make<Widget>(true);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->initSawOwner_);
    EXPECT_EQ(core::make<Widget>(false), nullptr);
}

TEST(Selector, InternedNamesCompareByIdentity) {
    // Joined at run time, so its characters lie apart from the literal's and equality must come
    // from interning.
    std::string built = std::string("skin") + "Changed:";
    EXPECT_EQ(core::sel("skinChanged:"), core::sel(built));
    EXPECT_NE(core::sel("skinChanged:"), core::sel("skinChanged"));
    EXPECT_EQ(core::sel(built).name(), "skinChanged:");
    EXPECT_TRUE(core::Selector().isNull());
    EXPECT_NE(core::Selector(), core::sel(""));
}

TEST(Object, SubclassTableOverridesAndExtendsItsBase) {
    auto plain = core::make<Widget>();
    auto fancy = core::make<FancyWidget>();
    // Performed without an argument, and the bound method takes none, so the colon in the name
    // does not force one.
    plain->perform(core::sel("skinChanged:"));
    fancy->perform(core::sel("skinChanged:"));
    EXPECT_EQ(plain->calls_, std::vector<std::string>{"Widget.skinChanged"});
    EXPECT_EQ(fancy->calls_, std::vector<std::string>{"Fancy.skinChanged"});

    EXPECT_TRUE(fancy->respondsToSelector(core::sel("title")));  // inherited
    EXPECT_TRUE(fancy->respondsToSelector(core::sel("sparkle")));
    EXPECT_FALSE(plain->respondsToSelector(core::sel("sparkle")));
    EXPECT_EQ(fancy->perform(core::sel("sparkle")), Value(7));
}

TEST(Object, PerformPassesArgumentsAndAnswers) {
    auto w = core::make<Widget>();
    auto sender = core::make<Widget>();
    w->perform(core::sel("setTitle:"), Value("Update"));
    EXPECT_EQ(w->perform(core::sel("title")), Value("Update"));

    w->perform(core::sel("takeSender:"), Value(sender));
    EXPECT_EQ(w->lastSender_, sender);
    // An argument of another class arrives as null rather than as a wrongly typed object.
    w->perform(core::sel("takeSender:"), Value(std::make_shared<Other>()));
    // lastSender_ held sender until now, so null proves the method did run with a null argument
    // and was not skipped.
    EXPECT_EQ(w->lastSender_, nullptr);
}

TEST(Object, UnansweredSelectorsAndMissingReceiversDoNothing) {
    auto w = core::make<Widget>();
    EXPECT_TRUE(w->perform(core::sel("noSuchMethod:"), Value(1)).isNull());
    EXPECT_TRUE(w->perform(core::Selector()).isNull());
    EXPECT_FALSE(w->respondsToSelector(core::Selector()));

    Object* nobody = nullptr;
    // The free function takes the receiver as an argument, so a null one can be answered with a
    // null Value; a member call through nobody would be undefined.
    EXPECT_TRUE(core::perform(nobody, core::sel("title")).isNull());
    EXPECT_FALSE(core::respondsToSelector(nobody, core::sel("title")));

    std::weak_ptr<Object> gone;
    {
        auto temp = core::make<Widget>();
        gone = temp;
        temp->perform(core::sel("setTitle:"), Value("x"));
        EXPECT_EQ(core::perform(gone, core::sel("title")), Value("x"));
    }
    // temp was the only owner, so the weak pointer has expired and the call that answered x above
    // now answers null.
    EXPECT_TRUE(core::perform(gone, core::sel("title")).isNull());
}

TEST(Object, DescriptionNamesTheClass) {
    auto w = core::make<FancyWidget>();
    EXPECT_NE(w->description().find("FancyWidget"), std::string::npos);
}

TEST(Object, PlainArgumentsAreConvertedAsValuesConvert) {
    auto s = core::make<Settings>();
    s->perform(core::sel("setEnabled:"), Value(0));
    // A real is cut toward zero for an integer parameter: 2.7 arrives as 2.
    s->perform(core::sel("setCount:"), Value(2.7));
    s->perform(core::sel("setFraction:"), Value(3));
    s->perform(core::sel("setName:"), Value("Lens"));
    EXPECT_FALSE(s->enabled_);
    EXPECT_EQ(s->count_, 2u);
    EXPECT_EQ(s->fraction_, 3.0);
    EXPECT_EQ(s->name_, "Lens");
    // An argument of the wrong kind arrives as zero, false or empty, never as garbage.
    s->perform(core::sel("setEnabled:"), Value("yes"));
    // count_ is 2 and name_ is Lens at this point, so the values checked below come from these
    // calls and not from the earlier ones.
    s->perform(core::sel("setCount:"), Value());
    s->perform(core::sel("setName:"), Value(5));
    EXPECT_FALSE(s->enabled_);
    EXPECT_EQ(s->count_, 0u);
    EXPECT_EQ(s->name_, "");
}
