#pragma once
// Property lists (XML and binary) read and written through libplist, converted to and from
// core::Value. Dictionaries keep their order both ways, so a file written from a Value is the
// same every time.
//
// Null values, objects, strings or keys that are no UTF-8 or hold a NUL have no property-list
// form, and XML has none for control characters other than tab, line feed and carriage return:
// writing a value that holds one anywhere fails rather than losing it. Reading refuses strings
// that are no UTF-8. Reading maps UID nodes to integers. Integers read back signed (-1 stays -1).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/Value.h"

namespace core {

enum class PropertyListFormat { XML, Binary };

// Files larger than this are refused before they are read.
inline constexpr std::uint64_t kMaxPropertyListFileSize = 64ull * 1024 * 1024;

// Parses XML or binary property-list bytes (the format is recognised from the bytes). Answers
// nothing, with a reason in *error when given, for bytes that are no property list.
std::optional<Value> propertyListFromData(std::span<const std::uint8_t> bytes,
                                          std::string* error = nullptr);
// Files larger than maxFileSize bytes are refused before a byte of them is read.
std::optional<Value> readPropertyList(const std::string& path, std::string* error = nullptr,
                                      std::uint64_t maxFileSize = kMaxPropertyListFileSize);
// readPropertyList for files that must hold a dictionary: anything else answers nothing.
std::optional<Dictionary> readPropertyListDictionary(const std::string& path,
                                                     std::string* error = nullptr,
                                                     std::uint64_t maxFileSize = kMaxPropertyListFileSize);

// Serialises v; nothing when v holds a null or an object.
std::optional<std::string> propertyListToXML(const Value& v, std::string* error = nullptr);
std::optional<Data> propertyListToBinary(const Value& v, std::string* error = nullptr);

// Writes v atomically (a new file beside the target, then rename), so a reader sees either the
// old file or the whole new one. `mode` is the new file's permission bits.
bool writePropertyList(const std::string& path, const Value& v,
                       PropertyListFormat format = PropertyListFormat::XML,
                       unsigned mode = 0644, std::string* error = nullptr);

}  // namespace core
