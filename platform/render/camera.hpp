// Cameras: a view from a node (looking along its +z, up +y) into a part of the screen.
// Screen positions are pixels from the lower-left corner; viewport positions are fractions of the
// camera's own rectangle. Everything here works without a window.
#pragma once
#include "platform/core/reflection.hpp"
#include "platform/math/color.hpp"
#include "platform/math/rect.hpp"
#include "platform/render/frustum.hpp"
#include "platform/render/matrix.hpp"
#include "platform/render/ray.hpp"
#include <vector>

namespace eng {

struct RenderRegistry;

enum class CameraClear { Skybox, SolidColor, Depth, Nothing };

class Camera final : public ComponentOf<Camera> {
public:
    // --- settings ---
    float depth = 0;      // drawing order: lower first, higher drawn over it
    int cullingMask = -1; // bit per layer; -1 draws every layer
    float nearClip = 0.3f;
    float farClip = 1000;
    float fieldOfView = 60; // vertical, degrees
    Rect rect{0, 0, 1, 1};  // part of the screen, as fractions (x, y, width, height)
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.53f, 0.68f, 0.85f, 1}; // sky
    bool orthographic = false;
    float orthographicSize = 5; // half the view height in world units

    static void describe(ClassBuilder<Camera>& c);

    // The enabled camera on the first active node tagged "MainCamera", or null.
    static Camera* main();
    static Camera* mainOf(const RenderRegistry& registry); // the same among a registry's cameras
    // Enabled cameras on active nodes, the main one first, the rest in the order they joined the scene.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    bool drawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }
    // `rect` clamped to the screen, in pixels.
    Rect pixelRect() const;
    float aspect() const; // width / height of the pixel rectangle (1 when it is empty)

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    Frustum frustum() const;
    // Whether a world box lies at least partly in this camera's view volume (ignores layers and rect size).
    bool seesBounds(const Bounds& worldBounds) const;

    // x, y in screen pixels; z = distance in front of the camera along its forward axis (negative behind).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // x, y as fractions of the camera's rectangle; z as above.
    Vec3 worldToViewportPoint(const Vec3& world) const;
    // The world point at screen (x, y) that lies z units in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 viewportToWorldPoint(const Vec3& viewport) const;
    Vec3 screenToViewportPoint(const Vec3& screen) const;
    Vec3 viewportToScreenPoint(const Vec3& viewport) const;
    // A ray from the near plane through a screen / viewport point.
    Ray screenPointToRay(Vec2 screen) const;
    Ray screenPointToRay(const Vec3& screen) const { return screenPointToRay(Vec2{screen.x, screen.y}); }
    Ray viewportPointToRay(Vec2 viewport) const;

    void onCreate() override;
    void onRemove() override;
};

} // namespace eng
