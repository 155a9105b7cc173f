#include "platform/render/gl_api.hpp"

namespace eng {

namespace {

// ES fragment shaders have no default float precision and none at all for shadow samplers. High precision
// everywhere: shadow-map depths and world positions need it, and every ES 3.0 device offers it.
constexpr std::string_view kEsHead = "#version 300 es\n"
                                     "precision highp float;\n"
                                     "precision highp int;\n"
                                     "precision highp sampler2D;\n"
                                     "precision highp sampler2DShadow;\n";
constexpr std::string_view kDesktopHead = "#version 330 core\n";

// The text after a "#version" line that opens it (blank lines before it included), or all of it.
std::string_view withoutVersionLine(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || s.compare(first, 8, "#version") != 0) return s;
    const size_t end = s.find('\n', first);
    return end == std::string_view::npos ? std::string_view{} : s.substr(end + 1);
}

} // namespace

const char* glApiName(GlApi api) {
    return api == GlApi::Es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

int minimumGlVersion(GlApi api) {
    return api == GlApi::Es ? 30 : 33;
}

std::string glslFor(GlApi api, std::string_view source) {
    const std::string_view head = api == GlApi::Es ? kEsHead : kDesktopHead;
    const std::string_view body = withoutVersionLine(source);
    std::string out;
    out.reserve(head.size() + body.size());
    out.append(head).append(body);
    return out;
}

} // namespace eng
