#pragma once
// A tiny synthetic skin for the tests: solid pictures and colours written with the skin writer
// into a private scratch folder and loaded into a live skin object.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "XKSkinFramework/XKSkin.h"
#include "XKSkinFramework/XKSkinPackageWriter.h"
#include "core/Object.h"
#include "core/TempFiles.h"

namespace testskin {

// Scratch folders still standing when the process ends. Many test programs keep one skin for the
// whole process and never destroy it (its objects stay registered with the skin until exit);
// their folders go here instead of piling up in the private folder run after run.
class ScratchFolders {
public:
    static ScratchFolders& shared() {
        static ScratchFolders folders;
        return folders;
    }
    void add(const std::filesystem::path& p) {
        std::lock_guard lock(mutex_);
        folders_.insert(p);
    }
    void remove(const std::filesystem::path& p) {
        std::lock_guard lock(mutex_);
        folders_.erase(p);
        core::removeTree(p.string());
    }
    ~ScratchFolders() {
        for (const auto& p : folders_) core::removeTree(p.string());
    }

private:
    std::mutex mutex_;
    std::set<std::filesystem::path> folders_;
};

class TestSkin {
public:
    TestSkin() {
        auto base = core::privateTempFolder();
        std::string tmpl = (base ? *base : std::filesystem::temp_directory_path().string()) + "/skinned-test-XXXXXX";
        if (char* made = ::mkdtemp(tmpl.data())) {
            folder_ = made;
            ScratchFolders::shared().add(folder_);
        }
    }
    ~TestSkin() {
        skin_.reset();
        if (!folder_.empty()) ScratchFolders::shared().remove(folder_);
    }
    TestSkin(const TestSkin&) = delete;
    TestSkin& operator=(const TestSkin&) = delete;

    XKSkinPackageWriter& writer() { return writer_; }
    void image(const std::string& id, int w, int h, gfx::Pixel p) { ASSERT_TRUE(writer_.addSolidImage(id, w, h, p)); }
    void color(std::uint32_t id, std::uint8_t r, std::uint8_t g, std::uint8_t b) { writer_.addColor(id, r, g, b); }

    // Writes the package and loads it (making the skin on first use); every registered object
    // hears of the change.
    std::shared_ptr<XKSkin> load(const std::string& name = "ridi") {
        std::string error;
        std::filesystem::create_directories(folder_ / name);
        EXPECT_TRUE(writer_.write(folder_ / name, name, &error)) << error;
        if (!skin_) skin_ = core::make<XKSkin>();
        EXPECT_TRUE(skin_->loadSkinWithContentsOfFile(folder_ / name / (name + ".xks"), std::nullopt));
        return skin_;
    }
    // Starts a new package for the next load.
    void reset() { writer_ = XKSkinPackageWriter(); }
    const std::shared_ptr<XKSkin>& skin() const { return skin_; }

private:
    std::filesystem::path folder_;
    XKSkinPackageWriter writer_;
    std::shared_ptr<XKSkin> skin_;
};

}  // namespace testskin
