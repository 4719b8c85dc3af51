// The toolbar buttons and the help index: the settings of the odd rows, the guide show/hide
// button following its notifications, the help button's look-up, and the index file read from
// its bytes with the values that would leave the help folder refused.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "CatalogueTestSupport.h"
#include "ToolbarAndFieldSkin.h"
#include "controls/catalogue/XKHelpDataSource.h"
#include "controls/catalogue/XKToolbarButtons.h"
#include "core/Bundle.h"
#include "core/TempFiles.h"
#include "dev/Workspace.h"
#include "ui/ClassRegistry.h"
#include "ui/testkit/TestKit.h"

namespace {

using ToolbarTest = cataloguetest::ToolbarAndFieldTest;
namespace fs = std::filesystem;

// The toolbar family: 106 classes under names of their own, of three bases. (Their keys, both
// made in code and read from a description, are held to the rows file by its own test.)
TEST_F(ToolbarTest, EveryToolbarClassIsRegisteredUnderItsName) {
    // The total of 106 and the counts by base at the end of the test (94, 5 and 7) must agree, so
    // a new row means changing both.
    EXPECT_EQ(xkcatalogue::kToolbarButtonRows.size(), 106u);
    std::map<std::string_view, int> bases;
    std::set<std::string> names;
    auto& registry = ui::ClassRegistry::shared();
    for (const auto& r : xkcatalogue::kToolbarButtonRows) {
        const std::string name(r.name);
        ++bases[r.base];
        // insert() reports whether the name was new. A repeated name would otherwise go unnoticed,
        // because both rows would create an object without complaint.
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        EXPECT_TRUE(name.starts_with("XKSkinTButton")) << name;
        auto made = registry.create(name);
        ASSERT_TRUE(made) << name;
        // Asking the registry for the name of the object it made shows that the row has a class of
        // its own. Two names bound to one class could not both come back unchanged.
        EXPECT_EQ(registry.nameOf(*made), name);
    }
    EXPECT_EQ(bases, (std::map<std::string_view, int>{{"XKButton", 94}, {"XKPopUpButton", 5}, {"XKSkinMultipleSkinButton", 7}}));
}

TEST_F(ToolbarTest, TheOddToolbarRowsKeepTheirSettings) {
    // The rotations are bound the other way round from their names.
    auto cw = cataloguetest::fromDescription<XKButton>("XKSkinTButtonRotateClockwise");
    auto ccw = cataloguetest::fromDescription<XKButton>("XKSkinTButtonRotateCounterClockwise");
    ASSERT_TRUE(cw && ccw);
    EXPECT_EQ(cw->skinKey(), "ZOR_IDI_48_ROTATE_COUNTER_CLOCKWISE");
    EXPECT_EQ(ccw->skinKey(), "ZOR_IDI_48_ROTATE_CLOCKWISE");
    // A control key drawn by the icon rule for its button type.
    auto round = cataloguetest::fromDescription<XKButton>("XKSkinTButtonRoundGoBack");
    ASSERT_TRUE(round && round->xkCell());
    EXPECT_EQ(round->xkCell()->buttonType(), 6);
    EXPECT_TRUE(xkskin::entry(round->xkCell()->skins(), "_NORMAL"));
    for (const char* name : {"XKSkinTButtonRotate", "XKSkinTButtonSavePopup", "XKSkinTButtonPrintPopup", "XKSkinTButtonFindPopup",
                             "XKSkinTButtonTransferImagePopup"}) {
        // The pop-ups are read with a menu of one item, so their settings are checked on a button
        // that has something to show.
        auto p = cataloguetest::fromDescription<XKPopUpButton>(name, "frame=\"0 0 48 48\"", "<menu><item title=\"A\"/></menu>");
        ASSERT_TRUE(p && p->xkCell()) << name;
        EXPECT_EQ(p->xkCell()->skinType(), 1) << name;
    }
    // The mode button starts on its second key, the others on their first.
    auto mode = cataloguetest::fromDescription<XKSkinMultipleSkinButton>("XKSkinTButtonBrowseViewMode");
    // One button is read from a description and the other made in code, so the starting key is
    // checked for both ways of creating them.
    auto find = core::make<XKSkinTButtonFindShowHide>(gfx::Rect{0, 0, 48, 48});
    ASSERT_TRUE(mode && find);
    // The number counts from 0, so 1 stands for the second key and 0 for the first.
    EXPECT_EQ(mode->getSkinNo(), 1);
    EXPECT_EQ(mode->skinKey(), "ZOR_IDI_VIEW_MODE");
    EXPECT_EQ(find->getSkinNo(), 0);
    EXPECT_EQ(find->skinKey(), "ZOR_IDI_48_FIND_OFF");
    EXPECT_EQ(find->skinKeys(), (std::vector<std::string>{"ZOR_IDI_48_FIND_OFF", "ZOR_IDI_48_FIND_ON"}));
}

TEST_F(ToolbarTest, ALargeToolbarIconAlsoTakesItsSmallPictures) {
    auto print = core::make<XKSkinTButtonPrint>(gfx::Rect{0, 0, 48, 48});
    ASSERT_TRUE(print && print->xkCell());
    ASSERT_EQ(print->skinKey(), "ZOR_IDI_48_PRINT");
    EXPECT_EQ(ids().identifierOf(xkskin::entry(print->xkCell()->skins(), "_NORMAL")), "ZOR_IDI_48_PRINT_NORMAL");
    // The small picture's name comes from the large key with 48 replaced by 30: ZOR_IDI_48_PRINT
    // leads to ZOR_IDI_30_PRINT_HOVER, stored under "_TBAR_30_HOVER" beside the ordinary entries.
    EXPECT_EQ(ids().identifierOf(xkskin::entry(print->xkCell()->skins(), "_TBAR_30_HOVER")), "ZOR_IDI_30_PRINT_HOVER");
}

TEST_F(ToolbarTest, TheGuideButtonShowsTheGuideStateUntilItGoes) {
    auto& center = core::NotificationCenter::defaultCenter();
    auto read = cataloguetest::fromDescription<XKSkinTButtonQSGShowHide>("XKSkinTButtonQSGShowHide");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->skinKey(), "ZOR_IDI_48_GUIDE_OFF") << "the off icon once the description is loaded";
    // This post has no sender, while the closing one names the button itself. Both must be heard,
    // so the button may not filter by sender.
    center.post("xkDidQSGOpenNotification");
    EXPECT_EQ(read->skinKey(), "ZOR_IDI_48_GUIDE_ON");
    EXPECT_EQ(ids().identifierOf(xkskin::entry(read->xkCell()->skins(), "_NORMAL")), "ZOR_IDI_48_GUIDE_ON_NORMAL");
    center.post("xkDidQSGCloseNotification", read);
    EXPECT_EQ(read->skinKey(), "ZOR_IDI_48_GUIDE_OFF");
    // The button is brought to its on icon first, as otherwise the second awakeFromNib would have
    // nothing to set back.
    center.post("xkDidQSGOpenNotification");
    read->awakeFromNib();
    EXPECT_EQ(read->getSkinNo(), 0) << "awakeFromNib chooses the off icon again";

    // Counting before and after measures what one button adds, whatever else observes the centre
    // at the time.
    const std::size_t before = center.observationCount();
    {
        // This button is never woken, so the three observations must already be made while it is
        // created. The inner block destroys it before the second count.
        auto made = core::make<XKSkinTButtonQSGShowHide>(gfx::Rect{0, 0, 48, 48});
        ASSERT_TRUE(made);
        EXPECT_EQ(center.observationCount(), before + 3) << "the skin and the two guide notifications";
    }
    EXPECT_EQ(center.observationCount(), before) << "gone, it observes nothing";
    // A registration left behind would send this post to a destroyed button.
    center.post("xkDidQSGOpenNotification");
}

// --- the help index ------------------------------------------------------------------------------

class HelpIndexTest : public ::testing::Test {
protected:
    // Each test gets a folder of its own with "app" and "help" side by side, the layout that the
    // creation test relies on to find the help folder from the application's.
    void SetUp() override {
        auto base = core::privateTempFolder();
        ASSERT_TRUE(base);
        std::string tmpl = *base + "/help-index-XXXXXX";
        // mkdtemp replaces the XXXXXX in the string it is given, so it needs a writable buffer,
        // and tmpl holds the real folder name afterwards.
        ASSERT_TRUE(::mkdtemp(tmpl.data()));
        root_ = tmpl;
        fs::create_directories(root_ / "app");
        fs::create_directories(root_ / "help");
    }
    // The resource root, the shared index and the opener are global to the process. They are set
    // back here so that no later test sees a path into the removed folder or calls a lambda whose
    // test has ended.
    void TearDown() override {
        core::Bundle::setResourceRoot(std::nullopt);
        gHelpDataSource.reset();
        dev::Workspace::setOpenerForTesting(nullptr);
        core::removeTree(root_.string());
    }
    // The index is written under the name the application looks for. A second call replaces the
    // earlier content and does not add to it.
    fs::path write(const std::string& bytes) {
        const fs::path file = root_ / "app" / XKHelpDataSource::kIndexFileName;
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before a caller reads it.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    std::shared_ptr<XKHelpDataSource> indexOf(const std::string& bytes) {
        auto index = std::make_shared<XKHelpDataSource>();
        // An EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(index->initWithIndexFile(write(bytes).string(), helpFolder()));
        return index;
    }
    std::string helpFolder() const { return (root_ / "help").string(); }
    // The relative path is joined before the encoding, so a test passes it in plain form.
    std::string urlOf(const std::string& relative) const { return XKHelpDataSource::fileURLForPath(helpFolder() + "/" + relative); }

    fs::path root_;
};

// The reader looks for "=" first and then for the line feed that ends the value. In
// "A=x.html\nnote\nB=y.html\n" the second key therefore starts after the first value and runs up
// to the next "=", giving "note\nB". Bytes at the end with no "=" make no entry.
TEST_F(HelpIndexTest, EntriesAreReadFromTheBytesOfTheFile) {
    using Entries = std::map<std::string, std::string>;
    struct Case {
        const char* what;
        std::string bytes;
        Entries entries;
    } cases[] = {
        {"two entries", "A=x.html\nB=dir/y.html\n", {{"A", "x.html"}, {"B", "dir/y.html"}}},
        {"no final line feed", "A=x.html\nB=y.html", {{"A", "x.html"}, {"B", "y.html"}}},
        {"trailing bytes without =", "A=x.html\nrest", {{"A", "x.html"}}},
        {"a line without = starts the next key", "A=x.html\nnote\nB=y.html\n", {{"A", "x.html"}, {"note\nB", "y.html"}}},
        {"an empty file", "", {}},
        {"CR LF line ends keep the CR in the value", "A=x.html\r\nB=y.html\r\n", {{"A", "x.html\r"}, {"B", "y.html\r"}}},
        {"a value with = in it", "A=p=1.html\n", {{"A", "p=1.html"}}},
        {"a later key replaces the earlier", "A=x.html\nA=z.html\n", {{"A", "z.html"}}},
        {"an empty value is skipped", "A=x.html\nA=\nB=\n", {{"A", "x.html"}}},
        {"an absolute value is refused", "A=/etc/passwd\nB=y.html\n", {{"B", "y.html"}}},
        {"a .. part is refused wherever it is", "A=../x.html\nB=d/../../x\nC=d/..\nD=..\n", {}},
        {"a value naming only the folder is refused", "A=.\nB=./\nC=d/./y.html\n", {{"C", "d/./y.html"}}},
        {"a refused entry keeps the earlier one of its key", "A=x.html\nA=../../etc/passwd\n", {{"A", "x.html"}}},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file and reads it into a new index, so no entry can come
        // from an earlier case.
        auto index = indexOf(c.bytes);
        // Whole maps are compared, so an entry too many fails just as a missing one does. This
        // matters for the rows about refused values.
        EXPECT_EQ(index->helpDictionary(), c.entries) << c.what;
    }
    // The CR LF file as the look-up sees it: the CR travels percent-encoded.
    EXPECT_EQ(indexOf("A=x.html\r\n")->getHelpURL("A"), urlOf("x.html") + "%0D");
}

TEST_F(HelpIndexTest, ALookUpAnswersAPercentEncodedFileAddressInTheHelpFolder) {
    // The values hold a space, characters with a meaning of their own in an address (#, ? and %),
    // two bytes of UTF-8, and path parts that add nothing.
    auto index = indexOf("A=x.html\nB=dir/y.html\nC=a b/#1?%.html\nD=caf\xC3\xA9.html\nE=./d//e.html\n");
    const std::string folder = XKHelpDataSource::fileURLForPath(helpFolder());
    EXPECT_EQ(index->getHelpURL("B"), folder + "/dir/y.html");
    // The slash stays a separator while the other special characters are encoded: the space
    // becomes %20, # becomes %23, ? becomes %3F and % becomes %25.
    EXPECT_EQ(index->getHelpURL("C"), folder + "/a%20b/%231%3F%25.html");
    EXPECT_EQ(index->getHelpURL("D"), folder + "/caf%C3%A9.html");
    // The "." part and the empty part between the two slashes drop out, so "./d//e.html" ends as
    // "d/e.html".
    EXPECT_EQ(index->getHelpURL("E"), folder + "/d/e.html");
    EXPECT_FALSE(index->getHelpURL("Z"));
    EXPECT_EQ(XKHelpDataSource::fileURLForPath("/opt/My Apps/help"), "file:///opt/My%20Apps/help");
    // The address must also pass the check of the workspace that opens it, so the two sides have
    // to agree on the encoding.
    EXPECT_TRUE(dev::Workspace::isOpenableFileURL(*index->getHelpURL("C")));
}

TEST_F(HelpIndexTest, AMissingOrOversizedFileGivesAnEmptyIndex) {
    auto missing = std::make_shared<XKHelpDataSource>();
    // A file that is not there is no failure: the call still returns true and the index is simply
    // empty.
    EXPECT_TRUE(missing->initWithIndexFile((root_ / "none.orz").string(), helpFolder()));
    EXPECT_TRUE(missing->helpDictionary().empty());
    std::string big = "A=x.html\n";
    // The padding holds no "=", so it counts as trailing bytes and adds no entry. The one entry at
    // the front shows whether the file was read at all.
    big.resize(XKHelpDataSource::kMaxIndexBytes + 1, 'z');
    EXPECT_TRUE(indexOf(big)->helpDictionary().empty()) << "one byte over the limit is unreadable";
    // Taking a single byte away brings the file to the limit exactly, so the two checks together
    // fix the comparison on both sides.
    big.resize(XKHelpDataSource::kMaxIndexBytes);
    EXPECT_EQ(indexOf(big)->helpDictionary().size(), 1u) << "the limit itself is read";
}

TEST_F(HelpIndexTest, CreationReadsTheApplicationsFileAndReplacesTheSharedIndex) {
    write("A=x.html\n");
    core::Bundle::setResourceRoot((root_ / "app").string());
    EXPECT_FALSE(XKHelpDataSource::getHelpDataSource());
    // A weak pointer is kept so that the test does not hold the index alive itself. The shared
    // index is then its one owner, and replacing it must release the object.
    std::weak_ptr<XKHelpDataSource> first = XKHelpDataSource::createHelpDataSource();
    ASSERT_EQ(XKHelpDataSource::getHelpDataSource(), first.lock());
    EXPECT_EQ(first.lock()->helpDirectoryPath(), helpFolder()) << "the help folder beside the application";
    EXPECT_EQ(first.lock()->getHelpURL("A"), urlOf("x.html"));
    // The file changes on disk, but the present index has already taken its entries. It takes a
    // new creation to see the B entry.
    write("B=y.html\n");
    auto second = XKHelpDataSource::createHelpDataSource();
    EXPECT_EQ(XKHelpDataSource::getHelpDataSource(), second);
    EXPECT_TRUE(first.expired()) << "the replaced index is released";
    // The second index starts from nothing: the A entry of the first is not carried over.
    EXPECT_FALSE(second->getHelpURL("A"));
    EXPECT_EQ(second->getHelpURL("B"), urlOf("y.html"));
}

TEST_F(HelpIndexTest, TheHelpButtonOpensThePageItsTitleNames) {
    std::vector<std::string> opened;
    // The replacement opener records the address and reports success, so the test starts no real
    // viewer.
    dev::Workspace::setOpenerForTesting([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    ui::testkit::HeadlessSession session;
    auto window = session.makeWindow({0, 0, 100, 60});
    auto content = core::make<ui::View>(gfx::Rect{0, 0, 100, 60});
    window->setContentView(content);
    // The title serves as the key into the index here and is not a text meant to be read.
    auto help = cataloguetest::fromDescription<XKSkinTButtonHelp>("XKSkinTButtonHelp", "frame=\"0 0 48 48\" title=\"B\"");
    ASSERT_TRUE(help);
    content->addSubview(help);
    // The click goes through the session's event path at a point inside the 48 by 48 button, so
    // hit testing, tracking and the action are all covered. Each press runs a new script.
    auto press = [&] { ui::testkit::EventScript(window).at(0.1).click({20, 20}).run(session); };
    press();
    EXPECT_TRUE(opened.empty()) << "no index: nothing happens";
    // The shared index is set after the button was made and first pressed. The next press finds
    // it, so the button must look it up at each click and not keep an answer.
    gHelpDataSource = indexOf("A=x.html\nB=dir/y.html\n");
    press();
    EXPECT_EQ(opened, (std::vector<std::string>{urlOf("dir/y.html")}));
    help->setTitle("Z");
    press();
    // The count stays at the one address from the press before, so the missing key led to no call
    // of the opener.
    EXPECT_EQ(opened.size(), 1u) << "a title the index lacks opens nothing";
}

}  // namespace
