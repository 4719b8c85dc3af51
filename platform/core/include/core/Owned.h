#pragma once
// core::Owned<T, Free>: the owner of one handle that a C library made, given back to the library
// with its own release function when the owner goes, is reset or has another moved into it. It is
// a std::unique_ptr, so it is moved, never copied, and never hands a null handle to Free: a handle
// is released exactly once, also on the early returns of the code that made it.
//
//     using Surface = core::Owned<cairo_surface_t, cairo_surface_destroy>;
//     Surface s(cairo_image_surface_create(...));
//
// A class that holds an Owned member is move-only by that alone. Handles that need more than one
// argument to be released (a mapping and its length, an interface claimed on a device) keep
// their state in a deleter of their own.

#include <memory>

namespace core {

// The deleter: Free is the library's release function, taking the handle's pointer type (or one
// it converts to, such as void*).
template <auto Free>
struct FreeWith {
    template <typename T>
    void operator()(T* handle) const noexcept {
        Free(handle);
    }
};

template <typename T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<Free>>;

}  // namespace core
