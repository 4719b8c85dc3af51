#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "core/Owned.h"

namespace {

// A stand-in for a C library's handle and its release function, which notes what it was given.
struct Handle {
    int id;
};
std::vector<int> released;
void releaseHandle(Handle* h) {
    released.push_back(h ? h->id : -1);
}
// Some libraries release through void*, as the owners of SDL's and GLib's memory do.
void releaseVoid(void* p) { releaseHandle(static_cast<Handle*>(p)); }

using Owned = core::Owned<Handle, releaseHandle>;

static_assert(!std::is_copy_constructible_v<Owned> && !std::is_copy_assignable_v<Owned>);
static_assert(std::is_nothrow_move_constructible_v<Owned> && std::is_nothrow_move_assignable_v<Owned>);

TEST(Owned, ReleasesEachHandleExactlyOnceWhereverItsOwnerEnds) {
    released.clear();
    Handle a{1}, b{2}, c{3}, d{4};
    {
        Owned first(&a);
        Owned second = std::move(first);
        EXPECT_EQ(second.get(), &a);
        EXPECT_TRUE(released.empty()) << "a move hands the handle over without releasing it";

        Owned third(&b);
        second = std::move(third);
        EXPECT_EQ(released, std::vector<int>{1}) << "the handle moved over releases the one it replaces";

        second.reset(&c);
        EXPECT_EQ(released, (std::vector<int>{1, 2}));

        Handle* given = second.release();
        EXPECT_EQ(given, &c);
        releaseHandle(given);  // given up: the caller releases it

        Owned empty;
        Owned nothing(nullptr);
        nothing.reset();
        core::Owned<Handle, releaseVoid> throughVoid(&d);
    }
    EXPECT_EQ(released, (std::vector<int>{1, 2, 3, 4}))
        << "the moved-from and the empty owners release nothing, and no null reaches the library";
}

}  // namespace
