/*
 * Turns a belt of physically simulated pieces into Static_Track_CS pieces. While the simulation
 * runs, each setting component finds its neighbours by name and records the road wheel its piece
 * touches. finishStaticTrack then gives the pieces their static component, strips the physics,
 * adds one trigger collider per side and sets up the parent. A piece's kind depends on its
 * neighbours' settings, so the new components must be added before those settings are removed.
 */
#include "drive/static_track_setting.hpp"
#include "core/stabilizer.hpp"
#include "core/tank_names.hpp"
#include "damage/damage_control.hpp"
#include "drive/static_track.hpp"
#include "drive/track_damage_hook.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics.hpp"
#include <algorithm>
#include <charconv>
#include <limits>

using namespace eng;

namespace {

// A piece name is a 12-character prefix ("TrackBelt_L_") and its number.
constexpr size_t kPrefixLength = 12;

// "TrackBelt_L_12" gives "TrackBelt_L_" and 12. The rest of the name must be a number to its very
// end, so "TrackBelt_L_12a" fails. The outputs may have been written even when the result is
// false.
bool splitPieceName(const std::string& name, std::string& prefix, int& number) {
    if (name.size() <= kPrefixLength) return false;
    prefix = name.substr(0, kPrefixLength);
    const char* first = name.data() + kPrefixLength;
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, number);
    return ec == std::errc() && end == last;
}

// A parent is required because Record_Contact stores its name too. The first 9 characters must
// equal the whole prefix.
bool isRoadWheel(const Node* n) {
    return n && n->parent() && n->name().size() > 8 && n->name().compare(0, 9, tank::kRoadWheelPrefix) == 0;
}

} // namespace

void Static_Track_Setting_CS::describe(ClassBuilder<Static_Track_Setting_CS>& c) {
    c.field("Front_Transform", &Static_Track_Setting_CS::Front_Transform)
        .field("Rear_Transform", &Static_Track_Setting_CS::Rear_Transform)
        .field("Type", &Static_Track_Setting_CS::Type)
        .field("Anchor_Name", &Static_Track_Setting_CS::Anchor_Name)
        .field("Anchor_Parent_Name", &Static_Track_Setting_CS::Anchor_Parent_Name)
        .field("Parent_Transform", &Static_Track_Setting_CS::Parent_Transform);
}
ENG_COMPONENT_CLASS(Static_Track_Setting_CS);

void Static_Track_Setting_CS::onStart() {
    Find_Neighbours();
}

void Static_Track_Setting_CS::Find_Neighbours() {
    Node* parent = node().parent();
    Parent_Transform = parent;
    if (!parent) return;
    std::string prefix;
    int n = 0;
    if (!splitPieceName(node().name(), prefix, n)) {
        Log::warning("'" + node().name() +
                     "' is not a numbered track piece; its neighbours are unknown. (Varnhold)");
        // Both neighbours stay as they were, while Parent_Transform is already set.
        return;
    }
    // The last piece of this belt closes the loop behind piece 1. Counting this belt's own pieces keeps
    // the wrap right when the parent holds other nodes too (colliders, a second belt of another length).
    int last = 0;
    for (const auto& ch : parent->children()) {
        std::string p;
        int k = 0;
        if (splitPieceName(ch->name(), p, k) && p == prefix) last = std::max(last, k);
    }
    // In a belt of 90, piece 90 finds no 91 and takes 1 as its front, and piece 1 finds no 0 and
    // takes 90 as its rear. The numbers must run from 1 without gaps, since a missing one would
    // also trigger this wrap.
    Node* front = parent->find(prefix + std::to_string(n + 1));
    if (!front) front = parent->find(prefix + "1");
    Node* rear = parent->find(prefix + std::to_string(n - 1));
    if (!rear) rear = parent->find(prefix + std::to_string(last));
    Front_Transform = front;
    Rear_Transform = rear;
}

void Static_Track_Setting_CS::Record_Contact(const Collision& c) {
    if (!isRoadWheel(c.node)) return;
    // Names are kept rather than the node, as Static_Track_CS looks its wheel up by them. With two
    // wheels touching, the latest report wins.
    Anchor_Name = c.node->name();
    Anchor_Parent_Name = c.node->parent()->name();
    Type = 1;
}

void Static_Track_Setting_CS::onContactEnter(const Collision& c) {
    Record_Contact(c);
}
// Repeated contact matters when a piece touches two wheels: after the recorded one leaves, the
// next report from the other anchors the piece again.
void Static_Track_Setting_CS::onContactStay(const Collision& c) {
    Record_Contact(c);
}

void Static_Track_Setting_CS::onContactExit(const Collision& c) {
    // Only the wheel the piece rests on ends the anchoring; leaving the ground or a neighbour does not.
    if (!c.node || Type != 1 || c.node->name() != Anchor_Name) return;
    // Wheels under different parents can share a name, so the parent's name has to match as well.
    if (c.node->parent() && c.node->parent()->name() != Anchor_Parent_Name) return;
    Type = 0;
    Anchor_Name.clear();
    Anchor_Parent_Name.clear();
}

// Converts a single piece. Removal is deferred here, so neighbours converted in the same frame can
// still read this piece's Type.
void Static_Track_Setting_CS::Set_Static_Track_Value() {
    Add_Static_Track();
    Strip(false);
}

void Static_Track_Setting_CS::Add_Static_Track() {
    auto track = std::make_shared<Static_Track_CS>();
    // Stays off while the belt is being rebuilt; finishStaticTrack enables the pieces together at
    // the end.
    track->setEnabled(false);
    track->Front_Transform = Front_Transform;
    track->Rear_Transform = Rear_Transform;
    if (Type == 1) {
        track->Type = Static_Track_CS::kAnchor;
        track->Anchor_Name = Anchor_Name;
        track->Anchor_Parent_Name = Anchor_Parent_Name;
    } else {
        auto anchored = [](const Ref<Node>& r) {
            // A neighbour whose setting is already gone counts as not anchored, which is why
            // stripping must wait.
            const auto* s = r ? r->getComponent<Static_Track_Setting_CS>() : nullptr;
            return s && s->Type == 1;
        };
        // If only piece 5 rests on a wheel, 4 and 6 become dynamic and bridge the height change,
        // while 7 just slides.
        track->Type = (anchored(Front_Transform) || anchored(Rear_Transform)) ? Static_Track_CS::kDynamic
                                                                              : Static_Track_CS::kSlide;
    }
    node().attachComponent(track);
}

void Static_Track_Setting_CS::Strip(bool now) {
    Node& n = node();
    auto remove = [now](auto* thing) {
        if (now)
            DestroyNow(thing);
        else
            Destroy(thing);
    };
    // Joints are removed before the body they hold on to.
    for (HingeJoint* h : n.getComponents<HingeJoint>())
        remove(h);
    if (auto* body = n.getComponent<RigidBody>()) remove(body);
    if (Component* damage = n.findComponent("Damage_Control_CS")) remove(damage);
    if (auto* stabilizer = n.getComponent<Stabilizer_CS>()) remove(stabilizer);
    // Switched off but kept: finishStaticTrack reads its size, and StaticTrack_Linkage turns it on
    // again when the belt breaks.
    if (auto* box = n.getComponent<BoxCollider>()) box->setEnabled(false);
    // Collected first because immediate removal changes the child list while it would be walked.
    std::vector<Node*> children;
    for (const auto& ch : n.children())
        children.push_back(ch.get());
    for (Node* ch : children)
        remove(ch);
    // Must stay the last statement, since with immediate removal this component no longer exists
    // afterwards.
    remove(this);
}

// Converts the whole belt below trackParent and returns its parent component, or null if there are
// no pieces to convert.
Static_Track_CS* finishStaticTrack(Node& trackParent) {
    std::vector<Static_Track_Setting_CS*> settings;
    for (const auto& ch : trackParent.children())
        if (auto* s = ch->getComponent<Static_Track_Setting_CS>()) settings.push_back(s);
    if (settings.empty()) {
        Log::warning("'" + trackParent.name() + "' holds no track pieces to make static. (Varnhold)");
        return nullptr;
    }
    // In a tree outside the scene onStart may not have run, so the neighbours are looked up here.
    for (auto* s : settings)
        if (!s->Parent_Transform) s->Find_Neighbours();
    // Every piece's kind first, while all the settings can still be read; then the physics goes. A tree
    // outside the scene (a template being built) has no end of frame to wait for.
    for (auto* s : settings)
        s->Add_Static_Track();
    const bool now = !trackParent.isLive();
    for (auto* s : settings)
        s->Strip(now);

    // One stand-in collider per side over the whole belt, for shells to hit. A trigger, so that the
    // bottom run's box never carries the tank on the ground.
    for (int side = 0; side < 2; ++side) {
        std::vector<Node*> pieces;
        for (const auto& ch : trackParent.children())
            if (ch->getComponent<Static_Track_CS>() && tank::sideOf(ch->localPosition().y) == side)
                pieces.push_back(ch.get());
        if (pieces.empty()) continue;
        Vec3 lo = pieces[0]->localPosition(), hi = lo;
        Vec3 piece{0.08f, 0.65f, 0.3f}; // thickness, width, length in the parent frame
        // The collider's axes are swapped into the parent's frame: its y is the thickness along x,
        // its x the width along y.
        if (auto* box = pieces[0]->getComponent<BoxCollider>())
            piece = {box->size().y, box->size().x, box->size().z};
        for (Node* p : pieces) {
            lo = Vec3::min(lo, p->localPosition());
            hi = Vec3::max(hi, p->localPosition());
        }
        Vec3 center = (lo + hi) * 0.5f;
        Node* linked = pieces[0];
        float best = std::numeric_limits<float>::max();
        // The piece nearest the middle of the side represents it for the damage hook; on a tie the
        // earlier one stays.
        for (Node* p : pieces) {
            float d = (p->localPosition() - center).sqrMagnitude();
            if (d < best) best = d, linked = p;
        }
        Node* collider =
            trackParent.addChild(Node::make(side == 0 ? "StaticTrack_Collider_L" : "StaticTrack_Collider_R"));
        collider->setLocalPosition(center);
        auto* box = collider->addComponent<BoxCollider>();
        // The bounds cover piece centres only, so one piece size adds half a piece at each end:
        // centres from -2 to 2 with length 0.3 give 4.3.
        box->setSize(hi - lo + piece);
        box->setIsTrigger(true);
        attachTrackDamage(*collider, Damage_Control_CS::kStaticTrackCollider, linked);
    }

    for (const auto& ch : trackParent.children())
        if (auto* t = ch->getComponent<Static_Track_CS>()) t->setEnabled(true);
    auto* parent = trackParent.getComponent<Static_Track_CS>();
    if (!parent) parent = trackParent.addComponent<Static_Track_CS>();
    // Has to be set before the component's first frame, as onStart picks its setup by Type. Length
    // and the reference wheels are not filled in here, and with a Length of 0 the belt stands
    // still.
    parent->Type = Static_Track_CS::kParent;
    return parent;
}
