/*
 * Picks cameras from the registry and converts points between world, viewport and screen. Cameras
 * join the registry on creation and leave on removal, while enabled state and tag are checked at
 * each lookup. World to screen runs through the view and projection matrices and then pixelRect;
 * the way back rebuilds the point from the field of view or orthographic size, without inverting a
 * matrix. In both directions z is the distance along the forward axis, not a depth-buffer value.
 */
#include "platform/render/camera.hpp"
#include "platform/core/class_builder.hpp"
#include "platform/core/engine.hpp"
#include "platform/math/mathf.hpp"
#include "platform/render/render_registry.hpp"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {

const Engine* engineOf(const Component& c) {
    if (c.nodePtr() && c.node().engine()) return c.node().engine();
    return Engine::current();
}

Vec2 screenSize(const Component& c) {
    const Engine* e = engineOf(c);
    // With no engine to ask, a fixed size stands in, so aspect and the pixel conversions still
    // give results.
    if (!e) return {1280, 720};
    return {static_cast<float>(e->screenWidth()), static_cast<float>(e->screenHeight())};
}

bool usable(const Camera* c) {
    return c && c->isActiveAndEnabled() && !c->going();
}

} // namespace

void Camera::describe(ClassBuilder<Camera>& c) {
    c.field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("rect", &Camera::rect)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize);
}
ENG_COMPONENT_CLASS(Camera);

void Camera::onCreate() {
    RenderRegistry::join(node().engine(), &RenderRegistry::cameras, this);
}
void Camera::onRemove() {
    RenderRegistry::leave(node().engine(), &RenderRegistry::cameras, this);
}

Camera* Camera::main() {
    const Engine* e = Engine::current();
    return e ? mainOf(RenderRegistry::view(e)) : nullptr;
}

Camera* Camera::mainOf(const RenderRegistry& registry) {
    for (Camera* c : registry.cameras)
        if (usable(c) && c->node().compareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    const Engine* e = Engine::current();
    if (!e) return out;
    Camera* m = main();
    if (m) out.push_back(m);
    // The main camera is already at the front, so it is skipped here to avoid listing it twice.
    for (Camera* c : RenderRegistry::view(e).cameras)
        if (c != m && usable(c)) out.push_back(c);
    return out;
}

int Camera::allCamerasCount() {
    return static_cast<int>(allCameras().size());
}

Rect Camera::pixelRect() const {
    const Vec2 s = screenSize(*this);
    const float x0 = mathf::clamp01(rect.x), y0 = mathf::clamp01(rect.y);
    // The far edges are clamped, not the width: x -0.25 with width 0.5 leaves 0 to 0.25, which is
    // 320 of 1280 pixels. aspect then follows the visible part.
    const float x1 = mathf::clamp01(rect.x + rect.width), y1 = mathf::clamp01(rect.y + rect.height);
    return {x0 * s.x, y0 * s.y, std::max(0.0f, x1 - x0) * s.x, std::max(0.0f, y1 - y0) * s.y};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return (r.width > 0 && r.height > 0) ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
    // Undoes the node's position first, then its rotation. The node's scale is left out, as it is
    // in viewportToWorldPoint.
    return Mat4::rotation(Quat::inverse(node().rotation())) * Mat4::translation(-node().position());
}

Mat4 Camera::projectionMatrix() const {
    const float n = std::max(nearClip, 1e-4f);
    // Keeps far beyond near: nearClip 0.3 with farClip 0 gives 0.301.
    const float f = std::max(farClip, n + 1e-3f);
    if (orthographic) return Mat4::orthographic(orthographicSize, aspect(), n, f);
    return Mat4::perspective(mathf::clamp(fieldOfView, 1e-3f, 179.0f), aspect(), n, f);
}

Frustum Camera::frustum() const {
    return Frustum::fromMatrix(viewProjectionMatrix());
}

bool Camera::seesBounds(const Bounds& b) const {
    return frustum().intersects(b);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Vec3 v = worldToCameraMatrix().transformPoint(world);
    float clip[4];
    projectionMatrix().transform4(v, clip);
    float w = clip[3];
    // A point level with the camera has w near 0 in perspective. Holding w off zero, with its
    // sign, avoids a division by zero and yields very large coordinates instead.
    if (std::fabs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
    return {(clip[0] / w) * 0.5f + 0.5f, (clip[1] / w) * 0.5f + 0.5f, v.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vec3 Camera::viewportToScreenPoint(const Vec3& vp) const {
    const Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vec3 Camera::screenToViewportPoint(const Vec3& s) const {
    const Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& vp) const {
    const float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1;
    Vec3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, vp.z};
    } else {
        // t is half the view height at distance 1. With 60 degrees it is about 0.577, so the top
        // edge at z 10 lies about 5.77 above the axis. The clamp must match projectionMatrix, or
        // the round trip would drift.
        const float t = std::tan(mathf::clamp(fieldOfView, 1e-3f, 179.0f) * mathf::kDeg2Rad * 0.5f);
        local = {nx * vp.z * t * aspect(), ny * vp.z * t, vp.z};
    }
    return node().position() + node().rotation() * local;
}

Vec3 Camera::screenToWorldPoint(const Vec3& s) const {
    return viewportToWorldPoint(screenToViewportPoint(s));
}

Ray Camera::viewportPointToRay(Vec2 vp) const {
    const float n = std::max(nearClip, 1e-4f);
    const Vec3 origin = viewportToWorldPoint({vp.x, vp.y, n});
    if (orthographic) return {origin, node().forward()};
    // Perspective rays fan out from the node, so the direction runs from there to the near-plane
    // point. n is above zero, which keeps the two points apart.
    return {origin, origin - node().position()};
}

Ray Camera::screenPointToRay(Vec2 s) const {
    const Vec3 vp = screenToViewportPoint({s.x, s.y, 0});
    return viewportPointToRay({vp.x, vp.y});
}

} // namespace eng
