#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace engine {

// A fault in the game's own definitions (a type defined twice, a room that
// names no background), found as the game is put together: nothing can go
// on. Thrown where the build has exceptions (the tests catch it); the page,
// built without them, stops (and says it could not start).
[[noreturn]] inline void fault(const std::string& what) {
#if defined(__cpp_exceptions)
    throw std::logic_error(what);
#else
    (void)what;
    std::abort();
#endif
}

}  // namespace engine
