#include "platform/core/prefs.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <unistd.h>

namespace eng {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string inQuotes(std::string_view s) {
    return "'" + std::string(s) + "'";
}

std::string errnoText(int err) {
    return std::strerror(err);
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult readFile(const std::string& path, std::string& text, int& err) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        // Nothing to protect when the file or a folder on its path does not exist.
        return err == ENOENT || err == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    }
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ::close(fd);
            return ReadResult::Failed;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

// Moves `from` to the first free name of "<from>.damaged", "<from>.damaged.1", ... and never replaces an
// earlier damaged file. Returns the new name, or "" with `err` set.
std::string moveAside(const std::string& from, int& err) {
    for (int n = 0; n < 1000; ++n) {
        const std::string to = from + ".damaged" + (n ? "." + std::to_string(n) : "");
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return to;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) break;
        // The file system cannot refuse to replace; check first instead.
        std::error_code ec;
        if (fs::exists(to, ec)) continue;
        if (std::rename(from.c_str(), to.c_str()) == 0) return to;
        break;
    }
    err = errno;
    return {};
}

bool fitsInt(const json& v) {
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<int>::max());
    if (v.is_number_unsigned()) return v.get<unsigned long long>() <= kMax;
    if (!v.is_number_integer()) return false;
    const long long n = v.get<long long>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The shortest text that reads back as the same float, so the file shows 0.1 rather than 0.100000001.
json floatJson(float f) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec == std::errc()) {
        const double d = std::strtod(std::string(buf, end).c_str(), nullptr);
        if (static_cast<float>(d) == f) return d;
    }
    return static_cast<double>(f);
}

} // namespace

PrefStore::PrefStore(std::string path) : path_(path.empty() ? defaultPath() : std::move(path)) {}

std::string PrefStore::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid for this variable and would scatter stores over working folders.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tankgame/prefs.json";
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (home && home[0]) return std::string(home) + "/.local/share/tankgame/prefs.json";
    return "tankgame/prefs.json";
}

void PrefStore::load() const {
    if (loaded_) return;
    loaded_ = true;
    std::string text;
    int err = 0;
    switch (readFile(path_, text, err)) {
    case ReadResult::Missing:
        return;
    case ReadResult::Failed:
        saveBlocked_ = true;
        Log::error("Could not read preferences " + inQuotes(path_) + " (" + errnoText(err) +
                   "); using defaults and leaving the file untouched");
        return;
    case ReadResult::Ok:
        break;
    }

    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        const std::string reason = doc.is_discarded() ? "not JSON" : "not a JSON object";
        const std::string aside = moveAside(path_, err);
        if (aside.empty()) {
            saveBlocked_ = true;
            Log::error("Preferences file " + inQuotes(path_) + " is damaged (" + reason +
                       ") and could not be moved aside (" + errnoText(err) +
                       "); using defaults and leaving the file untouched");
        } else {
            Log::warning("Preferences file " + inQuotes(path_) + " is damaged (" + reason + "); kept it as " +
                         inQuotes(aside) + " and started with empty preferences");
        }
        return;
    }

    std::string others;
    for (const auto& [key, v] : doc.items()) {
        Value value;
        if (fitsInt(v)) {
            value.type = Value::Type::Int;
            value.i = static_cast<int>(v.get<long long>());
        } else if (v.is_number_float() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max()) {
            value.type = Value::Type::Float;
            value.f = static_cast<float>(v.get<double>());
        } else if (v.is_string()) {
            value.type = Value::Type::String;
            value.s = v.get<std::string>();
        } else {
            value.type = Value::Type::Other;
            value.s = v.dump();
            others += (others.empty() ? "" : ", ") + inQuotes(key);
        }
        values_.emplace(key, std::move(value));
    }
    if (!others.empty())
        Log::warning("Preferences file " + inQuotes(path_) + ": entries " + others +
                     " are not integers, floats or strings; they read as absent and are kept as they are");
}

const PrefStore::Value* PrefStore::find(std::string_view key) const {
    load();
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void PrefStore::set(std::string_view key, Value v) {
    load();
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second == v) return;
        it->second = std::move(v);
    } else {
        values_.emplace(std::string(key), std::move(v));
    }
    dirty_ = true;
}

int PrefStore::getInt(std::string_view key, int fallback) const {
    const Value* v = find(key);
    return v && v->type == Value::Type::Int ? v->i : fallback;
}

float PrefStore::getFloat(std::string_view key, float fallback) const {
    const Value* v = find(key);
    return v && v->type == Value::Type::Float ? v->f : fallback;
}

std::string PrefStore::getString(std::string_view key, std::string_view fallback) const {
    const Value* v = find(key);
    return v && v->type == Value::Type::String ? v->s : std::string(fallback);
}

void PrefStore::setInt(std::string_view key, int value) {
    Value v;
    v.type = Value::Type::Int;
    v.i = value;
    set(key, std::move(v));
}

void PrefStore::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::warning("Prefs: ignored a non-finite value for " + inQuotes(key));
        return;
    }
    Value v;
    v.type = Value::Type::Float;
    v.f = value;
    set(key, std::move(v));
}

void PrefStore::setString(std::string_view key, std::string_view value) {
    Value v;
    v.type = Value::Type::String;
    v.s = std::string(value);
    set(key, std::move(v));
}

bool PrefStore::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

void PrefStore::deleteKey(std::string_view key) {
    load();
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PrefStore::deleteAll() {
    load();
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool PrefStore::save() {
    if (!dirty_) return true;
    const std::string failure = "Could not save preferences to " + inQuotes(path_);
    if (saveBlocked_) {
        Log::error(failure + ": the file there could not be read and is left untouched");
        return false;
    }

    std::string text;
    try {
        json doc = json::object();
        for (const auto& [key, v] : values_) {
            switch (v.type) {
            case Value::Type::Int:
                doc[key] = v.i;
                break;
            case Value::Type::Float:
                doc[key] = floatJson(v.f);
                break;
            case Value::Type::String:
                doc[key] = v.s;
                break;
            case Value::Type::Other:
                doc[key] = json::parse(v.s, nullptr, false);
                break;
            }
        }
        // Invalid UTF-8 in a string is replaced rather than failing the whole save.
        text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    } catch (const std::exception& e) {
        Log::error(failure + ": " + e.what());
        return false;
    }

    const fs::path target(path_);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::error(failure + ": cannot create folder " + inQuotes(folder.string()) + " (" + ec.message() +
                   ")");
        return false;
    }

    const std::string tmp = path_ + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::error(failure + ": " + errnoText(errno));
        return false;
    }
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && std::rename(tmp.c_str(), path_.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(tmp.c_str());
        Log::error(failure + ": " + errnoText(err));
        return false;
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    dirty_ = false;
    return true;
}

// --- facade ---

namespace {
PrefStore* currentStore() {
    Engine* e = Engine::current();
    return e ? &e->prefs() : nullptr;
}

void noEngine(std::string_view key) {
    Log::warning("Prefs: no engine running; " + inQuotes(key) + " was not stored");
}
} // namespace

int Prefs::getInt(std::string_view key, int fallback) {
    PrefStore* p = currentStore();
    return p ? p->getInt(key, fallback) : fallback;
}
float Prefs::getFloat(std::string_view key, float fallback) {
    PrefStore* p = currentStore();
    return p ? p->getFloat(key, fallback) : fallback;
}
std::string Prefs::getString(std::string_view key, std::string_view fallback) {
    PrefStore* p = currentStore();
    return p ? p->getString(key, fallback) : std::string(fallback);
}
void Prefs::setInt(std::string_view key, int value) {
    if (PrefStore* p = currentStore())
        p->setInt(key, value);
    else
        noEngine(key);
}
void Prefs::setFloat(std::string_view key, float value) {
    if (PrefStore* p = currentStore())
        p->setFloat(key, value);
    else
        noEngine(key);
}
void Prefs::setString(std::string_view key, std::string_view value) {
    if (PrefStore* p = currentStore())
        p->setString(key, value);
    else
        noEngine(key);
}
bool Prefs::hasKey(std::string_view key) {
    PrefStore* p = currentStore();
    return p && p->hasKey(key);
}
void Prefs::deleteKey(std::string_view key) {
    if (PrefStore* p = currentStore()) p->deleteKey(key);
}
void Prefs::deleteAll() {
    if (PrefStore* p = currentStore()) p->deleteAll();
}
bool Prefs::save() {
    PrefStore* p = currentStore();
    return p && p->save();
}

} // namespace eng
