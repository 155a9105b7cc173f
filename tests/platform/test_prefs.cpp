/*
 * Checks a store of preferences that holds typed values in memory and writes them to a JSON file
 * when save is called. Tests usually point a store at a path in a scratch folder, often plant raw
 * text there first, and then judge the outcome from the text on disk or from a fresh store on the
 * same path, since a second store sees only what was saved. Log captures are created ahead of the
 * store they watch, so that messages from loading are caught.
 */
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using namespace eng;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    fs::path dir;
    std::string file;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        // mkdtemp creates the folder and writes its final name over the X's in the buffer, so it
        // needs a writable string, and dir is taken only afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // The file sits in a data subfolder that is not created here, so a first save has to make
        // the folder itself.
        file = (dir / "data" / "prefs.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    static void write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, which the concurrent test relies on
    // before the first save.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(file).parent_path()))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Sets or clears an environment variable for one scope.
class EnvOverride {
public:
    // The old value is copied before setenv, which may invalidate the pointer from getenv. A null
    // value unsets the variable.
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty optional means the variable was not set before, so it is removed again instead of
    // being left as an empty string.
    ~EnvOverride() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; the literals used here do.
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST_F(PrefsTest, ValuesSurviveAcrossStoresWithTheirTypes) {
    {
        PrefStore a(file);
        a.setInt("levels0", 3);
        a.setInt("negative", -7);
        a.setFloat("gain", 0.1f);
        a.setFloat("whole", 2.0f);
        a.setString("GetReward", "true");
        a.setString("empty", "");
        ASSERT_TRUE(a.save());
    }
    PrefStore b(file);
    EXPECT_EQ(b.getInt("levels0"), 3);
    EXPECT_EQ(b.getInt("negative"), -7);
    // Compared exactly: the text form in the file has to carry enough digits to give back the same
    // float.
    EXPECT_EQ(b.getFloat("gain"), 0.1f);
    EXPECT_EQ(b.getFloat("whole"), 2.0f) << "a float that looks whole stays a float";
    EXPECT_EQ(b.getString("GetReward"), "true");
    EXPECT_TRUE(b.hasKey("empty"));

    // Reading with another type gives the fallback, as does an absent key.
    EXPECT_EQ(b.getInt("GetReward", 9), 9);
    EXPECT_EQ(b.getInt("whole", 9), 9);
    EXPECT_EQ(b.getFloat("levels0", 0.5f), 0.5f);
    EXPECT_EQ(b.getString("levels0", "x"), "x");
    EXPECT_EQ(b.getInt("absent"), 0);
    EXPECT_EQ(b.getString("absent"), "");
    EXPECT_FALSE(b.hasKey("absent"));
}

TEST_F(PrefsTest, DeletionsPersist) {
    PrefStore a(file);
    a.setInt("keep", 1);
    a.setInt("drop", 2);
    ASSERT_TRUE(a.save());
    // A deletion counts as an unsaved change, else this save would skip writing and the key would
    // stay in the file.
    a.deleteKey("drop");
    ASSERT_TRUE(a.save());
    EXPECT_FALSE(PrefStore(file).hasKey("drop"));
    EXPECT_EQ(PrefStore(file).getInt("keep"), 1);
    a.deleteAll();
    ASSERT_TRUE(a.save());
    EXPECT_FALSE(PrefStore(file).hasKey("keep"));
}

TEST_F(PrefsTest, SaveWritesOnlyWhenSomethingChanged) {
    PrefStore a(file);
    EXPECT_TRUE(a.save());
    EXPECT_FALSE(fs::exists(file)) << "nothing to write yet";
    a.setInt("volume", 1);
    ASSERT_TRUE(a.save());

    write(file, "{\"volume\": 1, \"marker\": 5}\n"); // changed behind the store's back
    a.setInt("volume", 1);                           // same value: not a change
    EXPECT_TRUE(a.save());
    EXPECT_EQ(read(file), "{\"volume\": 1, \"marker\": 5}\n");
}

TEST_F(PrefsTest, SaveCreatesTheFolderAndLeavesNoTemporaryFile) {
    PrefStore a(file);
    a.setString("name", "tank");
    ASSERT_TRUE(a.save());
    a.setString("name", "panzer");
    ASSERT_TRUE(a.save());
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(nlohmann::json::parse(read(file)).at("name"), "panzer");
}

TEST_F(PrefsTest, DamagedFileIsReportedOnceAndKeptAside) {
    const std::string damaged[] = {"{\"levels0\": 3,", "[1, 2, 3]", "42", "", "\x89PNG\r\n"};
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content);
        // A copy left by the previous sample would push the next one to a numbered name, so each
        // round starts without the folder.
        fs::remove_all(fs::path(file).parent_path());
        write(file, content);
        LogCapture cap;
        PrefStore store(file);
        EXPECT_EQ(store.getInt("levels0", -1), -1);
        EXPECT_FALSE(store.hasKey("levels0"));
        // Two lookups give one warning: the file is judged once, not at each read.
        EXPECT_EQ(cap.count(LogLevel::Warning), 1);
        EXPECT_TRUE(cap.contains(file, LogLevel::Warning));
        ASSERT_TRUE(fs::exists(file + ".damaged"));
        EXPECT_EQ(read(file + ".damaged"), content);

        store.setInt("levels0", 1);
        ASSERT_TRUE(store.save());
        EXPECT_EQ(read(file + ".damaged"), content) << "the damaged copy is never overwritten";
        EXPECT_EQ(PrefStore(file).getInt("levels0"), 1);
    }
}

TEST_F(PrefsTest, EarlierDamagedCopiesAreNotReplaced) {
    write(file, "first");
    write(file + ".damaged", "older");
    LogCapture cap;
    PrefStore(file).hasKey("x");
    EXPECT_EQ(read(file + ".damaged"), "older");
    EXPECT_EQ(read(file + ".damaged.1"), "first");
    EXPECT_TRUE(cap.contains(file + ".damaged.1", LogLevel::Warning));
}

TEST_F(PrefsTest, EntriesOfOtherTypesAreKeptThroughASave) {
    write(file, R"({"levels0": 2, "flag": true, "list": [1, 2], "big": 9999999999, "name": "x"})");
    LogCapture cap;
    PrefStore store(file);
    EXPECT_EQ(store.getInt("levels0"), 2);
    // 9999999999 is above the 32-bit int limit of 2147483647, so the fallback comes back instead
    // of a truncated number, and the entry itself is kept for the save.
    EXPECT_EQ(store.getInt("big", -1), -1);
    EXPECT_EQ(store.getInt("flag", -1), -1);
    EXPECT_TRUE(store.hasKey("flag"));
    EXPECT_TRUE(cap.contains("'flag'", LogLevel::Warning));
    store.setInt("levels0", 3);
    ASSERT_TRUE(store.save());
    const auto saved = nlohmann::json::parse(read(file));
    EXPECT_EQ(saved.at("levels0"), 3);
    EXPECT_EQ(saved.at("flag"), true);
    EXPECT_EQ(saved.at("list"), nlohmann::json::array({1, 2}));
    EXPECT_EQ(saved.at("big"), 9999999999LL);
    EXPECT_EQ(saved.at("name"), "x");
}

TEST_F(PrefsTest, UnwritableFolderReportsAnErrorAndKeepsTheChange) {
    // A file where the folder should be stops even a privileged user.
    write((dir / "blocker").string(), "not a folder");
    const std::string blocked = (dir / "blocker" / "prefs.json").string();
    LogCapture cap;
    PrefStore store(blocked);
    store.setInt("levels0", 4);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(cap.contains(blocked, LogLevel::Error));
    EXPECT_EQ(store.getInt("levels0"), 4);

    fs::remove(dir / "blocker");
    EXPECT_TRUE(store.save()) << "the change is still pending";
    EXPECT_EQ(PrefStore(blocked).getInt("levels0"), 4);
}

TEST_F(PrefsTest, UnreadableFileIsNeverSavedOver) {
    fs::create_directories(file); // a folder where the file should be cannot be read
    fs::path inside = fs::path(file) / "keep.txt";
    write(inside.string(), "mine");
    LogCapture cap;
    PrefStore store(file);
    store.setInt("levels0", 1);
    // Unlike a damaged file, one that cannot be read is not moved aside and replaced; saving is
    // refused and what is there stays.
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(cap.contains(file, LogLevel::Error));
    EXPECT_EQ(read(inside.string()), "mine");
}

TEST_F(PrefsTest, NonFiniteFloatsAreRefused) {
    LogCapture cap;
    PrefStore store(file);
    store.setFloat("gain", 0.5f);
    store.setFloat("gain", std::numeric_limits<float>::quiet_NaN());
    // JSON has no NaN, so the refused call leaves the earlier 0.5 in place.
    EXPECT_EQ(store.getFloat("gain"), 0.5f);
    EXPECT_TRUE(cap.contains("'gain'", LogLevel::Warning));
}

TEST(PrefsPath, DefaultFollowsTheDataFolderVariables) {
    {
        EnvOverride xdg("XDG_DATA_HOME", "/data/me");
        EXPECT_EQ(PrefStore::defaultPath(), "/data/me/tankgame/prefs.json");
        EXPECT_EQ(PrefStore().path(), "/data/me/tankgame/prefs.json");
    }
    EnvOverride home("HOME", "/home/me");
    // Unset, empty and relative values are all passed over in favour of HOME. The cast gives the
    // list one element type, which a bare nullptr beside string literals would not.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        EnvOverride x("XDG_DATA_HOME", xdg);
        EXPECT_EQ(PrefStore::defaultPath(), "/home/me/.local/share/tankgame/prefs.json");
    }
}

TEST_F(PrefsTest, FacadeUsesTheCurrentEnginesStore) {
    EXPECT_EQ(Prefs::getInt("levels0", 5), 5) << "no engine: the fallback";
    EngineConfig config;
    // Keeps the engine's store inside the scratch folder.
    config.prefsPath = file;
    Engine engine(config);
    Prefs::setInt("levels0", 2);
    Prefs::setString("GetReward", "true");
    EXPECT_EQ(engine.prefs().getInt("levels0"), 2);
    EXPECT_EQ(Prefs::getString("GetReward"), "true");
    EXPECT_TRUE(Prefs::save());
    EXPECT_EQ(PrefStore(file).getInt("levels0"), 2);
}

TEST_F(PrefsTest, DeeplyNestedFileIsKeptAsideInsteadOfCrashing) {
    // 50,000 levels overflow the stack of a recursive writer; the file must not stop every launch.
    const int deep = 50000;
    write(file, "{\"levels0\": 3, \"deep\": " + std::string(deep, '[') + std::string(deep, ']') + "}");
    LogCapture cap;
    PrefStore store(file);
    EXPECT_FALSE(store.hasKey("levels0"));
    EXPECT_TRUE(cap.contains("is damaged (nested deeper than 64 levels)", LogLevel::Warning));
    EXPECT_TRUE(fs::exists(file + ".damaged"));
    store.setInt("levels0", 1);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(PrefStore(file).getInt("levels0"), 1);

    // Nesting within the bound is an ordinary entry of another type, written back as it was.
    const std::string nested = std::string(63, '[') + std::string(63, ']');
    // 63 arrays inside the enclosing object make 64 levels, exactly the bound named in the warning
    // above. The text value also holds an escaped quote, after which the string goes on.
    write(file, "{\"nested\": " + nested + ", \"text\": \"[[[[\\\"[[\"}");
    PrefStore kept(file);
    EXPECT_EQ(kept.getString("text"), "[[[[\"[[") << "brackets inside strings do not count";
    kept.setInt("levels0", 2);
    ASSERT_TRUE(kept.save());
    EXPECT_EQ(nlohmann::json::parse(read(file)).at("nested").dump(), nested);
}

TEST_F(PrefsTest, OversizedFileIsKeptAside) {
    // Valid JSON, so only its size can be the reason: the wrapping text adds 11 bytes to a string
    // that already has the maximum length.
    write(file, "{\"pad\": \"" + std::string(PrefStore::kMaxFileSize, 'x') + "\"}");
    LogCapture cap;
    PrefStore store(file);
    EXPECT_FALSE(store.hasKey("pad"));
    EXPECT_TRUE(cap.contains("is damaged (larger than 1 MiB)", LogLevel::Warning));
    EXPECT_TRUE(fs::exists(file + ".damaged"));
}

TEST_F(PrefsTest, AnythingButARegularFileIsLeftUntouched) {
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        LogCapture cap;
        PrefStore store(path); // a pipe with no writer must not block, a device must not fill memory
        EXPECT_EQ(store.getInt("levels0", -1), -1);
        EXPECT_TRUE(cap.contains("'" + path + "': it is not a regular file", LogLevel::Error));
        store.setInt("levels0", 1);
        EXPECT_FALSE(store.save()) << "never written over";
        // One error comes from loading and one from the refused save.
        EXPECT_EQ(cap.count(LogLevel::Error), 2);
    }
    // Moving a new file into place would have turned the pipe into a regular file.
    EXPECT_FALSE(fs::is_regular_file(fifo));
}

TEST_F(PrefsTest, LeftoverTemporaryFilesOfCutShortSavesAreCleared) {
    write(file + ".tmp", "old style");
    write(file + ".tmp-999999-3", "{\"half\":");
    // Shares the .tmp beginning but is not one of the store's names, so matching on that prefix
    // alone would delete it.
    write(file + ".tmplate", "someone else's");
    PrefStore store(file);
    store.setInt("levels0", 1);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"prefs.json", "prefs.json.tmplate"}));
}

TEST_F(PrefsTest, ConcurrentSavesNeverLeaveAHalfWrittenFile) {
    // Two stores on one file save as fast as they can while a third reads it: every read is whole.
    constexpr int kSaves = 40;
    const std::string pad(64 * 1024, 'p'); // large enough that a write takes several system calls
    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, reads{0};
    auto writer = [&](int who) {
        // Each thread has a store of its own, so only the file is shared. The value of n changes
        // on every round, which makes each save a real write.
        PrefStore store(file);
        for (int i = 1; i <= kSaves; ++i) {
            store.setInt("writer", who);
            store.setInt("n", i);
            store.setString("pad", pad);
            EXPECT_TRUE(store.save());
        }
    };
    std::thread a(writer, 1), b(writer, 2);
    std::thread reader([&] {
        while (!done) {
            const std::string text = read(file);
            if (text.empty()) continue; // not written yet
            ++reads;
            // Parsing without exceptions returns a discarded value for broken text; a throw in
            // this thread would end the whole program. The checks run left to right, so value is
            // called only on an object.
            const auto doc = nlohmann::json::parse(text, nullptr, false);
            if (doc.is_discarded() || !doc.contains("n") || doc.value("pad", "") != pad) ++torn;
        }
    });
    a.join();
    b.join();
    // Set only after both writers have finished, so the reader keeps going through all their
    // saves.
    done = true;
    reader.join();
    // Without at least one read, zero torn ones would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(PrefStore(file).getInt("n"), kSaves) << "both ended on their last save";
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"prefs.json"});
}
