#pragma once

// The coroutine support types under one name: the standard header where the library has it,
// the earlier experimental one where it does not yet (the web build's libc++).
#if __has_include(<coroutine>)
#include <coroutine>
namespace tw::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tw::coro
#else
#include <experimental/coroutine>
namespace tw::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tw::coro
#endif
