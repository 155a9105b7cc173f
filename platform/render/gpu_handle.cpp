#include "platform/render/gpu_handle.hpp"
#include "platform/render/gpu_state.hpp"

namespace eng {

namespace gpu {

GpuState& state() {
    // Never destroyed: textures held in statics release their handles during program exit.
    static GpuState* s = new GpuState;
    return *s;
}

unsigned liveContext() {
    return state().liveContext;
}

void release(GpuKind kind, GpuHandle& handle) {
    if (handle.context == 0) return;
    GpuState& s = state();
    if (handle.context != 0 && handle.context == s.liveContext) s.pendingRelease.push_back({kind, handle});
    handle = GpuHandle{};
}

} // namespace gpu

} // namespace eng
