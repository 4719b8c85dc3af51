#pragma once
// User defaults: the user's persistent settings of one program, a property-list dictionary kept
// in $XDG_CONFIG_HOME/<bundle id>/defaults.plist (XDG_CONFIG_HOME defaulting to ~/.config; the
// main bundle's identifier, or the executable's name when the bundle has none).
//
// The file is read at the first access. Changes stay in memory until synchronize(), which writes
// the whole dictionary atomically (mode 0600, the folder created 0700); a dirty object also
// writes itself when it is destroyed. Registered defaults answer for keys the user never set
// and are never written. All members may be called from any thread.
//
// A file larger than kMaxFileSize is not read: the defaults start empty, one line on standard
// error says so, and the file is never written over (changes then stay in memory).

#include <time.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/Value.h"

namespace core {

class UserDefaults {
public:
    // Far above what a program's settings take; a file this large is no settings file of ours.
    static constexpr std::uint64_t kMaxFileSize = 1024 * 1024;

    // The program's own defaults. setStandardPath() (tests) replaces the shared object with one
    // over another file; an empty path goes back to the usual file.
    static UserDefaults& standardUserDefaults();
    static void setStandardPath(const std::string& path);
    static std::string defaultPath();

    explicit UserDefaults(std::string path);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::string& path() const { return path_; }

    // The stored value, else the registered one, else null.
    Value objectForKey(std::string_view key) const;
    // Numbers and booleans convert; strings read as NSString-style numbers ("42", "-3", " 7x")
    // and booleans ("YES", "true", or a non-zero number). Anything else answers 0 / false.
    std::int64_t integerForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    // Type-checked: nothing when the value is missing or of another type.
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::optional<Array> arrayForKey(std::string_view key) const;
    std::optional<Dictionary> dictionaryForKey(std::string_view key) const;

    // A null value removes the key. Values without an XML property-list form (objects, nulls
    // inside arrays or dictionaries, text that is no UTF-8) are refused: answers false and
    // changes nothing.
    bool setObject(std::string_view key, Value value);
    void setInteger(std::string_view key, std::int64_t value);
    void setBool(std::string_view key, bool value);
    void removeObjectForKey(std::string_view key);

    // Fallbacks for keys without a stored value; a later registration of a key replaces it.
    void registerDefaults(const Dictionary& defaults);

    // Writes pending changes; true when nothing was pending or the write succeeded. A file that
    // changed on disk while nothing was pending is read again.
    bool synchronize();

private:
    void loadLocked() const;
    const Value* lookupLocked(std::string_view key) const;

    std::string path_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable Dictionary stored_;
    mutable std::optional<timespec> fileTime_;
    mutable bool fileRefused_ = false;  // the file was too large to read: it is left as it is
    Dictionary registered_;
    bool dirty_ = false;
};

}  // namespace core
