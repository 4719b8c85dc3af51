/*
 * Checks the helpers for private folders, temporary files, atomic writes and tree removal against
 * a real file system. Each test builds its starting state in a scratch folder, calls one helper,
 * and then looks at modes, contents and what is left on disk. Many cases put a symlink, a plain
 * file or a missing folder where the helper expects something else, and check both the refusal and
 * that nothing else was touched.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "ScratchFolder.h"
#include "core/TempFiles.h"

using coretest::modeOf;
using coretest::readText;
using coretest::writeText;

namespace {

TEST(PrivateFolder, IsCreatedForTheUserOnly) {
    coretest::ScratchFolder dir;
    std::string error;
    // Neither a nor b exists yet: missing parents are created on the way, and with mode 0700 just
    // like the last folder.
    auto folder = core::privateFolderIn(dir / "a/b", "app", &error);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(*folder, dir / "a/b/app");
    EXPECT_EQ(modeOf(*folder), 0700u);
    EXPECT_EQ(modeOf(dir / "a"), 0700u);
    // Asking again answers the same folder.
    EXPECT_EQ(core::privateFolderIn(dir / "a/b", "app"), folder);
}

TEST(PrivateFolder, NarrowsAnExistingFolderOfTheUser) {
    coretest::ScratchFolder dir;
    ASSERT_EQ(::mkdir((dir / "app").c_str(), 0755), 0);
    // The umask cuts down the mode given to mkdir but not the one given to chmod, so this step
    // makes the folder really 0777.
    ASSERT_EQ(::chmod((dir / "app").c_str(), 0777), 0);
    ASSERT_TRUE(core::privateFolderIn(dir.path(), "app"));
    EXPECT_EQ(modeOf(dir / "app"), 0700u);
}

TEST(PrivateFolder, RefusesAPlantedSymlinkAndLeavesItsTargetAlone) {
    coretest::ScratchFolder dir;
    ASSERT_EQ(::mkdir((dir / "elsewhere").c_str(), 0755), 0);
    ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "app").c_str()), 0);
    std::string error;
    EXPECT_FALSE(core::privateFolderIn(dir.path(), "app", &error));
    EXPECT_NE(error.find("symlink"), std::string::npos) << error;
    // Narrowing the folder through the link would have turned this into 0700.
    EXPECT_EQ(modeOf(dir / "elsewhere"), 0755u);
}

TEST(PrivateFolder, RefusesAFolderOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can plant a folder owned by someone else";
    coretest::ScratchFolder dir;
    ASSERT_EQ(::mkdir((dir / "app").c_str(), 0700), 0);
    ASSERT_EQ(::chmod((dir / "app").c_str(), 0777), 0);
    ASSERT_EQ(::chown((dir / "app").c_str(), 65534, 65534), 0);
    std::string error;
    EXPECT_FALSE(core::privateFolderIn(dir.path(), "app", &error));
    EXPECT_NE(error.find("another user"), std::string::npos) << error;
    // The mode is left at 0777: ownership is settled before anything is changed.
    EXPECT_EQ(modeOf(dir / "app"), 0777u);
}

TEST(PrivateFolder, RefusesWhatIsNoFolderOrNoName) {
    coretest::ScratchFolder dir;
    writeText(dir / "file", "x");
    EXPECT_FALSE(core::privateFolderIn(dir.path(), "file"));
    // The parent is a plain file here, so no folder can be made below it.
    EXPECT_FALSE(core::privateFolderIn(dir / "file", "below"));
    // The name has to be a single path component that names something new inside the parent.
    for (const char* bad : {"", ".", "..", "a/b"})
        EXPECT_FALSE(core::privateFolderIn(dir.path(), bad)) << bad;
    // The parent has to be an absolute path.
    EXPECT_FALSE(core::privateFolderIn("relative/path", "app"));
}

// Points the XDG variables at a scratch folder for one test and puts them back afterwards.
class PrivateTempFolder : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
            const char* v = std::getenv(name);
            // Copied into a string because a later setenv may invalidate what getenv returned.
            // nullopt stands for a variable that was not set, which is not the same as one set to
            // nothing.
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            // A variable that was missing is removed again instead of being left behind empty.
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    coretest::ScratchFolder dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PrivateTempFolder, LivesInTheRuntimeFolderWhenThereIsOne) {
    ::mkdir((dir_ / "run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
    auto folder = core::privateTempFolder();
    ASSERT_TRUE(folder);
    // rfind with position 0 tests for a prefix. The slash at the end of it keeps a sibling such as
    // "run2" from matching.
    EXPECT_EQ(folder->rfind(dir_ / "run/", 0), 0u) << *folder;
    EXPECT_EQ(modeOf(*folder), 0700u);
}

TEST_F(PrivateTempFolder, FallsBackToTheCacheFolder) {
    // A runtime folder that is empty, relative or missing is passed over. The later rounds also
    // find the cache folder already made by the first.
    for (const char* runtime : {"", "relative", "/nonexistent-runtime-folder"}) {
        ::setenv("XDG_RUNTIME_DIR", runtime, 1);
        ::setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
        auto folder = core::privateTempFolder();
        ASSERT_TRUE(folder) << runtime;
        EXPECT_EQ(folder->rfind(dir_ / "cache/", 0), 0u) << *folder;
        EXPECT_TRUE(folder->ends_with("/tmp")) << *folder;
        EXPECT_EQ(modeOf(*folder), 0700u);
    }
}

TEST_F(PrivateTempFolder, RefusesAPlantedSymlink) {
    ::mkdir((dir_ / "run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    // The first call is there to learn the path, which is then replaced by a link to an existing
    // folder before asking again.
    auto folder = core::privateTempFolder();
    ASSERT_TRUE(folder);
    ASSERT_TRUE(core::removeTree(*folder));
    ASSERT_EQ(::symlink(dir_.path().c_str(), folder->c_str()), 0);
    EXPECT_FALSE(core::privateTempFolder());
}

TEST(TempFile, IsUniquePrivateAndGoesAway) {
    coretest::ScratchFolder dir;
    std::set<std::string> paths;
    std::string kept;
    {
        // The inner block ends the life of all the TempFile objects, so the check after it sees
        // what their destructors left.
        std::vector<core::TempFile> files;
        for (int i = 0; i < 20; ++i) {
            auto f = core::TempFile::create(dir.path(), "XKNet.", ".download.html");
            ASSERT_TRUE(f);
            EXPECT_TRUE(f->path().starts_with(dir / "XKNet.")) << f->path();
            EXPECT_TRUE(f->path().ends_with(".download.html")) << f->path();
            EXPECT_EQ(modeOf(f->path()), 0600u);
            EXPECT_GE(::fcntl(f->fd(), F_GETFD) & FD_CLOEXEC, 1);
            // The path is noted before the move on the next line hands the file over.
            paths.insert(f->path());
            files.push_back(std::move(*f));
        }
        EXPECT_EQ(paths.size(), 20u);
        ASSERT_TRUE(files[3].write(std::string_view("hello")));
        EXPECT_TRUE(files[3].close(true));
        EXPECT_EQ(readText(files[3].path()), "hello");
        // A kept file stays on disk when its object is destroyed; it is the one path expected to
        // exist at the end.
        files[5].keep();
        kept = files[5].path();
        // Moving hands the file over; the moved-from object no longer owns it.
        core::TempFile moved = std::move(files[0]);
        EXPECT_EQ(files[0].fd(), -1);
        EXPECT_EQ(::access(moved.path().c_str(), F_OK), 0);
    }
    for (const auto& p : paths) EXPECT_EQ(::access(p.c_str(), F_OK) == 0, p == kept) << p;
}

TEST(TempFile, RefusesNamesThatLeaveTheFolder) {
    coretest::ScratchFolder dir;
    // Neither the prefix nor the suffix may contain a slash, and a missing folder is not created,
    // unlike the parents in privateFolderIn.
    EXPECT_FALSE(core::TempFile::create(dir.path(), "../x"));
    EXPECT_FALSE(core::TempFile::create(dir.path(), "x", "/y"));
    EXPECT_FALSE(core::TempFile::create(dir / "missing", "x"));
}

TEST(AtomicWrite, ReplacesContentAndNotASymlinkTarget) {
    coretest::ScratchFolder dir;
    writeText(dir / "target", "secret");
    ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
    std::string error;
    // The link itself is replaced by a new file; writing through it would have changed "target"
    // instead.
    ASSERT_TRUE(core::writeFileAtomically(dir / "link", std::string_view("new"), 0640, &error))
        << error;
    EXPECT_EQ(readText(dir / "link"), "new");
    EXPECT_EQ(modeOf(dir / "link"), 0640u);  // a file now, not a link
    EXPECT_EQ(readText(dir / "target"), "secret");

    ASSERT_TRUE(core::writeFileAtomically(dir / "plain", std::string_view("1")));
    // Empty content is a valid write and must replace the old "1". No mode is given, so the file
    // gets 0600.
    ASSERT_TRUE(core::writeFileAtomically(dir / "plain", std::string_view("")));
    EXPECT_EQ(readText(dir / "plain"), "");
    EXPECT_EQ(modeOf(dir / "plain"), 0600u);
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 3);  // target, link, plain: no temporary file left behind
}

TEST(AtomicWrite, FailsWithoutLeavingAnything) {
    coretest::ScratchFolder dir;
    std::string error;
    EXPECT_FALSE(core::writeFileAtomically(dir / "missing/file", std::string_view("x"), 0600,
                                           &error));
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
    // A folder cannot be replaced by a file, and the failed attempt must not leave a temporary
    // file inside it either.
    EXPECT_FALSE(core::writeFileAtomically(dir / "folder", std::string_view("x")));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST(RemoveTree, RemovesEverythingButWhatLinksPointAt) {
    coretest::ScratchFolder dir;
    ASSERT_EQ(::mkdir((dir / "outside").c_str(), 0700), 0);
    writeText(dir / "outside/keep", "keep");
    std::filesystem::create_directories(dir / "tree/a/b/c");
    writeText(dir / "tree/a/file", "x");
    writeText(dir / "tree/a/b/c/deep", "y");
    // Both links lead out of the tree. Following this one would delete outside/keep along with the
    // tree.
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "tree/a/b/dirlink").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "outside/keep").c_str(), (dir / "tree/filelink").c_str()), 0);

    std::string error;
    EXPECT_TRUE(core::removeTree(dir / "tree", &error)) << error;
    EXPECT_NE(::access((dir / "tree").c_str(), F_OK), 0);
    EXPECT_EQ(readText(dir / "outside/keep"), "keep");

    // A link given as the tree itself is removed, not followed.
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "top").c_str()), 0);
    EXPECT_TRUE(core::removeTree(dir / "top"));
    EXPECT_EQ(readText(dir / "outside/keep"), "keep");
    // A tree that is not there counts as removed, so callers need not check first.
    EXPECT_TRUE(core::removeTree(dir / "never-existed"));
}

}  // namespace
