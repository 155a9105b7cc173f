// Images in memory (RGBA, 8 bits per channel, first row at the top) shared by materials, screen widgets and
// the immediate-mode GUI. Procedural images are made in code; files are read with stb_image.
#pragma once
#include "platform/math/color.hpp"
#include "platform/render/gpu_handle.hpp"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

enum class TextureFilter { Linear, Point };
enum class TextureWrap { Clamp, Repeat };

class Texture {
public:
    // `rgba` must hold width * height * 4 bytes; a wrong size is reported and the image is made transparent.
    Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
    ~Texture();
    Texture(const Texture& o);
    Texture& operator=(const Texture&) = delete;

    // --- procedural images ---
    static TexturePtr solid(const Color& c, int size = 4);
    // A filled disc with a soft edge (softness: fraction of the radius that fades out).
    static TexturePtr circle(int size, const Color& c = Color::white(), float softness = 0.08f);
    // A ring; thickness as a fraction of the radius.
    static TexturePtr ring(int size, const Color& c = Color::white(), float thickness = 0.15f);
    // A gun-sight cross with a gap in the middle and a centre dot.
    static TexturePtr crosshair(int size, const Color& c = Color::white(), float lineWidth = 0.02f);
    static TexturePtr checker(int size, const Color& a, const Color& b, int cells = 8);
    // A radial glow (alpha falls off smoothly to the edge), used for particles.
    static TexturePtr glow(int size, const Color& c = Color::white());
    // PNG, JPEG, BMP or TGA. Null with a warning when the file cannot be read.
    static TexturePtr load(const std::string& path);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Pixel (0, 0) is the top-left corner. Out-of-range reads give clear, writes are ignored.
    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color& c);
    // Tell the renderer the pixels changed (setPixel does so itself).
    void markChanged() { ++version_; }
    uint32_t version() const { return version_; }

    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;
    bool mipmaps = false;

    GpuHandle& gpuHandle() const { return gpu_; }

private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 1;
    mutable GpuHandle gpu_;
};

} // namespace eng
