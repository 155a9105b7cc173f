/*
 * Turns the command line into an Options value, or into a one-line reason for refusing it, and
 * works out how many frames a headless run lasts. parseOptions walks the arguments once from left
 * to right over a set of defaults, so a repeated value replaces the earlier one, while --watch
 * adds to its list. The helpers accept a text only as a whole. What depends on two options is
 * checked after the walk, since they may come in either order. headlessFrameLimit divides by the
 * frame time and relies on the bounds enforced here.
 */
#include "app/options.hpp"
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace app {

namespace {
// Numbers are checked in the type that holds them: a double that is finite may still overflow a float.
template <class T> bool parseNumber(const std::string& s, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        double v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // from_chars stops at the first character that does not fit and still reports success, so
        // "1.5s" is caught only by the end pointer. It also reads "inf" and "nan", which isfinite
        // refuses. For a float, "1e39" is a finite double but above the largest float, so the cast
        // below never overflows.
        if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v) ||
            std::fabs(v) > std::numeric_limits<T>::max())
            return false;
        out = static_cast<T>(v);
        return true;
    } else {
        // A value too large for the type gives an error code and leaves `out` as it was. For an
        // unsigned type a minus sign is no part of a number, so "-1" fails.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

// "L,T,R,B": four whole numbers of pixels, none negative.
bool parseInsets(const std::string& s, eng::ScreenInsets& out) {
    int v[4] = {};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The last field runs to the end of the text, so a fifth number is refused: in "1,2,3,4,5"
        // the last field is "4,5", which is not a whole number.
        const size_t comma = i < 3 ? s.find(',', start) : s.size();
        if (comma == std::string::npos) return false;
        if (!parseNumber(s.substr(start, comma - start), v[i]) || v[i] < 0 || v[i] > 16384) return false;
        start = comma + 1;
    }
    // Written only after all four fields have passed, so a refused text leaves `out` untouched.
    out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
           static_cast<float>(v[3])};
    return true;
}

// "N" or "A-B", each a level from 1 to 2010, A <= B.
bool parseLevels(const std::string& s, int& first, int& last) {
    // The first dash splits the text: "3-7" gives 3 and 7, while "-7" has an empty first part and
    // "1-2-3" a second part of "2-3", and both are refused.
    const auto dash = s.find('-');
    if (dash == std::string::npos) {
        if (!parseNumber(s, first)) return false;
        last = first;
    } else if (!parseNumber(s.substr(0, dash), first) || !parseNumber(s.substr(dash + 1), last)) {
        return false;
    }
    // Three comparisons bound both ends: with first <= last, the lower limit on first also holds
    // for last, and the upper limit on last for first.
    return first >= 1 && last <= 2010 && first <= last;
}

std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string item;
    // Empty items are dropped, so "a,,b," gives a and b, and an empty text gives an empty list.
    while (std::getline(ss, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}
} // namespace

// The defaults and limits are spelled out in this text, so a change to Options or its constants
// has to be repeated here.
const char* usage() {
    return "Usage: tankgame [options]\n"
           "  --headless            run without window or sound device\n"
           "  --scene NAME          start in this scene (default: the first of the list)\n"
           "  --list-scenes         print the scene list and exit\n"
           "  --frames N            run N frames, then exit\n"
           "  --seconds S           run S seconds of frames, then exit\n"
           "  --dt SECONDS          frame time of headless and recorded runs (default 0.016667)\n"
           "  --input FILE          scripted input (see README)\n"
           "  --report FILE         write a JSON report of the run\n"
           "  --watch NAME,...      nodes to describe in the report (names or /paths)\n"
           "  --screenshot FILE     write a PNG of the last frame\n"
           "  --prefs FILE          preference store file\n"
           "  --seed N              random seed\n"
           "  --size WxH            screen size (default 1280x720)\n"
           "  --ads MODE            ad network: fill, nofill, slow or flaky (default fill)\n"
           "  --level N             the level to play, 1 to 2010 (as chosen in the menu)\n"
           "  --gles                draw with OpenGL ES 3.0 (as phones do) instead of OpenGL 3.3\n"
           "  --shadows QUALITY     off, low, medium or high (default: the stored setting, else medium)\n"
           "  --safe-area L,T,R,B   pixels at the left, top, right and bottom edges that the\n"
           "                        interface keeps clear (notches, rounded corners)\n"
           "  --autoplay [LEVELS]   the bot plays these levels (N or A-B, default 1-5) and exits\n"
           "  --record DIR          write frames of a windowed run to DIR as PNG files; the run steps\n"
           "                        by --dt, so the frames follow game time however slowly they draw\n"
           "  --record-every N      every N-th frame only (default 1)\n"
           "  --verbose             print debug log lines\n"
           "  --help                this text\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like: "--scene --headless" asks for a scene
        // called "--headless". Moving `i` on keeps the loop from reading the value as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--list-scenes")
            o.listScenes = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--gles")
            o.gles = true;
        else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // Negative counts are refused, which keeps -1 free to mean "not given"; 0 is a count
            // of its own. The comma in the return sets `error` first and then yields the empty
            // result.
            if (!parseNumber(v, o.frames) || o.frames < 0)
                return error = "--frames needs a whole number >= 0, not '" + v + "'", std::nullopt;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.seconds) || o.seconds < 0 || o.seconds > kMaxSeconds)
                return error = "--seconds needs a number >= 0 and at most " +
                               std::to_string(int(kMaxSeconds)) + ", not '" + v + "'",
                       std::nullopt;
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            // The lower bound keeps the division in headlessFrameLimit small: at most 1e6 seconds
            // over 1e-4 is about 1e10 frames, well inside a long long.
            if (!parseNumber(v, o.dt) || o.dt < kMinFrameTime || o.dt > 1)
                return error = "--dt needs a number in (0, 1], at least 0.0001, not '" + v + "'",
                       std::nullopt;
        } else if (a == "--input") {
            if (!value(o.inputFile)) return std::nullopt;
        } else if (a == "--report") {
            if (!value(o.reportFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return std::nullopt;
        } else if (a == "--prefs") {
            if (!value(o.prefsFile)) return std::nullopt;
        } else if (a == "--watch") {
            if (!value(v)) return std::nullopt;
            for (auto& w : splitList(v))
                o.watch.push_back(w);
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.seed))
                return error = "--seed needs a whole number >= 0, not '" + v + "'", std::nullopt;
        } else if (a == "--level") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.level) || o.level < 1 || o.level > 2010)
                return error = "--level needs a whole number from 1 to 2010, not '" + v + "'", std::nullopt;
        } else if (a == "--autoplay") {
            o.autoplay = true;
            // The levels are optional: a next argument that is not an option names them.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                // Only a leading "--" marks an option here, so "-3" is taken as levels and refused
                // with this option's own message.
                v = args[++i];
                if (!parseLevels(v, o.autoplayFirst, o.autoplayLast))
                    return error = "--autoplay takes levels N or A-B from 1 to 2010, not '" + v + "'",
                           std::nullopt;
            }
        } else if (a == "--record") {
            if (!value(o.recordDir)) return std::nullopt;
        } else if (a == "--record-every") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.recordEvery) || o.recordEvery < 1)
                return error = "--record-every needs a whole number >= 1, not '" + v + "'", std::nullopt;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            int w = 0, h = 0;
            // The search result is tested first because npos + 1 wraps to 0, and the second substr
            // would then read the whole text as the height.
            if (x == std::string::npos || !parseNumber(v.substr(0, x), w) ||
                !parseNumber(v.substr(x + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384)
                return error = "--size needs WxH with sides from 16 to 16384, not '" + v + "'", std::nullopt;
            o.width = w;
            o.height = h;
        } else if (a == "--safe-area") {
            if (!value(v)) return std::nullopt;
            if (!parseInsets(v, o.safeArea))
                return error =
                           "--safe-area needs four whole numbers L,T,R,B from 0 to 16384, not '" + v + "'",
                       std::nullopt;
        } else if (a == "--shadows") {
            if (!value(v)) return std::nullopt;
            eng::ShadowQuality q{};
            if (!eng::parseShadowQuality(v, q))
                return error = "--shadows needs off, low, medium or high, not '" + v + "'", std::nullopt;
            // Set only for a valid name, so an empty optional still means that the option was not
            // given.
            o.shadows = q;
        } else if (a == "--ads") {
            if (!value(v)) return std::nullopt;
            if (!eng::parseAdMode(v, o.ads))
                return error = "--ads needs fill, nofill, slow or flaky, not '" + v + "'", std::nullopt;
        } else {
            // Names are compared whole, so "--frames=5" ends up here, as does a stray word.
            error = "unknown option '" + a + "' (try --help)";
            return std::nullopt;
        }
    }
    // Done after the loop because --size may follow --safe-area. Equal is refused too: 640 left
    // and 640 right on a width of 1280 leave nothing.
    const eng::ScreenInsets& s = o.safeArea;
    if (s.left + s.right >= static_cast<float>(o.width) || s.top + s.bottom >= static_cast<float>(o.height))
        return error = "--safe-area leaves no room on a " + std::to_string(o.width) + "x" +
                       std::to_string(o.height) + " screen",
               std::nullopt;
    return o;
}

long long headlessFrameLimit(const Options& o) {
    if (o.frames >= 0) return o.frames;
    // Both factors are bounded by the parser, so the count fits easily.
    const double seconds = o.seconds >= 0 ? o.seconds : kDefaultHeadlessSeconds;
    // The small allowance absorbs the rounding of a float frame time. With --seconds 1 --dt 0.01
    // the float lies just under 0.01, the quotient is about 100.000002, and ceil alone would give
    // 101 frames instead of 100. --seconds 0 gives 0 frames.
    return static_cast<long long>(std::ceil(seconds / o.dt - (o.seconds >= 0 ? 1e-4 : 0)));
}

} // namespace app
