// The JSON report of a run: frame count, simulated and wall time, log lines and watched nodes.
#pragma once
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include <string>
#include <vector>

namespace app {

struct RunStats {
    long long frames = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    // Windowed runs: from the program's start to the end of the first frame, and the frame rate of the
    // frames after it (the first one carries the loading and the first uploads).
    double startSeconds = 0;
    double framesPerSecond = 0;
    // Processor time of every thread of the program (the game's and the driver's) per frame after the
    // first, in milliseconds: the work a frame takes, which a busy machine does not change as it does the
    // frame rate.
    double cpuMsPerFrame = 0;
};

// A node by name or "/" path from a root, active or not.
eng::Node* findForReport(const eng::Engine& engine, const std::string& nameOrPath);
eng::Json describeNode(const eng::Node& node);
eng::Json buildReport(const eng::Engine& engine, const RunStats& stats, const std::vector<eng::LogLine>& log,
                      const std::vector<std::string>& watch);

// The report's file. Opened before the run, which checks the path and creates the temporary file beside
// it, so an unwritable path is refused before any time is spent; written whole at the end and renamed
// over the path, so a reader never sees half a report. Text that is not UTF-8 (node names, paths in log
// lines) is written with replacement characters.
class ReportFile {
public:
    ReportFile() = default;
    ~ReportFile(); // removes the temporary file of a report that was never written
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    bool open(const std::string& path, std::string& error);
    bool write(const eng::Json& report, std::string& error);

private:
    std::string path_;
    std::string tmp_;
    int fd_ = -1;
};

// Opens and writes in one go.
bool writeReport(const std::string& path, const eng::Json& report, std::string& error);

} // namespace app
