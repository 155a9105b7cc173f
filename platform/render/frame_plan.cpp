/*
 * Turns the registry's cameras, lights, renderers and emitters into a FramePlan: what to draw, in
 * what order and with which lights. buildFramePlan gathers the draw items once, plans the shadow
 * map, then fills one pass per camera of at least a pixel. Passes, casters and light masks refer
 * to items by index, so plan.items must keep its order once collected. The shadow step comes
 * before the passes because it switches off receiveShadows on items, and the passes group by that
 * flag. appendParticleQuads stands apart and turns an emitter's particles into triangles facing
 * the given axes.
 */
#include "platform/render/frame_plan.hpp"
#include "platform/math/mathf.hpp"
#include "platform/render/light.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_emitter.hpp"
#include "platform/render/render_registry.hpp"
#include "platform/render/render_settings.hpp"
#include <algorithm>
#include <cmath>
#include <tuple>

namespace eng {

namespace {

Vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// FNV-1a over the bytes of what went into a drawing, to tell whether it would come out the same.
struct Signature {
    uint64_t value = 14695981039346656037ull;
    // Each byte is mixed into the running value, so the order of the calls matters: the same data
    // added in another order gives another signature.
    void add(const void* data, size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ b[i]) * 1099511628211ull;
    }
};

// Whether a box's shadow, cast along `dir`, can fall inside the view volume: the box swept along the light
// stays wholly outside a plane only if it starts outside and the light does not carry it inward.
bool shadowReaches(const Frustum& view, const Bounds& b, const Vec3& dir) {
    const Vec3 c = b.center, e = b.extents();
    for (const Plane& p : view.planes) {
        // r is how far the box extends along the plane's normal. With normal (1, 0, 0), half-size
        // 1 and a centre at distance -3, the nearest side is at -2, still outside; light going
        // straight down has dot 0 and never brings the shadow in. Planes are judged one by one, so
        // a box may pass that misses the view. That costs a draw but loses no shadow.
        const float r =
            e.x * std::fabs(p.normal.x) + e.y * std::fabs(p.normal.y) + e.z * std::fabs(p.normal.z);
        if (p.distance(c) + r < 0 && Vec3::dot(p.normal, dir) <= 0) return false;
    }
    return true;
}

// Enabled cameras in depth order (stable: join order breaks ties).
std::vector<const Camera*> camerasInDepthOrder(const RenderRegistry& reg) {
    std::vector<const Camera*> cams;
    for (const Camera* c : reg.cameras)
        if (c->isActiveAndEnabled() && !c->going()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cams;
}

// The key light, and the enabled point lights in the order they joined.
KeyLight chooseLights(const RenderRegistry& reg, std::vector<const Light*>& points) {
    KeyLight key;
    float best = -1;
    bool anyDirectional = false;
    for (const Light* l : reg.lights) {
        if (!l->isActiveAndEnabled() || l->going()) continue;
        if (l->type == LightType::Point) {
            points.push_back(l);
            continue;
        }
        const float power = l->intensity * std::max({l->color.r, l->color.g, l->color.b});
        // The strongest light wins by intensity times its brightest channel: intensity 1 with peak
        // 1 beats intensity 2 with peak 0.4. On a tie the earlier one stays. The flag lets the
        // first light in whatever its power.
        if (!anyDirectional || power > best) {
            anyDirectional = true;
            best = power;
            key.direction = l->node().forward().normalized();
            key.color = rgb(l->color) * l->intensity;
            key.castsShadows = l->castShadows;
        }
    }
    // reg.lights also holds disabled lights, so turning off the only sun gives a black key light.
    // A registry with no lights at all keeps KeyLight's defaults.
    if (!anyDirectional && !reg.lights.empty()) {
        // The scene has lights but every directional one is off: no sun.
        key.color = Vec3::zero();
        key.castsShadows = false;
    }
    return key;
}

void collectItems(const RenderRegistry& reg, std::vector<DrawItem>& items) {
    items.reserve(reg.renderers.size());
    // A scale of zero on an axis gives 0 here instead of infinity, which would spoil the normal
    // matrix.
    auto inv = [](float v) { return std::fabs(v) > 1e-8f ? 1.0f / v : 0.0f; };
    for (const MeshRenderer* r : reg.renderers) {
        if (!r->isActiveAndEnabled() || r->going() || !r->mesh() || r->mesh()->indices.empty()) continue;
        const Node& n = r->node();
        const Vec3 sc = n.lossyScale();
        DrawItem it;
        // These are plain pointers that own nothing, so the plan must not be used after the mesh
        // or material is gone. The material may be null.
        it.mesh = r->mesh().get();
        it.material = r->sharedMaterial().get();
        it.model = Mat4::trs(n.position(), n.rotation(), sc);
        // Normals need the inverse scale to stay at right angles to the surface. Under scale (2,
        // 1, 1) a normal along (1, 1, 0) becomes (0.5, 1, 0), so its length changes too. There is
        // no translation, as normals are directions.
        it.normal = Mat4::trs({}, n.rotation(), {inv(sc.x), inv(sc.y), inv(sc.z)});
        it.bounds = it.mesh->bounds().transformed(it.model);
        it.layer = n.layer();
        it.castShadows = r->castShadows;
        it.receiveShadows = r->receiveShadows;
        items.push_back(it);
    }
}

bool firstCameraClearsFrame(const std::vector<const Camera*>& cams, int width, int height) {
    if (cams.empty()) return false;
    const Camera& c = *cams.front();
    // Neither mode clears colour, so whatever was in the frame before would show through.
    // buildFramePlan then asks for a clear of the whole frame, as it does when there are no
    // cameras or the first one covers only part of the screen.
    if (c.clearFlags == CameraClear::Depth || c.clearFlags == CameraClear::Nothing) return false;
    const Rect pr = c.pixelRect();
    return std::lround(pr.x) <= 0 && std::lround(pr.y) <= 0 && std::lround(pr.x + pr.width) >= width &&
           std::lround(pr.y + pr.height) >= height;
}

bool sameLook(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.material == b.material && a.receiveShadows == b.receiveShadows;
}

// The point lights whose range reaches the box.
PointLightMask lightsReaching(const Bounds& b, const std::vector<PointLightSample>& lights) {
    PointLightMask mask = 0;
    for (size_t i = 0; i < lights.size(); ++i) {
        const PointLightSample& l = lights[i];
        // Bit i stands for lights[i]: reaching lights 0 and 2 gives mask 5. A light inside the box
        // has distance 0. The comparison is strict, so a light of range 0 reaches nothing.
        // nearestPointLights has cut the list to kMaxPointLights, and PointLightMask needs a bit
        // for each.
        if ((b.closestPoint(l.position) - l.position).sqrMagnitude() < l.range * l.range)
            mask = static_cast<PointLightMask>(mask | (1u << i));
    }
    return mask;
}

// Runs of consecutive entries for which `same` holds with the run's first entry.
template <class Same>
void gatherRuns(const std::vector<DrawItem>& items, const std::vector<uint32_t>& list,
                std::vector<DrawRun>& runs, Same same) {
    // A run's first is a position in list, not an item index. Only neighbours are joined, so list
    // must be sorted by what `same` compares: meshes A, A, B give runs {0, 2} and {2, 1}.
    runs.clear();
    for (uint32_t i = 0; i < list.size(); ++i) {
        if (!runs.empty() && same(items[list[runs.back().first]], items[list[i]]))
            ++runs.back().count;
        else
            runs.push_back({i, 1});
    }
}

// The light's orthographic view around the focus camera, its centre snapped to whole texels so the shadow
// edges do not crawl as the camera moves.
Mat4 lightViewProjection(const Camera& focus, const Vec3& keyDir, float shadowDistance, int mapSize) {
    // The box is centred one radius ahead of the camera, so along the view it spans from the
    // camera to the shadow distance: 100 gives radius 50 and covers 0 to 100.
    const float radius = std::min(shadowDistance, focus.farClip) * 0.5f;
    Vec3 centre = focus.node().position() + focus.node().forward() * radius;
    // A look rotation needs an up vector that is not parallel to the direction, so a nearly
    // vertical light uses the forward axis instead.
    const Quat lrot = Quat::lookRotation(keyDir, std::fabs(keyDir.y) > 0.99f ? Vec3::forward() : Vec3::up());
    const Mat4 lightRot = Mat4::rotation(Quat::inverse(lrot));
    const float texel = radius * 2 / mapSize;
    Vec3 lc = lightRot.transformPoint(centre);
    // Snapping happens in light space, where x and y run along the map's texels: 1.23 with texel
    // 0.05 becomes 1.2. z is left alone because it shifts only depth, not the texel grid.
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    centre = Mat4::rotation(lrot).transformPoint(lc);
    // The eye sits 4 radii back and the far plane is at 8, so the centre lies midway in depth and
    // casters well outside the view towards the light are still caught.
    const Vec3 eye = centre - keyDir * (radius * 4);
    const Mat4 view = lightRot * Mat4::translation(-eye);
    const Mat4 proj = Mat4::orthographicBox(-radius, radius, -radius, radius, 0.1f, radius * 8);
    return proj * view;
}

// Only opaque casters whose shadow can land in some camera's view go into the map.
void planShadow(FramePlan& plan, const Camera& focus, const std::vector<const Camera*>& cams,
                const RenderSettings& settings) {
    ShadowPlan& sp = plan.shadow;
    sp.on = true;
    sp.mapSize = std::clamp(settings.shadowMapSize, 256, 8192);
    sp.taps = settings.shadowTaps >= 4 ? 4 : 1;
    sp.distance = std::min(settings.shadowDistance, focus.farClip);
    sp.lightViewProj = lightViewProjection(focus, plan.key.direction, settings.shadowDistance, sp.mapSize);
    const Frustum lightFrustum = Frustum::fromMatrix(sp.lightViewProj);
    std::vector<Frustum> views;
    for (const Camera* c : cams)
        views.push_back(c->frustum());
    Signature sig;
    sig.add(sp.lightViewProj.m, sizeof sp.lightViewProj.m);
    sig.add(&sp.mapSize, sizeof sp.mapSize);
    for (uint32_t i = 0; i < plan.items.size(); ++i) {
        const DrawItem& it = plan.items[i];
        // An item without a material casts nothing here, although cullItems counts it as opaque.
        if (!it.castShadows || !it.material || it.material->blend != BlendMode::Opaque) continue;
        if (!lightFrustum.intersects(it.bounds)) continue;
        if (std::none_of(views.begin(), views.end(),
                         [&](const Frustum& v) { return shadowReaches(v, it.bounds, plan.key.direction); }))
            continue;
        sp.casters.push_back(i);
        // Mesh address, mesh version and model matrix stand for a caster, so swapping or moving
        // one changes the signature. It is built in item order, before the casters are sorted by
        // address below.
        const uint32_t version = it.mesh->version();
        sig.add(&it.mesh, sizeof it.mesh);
        sig.add(&version, sizeof version);
        sig.add(it.model.m, sizeof it.model.m);
    }
    sp.signature = sig.value;
    // Beyond the shadows' reach a pixel would only find full light: such items skip the lookup.
    const Vec3 eye = focus.node().position();
    // The test uses the box's point nearest to the focus camera. At distance 100, a box whose
    // nearest point is 120 away is switched off, while ground that surrounds the camera measures 0
    // and keeps its shadows. The flag is changed on the shared items, so it holds for each
    // camera's pass.
    for (DrawItem& it : plan.items)
        if (it.receiveShadows && (!lightFrustum.intersects(it.bounds) ||
                                  (it.bounds.closestPoint(eye) - eye).magnitude() >= sp.distance))
            it.receiveShadows = false;
    const auto& items = plan.items;
    // Brings items with the same mesh together, since gatherRuns joins only neighbours. std::less
    // gives unrelated pointers a consistent order, which a bare < does not promise.
    std::stable_sort(sp.casters.begin(), sp.casters.end(), [&](uint32_t a, uint32_t b) {
        return std::less<const Mesh*>()(items[a].mesh, items[b].mesh);
    });
    gatherRuns(items, sp.casters, sp.runs,
               [](const DrawItem& a, const DrawItem& b) { return a.mesh == b.mesh; });
}

// Opaque meshes nearest first, so the depth test spares the pixels they hide: the look-alikes are grouped,
// and the groups ordered by their nearest member. A mesh ranks by how far its far side reaches, so the
// ground, which spreads under everything, comes last.
void orderOpaque(const std::vector<DrawItem>& items, CameraPass& pass) {
    auto& opaque = pass.opaque;
    const auto& masks = pass.lightMasks;
    // The first sort only makes look-alikes adjacent; its order by address has no meaning of its
    // own. The light mask is part of the key because each run carries a single mask, so
    // pass.lightMasks must be filled beforehand.
    std::stable_sort(opaque.begin(), opaque.end(), [&](uint32_t a, uint32_t b) {
        const DrawItem &x = items[a], &y = items[b];
        return std::less<>()(std::make_tuple(x.mesh, x.material, x.receiveShadows, masks[a]),
                             std::make_tuple(y.mesh, y.material, y.receiveShadows, masks[b]));
    });
    struct Group {
        uint32_t first, count;
        float reach;
    };
    std::vector<Group> groups;
    const Vec3 camPos = pass.position;
    for (uint32_t i = 0; i < opaque.size(); ++i) {
        const Bounds& b = items[opaque[i]].bounds;
        // Distance to the centre plus the half-diagonal. A crate 10 away with half-diagonal 1
        // ranks at 11, while ground centred under the camera with half-diagonal 700 ranks at 700.
        const float reach = (b.center - camPos).magnitude() + b.extents().magnitude();
        const uint32_t head = groups.empty() ? 0 : opaque[groups.back().first];
        if (!groups.empty() && sameLook(items[head], items[opaque[i]]) && masks[head] == masks[opaque[i]]) {
            ++groups.back().count;
            groups.back().reach = std::min(groups.back().reach, reach);
        } else {
            groups.push_back({i, 1, reach});
        }
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.reach < b.reach; });
    std::vector<uint32_t> ordered;
    ordered.reserve(opaque.size());
    pass.opaqueRuns.clear();
    for (const Group& g : groups) {
        // The run starts where its members are about to be appended, so it indexes the new order,
        // whereas g.first indexes the old one. The first member's mask holds for the whole group.
        pass.opaqueRuns.push_back({static_cast<uint32_t>(ordered.size()), g.count, masks[opaque[g.first]]});
        ordered.insert(ordered.end(), opaque.begin() + g.first, opaque.begin() + g.first + g.count);
    }
    opaque.swap(ordered);
}

// The meshes a camera sees, split into opaque and blended (farthest first).
void cullItems(const std::vector<DrawItem>& items, const Camera& cam, CameraPass& pass) {
    const Frustum fr = cam.frustum();
    // Indices are appended, so the pass's lists must start empty; FramePlan::clear sees to that
    // for reused passes.
    for (uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        if (!cam.drawsLayer(it.layer) || !fr.intersects(it.bounds)) continue;
        if (it.material && it.material->blend != BlendMode::Opaque)
            pass.blended.push_back(i);
        else
            pass.opaque.push_back(i);
    }
    const Vec3 camPos = pass.position;
    // Blending needs what lies behind to be drawn first. The order goes by box centres, so large
    // or interleaved meshes are sorted only roughly.
    std::sort(pass.blended.begin(), pass.blended.end(), [&](uint32_t a, uint32_t b) {
        return (items[a].bounds.center - camPos).sqrMagnitude() >
               (items[b].bounds.center - camPos).sqrMagnitude();
    });
}

void nearestPointLights(const std::vector<const Light*>& points, CameraPass& pass) {
    // Sorts a copy, because the list is shared by all cameras and each has its own nearest lights.
    // Range and intensity play no part in the choice.
    std::vector<const Light*> near = points;
    const Vec3 camPos = pass.position;
    std::sort(near.begin(), near.end(), [&](const Light* a, const Light* b) {
        return (a->node().position() - camPos).sqrMagnitude() <
               (b->node().position() - camPos).sqrMagnitude();
    });
    if (near.size() > kMaxPointLights) near.resize(kMaxPointLights);
    for (const Light* l : near)
        pass.pointLights.push_back({l->node().position(), l->range, rgb(l->color) * l->intensity});
}

// Emitters with live particles on a layer the camera draws, nearer ones last.
void visibleEmitters(const RenderRegistry& reg, const Camera& cam, CameraPass& pass) {
    // Emitters are not tested against the frustum, so one behind the camera is listed too.
    for (const ParticleEmitter* e : reg.emitters)
        if (e->isActiveAndEnabled() && !e->going() && e->particleCount() > 0 &&
            cam.drawsLayer(e->node().layer()))
            pass.emitters.push_back(e);
    const Vec3 camPos = pass.position;
    std::sort(pass.emitters.begin(), pass.emitters.end(),
              [&](const ParticleEmitter* a, const ParticleEmitter* b) {
                  return (a->node().position() - camPos).sqrMagnitude() >
                         (b->node().position() - camPos).sqrMagnitude();
              });
}

void planCamera(const RenderRegistry& reg, const std::vector<const Light*>& points,
                const RenderSettings& settings, const std::vector<DrawItem>& items, const Camera& cam,
                CameraPass& pass) {
    const Rect pr = cam.pixelRect();
    pass.camera = &cam;
    pass.viewport = {static_cast<int>(std::lround(pr.x)), static_cast<int>(std::lround(pr.y)),
                     static_cast<int>(std::lround(pr.width)), static_cast<int>(std::lround(pr.height))};
    pass.clear = cam.clearFlags;
    pass.background = cam.backgroundColor;
    pass.viewProj = cam.viewProjectionMatrix();
    // Must be set before the helpers below, which measure their distances from pass.position.
    pass.position = cam.node().position();
    pass.right = cam.node().right();
    pass.up = cam.node().up();
    // Density falls as the view gets longer: farClip 1000 gives 0.0022. The floor of 50 caps it at
    // 0.044. A camera that clears only depth gets no fog.
    pass.fogDensity =
        settings.fog && cam.clearFlags != CameraClear::Depth ? 2.2f / std::max(cam.farClip, 50.0f) : 0.0f;
    nearestPointLights(points, pass);
    cullItems(items, cam, pass);
    // One slot per item, not per visible item, so masks can be looked up by item index. Without
    // point lights they all stay 0.
    pass.lightMasks.assign(items.size(), 0);
    if (!pass.pointLights.empty()) {
        for (uint32_t i : pass.opaque)
            pass.lightMasks[i] = lightsReaching(items[i].bounds, pass.pointLights);
        for (uint32_t i : pass.blended)
            pass.lightMasks[i] = lightsReaching(items[i].bounds, pass.pointLights);
    }
    orderOpaque(items, pass);
    visibleEmitters(reg, cam, pass);
}

} // namespace

void FramePlan::clear() {
    width = height = 1;
    clearFrame = true;
    key = {};
    ambient = {};
    shadow.on = false;
    shadow.mapSize = 0;
    shadow.taps = 1;
    shadow.distance = 0;
    shadow.lightViewProj = {};
    shadow.signature = 0;
    shadow.casters.clear();
    shadow.runs.clear();
    items.clear();
    // Empties the lists but keeps the passes themselves, so their memory can serve the next build.
    // planCamera overwrites the camera settings.
    for (CameraPass& c : cameras) {
        c.pointLights.clear();
        c.lightMasks.clear();
        c.opaque.clear();
        c.opaqueRuns.clear();
        c.blended.clear();
        c.emitters.clear();
    }
}

void buildFramePlan(const RenderRegistry& reg, const RenderSettings& settings, int width, int height,
                    FramePlan& plan) {
    plan.clear();
    plan.width = std::max(width, 1);
    plan.height = std::max(height, 1);
    const std::vector<const Camera*> cams = camerasInDepthOrder(reg);
    std::vector<const Light*> points;
    plan.key = chooseLights(reg, points);
    plan.ambient = rgb(settings.ambient);
    collectItems(reg, plan.items);
    plan.clearFrame = !firstCameraClearsFrame(cams, plan.width, plan.height);

    const Camera* focus = Camera::mainOf(reg);
    // Without a main camera, shadows centre on the one drawn last, on top of the others.
    if (!focus && !cams.empty()) focus = cams.back();
    // A black key light would cast shadows nobody could see, so the map is skipped for it too.
    if (focus && plan.key.castsShadows && settings.shadowDistance > 0 &&
        Vec3::dot(plan.key.color, plan.key.color) > 0)
        planShadow(plan, *focus, cams, settings);

    size_t used = 0;
    for (const Camera* cam : cams) {
        const Rect pr = cam->pixelRect();
        if (pr.width < 1 || pr.height < 1) continue;
        // Takes over a pass left from an earlier build when there is one. `used` counts only
        // cameras that got a pass, so skipped ones leave no gap.
        if (plan.cameras.size() <= used) plan.cameras.emplace_back();
        planCamera(reg, points, settings, plan.items, *cam, plan.cameras[used++]);
    }
    // Drops leftover passes when fewer cameras draw than in an earlier build.
    plan.cameras.resize(used);
}

void appendParticleQuads(const ParticleEmitter& e, const Vec3& right, const Vec3& up,
                         std::vector<FlatVertex>& out) {
    // Particles in world space are used as they stand; others go through the node's transform.
    // Only their positions do, so the node's scale spreads them out but does not enlarge the
    // quads.
    const Mat4 toWorld =
        e.worldSpace ? Mat4() : Mat4::trs(e.node().position(), e.node().rotation(), e.node().lossyScale());
    for (const Particle& p : e.particles()) {
        const Vec3 c = e.worldSpace ? p.position : toWorld.transformPoint(p.position);
        const float half = e.sizeOf(p) * 0.5f;
        const Color col = e.colorOf(p);
        const float a = p.rotation * mathf::kDeg2Rad;
        // Turns the quad in its own plane: at 90 degrees ax points along up and ay along minus
        // right. The quad has side 2 * half only if right and up are unit vectors at right angles.
        const Vec3 ax = (right * std::cos(a) + up * std::sin(a)) * half;
        const Vec3 ay = (up * std::cos(a) - right * std::sin(a)) * half;
        const Vec3 q[4] = {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay};
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // Two triangles share the diagonal from corner 0 to corner 2, so each particle adds six
        // vertices. They are appended to out, which is not cleared, so several emitters can share
        // one buffer.
        for (int k : {0, 1, 2, 0, 2, 3})
            out.push_back({q[k].x, q[k].y, q[k].z, uv[k][0], uv[k][1], col.r, col.g, col.b, col.a});
    }
}

} // namespace eng
