// The preference store: load whatever file it finds, save, and reload what it saved. Every value that
// loaded must read back the same after the round trip, and a save must always succeed and be valid
// JSON. Files live on a RAM disk when there is one, so the saves' fsync costs nothing.
#include "fuzz/fuzz_support.hpp"
#include "platform/core/bounded_json.hpp"
#include "platform/core/prefs.hpp"
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path& folder() {
    static const fs::path dir = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("tankgame-fuzz-prefs-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

struct Read {
    int i;
    float f;
    std::string s;
    bool has;
    bool operator==(const Read&) const = default;
};

Read readKey(const eng::PrefStore& p, const std::string& key) {
    return {p.getInt(key, -7), p.getFloat(key, -7.5f), p.getString(key, "\x01"), p.hasKey(key)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const fs::path file = folder() / "prefs.json";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder(), ec))
        fs::remove(e.path(), ec);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << text;

    // The keys the file names, when it is an object the store accepts.
    std::vector<std::string> keys = {"levels0", "volume", ""};
    std::string problem;
    const auto doc = eng::parseBoundedJson(text, problem);
    if (problem.empty() && doc.is_object())
        for (const auto& [k, v] : doc.items())
            keys.push_back(k);

    eng::PrefStore first(file.string());
    std::vector<Read> before;
    for (const auto& k : keys)
        before.push_back(readKey(first, k));
    first.setInt("fuzz_marker", static_cast<int>(size));
    fuzz::require(first.save(), "a save after any load succeeds");

    std::ifstream in(file, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    const auto reread = nlohmann::json::parse(saved, nullptr, false);
    fuzz::require(reread.is_object(), "the saved file is a JSON object");

    eng::PrefStore second(file.string());
    for (size_t i = 0; i < keys.size(); ++i)
        fuzz::require(readKey(second, keys[i]) == before[i], "key '" + keys[i] + "' survives the round trip");
    fuzz::require(second.getInt("fuzz_marker") == static_cast<int>(size), "the new value is there");
    return 0;
}
