// Debug, warning and error lines to standard error; tests and run reports can capture them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

const char* logLevelName(LogLevel level);

namespace Log {
void debug(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);
// Lines of level Debug are printed only when verbose; all levels are always captured.
void setVerbose(bool verbose);
} // namespace Log

// Collects every line logged while it lives; nested captures each see all lines.
class LogCapture {
public:
    explicit LogCapture(bool silence = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text, LogLevel level) const;
    bool contains(std::string_view text) const;
    int count(LogLevel level) const;
    void clear() { lines_.clear(); }

private:
    friend void Log::write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
    bool silence_;
};

} // namespace eng
