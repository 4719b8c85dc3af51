/*
 * Converts core::Value arguments to and from the D-Bus wire format. Writing follows a signature:
 * write() takes one complete type and recurses into arrays, structs and variants. Reading follows
 * the message: read() asks nextType() what comes next and recurses the same way, while readAll()
 * repeats it to the end. preview() makes a cheaper first pass and rewinds, so that readAll() can
 * follow it. Mismatches found here are thrown as MarshalError through fail(), possibly with the
 * message half written or half read, so the caller must then give that message up.
 */
#include "Marshal.h"

#include <cstdint>
#include <limits>

#include <sdbus-c++/Types.h>
#include <systemd/sd-bus.h>

#include "ipc/FileHandle.h"
#include "ipc/TypedValue.h"

namespace ipc::detail {

namespace {

[[noreturn]] void fail(std::string message) { throw MarshalError{std::move(message)}; }

// sdbus-c++ reads arrays element by element; the sd-bus message underneath can hand over an array
// of fixed-size elements whole, or skip it, in one step.
struct RawMessage : sdbus::Message {
    // Naming msg_ through the derived class gets past its protected access, and the resulting
    // member pointer works on a plain sdbus::Message. The pointer is borrowed, and reading through
    // it moves the same cursor the C++ wrapper uses.
    static sd_bus_message* of(const sdbus::Message& message) {
        return static_cast<sd_bus_message*>(message.*(&RawMessage::msg_));
    }
};

// Size of one element of an array that sd-bus hands over whole; 0 for every other type.
size_t fixedElementSize(std::string_view contents) {
    // A fixed-size element has a one-character signature; "{sv}" or "ay" is longer and answers 0.
    // Strings answer 0 too, as their length varies.
    if (contents.size() != 1) return 0;
    switch (contents[0]) {
        case 'y': return 1;
        case 'n':
        case 'q': return 2;
        case 'b':
        case 'i':
        case 'u': return 4;
        case 'x':
        case 't':
        case 'd': return 8;
        default: return 0;
    }
}

// The bytes of an array of fixed-size elements, in place inside the message.
std::pair<const void*, size_t> readFixedArray(sdbus::Message& message, char element) {
    const void* bytes = nullptr;
    size_t size = 0;
    // Steps over the whole array at once, so no container is entered or left. The pointer is good
    // only while the message lives, and an empty array gives size 0.
    if (sd_bus_message_read_array(RawMessage::of(message), element, &bytes, &size) < 0) {
        fail("malformed array");
    }
    return {bytes, size};
}

// Null for anything that is not a TypedValue, including other objects such as a FileHandle.
std::shared_ptr<TypedValue> typedValue(const core::Value& value) {
    return value.isObject() ? std::dynamic_pointer_cast<TypedValue>(value.object()) : nullptr;
}

// The type of the next value; empty at the end of the message or container (sd-bus reports
// the end as a NUL type character).
std::string nextType(sdbus::Message& message, std::string& contents) {
    // Peeking leaves the cursor in place. For a container, contents receives the inner signature:
    // a{sv} gives type "a" with contents "{sv}", and a struct (si) gives type "r" with contents
    // "si".
    std::string type;
    message.peekType(type, contents);
    if (!type.empty() && type[0] == '\0') type.clear();
    return type;
}

// The types allowed as dictionary keys. A variant is not among them, so callers test for 'v'
// separately.
bool isBasic(char c) {
    return std::string_view("ybnqiuxtdsogh").find(c) != std::string_view::npos;
}

// Length of the complete type starting at pos, or 0 when malformed.
size_t completeTypeLength(std::string_view sig, size_t pos, int depth = 0) {
    // The depth limit bounds the recursion on deeply nested signatures.
    if (pos >= sig.size() || depth > 32) return 0;
    char c = sig[pos];
    if (isBasic(c) || c == 'v') return 1;
    if (c == 'a') {
        // A dictionary entry is accepted only directly after 'a', with one basic key and one
        // complete value. For "a{sv}" at position 0, the key is at 2, the value at 3 and the brace
        // at 4, giving length 5.
        if (pos + 1 < sig.size() && sig[pos + 1] == '{') {
            size_t at = pos + 2;
            if (at >= sig.size() || !isBasic(sig[at])) return 0;
            at += 1;
            size_t valueLength = completeTypeLength(sig, at, depth + 1);
            if (valueLength == 0) return 0;
            at += valueLength;
            if (at >= sig.size() || sig[at] != '}') return 0;
            return at + 1 - pos;
        }
        size_t element = completeTypeLength(sig, pos + 1, depth + 1);
        return element == 0 ? 0 : element + 1;
    }
    if (c == '(') {
        size_t at = pos + 1;
        while (at < sig.size() && sig[at] != ')') {
            size_t field = completeTypeLength(sig, at, depth + 1);
            if (field == 0) return 0;
            at += field;
        }
        // Rejects an unclosed struct and the empty struct "()". For "(si)" the loop stops at
        // position 3 and the length is 4.
        if (at >= sig.size() || at == pos + 1) return 0;
        return at + 1 - pos;
    }
    return 0;
}

// Booleans count as 1 or 0, so they can be sent under any integer type.
int64_t integerOf(const core::Value& value, std::string_view type) {
    if (auto b = value.boolean()) return *b ? 1 : 0;
    if (auto i = value.integer()) return *i;
    fail("expected an integer for type " + std::string(type));
}

template <class T>
T checkedInteger(const core::Value& value, std::string_view type) {
    int64_t v = integerOf(value, type);
    if constexpr (std::is_same_v<T, uint64_t>) {
        // Keeps the bit pattern: -1 goes out as 18446744073709551615. readScalar() casts the other
        // way, so such a value survives a round trip.
        return static_cast<uint64_t>(v);
    } else {
        // Unsigned 32-bit values may come as their signed reading; accept both spellings.
        if constexpr (std::is_unsigned_v<T>) {
            // The window is the signed range of the same width. For "u", -1 becomes 4294967295;
            // for "y", -1 becomes 255, but -129 falls through to the range check and fails.
            if (v < 0 && v >= std::numeric_limits<std::make_signed_t<T>>::min()) {
                return static_cast<T>(v);
            }
        }
        if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            v > static_cast<int64_t>(std::numeric_limits<T>::max())) {
            fail("integer out of range for type " + std::string(type));
        }
        return static_cast<T>(v);
    }
}

// Integers of every width come back as int64_t, so the receiver cannot tell "y" from "x". A "t"
// above the signed maximum reads as negative.
template <class T>
core::Value readScalar(sdbus::Message& message) {
    T item{};
    message >> item;
    if (!message) fail("message ended early");
    if constexpr (std::is_same_v<T, bool>) {
        return core::Value(item);
    } else if constexpr (std::is_same_v<T, double>) {
        return core::Value(item);
    } else {
        return core::Value(static_cast<int64_t>(item));
    }
}

}  // namespace

// Cuts "sa{sv}u" into "s", "a{sv}" and "u". An empty signature is valid and gives no types; a
// malformed one also gives an empty list, so only ok tells the two apart.
std::vector<std::string> splitSignature(std::string_view signature, bool* ok) {
    std::vector<std::string> types;
    size_t pos = 0;
    while (pos < signature.size()) {
        size_t length = completeTypeLength(signature, pos);
        if (length == 0) {
            if (ok) *ok = false;
            return {};
        }
        types.emplace_back(signature.substr(pos, length));
        pos += length;
    }
    if (ok) *ok = true;
    return types;
}

// Picks the type a value travels under when the contract says only "v". Arrays and dictionaries
// use variant elements, so each item chooses its own type in turn and mixed contents are possible.
// A TypedValue overrides the choice with its own signature.
std::string variantSignature(const core::Value& value) {
    switch (value.type()) {
        case core::Value::Type::Bool: return "b";
        case core::Value::Type::Integer: return "x";
        case core::Value::Type::Real: return "d";
        case core::Value::Type::String: return "s";
        case core::Value::Type::Data: return "ay";
        case core::Value::Type::Date: return "x";
        case core::Value::Type::Array: return "av";
        case core::Value::Type::Dictionary: return "a{sv}";
        case core::Value::Type::Object:
            if (std::dynamic_pointer_cast<FileHandle>(value.object())) return "h";
            if (auto typed = typedValue(value)) return typed->signature();
            fail("an object other than a file handle cannot travel");
        case core::Value::Type::Null: break;
    }
    fail("a null value cannot travel in a variant");
}

namespace {

// An array of type "a...": bytes from data, a dictionary for "a{..}", anything else from an array.
void writeArray(sdbus::Message& message, std::string_view type, const core::Value& value) {
    std::string_view element = type.substr(1);
    if (element == "y") {
        const core::Data* bytes = value.data();
        if (!bytes) fail("expected data for type ay");
        message.openContainer("y");
        for (uint8_t byte : *bytes) message << byte;
        message.closeContainer();
        return;
    }
    if (!element.empty() && element[0] == '{') {
        const core::Dictionary* dictionary = value.dictionary();
        if (!dictionary) fail("expected a dictionary for type " + std::string(type));
        // Strips the braces: "{sv}" becomes "sv", with key type "s" and value type "v". The two
        // views point into pair, which must stay alive through the loop.
        std::string pair(element.substr(1, element.size() - 2));
        std::string_view keyType = std::string_view(pair).substr(0, 1);
        std::string_view valueType = std::string_view(pair).substr(1);
        message.openContainer(std::string(element));
        for (const auto& [key, item] : *dictionary) {
            message.openDictEntry(pair);
            // Keys are written as string values, so the key type has to be one that write() fills
            // from a string.
            write(message, keyType, core::Value(key));
            write(message, valueType, item);
            message.closeDictEntry();
        }
        message.closeContainer();
        return;
    }
    const core::Array* items = value.array();
    if (!items) fail("expected an array for type " + std::string(type));
    message.openContainer(std::string(element));
    for (const auto& item : *items) write(message, element, item);
    message.closeContainer();
}

// A struct "(...)" from an array holding exactly one value per field.
void writeStruct(sdbus::Message& message, std::string_view type, const core::Value& value) {
    const core::Array* array = value.array();
    if (!array) fail("expected an array for a struct");
    std::string_view contents = type.substr(1, type.size() - 2);
    auto fields = splitSignature(contents);
    const auto& items = *array;
    // Compared before the struct is opened, so a wrong count adds nothing to the message. "(si)"
    // needs an array of exactly two values.
    if (fields.size() != items.size()) fail("struct field count differs");
    message.openStruct(std::string(contents));
    for (size_t i = 0; i < fields.size(); ++i) write(message, fields[i], items[i]);
    message.closeStruct();
}

}  // namespace

void write(sdbus::Message& message, std::string_view type, const core::Value& value) {
    if (type.empty()) fail("empty type");
    // Under a concrete type the wrapper is dropped and the requested type wins over its signature.
    // Under "v" it must be kept, because variantSignature() still needs that signature.
    if (auto typed = typedValue(value); typed && type != "v") {
        write(message, type, typed->value());
        return;
    }
    switch (type[0]) {
        case 'y': message << checkedInteger<uint8_t>(value, type); return;
        case 'b':
            // Guards the dereference below: other kinds of value fail here instead of reaching an
            // empty optional.
            if (!value.isBool() && !value.isInteger()) fail("expected a boolean");
            message << *value.toBool();
            return;
        case 'n': message << checkedInteger<int16_t>(value, type); return;
        case 'q': message << checkedInteger<uint16_t>(value, type); return;
        case 'i': message << checkedInteger<int32_t>(value, type); return;
        case 'u': message << checkedInteger<uint32_t>(value, type); return;
        case 'x': message << integerOf(value, type); return;
        case 't': message << checkedInteger<uint64_t>(value, type); return;
        case 'd':
            if (!value.isReal() && !value.isInteger()) fail("expected a real");
            message << *value.toReal();
            return;
        case 's':
        case 'o':
        case 'g': {
            const std::string* text = value.string();
            if (!text) fail("expected a string for type " + std::string(type));
            if (type[0] == 's') message << *text;
            else if (type[0] == 'o') message << sdbus::ObjectPath(*text);
            else message << sdbus::Signature(*text);
            return;
        }
        case 'h': {
            auto handle = std::dynamic_pointer_cast<FileHandle>(value.object());
            if (!handle || !handle->descriptor()) fail("expected a file handle");
            // UnixFd duplicates a plain int descriptor, so the handle keeps its own and can be
            // sent again.
            message << sdbus::UnixFd(handle->descriptor().get());
            return;
        }
        case 'v': {
            // A plain 5 opens a variant of "x"; TypedValue "i" holding 5 opens one of "i". The
            // nested write() then gets that concrete type and unwraps the value.
            std::string inner = variantSignature(value);
            message.openVariant(inner);
            write(message, inner, value);
            message.closeVariant();
            return;
        }
        case 'a': writeArray(message, type, value); return;
        case '(': writeStruct(message, type, value); return;
        default: fail("unsupported type " + std::string(type));
    }
}

namespace {

// The array being entered, of element type `contents`: data for bytes, a dictionary for "{..}"
// entries (keys that are not strings written as their number), an array for anything else.
core::Value readArray(sdbus::Message& message, const std::string& contents) {
    // Bytes are copied out in one step, since the returned pointer refers to the message's own
    // buffer.
    if (contents == "y") {
        auto [bytes, size] = readFixedArray(message, 'y');
        const auto* first = static_cast<const uint8_t*>(bytes);
        return core::Value(core::Data(first, first + size));
    }
    message.enterContainer(contents);
    core::Value result;
    if (!contents.empty() && contents[0] == '{') {
        core::Dictionary dictionary;
        std::string pair = contents.substr(1, contents.size() - 2);
        for (;;) {
            std::string c;
            if (nextType(message, c).empty()) break;
            message.enterDictEntry(pair);
            // The key precedes its value on the wire, so these two reads must stay in this order.
            core::Value key = read(message);
            core::Value item = read(message);
            message.exitDictEntry();
            // Strings, object paths and signatures all read as strings and serve as keys directly.
            // A "u" key of 7 becomes "7".
            dictionary.set(key.string() ? *key.string()
                                        : std::to_string(key.toInteger().value_or(0)),
                           std::move(item));
        }
        result = core::Value(std::move(dictionary));
    } else {
        core::Array items;
        for (;;) {
            std::string c;
            if (nextType(message, c).empty()) break;
            items.push_back(read(message));
        }
        result = core::Value(std::move(items));
    }
    // sd-bus refuses to leave a container with unread elements, which is why the loops above run
    // until nextType() is empty.
    message.exitContainer();
    return result;
}

}  // namespace

// Consumes exactly one complete value and leaves the cursor on the next. Calling it at the end of
// the message or container is an error, so loops check nextType() first.
core::Value read(sdbus::Message& message) {
    std::string contents;
    std::string type = nextType(message, contents);
    if (type.empty()) fail("message ended early");
    switch (type[0]) {
        case 'y': return readScalar<uint8_t>(message);
        case 'b': return readScalar<bool>(message);
        case 'n': return readScalar<int16_t>(message);
        case 'q': return readScalar<uint16_t>(message);
        case 'i': return readScalar<int32_t>(message);
        case 'u': return readScalar<uint32_t>(message);
        case 'x': return readScalar<int64_t>(message);
        case 't': return readScalar<uint64_t>(message);
        case 'd': return readScalar<double>(message);
        case 's': {
            std::string s;
            message >> s;
            if (!message) fail("message ended early");
            return core::Value(std::move(s));
        }
        case 'o': {
            sdbus::ObjectPath s;
            message >> s;
            if (!message) fail("message ended early");
            return core::Value(std::string(s));
        }
        case 'g': {
            sdbus::Signature s;
            message >> s;
            if (!message) fail("message ended early");
            return core::Value(std::string(s));
        }
        case 'h': {
            sdbus::UnixFd fd;
            message >> fd;
            if (!message) fail("message ended early");
            // release() gives up the UnixFd's ownership; without it both objects would close the
            // same descriptor.
            return core::Value(FileHandle::adopt(core::FileDescriptor(fd.release())));
        }
        case 'v': {
            // For a variant, contents is the signature of the value inside. The wrapping leaves no
            // trace in the result: a variant holding "i" 5 reads as the integer 5.
            message.enterVariant(contents);
            core::Value inner = read(message);
            message.exitVariant();
            return inner;
        }
        case 'a': return readArray(message, contents);
        // Peeking reports a struct as 'r'. Its fields come back as a plain array, in order, the
        // form writeStruct() takes.
        case 'r':
        case '(': {
            message.enterStruct(contents);
            core::Array fields;
            for (;;) {
                std::string c;
                if (nextType(message, c).empty()) break;
                fields.push_back(read(message));
            }
            message.exitStruct();
            return core::Value(std::move(fields));
        }
        default: fail("unsupported type " + type);
    }
}

// Appends one entry per top-level argument to both lists, so an index means the same argument in
// each. A string, an "ax" of 24 bytes and an a{sv} give the string and two default values in
// basics, and none, 3, none in arrayLengths.
void preview(sdbus::Message& message, std::vector<core::Value>& basics,
             std::vector<std::optional<size_t>>& arrayLengths) {
    for (;;) {
        std::string contents;
        std::string type = nextType(message, contents);
        if (type.empty()) break;
        std::optional<size_t> length;
        core::Value value;
        if (type.size() == 1 && isBasic(type[0])) {
            value = read(message);
        } else if (size_t element = type[0] == 'a' ? fixedElementSize(contents) : 0) {
            // Divides the byte count by the element size without copying the contents. An empty
            // array of this kind gives 0, while arrays of other elements have no length at all.
            length = readFixedArray(message, contents[0]).second / element;
        } else {
            // peekType names a container by its kind; sd-bus skips by the complete type.
            std::string complete = type == "a"   ? "a" + contents
                                   : type == "r" ? "(" + contents + ")"
                                                 : type;
            // The type passed must be complete: "a" with contents "{sv}" is skipped as "a{sv}",
            // and "r" with "si" as "(si)".
            if (sd_bus_message_skip(RawMessage::of(message), complete.c_str()) < 0) fail("malformed argument");
        }
        basics.push_back(std::move(value));
        arrayLengths.push_back(length);
    }
    // Goes back to the very start of the message; otherwise a following readAll() would find
    // nothing left.
    message.rewind(true);
}

// A message without arguments gives an empty list.
std::vector<core::Value> readAll(sdbus::Message& message) {
    std::vector<core::Value> values;
    for (;;) {
        std::string contents;
        if (nextType(message, contents).empty()) break;
        values.push_back(read(message));
    }
    return values;
}

}  // namespace ipc::detail
