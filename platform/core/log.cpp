/*
 * Hands each log line to the live captures first and then, unless it is held back, to standard
 * error. The level helpers all go through Log::write, which walks one process-wide list of
 * LogCapture objects. A capture joins that list when constructed and leaves it when destroyed, so
 * its lifetime decides which lines it gets.
 */
#include "platform/core/log.hpp"
#include <algorithm>
#include <cstdio>

namespace eng {

namespace {
std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}
bool& verbose() {
    static bool v = false;
    return v;
}
} // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

namespace Log {
void debug(std::string_view text) {
    write(LogLevel::Debug, text);
}
void warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void error(std::string_view text) {
    write(LogLevel::Error, text);
}
void setVerbose(bool v) {
    verbose() = v;
}

void write(LogLevel level, std::string_view text) {
    bool silenced = false;
    // Captures come before the filter below, so a debug line is stored even when verbose is off.
    // The loop runs on past a silencing capture because the others still need the line.
    for (LogCapture* c : captures()) {
        c->lines_.push_back({level, std::string(text)});
        silenced = silenced || c->silence_;
    }
    if (silenced || (level == LogLevel::Debug && !verbose())) return;
    // A string_view need not end in a null byte, so its length goes in as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
}
} // namespace Log

LogCapture::LogCapture(bool silence) : silence_(silence) {
    captures().push_back(this);
}

LogCapture::~LogCapture() {
    auto& list = captures();
    // Removal is by address, so captures may end in any order.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool LogCapture::contains(std::string_view text, LogLevel level) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    });
}

bool LogCapture::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

int LogCapture::count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

} // namespace eng
