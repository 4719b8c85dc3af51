#pragma once
// Fixtures for the skin tests: a private scratch folder, packages written with the skin writer,
// and an object that takes part in the skin registration like every skinned view does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "XKSkinFramework/XKSkinConstants.h"
#include "XKSkinFramework/XKUIDataWriter.h"
#include "core/NotificationCenter.h"
#include "core/Object.h"
#include "core/PropertyList.h"
#include "core/TempFiles.h"
#include "gfx/Image.h"

namespace skintest {

namespace fs = std::filesystem;

class TestFolder {
public:
    TestFolder() {
        auto base = core::privateTempFolder();
        std::string tmpl = (base ? *base : fs::temp_directory_path().string()) + "/skin-test-XXXXXX";
        if (char* made = ::mkdtemp(tmpl.data())) path_ = made;
    }
    ~TestFolder() {
        if (!path_.empty()) core::removeTree(path_.string());
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// width x height pixels of one opaque colour, as the writer takes them.
inline std::vector<std::uint8_t> solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                       std::uint8_t a = 255) {
    std::vector<std::uint8_t> px(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return px;
}

inline void writeKeyMap(const fs::path& path, const std::map<std::string, std::int64_t>& keys) {
    core::Dictionary d;
    for (const auto& [k, v] : keys) d.set(k, core::Value(v));
    ASSERT_TRUE(core::writePropertyList(path.string(), core::Value(d)));
}

inline void writeData(const fs::path& path, const XKUIDataWriter& w) { ASSERT_TRUE(w.writeToFile(path)); }

// The pixel at (x, y) of the image the skin holds for key; none when it holds none, so that a
// comparison with it fails instead of the test program.
template <class Skin>
std::optional<gfx::Pixel> pixelOf(const Skin& skin, const std::string& key, int x, int y) {
    const gfx::ImagePtr image = skin.imageForKey(key);
    if (!image) return std::nullopt;
    return image->pixel(x, y);
}

// Takes part in the registration the way skinned objects do: observes XKSkinChangeSkin, announces
// itself with its selector name, and records every skin-change message it is sent.
class SkinnedThing : public core::Object {
public:
    explicit SkinnedThing(std::string selectorName = XKSkinChangedSelectorName) : selectorName_(std::move(selectorName)) {}
    ~SkinnedThing() override { core::NotificationCenter::defaultCenter().removeObserver(this); }

    bool init() override {
        if (!Object::init()) return false;
        core::NotificationCenter::defaultCenter().addObserver(this, XKSkinChangeSkin, nullptr,
                                                              [this](const core::Notification& n) { record(n); });
        return true;
    }
    void announce() {
        core::NotificationCenter::defaultCenter().post(
            XKSkinControlIsCreated, shared_from_this(),
            core::Dictionary{{XKSKeyControl, core::Value(shared_from_this())}, {XKSKeySelector, selectorName_}});
    }

    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(Object::selectorTable(),
                                               {{core::sel("handleSkinChanged:"), core::method<&SkinnedThing::handleSkinChanged>()}});
        return table;
    }
    void handleSkinChanged(std::shared_ptr<core::Notification> notification) {
        if (notification) record(*notification);
        else ++answersWithoutNotification;
    }

    // The user information of every skin notification received, and their names and senders.
    std::vector<core::Dictionary> received;
    std::vector<std::string> names;
    std::vector<std::shared_ptr<core::Object>> senders;
    int answersWithoutNotification = 0;

private:
    void record(const core::Notification& n) {
        received.push_back(n.userInfo);
        names.push_back(n.name);
        senders.push_back(n.sender);
    }

    std::string selectorName_;
};

}  // namespace skintest
