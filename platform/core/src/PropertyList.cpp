#include "core/PropertyList.h"

#include <plist/plist.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "core/Bytes.h"
#include "core/Owned.h"
#include "core/TempFiles.h"
#include "core/Utf8.h"
#include "core/WholeFile.h"

namespace core {

namespace {

// Seconds from the Unix epoch to the property-list epoch (2001-01-01 00:00:00 UTC).
constexpr std::int64_t kPlistEpoch = 978307200;
// Nesting deeper than this is refused rather than risking the stack.
constexpr int kMaxDepth = 256;

using PlistPtr = core::Owned<void, plist_free>;
template <typename T>
using Malloced = core::Owned<T, ::free>;

void fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// XML 1.0 has no form for control characters other than tab, line feed and carriage return;
// libplist's writer drops them silently.
bool hasXMLForm(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

// Property-list strings are Unicode; libplist passes other bytes through on reading and mangles
// them on writing, so they are refused both ways.
bool checkText(std::string_view s, bool xml, std::string* error) {
    if (!isValidUtf8(s)) {
        fail(error, "a string of the property list is no UTF-8");
        return false;
    }
    if (xml && !hasXMLForm(s)) {
        fail(error, "a string holds a control character XML cannot carry");
        return false;
    }
    return true;
}

// The binary format's numbers are big-endian, 1 to 8 bytes wide; every caller has checked that
// the bytes are there.
std::uint64_t readBigEndian(std::span<const std::uint8_t> bytes, std::uint64_t at, unsigned n) {
    return core::ByteReader(bytes, std::endian::big).uintAt(at, n).value_or(0);
}

// Reads the count of a binary object whose marker is at `at`: the marker's low nibble, or an
// integer object after it when the nibble is 15. Sets `pos` to the first byte after the count.
bool binaryCount(std::span<const std::uint8_t> bytes, std::uint64_t at, std::uint64_t end,
                 std::uint64_t& count, std::uint64_t& pos) {
    count = bytes[std::size_t(at)] & 0x0F;
    pos = at + 1;
    if (count != 0x0F) return true;
    if (pos >= end || (bytes[std::size_t(pos)] >> 4) != 1) return false;
    const unsigned n = 1u << (bytes[std::size_t(pos)] & 0x0F);
    if (n > 8 || pos + 1 + n > end) return false;
    count = readBigEndian(bytes, pos + 1, n);
    pos += 1 + n;
    return true;
}

// libplist 2.2 has two ways to bring the process down on a crafted binary file: it asserts (and
// so aborts) on a string or key with a NUL inside, and it recurses once per level of nesting, so
// a deep enough file overflows the stack. Such files are refused before libplist sees them: the
// strings of every object the offset table names are checked, the nesting below the top object
// is measured, and a table, count or reference that does not fit in the bytes is refused too.
bool binaryIsSafe(std::span<const std::uint8_t> bytes) {
    constexpr std::uint64_t kHeader = 8, kTrailer = 32;
    const std::uint64_t size = bytes.size();
    if (size < kHeader + kTrailer) return false;
    const std::uint64_t trailer = size - kTrailer;
    const unsigned offsetSize = bytes[std::size_t(trailer + 6)];
    const unsigned refSize = bytes[std::size_t(trailer + 7)];
    const std::uint64_t count = readBigEndian(bytes, trailer + 8, 8);
    const std::uint64_t top = readBigEndian(bytes, trailer + 16, 8);
    const std::uint64_t table = readBigEndian(bytes, trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || table > trailer)
        return false;
    if (count > (trailer - table) / offsetSize || top >= count) return false;

    std::vector<std::uint64_t> offsets(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = readBigEndian(bytes, table + i * offsetSize, offsetSize);
        if (at >= table) return false;
        offsets[std::size_t(i)] = at;
        const unsigned kind = bytes[std::size_t(at)] >> 4;
        if (kind != 5 && kind != 6) continue;  // 5: ASCII string, 6: UTF-16 string
        std::uint64_t length = 0, pos = 0;
        if (!binaryCount(bytes, at, table, length, pos)) return false;
        const std::uint64_t unit = kind == 6 ? 2 : 1;
        if (length > (table - pos) / unit) return false;
        for (std::uint64_t k = 0; k < length; ++k) {
            const std::uint64_t c = pos + k * unit;
            if (bytes[std::size_t(c)] == 0 && (unit == 1 || bytes[std::size_t(c + 1)] == 0))
                return false;
        }
    }

    // Depth of the object graph from the top object, without recursion of our own. A reference
    // back to an object still being walked (a cycle) is refused as well.
    enum : std::uint8_t { kUnseen, kOpen, kDone };
    std::vector<std::uint8_t> state(static_cast<std::size_t>(count), kUnseen);
    struct Frame {
        std::uint64_t object, next, end;
    };
    std::vector<Frame> stack;
    auto open = [&](std::uint64_t object) {
        state[std::size_t(object)] = kOpen;
        const std::uint64_t at = offsets[std::size_t(object)];
        const unsigned kind = bytes[std::size_t(at)] >> 4;
        std::uint64_t n = 0, pos = at + 1;
        if (kind == 0xA || kind == 0xC || kind == 0xD) {  // array, set, dictionary
            if (!binaryCount(bytes, at, table, n, pos)) return false;
            if (kind == 0xD) {
                if (n > (table - pos) / (2 * refSize)) return false;
                n *= 2;
            } else if (n > (table - pos) / refSize) {
                return false;
            }
        }
        stack.push_back({object, pos, pos + n * refSize});
        return stack.size() <= std::size_t(kMaxDepth) + 1;
    };
    if (!open(top)) return false;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.end) {
            state[std::size_t(f.object)] = kDone;
            stack.pop_back();
            continue;
        }
        const std::uint64_t child = readBigEndian(bytes, f.next, refSize);
        f.next += refSize;
        if (child >= count || state[std::size_t(child)] == kOpen) return false;
        if (state[std::size_t(child)] == kUnseen && !open(child)) return false;
    }
    return true;
}

// The same limit for XML, counted over the container elements before libplist's recursive
// parser sees them. Text cannot hold a raw '<', so every one starts markup; a comment that
// happens to hold container tags counts them too, which errs on the side of refusing.
bool xmlNestingFits(std::string_view xml) {
    int depth = 0;
    for (std::size_t i = xml.find('<'); i != std::string_view::npos; i = xml.find('<', i + 1)) {
        std::string_view rest = xml.substr(i + 1);
        const bool closing = !rest.empty() && rest.front() == '/';
        if (closing) rest.remove_prefix(1);
        std::size_t name = rest.starts_with("array") ? 5 : rest.starts_with("dict") ? 4 : 0;
        if (name == 0) continue;
        const char after = name < rest.size() ? rest[name] : '\0';
        if (after != '>' && after != '/' && after != ' ' && after != '\t' && after != '\n' &&
            after != '\r')
            continue;
        if (closing) {
            if (depth > 0) --depth;
            continue;
        }
        const std::size_t gt = rest.find('>');
        if (gt != std::string_view::npos && gt > 0 && rest[gt - 1] == '/') continue;  // <array/>
        if (++depth > kMaxDepth) return false;
    }
    return true;
}

std::optional<Value> toValue(plist_t node, int depth, std::string* error);

std::optional<Value> stringValue(plist_t node, std::string* error) {
    // The pointer form: plist_get_string_val asserts (and so aborts the process) on a
    // string with a NUL inside, which a crafted binary file can hold.
    std::uint64_t length = 0;
    const char* s = plist_get_string_ptr(node, &length);
    std::string text(s ? s : "", s ? length : 0);
    if (text.find('\0') != std::string::npos) {
        fail(error, "a string of the property list holds a NUL character");
        return std::nullopt;
    }
    if (!checkText(text, false, error)) return std::nullopt;
    return Value(std::move(text));
}

Value dateValue(plist_t node) {
    // libplist 2.2 answers the whole seconds truncated toward zero and the microseconds
    // without their sign (and truncated too): the sign comes from the seconds. Within
    // the one second before the epoch the sign is lost in libplist itself.
    std::int32_t sec = 0, usec = 0;
    plist_get_date_val(node, &sec, &usec);
    // A crafted file can give any 32-bit microseconds: widen before negating.
    std::int64_t fraction = usec;
    std::int64_t micros = std::int64_t(sec) * 1000000 + (sec < 0 ? -fraction : fraction);
    return Value(Date{micros + kPlistEpoch * 1000000});
}

std::optional<Value> arrayValue(plist_t node, int depth, std::string* error) {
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

std::optional<Value> dictionaryValue(plist_t node, int depth, std::string* error) {
    Dictionary d;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    Malloced<void> ownedIter(it);
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        Malloced<char> ownedKey(key);
        if (!item) break;
        if (key && !checkText(key, false, error)) return std::nullopt;
        auto value = toValue(item, depth + 1, error);
        if (!value) return std::nullopt;
        d.set(key ? key : "", std::move(*value));
    }
    return Value(std::move(d));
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
        case PLIST_STRING: return stringValue(node, error);
        case PLIST_DATA: {
            char* bytes = nullptr;
            std::uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            Malloced<char> owned(bytes);
            const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
            return Value(bytes ? Data(begin, begin + length) : Data{});
        }
        case PLIST_DATE: return dateValue(node);
        case PLIST_ARRAY: return arrayValue(node, depth, error);
        case PLIST_DICT: return dictionaryValue(node, depth, error);
        default:
            fail(error, "unsupported property-list node");
            return std::nullopt;
    }
}

PlistPtr fromValue(const Value& v, bool xml, int depth, std::string* error) {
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
            // A string with a NUL would end early in libplist's C strings.
            if (v.string()->find('\0') != std::string::npos) {
                fail(error, "a string holds a NUL character");
                return nullptr;
            }
            if (!checkText(*v.string(), xml, error)) return nullptr;
            return PlistPtr(plist_new_string(v.string()->c_str()));
        case Value::Type::Data: {
            const Data& d = *v.data();
            return PlistPtr(plist_new_data(reinterpret_cast<const char*>(d.data()), d.size()));
        }
        case Value::Type::Date: {
            // Seconds and microseconds of one sign, as libplist adds them into one double.
            std::int64_t micros = v.date()->microsecondsSinceEpoch - kPlistEpoch * 1000000;
            std::int64_t sec = micros / 1000000;
            std::int64_t usec = micros % 1000000;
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
                PlistPtr node = fromValue(item, xml, depth + 1, error);
                if (!node) return nullptr;
                plist_array_append_item(array.get(), node.release());
            }
            return array;
        }
        case Value::Type::Dictionary: {
            PlistPtr dict(plist_new_dict());
            for (const auto& [key, item] : *v.dictionary()) {
                if (key.find('\0') != std::string::npos || !checkText(key, xml, error)) {
                    fail(error, "a dictionary key that no property list can hold");
                    return nullptr;
                }
                PlistPtr node = fromValue(item, xml, depth + 1, error);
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
    const char* raw = reinterpret_cast<const char*>(bytes.data());
    if (plist_is_binary(raw, std::uint32_t(bytes.size()))) {
        if (!binaryIsSafe(bytes)) {
            fail(error, "a binary property list that is damaged, nested too deeply or holds a "
                        "NUL in a string");
            return std::nullopt;
        }
    } else if (!xmlNestingFits(std::string_view(raw, bytes.size()))) {
        fail(error, "property list nested too deeply");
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

std::optional<Value> readPropertyList(const std::string& path, std::string* error, std::uint64_t maxFileSize) {
    const FileContents file = readWholeFile(path, maxFileSize);
    if (!file) {
        fail(error, file.error);
        return std::nullopt;
    }
    return propertyListFromData(file.bytes, error);
}

std::optional<Dictionary> readPropertyListDictionary(const std::string& path, std::string* error,
                                                     std::uint64_t maxFileSize) {
    auto value = readPropertyList(path, error, maxFileSize);
    if (!value) return std::nullopt;
    if (Dictionary* d = value->dictionary()) return std::move(*d);
    fail(error, path + " holds no dictionary");
    return std::nullopt;
}

std::optional<std::string> propertyListToXML(const Value& v, std::string* error) {
    PlistPtr root = fromValue(v, true, 0, error);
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
    PlistPtr root = fromValue(v, false, 0, error);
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
