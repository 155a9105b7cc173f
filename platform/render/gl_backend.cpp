#include "platform/render/gl_backend.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/gpu_state.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/overlay.hpp"
#include "platform/render/particle_emitter.hpp"
#include "platform/render/render_registry.hpp"
#include "platform/render/render_system.hpp"
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <epoxy/gl.h>
#include <string>
#include <tuple>

namespace eng {

namespace {

constexpr int kMaxPointLights = 8;

// Meshes that share a mesh and a material are drawn as instances, this many per draw; the per-instance
// matrices go in uniform arrays, which fit the smallest vertex uniform space GL 3.3 guarantees.
constexpr int kBatch = 32;

// The lit shader comes in variants, so a pixel only pays for what its material and the frame use.
enum LitFeature : unsigned {
    kLitTexture = 1,
    kLitShadow = 2,
    kLitPoints = 4,
    kLitUnlit = 8,
    kLitFog = 16,
    kLitVariants = 32,
};

// Ambient and key light are worked out per vertex: the meshes are flat-faced or finely divided, so only
// the shadow lookup, the point lights and the fog need each pixel.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModels[BATCH];
uniform mat3 uNormals[BATCH];
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUvScaleOffset;
uniform vec3 uAmbient;
uniform vec3 uKeyDir;
uniform vec3 uKeyColor;
uniform vec3 uCamPos;
out vec2 vUv;
out vec3 vLight;
out vec3 vKey;
out vec3 vShadowPos;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vToCam;
void main() {
    vec4 w = uModels[gl_InstanceID] * vec4(aPos, 1.0);
    vec3 n = normalize(uNormals[gl_InstanceID] * aNormal);
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
    float ndl = max(dot(n, -uKeyDir), 0.0);
    // Sky above, darker ground below: shapes read even in the shade.
    vLight = uAmbient * (0.7 + 0.3 * n.y);
    vKey = uKeyColor * ndl;
#ifdef SHADOW
    // The light's projection is orthographic, so its coordinates interpolate exactly.
    vShadowPos = (uLightViewProj * w).xyz * 0.5 + 0.5;
    vShadowPos.z -= 0.0006 + 0.0025 * (1.0 - ndl);
#else
    vLight += vKey;
    vShadowPos = vec3(0.0);
#endif
    vWorld = w.xyz;
    vNormal = n;
    vToCam = w.xyz - uCamPos;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
in vec2 vUv;
in vec3 vLight;
in vec3 vKey;
in vec3 vShadowPos;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vToCam;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec4 uEmission;
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec3 uPointColor[8];
uniform sampler2DShadow uShadow;
uniform float uShadowTexel;
uniform vec4 uFog;
out vec4 frag;

#ifdef SHADOW
float shadowFactor() {
    vec3 p = vShadowPos;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // Four filtered taps a texel apart: a soft edge over about four texels.
    float t = uShadowTexel;
    return 0.25 * (texture(uShadow, vec3(p.xy + vec2(-t, -t), p.z)) +
                   texture(uShadow, vec3(p.xy + vec2(t, -t), p.z)) +
                   texture(uShadow, vec3(p.xy + vec2(-t, t), p.z)) +
                   texture(uShadow, vec3(p.xy + vec2(t, t), p.z)));
}
#endif

void main() {
    vec4 base = uColor;
#ifdef TEXTURE
    base *= texture(uTex, vUv);
#endif
#ifdef UNLIT
    vec3 rgb = base.rgb + uEmission.rgb;
#else
    vec3 light = vLight;
#ifdef SHADOW
    light += vKey * shadowFactor();
#endif
#ifdef POINTS
    vec3 n = normalize(vNormal);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 L = uPointPosRange[i].xyz - vWorld;
        float d = length(L);
        float att = clamp(1.0 - d / max(uPointPosRange[i].w, 0.001), 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, L / max(d, 0.0001)), 0.0) * att * att;
    }
#endif
    vec3 rgb = base.rgb * light + uEmission.rgb;
#endif
#ifdef FOG
    float f = 1.0 - exp(-uFog.w * length(vToCam));
    rgb = mix(rgb, uFog.rgb, clamp(f, 0.0, 1.0));
#endif
    frag = vec4(rgb, base.a);
}
)";

const char* kDepthVertex = R"(#version 330 core
#define BATCH 32
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
uniform mat4 uModels[BATCH];
void main() { gl_Position = uLightViewProj * (uModels[gl_InstanceID] * vec4(aPos, 1.0)); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The sky: one triangle over the view at the far plane, drawn after the opaque meshes so only the pixels
// they leave open are shaded. The view ray is affine across the screen, so it is found per vertex.
const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 ndc = aPos.xy;
    vec4 p = uInvViewProj * vec4(ndc, 1.0, 1.0);
    vec4 q = uInvViewProj * vec4(ndc, -1.0, 1.0);
    vDir = p.xyz / p.w - q.xyz / q.w;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 frag;
void main() {
    vec3 dir = normalize(vDir);
    float t = clamp(dir.y * 1.6, 0.0, 1.0);
    frag = vec4(dir.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(t)) : uHorizon * 0.85, 1.0);
}
)";

const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 1.0);
}
)";

const char* kFlatFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 frag;
void main() { frag = texture(uTex, vUv) * vColor; }
)";

// Interleaved position, uv and colour for particles and the overlay.
struct FlatVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

GLuint compile(GLenum type, const char* src, const char* what) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::error(std::string("The ") + what + " shader did not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs, const char* what) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, what), f = compile(GL_FRAGMENT_SHADER, fs, what);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::error(std::string("The ") + what + " shader did not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// FNV-1a over the bytes of what went into a drawing, to tell whether it would come out the same.
struct Signature {
    uint64_t value = 14695981039346656037ull;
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
        const float r =
            e.x * std::fabs(p.normal.x) + e.y * std::fabs(p.normal.y) + e.z * std::fabs(p.normal.z);
        if (p.distance(c) + r < 0 && Vec3::dot(p.normal, dir) <= 0) return false;
    }
    return true;
}

Vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// Uniform locations of one lit shader variant.
struct LitProgram {
    GLuint id = 0;
    bool tried = false;
    unsigned cameraStamp = 0; // the camera whose settings it holds
    GLint models, normals, viewProj, lightViewProj, uvScaleOffset, color, tex, emission, ambient, keyDir,
        keyColor, pointCount, pointPosRange, pointColor, shadow, shadowTexel, camPos, fog;
};

// What every lit variant needs to know about the camera being drawn.
struct CameraUniforms {
    Mat4 viewProj, lightViewProj;
    Vec3 ambient, keyDir, keyColor, camPos;
    int pointCount = 0;
    float pointPosRange[kMaxPointLights * 4] = {}, pointColor[kMaxPointLights * 3] = {};
    float shadowTexel = 0;
    float fog[4] = {};
};

} // namespace

struct GlBackend::Impl {
    LitProgram lit[kLitVariants];
    GLuint depth = 0, flat = 0, sky = 0;
    GLint depthLightViewProj = -1, depthModels = -1;
    GLuint flatVao = 0, flatVbo = 0;
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    int fboW = 0, fboH = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    // What the shadow map holds, so a frame where no caster and no light moved keeps it.
    uint64_t shadowSignature = 0;
    bool shadowValid = false;
    GLuint whiteTex = 0;
    TexturePtr glow;
    unsigned context = 0;
    unsigned cameraStamp = 0;
    bool hasFrame = false;
    std::vector<FlatVertex> scratch;
    std::vector<float> models, normals; // instance matrices of the draw being made
    CameraUniforms cam;

    GLint loc(GLuint p, const char* name) const { return glGetUniformLocation(p, name); }

    // The variant for a set of features, compiled on first use; null when it does not compile.
    LitProgram* litProgram(unsigned features) {
        LitProgram& p = lit[features];
        if (!p.tried) {
            p.tried = true;
            std::string head = "#version 330 core\n#define BATCH " + std::to_string(kBatch) + "\n";
            if (features & kLitTexture) head += "#define TEXTURE\n";
            if (features & kLitShadow) head += "#define SHADOW\n";
            if (features & kLitPoints) head += "#define POINTS\n";
            if (features & kLitUnlit) head += "#define UNLIT\n";
            if (features & kLitFog) head += "#define FOG\n";
            const std::string vs = head + kLitVertex, fs = head + kLitFragment;
            p.id = link(vs.c_str(), fs.c_str(), "lit");
            if (p.id) {
                const GLuint id = p.id;
                p.models = loc(id, "uModels");
                p.normals = loc(id, "uNormals");
                p.viewProj = loc(id, "uViewProj");
                p.lightViewProj = loc(id, "uLightViewProj");
                p.uvScaleOffset = loc(id, "uUvScaleOffset");
                p.color = loc(id, "uColor");
                p.tex = loc(id, "uTex");
                p.emission = loc(id, "uEmission");
                p.ambient = loc(id, "uAmbient");
                p.keyDir = loc(id, "uKeyDir");
                p.keyColor = loc(id, "uKeyColor");
                p.pointCount = loc(id, "uPointCount");
                p.pointPosRange = loc(id, "uPointPosRange");
                p.pointColor = loc(id, "uPointColor");
                p.shadow = loc(id, "uShadow");
                p.shadowTexel = loc(id, "uShadowTexel");
                p.camPos = loc(id, "uCamPos");
                p.fog = loc(id, "uFog");
            }
        }
        return p.id ? &p : nullptr;
    }

    // Binds a variant, handing it the current camera's settings the first time it is used for that camera.
    LitProgram* useLit(unsigned features) {
        LitProgram* p = litProgram(features);
        if (!p) return nullptr;
        glUseProgram(p->id);
        if (p->cameraStamp == cameraStamp) return p;
        p->cameraStamp = cameraStamp;
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, cam.viewProj.m);
        glUniformMatrix4fv(p->lightViewProj, 1, GL_FALSE, cam.lightViewProj.m);
        glUniform3f(p->ambient, cam.ambient.x, cam.ambient.y, cam.ambient.z);
        glUniform3f(p->keyDir, cam.keyDir.x, cam.keyDir.y, cam.keyDir.z);
        glUniform3f(p->keyColor, cam.keyColor.x, cam.keyColor.y, cam.keyColor.z);
        glUniform1i(p->pointCount, cam.pointCount);
        glUniform4fv(p->pointPosRange, kMaxPointLights, cam.pointPosRange);
        glUniform3fv(p->pointColor, kMaxPointLights, cam.pointColor);
        glUniform1f(p->shadowTexel, cam.shadowTexel);
        glUniform3f(p->camPos, cam.camPos.x, cam.camPos.y, cam.camPos.z);
        glUniform4fv(p->fog, 1, cam.fog);
        glUniform1i(p->tex, 0);
        glUniform1i(p->shadow, 1);
        return p;
    }

    void releasePending() {
        auto& pending = gpu::state().pendingRelease;
        for (auto& r : pending) {
            if (r.handle.context != context) continue;
            if (r.kind == GpuKind::Texture) {
                glDeleteTextures(1, &r.handle.ids[0]);
            } else {
                glDeleteVertexArrays(1, &r.handle.ids[0]);
                glDeleteBuffers(2, &r.handle.ids[1]);
            }
        }
        pending.clear();
    }

    GLuint texture(const Texture* t) {
        if (!t || t->width() <= 0 || t->height() <= 0) return whiteTex;
        GpuHandle& h = t->gpuHandle();
        if (h.context != context) {
            h = GpuHandle{};
            glGenTextures(1, &h.ids[0]);
            h.context = context;
            h.version = 0;
        }
        glBindTexture(GL_TEXTURE_2D, h.ids[0]);
        if (h.version != t->version()) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t->pixels().data());
            const bool point = t->filter == TextureFilter::Point;
            if (t->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                            t->mipmaps ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                                       : (point ? GL_NEAREST : GL_LINEAR));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
            const GLint wrap = t->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            h.version = t->version();
        }
        return h.ids[0];
    }

    // Binds the mesh's vertex array, uploading first if needed; returns the index count.
    int bindMesh(const Mesh& m) {
        GpuHandle& h = m.gpuHandle();
        if (h.context != context) {
            h = GpuHandle{};
            glGenVertexArrays(1, &h.ids[0]);
            glGenBuffers(2, &h.ids[1]);
            h.context = context;
            h.version = 0;
            glBindVertexArray(h.ids[0]);
            glBindBuffer(GL_ARRAY_BUFFER, h.ids[1]);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offsetof(Vertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offsetof(Vertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offsetof(Vertex, uv)));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.ids[2]);
        } else {
            glBindVertexArray(h.ids[0]);
        }
        if (h.version != m.version()) {
            glBindBuffer(GL_ARRAY_BUFFER, h.ids[1]);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)),
                         m.vertices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.ids[2]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                         GL_STATIC_DRAW);
            h.version = m.version();
            h.count = static_cast<int>(m.indices.size());
        }
        return h.count;
    }

    void ensureFrame(int w, int h) {
        w = std::max(w, 1), h = std::max(h, 1);
        if (fbo && w == fboW && h == fboH) return;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenTextures(1, &fboColor);
            glGenRenderbuffers(1, &fboDepth);
        }
        glBindTexture(GL_TEXTURE_2D, fboColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindRenderbuffer(GL_RENDERBUFFER, fboDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fboDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::error("The off-screen frame could not be set up.");
        fboW = w, fboH = h;
        hasFrame = false;
    }

    void ensureShadowMap(int size) {
        size = std::clamp(size, 256, 8192);
        if (shadowFbo && shadowSize == size) return;
        if (!shadowFbo) {
            glGenFramebuffers(1, &shadowFbo);
            glGenTextures(1, &shadowTex);
        }
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        shadowSize = size;
    }

    void drawFlat(const std::vector<FlatVertex>& v, GLenum mode) {
        if (v.empty()) return;
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(FlatVertex)), v.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(mode, 0, static_cast<GLsizei>(v.size()));
    }
};

GlBackend::GlBackend() : impl_(std::make_unique<Impl>()) {}

GlBackend::~GlBackend() {
    Impl& s = *impl_;
    if (!s.context) return;
    s.releasePending();
    // Everything uploaded to this context is gone with it; handles notice by the context number.
    GLuint textures[] = {s.fboColor, s.shadowTex, s.whiteTex};
    glDeleteTextures(3, textures);
    GLuint fbos[] = {s.fbo, s.shadowFbo};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(1, &s.fboDepth);
    glDeleteBuffers(1, &s.flatVbo);
    glDeleteVertexArrays(1, &s.flatVao);
    for (const LitProgram& p : s.lit)
        if (p.id) glDeleteProgram(p.id);
    for (GLuint p : {s.depth, s.flat, s.sky})
        if (p) glDeleteProgram(p);
    if (gpu::state().liveContext == s.context) gpu::state().liveContext = 0;
}

bool GlBackend::init() {
    Impl& s = *impl_;
    if (epoxy_gl_version() < 33) {
        Log::error("OpenGL 3.3 is needed; this context offers " + std::to_string(epoxy_gl_version() / 10) +
                   "." + std::to_string(epoxy_gl_version() % 10) + ".");
        return false;
    }
    s.depth = link(kDepthVertex, kDepthFragment, "shadow");
    s.flat = link(kFlatVertex, kFlatFragment, "flat");
    s.sky = link(kSkyVertex, kSkyFragment, "sky");
    // The plainest and the fullest lit variants, so a context that cannot build them fails here.
    if (!s.litProgram(0) || !s.litProgram(kLitTexture | kLitShadow | kLitPoints | kLitFog) || !s.depth ||
        !s.flat || !s.sky)
        return false;
    s.depthLightViewProj = s.loc(s.depth, "uLightViewProj");
    s.depthModels = s.loc(s.depth, "uModels");

    glGenVertexArrays(1, &s.flatVao);
    glGenBuffers(1, &s.flatVbo);
    glBindVertexArray(s.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.flatVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, r)));

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.whiteTex);
    glBindTexture(GL_TEXTURE_2D, s.whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    s.glow = Texture::glow(64);

    gpu::GpuState& g = gpu::state();
    s.context = g.nextContext++;
    g.liveContext = s.context;
    if (GLenum err = glGetError(); err != GL_NO_ERROR)
        Log::warning("OpenGL reported error " + std::to_string(err) + " while starting.");
    return true;
}

void GlBackend::beginFrame(int width, int height) {
    impl_->releasePending();
    impl_->ensureFrame(width, height);
}

void GlBackend::drawScene(const Engine& engine, const RenderSettings& settings, RenderStats& stats) {
    Impl& s = *impl_;
    const RenderRegistry& reg = RenderRegistry::view(&engine);
    stats = {};

    // Cameras in depth order (stable: join order breaks ties).
    std::vector<Camera*> cams;
    for (Camera* c : reg.cameras)
        if (c->isActiveAndEnabled() && !c->going()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // The key light: the brightest enabled directional light; a default sun when the scene has none.
    Vec3 keyDir = Vec3{0.45f, -0.8f, 0.4f}.normalized();
    Vec3 keyColor{0.9f, 0.88f, 0.8f};
    bool keyShadows = true;
    std::vector<const Light*> points;
    {
        float best = -1;
        bool anyDirectional = false;
        for (const Light* l : reg.lights) {
            if (!l->isActiveAndEnabled() || l->going()) continue;
            if (l->type == LightType::Point) {
                points.push_back(l);
                continue;
            }
            const float power = l->intensity * std::max({l->color.r, l->color.g, l->color.b});
            if (!anyDirectional || power > best) {
                anyDirectional = true;
                best = power;
                keyDir = l->node().forward().normalized();
                keyColor = rgb(l->color) * l->intensity;
                keyShadows = l->castShadows;
            }
        }
        if (!anyDirectional && !reg.lights.empty()) {
            // The scene has lights but every directional one is off: no sun.
            keyColor = Vec3::zero();
            keyShadows = false;
        }
    }

    // Renderers worth drawing at all this frame.
    struct Item {
        const MeshRenderer* r;
        Mat4 model;
        Mat4 normal;
        Bounds bounds;
    };
    std::vector<Item> items;
    items.reserve(reg.renderers.size());
    for (const MeshRenderer* r : reg.renderers) {
        if (!r->isActiveAndEnabled() || r->going() || !r->mesh() || r->mesh()->indices.empty()) continue;
        const Node& n = r->node();
        const Vec3 sc = n.lossyScale();
        auto inv = [](float v) { return std::fabs(v) > 1e-8f ? 1.0f / v : 0.0f; };
        Item it{r,
                Mat4::trs(n.position(), n.rotation(), sc),
                Mat4::trs({}, n.rotation(), {inv(sc.x), inv(sc.y), inv(sc.z)}),
                {}};
        it.bounds = r->mesh()->bounds().transformed(it.model);
        items.push_back(it);
    }

    const Material fallback(Color(1, 0, 1, 1));
    auto materialOf = [&](const Item& it) -> const Material& {
        return it.r->sharedMaterial() ? *it.r->sharedMaterial() : fallback;
    };

    // Draws runs of items that share a mesh (and whatever `same` also asks to share) as instanced draws of
    // up to kBatch each; `begin` sets up a run's program and material and returns its matrix uniforms.
    auto drawRuns = [&](const std::vector<const Item*>& list, auto same, auto begin, bool countTriangles) {
        for (size_t i = 0; i < list.size();) {
            size_t end = i + 1;
            while (end < list.size() && list[end]->r->mesh() == list[i]->r->mesh() &&
                   same(*list[i], *list[end]))
                ++end;
            const std::pair<GLint, GLint> locs = begin(*list[i]);
            if (locs.first < 0) {
                i = end;
                continue;
            }
            const int count = s.bindMesh(*list[i]->r->mesh());
            for (size_t first = i; first < end; first += kBatch) {
                const size_t n = std::min<size_t>(kBatch, end - first);
                s.models.clear();
                s.normals.clear();
                for (size_t k = first; k < first + n; ++k) {
                    const Item& it = *list[k];
                    s.models.insert(s.models.end(), it.model.m, it.model.m + 16);
                    if (locs.second >= 0)
                        for (int c = 0; c < 3; ++c)
                            for (int r = 0; r < 3; ++r)
                                s.normals.push_back(it.normal.at(r, c));
                }
                glUniformMatrix4fv(locs.first, static_cast<GLsizei>(n), GL_FALSE, s.models.data());
                if (locs.second >= 0)
                    glUniformMatrix3fv(locs.second, static_cast<GLsizei>(n), GL_FALSE, s.normals.data());
                glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(n));
                ++stats.drawCalls;
                if (countTriangles) stats.triangles += count / 3 * static_cast<int>(n);
            }
            i = end;
        }
    };

    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, s.fboW, s.fboH);
    glDisable(GL_SCISSOR_TEST);
    // Black where no camera draws; skipped when the first camera clears the whole frame itself.
    const bool firstClearsAll = !cams.empty() && cams.front()->clearFlags != CameraClear::Depth &&
                                cams.front()->clearFlags != CameraClear::Nothing && [&] {
                                    const Rect pr = cams.front()->pixelRect();
                                    return std::lround(pr.x) <= 0 && std::lround(pr.y) <= 0 &&
                                           std::lround(pr.x + pr.width) >= s.fboW &&
                                           std::lround(pr.y + pr.height) >= s.fboH;
                                }();
    if (!firstClearsAll) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Shadow map around the main camera's view.
    Mat4 lightViewProj;
    bool shadowOn = false;
    const Camera* focus = Camera::main();
    if (!focus && !cams.empty()) focus = cams.back();
    if (focus && keyShadows && settings.shadowDistance > 0 && Vec3::dot(keyColor, keyColor) > 0) {
        s.ensureShadowMap(settings.shadowMapSize);
        const float radius = std::min(settings.shadowDistance, focus->farClip) * 0.5f;
        Vec3 centre = focus->node().position() + focus->node().forward() * radius;
        const Quat lrot =
            Quat::lookRotation(keyDir, std::fabs(keyDir.y) > 0.99f ? Vec3::forward() : Vec3::up());
        const Mat4 lightRot = Mat4::rotation(Quat::inverse(lrot));
        // Snap the centre to whole shadow texels so the edges do not crawl as the camera moves.
        const float texel = radius * 2 / s.shadowSize;
        Vec3 lc = lightRot.transformPoint(centre);
        lc.x = std::floor(lc.x / texel) * texel;
        lc.y = std::floor(lc.y / texel) * texel;
        centre = Mat4::rotation(lrot).transformPoint(lc);
        const Vec3 eye = centre - keyDir * (radius * 4);
        const Mat4 view = lightRot * Mat4::translation(-eye);
        const Mat4 proj = Mat4::orthographicBox(-radius, radius, -radius, radius, 0.1f, radius * 8);
        lightViewProj = proj * view;
        const Frustum lightFrustum = Frustum::fromMatrix(lightViewProj);

        // Only casters whose shadow can land in some camera's view are drawn into the map.
        std::vector<Frustum> views;
        for (const Camera* c : cams)
            views.push_back(c->frustum());
        std::vector<const Item*> casters;
        Signature sig;
        sig.add(lightViewProj.m, sizeof lightViewProj.m);
        sig.add(&s.shadowSize, sizeof s.shadowSize);
        for (const Item& it : items) {
            if (!it.r->castShadows || !it.r->sharedMaterial() ||
                it.r->sharedMaterial()->blend != BlendMode::Opaque)
                continue;
            if (!lightFrustum.intersects(it.bounds)) continue;
            if (std::none_of(views.begin(), views.end(),
                             [&](const Frustum& v) { return shadowReaches(v, it.bounds, keyDir); }))
                continue;
            casters.push_back(&it);
            const Mesh* mesh = it.r->mesh().get();
            const uint32_t version = mesh->version();
            sig.add(&mesh, sizeof mesh);
            sig.add(&version, sizeof version);
            sig.add(it.model.m, sizeof it.model.m);
        }
        // The map is redrawn only when a caster, the light or the view around it has moved.
        if (!s.shadowValid || sig.value != s.shadowSignature) {
            std::stable_sort(casters.begin(), casters.end(), [](const Item* a, const Item* b) {
                return std::less<const Mesh*>()(a->r->mesh().get(), b->r->mesh().get());
            });
            glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
            glViewport(0, 0, s.shadowSize, s.shadowSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            glUseProgram(s.depth);
            glUniformMatrix4fv(s.depthLightViewProj, 1, GL_FALSE, lightViewProj.m);
            drawRuns(
                casters, [](const Item&, const Item&) { return true; },
                [&](const Item&) {
                    return std::pair<GLint, GLint>{s.depthModels, -1};
                },
                false);
            glCullFace(GL_BACK);
            glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
            s.shadowSignature = sig.value;
            s.shadowValid = true;
            stats.shadowMapRedrawn = true;
        }
        shadowOn = true;
    }

    for (const Camera* cam : cams) {
        const Rect pr = cam->pixelRect();
        if (pr.width < 1 || pr.height < 1) continue;
        ++stats.cameras;
        const GLint vx = static_cast<GLint>(std::lround(pr.x)), vy = static_cast<GLint>(std::lround(pr.y));
        const GLsizei vw = static_cast<GLsizei>(std::lround(pr.width)),
                      vh = static_cast<GLsizei>(std::lround(pr.height));
        glViewport(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        const Mat4 viewProj = cam->viewProjectionMatrix();
        const Color bg = cam->backgroundColor;
        if (cam->clearFlags == CameraClear::SolidColor || cam->clearFlags == CameraClear::Skybox) {
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam->clearFlags == CameraClear::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);

        const Frustum fr = cam->frustum();
        const Vec3 camPos = cam->node().position();
        std::vector<const Item*> opaque, blended;
        for (const Item& it : items) {
            if (!cam->drawsLayer(it.r->node().layer()) || !fr.intersects(it.bounds)) continue;
            const Material* m = it.r->sharedMaterial().get();
            if (m && m->blend != BlendMode::Opaque)
                blended.push_back(&it);
            else
                opaque.push_back(&it);
        }
        std::sort(blended.begin(), blended.end(), [&](const Item* a, const Item* b) {
            return (a->bounds.center - camPos).sqrMagnitude() > (b->bounds.center - camPos).sqrMagnitude();
        });

        // Opaque meshes nearest first, so the depth test spares the pixels they hide. A mesh ranks by how far
        // its far side reaches: the ground, which spreads under everything, comes last.
        auto reach = [&](const Item* it) {
            return (it->bounds.center - camPos).magnitude() + it->bounds.extents().magnitude();
        };
        auto sameLook = [](const Item& a, const Item& b) {
            return a.r->sharedMaterial() == b.r->sharedMaterial() &&
                   a.r->receiveShadows == b.r->receiveShadows;
        };
        {
            // Group the look-alikes, then order the groups by their nearest member.
            std::stable_sort(opaque.begin(), opaque.end(), [](const Item* a, const Item* b) {
                const auto ka =
                    std::make_tuple(a->r->mesh().get(), a->r->sharedMaterial().get(), a->r->receiveShadows);
                const auto kb =
                    std::make_tuple(b->r->mesh().get(), b->r->sharedMaterial().get(), b->r->receiveShadows);
                return std::less<decltype(ka)>()(ka, kb);
            });
            struct Run {
                size_t first, count;
                float reach;
            };
            std::vector<Run> runs;
            for (size_t i = 0; i < opaque.size(); ++i) {
                const float r = reach(opaque[i]);
                if (!runs.empty() && opaque[i]->r->mesh() == opaque[runs.back().first]->r->mesh() &&
                    sameLook(*opaque[runs.back().first], *opaque[i])) {
                    ++runs.back().count;
                    runs.back().reach = std::min(runs.back().reach, r);
                } else {
                    runs.push_back({i, 1, r});
                }
            }
            std::stable_sort(runs.begin(), runs.end(),
                             [](const Run& a, const Run& b) { return a.reach < b.reach; });
            std::vector<const Item*> ordered;
            ordered.reserve(opaque.size());
            for (const Run& run : runs)
                ordered.insert(ordered.end(), opaque.begin() + static_cast<std::ptrdiff_t>(run.first),
                               opaque.begin() + static_cast<std::ptrdiff_t>(run.first + run.count));
            opaque.swap(ordered);
        }

        // Point lights nearest the camera.
        std::vector<const Light*> near = points;
        std::sort(near.begin(), near.end(), [&](const Light* a, const Light* b) {
            return (a->node().position() - camPos).sqrMagnitude() <
                   (b->node().position() - camPos).sqrMagnitude();
        });
        if (near.size() > kMaxPointLights) near.resize(kMaxPointLights);
        CameraUniforms& cu = s.cam;
        cu = CameraUniforms{};
        for (size_t i = 0; i < near.size(); ++i) {
            const Vec3 p = near[i]->node().position();
            float* ppr = &cu.pointPosRange[i * 4];
            ppr[0] = p.x, ppr[1] = p.y, ppr[2] = p.z, ppr[3] = near[i]->range;
            const Vec3 c = rgb(near[i]->color) * near[i]->intensity;
            float* pc = &cu.pointColor[i * 3];
            pc[0] = c.x, pc[1] = c.y, pc[2] = c.z;
        }
        cu.viewProj = viewProj;
        cu.lightViewProj = lightViewProj;
        cu.ambient = rgb(settings.ambient);
        cu.keyDir = keyDir;
        cu.keyColor = keyColor;
        cu.camPos = camPos;
        cu.pointCount = static_cast<int>(near.size());
        cu.shadowTexel = s.shadowSize > 0 ? 1.0f / s.shadowSize : 0.0f;
        const float fogDensity = settings.fog && cam->clearFlags != CameraClear::Depth
                                     ? 2.2f / std::max(cam->farClip, 50.0f)
                                     : 0.0f;
        cu.fog[0] = bg.r, cu.fog[1] = bg.g, cu.fog[2] = bg.b, cu.fog[3] = fogDensity;
        ++s.cameraStamp;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowOn ? s.shadowTex : 0);
        glActiveTexture(GL_TEXTURE0);

        // Picks the variant for a run's material and sets the material up.
        auto beginLook = [&](const Item& it) {
            const Material& m = materialOf(it);
            unsigned features = 0;
            if (m.mainTexture) features |= kLitTexture;
            if (m.unlit) {
                features |= kLitUnlit;
            } else {
                if (shadowOn && it.r->receiveShadows) features |= kLitShadow;
                if (!near.empty()) features |= kLitPoints;
            }
            if (fogDensity > 0) features |= kLitFog;
            LitProgram* p = s.useLit(features);
            if (!p) return std::pair<GLint, GLint>{-1, -1};
            glUniform4f(p->uvScaleOffset, m.textureScale.x, m.textureScale.y, m.textureOffset.x,
                        m.textureOffset.y);
            glUniform4f(p->color, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform4f(p->emission, m.emission.r, m.emission.g, m.emission.b, m.emission.a);
            if (m.mainTexture) glBindTexture(GL_TEXTURE_2D, s.texture(m.mainTexture.get()));
            return std::pair<GLint, GLint>{p->models, p->normals};
        };

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glDisable(GL_BLEND);
        drawRuns(opaque, sameLook, beginLook, true);

        if (cam->clearFlags == CameraClear::Skybox) {
            // At the far plane behind everything drawn: only the open pixels run the sky's shader.
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glUseProgram(s.sky);
            glUniformMatrix4fv(s.loc(s.sky, "uInvViewProj"), 1, GL_FALSE, viewProj.inverse().m);
            glUniform3f(s.loc(s.sky, "uHorizon"), bg.r * 1.08f + 0.05f, bg.g * 1.08f + 0.05f,
                        bg.b * 1.05f + 0.05f);
            glUniform3f(s.loc(s.sky, "uZenith"), bg.r * 0.55f, bg.g * 0.7f, bg.b * 0.95f);
            const std::vector<FlatVertex> cover = {
                {-1, -1, 0, 0, 0, 1, 1, 1, 1}, {3, -1, 0, 0, 0, 1, 1, 1, 1}, {-1, 3, 0, 0, 0, 1, 1, 1, 1}};
            s.drawFlat(cover, GL_TRIANGLES);
            glEnable(GL_CULL_FACE);
        }

        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        for (const Item* it : blended) {
            const Material* m = it->r->sharedMaterial().get();
            if (m->blend == BlendMode::Additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // One at a time, farthest first, so they blend in order.
            drawRuns({it}, sameLook, beginLook, true);
        }

        // Particles: camera-facing quads, nearer emitters last.
        const Vec3 right = cam->node().right(), up = cam->node().up();
        std::vector<const ParticleEmitter*> emitters;
        for (const ParticleEmitter* e : reg.emitters)
            if (e->isActiveAndEnabled() && !e->going() && e->particleCount() > 0 &&
                cam->drawsLayer(e->node().layer()))
                emitters.push_back(e);
        std::sort(emitters.begin(), emitters.end(), [&](const ParticleEmitter* a, const ParticleEmitter* b) {
            return (a->node().position() - camPos).sqrMagnitude() >
                   (b->node().position() - camPos).sqrMagnitude();
        });
        if (!emitters.empty()) {
            glUseProgram(s.flat);
            glUniformMatrix4fv(s.loc(s.flat, "uProj"), 1, GL_FALSE, viewProj.m);
            glUniform1i(s.loc(s.flat, "uTex"), 0);
            glDisable(GL_CULL_FACE);
            for (const ParticleEmitter* e : emitters) {
                const Mat4 toWorld = e->worldSpace ? Mat4()
                                                   : Mat4::trs(e->node().position(), e->node().rotation(),
                                                               e->node().lossyScale());
                auto& v = s.scratch;
                v.clear();
                for (const Particle& p : e->particles()) {
                    const Vec3 c = e->worldSpace ? p.position : toWorld.transformPoint(p.position);
                    const float half = e->sizeOf(p) * 0.5f;
                    const Color col = e->colorOf(p);
                    const float a = p.rotation * mathf::kDeg2Rad;
                    const Vec3 ax = (right * std::cos(a) + up * std::sin(a)) * half;
                    const Vec3 ay = (up * std::cos(a) - right * std::sin(a)) * half;
                    const Vec3 q[4] = {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay};
                    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                    for (int k : {0, 1, 2, 0, 2, 3})
                        v.push_back({q[k].x, q[k].y, q[k].z, uv[k][0], uv[k][1], col.r, col.g, col.b, col.a});
                }
                stats.particles += e->particleCount();
                glBlendFunc(GL_SRC_ALPHA, e->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
                glBindTexture(GL_TEXTURE_2D, s.texture(e->texture ? e->texture.get() : s.glow.get()));
                s.drawFlat(v, GL_TRIANGLES);
                ++stats.drawCalls;
            }
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    s.hasFrame = true;
}

void GlBackend::drawOverlay(const Overlay& list, int width, int height) {
    Impl& s = *impl_;
    if (list.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, s.fboW, s.fboH);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(s.flat);
    // Top-left pixel coordinates onto the frame.
    const Mat4 proj = Mat4::orthographicBox(0, static_cast<float>(std::max(width, 1)),
                                            static_cast<float>(std::max(height, 1)), 0, -1, 1);
    glUniformMatrix4fv(s.loc(s.flat, "uProj"), 1, GL_FALSE, proj.m);
    glUniform1i(s.loc(s.flat, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    auto& v = s.scratch;
    v.clear();
    v.reserve(list.vertices.size());
    for (const OverlayVertex& uv : list.vertices)
        v.push_back({uv.position.x, uv.position.y, 0, uv.uv.x, uv.uv.y, uv.color.r, uv.color.g, uv.color.b,
                     uv.color.a});
    glBindVertexArray(s.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.flatVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(FlatVertex)), v.data(),
                 GL_STREAM_DRAW);
    for (const OverlayCommand& c : list.commands) {
        glBindTexture(GL_TEXTURE_2D, s.texture(c.texture.get()));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    s.hasFrame = true;
}

void GlBackend::present(int dw, int dh) {
    Impl& s = *impl_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, s.fboW, s.fboH, 0, 0, std::max(dw, 1), std::max(dh, 1), GL_COLOR_BUFFER_BIT,
                      (dw == s.fboW && dh == s.fboH) ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
}

bool GlBackend::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& s = *impl_;
    if (!s.fbo || !s.hasFrame) return false;
    width = s.fboW, height = s.fboH;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    // The frame's first row is the bottom one; images start at the top.
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[static_cast<size_t>(height - 1 - y) * row], row,
                    &rgba[static_cast<size_t>(y) * row]);
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255; // a screenshot is opaque
    return true;
}

} // namespace eng
