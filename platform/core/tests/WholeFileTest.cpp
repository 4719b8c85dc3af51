/*
 * Checks reading whole files under a size cap, reading a first line, and overwriting a file in
 * place. Reads report a status and, on failure, an error naming the path; writes fill in such an
 * error too. The cases mix ordinary files with folders, FIFOs and kernel files, where opening
 * could block or the announced size is of no use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "core/WholeFile.h"

namespace {

using coretest::ScratchFolder;
using Status = core::FileReadStatus;

TEST(WholeFile, ReadsUpToTheCapAndSaysWhyNot) {
    ScratchFolder dir;
    coretest::writeText(dir / "four", "abcd");
    coretest::writeText(dir / "empty", "");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::uint64_t cap;
        Status status;
        std::string text;
    };
    // The cap is inclusive: four bytes pass with cap 4 and are too large with cap 3, and an empty
    // file passes with cap 0. Whatever is not a regular file counts as missing.
    for (const Case& c : std::vector<Case>{
             {dir / "four", 4, Status::Read, "abcd"},
             {dir / "four", 3, Status::TooLarge, ""},
             {dir / "empty", 0, Status::Read, ""},
             {dir / "missing", 100, Status::Missing, ""},
             {dir / "four/below", 100, Status::Missing, ""},
             {dir.path(), 100, Status::Missing, ""},
             {dir / "fifo", 100, Status::Missing, ""},  // refused without waiting for a writer
         }) {
        const core::FileContents file = core::readWholeFile(c.path, c.cap);
        EXPECT_EQ(file.status, c.status) << c.path << " cap " << c.cap;
        EXPECT_EQ(file.text(), c.text) << c.path;
        EXPECT_EQ(bool(file), c.status == Status::Read) << c.path;
        if (c.status != Status::Read) {
            EXPECT_NE(file.error.find(c.path), std::string::npos) << file.error;
        } else {
            EXPECT_EQ(file.error, "");
        }
    }
}

TEST(WholeFile, AKernelFileComesWholeThoughItAnnouncesNoSize) {
    struct stat st {};
    ASSERT_EQ(::stat("/proc/self/mountinfo", &st), 0);
    // Establishes the premise: stat announces 0 bytes, so a reader that sized its buffer from it
    // would return nothing.
    ASSERT_EQ(st.st_size, 0);
    const core::FileContents whole = core::readWholeFile("/proc/self/mountinfo", 16u << 20);
    ASSERT_TRUE(whole) << whole.error;
    EXPECT_NE(whole.text().find(" / "), std::string::npos) << "the root mount is listed";
    // The cap holds for what is really there, not for the size announced.
    const core::FileContents capped = core::readWholeFile("/proc/self/mountinfo", whole.bytes.size() / 2);
    EXPECT_EQ(capped.status, Status::TooLarge) << capped.error;
    // Past the cap no partial content is handed out, so a cut-off file cannot be mistaken for a
    // whole one.
    EXPECT_TRUE(capped.bytes.empty());
}

TEST(WholeFile, TheFirstLineWithoutItsEndOrTrailingBlanks) {
    ScratchFolder dir;
    struct Case {
        const char* name;
        const char* content;  // null: no file
        std::optional<std::string> line;
    };
    // Blanks go only from the end of the line: "a b \t" becomes "a b". An empty file gives an
    // empty line, while a missing one gives no line.
    for (const Case& c : std::vector<Case>{
             {"attribute", "2000\n", "2000"},
             {"carriage return", "up\r\n", "up"},
             {"blanks kept inside, cut at the end", "a b \t\nsecond\n", "a b"},
             {"no line end", "1", "1"},
             {"empty", "", ""},
             {"empty first line", "\nsecond", ""},
             {"missing", nullptr, std::nullopt},
         }) {
        // The case name doubles as the file name, which keeps the cases apart in one folder.
        const std::string path = dir / c.name;
        if (c.content) coretest::writeText(path, c.content);
        EXPECT_EQ(core::readFirstLine(path), c.line) << c.name;
    }
    coretest::writeText(dir / "long", std::string(100, 'x'));
    // The file has 100 bytes against a cap of 99, and the answer is nothing, not a shortened line.
    EXPECT_FALSE(core::readFirstLine(dir / "long", 99)) << "a file beyond the cap is not read";
    EXPECT_FALSE(core::readFirstLine(dir.path())) << "a folder has no lines";
    // A real attribute: the loopback interface is always there.
    EXPECT_EQ(core::readFirstLine("/sys/class/net/lo/type"), "772");
}

TEST(WholeFile, InPlaceWritesReplaceTheContentButCreateNothing) {
    ScratchFolder dir;
    coretest::writeText(dir / "events_poll_msecs", "2000\n");
    std::string error;
    // The new value is shorter than the old. Without truncation the last three bytes of "2000\n"
    // would stay behind the "0\n".
    ASSERT_TRUE(core::writeFileInPlace(dir / "events_poll_msecs", "0\n", &error)) << error;
    EXPECT_EQ(coretest::readText(dir / "events_poll_msecs"), "0\n") << "nothing left of the longer value";

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Nobody reads from the FIFO, so an ordinary blocking open for writing would hang here; the
    // call has to fail instead.
    for (const std::string& path : {dir / "missing", dir / "missing/below", dir.path(), dir / "fifo"}) {
        // Cleared for each path, so a message left by the one before cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(core::writeFileInPlace(path, "1\n", &error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    EXPECT_NE(::access((dir / "missing").c_str(), F_OK), 0) << "no file was created";
}

}  // namespace
