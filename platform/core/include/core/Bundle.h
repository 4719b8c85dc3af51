#pragma once
// Bundles: a program's resources and information dictionary, found in its installed tree.
//
// Layout. A program is installed (or staged in build/stage/) as
//   <prefix>/bin/<program>              the application and the tools
//   <prefix>/libexec/<app>/<helper>     helper programs
//   <prefix>/share/<app>/               the application's resources: Info.plist, *.lproj/, ...
//   <prefix>/share/<app>/<helper>/      a helper's own resources (its own Info.plist)
//   <prefix>/share/<app>/<Component>/   a component bundle: a library's own resources, named after
//                                       the library ("XKSkinFramework", "XKNet")
// where <app> is the build's application folder name. The prefix is found from /proc/self/exe.
// A program run from the build tree's tests/, bench/ or fuzz/ folder uses build/stage/ as its
// prefix, so tests see the staged resources.
//
// The main bundle's bundlePath() is the prefix (the tree a user moves as a whole, so "the folder
// that holds the application" is its parent) and its resourcePath() the share/<app>/ folder (or
// share/<app>/<helper>/). A component bundle's bundlePath() and resourcePath() are its folder.
// Each bundle's information dictionary is the Info.plist in its resource folder.
//
// Resource-root override (tests): setResourceRoot(dir), or the environment variable
// ZORDC_RESOURCE_ROOT read at the first use, makes dir the main bundle's resource folder and
// dir/<Component>/ the component bundles' folders.
//
// Localizations are the "<name>.lproj" folders of the resource folder and the names the
// information dictionary lists under "CFBundleLocalizations" (a language served from a table
// rather than from a folder). pathForResource() looks in
// the preferred localizations' folders first, in order, then in the resource folder itself.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

namespace core {

class Bundle {
public:
    // Never null. Found once; setResourceRoot() finds it again.
    static std::shared_ptr<Bundle> mainBundle();
    // The component bundle `name` (share/<app>/<name>/); null when its folder does not exist.
    static std::shared_ptr<Bundle> bundleWithName(std::string_view name);
    // A bundle over any folder (its resource folder and bundle path alike); null when missing.
    static std::shared_ptr<Bundle> bundleWithPath(const std::string& path);
    // Makes `root` the resource root (see above); std::nullopt goes back to the installed layout
    // without reading ZORDC_RESOURCE_ROOT again. Forgets the bundles found so far; objects already
    // handed out keep their old paths.
    static void setResourceRoot(std::optional<std::string> root);

    const std::string& bundlePath() const { return bundlePath_; }
    const std::string& resourcePath() const { return resourcePath_; }
    // The running program; empty for a component bundle.
    const std::string& executablePath() const { return executablePath_; }
    // <prefix>/libexec/<app>, where the helper programs are, for the main bundle (whether or not
    // the folder exists); empty for a component bundle.
    std::string auxiliaryExecutablesPath() const;
    // <prefix>/libexec/<app>/<name> for the main bundle; empty when there is no such file or this
    // is a component bundle.
    std::string pathForAuxiliaryExecutable(std::string_view name) const;

    // Info.plist as read when the bundle was found (empty when it is missing or no dictionary).
    const Dictionary& infoDictionary() const { return info_; }
    const Value& objectForInfoDictionaryKey(std::string_view key) const { return info_[key]; }
    // "CFBundleIdentifier"; empty when missing or no string.
    std::string bundleIdentifier() const;
    // "CFBundleDevelopmentRegion", else "English".
    std::string developmentLocalization() const;

    // The names of the <name>.lproj folders and of "CFBundleLocalizations", sorted, each once.
    std::vector<std::string> localizations() const;
    // The localizations that best serve the user's preferred languages, best first, ending with
    // the development localization when the bundle has it; never empty. A localization matches a
    // language when their canonical identifiers (Locale.h) are equal, or, failing any such match
    // for that language, when their language parts are ("English" serves "en-GB"; simplified and
    // traditional Chinese, named or implied by the region, never serve each other).
    std::vector<std::string> preferredLocalizations() const;
    std::vector<std::string> preferredLocalizations(const std::vector<std::string>& languages) const;

    // The file `name`.`type` (just `name` when `type` is empty; a leading '.' of `type` is
    // ignored) in `subfolder` of each preferred localization's folder, then of the resource
    // folder. Nothing when no such regular file exists, or when a component would leave the
    // bundle (an absolute path or a ".." part).
    std::optional<std::string> pathForResource(std::string_view name, std::string_view type,
                                               std::string_view subfolder = {}) const;

    Bundle(std::string bundlePath, std::string resourcePath, std::string executablePath);

private:
    std::string bundlePath_;
    std::string resourcePath_;
    std::string executablePath_;
    Dictionary info_;
};

}  // namespace core
