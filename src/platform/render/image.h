// CPU-side pictures: RGBA8 pixels, row 0 at the bottom (texture coordinates start bottom-left).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace sk {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, row-major, row 0 is the bottom row

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }

    // Colour in 0..1; reads outside the picture clamp to its edge, as a clamped texture would.
    glm::vec4 get_pixel(int x, int y) const;
    // Colour in 0..1, each channel clamped to 0..1 before it is stored.
    void set_pixel(int x, int y, glm::vec4 c);
};

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Linear, Nearest };

// A texture the game may edit at run time: change `image` through set_pixel, then apply()
// so that a renderer re-uploads it. Shared by pointer between materials.
struct Texture {
    std::string name;
    Image image;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Linear;
    bool mipmaps = true;
    std::uint64_t version = 1;  // bumped by apply(); renderers compare it with what they uploaded

    int width() const { return image.width; }
    int height() const { return image.height; }
    glm::vec4 get_pixel(int x, int y) const { return image.get_pixel(x, y); }
    void set_pixel(int x, int y, glm::vec4 c) { image.set_pixel(x, y, c); }
    void apply() { ++version; }
};

using TexturePtr = std::shared_ptr<Texture>;

TexturePtr make_texture(std::string name, Image image);

}  // namespace sk
