/*
 * Converts between byte pixels and 0..1 colours, and keeps a texture's pixels loaded, released or
 * owned. A texture is non-resident only while it has a source, so image() can dereference that
 * source without a null check. Editing or replacing the pixels drops the source, after which
 * release_pixels() refuses.
 */
#include "platform/render/image.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace sk {

glm::vec4 Image::get_pixel(int x, int y) const {
    if (empty()) return glm::vec4(0.0f);
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::uint8_t* p = at(x, y);
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Image::set_pixel(int x, int y, glm::vec4 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = at(x, y);
    // Rounds to the nearest byte rather than truncating: 0.5 becomes 127.5 and is stored as 128.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
}

namespace {

std::uint64_t next_serial() {
    static std::atomic<std::uint64_t> counter{0};
    // Pre-increment makes the first serial 1, so 0 is never handed out.
    return ++counter;
}

}  // namespace

Texture::Texture() : serial_(next_serial()) {}

// A copy shares the source and may itself start non-resident, but takes a fresh serial because its
// pixels can diverge from the original's.
Texture::Texture(const Texture& other)
    : name(other.name), wrap(other.wrap), filter(other.filter), mipmaps(other.mipmaps), version(other.version),
      source_(other.source_), image_(other.image_), resident_(other.resident_), width_(other.width_),
      height_(other.height_), serial_(next_serial()) {}

Texture& Texture::operator=(const Texture& other) {
    if (this == &other) return *this;
    name = other.name;
    wrap = other.wrap;
    filter = other.filter;
    mipmaps = other.mipmaps;
    version = other.version;
    source_ = other.source_;
    image_ = other.image_;
    resident_ = other.resident_;
    width_ = other.width_;
    height_ = other.height_;
    serial_ = next_serial();  // other pixels now: nothing uploaded from the old ones still holds
    return *this;
}

const Image& Texture::image() const {
    if (!resident_) {
        image_ = *source_ ? (*source_)() : Image();
        resident_ = true;
        // The delivered size replaces the promised one: promised 256 but given 128, width() still
        // says 128 after a release.
        width_ = image_.width;
        height_ = image_.height;
    }
    return image_;
}

Image& Texture::edit_image() {
    // Must load before the source is dropped, or a released texture would have nothing left to
    // read from.
    image();
    source_.reset();
    return image_;
}

void Texture::set_image(Image image) {
    image_ = std::move(image);
    resident_ = true;
    source_.reset();
}

bool Texture::release_pixels() const {
    if (!source_) return false;
    if (resident_) {
        image_ = Image();  // the buffer itself goes, not only the size
        resident_ = false;
    }
    return true;
}

TexturePtr make_texture(std::string name, Image image) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->set_image(std::move(image));
    return t;
}

TexturePtr make_lazy_texture(std::string name, int width, int height, Texture::Source source) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width_ = width;
    t->height_ = height;
    t->source_ = std::make_shared<const Texture::Source>(std::move(source));
    t->resident_ = false;
    return t;
}

}  // namespace sk
