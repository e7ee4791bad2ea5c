// Writes an Image (row 0 at the bottom) as a PNG file the right way up.
#pragma once
#include <string>

#include "platform/render/image.h"

namespace sk::desktop {

bool write_png(const std::string& path, const Image& image);

}  // namespace sk::desktop
