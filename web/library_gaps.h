#pragma once

// What the C++ library of Debian's emscripten (libc++ of LLVM 14) lacks of
// C++20 and the core uses, supplied for the browser build only.

#include <memory>
#include <type_traits>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {
template <class T>
    requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t n)
{
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}
} // namespace std
#endif
