// What one frame draws, worked out without touching the graphics card: the key light and the point
// lights, the shadow casters, and for every camera the meshes it sees, sorted and gathered into runs that
// are drawn as instances. The GL backend only carries the plan out, so everything here is testable
// headless.
#pragma once
#include "platform/math/color.hpp"
#include "platform/render/bounds.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/matrix.hpp"
#include <cstdint>
#include <vector>

namespace eng {

class Material;
class Mesh;
class ParticleEmitter;
struct RenderRegistry;
struct RenderSettings;

// One draw call takes at most this many instances (their matrices fit the smallest vertex uniform space
// OpenGL 3.3 guarantees).
constexpr int kMaxInstancesPerDraw = 32;
// Point lights shading one camera's view: the nearest ones.
constexpr int kMaxPointLights = 8;

// The light that shades and shadows the whole frame: the brightest enabled directional light; a default
// sun when the scene has no light at all; black when it has lights but every directional one is off.
struct KeyLight {
    Vec3 direction = Vec3{0.45f, -0.8f, 0.4f}.normalized();
    Vec3 color{0.9f, 0.88f, 0.8f};
    bool castsShadows = true;
};

struct PointLightSample {
    Vec3 position;
    float range = 0;
    Vec3 color; // colour times intensity
};

// A mesh renderer worth drawing this frame, at its world pose.
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr; // null: the fallback look
    Mat4 model;
    Mat4 normal;   // rotation with the inverse scale, for the normals
    Bounds bounds; // world box
    int layer = 0;
    bool castShadows = false;
    bool receiveShadows = false; // and within the shadows' reach this frame
};

// Which of a pass's point lights (bit i: pointLights[i]) reach an item.
using PointLightMask = uint8_t;
static_assert(kMaxPointLights <= 8, "a point-light mask holds a bit per light");

// Consecutive entries of a pass's item list that share a mesh and a look, drawn as instances in draws of
// up to kMaxInstancesPerDraw.
struct DrawRun {
    uint32_t first = 0; // into the pass's item list
    uint32_t count = 0;
    PointLightMask lights = 0; // the point lights that reach the run's items (camera passes)
    int draws() const { return static_cast<int>((count + kMaxInstancesPerDraw - 1) / kMaxInstancesPerDraw); }
};

// The key light's depth map around the focus camera (the main camera, else the last one drawn). Shadows
// fade out toward `distance` from the focus camera and toward the map's border; an item wholly beyond
// either is drawn without the shadow lookup (its receiveShadows is cleared for the frame).
struct ShadowPlan {
    bool on = false;
    int mapSize = 0; // texels along a side
    int taps = 1;    // filtered lookups per pixel: 1 or 4
    float distance = 0;
    Mat4 lightViewProj;
    // Of the casters, their poses and meshes, the light's view and the map size: a frame with the same
    // signature as the map's keeps the map.
    uint64_t signature = 0;
    std::vector<uint32_t> casters; // items, grouped by mesh
    std::vector<DrawRun> runs;     // over `casters`
};

struct PixelViewport {
    int x = 0, y = 0, width = 0, height = 0;
};

// One camera's drawing, in order: clear, opaque runs, the sky, blended meshes, particles.
struct CameraPass {
    const Camera* camera = nullptr;
    PixelViewport viewport;
    CameraClear clear = CameraClear::Skybox;
    Color background;
    Mat4 viewProj;
    Vec3 position, right, up;
    float fogDensity = 0;                      // 0: no haze
    std::vector<PointLightSample> pointLights; // nearest first
    // By item: the point lights whose range reaches the item's box; pixels only pay for those.
    std::vector<PointLightMask> lightMasks;
    std::vector<uint32_t> opaque;                 // items: look-alikes together, nearest group first
    std::vector<DrawRun> opaqueRuns;              // over `opaque`; look-alikes lit by the same lights
    std::vector<uint32_t> blended;                // items, farthest first, drawn one at a time
    std::vector<const ParticleEmitter*> emitters; // farthest first
};

struct FramePlan {
    int width = 1, height = 1; // of the frame, in pixels
    bool clearFrame = true;    // black where no camera draws; false when the first camera clears it all
    KeyLight key;
    Vec3 ambient;
    ShadowPlan shadow;
    std::vector<DrawItem> items;
    std::vector<CameraPass> cameras; // in depth order; cameras with an empty rectangle are left out

    // Empties the plan for the next frame, keeping the lists' storage.
    void clear();
};

// Fills `plan` with the frame a scene's registry describes on a frame of the given size.
void buildFramePlan(const RenderRegistry& registry, const RenderSettings& settings, int width, int height,
                    FramePlan& plan);

// Interleaved position, uv and colour: the layout of particle quads, the sky cover and the overlay.
struct FlatVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

// The camera-facing quads of an emitter's particles (two triangles each), turned by their rotation.
void appendParticleQuads(const ParticleEmitter& emitter, const Vec3& right, const Vec3& up,
                         std::vector<FlatVertex>& out);

} // namespace eng
