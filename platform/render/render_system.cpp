/*
 * Opens the window with its GL context and turns the engine's registered cameras and renderers
 * into a frame plan for the GL backend to draw. Over a frame, beginFrame matches the engine's
 * screen size and density to the window, afterLateUpdate settles which renderers are seen, render
 * draws the plan and the overlay above the scene, and afterGui adds the last overlay layer and
 * presents. The plan, the statistics and the backend are kept between these calls. A null gl_
 * marks a run without drawing: the drawing steps return early, while the visibility pass still
 * runs.
 */
#include "platform/render/render_system.hpp"
#include "platform/core/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/frame_plan.hpp"
#include "platform/render/gl_backend.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/overlay.hpp"
#include "platform/render/render_registry.hpp"
#include <SDL.h>
#include <cstdlib>
#include <epoxy/gl.h>
#include <stb_image_write.h>
#include <vector>

namespace eng {

namespace {

void notifyVisibility(Node& node, bool visible) {
    // A copy: a handler may add or remove components.
    const auto components = node.components();
    for (const auto& c : components) {
        // An earlier handler in this loop may have removed a component that is still in the copy,
        // so each is checked just before its call.
        if (!c || c->removed()) continue;
        // Caught per component, so one handler that throws does not keep the others from being
        // told.
        try {
            if (visible)
                c->onBecameVisible();
            else
                c->onBecameInvisible();
        } catch (const std::exception& e) {
            Log::error("A visibility step of '" + c->className() + "' on '" + node.name() +
                       "' failed: " + e.what());
        }
    }
}

} // namespace

RenderSystem::RenderSystem(bool windowed, GlApi api)
    : engine_(Engine::current()), api_(api), plan_(std::make_unique<FramePlan>()) {
    if (windowed && !openWindow(api)) Log::warning("No window could be opened; drawing is off for this run.");
}

RenderSystem::~RenderSystem() {
    // Noted first because closeWindow clears window_. A failed openWindow has already shut the
    // video subsystem down, so it must not be quit a second time here.
    const bool opened = window_ != nullptr;
    closeWindow();
    if (opened) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool RenderSystem::hasWindow() const {
    return window_ && gl_;
}

bool RenderSystem::openWindow(GlApi first) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::warning(std::string("SDL video could not start: ") + SDL_GetError());
        return false;
    }
    std::string problem;
    if (openWindowWith(first, problem)) return true;
    const GlApi second = otherGlApi(first);
    Log::warning(std::string(glApiName(first)) + " is not available (" + problem + "); drawing with " +
                 glApiName(second) + " instead.");
    std::string again;
    if (openWindowWith(second, again)) return true;
    Log::warning(std::string("The window or its ") + glApiName(second) +
                 " context could not be made either: " + again);
    // Balances the successful init above; the destructor skips this, as window_ is null after both
    // tries fail.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

// A window and context of one API, made current with the backend on it; on failure nothing is left open.
bool RenderSystem::openWindowWith(GlApi api, std::string& problem) {
    // The attributes count for the window's creation too, so each try makes its own window.
    SDL_GL_ResetAttributes();
    const bool es = api == GlApi::Es;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const int w = engine_ ? engine_->screenWidth() : 1280, h = engine_ ? engine_->screenHeight() : 720;
    window_ = SDL_CreateWindow("Tank Game", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN |
                                   SDL_WINDOW_ALLOW_HIGHDPI); // every pixel of a dense screen
    if (window_) glContext_ = SDL_GL_CreateContext(window_);
    if (!window_ || !glContext_) {
        problem = SDL_GetError();
        if (problem.empty()) problem = "no context";
        // Also handles a window that got no context, and resets the handles so the next try starts
        // from nothing.
        closeWindow();
        return false;
    }
    // GL calls act on the current context, so this has to come before the swap interval and the
    // backend's init.
    SDL_GL_MakeCurrent(window_, glContext_);
    SDL_GL_SetSwapInterval(settings_.vsync ? 1 : 0);
    gl_ = std::make_unique<GlBackend>();
    if (!gl_->init(api)) {
        problem = "its shaders or buffers could not be made";
        closeWindow();
        return false;
    }
    // Set only once everything is up, so after a fallback api() names the API really in use.
    api_ = api;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    Log::debug(std::string("Drawing with ") + glApiName(api) + ": " + (version ? version : "?"));
    syncScreenDensity();
    return true;
}

// Tears down in reverse order of creation: the backend while its context is current, then the
// context, then the window. Each handle is checked on its own, so a half-opened window can be
// closed and a repeated call does nothing.
void RenderSystem::closeWindow() {
    if (gl_) {
        SDL_GL_MakeCurrent(window_, glContext_);
        gl_.reset();
    }
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    if (window_) SDL_DestroyWindow(window_);
    glContext_ = nullptr;
    window_ = nullptr;
}

void RenderSystem::syncScreenSize() {
    if (!window_ || !engine_) return;
    // The screen is measured in drawable pixels, as the input backend measures pointer positions.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // An empty drawable is ignored, leaving the engine with its last usable size.
    if (w > 0 && h > 0 && (w != engine_->screenWidth() || h != engine_->screenHeight())) {
        engine_->setScreenSize(w, h);
        syncScreenDensity();
    }
    // Moving to another display can change the density without changing the size.
    if (SDL_GetWindowDisplayIndex(window_) != displayIndex_) syncScreenDensity();
}

// Pixels per inch of the drawable, from the density SDL reports for the window's display. SDL reports it
// per window point; the drawable may have more pixels than the window has points.
void RenderSystem::syncScreenDensity() {
    if (!window_ || !engine_) return;
    displayIndex_ = SDL_GetWindowDisplayIndex(window_);
    float ddpi = 0;
    // Written as !(ddpi > 0) so that a NaN is rejected along with zero and negative values.
    if (displayIndex_ < 0 || SDL_GetDisplayDPI(displayIndex_, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0))
        return; // unknown: the interface keeps its screen-size scaling
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // For example, 96 per point with a window 1280 points wide and a drawable 2560 pixels wide
    // gives 96 * 2560 / 1280 = 192.
    engine_->setScreenDpi(ww > 0 && dw > 0 ? ddpi * static_cast<float>(dw) / static_cast<float>(ww) : ddpi);
}

void RenderSystem::beginFrame() {
    engine_ = Engine::current();
    syncScreenSize();
}

void RenderSystem::afterLateUpdate() {
    updateVisibility();
}

// Collects the usable cameras with their frusta once, then tests each renderer's world bounds
// against them until one camera both draws its layer and sees it. Handlers run only for renderers
// whose state changed.
void RenderSystem::updateVisibility() {
    Engine* e = Engine::current();
    if (!e) return;
    const RenderRegistry& reg = RenderRegistry::view(e);
    struct View {
        const Camera* camera;
        Frustum frustum;
    };
    std::vector<View> views;
    for (const Camera* c : reg.cameras) {
        if (!c->isActiveAndEnabled() || c->going()) continue;
        const Rect pr = c->pixelRect();
        // A camera with no area on screen cannot make anything visible.
        if (pr.width <= 0 || pr.height <= 0) continue;
        views.push_back({c, c->frustum()});
    }
    // A copy: a visibility handler may create or remove renderers.
    const std::vector<MeshRenderer*> renderers = reg.renderers;
    for (MeshRenderer* r : renderers) {
        if (r->removed()) continue;
        bool visible = false;
        // A renderer that is disabled, going or without a mesh stays at false, so one that was
        // visible until now is told it became invisible.
        if (r->isActiveAndEnabled() && !r->going() && r->mesh()) {
            const Bounds b = r->worldBounds();
            const int layer = r->node().layer();
            for (const View& v : views)
                if (v.camera->drawsLayer(layer) && v.frustum.intersects(b)) {
                    visible = true;
                    break;
                }
        }
        if (visible == r->isVisible()) continue;
        // Stored before the handlers run, so they find the new state already in place.
        r->setVisibleState(visible);
        notifyVisibility(r->node(), visible);
    }
}

bool RenderSystem::displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

// Shared by render and sceneLoaded, so both work from a plan built the same way; a null result
// tells them to stop.
Engine* RenderSystem::planFrame() {
    Engine* e = Engine::current();
    if (!gl_ || !e) return nullptr;
    SDL_GL_MakeCurrent(window_, glContext_);
    gl_->beginFrame(e->screenWidth(), e->screenHeight());
    buildFramePlan(RenderRegistry::view(e), settings_, e->screenWidth(), e->screenHeight(), *plan_);
    return e;
}

void RenderSystem::render() {
    Engine* e = planFrame();
    if (!e) return;
    gl_->drawPlan(*plan_, stats_);
    if (OverlayPass* overlay = e->subsystem<OverlayPass>())
        gl_->drawOverlay(overlay->overScene(*e), e->screenWidth(), e->screenHeight());
}

// Plans the scene as a frame would, but hands the plan to the backend's prepare instead of drawing
// or presenting it.
void RenderSystem::sceneLoaded() {
    if (planFrame()) gl_->prepare(*plan_);
}

void RenderSystem::afterGui() {
    Engine* e = Engine::current();
    if (!gl_ || !e) return;
    if (OverlayPass* overlay = e->subsystem<OverlayPass>())
        gl_->drawOverlay(overlay->beforePresent(*e), e->screenWidth(), e->screenHeight());
    int dw = 0, dh = 0;
    // Asked again here because the window may have been resized since beginFrame; the overlay
    // above still uses the engine's size for this frame.
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    gl_->present(dw, dh);
    SDL_GL_SwapWindow(window_);
    // From here on screenshot may read a frame back; before the first present it refuses.
    frameDrawn_ = true;
}

bool RenderSystem::screenshot(const std::string& path) {
    if (!gl_) {
        Log::warning("No screenshot '" + path + "': this run draws nothing (headless).");
        return false;
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    SDL_GL_MakeCurrent(window_, glContext_);
    if (!frameDrawn_ || !gl_->readFrame(rgba, w, h)) {
        Log::warning("No screenshot '" + path + "': no frame has been drawn yet.");
        return false;
    }
    // Four channels per pixel in tightly packed rows, hence a stride of w * 4 bytes.
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        Log::warning("The screenshot '" + path + "' could not be written.");
        return false;
    }
    return true;
}

} // namespace eng
