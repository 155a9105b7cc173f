/*
 * Collects the state of an engine and the figures of a run into one JSON object and puts it on
 * disk through a temporary file. buildReport only reads the engine; each watched entry is looked
 * up as a node by findForReport or, with a leading colon, as a component class. ReportFile has to
 * be opened before it is written: open creates the temporary file, write fills it and renames it
 * over the target, and the destructor clears up if write was never reached.
 */
#include "app/run_report.hpp"
#include "platform/ads/ad_network.hpp"
#include "platform/core/scenes.hpp"
#include "platform/ui/ui_lookup.hpp"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

using eng::Json;

namespace {
// Depth first, a node before its children, so of several nodes with the same name the first in
// scene order wins.
eng::Node* findByName(eng::Node& n, const std::string& name) {
    if (n.name() == name) return &n;
    for (const auto& c : n.children())
        if (eng::Node* f = findByName(*c, name)) return f;
    return nullptr;
}
Json vec(const eng::Vec3& v) {
    return Json::array({v.x, v.y, v.z});
}
// Every node, active or not, that carries a component of the class, once each, in scene order.
Json describeCarriers(const eng::Engine& engine, const std::string& className) {
    Json out = Json::array();
    for (const auto& r : engine.roots()) {
        // Only the previous node is remembered, so listing a node once depends on its components
        // coming one after the other from the search.
        const eng::Node* last = nullptr;
        for (eng::Component* c : eng::findComponentsInChildren(*r, className))
            if (c->nodePtr() != last) out.push_back(describeNode(*(last = c->nodePtr())));
    }
    return out;
}
Json scenesLoaded(const eng::SceneList& list) {
    Json out = Json::array();
    for (const eng::SceneVisit& v : list.visits())
        out.push_back(Json{{"name", v.name}, {"index", v.index}, {"frame", v.frame}});
    return out;
}
Json visibleButtons(const eng::Engine& engine) {
    Json out = Json::array();
    for (const eng::VisibleButton& b : eng::uiVisibleButtons(engine))
        out.push_back(Json{{"name", b.name},
                           {"label", b.label},
                           {"rect", Json::array({b.rect.x, b.rect.y, b.rect.width, b.rect.height})},
                           {"interactable", b.interactable}});
    return out;
}
} // namespace

eng::Node* findForReport(const eng::Engine& engine, const std::string& nameOrPath) {
    std::string p = nameOrPath;
    // The leading slash is dropped before the text is told apart, so "/Canvas" is searched like
    // "Canvas", at any depth. Only a slash further in makes it a path.
    if (!p.empty() && p[0] == '/') p = p.substr(1);
    auto slash = p.find('/');
    for (const auto& r : engine.roots()) {
        if (slash == std::string::npos) {
            if (eng::Node* f = findByName(*r, p)) return f;
        } else if (r->name() == p.substr(0, slash)) {
            // For "/Canvas/Panel/Start" the root is "Canvas" and the rest "Panel/Start". If this
            // root lacks the rest, the loop goes on, as another root may have the same name.
            if (eng::Node* f = r->find(p.substr(slash + 1))) return f;
        }
    }
    return nullptr;
}

Json describeNode(const eng::Node& n) {
    Json components = Json::array();
    for (const auto& c : n.components())
        if (c && !c->removed()) components.push_back(eng::describeComponent(*c));
    eng::Quat q = n.rotation();
    // "found" is also the one key of a missing node's entry, so a reader can test it first in
    // either case.
    return Json{{"found", true},
                {"path", n.path()},
                {"position", vec(n.position())},
                {"rotation", vec(n.eulerAngles())},
                {"quaternion", Json::array({q.x, q.y, q.z, q.w})},
                {"tag", n.tag()},
                {"layer", n.layer()},
                {"active", n.activeInHierarchy()},
                {"components", components}};
}

Json buildReport(const eng::Engine& engine, const RunStats& stats, const std::vector<eng::LogLine>& log,
                 const std::vector<std::string>& watch) {
    Json lines = Json::array();
    for (const auto& l : log)
        lines.push_back(Json{{"level", eng::logLevelName(l.level)}, {"text", l.text}});
    // Made an object explicitly, so that an empty watch list is written as {} and not as null.
    Json nodes = Json::object();
    for (const auto& w : watch) {
        // ":Camera" lists the carriers of that class as an array, under a key that keeps the
        // colon. A lone ":" is looked up as a node name.
        if (w.size() > 1 && w[0] == ':') {
            nodes[w] = describeCarriers(engine, w.substr(1));
            continue;
        }
        eng::Node* n = findForReport(engine, w);
        nodes[w] = n ? describeNode(*n) : Json{{"found", false}};
    }
    const eng::AdNetwork* ads = eng::AdNetwork::find(engine);
    Json roots = Json::array();
    for (const auto& r : engine.roots())
        roots.push_back(r->name());
    // The active scene and the time scale come from static calls, not from the `engine` argument,
    // so they describe whatever is current at the time of the call.
    return Json{{"frames", stats.frames},
                {"simulated_seconds", stats.simulatedSeconds},
                {"wall_seconds", stats.wallSeconds},
                {"start_seconds", stats.startSeconds},
                {"frames_per_second", stats.framesPerSecond},
                {"cpu_ms_per_frame", stats.cpuMsPerFrame},
                {"scene", eng::Scenes::activeName()},
                {"roots", roots},
                {"time_scale", eng::Time::timeScale()},
                {"scenes_loaded", scenesLoaded(engine.scenes())},
                {"scenes_dropped", engine.scenes().visitsDropped()},
                {"buttons", visibleButtons(engine)},
                {"log", lines},
                {"nodes", nodes},
                {"ads", ads ? ads->report() : Json()}};
}

// A descriptor that is still open means write never ran; write resets it to -1, so a finished
// report is not touched here.
ReportFile::~ReportFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tmp_.c_str());
    }
}

bool ReportFile::open(const std::string& path, std::string& error) {
    const std::string failure = "cannot write the report to '" + path + "'";
    struct stat st {};
    // A path that does not exist yet is fine. A directory or device is refused now, because the
    // rename at the end would fail on the one and replace the other.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = failure + ": it is not a regular file";
        return false;
    }
    static int counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The temporary file lies in the target's directory because rename cannot cross file
        // systems. The process id and the counter keep apart reports written at the same time.
        tmp_ = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_EXCL makes the call fail if the name exists, so no other file is overwritten. Only
        // that failure is worth another name; the loop stops on any other.
        fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error = failure + " (" + std::strerror(errno) + ")";
        return false;
    }
    path_ = path;
    return true;
}

bool ReportFile::write(const Json& report, std::string& error) {
    const std::string failure = "cannot write the report to '" + path_ + "'";
    if (fd_ < 0) {
        error = failure + ": it was not opened";
        return false;
    }
    // By default dump throws on text that is not valid UTF-8; the replace handler lets the report
    // be written all the same.
    const std::string text = report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    size_t done = 0;
    while (done < text.size()) {
        // One call may take fewer bytes than offered, so the loop continues from `done`. An
        // interrupted call is simply repeated.
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        done += static_cast<size_t>(n);
    }
    // The data is synced before the rename, so that the final name does not come to stand for
    // contents still unwritten. After a failed write fsync is skipped, which leaves errno as that
    // write set it.
    bool ok = done == text.size() && ::fsync(fd_) == 0;
    int err = errno;
    // A later error is recorded only if nothing failed before, so the message names the first
    // cause.
    if (::close(fd_) != 0 && ok) ok = false, err = errno;
    // Reset even if close failed, or the destructor would close a number that may by then belong
    // to another file.
    fd_ = -1;
    if (ok && std::rename(tmp_.c_str(), path_.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(tmp_.c_str());
        error = failure + " (" + std::strerror(err) + ")";
    }
    return ok;
}

bool writeReport(const std::string& path, const Json& report, std::string& error) {
    ReportFile file;
    return file.open(path, error) && file.write(report, error);
}

} // namespace app
