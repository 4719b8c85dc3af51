#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ReleasePool.h"
#include "ui/ClassRegistry.h"
#include "ui/Coder.h"
#include "ui/Menu.h"
#include "ui/InterfaceLoader.h"
#include "ui/Outlets.h"
#include "ui/PopUpButton.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/testkit/TestKit.h"

using namespace ui;

namespace {

// A view class of "the layers above": reads two extra values after its platform part.
class TaggedView : public View {
public:
    bool initWithCoder(Coder& c) override {
        if (!View::initWithCoder(c)) return false;
        first = c.decodeObject();
        second = c.decodeObject();
        third = c.decodeObject();
        return true;
    }
    void awakeFromNib() override { awakeOrder().push_back("view"); }
    static std::vector<std::string>& awakeOrder() {
        static std::vector<std::string> order;
        return order;
    }
    core::Value first, second, third;
};

const RegisterClass<TaggedView> registerTaggedView("TaggedView");

class Owner : public core::Object, public TableDataSource {
public:
    std::shared_ptr<Window> window;
    std::shared_ptr<TextField> nameField;
    std::shared_ptr<TableView> table;
    int confirmed = 0, cancelled = 0;

    void setWindow(const std::shared_ptr<Window>& w) { window = w; }
    void setNameField(const std::shared_ptr<TextField>& f) { nameField = f; }
    void setTable(const std::shared_ptr<TableView>& t) { table = t; }
    void confirm() { ++confirmed; }
    void cancel() { ++cancelled; }
    void awakeFromNib() { TaggedView::awakeOrder().push_back("owner"); }
    int numberOfRowsInTableView(TableView&) override { return 3; }
    core::Value objectValueFor(TableView&, TableColumn* c, int row) override {
        return core::Value(c->identifier() + " " + std::to_string(row));
    }
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable t(core::Object::selectorTable(), {
            {core::sel("setWindow:"), core::method<&Owner::setWindow>()},
            {core::sel("setNameField:"), core::method<&Owner::setNameField>()},
            {core::sel("setTable:"), core::method<&Owner::setTable>()},
            {core::sel("confirm:"), core::method<&Owner::confirm>()},
            {core::sel("cancel:"), core::method<&Owner::cancel>()},
            {core::sel("awakeFromNib"), core::method<&Owner::awakeFromNib>()},
        });
        return t;
    }
};

std::string sampleText() {
    std::ifstream in(std::string(ZORDC_UI_TEST_DESCRIPTIONS) + "/Sample.xml");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(InterfaceLoader, SampleLoadsWithOutletsActionsMenuAndTable) {
    testkit::HeadlessSession session;
    TaggedView::awakeOrder().clear();
    auto owner = std::make_shared<Owner>();
    auto result = InterfaceLoader::loadFile(std::string(ZORDC_UI_TEST_DESCRIPTIONS) + "/Sample.xml", owner);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.topLevelObjects.size(), 2u);
    ASSERT_TRUE(owner->window);
    EXPECT_EQ(owner->window->title(), "IDS_SETTINGS_TITLE");
    EXPECT_EQ(owner->window->frame(), (gfx::Rect{200, 200, 420, 300}));
    EXPECT_EQ(owner->window->delegate(), owner);
    EXPECT_EQ(owner->window->initialFirstResponder(), owner->nameField);
    EXPECT_EQ(owner->nameField->toolTip(), "IDS_NAME_TIP");

    // The table is the scroll view's document and shows the owner's rows.
    ASSERT_TRUE(owner->table);
    auto scroll = result.object<ScrollView>("parts");
    EXPECT_EQ(scroll->documentView(), owner->table);
    EXPECT_EQ(owner->table->numberOfRows(), 3);
    EXPECT_EQ(owner->table->tableColumnWithIdentifier("version")->headerCell()->stringValue(), "IDS_VERSION");
    EXPECT_EQ(owner->table->objectValueAt(owner->table->tableColumns()[1].get(), 2), core::Value("version 2"));

    auto popup = result.object<PopUpButton>("language");
    EXPECT_EQ(popup->numberOfItems(), 4);
    EXPECT_TRUE(popup->selectItemWithTag(3));
    EXPECT_EQ(popup->titleOfSelectedItem(), "Français");

    auto menu = result.object<Menu>("mainMenu");
    ASSERT_TRUE(menu);
    auto quit = result.object<MenuItem>("quitItem");
    EXPECT_EQ(quit->action(), core::sel("quit:"));
    EXPECT_EQ(quit->target(), nullptr);  // the first responder
    EXPECT_EQ(quit->menu()->supermenu(), menu);

    auto tagged = result.object<TaggedView>("custom");
    EXPECT_EQ(tagged->first, core::Value("first extra"));
    EXPECT_EQ(tagged->second, core::Value(42LL));
    EXPECT_TRUE(tagged->third.isNull());
    // Every object wakes after all connections; the owner last.
    EXPECT_EQ(TaggedView::awakeOrder(), (std::vector<std::string>{"view", "owner"}));

    // Actions: the OK button's from the connections, Cancel's from its own attributes; Return
    // and Escape reach them as key equivalents.
    owner->window->makeKeyAndOrderFront();
    testkit::EventScript script(owner->window);
    script.key("\r").key("\x1b");
    script.run(session);
    EXPECT_EQ(owner->confirmed, 1);
    EXPECT_EQ(owner->cancelled, 1);
}

TEST(InterfaceLoader, UnknownClassOutletActionAndIdEachFailNamingIt) {
    testkit::HeadlessSession session;
    const std::string sample = sampleText();
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {"class=\"TaggedView\"", "class=\"NoSuchView\"", "unknown class 'NoSuchView'"},
        {"name=\"nameField\"", "name=\"noSuchOutlet\"", "unknown outlet 'noSuchOutlet'"},
        {"selector=\"confirm:\"", "selector=\"noSuchAction:\"", "unknown action 'noSuchAction:'"},
        {"action=\"cancel:\"", "action=\"alsoMissing:\"", "unknown action 'alsoMissing:'"},
        {"destination=\"table\"", "destination=\"nowhere\"", "unknown object id 'nowhere'"},
        {"<document", "<gadget", "unknown element <gadget>"},
        {"</interface>", "", "not well-formed"},
    };
    for (const auto& c : cases) {
        std::string text = sample;
        auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::strlen(c.from), c.to);
        if (std::string(c.from) == "<document") {
            auto end = text.find("</document>");
            text.replace(end, std::strlen("</document>"), "</gadget>");
        }
        auto owner = std::make_shared<Owner>();
        auto result = InterfaceLoader::loadString(text, owner);
        EXPECT_FALSE(result.ok) << c.message;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << "got: " << result.error;
        EXPECT_TRUE(result.topLevelObjects.empty());
    }
}

// An owner whose outlets come from tables: a base class's entries (a field and a setter) and the
// subclass's own, one of which replaces a base entry.
class TableOwnerBase : public core::Object, public TableDataSource, public OutletOwner {
public:
    std::shared_ptr<Window> window;
    std::shared_ptr<View> nameField;
    int windowSets = 0;

    void setWindow(const std::shared_ptr<Window>& w) {
        window = w;
        ++windowSets;
    }
    int numberOfRowsInTableView(TableView&) override { return 0; }
    core::Value objectValueFor(TableView&, TableColumn*, int) override { return {}; }
    const OutletTable& outletTable() const override {
        static const OutletTable table({
            outlet<&TableOwnerBase::setWindow>("window"),
            outlet<&TableOwnerBase::nameField>("nameField"),
        });
        return table;
    }
};

class TableOwner : public TableOwnerBase {
public:
    std::shared_ptr<TextField> typedNameField;
    std::shared_ptr<TableView> table;

    const OutletTable& outletTable() const override {
        static const OutletTable table(TableOwnerBase::outletTable(), {
            outlet<&TableOwner::typedNameField>("nameField"),
            outlet<&TableOwner::table>("table"),
        });
        return table;
    }
    // The loader's last resort; a table entry of the name comes first.
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable t(core::Object::selectorTable(), {
            {core::sel("setTable:"), [](core::Object&, const core::Value&) -> core::Value {
                 ADD_FAILURE() << "the selector was sent although the table has the outlet";
                 return {};
             }},
            {core::sel("confirm:"), [](core::Object&, const core::Value&) { return core::Value(); }},
            {core::sel("cancel:"), [](core::Object&, const core::Value&) { return core::Value(); }},
        });
        return t;
    }
};

TEST(InterfaceLoader, OutletTablesFillFieldsAndSettersAndRefuseADestinationOfAnotherClass) {
    testkit::HeadlessSession session;
    auto owner = std::make_shared<TableOwner>();
    auto result = InterfaceLoader::loadString(sampleText(), owner);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(owner->window, result.object<Window>("window"));
    EXPECT_EQ(owner->windowSets, 1);
    EXPECT_EQ(owner->typedNameField, result.object<TextField>("nameField"));
    EXPECT_FALSE(owner->nameField) << "the subclass's entry of the name replaces the base's";
    EXPECT_EQ(owner->table, result.object<TableView>("table"));

    std::string text = sampleText();
    const std::string from = "name=\"nameField\" destination=\"nameField\"";
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), "name=\"nameField\" destination=\"table\"");
    auto wrong = std::make_shared<TableOwner>();
    auto refused = InterfaceLoader::loadString(text, wrong);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("outlet 'nameField' of the owner does not take an object of class 'TableView'"),
              std::string::npos)
        << refused.error;
}

TEST(InterfaceLoader, NestingAndEntitiesAreRefused) {
    std::string deep = "<interface><window>";
    for (int i = 0; i < InterfaceLoader::kMaxDepth + 2; ++i) deep += "<view>";
    for (int i = 0; i < InterfaceLoader::kMaxDepth + 2; ++i) deep += "</view>";
    deep += "</window></interface>";
    auto r = InterfaceLoader::loadString(deep, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("nests deeper"), std::string::npos) << r.error;

    // An entity declared in a DOCTYPE is not expanded into the title.
    std::string entity = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                         "<interface><window id=\"w\" title=\"&e;\"/></interface>";
    auto e = InterfaceLoader::loadString(entity, nullptr);
    if (e.ok) {
        EXPECT_EQ(e.object<Window>("w")->title().find("root"), std::string::npos);
    }
}

// A file is read as far as the cap and no further: one far larger than any description fails the
// load, as do one that is missing and one that is no file, each naming the path.
TEST(InterfaceLoader, FilesAreReadThroughTheCap) {
    std::string folder = testing::TempDir() + "ui-descriptions-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const std::string fits = folder + "/Fits.xml", huge = folder + "/Huge.xml";
    std::ofstream(fits) << "<interface><window id=\"w\" title=\"T\"/></interface>";
    {
        std::ofstream out(huge);
        out << "<interface><window id=\"w\" title=\"";
    }
    // Sparse: the size is there without the bytes being written.
    ASSERT_EQ(::truncate(huge.c_str(), off_t(InterfaceLoader::kMaxFileBytes) + 1), 0);

    auto read = InterfaceLoader::loadFile(fits, nullptr);
    EXPECT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.object<Window>("w")->title(), "T");
    for (const std::string& path : {huge, folder + "/Missing.xml", folder}) {
        auto r = InterfaceLoader::loadFile(path, nullptr);
        EXPECT_FALSE(r.ok) << path;
        EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
    }
    EXPECT_NE(InterfaceLoader::loadFile(huge, nullptr).error.find("bytes"), std::string::npos) << "says it is too large";
    std::filesystem::remove_all(folder);
}

}  // namespace
