// Shared bits of the libFuzzer targets: a failed property aborts with a message, so libFuzzer keeps the
// input that broke it; log lines are silenced and dropped after every input.
#pragma once
#include "platform/core/log.hpp"
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "property failed: %s\n", what.c_str());
    std::abort();
}

inline void require(bool ok, const std::string& what) {
    if (!ok) fail(what);
}

// One silent capture for the whole run, emptied per input so memory stays flat.
inline eng::LogCapture& quietLog() {
    static eng::LogCapture capture(true);
    capture.clear();
    return capture;
}

} // namespace fuzz
