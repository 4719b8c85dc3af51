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
    EXPECT_TRUE(Value(1e300).toInteger().has_value() == false);
}
