// CPU-side pictures: RGBA8 pixels, row 0 at the bottom (texture coordinates start bottom-left).
#pragma once
#include <cstdint>
#include <functional>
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

struct Texture;
using TexturePtr = std::shared_ptr<Texture>;

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Linear, Nearest };

// A texture the game may edit at run time: change its pixels through set_pixel or
// edit_image(), then apply() so that a renderer re-uploads them. Shared by pointer between
// materials.
//
// A texture made with a source (make_lazy_texture) knows its size from the start but reads its
// pixels only when something first asks for them, and may let them go again once nothing needs
// the CPU copy (a renderer that holds the picture on the GPU, or a headless run that never draws
// it): the next image() reads them from the source again. Editing the pixels makes them the
// texture's own for good, so an edit is never lost to a release. Not for several threads at once.
struct Texture {
    using Source = std::function<Image()>;

    std::string name;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Linear;
    bool mipmaps = true;
    std::uint64_t version = 1;  // bumped by apply(); renderers compare it with what they uploaded

    Texture();
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);

    // The pixels, read from the source first if they are not in memory.
    const Image& image() const;
    // The pixels to change (or to replace whole); from here on they are the texture's own.
    Image& edit_image();
    void set_image(Image image);

    int width() const { return resident_ ? image_.width : width_; }
    int height() const { return resident_ ? image_.height : height_; }
    glm::vec4 get_pixel(int x, int y) const { return image().get_pixel(x, y); }
    void set_pixel(int x, int y, glm::vec4 c) { edit_image().set_pixel(x, y, c); }
    void apply() { ++version; }

    // Whether the pixels are in memory now, and whether they could be read again if let go.
    bool resident() const { return resident_; }
    bool reloadable() const { return static_cast<bool>(source_); }
    // Lets the pixels go if they can be read again (true then); the size stays known.
    bool release_pixels() const;
    // Different for every texture ever made in this run, unlike its address.
    std::uint64_t serial() const { return serial_; }

private:
    friend TexturePtr make_lazy_texture(std::string name, int width, int height, Source source);

    std::shared_ptr<const Source> source_;  // empty: the pixels in memory are all there is
    mutable Image image_;
    mutable bool resident_ = true;
    mutable int width_ = 0, height_ = 0;  // the size the source promised, then the size it gave
    std::uint64_t serial_;
};

TexturePtr make_texture(std::string name, Image image);
// A texture of width x height whose pixels `source` makes when they are first needed. A source
// that returns another size is taken at its word (width() follows the pixels once they are read).
TexturePtr make_lazy_texture(std::string name, int width, int height, Texture::Source source);

}  // namespace sk
