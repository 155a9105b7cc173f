/*
 * Answers application-wide requests: whether the program is suspended, quitting, and opening a web
 * address. openUrl() checks the address, percent-encodes it and passes it to the installed opener
 * if there is one; otherwise it only logs when no engine runs or the engine is headless, and else
 * starts the desktop's opener. The check has to come before the encoding, which would turn a
 * refused space into an accepted %20. The started program runs on its own while a detached thread
 * waits for it to exit.
 */
#include "platform/core/application.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawn so the opener inherits this process's environment, such as its display
// settings.
extern char** environ;

namespace eng {

namespace {

constexpr size_t kMaxUrlLength = 2048;
constexpr size_t kMaxLoggedLength = 200;

// A local static is built on first use, so an opener can be set even during static initialisation.
// An empty function means none is installed.
std::function<bool(const std::string&)>& customOpener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}

// Handles ASCII only, so the result does not depend on the locale.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `s` is lowered, so `prefix` must be given in lower case.
bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(s[i]) != prefix[i]) return false;
    return true;
}

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (lower(c) >= 'a' && lower(c) <= 'f');
}

// host[:port], where host is a name or a bracketed IPv6 literal. User names ("a@b") are refused: they
// only serve to disguise the real host.
bool isSafeAuthority(std::string_view a) {
    std::string_view host = a;
    std::string_view port;
    if (!a.empty() && a[0] == '[') {
        const size_t close = a.find(']');
        // A missing bracket or an empty pair is refused.
        if (close == std::string_view::npos || close < 2) return false;
        for (char c : a.substr(1, close - 1))
            if (!isHex(c) && c != ':' && c != '.') return false;
        host = {};
        // Only a colon and a port may follow the bracket: "[::1]:80" gives port "80", while
        // "[::1]80" and "[::1]:" are refused.
        if (close + 1 < a.size()) {
            if (a[close + 1] != ':') return false;
            port = a.substr(close + 2);
            if (port.empty()) return false;
        }
    } else {
        // Splits at the first colon; any further colon lands in the port and fails the digit
        // check.
        const size_t colon = a.find(':');
        if (colon != std::string_view::npos) {
            host = a.substr(0, colon);
            port = a.substr(colon + 1);
            if (port.empty()) return false;
        }
        // A host made only of dots, dashes or underscores, or an empty one, is refused.
        bool anyAlnum = false;
        for (char c : host) {
            if (!isAlnum(c) && c != '-' && c != '.' && c != '_') return false;
            anyAlnum = anyAlnum || isAlnum(c);
        }
        if (!anyAlnum) return false;
    }
    // At most five digits, so std::stoi below cannot overflow; 99999 still parses and then fails
    // the 65535 limit.
    if (port.size() > 5) return false;
    for (char c : port)
        if (!isDigit(c)) return false;
    return port.empty() || std::stoi(std::string(port)) <= 65535;
}

// Control characters and bytes outside ASCII shown as escapes, so a log line cannot be forged or garbled.
std::string escaped(std::string_view s) {
    std::string out;
    // The limit counts input bytes; the output can be up to four times longer, as byte 1B becomes
    // the four characters \x1b.
    for (size_t i = 0; i < s.size() && i < kMaxLoggedLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (s.size() > kMaxLoggedLength) out += "... (" + std::to_string(s.size()) + " characters)";
    return out;
}

// Where the desktop's opener lives; never looked up through PATH, which the user's environment controls.
constexpr const char* kOpenerPaths[] = {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open"};

// '%' is left out because encodedUrl() decides about it by looking at what follows.
bool urlSafeByte(char c) {
    return isAlnum(c) || std::string_view("-._~:/?#[]@&=+,").find(c) != std::string_view::npos;
}

// Hands the address to the desktop's opener as a single argument; no shell ever sees it.
bool spawnDesktopOpener(const std::string& url) {
    const std::string found = Application::desktopOpener();
    if (found.empty()) {
        Log::warning(std::string("Could not open address: no desktop opener at ") + kOpenerPaths[0]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener gets an empty standard input, so it cannot take keystrokes from the terminal this
    // program was started in.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // argv needs writable char pointers, so the strings are copied into locals that outlive the
    // call.
    std::string program = found;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // Returns the error code directly instead of setting errno, so that value goes to strerror.
    // Success means the program was started, not that a page was shown.
    const int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        Log::warning("Could not open address: " + program + ": " + std::strerror(err));
        return false;
    }
    // Reap the opener when it finishes so it does not linger as a zombie.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so it is tried again.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace

bool Application::suspended() {
    const Engine* e = Engine::current();
    return e && e->appSuspended();
}

void Application::quit() {
    if (Engine* e = Engine::current())
        e->requestQuit();
    else
        Log::debug("Quit requested without a running engine");
}

// Checks length, then bytes, then scheme, then host and port. The longest accepted address is 2047
// bytes.
bool Application::isSafeUrl(std::string_view url) {
    if (url.size() >= kMaxUrlLength) return false;
    for (char ch : url) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f) return false; // whitespace, control characters, non-ASCII bytes
    }
    size_t rest = 0;
    if (startsWithIgnoringCase(url, "http://"))
        rest = 7;
    else if (startsWithIgnoringCase(url, "https://"))
        rest = 8;
    else
        return false;
    const std::string_view tail = url.substr(rest);
    // The authority ends at the first '/', '?' or '#', or at the end of the address: "host:8080/a"
    // gives "host:8080".
    return isSafeAuthority(tail.substr(0, tail.find_first_of("/?#")));
}

// Gives the first path that this process may execute, or an empty string.
std::string Application::desktopOpener() {
    for (const char* p : kOpenerPaths)
        if (::access(p, X_OK) == 0) return p;
    return {};
}

std::string Application::encodedUrl(std::string_view url) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        // An escape already in the address is kept, so it is not encoded twice: "%20" stays, while
        // a stray '%' as in "%zz" becomes "%25zz".
        const bool escapeStart = c == '%' && i + 2 < url.size() && isHex(url[i + 1]) && isHex(url[i + 2]);
        if (c == '%' ? escapeStart : urlSafeByte(c)) {
            out += c;
        } else {
            // Unsigned, so the shift gives a table index of 0 to 15. A double quote, byte 22 in
            // hex, becomes "%22".
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += kHexDigits[b >> 4];
            out += kHexDigits[b & 15];
        }
    }
    return out;
}

bool Application::openUrl(std::string_view url) {
    if (!isSafeUrl(url)) {
        Log::warning("Refused to open unsafe address: " + escaped(url));
        return false;
    }
    const std::string address = encodedUrl(url);
    // Comes before the engine test, so an installed opener is used even when headless or without
    // an engine.
    if (const auto& opener = customOpener()) {
        try {
            return opener(address);
        } catch (const std::exception& e) {
            Log::error("Opening " + address + " failed: " + e.what());
            return false;
        }
    }
    const Engine* engine = Engine::current();
    if (!engine || engine->headless()) {
        Log::debug("Would open " + address);
        // Counts as success although nothing is opened.
        return true;
    }
    return spawnDesktopOpener(address);
}

void Application::setUrlOpener(std::function<bool(const std::string&)> opener) {
    // Setting an empty function brings back the default behaviour.
    customOpener() = std::move(opener);
}

} // namespace eng
