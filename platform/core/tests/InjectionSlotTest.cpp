/*
 * Tests core::InjectionSlot, a holder for a replaceable value: set returns the previous value so
 * that it can be restored, and get hands out a copy that later changes do not touch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/InjectionSlot.h"

TEST(InjectionSlot, SetAnswersWhatItReplacedSoATestCanPutItBack) {
    core::InjectionSlot<std::shared_ptr<std::string>> slot;
    EXPECT_EQ(slot.get(), nullptr);
    auto first = std::make_shared<std::string>("first");
    EXPECT_EQ(slot.set(first), nullptr);
    auto previous = slot.set(std::make_shared<std::string>("second"));
    EXPECT_EQ(previous, first);
    EXPECT_EQ(*slot.get(), "second");
    slot.set(previous);
    EXPECT_EQ(slot.get(), first);
}

TEST(InjectionSlot, AReaderKeepsItsCopyWhileTheSlotChanges) {
    core::InjectionSlot<std::function<int()>> slot([] { return 1; });
    std::function<int()> read = slot.get();
    // Empties the slot, while the function read before still runs.
    slot.set({});
    EXPECT_FALSE(slot.get());
    EXPECT_EQ(read(), 1);
}
