/*
 * Draws a FramePlan with OpenGL into an off-screen frame, which present copies to the default
 * framebuffer and readFrame hands back as pixels. A frame runs beginFrame, drawPlan and then
 * drawOverlay, on the context init was called with. drawPlan refreshes the shadow map first,
 * because the cameras' lit meshes sample it, and then takes each camera through opaque runs, sky,
 * blended meshes and particles. Shader variants, textures and mesh buffers are made on first use
 * and kept; context and version numbers tell when an upload is out of date. The methods share GL's
 * global state, so several rely on what an earlier one left set.
 */
#include "platform/render/gl_backend.hpp"
#include "platform/core/log.hpp"
#include "platform/render/frame_plan.hpp"
#include "platform/render/gl_api.hpp"
#include "platform/render/gpu_state.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/overlay.hpp"
#include "platform/render/particle_emitter.hpp"
#include "platform/render/render_settings.hpp"
#include <algorithm>
#include <cstddef>
#include <epoxy/gl.h>
#include <string>
#include <utility>

namespace eng {

namespace {

// The lit shader comes in variants, so a pixel only pays for what its material and the frame use.
enum LitFeature : unsigned {
    // The features are bits whose sum is the index into Impl::lit: texture, shadow and fog give 1
    // + 2 + 16 = 19, and all six give 63, one below kLitVariants.
    kLitTexture = 1,
    kLitShadow = 2,
    kLitPoints = 4,
    kLitUnlit = 8,
    kLitFog = 16,
    kLitSoftShadow = 32, // with kLitShadow: four lookups instead of one
    kLitVariants = 64,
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

// The fragment half, cut down by the same defines as the vertex half. The shadow scales only vKey,
// so ambient light remains in full shade. A point light falls off with the square of the remaining
// range: halfway out it gives 0.5 * 0.5 = 0.25 of its colour. The unlit variant skips all lighting
// but still takes fog. The arrays of 8 must hold at least kMaxPointLights entries.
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
uniform vec2 uShadowFade; // the shadows' reach from the camera, and 1 / the length they fade out over
uniform vec4 uFog;
out vec4 frag;

#ifdef SHADOW
// 1 in full light. The lookup compares in the sampler and filters the four nearest texels' results, so
// one tap already gives an edge a texel wide. Toward the map's border and the reach the shadow fades
// out, without a branch (a software rasteriser runs both sides of one anyway).
float shadowFactor() {
    vec3 p = vShadowPos;
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0) *
                 clamp((uShadowFade.x - length(vToCam)) * uShadowFade.y, 0.0, 1.0) * step(p.z, 1.0);
#ifdef SOFT_SHADOW
    // Four filtered taps a texel apart: a soft edge over about four texels.
    float t = uShadowTexel;
    float lit = 0.25 * (texture(uShadow, vec3(p.xy + vec2(-t, -t), p.z)) +
                        texture(uShadow, vec3(p.xy + vec2(t, -t), p.z)) +
                        texture(uShadow, vec3(p.xy + vec2(-t, t), p.z)) +
                        texture(uShadow, vec3(p.xy + vec2(t, t), p.z)));
#else
    float lit = texture(uShadow, p);
#endif
    return mix(1.0, lit, fade);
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

// The lit shaders get BATCH from kMaxInstancesPerDraw, but the depth shader spells out 32, and
// drawRun feeds both with batches of the same size.
static_assert(kMaxInstancesPerDraw == 32, "the shadow shader below takes 32 instances per draw");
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

// The gradient reaches the full zenith colour at dir.y = 0.625, where 1.6 * 0.625 = 1, and the
// square root makes it leave the horizon colour quickly. Below the horizon one flat, darker tone
// is used.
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

// Shared by the particles, whose uProj is the camera's world-to-clip matrix, and the overlay,
// whose uProj maps pixel coordinates. Locations 0 to 2 must match the attribute pointers that init
// sets up for FlatVertex.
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

// With the 1x1 white texture bound the product is just the vertex colour, so plain shapes need no
// shader of their own.
const char* kFlatFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 frag;
void main() { frag = texture(uTex, vUv) * vColor; }
)";

// Compiles one stage and returns its name, or 0 after logging the driver's message. The source
// goes through glslFor, so one text serves both desktop GL and ES.
GLuint compile(GlApi api, GLenum type, const char* src, const char* what) {
    const std::string text = glslFor(api, src);
    const char* source = text.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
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

// Both stages are compiled before either is checked, so one attempt logs the errors of both. On
// failure it returns 0 and leaves no shader or program behind; otherwise the caller owns the
// program.
GLuint link(GlApi api, const char* vs, const char* fs, const char* what) {
    GLuint v = compile(api, GL_VERTEX_SHADER, vs, what), f = compile(api, GL_FRAGMENT_SHADER, fs, what);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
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

// Uniform locations of one lit shader variant.
struct LitProgram {
    GLuint id = 0;
    bool tried = false;
    // Starts at 0, and setCameraState raises the backend's own stamp before any lit mesh is drawn,
    // so a fresh variant takes its camera uniforms on first use.
    unsigned cameraStamp = 0; // the camera whose settings it holds
    int pointMask = -1;       // the camera's point lights it was handed (-1: none yet)
    GLint models, normals, viewProj, lightViewProj, uvScaleOffset, color, tex, emission, ambient, keyDir,
        keyColor, pointCount, pointPosRange, pointColor, shadow, shadowTexel, shadowFade, camPos, fog;
};

// What every lit variant needs to know about the camera being drawn.
struct CameraUniforms {
    Mat4 viewProj, lightViewProj;
    Vec3 ambient, keyDir, keyColor, camPos;
    std::vector<PointLightSample> points;
    float shadowTexel = 0;
    float shadowFade[2] = {};
    float fog[4] = {};
};

} // namespace

struct GlBackend::Impl {
    GlApi api = GlApi::Desktop;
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
    // This backend's number for its GL context, 0 until init has succeeded. The handles of
    // textures and meshes carry such a number too, which shows whether their GL names belong here.
    unsigned context = 0;
    unsigned cameraStamp = 0;
    bool hasFrame = false;
    bool warming = false; // prepare(): every draw goes to one pixel
    std::vector<FlatVertex> scratch;
    std::vector<float> models, normals; // instance matrices of the draw being made
    CameraUniforms cam;
    const Material fallback{Color(1, 0, 1, 1)}; // the look of a renderer without a material

    // Gives -1 for a uniform the linker dropped from a variant. The glUniform calls ignore that
    // location, so setCameraUniforms and beginLook need not know which uniforms a variant kept.
    GLint loc(GLuint p, const char* name) const { return glGetUniformLocation(p, name); }

    // The variant for a set of features, compiled on first use; null when it does not compile.
    LitProgram* litProgram(unsigned features) {
        LitProgram& p = lit[features];
        if (!p.tried) {
            // Set before linking, so a variant that fails is logged once and then skipped, instead
            // of being compiled again for each run that wants it.
            p.tried = true;
            // The version line must come first; glslFor swaps it for the head of the API in use
            // and keeps the defines after it. At 32 instances the two matrix arrays take 32 * 4 +
            // 32 * 3 = 224 four-component vectors of uniform space, which limits how far the batch
            // can grow.
            std::string head =
                "#version 330 core\n#define BATCH " + std::to_string(kMaxInstancesPerDraw) + "\n";
            if (features & kLitTexture) head += "#define TEXTURE\n";
            if (features & kLitShadow) head += "#define SHADOW\n";
            if (features & kLitSoftShadow) head += "#define SOFT_SHADOW\n";
            if (features & kLitPoints) head += "#define POINTS\n";
            if (features & kLitUnlit) head += "#define UNLIT\n";
            if (features & kLitFog) head += "#define FOG\n";
            const std::string vs = head + kLitVertex, fs = head + kLitFragment;
            p.id = link(api, vs.c_str(), fs.c_str(), "lit");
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
                p.shadowFade = loc(id, "uShadowFade");
                p.camPos = loc(id, "uCamPos");
                p.fog = loc(id, "uFog");
            }
        }
        return p.id ? &p : nullptr;
    }

    // Hands a variant the camera's point lights of a mask, packed at the front.
    void setPointLights(LitProgram& p, PointLightMask mask) {
        // A mask only says which entries of cam.points to take, so this shortcut holds within one
        // camera; setCameraUniforms puts pointMask back to -1 for the next.
        if (p.pointMask == mask) return;
        p.pointMask = mask;
        float posRange[kMaxPointLights * 4] = {}, color[kMaxPointLights * 3] = {};
        int n = 0;
        for (size_t i = 0; i < cam.points.size(); ++i) {
            // Bit i stands for cam.points[i], and the chosen lights are packed together: mask
            // 0b101 puts lights 0 and 2 into slots 0 and 1 and makes the count 2.
            if (!(mask & (1u << i))) continue;
            const PointLightSample& pl = cam.points[i];
            float* pr = &posRange[n * 4];
            pr[0] = pl.position.x, pr[1] = pl.position.y, pr[2] = pl.position.z, pr[3] = pl.range;
            float* c = &color[n * 3];
            c[0] = pl.color.x, c[1] = pl.color.y, c[2] = pl.color.z;
            ++n;
        }
        glUniform1i(p.pointCount, n);
        glUniform4fv(p.pointPosRange, n > 0 ? n : 1, posRange);
        glUniform3fv(p.pointColor, n > 0 ? n : 1, color);
    }

    // Binds a variant, handing it the current camera's settings the first time it is used for that camera,
    // and the point lights of the mask when they differ from those it has.
    LitProgram* useLit(unsigned features, PointLightMask lights) {
        LitProgram* p = litProgram(features);
        if (!p) return nullptr;
        glUseProgram(p->id);
        if (p->cameraStamp != cameraStamp) setCameraUniforms(*p);
        if (features & kLitPoints) setPointLights(*p, lights);
        return p;
    }

    // Uniform values stay with their program, so each variant needs these once per camera and not
    // once per run. The program must already be in use, since glUniform calls write to the current
    // one.
    void setCameraUniforms(LitProgram& program) {
        LitProgram* p = &program;
        p->cameraStamp = cameraStamp;
        p->pointMask = -1;
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, cam.viewProj.m);
        glUniformMatrix4fv(p->lightViewProj, 1, GL_FALSE, cam.lightViewProj.m);
        glUniform3f(p->ambient, cam.ambient.x, cam.ambient.y, cam.ambient.z);
        glUniform3f(p->keyDir, cam.keyDir.x, cam.keyDir.y, cam.keyDir.z);
        glUniform3f(p->keyColor, cam.keyColor.x, cam.keyColor.y, cam.keyColor.z);
        glUniform1f(p->shadowTexel, cam.shadowTexel);
        glUniform2f(p->shadowFade, cam.shadowFade[0], cam.shadowFade[1]);
        glUniform3f(p->camPos, cam.camPos.x, cam.camPos.y, cam.camPos.z);
        glUniform4fv(p->fog, 1, cam.fog);
        glUniform1i(p->tex, 0);
        glUniform1i(p->shadow, 1);
    }

    // Deletes GL objects whose owners have given them up. They wait in a shared list until
    // beginFrame or the destructor gets here, because deleting them needs their context to be
    // current.
    void releasePending() {
        auto& pending = gpu::state().pendingRelease;
        for (auto& r : pending) {
            // A GL name has meaning only in the context that made it; the same number here could
            // belong to an object still in use.
            if (r.handle.context != context) continue;
            if (r.kind == GpuKind::Texture) {
                glDeleteTextures(1, &r.handle.ids[0]);
            } else {
                // For a mesh, ids[0] is the vertex array, ids[1] the vertex buffer and ids[2] the
                // index buffer, as bindMesh creates them.
                glDeleteVertexArrays(1, &r.handle.ids[0]);
                glDeleteBuffers(2, &r.handle.ids[1]);
            }
        }
        pending.clear();
    }

    // Returns the GL name for a texture, creating or refreshing it first if needed. A null or
    // empty texture gives the white one. Callers bind the result themselves, because the white
    // path binds nothing, while the other path leaves its texture bound on the active unit.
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
            // Filter, wrap and mipmap settings are read only during an upload, so a change to them
            // takes effect once the version changes as well.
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
            // The vertex array records the attribute layout and the buffers behind it, so later
            // draws need only bind ids[0].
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
            // The index buffer binding belongs to the vertex array, so it must be made while that
            // array is bound.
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

    // Makes the off-screen frame match the given size, keeping the GL objects and replacing only
    // their storage. A size of zero or less becomes one pixel, since an attachment without pixels
    // is incomplete. New storage has undefined content, so hasFrame is cleared.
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

    // Works like ensureFrame, for the depth map. The plan's signature covers the map size, so a
    // new size also makes drawShadowMap fill the fresh storage.
    void ensureShadowMap(int size) {
        size = std::clamp(size, 256, 8192);
        if (shadowFbo && shadowSize == size) return;
        if (!shadowFbo) {
            glGenFramebuffers(1, &shadowFbo);
            glGenTextures(1, &shadowTex);
        }
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        // 16 bits resolve the light's depth range to a few millimetres, and halve what clearing and
        // writing the map costs against 24 (kept in 32) bits. ES and desktop GL both take it from shorts.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        // Linear filtering together with the compare mode below makes the sampler blend the
        // comparison results of neighbouring texels, which the fragment shader's single tap counts
        // on.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A sampler2DShadow lookup needs the compare mode. LEQUAL makes it yield 1 where the
        // fragment is no farther from the light than the stored depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // There is no colour attachment, and desktop GL 3.3 treats a framebuffer whose draw or
        // read buffer names a missing one as incomplete.
        const GLenum noColor = GL_NONE;
        glDrawBuffers(1, &noColor); // ES has no glDrawBuffer
        glReadBuffer(GL_NONE);
        shadowSize = size;
    }

    // Uploads the vertices afresh and draws them with whatever program, texture and blending the
    // caller has set. An empty list returns before touching any GL state.
    void drawFlat(const std::vector<FlatVertex>& v, GLenum mode) {
        if (v.empty()) return;
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(FlatVertex)), v.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(mode, 0, static_cast<GLsizei>(v.size()));
    }

    // Draws the entries of one run as instanced draws of up to kMaxInstancesPerDraw; `begin` sets up the
    // run's program and look and returns its model and normal matrix uniforms (-1: skip the run, or no
    // normals).
    template <class Begin>
    void drawRun(const std::vector<DrawItem>& items, const uint32_t* list, uint32_t count, Begin begin,
                 bool countTriangles, RenderStats& stats) {
        // The list must have at least one entry: the first stands for the whole run, whose items
        // share a mesh and a look.
        const DrawItem& head = items[list[0]];
        const std::pair<GLint, GLint> locs = begin(head);
        if (locs.first < 0) return;
        const int indexCount = bindMesh(*head.mesh);
        if (warming) count = 1; // one instance builds what the whole run needs
        // A run of 70 goes out as draws of 32, 32 and 6.
        for (uint32_t first = 0; first < count; first += kMaxInstancesPerDraw) {
            const uint32_t n = std::min<uint32_t>(kMaxInstancesPerDraw, count - first);
            models.clear();
            normals.clear();
            for (uint32_t k = first; k < first + n; ++k) {
                const DrawItem& it = items[list[k]];
                models.insert(models.end(), it.model.m, it.model.m + 16);
                // The depth pass takes no normals, and the linker may drop uNormals from a variant
                // that does not use it, so the work is skipped then. The 3x3 part is read column
                // by column, the order GL expects with GL_FALSE.
                if (locs.second >= 0)
                    for (int c = 0; c < 3; ++c)
                        for (int r = 0; r < 3; ++r)
                            normals.push_back(it.normal.at(r, c));
            }
            glUniformMatrix4fv(locs.first, static_cast<GLsizei>(n), GL_FALSE, models.data());
            if (locs.second >= 0)
                glUniformMatrix3fv(locs.second, static_cast<GLsizei>(n), GL_FALSE, normals.data());
            glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(n));
            ++stats.drawCalls;
            if (countTriangles) stats.triangles += indexCount / 3 * static_cast<int>(n);
        }
    }

    // Redraws the key light's depth map unless it already holds this frame's casters.
    void drawShadowMap(const FramePlan& plan, RenderStats& stats) {
        const ShadowPlan& sp = plan.shadow;
        ensureShadowMap(sp.mapSize);
        if (shadowValid && sp.signature == shadowSignature) return;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, warming ? 1 : shadowSize, warming ? 1 : shadowSize);
        // glClear obeys the depth mask and the scissor but not the viewport. It relies on drawPlan
        // having turned the scissor off, and on drawCamera and drawOverlay having switched depth
        // writes back on.
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        // Closed casters leave their back faces in the map, so a lit front face is not compared
        // with its own depth, which would speckle it with false shadow.
        glCullFace(GL_FRONT);
        glUseProgram(depth);
        glUniformMatrix4fv(depthLightViewProj, 1, GL_FALSE, sp.lightViewProj.m);
        auto depthOnly = [&](const DrawItem&) { return std::pair<GLint, GLint>{depthModels, -1}; };
        for (const DrawRun& run : sp.runs)
            drawRun(plan.items, &sp.casters[run.first], run.count, depthOnly, false, stats);
        glCullFace(GL_BACK);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        shadowSignature = sp.signature;
        shadowValid = true;
        stats.shadowMapRedrawn = true;
    }

    void clearViewport(const CameraPass& pass) {
        const PixelViewport& v = pass.viewport;
        const int w = warming ? 1 : v.width, h = warming ? 1 : v.height;
        glViewport(v.x, v.y, w, h);
        // glClear ignores the viewport, so without the scissor a camera with a small rectangle
        // would wipe the rest of the frame.
        glEnable(GL_SCISSOR_TEST);
        glScissor(v.x, v.y, w, h);
        const Color& bg = pass.background;
        // Depth has to be cleared for the sky too, since drawSky fills only pixels whose depth is
        // still at the far plane.
        if (pass.clear == CameraClear::SolidColor || pass.clear == CameraClear::Skybox) {
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (pass.clear == CameraClear::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    }

    // What every lit variant is handed the first time it is used for this camera.
    void setCameraState(const FramePlan& plan, const CameraPass& pass, bool shadowOn) {
        CameraUniforms& cu = cam;
        cu = CameraUniforms{};
        cu.points = pass.pointLights;
        cu.viewProj = pass.viewProj;
        cu.lightViewProj = plan.shadow.lightViewProj;
        cu.ambient = plan.ambient;
        cu.keyDir = plan.key.direction;
        cu.keyColor = plan.key.color;
        cu.camPos = pass.position;
        // Uses the size actually allocated, after ensureShadowMap's clamp, so the shadow map has
        // to be set up before the cameras are drawn. A side of 2048 gives a step of 1/2048.
        cu.shadowTexel = shadowSize > 0 ? 1.0f / shadowSize : 0.0f;
        // The last fifth of the reach fades out.
        const float reach = plan.shadow.distance;
        // With a reach of 50 the factor is 0.1: the shadow is full up to 40, at (50 - 45) * 0.1 =
        // 0.5 strength at 45, and gone from 50 on.
        cu.shadowFade[0] = reach, cu.shadowFade[1] = reach > 0 ? 5.0f / reach : 0.0f;
        const Color& bg = pass.background;
        cu.fog[0] = bg.r, cu.fog[1] = bg.g, cu.fog[2] = bg.b, cu.fog[3] = pass.fogDensity;
        // Makes the stamp held by each variant stale, so useLit hands over the new values when it
        // next binds one.
        ++cameraStamp;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowOn ? shadowTex : 0);
        // Later texture binds go to the active unit, so it returns to 0 to keep them from
        // replacing the shadow map on unit 1.
        glActiveTexture(GL_TEXTURE0);
    }

    // Picks the lit variant for an item's material and sets the material up.
    std::pair<GLint, GLint> beginLook(const DrawItem& it, PointLightMask lights, const CameraPass& pass,
                                      bool shadowOn, bool softShadow) {
        const Material& m = it.material ? *it.material : fallback;
        unsigned features = 0;
        if (m.mainTexture) features |= kLitTexture;
        // Unlit materials use neither shadow nor point lights, so those bits stay off and no extra
        // variants are built for the same picture.
        if (m.unlit) {
            features |= kLitUnlit;
        } else {
            if (shadowOn && it.receiveShadows)
                features |= softShadow ? kLitShadow | kLitSoftShadow : kLitShadow;
            if (lights) features |= kLitPoints;
        }
        if (pass.fogDensity > 0) features |= kLitFog;
        LitProgram* p = useLit(features, lights);
        // drawRun takes the -1 as a sign to skip the run, so a variant that fails to build costs
        // its meshes but not the frame.
        if (!p) return {-1, -1};
        glUniform4f(p->uvScaleOffset, m.textureScale.x, m.textureScale.y, m.textureOffset.x,
                    m.textureOffset.y);
        glUniform4f(p->color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform4f(p->emission, m.emission.r, m.emission.g, m.emission.b, m.emission.a);
        if (m.mainTexture) glBindTexture(GL_TEXTURE_2D, texture(m.mainTexture.get()));
        return {p->models, p->normals};
    }

    // At the far plane behind everything drawn: only the open pixels run the sky's shader.
    void drawSky(const CameraPass& pass) {
        const Color& bg = pass.background;
        // The depth test stays on, so under drawCamera's LEQUAL only pixels still at the cleared
        // depth of 1 let the sky through. Writes remain off on return; drawCamera turns them back
        // on after the blended meshes and particles.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky);
        glUniformMatrix4fv(loc(sky, "uInvViewProj"), 1, GL_FALSE, pass.viewProj.inverse().m);
        // Both sky colours derive from the background: a grey of 0.5 gives a horizon of (0.59,
        // 0.59, 0.575) and a zenith of (0.275, 0.35, 0.475).
        glUniform3f(loc(sky, "uHorizon"), bg.r * 1.08f + 0.05f, bg.g * 1.08f + 0.05f, bg.b * 1.05f + 0.05f);
        glUniform3f(loc(sky, "uZenith"), bg.r * 0.55f, bg.g * 0.7f, bg.b * 0.95f);
        // The long side from (3, -1) to (-1, 3) passes through the corner (1, 1), so this one
        // triangle covers the whole view.
        const std::vector<FlatVertex> cover = {
            {-1, -1, 0, 0, 0, 1, 1, 1, 1}, {3, -1, 0, 0, 0, 1, 1, 1, 1}, {-1, 3, 0, 0, 0, 1, 1, 1, 1}};
        drawFlat(cover, GL_TRIANGLES);
        glEnable(GL_CULL_FACE);
    }

    // Camera-facing quads, nearer emitters last.
    void drawParticles(const CameraPass& pass, RenderStats& stats) {
        if (pass.emitters.empty()) return;
        // Blending on and depth writes off are inherited from drawCamera; only the blend function
        // is chosen here.
        glUseProgram(flat);
        glUniformMatrix4fv(loc(flat, "uProj"), 1, GL_FALSE, pass.viewProj.m);
        glUniform1i(loc(flat, "uTex"), 0);
        // Culling is still off on return; drawCamera and the shadow pass each switch it on again
        // for themselves.
        glDisable(GL_CULL_FACE);
        for (const ParticleEmitter* e : pass.emitters) {
            scratch.clear();
            appendParticleQuads(*e, pass.right, pass.up, scratch);
            stats.particles += e->particleCount();
            // Additive particles only add light, while the others partly cover what lies behind
            // them, which is why the order of the emitters matters.
            glBlendFunc(GL_SRC_ALPHA, e->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glBindTexture(GL_TEXTURE_2D, texture(e->texture ? e->texture.get() : glow.get()));
            drawFlat(scratch, GL_TRIANGLES);
            ++stats.drawCalls;
        }
    }

    void drawCamera(const FramePlan& plan, const CameraPass& pass, bool shadowOn, RenderStats& stats) {
        ++stats.cameras;
        clearViewport(pass);
        setCameraState(plan, pass, shadowOn);
        const bool soft = plan.shadow.taps > 1;
        PointLightMask lights = 0; // of the run being drawn
        // Captures `lights` by reference: both loops set it before drawRun calls back, so one
        // lambda serves opaque and blended meshes.
        auto look = [&](const DrawItem& it) { return beginLook(it, lights, pass, shadowOn, soft); };

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glDisable(GL_BLEND);
        for (const DrawRun& run : pass.opaqueRuns) {
            lights = run.lights;
            drawRun(plan.items, &pass.opaque[run.first], run.count, look, true, stats);
        }

        if (pass.clear == CameraClear::Skybox) drawSky(pass);

        // Blended meshes and particles are still hidden by nearer opaque ones, but they write no
        // depth, so they cannot cut holes in each other.
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        // Taken by reference because drawRun wants a list, and &i serves as a list of one entry.
        // Items here must have a material, as its blend mode is read directly.
        for (const uint32_t& i : pass.blended) {
            if (plan.items[i].material->blend == BlendMode::Additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            lights = pass.lightMasks[i];
            drawRun(plan.items, &i, 1, look, true, stats); // one at a time, so they blend in order
        }

        drawParticles(pass, stats);
        // The next clear of a depth buffer, for another camera or the shadow map, works only with
        // depth writes on.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
};

GlBackend::GlBackend() : impl_(std::make_unique<Impl>()) {}

// Must run while the backend's GL context is current, because it deletes GL names directly.
GlBackend::~GlBackend() {
    Impl& s = *impl_;
    if (!s.context) return;
    s.releasePending();
    // Everything uploaded to this context is gone with it; handles notice by the context number.
    GLuint textures[] = {s.fboColor, s.shadowTex, s.whiteTex};
    // GL ignores the name 0 in these calls, so parts that were never created, such as the map of a
    // scene without shadows, need no check.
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
    // Withdrawn only if it is still this backend's number, since one started later may have
    // registered its own by now.
    if (gpu::state().liveContext == s.context) gpu::state().liveContext = 0;
}

// Returns false, after logging, when the context is of the wrong flavour or too old, or when one
// of the basic shaders does not build. The context must be current, and this has to succeed before
// anything is drawn.
bool GlBackend::init(GlApi api) {
    Impl& s = *impl_;
    s.api = api;
    // Counted as major * 10 + minor, so a 3.2 context gives 32 and falls short of the 33 that
    // desktop needs.
    const int version = epoxy_gl_version();
    const bool desktop = epoxy_is_desktop_gl();
    if (desktop != (api == GlApi::Desktop) || version < minimumGlVersion(api)) {
        Log::error(std::string(glApiName(api)) + " is needed; this context offers " +
                   (desktop ? "OpenGL " : "OpenGL ES ") + std::to_string(version / 10) + "." +
                   std::to_string(version % 10) + ".");
        return false;
    }
    s.depth = link(api, kDepthVertex, kDepthFragment, "shadow");
    s.flat = link(api, kFlatVertex, kFlatFragment, "flat");
    s.sky = link(api, kSkyVertex, kSkyFragment, "sky");
    // The plainest and the fullest lit variants, so a context that cannot build them fails here.
    if (!s.litProgram(0) || !s.litProgram(kLitTexture | kLitShadow | kLitSoftShadow | kLitPoints | kLitFog) ||
        !s.depth || !s.flat || !s.sky)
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
    // Each start takes a fresh number, so handles left from an earlier context are recognised as
    // foreign and their content is uploaded again.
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

void GlBackend::drawPlan(const FramePlan& plan, RenderStats& stats) {
    Impl& s = *impl_;
    stats = {};
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, s.fboW, s.fboH);
    glDisable(GL_SCISSOR_TEST);
    if (plan.clearFrame) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (plan.shadow.on) s.drawShadowMap(plan, stats);
    for (const CameraPass& pass : plan.cameras)
        s.drawCamera(plan, pass, plan.shadow.on, stats);
    glBindVertexArray(0);
    s.hasFrame = true;
}

// Runs the plan once with viewports of one pixel, so that its shader variants, textures and meshes
// are built before they are needed in a real frame. It uses the normal drawing path and therefore
// needs beginFrame to have made the off-screen frame first.
void GlBackend::prepare(const FramePlan& plan) {
    Impl& s = *impl_;
    // drawPlan and drawOverlay set hasFrame, but this picture is not meant to be read back, so the
    // earlier value returns at the end.
    const bool hadFrame = s.hasFrame;
    s.warming = true;
    RenderStats ignored;
    drawPlan(plan, ignored);
    // The overlay's textured and plain triangles.
    Overlay flat;
    flat.vertices.assign(3, OverlayVertex{});
    flat.commands.push_back({s.glow, 0, 3});
    flat.commands.push_back({nullptr, 0, 3});
    drawOverlay(flat, 1, 1);
    s.warming = false;
    // The map was drawn through a one-pixel viewport; without this, a real frame with the same
    // signature would keep it.
    s.shadowValid = false;
    s.hasFrame = hadFrame;
}

// Draws the commands in list order on top of the frame. Positions refer to an area of width by
// height, which is stretched over the frame whatever the frame's own size.
void GlBackend::drawOverlay(const Overlay& list, int width, int height) {
    Impl& s = *impl_;
    if (list.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, s.warming ? 1 : s.fboW, s.warming ? 1 : s.fboH);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends by source alpha, while alpha itself adds up as a + dst * (1 - a): 0.5 over 0.5
    // gives 0.75. Weighting alpha by source alpha too would square it.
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
    // The vertices go up once, and each command draws its own range of them. A command without a
    // texture gets the white one.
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
    // Equal sizes copy pixel for pixel; otherwise linear filtering smooths the stretch. A target
    // size of zero or less becomes 1.
    glBlitFramebuffer(0, 0, s.fboW, s.fboH, 0, 0, std::max(dw, 1), std::max(dh, 1), GL_COLOR_BUFFER_BIT,
                      (dw == s.fboW && dh == s.fboH) ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
}

// Returns false and leaves the arguments alone when nothing has been drawn since the frame was
// created or last resized.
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
    // With a height of 3, output row 0 comes from raw row 2, row 1 from row 1 and row 2 from row
    // 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[static_cast<size_t>(height - 1 - y) * row], row,
                    &rgba[static_cast<size_t>(y) * row]);
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255; // a screenshot is opaque
    return true;
}

} // namespace eng
