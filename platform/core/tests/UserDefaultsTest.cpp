/*
 * Exercises a settings store kept in a property-list file: each test opens stores in a scratch
 * folder of its own, changes them through the setters, and judges the outcome through the getters,
 * a second store on the same path, or the file itself. Changes live in memory until synchronize()
 * or the destructor writes them, so the order of set, write and re-read decides what a check
 * proves. Registered values lie beneath the stored ones and stay out of the file. The last test
 * works on the process-wide standard store, whose path outlives the test and so is put back.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ScratchFolder.h"
#include "core/Format.h"
#include "core/PropertyList.h"
#include "core/UserDefaults.h"

using core::Array;
using core::Dictionary;
using core::UserDefaults;
using core::Value;

namespace {

TEST(UserDefaults, ChangesReachTheFileOnSynchronize) {
    coretest::ScratchFolder dir;
    const std::string path = dir / "config/app.id/defaults.plist";
    {
        UserDefaults defaults(path);
        EXPECT_TRUE(defaults.objectForKey("xkUDSkinTasteIndex").isNull());
        defaults.setInteger("xkUDSkinTasteIndex", 3);
        defaults.setBool("xkUDNavigationShortCutPaletteState", true);
        EXPECT_TRUE(defaults.setObject("AppleLanguages", Value(Array{Value("ja"), Value("en")})));
        EXPECT_EQ(coretest::modeOf(path), 0xFFFFFFFFu);  // nothing written before synchronize
        ASSERT_TRUE(defaults.synchronize());
        // The test makes neither folder, so synchronize() has to create the parents too: 0700 for
        // the folder and 0600 for the file keep the settings to their owner.
        EXPECT_EQ(coretest::modeOf(path), 0600u);
        EXPECT_EQ(coretest::modeOf(dir / "config/app.id"), 0700u);
    }
    // The first store was destroyed with its scope, so these answers come from the file and not
    // from its memory.
    UserDefaults again(path);
    EXPECT_EQ(again.integerForKey("xkUDSkinTasteIndex"), 3);
    EXPECT_TRUE(again.boolForKey("xkUDNavigationShortCutPaletteState"));
    EXPECT_EQ(again.arrayForKey("AppleLanguages"), (Array{Value("ja"), Value("en")}));
    // Reading the file without a store shows the order on disk, which is the order in which the
    // keys were first set.
    auto file = core::readPropertyListDictionary(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->keys(), (std::vector<std::string>{"xkUDSkinTasteIndex",
                                                      "xkUDNavigationShortCutPaletteState",
                                                      "AppleLanguages"}));
}

TEST(UserDefaults, DestructionWritesPendingChanges) {
    coretest::ScratchFolder dir;
    {
        UserDefaults defaults(dir / "defaults.plist");
        // No synchronize() follows; the end of the scope has to write the value.
        defaults.setObject("k", Value("v"));
    }
    EXPECT_EQ(UserDefaults(dir / "defaults.plist").stringForKey("k"), "v");
}

TEST(UserDefaults, RegisteredDefaultsAnswerButAreNeverWritten) {
    coretest::ScratchFolder dir;
    const std::string path = dir / "defaults.plist";
    UserDefaults defaults(path);
    defaults.registerDefaults(Dictionary{{"a", Value(1)}, {"b", Value(2)}});
    // A second registration merges into the first: b goes from 2 to 20, while a keeps its
    // registered 1, which the last check relies on.
    defaults.registerDefaults(Dictionary{{"b", Value(20)}});
    defaults.setInteger("a", 10);
    EXPECT_EQ(defaults.integerForKey("a"), 10);
    EXPECT_EQ(defaults.integerForKey("b"), 20);
    ASSERT_TRUE(defaults.synchronize());
    // Just the stored a=10 is in the file. b=20 answers look-ups but was registered, not set.
    EXPECT_EQ(core::readPropertyListDictionary(path), (Dictionary{{"a", Value(10)}}));
    defaults.removeObjectForKey("a");
    EXPECT_EQ(defaults.integerForKey("a"), 1);  // the registered value shows again
}

TEST(UserDefaults, ConvertsLikeThePlatformDid) {
    // One stored value and what the two converting accessors make of it; a null value stands for
    // an absent key.
    struct Case {
        Value stored;
        std::int64_t integer;
        bool boolean;
    };
    // Reals lose their fraction (2.9 gives 2). Strings give the integer they begin with after any
    // blanks, so "  -3 apples" is -3, and one out of range stops at the nearest int64 limit. The
    // boolean is not simply "integer is not 0": "YES" and "true" are true though their integer is
    // 0. An array gives 0 and false.
    const Case cases[] = {
        {Value(), 0, false},
        {Value(true), 1, true},
        {Value(-7), -7, true},
        {Value(0), 0, false},
        {Value(2.9), 2, true},
        {Value("42"), 42, true},
        {Value("  -3 apples"), -3, true},
        {Value("YES"), 0, true},
        {Value("true"), 0, true},
        {Value("no"), 0, false},
        {Value("007"), 7, true},
        {Value("000"), 0, false},
        {Value("99999999999999999999"), INT64_MAX, true},
        {Value("-99999999999999999999"), INT64_MIN, true},
        {Value(Array{Value(1)}), 0, false},
    };
    coretest::ScratchFolder dir;
    UserDefaults defaults(dir / "defaults.plist");
    for (const auto& c : cases) {
        // All cases share one key: a value overwrites what the case before left, and the null case
        // is asked with the key absent.
        if (!c.stored.isNull()) ASSERT_TRUE(defaults.setObject("k", c.stored));
        else defaults.removeObjectForKey("k");
        EXPECT_EQ(defaults.integerForKey("k"), c.integer) << core::describe(c.stored);
        EXPECT_EQ(defaults.boolForKey("k"), c.boolean) << core::describe(c.stored);
    }
}

TEST(UserDefaults, TypedAccessorsAnswerNothingForAnotherType) {
    coretest::ScratchFolder dir;
    UserDefaults defaults(dir / "defaults.plist");
    defaults.setObject("s", Value("text"));
    EXPECT_EQ(defaults.stringForKey("s"), "text");
    // Unlike integerForKey() and boolForKey(), these accessors do not convert: a value of another
    // type gives the same empty answer as a missing key, and the number below does not become a
    // string.
    EXPECT_FALSE(defaults.arrayForKey("s"));
    EXPECT_FALSE(defaults.dictionaryForKey("s"));
    EXPECT_FALSE(defaults.stringForKey("missing"));
    defaults.setInteger("n", 1);
    EXPECT_FALSE(defaults.stringForKey("n"));
}

TEST(UserDefaults, RefusesValuesTheFileCannotHold) {
    coretest::ScratchFolder dir;
    UserDefaults defaults(dir / "defaults.plist");
    defaults.setObject("keep", Value(1));
    // The null sits inside the array, so the check has to look into containers. A null at the top
    // level is accepted instead and means removal, as shown below.
    EXPECT_FALSE(defaults.setObject("keep", Value(Array{Value(1), Value()})));
    // An object has no property-list form. Even an empty pointer is refused here and not taken for
    // a null value.
    EXPECT_FALSE(defaults.setObject("obj", Value(std::shared_ptr<core::Object>())));
    // The byte E9 opens a three-byte UTF-8 sequence that never continues, so the text is invalid.
    // The next case is valid UTF-8, but XML 1.0 does not allow the control character 07.
    EXPECT_FALSE(defaults.setObject("keep", Value("caf\xe9")));
    EXPECT_FALSE(defaults.setObject("keep", Value("bell\x07")));
    // A refused value leaves the earlier one in place: three attempts on this key failed and it
    // still holds 1.
    EXPECT_EQ(defaults.integerForKey("keep"), 1);
    EXPECT_TRUE(defaults.objectForKey("obj").isNull());
    // A null value removes the key.
    EXPECT_TRUE(defaults.setObject("keep", Value()));
    EXPECT_TRUE(defaults.objectForKey("keep").isNull());
    EXPECT_TRUE(defaults.synchronize());
}

TEST(UserDefaults, ACorruptFileCountsAsEmptyAndIsReplaced) {
    coretest::ScratchFolder dir;
    const std::string path = dir / "defaults.plist";
    // The text ends inside a key element, so it cannot be parsed, and nothing of it is salvaged.
    coretest::writeText(path, "<plist><dict><key>broken");
    UserDefaults defaults(path);
    EXPECT_TRUE(defaults.objectForKey("broken").isNull());
    defaults.setInteger("fresh", 1);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(core::readPropertyListDictionary(path), (Dictionary{{"fresh", Value(1)}}));
}

// A settings file past the bound is not read (a huge one would take the memory with it): the
// defaults start empty, one line says so, and the file stays as it was whatever is changed. A
// file of exactly the bound is read.
TEST(UserDefaults, AFileLargerThanTheBoundIsIgnoredAndLeftAsItIs) {
    // The two sizes lie on either side of the limit: kMaxFileSize itself is still read, one byte
    // more is not.
    for (const std::uint64_t size : {UserDefaults::kMaxFileSize, UserDefaults::kMaxFileSize + 1}) {
        SCOPED_TRACE(size);
        coretest::ScratchFolder dir;
        const std::string path = dir / "defaults.plist";
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                 "<key>kept</key><integer>7</integer><key>padding</key><string>";
        const std::string tail = "</string></dict></plist>\n";
        // The padding fills what head and tail leave, so the file has exactly `size` bytes. It is
        // well-formed at both sizes, which leaves the size as the sole reason to ignore it.
        const std::string text = head + std::string(size - head.size() - tail.size(), 'x') + tail;
        coretest::writeText(path, text);
        ::testing::internal::CaptureStderr();
        {
            UserDefaults defaults(path);
            const bool read = size <= UserDefaults::kMaxFileSize;
            EXPECT_EQ(defaults.integerForKey("kept"), read ? 7 : 0);
            defaults.setInteger("new", 1);
            EXPECT_EQ(defaults.integerForKey("new"), 1);
            // For the oversized file synchronize() reports failure, yet the change made above
            // still answers from memory.
            EXPECT_EQ(defaults.synchronize(), read);
            EXPECT_EQ(defaults.integerForKey("kept"), read ? 7 : 0);
            // Taken while the store is alive, so the output covers opening, changing and
            // synchronizing, but not the destructor.
            const std::string said = ::testing::internal::GetCapturedStderr();
            if (read) {
                EXPECT_EQ(said, "");
            } else {
                EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
                EXPECT_NE(said.find(path), std::string::npos) << said;
            }
            // A file that was read has been rewritten with the new key, so comparing it with the
            // old text makes sense for the oversized one alone.
            if (read) continue;
        }
        // Checked after the scope has closed, so the destructor's attempt to save the pending
        // change is covered as well.
        EXPECT_EQ(coretest::readText(path), text) << "the large file was written over";
    }
}

TEST(UserDefaults, SynchronizeReadsWhatAnotherWriterChanged) {
    coretest::ScratchFolder dir;
    const std::string path = dir / "defaults.plist";
    UserDefaults mine(path);
    mine.setInteger("n", 1);
    ASSERT_TRUE(mine.synchronize());
    ASSERT_TRUE(core::writePropertyList(path, Value(Dictionary{{"n", Value(2)}})));
    // Make sure the file's time differs even on file systems with coarse time stamps.
    timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
    // UTIME_OMIT leaves the access time alone, and the modification time becomes one second after
    // the epoch. That is older than the store's own write, so a test for "newer" would miss the
    // change; it must look for "different".
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(mine.integerForKey("n"), 1);
    // Nothing is pending in this store, so taking the other writer's value loses no change; until
    // this call it went on answering 1.
    ASSERT_TRUE(mine.synchronize());
    EXPECT_EQ(mine.integerForKey("n"), 2);
}

TEST(UserDefaults, AFailedWriteKeepsTheChangesPending) {
    coretest::ScratchFolder dir;
    // A plain file in the folder's place makes creating the folder fail whatever the user's
    // rights, root included.
    coretest::writeText(dir / "blocker", "a file where the folder should be");
    UserDefaults defaults(dir / "blocker/defaults.plist");
    defaults.setInteger("n", 5);
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(defaults.integerForKey("n"), 5);
    ::unlink((dir / "blocker").c_str());
    // No setter is called again: the 5 written here is the change kept from the failed attempt.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(dir / "blocker/defaults.plist").integerForKey("n"), 5);
}

TEST(UserDefaults, StandardPathCanBeReplaced) {
    coretest::ScratchFolder dir;
    UserDefaults::setStandardPath(dir / "one.plist");
    UserDefaults& first = UserDefaults::standardUserDefaults();
    EXPECT_EQ(first.path(), dir / "one.plist");
    first.setInteger("n", 1);
    UserDefaults::setStandardPath(dir / "two.plist");
    EXPECT_EQ(UserDefaults::standardUserDefaults().path(), dir / "two.plist");
    EXPECT_EQ(UserDefaults(dir / "one.plist").integerForKey("n"), 1);  // written on replacement
    // The standard store outlives this test, so it is moved off the scratch folder before `dir`
    // goes out of scope.
    UserDefaults::setStandardPath("");
    EXPECT_EQ(UserDefaults::standardUserDefaults().path(), UserDefaults::defaultPath());
    EXPECT_TRUE(UserDefaults::defaultPath().ends_with("/defaults.plist"));
}

}  // namespace
