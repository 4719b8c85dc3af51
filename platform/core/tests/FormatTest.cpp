#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/Format.h"
#include "core/Object.h"

using core::Value;

namespace {

struct Case {
    const char* fmt;
    std::vector<Value> args;
    const char* expected;
};

// Keeps the test names readable (and free of the bytes of the struct).
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.fmt << '"'; }

class FormatTable : public testing::TestWithParam<Case> {};

TEST_P(FormatTable, Substitutes) {
    const Case& c = GetParam();
    EXPECT_EQ(core::format(c.fmt, core::Array(c.args)), c.expected) << "format: " << c.fmt;
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, FormatTable,
    testing::Values(
        Case{"_NG_%u", {7}, "_NG_7"},
        Case{"%02X-%02X-%02X", {0, 0xab, 5}, "00-AB-05"},
        Case{"%04d", {0}, "0000"},
        Case{"%d|%i|%+d|% d", {-12, 34, 5, 6}, "-12|34|+5| 6"},
        Case{"[%5d][%-5d][%05d]", {42, 42, -42}, "[   42][42   ][-0042]"},
        Case{"%.3d|%.0d|%8.3d", {7, 0, -7}, "007||    -007"},
        Case{"%x|%X|%#x|%#x", {255, 255, 255, 0}, "ff|FF|0xff|0"},
        // A C int's -1: 32-bit without a length modifier, 64-bit with one, cut by h and hh.
        Case{"%X %u", {-1, -1}, "FFFFFFFF 4294967295"},
        Case{"%lX %llu", {-1, -1}, "FFFFFFFFFFFFFFFF 18446744073709551615"},
        Case{"%hx %hhX %hd", {-1, 0x1ff, 70000}, "ffff FF 4464"},
        Case{"%d %ld", {5000000000LL, -5000000000LL}, "5000000000 -5000000000"},
        Case{"%d %d %x", {true, 3.9, -2.5}, "1 3 fffffffe"},
        Case{"%s and %@", {"text", "more"}, "text and more"},
        Case{"[%6s][%-6s][%.2s]", {"ab", "ab", "abcdef"}, "[    ab][ab    ][ab]"},
        // Width and precision count characters, so a precision never splits one.
        Case{"[%4s][%.1s]", {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"}, "[ \xc3\xa9t\xc3\xa9][\xc3\xa9]"},
        // Broken text counts as it decodes: a sequence cut short and a stray continuation are one
        // character each, and are passed on as they are.
        Case{"[%.1s][%3s]", {"\xe6\x97z", "\x80"}, "[\xe6\x97][  \x80]"},
        Case{"%@ %@ %s", {12, 1.5, false}, "12 1.5 0"},
        Case{"100%% of %d", {3}, "100% of 3"},
        Case{"%%d", {1}, "%d"}));

INSTANTIATE_TEST_SUITE_P(
    Literal, FormatTable,
    testing::Values(
        // Sequences that printf would act on stay text and take no argument.
        Case{"%n%d", {1}, "%n1"},
        Case{"%f %d", {2}, "%f 2"},
        Case{"%1$s %s", {"a"}, "%1$s a"},
        Case{"%*d|%d", {9}, "%*d|9"},
        Case{"%5.2f", {1.0}, "%5.2f"},
        Case{"%lf %hs", {1.0}, "%lf %hs"},
        Case{"end %", {1}, "end %"},
        Case{"%-", {}, "%-"},
        Case{"%\xc3\xa9", {1}, "%\xc3\xa9"},
        // Too few arguments: the rest stay as written.
        Case{"%d %s %02X", {1}, "1 %s %02X"},
        Case{"%@", {}, "%@"},
        // A width beyond the limit is no substitution, so it cannot ask for gigabytes.
        Case{"%999999999d", {1}, "%999999999d"},
        Case{"%.999999999s", {"a"}, "%.999999999s"},
        // An argument of the wrong kind is used up and leaves its sequence as text.
        Case{"%d %d", {"seven", 8}, "%d 8"},
        Case{"%s", {1, 2}, "1"}));

TEST(Format, InitializerListForm) {
    EXPECT_EQ(core::format("%@\r%@", {"line 1", "line 2"}), "line 1\rline 2");
    EXPECT_EQ(core::format("Ver. %@", {""}), "Ver. ");
    EXPECT_EQ(core::format("", {1}), "");
}

TEST(Format, IntegerExtremes) {
    EXPECT_EQ(core::format("%d", {INT64_MIN}), "-9223372036854775808");
    EXPECT_EQ(core::format("%lu", {INT64_MIN}), "9223372036854775808");
    EXPECT_EQ(core::format("%d %d", {1e300, -1e300}), "9223372036854775807 -9223372036854775808");
}

class Described : public core::Object {
public:
    std::string description() const override { return "<Described 7>"; }
};

TEST(Describe, ObjectsDescribeThemselves) {
    auto object = core::make<Described>();
    EXPECT_EQ(core::format("[%@] [%s] [%@]", {object, object, std::shared_ptr<core::Object>()}),
              "[<Described 7>] [<Described 7>] [(null)]");
}

TEST(Describe, ValuesOfEveryKind) {
    EXPECT_EQ(core::describe(Value()), "(null)");
    EXPECT_EQ(core::describe(Value(core::Data{0x0a, 0x1b, 0x2c, 0x3d, 0x4e})), "<0a1b2c3d 4e>");
    EXPECT_EQ(core::describe(Value(core::Date{0})), "1970-01-01 00:00:00 +0000");
    EXPECT_EQ(core::describe(Value(core::Date{-1})), "1969-12-31 23:59:59 +0000");
    Value nested(core::Dictionary{{"k", Value(core::Array{1, "b"})}, {"e", Value(core::Array{})}});
    EXPECT_EQ(core::describe(nested), "{\n    k = (\n        1,\n        b\n    );\n    e = (\n    );\n}");
    EXPECT_EQ(core::format("%@", {nested}), core::describe(nested));
}

}  // namespace
