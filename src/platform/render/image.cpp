#include "platform/render/image.h"

#include <algorithm>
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
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
}

TexturePtr make_texture(std::string name, Image image) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->image = std::move(image);
    return t;
}

}  // namespace sk
