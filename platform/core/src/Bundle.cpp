/*
 * Locates the running program's resource folders and finds files in them. The layout is derived
 * from the executable's location or a resource-root override, worked out on first use and then
 * shared with the main bundle and the named components under gMutex. setResourceRoot drops all
 * three, so the next look-up builds them again. A resource look-up walks the .lproj folders in
 * order of the preferred languages and turns to the plain resource folder last.
 */
#include "core/Bundle.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "core/Locale.h"
#include "core/PropertyList.h"

#ifndef ZORDC_APP_DIR
#define ZORDC_APP_DIR "zordc"
#endif

namespace core {

namespace {

constexpr std::string_view kAppDir = ZORDC_APP_DIR;

// Where the running program's tree lies, worked out once per resource-root setting.
struct Layout {
    std::string executable;
    std::string prefix;       // the installed (or staged) tree
    std::string appShare;     // share/<app>/, or the resource-root override
    std::string mainResources;
};

// Guards the variables below. A std::mutex is not recursive, so code that holds it must call
// layoutLocked and not another Bundle function that locks.
std::mutex gMutex;
// Tells "not asked yet" from "asked, no override". Once true, the environment is not read again,
// so setResourceRoot(nullopt) really means no override, even with the variable set.
bool gRootKnown = false;
std::optional<std::string> gRoot;
std::optional<Layout> gLayout;
std::shared_ptr<Bundle> gMain;
std::map<std::string, std::shared_ptr<Bundle>, std::less<>> gComponents;

// "/usr/bin/tool" gives "/usr/bin", "/tool" gives "/", and a bare "tool" gives ".".
std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// stat(2) follows symbolic links, so a link to a folder counts as a folder.
bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string executablePath() {
    std::string buffer(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink(2) cuts a long path without saying so and adds no terminator; a result that fills
    // the buffer may be cut, so it counts as a failure and gives an empty path.
    if (n <= 0 || std::size_t(n) >= buffer.size()) return {};
    buffer.resize(std::size_t(n));
    return buffer;
}

// A path inside the bundle: not absolute, no "..", no empty component but at the end.
bool staysInside(std::string_view rel) {
    if (rel.empty()) return true;
    if (rel.front() == '/') return false;
    std::size_t start = 0;
    while (start <= rel.size()) {
        auto slash = rel.find('/', start);
        std::string_view part = rel.substr(start, slash == std::string_view::npos ? rel.npos
                                                                                   : slash - start);
        // Whole components are compared: "a/../b" is refused, while "a..b" is an ordinary name.
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// An empty `b` leaves `a` without a trailing slash, and an empty `a` gives `b` without a leading
// one. pathForResource relies on the latter to keep its path relative when there is no subfolder.
std::string join(std::string a, std::string_view b) {
    if (b.empty()) return a;
    if (!a.empty() && a.back() != '/') a += '/';
    a += b;
    return a;
}

// The caller must hold gMutex. The reference is good only until setResourceRoot resets the layout,
// so copy what you need before unlocking.
const Layout& layoutLocked() {
    if (gLayout) return *gLayout;
    if (!gRootKnown) {
        gRootKnown = true;
        if (auto env = processEnvironment("ZORDC_RESOURCE_ROOT"); env && !env->empty())
            gRoot = *env;
    }
    Layout l;
    l.executable = executablePath();
    std::string dir = parentOf(l.executable);
    std::string app(kAppDir);
    // With the default folder name, /usr/bin/tool has the prefix /usr and reads its resources from
    // /usr/share/zordc.
    if (nameOf(dir) == "bin") {
        l.prefix = parentOf(dir);
        l.appShare = join(l.prefix, "share/" + app);
        l.mainResources = l.appShare;
    } else if (nameOf(dir) == app && nameOf(parentOf(dir)) == "libexec") {
        // Helpers lie one level deeper and have a resource folder of their own:
        // /usr/libexec/zordc/helper has the prefix /usr and reads /usr/share/zordc/helper.
        l.prefix = parentOf(parentOf(dir));
        l.appShare = join(l.prefix, "share/" + app);
        l.mainResources = join(l.appShare, nameOf(l.executable));
    } else if (isFolder(join(parentOf(dir), "stage"))) {
        // tests/, bench/ and fuzz/ of the build tree, beside build/stage/.
        l.prefix = join(parentOf(dir), "stage");
        l.appShare = join(l.prefix, "share/" + app);
        l.mainResources = l.appShare;
    } else {
        l.prefix = dir;
        l.appShare = dir;
        l.mainResources = dir;
    }
    // The override moves the resources only. The prefix still follows the executable, so auxiliary
    // executables are looked for in the same place as without it.
    if (gRoot) {
        l.appShare = *gRoot;
        l.mainResources = *gRoot;
    }
    gLayout = std::move(l);
    return *gLayout;
}

// The script a Chinese identifier names or implies by its region; empty when it says neither.
std::string_view chineseScript(std::string_view id) {
    if (!id.starts_with("zh")) return {};
    // An explicit script is tested before the region and wins over it: "zh-Hans-HK" is Hans,
    // although "-HK" alone implies Hant.
    if (id.find("-Hant") != id.npos) return "Hant";
    if (id.find("-Hans") != id.npos) return "Hans";
    for (std::string_view region : {"-TW", "-HK", "-MO"})
        if (id.ends_with(region)) return "Hant";
    for (std::string_view region : {"-CN", "-SG"})
        if (id.ends_with(region)) return "Hans";
    return {};
}

}  // namespace

Bundle::Bundle(std::string bundlePath, std::string resourcePath, std::string executablePath)
    : bundlePath_(std::move(bundlePath)),
      resourcePath_(std::move(resourcePath)),
      executablePath_(std::move(executablePath)) {
    // Without a readable Info.plist the bundle still works: look-ups in info_ answer null values,
    // and the accessors below fall back to their defaults.
    if (auto info = readPropertyListDictionary(join(resourcePath_, "Info.plist")))
        info_ = std::move(*info);
}

std::shared_ptr<Bundle> Bundle::mainBundle() {
    std::lock_guard lock(gMutex);
    if (!gMain) {
        const Layout& l = layoutLocked();
        // Under an override there is no installed tree to name, so the bundle path is the resource
        // folder itself.
        gMain = std::make_shared<Bundle>(gRoot ? l.mainResources : l.prefix, l.mainResources,
                                         l.executable);
    }
    return gMain;
}

std::shared_ptr<Bundle> Bundle::bundleWithName(std::string_view name) {
    // The name must be a single folder name, since it is joined to the shared folder and also
    // serves as the cache key.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
        return nullptr;
    std::lock_guard lock(gMutex);
    if (auto it = gComponents.find(name); it != gComponents.end()) return it->second;
    std::string folder = join(layoutLocked().appShare, name);
    // A miss is not cached, so a component folder that appears later is still found. A hit is kept
    // until setResourceRoot.
    if (!isFolder(folder)) return nullptr;
    auto bundle = std::make_shared<Bundle>(folder, folder, std::string());
    gComponents.emplace(std::string(name), bundle);
    return bundle;
}

// Takes no lock and caches nothing: each call makes a new bundle and reads its Info.plist again.
std::shared_ptr<Bundle> Bundle::bundleWithPath(const std::string& path) {
    if (!isFolder(path)) return nullptr;
    return std::make_shared<Bundle>(path, path, std::string());
}

void Bundle::setResourceRoot(std::optional<std::string> root) {
    std::lock_guard lock(gMutex);
    gRootKnown = true;
    gRoot = std::move(root);
    gLayout.reset();
    // Callers that still hold a bundle keep it alive with its old paths; only later look-ups see
    // the new root.
    gMain.reset();
    gComponents.clear();
}

std::string Bundle::auxiliaryExecutablesPath() const {
    if (executablePath_.empty()) return {};
    std::string prefix;
    {
        // The prefix is copied under the lock, because another thread may reset the layout right
        // after it is released.
        std::lock_guard lock(gMutex);
        prefix = layoutLocked().prefix;
    }
    return join(prefix, "libexec/" + std::string(kAppDir));
}

std::string Bundle::pathForAuxiliaryExecutable(std::string_view name) const {
    if (executablePath_.empty() || name.empty() || !staysInside(name)) return {};
    std::string path = join(auxiliaryExecutablesPath(), name);
    return isFile(path) ? path : std::string();
}

std::string Bundle::bundleIdentifier() const {
    const std::string* s = info_["CFBundleIdentifier"].string();
    return s ? *s : std::string();
}

std::string Bundle::developmentLocalization() const {
    const std::string* s = info_["CFBundleDevelopmentRegion"].string();
    return s && !s->empty() ? *s : std::string("English");
}

std::vector<std::string> Bundle::localizations() const {
    std::vector<std::string> out;
    DIR* dir = ::opendir(resourcePath_.c_str());
    constexpr std::string_view kSuffix = ".lproj";
    while (dirent* entry = dir ? ::readdir(dir) : nullptr) {
        std::string_view name = entry->d_name;
        // The strict comparison skips a folder called just ".lproj", which would give an empty
        // name.
        if (name.size() > kSuffix.size() && name.ends_with(kSuffix) &&
            isFolder(join(resourcePath_, name)))
            out.emplace_back(name.substr(0, name.size() - kSuffix.size()));
    }
    if (dir) ::closedir(dir);
    if (const Array* declared = info_["CFBundleLocalizations"].array())
        for (const Value& v : *declared)
            if (const std::string* name = v.string(); name && !name->empty())
                out.push_back(*name);
    // readdir(3) promises no order, and std::unique drops only neighbouring duplicates, such as a
    // language that has a folder and is declared as well.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::string> Bundle::preferredLocalizations() const {
    return preferredLocalizations(preferredLanguages());
}

std::vector<std::string> Bundle::preferredLocalizations(
    const std::vector<std::string>& languages) const {
    const std::vector<std::string> locs = localizations();
    std::vector<std::string> ids;
    // Runs parallel to `locs`, index by index. A name with no canonical form becomes empty, which
    // the matching below skips.
    for (const auto& loc : locs) ids.push_back(canonicalLocaleIdentifier(loc).value_or(""));
    auto languagePart = [](std::string_view id) { return id.substr(0, id.find('-')); };

    std::vector<std::string> out;
    auto add = [&](const std::string& loc) {
        if (std::find(out.begin(), out.end(), loc) == out.end()) out.push_back(loc);
    };
    for (const std::string& wanted : languages) {
        bool matched = false;
        for (std::size_t i = 0; i < locs.size(); ++i)
            if (!ids[i].empty() && ids[i] == wanted) {
                add(locs[i]);
                matched = true;
            }
        // An exact match ends the search for this language: with the folders "pt" and "pt_BR", a
        // wish for "pt-BR" adds only "pt_BR".
        if (matched) continue;
        // No exact match: the same language, the plain-language folder ("pt") before regional
        // ones ("pt_PT").
        std::string_view lang = languagePart(wanted);
        // The first pass takes the plain-language folder, the second the regional ones. Chinese
        // folders are skipped when both scripts are known and differ: "zh-HK" takes a "zh-Hant"
        // folder but not "zh-Hans", while a plain "zh" is accepted for either.
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t i = 0; i < locs.size(); ++i)
                if (!ids[i].empty() && languagePart(ids[i]) == lang &&
                    (ids[i] == lang) == (pass == 0) &&
                    (chineseScript(wanted).empty() || chineseScript(ids[i]).empty() ||
                     chineseScript(wanted) == chineseScript(ids[i])))
                    add(locs[i]);
    }
    std::string dev = developmentLocalization();
    // The development language comes last if the bundle has it, and is added regardless when
    // nothing matched, so the result is never empty.
    if (out.empty() || std::find(locs.begin(), locs.end(), dev) != locs.end()) add(dev);
    return out;
}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type,
                                                   std::string_view subfolder) const {
    // Lets callers pass "png" or ".png" alike.
    if (!type.empty() && type.front() == '.') type.remove_prefix(1);
    if (name.empty() || !staysInside(name) || !staysInside(type) || !staysInside(subfolder) ||
        type.find('/') != std::string_view::npos)
        return std::nullopt;
    std::string file(name);
    if (!type.empty()) {
        file += '.';
        file += type;
    }
    std::string rel = join(std::string(subfolder), file);
    // The choice is made file by file: one missing from the first language's folder is still found
    // in the next. Each call lists the resource folder again.
    for (const std::string& loc : preferredLocalizations()) {
        std::string candidate = join(join(resourcePath_, loc + ".lproj"), rel);
        if (isFile(candidate)) return candidate;
    }
    std::string candidate = join(resourcePath_, rel);
    if (isFile(candidate)) return candidate;
    return std::nullopt;
}

}  // namespace core
