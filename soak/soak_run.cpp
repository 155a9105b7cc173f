// tank_soak: one scene headless for a long simulated time under scripted driving, turning, firing and
// tank switching, checked every simulated second: no NaN anywhere, no simulated body below the world's
// bound, no belt joint torn by the simulation while its tank is on the ground. Prints a summary line
// with the peak resident memory; scripts/soak.sh compares an hour against five minutes.
#include "content/game_setup.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_script.hpp"
#include "platform/physics/physics.hpp"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace eng;

namespace {

// Counts the joints of its node torn by the simulation: on open ground (a failure), while pressed
// against another body such as the other tank (counted apart, a load the belt may legitimately fail
// under), or off the ground (falling out of the world).
class Soak_Break_Watch : public ComponentOf<Soak_Break_Watch> {
public:
    static inline int onGround = 0, againstBodies = 0, offGround = 0;
    static inline float groundLevel = 0;
    static void describe(ClassBuilder<Soak_Break_Watch>&) {}
    void onJointBreak(float force) override {
        const Vec3 p = node().position();
        const char* where = "off the ground";
        if (p.y > groundLevel - 3) {
            where = pressedAgainstABody() ? "against another body" : "on the ground";
            ++(pressedAgainstABody() ? againstBodies : onGround);
        } else {
            ++offGround;
        }
        std::printf("belt joint of '%s' torn (force %.0f) at %.1f s at (%.1f, %.1f, %.1f), %s\n",
                    node().path().c_str(), force, Time::time(), p.x, p.y, p.z, where);
    }

private:
    bool pressedAgainstABody() const {
        for (Collider* c : Physics::overlapSphere(node().position(), 2.5f))
            if (c->attachedRigidbody() && c->node().root() != node().root()) return true;
        return false;
    }
};

using Event = ScriptedInput::Event;

Event touch(double t, int finger, TouchPhase phase, float x, float y) {
    Event e;
    e.time = t;
    e.kind = ScriptedInput::Kind::Touch;
    e.index = finger;
    e.phase = phase;
    e.position = {x, y};
    return e;
}

Event key(double t, const char* name, bool down) {
    Event e;
    e.time = t;
    e.kind = ScriptedInput::Kind::Key;
    e.key = keyFromName(name);
    e.down = down;
    return e;
}

// One minute of play, repeated: the joystick (and the keys, for keyboard tanks) drive forward, turn both
// ways and back up; the fire button is tapped every five seconds; a swipe turns the turret. Every
// second minute the operated tank changes (keys 1 and 2), and every fifth the operated tank is rebuilt
// at its start (Return), which also brings back a tank that fell out of the world.
std::vector<Event> script(double seconds) {
    std::vector<Event> ev;
    constexpr float jx = 145, jy = 145, reach = 90;
    struct Leg {
        double from, to;
        float dx, dy;
        const char* key;
    };
    const Leg legs[] = {{1, 16, 0, 1, "w"},
                        {17, 24, 1, 0.6f, "d"},
                        {25, 40, 0, 1, "w"},
                        {41, 47, -1, 0.6f, "a"},
                        {48, 55, 0, -1, "s"}};
    for (int minute = 0; minute * 60.0 < seconds; ++minute) {
        const double base = minute * 60.0;
        for (const Leg& l : legs) {
            ev.push_back(touch(base + l.from, 1, TouchPhase::Began, jx, jy));
            ev.push_back(
                touch(base + l.from + 0.1, 1, TouchPhase::Moved, jx + l.dx * reach, jy + l.dy * reach));
            ev.push_back(touch(base + l.to, 1, TouchPhase::Ended, jx + l.dx * reach, jy + l.dy * reach));
            ev.push_back(key(base + l.from, l.key, true));
            ev.push_back(key(base + l.to, l.key, false));
        }
        for (double f = 3; f < 60; f += 5) {
            ev.push_back(touch(base + f, 2, TouchPhase::Began, 1095, 132));
            ev.push_back(touch(base + f + 0.1, 2, TouchPhase::Ended, 1095, 132));
        }
        ev.push_back(touch(base + 30, 3, TouchPhase::Began, 560, 420));
        ev.push_back(touch(base + 30.2, 3, TouchPhase::Moved, 760, 420));
        ev.push_back(touch(base + 30.4, 3, TouchPhase::Ended, 760, 420));
        if (minute % 2 == 1) {
            const char* pick = minute % 4 == 1 ? "2" : "1";
            ev.push_back(key(base + 58, pick, true));
            ev.push_back(key(base + 58.1, pick, false));
        }
        if (minute % 5 == 4) {
            ev.push_back(key(base + 59, "return", true));
            ev.push_back(key(base + 59.1, "return", false));
        }
    }
    return ev;
}

struct Problems {
    int nan = 0, belowBound = 0;
    float farthest = 0; // of any main body from the scene's origin: the script really drives
    std::vector<Ref<RigidBody>> belowBefore;
    std::string first;
    void note(int& counter, const std::string& what) {
        if (counter++ == 0 && first.empty()) first = what;
    }
};

void check(Engine& engine, PhysicsWorld& world, Problems& p, double t) {
    const float bound = world.killHeight();
    std::vector<RigidBody*> below;
    engine.forEachNode([&](Node& n) {
        if (!n.position().isFinite() || !n.rotation().isFinite())
            p.note(p.nan, "NaN at '" + n.path() + "' at " + std::to_string(t) + " s");
        if (!n.activeInHierarchy()) return;
        if (n.name() == "MainBody") p.farthest = std::max(p.farthest, n.position().magnitude());
        // A body made below the bound since the last physics step (a shell fired by a falling tank) goes
        // at the next step; one still there a second later was missed.
        if (auto* b = n.getComponent<RigidBody>();
            b && b->simulated() && !b->isKinematic() && b->worldCenterOfMass().y < bound) {
            if (std::find(p.belowBefore.begin(), p.belowBefore.end(), b) != p.belowBefore.end())
                p.note(p.belowBound, "'" + n.path() + "' below the bound at " + std::to_string(t) + " s");
            below.push_back(b);
        }
        if (n.name().rfind("TrackBelt_", 0) == 0 && n.getComponent<HingeJoint>() &&
            !n.getComponent<Soak_Break_Watch>())
            n.addComponent<Soak_Break_Watch>(); // new belts come with every respawn
    });
    p.belowBefore.assign(below.begin(), below.end());
}

long peakRssKb() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    std::string scene = "Shooting_Range";
    double seconds = 3600;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--scene")
            scene = argv[i + 1];
        else if (a == "--seconds")
            seconds = std::atof(argv[i + 1]);
    }
    LogCapture log(true);
    EngineConfig config;
    const std::string prefs =
        (std::filesystem::temp_directory_path() / ("tank-soak-" + std::to_string(::getpid()) + ".json"))
            .string();
    config.prefsPath = prefs;
    Engine engine(config);
    content::installSubsystems(engine, {});
    content::registerContent(engine);
    const int index = engine.scenes().indexOf(scene);
    if (index < 0) {
        std::fprintf(stderr, "tank_soak: unknown scene '%s'\n", scene.c_str());
        return 2;
    }
    engine.input().setBackend(std::make_unique<ScriptedInput>(script(seconds)));
    engine.scenes().loadNow(engine, index);
    PhysicsWorld& world = *engine.subsystem<PhysicsWorld>();
    Soak_Break_Watch::groundLevel = world.killHeight() + PhysicsWorld::kKillMargin;

    Problems problems;
    const long long frames = static_cast<long long>(seconds * 60);
    size_t logged = 0;
    int removed = 0, errors = 0, tanksFallen = 0;
    std::string removedNames;
    for (long long f = 1; f <= frames; ++f) {
        engine.frame();
        if (f % 60) continue;
        check(engine, world, problems, f / 60.0);
        // Log lines are counted and dropped, so the capture does not grow over the hour.
        for (; logged < log.lines().size(); ++logged) {
            const LogLine& l = log.lines()[logged];
            tanksFallen += l.text.find("fell out of the world") != std::string::npos;
            if (l.text.find("fell below the world's bound") != std::string::npos) {
                ++removed;
                const auto from = l.text.find('\'') + 1;
                const std::string name = l.text.substr(from, l.text.find('\'', from) - from);
                if (removedNames.find(name) == std::string::npos)
                    removedNames += (removedNames.empty() ? "" : ",") + name;
            }
            errors += l.level == LogLevel::Error;
        }
        log.clear();
        logged = 0;
    }
    const bool ok = problems.nan == 0 && problems.belowBound == 0 && Soak_Break_Watch::onGround == 0;
    std::printf("scene=%s seconds=%.0f frames=%lld nan=%d below_bound=%d belt_breaks_on_ground=%d "
                "belt_breaks_against_bodies=%d belt_breaks_off_ground=%d farthest_m=%.0f tanks_fallen=%d "
                "bodies_removed=%d "
                "(%s) errors=%d peak_rss_kb=%ld %s\n",
                scene.c_str(), seconds, frames, problems.nan, problems.belowBound, Soak_Break_Watch::onGround,
                Soak_Break_Watch::againstBodies, Soak_Break_Watch::offGround, problems.farthest, tanksFallen,
                removed, removedNames.c_str(), errors, peakRssKb(), ok ? "ok" : "FAILED");
    if (!problems.first.empty()) std::printf("first problem: %s\n", problems.first.c_str());
    std::filesystem::remove(prefs);
    return ok ? 0 : 1;
}
