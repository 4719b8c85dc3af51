#pragma once
// XKSkin: the skin object. It loads a skin package (a folder with a main data file, its key map
// "XKSkinRegister.dict" and any further data files with BASE.dict key maps beside them) and then
// answers images by skin image identifier, colours and numbers by constant id. Colours are matched
// from the hint image's profile (or sRGB) to the display profile when one is set.
//
// No skinned object holds the skin: from init() to its destruction the skin answers every
// XKSkinControlIsCreated announcement by sending the announced object its skin-change selector
// with an XKSkinChangeSkin notification, and every completed load posts XKSkinChangeSkin to all.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "XKSkinFramework/XKSkinInfo.h"
#include "XKSkinFramework/XKUIData.h"
#include "core/NotificationCenter.h"
#include "core/Object.h"
#include "gfx/Color.h"
#include "gfx/ColorMatcher.h"
#include "gfx/Geometry.h"

class XKSkin : public core::Object {
public:
    using KeyMap = std::map<std::string, std::uint32_t>;  // skin image identifier -> item id

    XKSkin() = default;
    ~XKSkin() override;

    // Observes announcements and reads the main bundle's "skinTaste" list; taste index 100.
    bool init() override;

    // Loads the package of mainFile. False, with nothing changed and nothing posted, and the reason
    // in *error, only when the main data file cannot be read, is larger than any real one
    // (kXKUIMaxFileSize) or breaks its table invariants.
    bool loadSkinWithContentsOfFile(const std::filesystem::path& mainFile,
                                    const std::optional<std::filesystem::path>& colorSpaceHintImageFile,
                                    std::string* error = nullptr);

    // The image table of the last load; an empty table before the first.
    std::shared_ptr<XKSkinInfo> skinInfo() const { return skinInfo_; }
    void setSkinInfo(std::shared_ptr<XKSkinInfo> info);
    gfx::ImagePtr imageForKey(std::string_view identifier) const { return skinInfo_->imageForKey(identifier); }

    // The constant record of an id, as a value (it stays valid across loads).
    std::optional<XKUICONST> constInfoWithID(std::uint32_t id) const;
    // Device-RGB colour of a colour record, alpha 1, matched when a colour transform exists.
    std::optional<gfx::Color> colorWithInfoID(std::uint32_t id) const;
    // The record's value whatever its kind.
    std::optional<std::uint32_t> numberWithInfoID(std::uint32_t id) const;

    // Tastes: the list is the dictionary whose "tasteArray" holds taste dictionaries.
    const std::optional<core::Dictionary>& getSkinTasteInfoDictionary() const { return tasteInfo_; }
    void setSkinTasteInfoDictionary(std::optional<core::Dictionary> tastes) { tasteInfo_ = std::move(tastes); }
    int getSkinTasteCount() const;
    void setSkinTasteIndex(int index) { tasteIndex_ = index; }
    int getSkinTasteIndex() const { return tasteIndex_; }
    // The taste at the current index; null outside the list or when an element is no dictionary.
    const core::Dictionary* getCurrentSkinTasteDictionary() const;

    // Load steps.
    static std::optional<KeyMap> keyToIDDictionary(const std::filesystem::path& folder);
    static std::optional<KeyMap> readKeyMap(const std::filesystem::path& file);
    static void fixPlatformDependentKeys(KeyMap& keyMap);
    static void setPlatformDependentKey(const std::string& key, const std::string& fromKey, KeyMap& keyMap);
    void initColorProfileWithHintImageFile(const std::optional<std::filesystem::path>& hintImageFile);
    void loadSkinInfoFromUIData(const XKUIData& data, const KeyMap& keyMap, XKSkinInfo& table) const;
    void setConstInfoWithUIData(const XKUIData& data);
    void notifySkinIsChanged();

    // Answers one announcement (XKSkinControlIsCreated) by sending the named selector at once.
    void controlIsCreated(const core::Notification& notification);

    // The ICC profile images are tagged with, taken from the hint image.
    const std::optional<gfx::Bytes>& hintProfileData() const { return profileData_; }
    bool hasColorWorld() const { return colorWorld_ != nullptr; }

    // Image utilities.
    void trimPlatformDependentImages(XKSkinInfo&) const {}
    // Replaces the key's image by its part of the given size at origin (negative coordinates count
    // from the far edge), measured from the image's lower-left corner.
    static void trimPlatformDependentImageWithKey(const std::string& key, XKSkinInfo& table, gfx::Size size,
                                                  gfx::Point origin);
    // Writes each image as KEY.tif into folder, which must exist; keys that could leave the folder
    // (containing "/" or starting with ".") are skipped. Answers how many files were written.
    static std::size_t expandImageFromDict(const XKSkinInfo& table, const std::filesystem::path& folder);

private:
    core::Dictionary changeUserInfo();

    std::shared_ptr<XKSkinInfo> skinInfo_ = std::make_shared<XKSkinInfo>();
    std::unordered_map<std::uint32_t, XKUICONST> constInfo_;
    std::optional<core::Dictionary> tasteInfo_;
    int tasteIndex_ = 100;
    std::optional<gfx::Bytes> profileData_;
    std::unique_ptr<gfx::ColorMatcher> colorWorld_;
};

// The skin carried by a skin notification's user information, or null.
std::shared_ptr<XKSkin> XKSkinFromUserInfo(const core::Dictionary& userInfo);
