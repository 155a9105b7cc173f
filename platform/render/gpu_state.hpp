// Book-keeping shared by the GL backend and the resources it uploads (internal to the renderer).
#pragma once
#include "platform/render/gpu_handle.hpp"
#include <vector>

namespace eng::gpu {

struct PendingRelease {
    GpuKind kind;
    GpuHandle handle;
};

struct GpuState {
    unsigned liveContext = 0;
    unsigned nextContext = 1;
    std::vector<PendingRelease> pendingRelease;
};

GpuState& state();

} // namespace eng::gpu
