#include "core/PropertyList.h"

#include <plist/plist.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>

#include "core/TempFiles.h"

namespace core {

namespace {

// Seconds from the Unix epoch to the property-list epoch (2001-01-01 00:00:00 UTC).
constexpr std::int64_t kPlistEpoch = 978307200;
// Nesting deeper than this is refused rather than risking the stack.
constexpr int kMaxDepth = 256;

struct PlistFree {
    void operator()(void* p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

struct MallocFree {
    void operator()(void* p) const { std::free(p); }
};

void fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

std::optional<Value> toValue(plist_t node, int depth, std::string* error) {
    if (depth > kMaxDepth) {
        fail(error, "property list nested too deeply");
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            // libplist keeps every integer as 64 unsigned bits; negative ones come back as
            // their two's complement.
            std::uint64_t u = 0;
            plist_get_uint_val(node, &u);
            return Value(static_cast<long long>(u));
        }
        case PLIST_UID: {
            std::uint64_t u = 0;
            plist_get_uid_val(node, &u);
            return Value(static_cast<long long>(u));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            char* s = nullptr;
            plist_get_string_val(node, &s);
            std::unique_ptr<char, MallocFree> owned(s);
            return Value(std::string(s ? s : ""));
        }
        case PLIST_DATA: {
            char* bytes = nullptr;
            std::uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            std::unique_ptr<char, MallocFree> owned(bytes);
            const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
            return Value(bytes ? Data(begin, begin + length) : Data{});
        }
        case PLIST_DATE: {
            std::int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            return Value(Date{(std::int64_t(sec) + kPlistEpoch) * 1000000 + usec});
        }
        case PLIST_ARRAY: {
            Array a;
            std::uint32_t n = plist_array_get_size(node);
            a.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                auto item = toValue(plist_array_get_item(node, i), depth + 1, error);
                if (!item) return std::nullopt;
                a.push_back(std::move(*item));
            }
            return Value(std::move(a));
        }
        case PLIST_DICT: {
            Dictionary d;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            std::unique_ptr<void, MallocFree> ownedIter(it);
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, it, &key, &item);
                std::unique_ptr<char, MallocFree> ownedKey(key);
                if (!item) break;
                auto value = toValue(item, depth + 1, error);
                if (!value) return std::nullopt;
                d.set(key ? key : "", std::move(*value));
            }
            return Value(std::move(d));
        }
        default:
            fail(error, "unsupported property-list node");
            return std::nullopt;
    }
}

PlistPtr fromValue(const Value& v, int depth, std::string* error) {
    if (depth > kMaxDepth) {
        fail(error, "value nested too deeply for a property list");
        return nullptr;
    }
    switch (v.type()) {
        case Value::Type::Null:
            fail(error, "a null value has no property-list form");
            return nullptr;
        case Value::Type::Object:
            fail(error, "an object has no property-list form");
            return nullptr;
        case Value::Type::Bool:
            return PlistPtr(plist_new_bool(*v.boolean() ? 1 : 0));
        case Value::Type::Integer:
            return PlistPtr(plist_new_uint(static_cast<std::uint64_t>(*v.integer())));
        case Value::Type::Real:
            return PlistPtr(plist_new_real(*v.real()));
        case Value::Type::String:
            return PlistPtr(plist_new_string(v.string()->c_str()));
        case Value::Type::Data: {
            const Data& d = *v.data();
            return PlistPtr(plist_new_data(reinterpret_cast<const char*>(d.data()), d.size()));
        }
        case Value::Type::Date: {
            std::int64_t micros = v.date()->microsecondsSinceEpoch;
            std::int64_t usec = micros % 1000000;
            std::int64_t sec = micros / 1000000;
            if (usec < 0) {
                usec += 1000000;
                sec -= 1;
            }
            sec -= kPlistEpoch;
            if (sec < std::numeric_limits<std::int32_t>::min() ||
                sec > std::numeric_limits<std::int32_t>::max()) {
                fail(error, "date outside the property-list range");
                return nullptr;
            }
            return PlistPtr(plist_new_date(std::int32_t(sec), std::int32_t(usec)));
        }
        case Value::Type::Array: {
            PlistPtr array(plist_new_array());
            for (const Value& item : *v.array()) {
                PlistPtr node = fromValue(item, depth + 1, error);
                if (!node) return nullptr;
                plist_array_append_item(array.get(), node.release());
            }
            return array;
        }
        case Value::Type::Dictionary: {
            PlistPtr dict(plist_new_dict());
            for (const auto& [key, item] : *v.dictionary()) {
                PlistPtr node = fromValue(item, depth + 1, error);
                if (!node) return nullptr;
                plist_dict_set_item(dict.get(), key.c_str(), node.release());
            }
            return dict;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<Value> propertyListFromData(std::span<const std::uint8_t> bytes,
                                          std::string* error) {
    if (bytes.empty()) {
        fail(error, "empty property list");
        return std::nullopt;
    }
    if (bytes.size() > kMaxPropertyListFileSize) {
        fail(error, "property list too large");
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), std::uint32_t(bytes.size()),
                      &root);
    PlistPtr owned(root);
    if (!root) {
        fail(error, "no property list");
        return std::nullopt;
    }
    return toValue(root, 0, error);
}

std::optional<Value> readPropertyList(const std::string& path, std::string* error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        fail(error, "no file " + path);
        return std::nullopt;
    }
    if (std::uint64_t(st.st_size) > kMaxPropertyListFileSize) {
        fail(error, path + " is too large for a property list");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(error, "cannot read " + path);
        return std::nullopt;
    }
    Data bytes(std::size_t(st.st_size));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(in.gcount()));
    return propertyListFromData(bytes, error);
}

std::optional<Dictionary> readPropertyListDictionary(const std::string& path,
                                                     std::string* error) {
    auto value = readPropertyList(path, error);
    if (!value) return std::nullopt;
    if (Dictionary* d = value->dictionary()) return std::move(*d);
    fail(error, path + " holds no dictionary");
    return std::nullopt;
}

std::optional<std::string> propertyListToXML(const Value& v, std::string* error) {
    PlistPtr root = fromValue(v, 0, error);
    if (!root) return std::nullopt;
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml) {
        fail(error, "cannot serialise the property list");
        return std::nullopt;
    }
    std::string out(xml, length);
    plist_to_xml_free(xml);
    return out;
}

std::optional<Data> propertyListToBinary(const Value& v, std::string* error) {
    PlistPtr root = fromValue(v, 0, error);
    if (!root) return std::nullopt;
    char* bin = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root.get(), &bin, &length);
    if (!bin) {
        fail(error, "cannot serialise the property list");
        return std::nullopt;
    }
    const auto* begin = reinterpret_cast<const std::uint8_t*>(bin);
    Data out(begin, begin + length);
    plist_to_bin_free(bin);
    return out;
}

bool writePropertyList(const std::string& path, const Value& v, PropertyListFormat format,
                       unsigned mode, std::string* error) {
    if (format == PropertyListFormat::XML) {
        auto xml = propertyListToXML(v, error);
        return xml && writeFileAtomically(path, std::string_view(*xml), mode, error);
    }
    auto bin = propertyListToBinary(v, error);
    return bin && writeFileAtomically(path, std::span<const std::uint8_t>(*bin), mode, error);
}

}  // namespace core
