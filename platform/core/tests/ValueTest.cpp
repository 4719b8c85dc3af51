/*
 * Checks the variant value type and the dictionary built on it: keys keep the order of insertion,
 * typed access answers null on a mismatch, and number conversion refuses what does not fit. The
 * dictionary rules are tested again at a size where look-ups go through an index.
 */
#include <gtest/gtest.h>

#include "core/Value.h"

using core::Dictionary;
using core::Value;

TEST(Value, DictionaryKeepsInsertionOrderAndReplacesInPlace) {
    Dictionary d{{"b", 1}, {"a", "x"}, {"c", 2.5}};
    d.set("a", Value(core::Array{Value(true), Value(nullptr)}));
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"b", "a", "c"}));
    ASSERT_NE(d["a"].array(), nullptr);
    EXPECT_EQ(d["a"].array()->size(), 2u);
    EXPECT_TRUE(d["missing"].isNull());
}

TEST(Value, TypedAccessAnswersNullForAnotherType) {
    Value s("text");
    EXPECT_EQ(s.integer(), nullptr);
    EXPECT_EQ(s.dictionary(), nullptr);
    EXPECT_EQ(*s.string(), "text");
    EXPECT_FALSE(s.toInteger().has_value());
    EXPECT_EQ(Value(3.9).toInteger(), 3);
    EXPECT_EQ(Value(-7).toReal(), -7.0);
    // Far outside the int64 range, so there is no result at all, not a clamped one.
    EXPECT_TRUE(Value(1e300).toInteger().has_value() == false);
}

// Past a few dozen keys a dictionary also indexes its keys; order, replacement and removal must
// behave exactly as in a small one.
TEST(Dictionary, LargeDictionariesKeepOrderThroughReplaceAndErase) {
    core::Dictionary d;
    for (int i = 0; i < 100; ++i) d.set("k" + std::to_string(i), core::Value(i));
    d.set("k5", core::Value("five"));
    ASSERT_TRUE(d.erase("k0"));
    EXPECT_FALSE(d.erase("k0"));
    // An erased key loses its place and returns at the end, whereas replacing k5 above kept its
    // position.
    d.set("k0", core::Value(-1));
    ASSERT_EQ(d.size(), 100u);
    auto keys = d.keys();
    EXPECT_EQ(keys.front(), "k1");
    EXPECT_EQ(keys.back(), "k0");
    EXPECT_EQ(d["k5"], core::Value("five"));
    EXPECT_EQ(d["k99"], core::Value(99));
    EXPECT_EQ(d["k0"], core::Value(-1));
    EXPECT_TRUE(d["k100"].isNull());
    // Shrinking below the index threshold and copying keep the look-ups right.
    for (int i = 1; i < 90; ++i) d.erase("k" + std::to_string(i));
    core::Dictionary copy = d;
    // Erasing k1 to k89 leaves k90 to k99 and the re-added k0.
    EXPECT_EQ(copy.size(), 11u);
    EXPECT_EQ(copy["k95"], core::Value(95));
    EXPECT_TRUE(copy["k50"].isNull());
    copy.clear();
    EXPECT_TRUE(copy["k95"].isNull());
}
