/*
 * Keeps preferences in memory as typed values by key and mirrors them to one JSON file. The first
 * access of a store loads the file; setters and deletes then change only the map and mark it
 * dirty, and save() turns the whole map back into text and swaps it in for the old file. Loading
 * also decides whether saving is allowed: a file that could be neither read nor moved aside blocks
 * it. The static facade at the end forwards to the current engine's store and falls back to
 * defaults when no engine runs.
 */
#include "platform/core/prefs.hpp"
#include "platform/core/bounded_json.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/file_read.hpp"
#include "platform/core/log.hpp"
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <sys/file.h>
#include <thread>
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

// Moves `from` to the first free name of "<from>.damaged", "<from>.damaged.1", ... and never replaces an
// earlier damaged file. Returns the new name, or "" with `err` set.
std::string moveAside(const std::string& from, int& err) {
    // The first try has no number: for "prefs.json" the names run "prefs.json.damaged",
    // "prefs.json.damaged.1", up to "prefs.json.damaged.999".
    for (int n = 0; n < 1000; ++n) {
        const std::string to = from + ".damaged" + (n ? "." + std::to_string(n) : "");
        // RENAME_NOREPLACE makes the check and the move one step, so a file that appears under the
        // new name in between is not overwritten.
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

// True if the number can be held in an int without loss. 3000000000 is an integer to JSON but not
// here, so load() keeps it as an Other entry instead of wrapping it.
bool fitsInt(const json& v) {
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<int>::max());
    // Unsigned values go first because is_number_integer() is true for them too:
    // 18446744073709551615 read as long long would turn into -1 and pass the range test below.
    if (v.is_number_unsigned()) return v.get<unsigned long long>() <= kMax;
    if (!v.is_number_integer()) return false;
    const long long n = v.get<long long>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// write() may take only part of the data, so the loop goes on from `done`: if 100 of 300 bytes
// were taken, the next call offers the 200 from offset 100. On false, errno still holds the cause
// for the caller.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // A signal came before anything was written; the same bytes are offered again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Saves of one store by several processes take turns on an advisory lock. It is taken on the folder, so
// no lock file sits beside the store; a save that cannot have it within this time fails rather than hang.
constexpr auto kLockWait = std::chrono::seconds(5);

// Holds the lock for as long as the object lives. flock() belongs to the opened descriptor, so two
// of these objects exclude each other even within one process.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_); // releases the lock
    }
    // A copy would close the same descriptor a second time, and the first close would already give
    // up the lock.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // "" once held, else the problem.
    std::string acquire() {
        // errno here is still the one from open() in the constructor, so acquire() has to be the
        // first call after construction.
        if (fd_ < 0) return "cannot open the folder (" + errnoText(errno) + ")";
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        // Polls without blocking, since a blocking flock() could not keep to the deadline.
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            // Only "held by someone else" and "interrupted by a signal" are worth another try;
            // other errors would not go away by waiting.
            if (errno != EWOULDBLOCK && errno != EINTR)
                return "cannot lock the folder (" + errnoText(errno) + ")";
            if (std::chrono::steady_clock::now() > deadline) return "another program kept them locked";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return {};
    }
    // Makes renames in the folder durable; a failure here leaves a complete file either way.
    void sync() const { ::fsync(fd_); }

private:
    int fd_;
};

// Temporary files of saves that were cut short ("prefs.json.tmp-<pid>-<n>"). Only a save holding the
// folder lock writes one, so while the lock is held every one found is a leftover.
void removeLeftoverTemporaries(const fs::path& target) {
    const std::string prefix = target.filename().string() + ".tmp";
    std::error_code ec;
    for (const auto& entry :
         fs::directory_iterator(target.parent_path().empty() ? "." : target.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        // The dash keeps unrelated names out: "prefs.json.tmp-812-0" goes, "prefs.json.tmpl"
        // stays.
        if (name == prefix || name.rfind(prefix + "-", 0) == 0) fs::remove(entry.path(), ec);
    }
}

// A name no other save uses, in the store's folder so the rename stays on one file system.
int createTemporary(const std::string& path, std::string& tmp) {
    // Shared by the stores of this process, whose names have the pid in common; atomic so that two
    // threads cannot draw the same number.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_EXCL fails on an existing name instead of opening it, which is what makes the name
        // ours alone.
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a taken name leads to another attempt. Any other failure returns -1 at once, with
        // errno left for the caller to report.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes the whole text to a fresh temporary file and renames it over the store, under the folder lock.
// Returns "" or the problem.
std::string writeLocked(const std::string& path, const fs::path& folder, const std::string& text) {
    // Declared first so that it is released last: cleanup, writing and renaming all happen while
    // the lock is held.
    FolderLock lock(folder);
    if (std::string problem = lock.acquire(); !problem.empty()) return problem;
    removeLeftoverTemporaries(path);
    std::string tmp;
    const int fd = createTemporary(path, tmp);
    if (fd < 0) return errnoText(errno);
    // The data must reach the disk before the rename. In the other order a power cut could leave
    // the store's name on a file whose contents were never written.
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    // Saved now because close() and unlink() below can overwrite errno; it counts only if `ok` is
    // false.
    int err = errno;
    // The descriptor is closed after a failed write too, but then the first error is the one kept.
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    // rename() replaces the old store in one step, so a reader finds either the whole old file or
    // the whole new one.
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(tmp.c_str());
        return errnoText(err);
    }
    lock.sync();
    return {};
}

// The shortest text that reads back as the same float, so the file shows 0.1 rather than 0.100000001.
json floatJson(float f) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec == std::errc()) {
        // Widening 0.1f directly gives 0.10000000149011612. Going through the text "0.1" gives the
        // double nearest to 0.1, which the JSON writer prints as 0.1.
        const double d = std::strtod(std::string(buf, end).c_str(), nullptr);
        // strtod() follows the C locale: with a decimal comma it would stop at the point and read
        // "0.1" as 0. Such a mismatch falls through to the plain widening, which is exact but
        // longer.
        if (static_cast<float>(d) == f) return d;
    }
    return static_cast<double>(f);
}

} // namespace

// Only settles the path; no file is touched until the first access calls load().
PrefStore::PrefStore(std::string path) : path_(path.empty() ? defaultPath() : std::move(path)) {}

// With XDG_DATA_HOME set to "/data" this gives "/data/tankgame/prefs.json"; with "data" the
// variable is passed over and the home folder is used.
std::string PrefStore::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid for this variable and would scatter stores over working folders.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tankgame/prefs.json";
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        // HOME can be unset, for example under a service manager; the user database still knows
        // the home folder.
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (home && home[0]) return std::string(home) + "/.local/share/tankgame/prefs.json";
    // No home folder at all: the store lands below the working folder.
    return "tankgame/prefs.json";
}

// Const because getters trigger it; the members it fills are mutable. It does not set dirty_, so
// reading alone never causes a write.
void PrefStore::load() const {
    if (loaded_) return;
    // Set before the work so that every outcome, failures included, counts as loaded: the file is
    // read and its problems are logged once per store.
    loaded_ = true;
    const FileRead file = readRegularFile(path_, kMaxFileSize);
    std::string reason;
    switch (file.status) {
    // No file yet is the normal first run: the map stays empty and saving stays allowed.
    case FileRead::Status::Missing:
        return;
    case FileRead::Status::NotRegular:
    case FileRead::Status::Failed:
        // Stays set for the life of the store, so values can still be changed in memory but save()
        // refuses.
        saveBlocked_ = true;
        Log::error("Could not read preferences " + inQuotes(path_) + ": it " + file.reason() +
                   "; using defaults and leaving it untouched");
        return;
    case FileRead::Status::TooLarge:
        reason = "larger than " + byteSizeText(kMaxFileSize);
        break;
    case FileRead::Status::Ok:
        break;
    }

    json doc;
    if (reason.empty()) {
        doc = parseBoundedJson(file.text, reason);
        // Valid JSON such as [1, 2] has no keys to read, so it is handled like a damaged file.
        if (reason.empty() && !doc.is_object()) reason = "not a JSON object";
    }
    if (!reason.empty()) {
        int err = 0;
        // Once the file has its new name the path is free, and a later save() creates a fresh
        // store there without losing the old contents.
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
            // Kept as JSON text, which save() parses again to put the same value back.
            value.s = v.dump();
            others += (others.empty() ? "" : ", ") + inQuotes(key);
        }
        values_.emplace(key, std::move(value));
    }
    if (!others.empty())
        Log::warning("Preferences file " + inQuotes(path_) + ": entries " + others +
                     " are not integers, floats or strings; they read as absent and are kept as they are");
}

// The pointer leads into the map and holds until that entry is erased; null means the key is
// absent.
const PrefStore::Value* PrefStore::find(std::string_view key) const {
    load();
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// Loads first because save() writes the whole map: entries not yet read from the file would be
// lost.
void PrefStore::set(std::string_view key, Value v) {
    load();
    const auto it = values_.find(key);
    if (it != values_.end()) {
        // An equal value leaves dirty_ alone, so setting the same thing every frame costs no
        // write. The type is compared too, so an int 1 over a float 1.0 is a change.
        if (it->second == v) return;
        it->second = std::move(v);
    } else {
        values_.emplace(std::string(key), std::move(v));
    }
    dirty_ = true;
}

// Types are not converted: a key stored as the float 2.0 yields the fallback here, just as a
// stored 2 does in getFloat().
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
    // JSON has no NaN or infinity; the writer would put null, and the value would be gone on the
    // next load. The earlier value stays.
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

// Looks at the key alone, so it can be true while a getter of another type returns its fallback.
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

// Without the load an unread store would look empty, and the entries on disk would survive.
void PrefStore::deleteAll() {
    load();
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

// With nothing changed it succeeds without touching the disk, even if saving is blocked. After a
// failure dirty_ stays set, so the next call tries again.
bool PrefStore::save() {
    if (!dirty_) return true;
    const std::string failure = "Could not save preferences to " + inQuotes(path_);
    if (saveBlocked_) {
        Log::error(failure + ": the file there could not be read and is left untouched");
        return false;
    }

    std::string text;
    try {
        // Starts as an object so that an emptied store is written as {} and not as null, which
        // load() would treat as damaged.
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
    // A bare file name has no parent path; "." gives the lock and the folder check something to
    // open.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::error(failure + ": cannot create folder " + inQuotes(folder.string()) + " (" + ec.message() +
                   ")");
        return false;
    }

    const std::string problem = writeLocked(path_, folder, text);
    if (!problem.empty()) {
        Log::error(failure + ": " + problem);
        return false;
    }
    dirty_ = false;
    return true;
}

// --- facade ---

namespace {
// Looked up on each call, so no pointer outlives the engine it came from.
PrefStore* currentStore() {
    Engine* e = Engine::current();
    return e ? &e->prefs() : nullptr;
}

// Used by the setters, whose value is lost; getters quietly return the fallback instead.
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
