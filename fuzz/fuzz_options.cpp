// The command line: arguments are the input split at NUL bytes. Whatever is accepted describes a run
// that ends, at a frame time and size the program can use; whatever is refused says why.
#include "app/options.hpp"
#include "fuzz/fuzz_support.hpp"
#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    std::string error;
    const auto o = app::parseOptions(args, error);
    if (!o) {
        fuzz::require(!error.empty(), "a refusal gives a reason");
        return 0;
    }
    fuzz::require(std::isfinite(o->dt) && o->dt >= app::kMinFrameTime && o->dt <= 1, "frame time in range");
    fuzz::require(o->seconds == -1 || (o->seconds >= 0 && o->seconds <= app::kMaxSeconds),
                  "seconds in range");
    fuzz::require(o->width >= 16 && o->width <= 16384 && o->height >= 16 && o->height <= 16384,
                  "screen size");
    const long long frames = app::headlessFrameLimit(*o);
    fuzz::require(frames >= 0 && frames <= static_cast<long long>(app::kMaxSeconds / app::kMinFrameTime) + 2,
                  "a headless run ends");
    return 0;
}
