/*
 * Gives file tests a private folder to work in, with helpers that write, read and check files by
 * path.
 */
#pragma once
// A fresh folder per test, removed with everything in it afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/TempFiles.h"

namespace coretest {

class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp writes the final name over the X's in place, so it needs a buffer of its own. On
        // failure it returns null and path_ stays empty.
        std::string pattern = testing::TempDir() + "core-XXXXXX";
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
        EXPECT_FALSE(path_.empty()) << "cannot create a scratch folder";
    }
    ~ScratchFolder() { core::removeTree(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

private:
    std::string path_;
};

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Uses lstat, so a symlink reports its own mode and not its target's. The failure value lies
// outside 07777 and equals no real mode.
inline unsigned modeOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0xFFFFFFFFu;
    return st.st_mode & 07777;
}

}  // namespace coretest
