#include "XKSkinFramework/XKSkin.h"

#include <algorithm>
#include <unordered_set>

#include "XKSkinFramework/XKSkinConstants.h"
#include "core/Bundle.h"
#include "core/PropertyList.h"
#include "core/WholeFile.h"
#include "gfx/Canvas.h"
#include "gfx/Tiff.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kImageTableCapacity = 4000;

const std::pair<const char*, const char*> kRotationAliases[] = {
    {"ZOR_IDI_48_ROTATE_CW_NORMAL", "ZOR_IDI_48_ROTATE_CLOCKWISE_NORMAL"},
    {"ZOR_IDI_48_ROTATE_CW_HOVER", "ZOR_IDI_48_ROTATE_CLOCKWISE_HOVER"},
    {"ZOR_IDI_48_ROTATE_CW_PUSHED", "ZOR_IDI_48_ROTATE_CLOCKWISE_PUSHED"},
    {"ZOR_IDI_48_ROTATE_CW_DISABLE", "ZOR_IDI_48_ROTATE_CLOCKWISE_DISABLE"},
    {"ZOR_IDI_48_ROTATE_CCW_NORMAL", "ZOR_IDI_48_ROTATE_COUNTER_CLOCKWISE_NORMAL"},
    {"ZOR_IDI_48_ROTATE_CCW_HOVER", "ZOR_IDI_48_ROTATE_COUNTER_CLOCKWISE_HOVER"},
    {"ZOR_IDI_48_ROTATE_CCW_PUSHED", "ZOR_IDI_48_ROTATE_COUNTER_CLOCKWISE_PUSHED"},
    {"ZOR_IDI_48_ROTATE_CCW_DISABLE", "ZOR_IDI_48_ROTATE_COUNTER_CLOCKWISE_DISABLE"},
};

// The colour-space hint is one small picture; a file above this is no hint.
constexpr std::uint64_t kMaxHintImageSize = 64u << 20;

}  // namespace

XKSkin::~XKSkin() { core::NotificationCenter::defaultCenter().removeObserver(this); }

bool XKSkin::init() {
    if (!Object::init()) return false;
    core::NotificationCenter::defaultCenter().addObserver(
        this, XKSkinControlIsCreated, nullptr, [this](const core::Notification& n) { controlIsCreated(n); });
    if (auto path = core::Bundle::mainBundle()->pathForResource("skinTaste", "plist"))
        tasteInfo_ = core::readPropertyListDictionary(*path);
    tasteIndex_ = 100;
    return true;
}

void XKSkin::setSkinInfo(std::shared_ptr<XKSkinInfo> info) {
    skinInfo_ = info ? std::move(info) : std::make_shared<XKSkinInfo>();
}

int XKSkin::getSkinTasteCount() const {
    if (!tasteInfo_) return 0;
    const core::Array* list = (*tasteInfo_)["tasteArray"].array();
    return list ? int(std::min<std::size_t>(list->size(), 0x7FFFFFFF)) : 0;
}

const core::Dictionary* XKSkin::getCurrentSkinTasteDictionary() const {
    if (!tasteInfo_ || tasteIndex_ < 0 || tasteIndex_ >= getSkinTasteCount()) return nullptr;
    return (*(*tasteInfo_)["tasteArray"].array())[std::size_t(tasteIndex_)].dictionary();
}

std::optional<XKSkin::KeyMap> XKSkin::readKeyMap(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    auto dict = core::readPropertyListDictionary(file.string());
    if (!dict) return std::nullopt;
    KeyMap map;
    for (const auto& [key, value] : *dict) {
        // An entry whose value is no item id counts as absent.
        const std::int64_t* id = value.integer();
        if (id && *id >= 0 && *id <= 0xFFFFFFFFll) map[key] = std::uint32_t(*id);
    }
    return map;
}

std::optional<XKSkin::KeyMap> XKSkin::keyToIDDictionary(const fs::path& folder) {
    return readKeyMap(folder / "XKSkinRegister.dict");
}

void XKSkin::setPlatformDependentKey(const std::string& key, const std::string& fromKey, KeyMap& keyMap) {
    if (keyMap.count(key)) return;
    auto from = keyMap.find(fromKey);
    if (from != keyMap.end()) keyMap[key] = from->second;
}

void XKSkin::fixPlatformDependentKeys(KeyMap& keyMap) {
    for (const auto& [key, from] : kRotationAliases) setPlatformDependentKey(key, from, keyMap);
}

void XKSkin::initColorProfileWithHintImageFile(const std::optional<fs::path>& hintImageFile) {
    colorWorld_.reset();
    profileData_.reset();
    if (hintImageFile) {
        if (const core::FileContents hint = core::readWholeFile(hintImageFile->string(), kMaxHintImageSize))
            if (auto bitmap = gfx::readTIFF(hint.bytes)) profileData_ = bitmap->iccProfile();
    }
    // Source: the hint's profile, else sRGB; destination: the display profile. Without a display
    // profile, or with a profile lcms cannot use, there is no transform and colours stay unmatched.
    colorWorld_ = gfx::ColorMatcher::toDisplay(profileData_);
}

void XKSkin::loadSkinInfoFromUIData(const XKUIData& data, const KeyMap& keyMap, XKSkinInfo& table) const {
    const core::Dictionary* taste = getCurrentSkinTasteDictionary();
    // Only items some key names can end up in the table; the others are not worth decoding.
    std::unordered_set<std::uint32_t> named;
    for (const auto& [key, id] : keyMap) named.insert(id);
    std::unordered_map<std::uint32_t, gfx::ImagePtr> byID;
    byID.reserve(std::min<std::size_t>(data.numOfItemDatas(), 3000));
    for (const XKUIITEM& item : data.itemDatas()) {
        if (!named.count(item.itemID)) continue;
        // A later item of the same id replaces an earlier one; one without an image is skipped.
        if (gfx::ImagePtr image = data.imageWithItemInfo(item, taste, profileData_)) byID[item.itemID] = std::move(image);
    }
    for (const auto& [key, id] : keyMap) {
        auto it = byID.find(id);
        if (it != byID.end()) table.setImage(key, it->second);
    }
}

void XKSkin::setConstInfoWithUIData(const XKUIData& data) {
    for (const XKUICONST& c : data.constDatas()) constInfo_.insert_or_assign(c.constID, c);
}

bool XKSkin::loadSkinWithContentsOfFile(const fs::path& mainFile, const std::optional<fs::path>& hintImageFile,
                                        std::string* error) {
    auto mainData = XKUIData::initWithContentsOfFile(mainFile, error);
    const fs::path folder = mainFile.parent_path().empty() ? fs::path(".") : mainFile.parent_path();
    KeyMap mainKeys = keyToIDDictionary(folder).value_or(KeyMap{});
    fixPlatformDependentKeys(mainKeys);
    if (!mainData) return false;

    auto table = std::make_shared<XKSkinInfo>(kImageTableCapacity);
    initColorProfileWithHintImageFile(hintImageFile);
    loadSkinInfoFromUIData(*mainData, mainKeys, *table);

    constInfo_.clear();
    // Further data files in name order, so that a package resolves the same on every file system.
    std::vector<fs::path> further;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const fs::path& p = entry.path();
        if (p.filename() == mainFile.filename() || p.extension() != ".xks") continue;
        further.push_back(p);
    }
    std::sort(further.begin(), further.end());
    for (const fs::path& p : further) {
        // The key map's presence admits the file; a map that does not parse names no images, but
        // the file's constant records still count.
        const fs::path keyFile = fs::path(p).replace_extension(".dict");
        if (!fs::is_regular_file(keyFile, ec)) continue;
        const KeyMap keys = readKeyMap(keyFile).value_or(KeyMap{});
        auto data = XKUIData::initWithContentsOfFile(p);
        if (!data) continue;
        loadSkinInfoFromUIData(*data, keys, *table);
        setConstInfoWithUIData(*data);
    }

    setSkinInfo(table);
    trimPlatformDependentImages(*table);
    // The main file's constants go in last, so they win over those of the further files.
    setConstInfoWithUIData(*mainData);
    mainData.reset();
    notifySkinIsChanged();
    return true;
}

std::optional<XKUICONST> XKSkin::constInfoWithID(std::uint32_t id) const {
    auto it = constInfo_.find(id);
    if (it == constInfo_.end()) return std::nullopt;
    return it->second;
}

std::optional<gfx::Color> XKSkin::colorWithInfoID(std::uint32_t id) const {
    auto c = constInfoWithID(id);
    if (!c || c->kind != 0) return std::nullopt;
    const XKUIColor stored = XKUIColor::fromValue(c->value);
    double r = stored.red / 255.0, g = stored.green / 255.0, b = stored.blue / 255.0;
    if (colorWorld_) {
        gfx::ColorMatcher::RGB16 rgb{std::uint16_t(stored.red * 257), std::uint16_t(stored.green * 257),
                                     std::uint16_t(stored.blue * 257)};
        if (colorWorld_->match(rgb)) {
            r = rgb[0] / 65535.0;
            g = rgb[1] / 65535.0;
            b = rgb[2] / 65535.0;
        }
    }
    // Single precision, as the colour is handed on.
    return gfx::Color::deviceRGB(float(r), float(g), float(b), 1.0);
}

std::optional<std::uint32_t> XKSkin::numberWithInfoID(std::uint32_t id) const {
    auto c = constInfoWithID(id);
    if (!c) return std::nullopt;
    return c->value;
}

core::Dictionary XKSkin::changeUserInfo() {
    return core::Dictionary{{XKSKeySkin, core::Value(sharedAs<XKSkin>())}, {XKSKeySkinInfo, core::Value(skinInfo_)}};
}

void XKSkin::notifySkinIsChanged() {
    core::NotificationCenter::defaultCenter().post(XKSkinChangeSkin, shared_from_this(), changeUserInfo());
}

void XKSkin::controlIsCreated(const core::Notification& notification) {
    std::shared_ptr<core::Object> control = notification.userInfo[XKSKeyControl].object();
    const std::string* selectorName = notification.userInfo[XKSKeySelector].string();
    if (!control || !selectorName || selectorName->empty()) return;
    const core::Selector selector = core::sel(*selectorName);
    // A selector the object does not answer is ignored, as a message nobody handles.
    if (!control->respondsToSelector(selector)) return;
    // Built like the broadcast but sent to this one object only; it receives the notification
    // itself as the argument, as observers by selector do.
    auto answer = std::make_shared<core::Notification>(XKSkinChangeSkin, shared_from_this(), changeUserInfo());
    control->perform(selector, core::Value(answer));
}

void XKSkin::trimPlatformDependentImageWithKey(const std::string& key, XKSkinInfo& table, gfx::Size size,
                                               gfx::Point origin) {
    gfx::ImagePtr image = table.imageForKey(key);
    if (!image || size.width <= 0 || size.height <= 0) return;
    const gfx::Size full = image->size();
    if (origin.x < 0) origin.x = full.width - size.width;
    if (origin.y < 0) origin.y = full.height - size.height;
    origin.x = std::max(0.0, origin.x);
    origin.y = std::max(0.0, origin.y);
    auto canvas = gfx::Canvas::create(size, image->colorSpace());
    if (!canvas) return;
    canvas->setIccProfile(image->iccProfile());
    canvas->context().drawInRect(image, gfx::Rect{0, 0, size.width, size.height},
                                 gfx::Rect{origin.x, origin.y, size.width, size.height}, gfx::CompositeOp::SourceOver, 1.0);
    table.setImage(key, canvas->image());
}

std::size_t XKSkin::expandImageFromDict(const XKSkinInfo& table, const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 0;
    std::size_t written = 0;
    for (const std::string& key : table.keys()) {
        // A key names a file in the folder and nothing else: no separator, no leading dot (which
        // also rules out "." and ".."), no NUL that would cut the name short.
        if (key.empty() || key.find('/') != std::string::npos || key.find('\0') != std::string::npos ||
            key.front() == '.')
            continue;
        if (table.imageForKey(key)->writeTIFF(folder / (key + ".tif"))) ++written;
    }
    return written;
}

std::shared_ptr<XKSkin> XKSkinFromUserInfo(const core::Dictionary& userInfo) {
    return std::dynamic_pointer_cast<XKSkin>(userInfo[XKSKeySkin].object());
}
