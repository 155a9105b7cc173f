// Crash tests of the preference store: writer processes are killed (SIGKILL) at random moments while
// they save. After every kill the file must be whole, and it must hold a save no older than the last one
// a writer saw confirmed. Bounded in kills and in time, so they stay a few seconds of the test run.
#include "platform/core/prefs.hpp"
#include "tests/test_support.hpp"
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace eng;

namespace {

constexpr int kMaxRounds = 150;
constexpr auto kTimeBudget = std::chrono::milliseconds(2500);

int64_t nowNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The padding of save n by writer w: a mix of two saves shows as a pad that does not match its number.
std::string padFor(int writer, int n) {
    return std::string(24 * 1024, static_cast<char>('a' + (writer * 7 + n) % 26));
}

// One confirmed save, as a writer reports it: save() returned true between `before` and `after`.
struct Confirmed {
    int writer = 0;
    int n = 0;
    int64_t before = 0;
    int64_t after = 0;
};

struct Writer {
    int id = 0;
    pid_t pid = -1;
    int pipe = -1;
    int next = 1;                 // the number its next process starts from
    Confirmed last;               // its newest confirmed save
    std::vector<Confirmed> round; // confirmed in the current round

    // The highest number this round's process may have saved: one past its last report.
    int attempted() const { return round.empty() ? next : round.back().n + 1; }
    // Numbers keep rising from process to process, past any save that reached the disk unreported.
    void endRound() { next = attempted() + 1; }
};

// Saves numbers from `first` on until killed, reporting each confirmed save on `fd`.
[[noreturn]] void writeUntilKilled(const std::string& file, int writer, int first, int fd) {
    PrefStore store(file);
    for (int n = first;; ++n) {
        store.setInt("writer", writer);
        store.setInt("n", n);
        store.setString("pad", padFor(writer, n));
        Confirmed c{writer, n, nowNs(), 0};
        if (!store.save()) ::_exit(3);
        c.after = nowNs();
        if (::write(fd, &c, sizeof c) != static_cast<ssize_t>(sizeof c)) ::_exit(4);
    }
}

void start(Writer& w, const std::string& file) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    w.pid = ::fork();
    ASSERT_GE(w.pid, 0);
    if (w.pid == 0) {
        ::close(fds[0]);
        writeUntilKilled(file, w.id, w.next, fds[1]);
    }
    ::close(fds[1]);
    w.pipe = fds[0];
    w.round.clear();
}

// Kills the writer and collects what it confirmed before it died.
void kill(Writer& w) {
    ::kill(w.pid, SIGKILL);
    int status = 0;
    ::waitpid(w.pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "writer " << w.id << " stopped by itself: " << WEXITSTATUS(status);
    Confirmed c;
    while (::read(w.pipe, &c, sizeof c) == static_cast<ssize_t>(sizeof c))
        w.round.push_back(c);
    ::close(w.pipe);
    if (!w.round.empty()) w.last = w.round.back();
}

struct Found {
    bool whole = false;
    int writer = 0;
    int n = 0;
};

// The store as a fresh launch would find it; "whole" means complete and consistent.
Found inspect(const std::string& file) {
    Found f;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return f;
    std::string text;
    char buf[8192];
    for (size_t k; (k = std::fread(buf, 1, sizeof buf, in)) > 0;)
        text.append(buf, k);
    std::fclose(in);
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("n") || !doc.contains("writer")) return f;
    f.writer = doc["writer"].get<int>();
    f.n = doc["n"].get<int>();
    f.whole = doc.value("pad", "") == padFor(f.writer, f.n);
    return f;
}

std::mt19937& rng() {
    static std::mt19937 r(12345);
    return r;
}

void pause(int minMs, int maxMs) {
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(minMs * 1000, maxMs * 1000)(rng())));
}

} // namespace

TEST(PrefsCrash, SingleWriterKilledMidSaveLosesNothing) {
    const std::string file = (testing_support::tempDir("prefs-kill-1") / "prefs.json").string();
    Writer w;
    w.id = 1;
    int rounds = 0, confirmed = 0, unconfirmedOnDisk = 0;
    const auto deadline = std::chrono::steady_clock::now() + kTimeBudget;
    while (rounds < kMaxRounds && std::chrono::steady_clock::now() < deadline) {
        ++rounds;
        start(w, file);
        pause(1, 20);
        kill(w);
        confirmed += static_cast<int>(w.round.size());
        const Found f = inspect(file);
        if (w.last.n == 0 && !f.whole) continue; // killed before its first save ever
        ASSERT_TRUE(f.whole) << "round " << rounds << ": the file is damaged";
        ASSERT_GE(f.n, w.last.n) << "round " << rounds << ": a confirmed save was lost";
        ASSERT_LE(f.n, w.attempted()) << "round " << rounds;
        unconfirmedOnDisk += f.n > w.last.n; // renamed, killed before it could report
        w.endRound();
    }
    std::printf("single writer: %d kills, %d confirmed saves, %d saves on disk but unconfirmed, 0 corrupt, "
                "0 lost\n",
                rounds, confirmed, unconfirmedOnDisk);
    EXPECT_GT(confirmed, 0);
}

TEST(PrefsCrash, TwoWritersKilledTogetherLeaveTheLaterSave) {
    const std::string file = (testing_support::tempDir("prefs-kill-2") / "prefs.json").string();
    Writer ws[2];
    ws[0].id = 1;
    ws[1].id = 2;
    int rounds = 0, confirmed = 0;
    const auto deadline = std::chrono::steady_clock::now() + kTimeBudget;
    while (rounds < kMaxRounds && std::chrono::steady_clock::now() < deadline) {
        ++rounds;
        start(ws[0], file);
        start(ws[1], file);
        pause(2, 30);
        kill(ws[0]);
        kill(ws[1]);
        const Found f = inspect(file);
        if (ws[0].last.n == 0 && ws[1].last.n == 0 && !f.whole) continue;
        ASSERT_TRUE(f.whole) << "round " << rounds << ": the file is damaged";
        ASSERT_TRUE(f.writer == 1 || f.writer == 2);
        const Writer& mine = ws[f.writer - 1];
        const Writer& other = ws[2 - f.writer];
        ASSERT_GE(f.n, mine.last.n) << "round " << rounds << ": writer " << f.writer
                                    << " lost a confirmed save";
        ASSERT_LE(f.n, mine.attempted()) << "round " << rounds;
        // The other writer's newest confirmed save must not have started after the one on disk ended.
        if (f.n == mine.last.n && other.last.n > 0) {
            ASSERT_LT(other.last.before, mine.last.after)
                << "round " << rounds << ": writer " << other.id << " saved later, yet its save is gone";
        }
        for (Writer& w : ws) {
            confirmed += static_cast<int>(w.round.size());
            w.endRound();
        }
    }
    std::printf("two writers: %d double kills, %d confirmed saves, 0 corrupt, 0 lost\n", rounds, confirmed);
    EXPECT_GT(confirmed, 0);
}
