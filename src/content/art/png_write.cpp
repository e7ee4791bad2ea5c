#include "content/art/png_write.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace sk::content::art {

bool write_png(const std::string& path, const Image& img) {
    if (img.empty()) return false;
    // Engine images store the bottom row first; a PNG starts at the top.
    stbi_flip_vertically_on_write(1);
    return stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4) != 0;
}

}  // namespace sk::content::art
