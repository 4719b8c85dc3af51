/*
 * Maps help keys to pages in a "help" folder beside the application bundle and opens them as file
 * URLs. init works out the folder and the index resource, initWithIndexFile filters the parsed
 * entries into helpDictionary_, and getHelpURL joins folder and entry. openHelpPage asks the
 * shared object, so it answers false while there is none.
 */
#include "controls/catalogue/XKHelpDataSource.h"

#include <filesystem>

#include "core/Bundle.h"
#include "core/WholeFile.h"
#include "dev/Workspace.h"
#include "ui/ClassRegistry.h"

std::shared_ptr<XKHelpDataSource> gHelpDataSource;

namespace {
ui::RegisterClass<XKHelpDataSource> registerIndex(std::string(XKHelpDataSource::className));
}  // namespace

std::shared_ptr<XKHelpDataSource> XKHelpDataSource::createHelpDataSource() {
    auto made = core::make<XKHelpDataSource>();
    // A failed make leaves the former shared object in use.
    if (made) gHelpDataSource = made;
    return made;
}

std::shared_ptr<XKHelpDataSource> XKHelpDataSource::getHelpDataSource() { return gHelpDataSource; }

bool XKHelpDataSource::init() {
    if (!core::Object::init()) return false;
    auto bundle = core::Bundle::mainBundle();
    std::filesystem::path application = std::filesystem::path(bundle->bundlePath()).lexically_normal();
    // A path that ends in a slash has an empty file name, and parent_path would then drop only the
    // slash. "/Apps/X.app/" first becomes "/Apps/X.app", so that the holder is "/Apps".
    if (application.filename().empty()) application = application.parent_path();
    const std::filesystem::path holder = application.parent_path();
    const auto index = bundle->pathForResource("helpDataSource", "orz");
    return initWithIndexFile(index.value_or(""), (holder / "help").string());
}

// Succeeds without a readable index too; the dictionary is then empty and every key unknown.
// Clearing first keeps entries of an earlier call from mixing with the new ones.
bool XKHelpDataSource::initWithIndexFile(const std::string& indexPath, const std::string& helpDirectory) {
    helpDictionary_.clear();
    helpDirectoryPath_ = helpDirectory;
    if (indexPath.empty()) return true;
    const core::FileContents index = core::readWholeFile(indexPath, kMaxIndexBytes);
    if (!index) return true;
    // A refused entry is skipped as if it were not there: an earlier one of its key stays.
    for (auto& [key, value] : parseIndex(index.text()))
        if (staysInHelpFolder(value)) helpDictionary_[key] = std::move(value);
    return true;
}

// An entry runs to a line feed or to the end of the bytes. The first '=' ends the key, so "a=b=c"
// gives the key "a" and the value "b=c".
std::vector<std::pair<std::string, std::string>> XKHelpDataSource::parseIndex(std::string_view bytes) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t eq = bytes.find('=', at);
        // Remaining text without '=' is dropped.
        if (eq == std::string_view::npos) break;
        const std::size_t lf = bytes.find('\n', eq + 1);
        const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        entries.emplace_back(bytes.substr(at, eq - at), bytes.substr(eq + 1, end - eq - 1));
        // Without a last line feed this goes one past the size, which ends the loop.
        at = end + 1;
    }
    return entries;
}

// Judges the text alone, so the page need not exist. "a/./b" has depth 2 and passes; "./" has
// depth 0 and is refused, as it names the folder itself.
bool XKHelpDataSource::staysInHelpFolder(std::string_view value) {
    if (value.empty() || value.front() == '/') return false;
    // No ".." part at all, so that nothing climbs out and back in either; what is left can only
    // go down from the folder once "." parts and doubled slashes are gone.
    int depth = 0;
    std::size_t at = 0;
    while (at <= value.size()) {
        std::size_t slash = value.find('/', at);
        if (slash == std::string_view::npos) slash = value.size();
        const std::string_view part = value.substr(at, slash - at);
        if (part == "..") return false;
        if (!part.empty() && part != ".") ++depth;
        at = slash + 1;
    }
    return depth > 0;
}

// Encodes byte by byte: a space becomes "%20", and a UTF-8 "é" becomes "%C3%A9". Slashes stay,
// since they part the path.
std::string XKHelpDataSource::fileURLForPath(std::string_view absolutePath) {
    static const char* const hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (char ch : absolutePath) {
        // A plain char may be negative, and the shift below would then give an index outside hex.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += ch;
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0xF];
        }
    }
    return url;
}

std::optional<std::string> XKHelpDataSource::getHelpURL(const std::string& key) const {
    auto it = helpDictionary_.find(key);
    // Without a folder the entry would turn into a relative path, so there is no answer.
    if (it == helpDictionary_.end() || helpDirectoryPath_.empty()) return std::nullopt;
    const std::string path = (std::filesystem::path(helpDirectoryPath_) / it->second).lexically_normal().string();
    return fileURLForPath(path);
}

bool XKHelpDataSource::openHelpPage(const std::string& key) {
    auto index = getHelpDataSource();
    if (!index) return false;
    // The index answers only addresses inside the help folder, percent-encoded.
    auto url = index->getHelpURL(key);
    return url && dev::Workspace::openFileURL(*url);
}
