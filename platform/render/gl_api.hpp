// The two OpenGL flavours the renderer draws with: desktop OpenGL 3.3 core and OpenGL ES 3.0, the API of
// phones. One set of shader texts serves both: glslFor puts the version line in front of a text (in place
// of the one it may start with) and, for ES, the precision qualifiers that desktop GLSL does without.
#pragma once
#include <string>
#include <string_view>

namespace eng {

enum class GlApi { Desktop, Es };

// "OpenGL 3.3 core" or "OpenGL ES 3.0", for log lines.
const char* glApiName(GlApi api);
inline GlApi otherGlApi(GlApi api) {
    return api == GlApi::Desktop ? GlApi::Es : GlApi::Desktop;
}
// The oldest context of that flavour the renderer works with, as epoxy_gl_version() counts (33, 30).
int minimumGlVersion(GlApi api);

// The shader text as the given API compiles it. A leading "#version" line of `source` is dropped.
std::string glslFor(GlApi api, std::string_view source);

} // namespace eng
