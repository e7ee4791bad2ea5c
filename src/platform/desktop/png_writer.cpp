/*
 * Copies the image into a row-reversed buffer and hands that to stb_image_write, whose
 * implementation is compiled in here with static linkage.
 */
#include "platform/desktop/png_writer.h"

#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace sk::desktop {

bool write_png(const std::string& path, const Image& image) {
    // The exact size match keeps each memcpy below inside both buffers; a mismatch returns false
    // before a file is opened.
    if (image.empty() || image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) return false;
    // PNG rows run from the top; ours from the bottom.
    const std::size_t stride = std::size_t(image.width) * 4;
    std::vector<unsigned char> flipped(image.rgba.size());
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&flipped[std::size_t(image.height - 1 - y) * stride], &image.rgba[std::size_t(y) * stride], stride);
    return stbi_write_png(path.c_str(), image.width, image.height, 4, flipped.data(), int(stride)) != 0;
}

}  // namespace sk::desktop
