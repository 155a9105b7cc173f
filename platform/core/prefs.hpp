// The preference store: integers, floats and strings by key in a JSON file.
// The file is read on first use. Written to a temporary file of its own and renamed, under an advisory
// lock on the folder, so neither a crash nor a second program saving the same store leaves a
// half-written file. A damaged file (not JSON, nested too deep, too large) is reported once, read as
// empty, and kept aside instead of being overwritten; anything but a regular file is left untouched.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace eng {

class PrefStore {
public:
    // A store is a few hundred bytes; anything this large is damaged.
    static constexpr size_t kMaxFileSize = 1 << 20;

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

private:
    // Values keep the type they were written with. Entries of other JSON types found in the file (hand
    // edits, newer versions) are kept verbatim and written back, so saving never drops them.
    struct Value {
        enum class Type { Int, Float, String, Other } type = Type::Int;
        int i = 0;
        float f = 0;
        std::string s; // the text, or the JSON of an Other entry
        bool operator==(const Value&) const = default;
    };
    void load() const;
    const Value* find(std::string_view key) const;
    void set(std::string_view key, Value v);

    std::string path_;
    mutable std::map<std::string, Value, std::less<>> values_;
    mutable bool loaded_ = false;
    // Set when the file on disk could be neither read nor moved aside: saving would overwrite it.
    mutable bool saveBlocked_ = false;
    bool dirty_ = false;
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
