#include <gtest/gtest.h>
#include <sys/stat.h>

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
    ASSERT_EQ(st.st_size, 0);
    const core::FileContents whole = core::readWholeFile("/proc/self/mountinfo", 16u << 20);
    ASSERT_TRUE(whole) << whole.error;
    EXPECT_NE(whole.text().find(" / "), std::string::npos) << "the root mount is listed";
    // The cap holds for what is really there, not for the size announced.
    const core::FileContents capped = core::readWholeFile("/proc/self/mountinfo", whole.bytes.size() / 2);
    EXPECT_EQ(capped.status, Status::TooLarge) << capped.error;
    EXPECT_TRUE(capped.bytes.empty());
}

}  // namespace
