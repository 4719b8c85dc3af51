/*
 * Expands printf-like text from a list of Values and renders any Value as readable text.
 * formatArgs scans the text once, parseSpec turns each sequence into a Spec, and appendInteger or
 * appendText writes the argument through pad. Text conversions use describe for values that are
 * not strings. There is no error result: a sequence that cannot be parsed or filled stays in the
 * output as written.
 */
#include "core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>

#include "core/Object.h"
#include "core/Utf8.h"

namespace core {

namespace {

enum class Length { None, Char, Short, Long };

struct Spec {
    bool left = false, zero = false, plus = false, space = false, alternate = false;
    std::size_t width = 0;
    // Absent and 0 differ: "%s" prints the whole text, "%.0s" none of it. A dot without digits
    // counts as 0.
    std::optional<std::size_t> precision;
    Length length = Length::None;
    char conversion = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal count; nothing when it exceeds the width limit (the sequence then stays
// literal instead of asking for a huge allocation).
std::optional<std::size_t> readCount(std::string_view s, std::size_t& i) {
    std::size_t n = 0;
    while (i < s.size() && isDigit(s[i])) {
        n = n * 10 + std::size_t(s[i] - '0');
        // Tested after each digit, so the count cannot overflow however many follow. No digits at
        // all give 0, not a failure.
        if (n > kMaxFormatWidth) return std::nullopt;
        ++i;
    }
    return n;
}

// Parses the sequence after the '%' at `start`; on success `end` is one past the conversion.
std::optional<Spec> parseSpec(std::string_view s, std::size_t start, std::size_t& end) {
    Spec spec;
    std::size_t i = start + 1;
    // A '0' is a flag only before the width starts: "%05d" is zero padding with width 5, while
    // "%10d" has width 10 and no flag.
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '-') spec.left = true;
        else if (c == '0') spec.zero = true;
        else if (c == '+') spec.plus = true;
        else if (c == ' ') spec.space = true;
        else if (c == '#') spec.alternate = true;
        else break;
    }
    auto width = readCount(s, i);
    if (!width) return std::nullopt;
    spec.width = *width;
    if (i < s.size() && s[i] == '.') {
        ++i;
        auto precision = readCount(s, i);
        if (!precision) return std::nullopt;
        spec.precision = *precision;
    }
    if (i < s.size()) {
        char c = s[i];
        if (c == 'h') {
            ++i;
            spec.length = Length::Short;
            if (i < s.size() && s[i] == 'h') {
                ++i;
                spec.length = Length::Char;
            }
        } else if (c == 'l') {
            ++i;
            // Integers arrive as 64-bit values, so the wider length letters all mean the same
            // here: no narrowing.
            spec.length = Length::Long;
            if (i < s.size() && s[i] == 'l') ++i;
        } else if (c == 'q' || c == 'j' || c == 'z' || c == 't') {
            ++i;
            spec.length = Length::Long;
        }
    }
    if (i >= s.size()) return std::nullopt;
    switch (s[i]) {
        case 's': case '@':
            if (spec.length != Length::None) return std::nullopt;
            [[fallthrough]];
        case 'd': case 'i': case 'u': case 'x': case 'X':
            spec.conversion = s[i];
            end = i + 1;
            return spec;
        // Other conversions, such as "%f" or a "*" width, leave the sequence literal.
        default:
            return std::nullopt;
    }
}

// `length` is the body's length in characters, not bytes, so non-ASCII text lines up: "é" takes
// two bytes but gets two blanks in a width of 3.
void pad(std::string& out, std::string_view body, const Spec& spec, std::size_t length) {
    std::size_t fill = spec.width > length ? spec.width - length : 0;
    if (!spec.left) out.append(fill, ' ');
    out.append(body);
    if (spec.left) out.append(fill, ' ');
}

std::optional<std::int64_t> integerArgument(const Value& v) {
    if (const bool* b = v.boolean()) return *b ? 1 : 0;
    if (const std::int64_t* i = v.integer()) return *i;
    if (const double* d = v.real()) {
        // Out-of-range reals have no integer value; clamp rather than invoke undefined behaviour.
        if (std::isnan(*d)) return 0;
        // The limit is 2^63, one above the largest int64, which a double cannot hold exactly;
        // hence >= and not >.
        if (*d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
        if (*d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
        return std::int64_t(*d);
    }
    return std::nullopt;
}

bool appendInteger(std::string& out, const Spec& spec, const Value& arg) {
    auto value = integerArgument(arg);
    if (!value) return false;
    const bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
    std::int64_t v = *value;
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (isSigned) {
        // Narrows as printf does: "%hd" prints 65537 as 1, and "%hhd" prints 200 as -56.
        if (spec.length == Length::Short) v = std::int16_t(v);
        else if (spec.length == Length::Char) v = std::int8_t(v);
        negative = v < 0;
        // Negating as unsigned also works for the smallest int64, whose positive counterpart does
        // not fit the signed type.
        magnitude = negative ? 0 - std::uint64_t(v) : std::uint64_t(v);
    } else {
        // Without a length, values that fit 32 bits print as 32-bit ones: -1 with "%u" gives
        // 4294967295, with "%lu" 18446744073709551615. Values outside that range keep all 64 bits
        // instead of being cut.
        std::uint64_t u = std::uint64_t(v);
        if (spec.length == Length::Short) u = std::uint16_t(u);
        else if (spec.length == Length::Char) u = std::uint8_t(u);
        else if (spec.length == Length::None && v >= std::numeric_limits<std::int32_t>::min() &&
                 v <= std::int64_t(std::numeric_limits<std::uint32_t>::max()))
            u = std::uint32_t(u);
        magnitude = u;
    }

    // The largest 64-bit number has 20 decimal digits, so to_chars cannot run out of room.
    char buffer[32];
    int base = (spec.conversion == 'x' || spec.conversion == 'X') ? 16 : 10;
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base);
    (void)ec;
    std::string digits(buffer, ptr);
    if (spec.conversion == 'X')
        for (char& c : digits)
            if (c >= 'a' && c <= 'f') c = char(c - 'a' + 'A');
    if (spec.precision) {
        // As printf: a precision is the least number of digits, and 0 with precision 0 is empty.
        if (*spec.precision == 0 && magnitude == 0) digits.clear();
        if (digits.size() < *spec.precision)
            digits.insert(0, *spec.precision - digits.size(), '0');
    }

    std::string prefix;
    if (isSigned) {
        if (negative) prefix = "-";
        else if (spec.plus) prefix = "+";
        else if (spec.space) prefix = " ";
    } else if (spec.alternate && base == 16 && magnitude != 0) {
        prefix = spec.conversion == 'X' ? "0X" : "0x";
    }

    std::size_t length = prefix.size() + digits.size();
    // Zeros go between the prefix and the digits: 255 with "%#06x" has length 4 and becomes
    // "0x00ff". A '-' flag or a precision turns this off, and pad then fills with blanks.
    if (spec.zero && !spec.left && !spec.precision && spec.width > length) {
        digits.insert(0, spec.width - length, '0');
        length = spec.width;
    }
    pad(out, prefix + digits, spec, length);
    return true;
}

void appendText(std::string& out, const Spec& spec, const Value& arg) {
    // Declared out here because `body` may point into it until pad has run.
    std::string text;
    std::string_view body;
    if (const std::string* s = arg.string()) {
        body = *s;
    } else {
        text = describe(arg);
        body = text;
    }
    // The precision counts code points, so a multi-byte character is not cut in half.
    if (spec.precision) body = firstCodePoints(body, *spec.precision);
    pad(out, body, spec, codePointCount(body));
}

std::string formatArgs(std::string_view fmt, const Value* args, std::size_t count) {
    std::string out;
    out.reserve(fmt.size());
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < fmt.size()) {
        char c = fmt[i];
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        // Prose needs the doubled sign: "50% done" holds the valid sequence "% d" and would take
        // an argument.
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        std::size_t end = 0;
        auto spec = parseSpec(fmt, i, end);
        // The argument is taken only after this test, so a malformed sequence does not shift the
        // later ones.
        if (!spec || next >= count) {
            // Literal: copy the '%' and carry on with the characters after it as plain text.
            out.push_back('%');
            ++i;
            continue;
        }
        const Value& arg = args[next++];
        if (spec->conversion == 's' || spec->conversion == '@') {
            appendText(out, *spec, arg);
        } else if (!appendInteger(out, *spec, arg)) {
            // An argument of the wrong type is used up all the same: "%d %s" with the strings "a"
            // and "b" gives "%d b".
            out.append(fmt.substr(i, end - i));
        }
        i = end;
    }
    return out;
}

void appendHexByte(std::string& out, std::uint8_t b) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
}

std::string indent(int level) { return std::string(std::size_t(level) * 4, ' '); }

// Appends `v` at nesting depth `level`. The caller has already indented the first line; containers
// indent their entries one level deeper and their closing bracket at `level`.
void describeInto(std::string& out, const Value& v, int level) {
    switch (v.type()) {
        case Value::Type::Null:
            out += "(null)";
            break;
        case Value::Type::Bool:
            out += *v.boolean() ? "1" : "0";
            break;
        case Value::Type::Integer:
            out += std::to_string(*v.integer());
            break;
        case Value::Type::Real: {
            char buffer[64];
            // Without a format argument to_chars gives the shortest text that reads back as the
            // same number: 0.1 stays "0.1" and 1.0 becomes "1".
            auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, *v.real());
            (void)ec;
            out.append(buffer, ptr);
            break;
        }
        case Value::Type::String:
            out += *v.string();
            break;
        case Value::Type::Data: {
            out.push_back('<');
            const Data& d = *v.data();
            for (std::size_t i = 0; i < d.size(); ++i) {
                // Groups of four bytes: 1 to 5 print as <01020304 05>.
                if (i > 0 && i % 4 == 0) out.push_back(' ');
                appendHexByte(out, d[i]);
            }
            out.push_back('>');
            break;
        }
        case Value::Type::Date: {
            std::int64_t micros = v.date()->microsecondsSinceEpoch;
            // Rounds down, where division alone would round towards zero: -1 microsecond is second
            // -1, so it prints as 23:59:59 on the last day of 1969. The fraction is dropped.
            std::time_t seconds = std::time_t(micros / 1000000 - (micros % 1000000 < 0 ? 1 : 0));
            std::tm tm{};
            char buffer[64];
            if (gmtime_r(&seconds, &tm) &&
                std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &tm) > 0)
                out += buffer;
            break;
        }
        case Value::Type::Array: {
            const Array& a = *v.array();
            out += "(\n";
            for (std::size_t i = 0; i < a.size(); ++i) {
                out += indent(level + 1);
                describeInto(out, a[i], level + 1);
                out += i + 1 < a.size() ? ",\n" : "\n";
            }
            out += indent(level) + ")";
            break;
        }
        case Value::Type::Dictionary: {
            out += "{\n";
            for (const auto& [key, value] : *v.dictionary()) {
                out += indent(level + 1) + key + " = ";
                describeInto(out, value, level + 1);
                out += ";\n";
            }
            out += indent(level) + "}";
            break;
        }
        case Value::Type::Object:
            // A Value can have the object type and still hold a null pointer.
            if (auto object = v.object()) out += object->description();
            else out += "(null)";
            break;
    }
}

}  // namespace

std::string format(std::string_view fmt, std::initializer_list<Value> args) {
    return formatArgs(fmt, args.begin(), args.size());
}

std::string format(std::string_view fmt, const Array& args) {
    return formatArgs(fmt, args.data(), args.size());
}

std::string describe(const Value& v) {
    std::string out;
    describeInto(out, v, 0);
    return out;
}

}  // namespace core
