#include "platform/render/gl_backend.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/math/mathf.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/gpu_state.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_emitter.hpp"
#include "platform/render/render_registry.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/draw_list.hpp"
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <epoxy/gl.h>
#include <string>

namespace eng {

namespace {

constexpr int kMaxPointLights = 8;

const char *kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uLightViewProj;
uniform vec4 uUvScaleOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(uNormalMat * aNormal);
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
    vLightPos = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

const char *kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uHasTex;
uniform int uUnlit;
uniform vec4 uEmission;
uniform vec3 uAmbient;
uniform vec3 uKeyDir;
uniform vec3 uKeyColor;
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec3 uPointColor[8];
uniform sampler2DShadow uShadow;
uniform int uShadowOn;
uniform int uReceiveShadow;
uniform float uShadowTexel;
uniform vec3 uCamPos;
uniform vec4 uFog;
out vec4 frag;

float shadowFactor(vec3 n) {
    if (uShadowOn == 0 || uReceiveShadow == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, -uKeyDir), 0.0, 1.0);
    float bias = 0.0006 + 0.0025 * slope;
    float s = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            s += texture(uShadow, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - bias));
    return s / 9.0;
}

void main() {
    vec4 base = uColor;
    if (uHasTex != 0) base *= texture(uTex, vUv);
    vec3 rgb;
    if (uUnlit != 0) {
        rgb = base.rgb + uEmission.rgb;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        // Sky above, darker ground below: shapes read even in the shade.
        vec3 light = uAmbient * (0.7 + 0.3 * n.y);
        light += uKeyColor * max(dot(n, -uKeyDir), 0.0) * shadowFactor(n);
        for (int i = 0; i < uPointCount; ++i) {
            vec3 L = uPointPosRange[i].xyz - vWorld;
            float d = length(L);
            float att = clamp(1.0 - d / max(uPointPosRange[i].w, 0.001), 0.0, 1.0);
            light += uPointColor[i] * max(dot(n, L / max(d, 0.0001)), 0.0) * att * att;
        }
        rgb = base.rgb * light + uEmission.rgb;
    }
    if (uFog.w > 0.0) {
        float f = 1.0 - exp(-uFog.w * length(vWorld - uCamPos));
        rgb = mix(rgb, uFog.rgb, clamp(f, 0.0, 1.0));
    }
    frag = vec4(rgb, base.a);
}
)";

const char *kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); }
)";

const char *kDepthFragment = R"(#version 330 core
void main() {}
)";

const char *kFlatVertex = R"(#version 330 core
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

const char *kFlatFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 frag;
void main() { frag = texture(uTex, vUv) * vColor; }
)";

const char *kSkyFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform mat4 uInvViewProj;
out vec4 frag;
void main() {
    vec4 p = uInvViewProj * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vec4 q = uInvViewProj * vec4(vUv * 2.0 - 1.0, -1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - q.xyz / q.w);
    float t = clamp(dir.y * 1.6, 0.0, 1.0);
    vec3 below = uHorizon * 0.85;
    frag = vec4(dir.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(t)) : below, 1.0);
}
)";

// Interleaved position, uv and colour for particles and the overlay.
struct FlatVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

GLuint compile(GLenum type, const char *src, const char *what) {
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

GLuint link(const char *vs, const char *fs, const char *what) {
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

Vec3 rgb(const Color &c) {
    return {c.r, c.g, c.b};
}

} // namespace

struct GlBackend::Impl {
    GLuint lit = 0, depth = 0, flat = 0, sky = 0;
    GLuint flatVao = 0, flatVbo = 0;
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    int fboW = 0, fboH = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    GLuint whiteTex = 0;
    TexturePtr glow;
    unsigned context = 0;
    bool hasFrame = false;
    std::vector<FlatVertex> scratch;

    // Uniform locations of the lit shader.
    struct {
        GLint model, viewProj, normalMat, lightViewProj, uvScaleOffset, color, tex, hasTex, unlit, emission,
            ambient, keyDir, keyColor, pointCount, pointPosRange, pointColor, shadow, shadowOn, receiveShadow,
            shadowTexel, camPos, fog;
    } u{};

    GLint loc(GLuint p, const char *name) const { return glGetUniformLocation(p, name); }

    void releasePending() {
        auto &pending = gpu::state().pendingRelease;
        for (auto &r : pending) {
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

    GLuint texture(const Texture *t) {
        if (!t || t->width() <= 0 || t->height() <= 0) return whiteTex;
        GpuHandle &h = t->gpuHandle();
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
    int bindMesh(const Mesh &m) {
        GpuHandle &h = m.gpuHandle();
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
                                  reinterpret_cast<void *>(offsetof(Vertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void *>(offsetof(Vertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void *>(offsetof(Vertex, uv)));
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

    void drawFlat(const std::vector<FlatVertex> &v, GLenum mode) {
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
    Impl &s = *impl_;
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
    for (GLuint p : {s.lit, s.depth, s.flat, s.sky})
        if (p) glDeleteProgram(p);
    if (gpu::state().liveContext == s.context) gpu::state().liveContext = 0;
}

bool GlBackend::init() {
    Impl &s = *impl_;
    if (epoxy_gl_version() < 33) {
        Log::error("OpenGL 3.3 is needed; this context offers " + std::to_string(epoxy_gl_version() / 10) +
                   "." + std::to_string(epoxy_gl_version() % 10) + ".");
        return false;
    }
    s.lit = link(kLitVertex, kLitFragment, "lit");
    s.depth = link(kDepthVertex, kDepthFragment, "shadow");
    s.flat = link(kFlatVertex, kFlatFragment, "flat");
    s.sky = link(kFlatVertex, kSkyFragment, "sky");
    if (!s.lit || !s.depth || !s.flat || !s.sky) return false;

    auto &u = s.u;
    const GLuint p = s.lit;
    u.model = s.loc(p, "uModel");
    u.viewProj = s.loc(p, "uViewProj");
    u.normalMat = s.loc(p, "uNormalMat");
    u.lightViewProj = s.loc(p, "uLightViewProj");
    u.uvScaleOffset = s.loc(p, "uUvScaleOffset");
    u.color = s.loc(p, "uColor");
    u.tex = s.loc(p, "uTex");
    u.hasTex = s.loc(p, "uHasTex");
    u.unlit = s.loc(p, "uUnlit");
    u.emission = s.loc(p, "uEmission");
    u.ambient = s.loc(p, "uAmbient");
    u.keyDir = s.loc(p, "uKeyDir");
    u.keyColor = s.loc(p, "uKeyColor");
    u.pointCount = s.loc(p, "uPointCount");
    u.pointPosRange = s.loc(p, "uPointPosRange");
    u.pointColor = s.loc(p, "uPointColor");
    u.shadow = s.loc(p, "uShadow");
    u.shadowOn = s.loc(p, "uShadowOn");
    u.receiveShadow = s.loc(p, "uReceiveShadow");
    u.shadowTexel = s.loc(p, "uShadowTexel");
    u.camPos = s.loc(p, "uCamPos");
    u.fog = s.loc(p, "uFog");

    glGenVertexArrays(1, &s.flatVao);
    glGenBuffers(1, &s.flatVbo);
    glBindVertexArray(s.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.flatVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void *>(offsetof(FlatVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void *>(offsetof(FlatVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void *>(offsetof(FlatVertex, r)));

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.whiteTex);
    glBindTexture(GL_TEXTURE_2D, s.whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    s.glow = Texture::glow(64);

    gpu::GpuState &g = gpu::state();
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

void GlBackend::drawScene(const Engine &engine, const RenderSettings &settings, RenderStats &stats) {
    Impl &s = *impl_;
    const RenderRegistry &reg = RenderRegistry::of(&engine);
    stats = {};

    // Cameras in depth order (stable: join order breaks ties).
    std::vector<Camera *> cams;
    for (Camera *c : reg.cameras)
        if (c->isActiveAndEnabled() && !c->going()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera *a, const Camera *b) { return a->depth < b->depth; });

    // The key light: the brightest enabled directional light; a default sun when the scene has none.
    Vec3 keyDir = Vec3{0.45f, -0.8f, 0.4f}.normalized();
    Vec3 keyColor{0.9f, 0.88f, 0.8f};
    bool keyShadows = true;
    std::vector<const Light *> points;
    {
        float best = -1;
        bool anyDirectional = false;
        for (const Light *l : reg.lights) {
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
        const MeshRenderer *r;
        Mat4 model;
        Mat4 normal;
        Bounds bounds;
    };
    std::vector<Item> items;
    items.reserve(reg.renderers.size());
    for (const MeshRenderer *r : reg.renderers) {
        if (!r->isActiveAndEnabled() || r->going() || !r->mesh() || r->mesh()->indices.empty()) continue;
        const Node &n = r->node();
        const Vec3 sc = n.lossyScale();
        auto inv = [](float v) { return std::fabs(v) > 1e-8f ? 1.0f / v : 0.0f; };
        Item it{r,
                Mat4::trs(n.position(), n.rotation(), sc),
                Mat4::trs({}, n.rotation(), {inv(sc.x), inv(sc.y), inv(sc.z)}),
                {}};
        it.bounds = r->mesh()->bounds().transformed(it.model);
        items.push_back(it);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, s.fboW, s.fboH);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Shadow map around the main camera's view.
    Mat4 lightViewProj;
    bool shadowOn = false;
    const Camera *focus = Camera::main();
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

        glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
        glViewport(0, 0, s.shadowSize, s.shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glUseProgram(s.depth);
        const GLint mvpLoc = s.loc(s.depth, "uMvp");
        for (const Item &it : items) {
            if (!it.r->castShadows || !it.r->sharedMaterial() ||
                it.r->sharedMaterial()->blend != BlendMode::Opaque)
                continue;
            if (!lightFrustum.intersects(it.bounds)) continue;
            const Mat4 mvp = lightViewProj * it.model;
            glUniformMatrix4fv(mvpLoc, 1, GL_FALSE, mvp.m);
            const int count = s.bindMesh(*it.r->mesh());
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
        }
        glCullFace(GL_BACK);
        glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
        shadowOn = true;
    }

    const Material fallback(Color(1, 0, 1, 1));
    for (const Camera *cam : cams) {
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

        if (cam->clearFlags == CameraClear::Skybox) {
            glDisable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            glUseProgram(s.sky);
            const Mat4 ortho = Mat4::orthographicBox(0, 1, 0, 1, -1, 1);
            glUniformMatrix4fv(s.loc(s.sky, "uProj"), 1, GL_FALSE, ortho.m);
            glUniformMatrix4fv(s.loc(s.sky, "uInvViewProj"), 1, GL_FALSE, viewProj.inverse().m);
            glUniform3f(s.loc(s.sky, "uHorizon"), bg.r * 1.08f + 0.05f, bg.g * 1.08f + 0.05f,
                        bg.b * 1.05f + 0.05f);
            glUniform3f(s.loc(s.sky, "uZenith"), bg.r * 0.55f, bg.g * 0.7f, bg.b * 0.95f);
            std::vector<FlatVertex> quad = {{0, 0, 0, 0, 0, 1, 1, 1, 1}, {1, 0, 0, 1, 0, 1, 1, 1, 1},
                                            {1, 1, 0, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 1, 1, 1, 1},
                                            {1, 1, 0, 1, 1, 1, 1, 1, 1}, {0, 1, 0, 0, 1, 1, 1, 1, 1}};
            s.drawFlat(quad, GL_TRIANGLES);
        }

        const Frustum fr = cam->frustum();
        const Vec3 camPos = cam->node().position();
        std::vector<const Item *> opaque, blended;
        for (const Item &it : items) {
            if (!cam->drawsLayer(it.r->node().layer()) || !fr.intersects(it.bounds)) continue;
            const Material *m = it.r->sharedMaterial().get();
            if (m && m->blend != BlendMode::Opaque)
                blended.push_back(&it);
            else
                opaque.push_back(&it);
        }
        std::sort(blended.begin(), blended.end(), [&](const Item *a, const Item *b) {
            return (a->bounds.center - camPos).sqrMagnitude() > (b->bounds.center - camPos).sqrMagnitude();
        });

        // Point lights nearest the camera.
        std::vector<const Light *> near = points;
        std::sort(near.begin(), near.end(), [&](const Light *a, const Light *b) {
            return (a->node().position() - camPos).sqrMagnitude() <
                   (b->node().position() - camPos).sqrMagnitude();
        });
        if (near.size() > kMaxPointLights) near.resize(kMaxPointLights);
        float ppr[kMaxPointLights * 4] = {}, pc[kMaxPointLights * 3] = {};
        for (size_t i = 0; i < near.size(); ++i) {
            const Vec3 p = near[i]->node().position();
            ppr[i * 4 + 0] = p.x, ppr[i * 4 + 1] = p.y, ppr[i * 4 + 2] = p.z, ppr[i * 4 + 3] = near[i]->range;
            const Vec3 c = rgb(near[i]->color) * near[i]->intensity;
            pc[i * 3 + 0] = c.x, pc[i * 3 + 1] = c.y, pc[i * 3 + 2] = c.z;
        }

        const auto &u = s.u;
        glUseProgram(s.lit);
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj.m);
        glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, lightViewProj.m);
        glUniform3f(u.ambient, settings.ambient.r, settings.ambient.g, settings.ambient.b);
        glUniform3f(u.keyDir, keyDir.x, keyDir.y, keyDir.z);
        glUniform3f(u.keyColor, keyColor.x, keyColor.y, keyColor.z);
        glUniform1i(u.pointCount, static_cast<GLint>(near.size()));
        glUniform4fv(u.pointPosRange, kMaxPointLights, ppr);
        glUniform3fv(u.pointColor, kMaxPointLights, pc);
        glUniform1i(u.shadowOn, shadowOn ? 1 : 0);
        glUniform1f(u.shadowTexel, s.shadowSize > 0 ? 1.0f / s.shadowSize : 0.0f);
        glUniform3f(u.camPos, camPos.x, camPos.y, camPos.z);
        const float fogDensity = settings.fog ? 2.2f / std::max(cam->farClip, 50.0f) : 0.0f;
        glUniform4f(u.fog, bg.r, bg.g, bg.b, cam->clearFlags == CameraClear::Depth ? 0.0f : fogDensity);
        glUniform1i(u.tex, 0);
        glUniform1i(u.shadow, 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowOn ? s.shadowTex : 0);
        glActiveTexture(GL_TEXTURE0);

        auto drawItem = [&](const Item &it) {
            const Material &m = it.r->sharedMaterial() ? *it.r->sharedMaterial() : fallback;
            glUniformMatrix4fv(u.model, 1, GL_FALSE, it.model.m);
            const float nm[9] = {it.normal.at(0, 0), it.normal.at(1, 0), it.normal.at(2, 0),
                                 it.normal.at(0, 1), it.normal.at(1, 1), it.normal.at(2, 1),
                                 it.normal.at(0, 2), it.normal.at(1, 2), it.normal.at(2, 2)};
            glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, nm);
            glUniform4f(u.uvScaleOffset, m.textureScale.x, m.textureScale.y, m.textureOffset.x,
                        m.textureOffset.y);
            glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform4f(u.emission, m.emission.r, m.emission.g, m.emission.b, m.emission.a);
            glUniform1i(u.unlit, m.unlit ? 1 : 0);
            glUniform1i(u.receiveShadow, it.r->receiveShadows ? 1 : 0);
            glUniform1i(u.hasTex, m.mainTexture ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, s.texture(m.mainTexture.get()));
            const int count = s.bindMesh(*it.r->mesh());
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            stats.triangles += count / 3;
        };

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glDisable(GL_BLEND);
        for (const Item *it : opaque)
            drawItem(*it);

        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        for (const Item *it : blended) {
            const Material *m = it->r->sharedMaterial().get();
            if (m->blend == BlendMode::Additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            drawItem(*it);
        }

        // Particles: camera-facing quads, nearer emitters last.
        const Vec3 right = cam->node().right(), up = cam->node().up();
        std::vector<const ParticleEmitter *> emitters;
        for (const ParticleEmitter *e : reg.emitters)
            if (e->isActiveAndEnabled() && !e->going() && e->particleCount() > 0 &&
                cam->drawsLayer(e->node().layer()))
                emitters.push_back(e);
        std::sort(emitters.begin(), emitters.end(), [&](const ParticleEmitter *a, const ParticleEmitter *b) {
            return (a->node().position() - camPos).sqrMagnitude() >
                   (b->node().position() - camPos).sqrMagnitude();
        });
        if (!emitters.empty()) {
            glUseProgram(s.flat);
            glUniformMatrix4fv(s.loc(s.flat, "uProj"), 1, GL_FALSE, viewProj.m);
            glUniform1i(s.loc(s.flat, "uTex"), 0);
            glDisable(GL_CULL_FACE);
            for (const ParticleEmitter *e : emitters) {
                const Mat4 toWorld = e->worldSpace ? Mat4()
                                                   : Mat4::trs(e->node().position(), e->node().rotation(),
                                                               e->node().lossyScale());
                auto &v = s.scratch;
                v.clear();
                for (const Particle &p : e->particles()) {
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

void GlBackend::drawOverlay(const DrawList &list, int width, int height) {
    Impl &s = *impl_;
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
    auto &v = s.scratch;
    v.clear();
    v.reserve(list.vertices().size());
    for (const UiVertex &uv : list.vertices())
        v.push_back({uv.position.x, uv.position.y, 0, uv.uv.x, uv.uv.y, uv.color.r, uv.color.g, uv.color.b,
                     uv.color.a});
    glBindVertexArray(s.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.flatVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(FlatVertex)), v.data(),
                 GL_STREAM_DRAW);
    for (const DrawCommand &c : list.commands()) {
        glBindTexture(GL_TEXTURE_2D, s.texture(c.texture.get()));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    s.hasFrame = true;
}

void GlBackend::present(int dw, int dh) {
    Impl &s = *impl_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, s.fboW, s.fboH, 0, 0, std::max(dw, 1), std::max(dh, 1), GL_COLOR_BUFFER_BIT,
                      (dw == s.fboW && dh == s.fboH) ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
}

bool GlBackend::readFrame(std::vector<uint8_t> &rgba, int &width, int &height) {
    Impl &s = *impl_;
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
