#pragma once
// Fontconfig keeps the pointers inside its patterns as offsets, so the leak checker of
// sanitizer builds cannot see that pango's and cairo's font caches still reach them and reports
// them as lost at exit, in every program that draws text. Allocations made while one of these
// scopes is open are left out of the leak report. Every call of this library into pango or
// fontconfig runs inside one; code that calls cairo's or pango's text functions directly should
// do the same. Outside sanitizer builds the scope is empty.

#if defined(__SANITIZE_ADDRESS__)
#define GFX_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GFX_LEAK_CHECKER 1
#endif
#endif

#ifdef GFX_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace gfx {

class FontCacheScope {
public:
#ifdef GFX_LEAK_CHECKER
    FontCacheScope() { __lsan_disable(); }
    ~FontCacheScope() { __lsan_enable(); }
#else
    // User-provided, so that a scope variable does not count as unused.
    FontCacheScope() {}
    ~FontCacheScope() {}
#endif
    FontCacheScope(const FontCacheScope&) = delete;
    FontCacheScope& operator=(const FontCacheScope&) = delete;
};

}  // namespace gfx
