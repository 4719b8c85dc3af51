#pragma once
// core::format: the one formatter for texts that did not come from the code itself (string-table
// entries, descriptions, server answers). It never hands the format to printf, so a translation
// holding "%n", "%s" with too few arguments or a stray "%" cannot read or write memory.
//
// Substituted, taking the arguments in order: %d %i (signed decimal), %u (unsigned decimal),
// %x %X (hexadecimal), %s %@ (the argument's text). Each may carry the flags '-', '0', '+', ' ',
// '#', a width and a precision ("%02X", "%-8s", "%.3d", "%#x") and, on integer conversions, the
// length modifiers h, hh, l, ll, q, j, z, t. "%%" gives "%". Everything else after a '%' ("%n",
// "%f", "%1$s", "%*d", "%ls", a '%' at the end, widths or precisions above kMaxFormatWidth) is
// copied literally and takes no argument. A substitution that finds no argument left is copied literally too; surplus arguments
// are ignored.
//
// Integers: without a length modifier %u %x %X read an argument in the 32-bit range as a 32-bit
// value, so -1 gives "4294967295" and "FFFFFFFF" as the caller's C int did; l, ll, q, j, z and t
// make them 64-bit; h and hh cut every integer conversion to 16 and 8 bits. Reals are truncated
// toward zero, booleans count as 0 and 1. An argument that is no number (a string for %d) leaves
// the sequence literal and is used up, so the arguments after it stay in place.
//
// Texts: %s and %@ show strings as they are and other values as describe() does. Width and
// precision count characters (UTF-8 code points), so a precision never splits a character.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/Value.h"

namespace core {

inline constexpr std::size_t kMaxFormatWidth = 1024;

std::string format(std::string_view fmt, std::initializer_list<Value> args);
std::string format(std::string_view fmt, const Array& args);

// The text %@ shows for a value: strings as they are, integers in decimal, reals in the shortest
// form that reads back the same, booleans "1" and "0", null "(null)", data as hexadecimal bytes
// in groups of four between angle brackets, dates as "2001-01-01 00:00:00 +0000" (UTC), arrays
// and dictionaries in the bracketed multi-line form ("(\n    a,\n    b\n)", "{\n    k = v;\n}"),
// objects by their description() ("(null)" for an empty object pointer).
std::string describe(const Value& v);

}  // namespace core
