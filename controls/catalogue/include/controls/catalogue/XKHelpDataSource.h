#pragma once
// XKHelpDataSource: the help index, which maps help keys to the pages of an application's help.
// It is read once from "helpDataSource.orz" in the application's resources and shared through
// gHelpDataSource; the help buttons take their title as key and open the address it answers.
// The pages lie in the folder "help" beside the application.
//
// The file is a run of entries "key=value\n" in plain bytes: the key runs to the next "=", the
// value to the next line feed or the end of the data, a later key replaces an earlier one, and
// bytes without "=" at the end are dropped (a line without "=" in the middle becomes the start of
// the next entry's key). Nothing is trimmed: a carriage return before the line feed stays in the
// value. A value is a path relative to the help folder; one that is empty, absolute, has a ".."
// part or would otherwise leave the folder is not taken. A file larger than kMaxIndexBytes
// counts as unreadable, like a missing one: the index stays empty.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Object.h"

class XKHelpDataSource : public core::Object {
public:
    static constexpr std::string_view className = "XKHelpDataSource";
    static constexpr std::size_t kMaxIndexBytes = std::size_t(1) << 20;
    static constexpr const char* kIndexFileName = "helpDataSource.orz";

    // A new index read from the main bundle, made the shared one (the one it replaces is
    // released) and answered; null, with the shared one left as it was, when making it fails.
    static std::shared_ptr<XKHelpDataSource> createHelpDataSource();
    // The shared index; null before createHelpDataSource.
    static std::shared_ptr<XKHelpDataSource> getHelpDataSource();

    // Reads the main bundle's index file; its help folder is "help" in the folder that holds
    // the application.
    bool init() override;
    // Reads indexPath; the pages lie in helpDirectory (an absolute path).
    bool initWithIndexFile(const std::string& indexPath, const std::string& helpDirectory);

    // The file address of the key's page (help folder and value, percent-encoded), or nothing
    // for a key the index lacks. Whether the file exists is not checked.
    std::optional<std::string> getHelpURL(const std::string& key) const;

    // Opens the page of key from the shared index with the application registered for it; false,
    // opening nothing, without a shared index or an entry for key.
    static bool openHelpPage(const std::string& key);

    const std::map<std::string, std::string>& helpDictionary() const { return helpDictionary_; }
    const std::string& helpDirectoryPath() const { return helpDirectoryPath_; }

    // The entries of an index file's bytes in file order, before values are checked.
    static std::vector<std::pair<std::string, std::string>> parseIndex(std::string_view bytes);
    // Whether value names a place inside the help folder.
    static bool staysInHelpFolder(std::string_view value);
    // "file://" and the absolute path with every byte but letters, digits, "-._~" and "/" as %XX.
    static std::string fileURLForPath(std::string_view absolutePath);

private:
    std::map<std::string, std::string> helpDictionary_;
    std::string helpDirectoryPath_;
};

// The shared index; it owns the index it refers to.
extern std::shared_ptr<XKHelpDataSource> gHelpDataSource;
