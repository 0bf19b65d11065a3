#pragma once

namespace tw {

// Whether the main thread may wait: not in a browser, where a wait freezes the whole page
// (and a thread of its own would need shared memory the page is not given). Work that would
// wait or run beside the game is skipped there, or left to a later frame.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kMainThreadMayWait = false;
#else
inline constexpr bool kMainThreadMayWait = true;
#endif

}  // namespace tw
