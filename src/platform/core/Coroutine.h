#pragma once

// The coroutine names the engine's timed routines use, from <coroutine> where the standard library has it.
// Libraries that have only the coroutines TS header (libc++ 14, which the browser build uses) get the same
// names in std from <experimental/coroutine>; Clang 14 accepts the TS names there but warns that they are
// deprecated, which the build's -Werror would turn into an error, so the warning is off wherever this header
// is included. The two branches are chosen by what the library provides, not by platform.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
