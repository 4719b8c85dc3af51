#pragma once
// core::Value: one variant for property-list values, defaults and notification user information.
// Dictionaries keep their insertion order, so everything written from them is deterministic.

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <variant>
#include <vector>

namespace core {

class Object;
class Value;

using Data = std::vector<std::uint8_t>;
using Array = std::vector<Value>;

// A point in time with microsecond resolution, counted from the Unix epoch.
struct Date {
    std::int64_t microsecondsSinceEpoch = 0;

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

// An ordered string-keyed map. Setting an existing key replaces its value in place.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);

    std::size_t size() const;
    bool empty() const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // The value for key, or a null value when absent.
    const Value& operator[](std::string_view key) const;

    void set(std::string key, Value value);
    bool erase(std::string_view key);
    void clear();

    std::vector<std::string> keys() const;
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    friend bool operator==(const Dictionary&, const Dictionary&);

private:
    // Large dictionaries (skin key maps hold thousands of keys) also keep an index from key to
    // position, so reading one stays linear instead of quadratic; small ones just scan.
    static constexpr std::size_t kIndexFrom = 32;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void rebuildIndex();

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t(i)) {}
    Value(unsigned i) : v_(std::int64_t(i)) {}
    Value(long i) : v_(std::int64_t(i)) {}
    Value(long long i) : v_(std::int64_t(i)) {}
    Value(unsigned long i) : v_(std::int64_t(i)) {}
    Value(unsigned long long i) : v_(std::int64_t(i)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(core::Data d) : v_(std::move(d)) {}
    Value(core::Date d) : v_(d) {}
    Value(core::Array a) : v_(std::move(a)) {}
    Value(core::Dictionary d) : v_(std::move(d)) {}
    Value(std::shared_ptr<core::Object> o) : v_(std::move(o)) {}
    template <typename T>
        requires std::is_base_of_v<core::Object, T>
    Value(std::shared_ptr<T> o) : v_(std::shared_ptr<core::Object>(std::move(o))) {}

    Type type() const { return Type(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isObject() const { return type() == Type::Object; }

    // Type-checked access: a pointer to the stored value, or null when the type differs.
    const bool* boolean() const { return std::get_if<bool>(&v_); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&v_); }
    const double* real() const { return std::get_if<double>(&v_); }
    const std::string* string() const { return std::get_if<std::string>(&v_); }
    const core::Data* data() const { return std::get_if<core::Data>(&v_); }
    const core::Date* date() const { return std::get_if<core::Date>(&v_); }
    const core::Array* array() const { return std::get_if<core::Array>(&v_); }
    core::Array* array() { return std::get_if<core::Array>(&v_); }
    const core::Dictionary* dictionary() const { return std::get_if<core::Dictionary>(&v_); }
    core::Dictionary* dictionary() { return std::get_if<core::Dictionary>(&v_); }
    std::shared_ptr<core::Object> object() const;

    // Numbers convert between integer, real and bool; anything else answers the fallback.
    std::optional<std::int64_t> toInteger() const;
    std::optional<double> toReal() const;
    std::optional<bool> toBool() const;

    // Shorthand for dictionary look-ups: the value for key, or null when this is no dictionary.
    const Value& operator[](std::string_view key) const;

    friend bool operator==(const Value&, const Value&);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, core::Data, core::Date,
                 core::Array, core::Dictionary, std::shared_ptr<core::Object>>
        v_;
};

// Defined here, where Value is complete: some compilers instantiate the entry vector's members at
// the point of an inline definition inside the class.
inline std::size_t Dictionary::size() const { return entries_.size(); }
inline bool Dictionary::empty() const { return entries_.empty(); }
inline void Dictionary::clear() {
    entries_.clear();
    index_.clear();
}
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const {
    return entries_.begin();
}
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const {
    return entries_.end();
}

}  // namespace core
