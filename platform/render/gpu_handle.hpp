// Where a texture's or mesh's copy on the graphics card lives. Headless runs never fill one in.
// Handles are tied to the context that made them, so a new window re-uploads instead of reusing stale names.
#pragma once
#include <cstdint>

namespace eng {

enum class GpuKind { Texture, Mesh };

struct GpuHandle {
    unsigned ids[3] = {0, 0, 0}; // texture: name; mesh: vertex array, vertex buffer, index buffer
    unsigned context = 0;        // 0: nothing uploaded
    uint32_t version = 0;        // the source version that was uploaded
    int count = 0;               // mesh: number of indices
};

namespace gpu {
// The live context's number, 0 when there is none.
unsigned liveContext();
// Frees the card's copy later, on the render thread's next frame, if it belongs to the live context.
void release(GpuKind kind, GpuHandle& handle);
} // namespace gpu

} // namespace eng
