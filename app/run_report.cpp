#include "app/run_report.hpp"
#include "platform/core/scenes.hpp"
#include <fstream>

namespace app {

using eng::Json;

namespace {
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
        const eng::Node* last = nullptr;
        for (eng::Component* c : eng::findComponentsInChildren(*r, className))
            if (c->nodePtr() != last) out.push_back(describeNode(*(last = c->nodePtr())));
    }
    return out;
}
} // namespace

eng::Node* findForReport(const eng::Engine& engine, const std::string& nameOrPath) {
    std::string p = nameOrPath;
    if (!p.empty() && p[0] == '/') p = p.substr(1);
    auto slash = p.find('/');
    for (const auto& r : engine.roots()) {
        if (slash == std::string::npos) {
            if (eng::Node* f = findByName(*r, p)) return f;
        } else if (r->name() == p.substr(0, slash)) {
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
    Json nodes = Json::object();
    for (const auto& w : watch) {
        if (w.size() > 1 && w[0] == ':') {
            nodes[w] = describeCarriers(engine, w.substr(1));
            continue;
        }
        eng::Node* n = findForReport(engine, w);
        nodes[w] = n ? describeNode(*n) : Json{{"found", false}};
    }
    return Json{{"frames", stats.frames},
                {"simulated_seconds", stats.simulatedSeconds},
                {"wall_seconds", stats.wallSeconds},
                {"scene", eng::Scenes::activeName()},
                {"time_scale", eng::Time::timeScale()},
                {"log", lines},
                {"nodes", nodes}};
}

bool writeReport(const std::string& path, const Json& report, std::string& error) {
    std::ofstream out(path);
    if (!out) {
        error = "cannot write the report to '" + path + "'";
        return false;
    }
    out << report.dump(2) << "\n";
    return static_cast<bool>(out);
}

} // namespace app
