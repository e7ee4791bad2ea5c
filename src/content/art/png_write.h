// PNG output for the preview tool only; the game itself never writes pictures.
#pragma once
#include <string>

#include "platform/render/image.h"

namespace sk::content::art {

// Writes an engine image (row 0 at the bottom) as a PNG with the top row first.
bool write_png(const std::string& path, const Image& img);

}  // namespace sk::content::art
