// The preference store: integers, floats and strings by key in a JSON file.
// Written to a temporary file and renamed, so a crash never leaves a half-written store. A damaged file
// is reported once, read as empty, and kept aside instead of being overwritten.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace eng {

class PrefStore {
public:
    // An empty path means "$XDG_DATA_HOME/tankgame/prefs.json" (or ~/.local/share/... without it).
    explicit PrefStore(std::string path = {});
    static std::string defaultPath();

    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    // Writes the file if anything changed; false (with an error logged) when it cannot be written.
    bool save();
    const std::string& path() const { return path_; }
};

// Facade over the current engine's store.
struct Prefs {
    static int getInt(std::string_view key, int fallback = 0);
    static float getFloat(std::string_view key, float fallback = 0);
    static std::string getString(std::string_view key, std::string_view fallback = {});
    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    static bool save();
};

} // namespace eng
