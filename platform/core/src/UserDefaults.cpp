/*
 * Keeps settings in memory over an XML property-list file that is read at first use. Lookups try
 * the stored values, then the registered defaults, which are not written out. Setters change only
 * memory and set dirty_; synchronize writes the file, or, with nothing to write, notices that the
 * file has changed and has the next access read it again. Each object's mutex_ guards its state,
 * and methods ending in Locked expect it to be held.
 */
#include "core/UserDefaults.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <vector>

#include "core/Bundle.h"
#include "core/Locale.h"
#include "core/PropertyList.h"

namespace core {

namespace {

// Guards the three variables below; the UserDefaults objects have their own mutex.
std::mutex gStandardMutex;
std::string gStandardPath;
std::unique_ptr<UserDefaults> gStandard;
// Replaced standard objects stay alive: callers may still hold references to them.
std::vector<std::unique_ptr<UserDefaults>> gRetired;

// "a/b" gives "a", "/a" gives "/" and "a" gives ".".
std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Recursion creates the outermost absent folder first and ends at a folder that exists or is its
// own parent. EEXIST counts as success because another process may create the folder between stat
// and mkdir.
bool makeFolders(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string parent = parentOf(path);
    if (parent != path && !makeFolders(parent)) return false;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::optional<timespec> modificationTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_mtim;
}

// Two absent files count as the same, so a file that still does not exist causes no reload.
bool sameTime(const std::optional<timespec>& a, const std::optional<timespec>& b) {
    if (!a || !b) return !a && !b;
    return a->tv_sec == b->tv_sec && a->tv_nsec == b->tv_nsec;
}

// The file is XML: a value goes in only when it has an XML property-list form, so a later
// synchronize cannot fail on it.
bool storable(const Value& v) { return propertyListToXML(v).has_value(); }

std::size_t skipNumberPrefix(std::string_view s, std::size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    return i;
}

// Leading white space, an optional sign, then digits; the rest is ignored. Clamps on overflow.
std::int64_t integerFromString(std::string_view s) {
    std::size_t i = skipNumberPrefix(s, 0);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // The negative range reaches one further than the positive one, so the magnitude is gathered
    // unsigned against its own limit.
    std::uint64_t limit =
        negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                 : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    std::uint64_t n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        std::uint64_t digit = std::uint64_t(s[i] - '0');
        // Tests before multiplying, so n cannot overflow. For a positive number with n at
        // 922337203685477580, a digit of 7 still fits, while 8 lowers the quotient to
        // 922337203685477579 and clamps.
        if (n > (limit - digit) / 10) {
            n = limit;
            break;
        }
        n = n * 10 + digit;
    }
    // Negating while unsigned also works for the lowest value, whose magnitude has no positive
    // std::int64_t.
    return negative ? std::int64_t(0 - n) : std::int64_t(n);
}

// YES for a text starting (after white space, a sign and zeros) with Y, y, T, t or 1 to 9.
bool boolFromString(std::string_view s) {
    std::size_t i = skipNumberPrefix(s, 0);
    // "-007" is left with "7" and gives true; "0" runs out of characters and gives false.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size()) return false;
    char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

}  // namespace

UserDefaults& UserDefaults::standardUserDefaults() {
    std::lock_guard lock(gStandardMutex);
    if (!gStandard)
        gStandard = std::make_unique<UserDefaults>(gStandardPath.empty() ? defaultPath()
                                                                          : gStandardPath);
    return *gStandard;
}

// Pending changes go to the old path before the object is retired. The next standardUserDefaults
// call creates one for the new path, while references obtained earlier keep using the old object.
void UserDefaults::setStandardPath(const std::string& path) {
    std::lock_guard lock(gStandardMutex);
    gStandardPath = path;
    if (gStandard) {
        gStandard->synchronize();
        gRetired.push_back(std::move(gStandard));
    }
}

std::string UserDefaults::defaultPath() {
    std::string config;
    // A relative XDG_CONFIG_HOME is passed over, as the result would depend on the working
    // directory.
    if (auto xdg = processEnvironment("XDG_CONFIG_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/')
        config = *xdg;
    else if (auto home = processEnvironment("HOME"); home && !home->empty())
        config = *home + "/.config";
    else
        config = ".config";
    auto bundle = Bundle::mainBundle();
    std::string id = bundle->bundleIdentifier();
    if (id.empty()) {
        const std::string& exe = bundle->executablePath();
        // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
        id = exe.substr(exe.find_last_of('/') + 1);
    }
    // The identifier must stay a single folder name: a slash would add levels, and "." or ".."
    // would lead out of the folder meant for this program.
    for (char& c : id)
        if (c == '/') c = '_';
    if (id.empty() || id == "." || id == "..") id = "zordc";
    return config + "/" + id + "/defaults.plist";
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {}

UserDefaults::~UserDefaults() { synchronize(); }

void UserDefaults::loadLocked() const {
    if (loaded_) return;
    loaded_ = true;
    // Taken before reading: if the file is changed during the read, the times differ later and
    // synchronize asks for a reload.
    fileTime_ = modificationTime(path_);
    auto dict = readPropertyListDictionary(path_, nullptr, kMaxFileSize);
    stored_ = dict ? std::move(*dict) : Dictionary{};
    struct stat st {};
    // A failed read does not tell its cause here, so the size is checked separately. The message
    // appears only when the refusal begins, not at each reload.
    const bool tooLarge = !dict && ::stat(path_.c_str(), &st) == 0 && std::uint64_t(st.st_size) > kMaxFileSize;
    if (tooLarge && !fileRefused_)
        std::fprintf(stderr, "%s: the user defaults file %s is %lld bytes, more than the %llu read; it is left as it is and the defaults start empty\n",
                     program_invocation_short_name, path_.c_str(), static_cast<long long>(st.st_size),
                     static_cast<unsigned long long>(kMaxFileSize));
    fileRefused_ = tooLarge;
}

const Value* UserDefaults::lookupLocked(std::string_view key) const {
    loadLocked();
    if (const Value* v = stored_.find(key)) return v;
    return registered_.find(key);
}

// Returns a copy made under the lock, since a pointer into the dictionaries could go stale once
// another thread changes them.
Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = lookupLocked(key);
    return v ? *v : Value();
}

// Text is parsed by its leading digits, so "12 apples" gives 12; a missing or unconvertible value
// gives 0.
std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    Value v = objectForKey(key);
    if (const std::string* s = v.string()) return integerFromString(*s);
    return v.toInteger().value_or(0);
}

bool UserDefaults::boolForKey(std::string_view key) const {
    Value v = objectForKey(key);
    if (const std::string* s = v.string()) return boolFromString(*s);
    return v.toBool().value_or(false);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    Value v = objectForKey(key);
    if (const std::string* s = v.string()) return *s;
    return std::nullopt;
}

std::optional<Array> UserDefaults::arrayForKey(std::string_view key) const {
    Value v = objectForKey(key);
    // Moving is fine because v is already a private copy.
    if (Array* a = v.array()) return std::move(*a);
    return std::nullopt;
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
    Value v = objectForKey(key);
    if (Dictionary* d = v.dictionary()) return std::move(*d);
    return std::nullopt;
}

// A null value means removal, handled before locking because removeObjectForKey takes the mutex
// itself. A value that cannot be stored returns false and leaves the old one in place.
bool UserDefaults::setObject(std::string_view key, Value value) {
    if (value.isNull()) {
        removeObjectForKey(key);
        return true;
    }
    if (!storable(value)) return false;
    std::lock_guard lock(mutex_);
    // Load before changing: a load coming later would replace stored_ and lose the new value.
    loadLocked();
    stored_.set(std::string(key), std::move(value));
    dirty_ = true;
    return true;
}

void UserDefaults::setInteger(std::string_view key, std::int64_t value) {
    setObject(key, Value(static_cast<long long>(value)));
}

void UserDefaults::setBool(std::string_view key, bool value) { setObject(key, Value(value)); }

// Only the stored value goes, so a registered default for the key shows through again.
void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    loadLocked();
    if (stored_.erase(key)) dirty_ = true;
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults) registered_.set(key, value);
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    // Reloading happens only with no unsaved changes, which it would discard.
    if (!dirty_) {
        // Pick up what another process wrote meanwhile.
        if (loaded_ && !sameTime(fileTime_, modificationTime(path_))) loaded_ = false;
        return true;
    }
    // Whatever the large file holds is not ours to replace.
    if (fileRefused_) return false;
    makeFolders(parentOf(path_));
    if (!writePropertyList(path_, Value(stored_), PropertyListFormat::XML, 0600)) return false;
    dirty_ = false;
    // Remembers our own write, so the next synchronize does not take it for another process's.
    fileTime_ = modificationTime(path_);
    return true;
}

}  // namespace core
