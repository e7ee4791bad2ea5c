// art_preview OUT_DIR [--no-cache]: writes every generated picture, map picture, layer texture
// and a shaded relief of each map as PNG, plus one contact sheet of them all, so that the art
// can be looked at and judged outside the game.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/art/art.h"
#include "content/art/png_write.h"

namespace {

using sk::Image;

// Hypsometric tint lit from the map's sun, water drawn flat at its level.
Image relief(int map) {
    sk::HeightfieldPtr hf = sk::content::make_terrain(map);
    sk::content::MapInfo info = sk::content::map_info(map);
    const int n = hf->resolution;
    Image img(n, n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            float wx = float(x) * hf->spacing(), wz = float(z) * hf->spacing();
            float h = hf->sample(x, z);
            glm::vec3 nrm = hf->normal_at(wx, wz);
            float light = std::clamp(0.35f + 0.8f * glm::dot(nrm, info.sun_direction), 0.15f, 1.2f);
            glm::vec3 low(0.30f, 0.52f, 0.25f), mid(0.62f, 0.56f, 0.40f), high(0.95f, 0.95f, 0.97f);
            glm::vec3 c = h < 0.4f ? low + (mid - low) * (h / 0.4f) : mid + (high - mid) * std::min((h - 0.4f) / 0.5f, 1.0f);
            c *= light;
            if (info.water_level && h * hf->height < *info.water_level) c = glm::vec3(0.15f, 0.32f, 0.5f) * (0.8f + 0.2f * light);
            img.set_pixel(x, z, glm::vec4(c, 1.0f));
        }
    return img;
}

// Nearest-neighbour thumbnail over a dark checker, so transparency shows.
void paste(Image& sheet, const Image& src, int ox, int oy, int cell) {
    float k = float(cell - 4) / float(std::max(src.width, src.height));
    int w = std::max(1, int(float(src.width) * k)), h = std::max(1, int(float(src.height) * k));
    int x0 = ox + (cell - w) / 2, y0 = oy + (cell - h) / 2;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
            bool chk = ((x / 8) + (y / 8)) % 2 == 0;
            glm::vec4 bg = chk ? glm::vec4(0.22f, 0.23f, 0.26f, 1) : glm::vec4(0.30f, 0.31f, 0.34f, 1);
            glm::vec4 c = bg;
            int sx = x + ox - x0, sy = y + oy - y0;
            if (sx >= 0 && sy >= 0 && sx < w && sy < h) {
                // Sheet rows are top-first like the sources' design; convert through the flip.
                glm::vec4 s = src.get_pixel(int(float(sx) / k), src.height - 1 - int(float(sy) / k));
                c = bg * (1.0f - s.a) + s * s.a;
                c.a = 1.0f;
            }
            sheet.set_pixel(ox + x, sheet.height - 1 - (oy + y), c);
        }
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "art_preview_out";
    for (int i = 2; i < argc; ++i)
        if (std::string(argv[i]) == "--no-cache") sk::content::set_cache_enabled(false);
    std::filesystem::create_directories(out);
    std::vector<Image> thumbs;
    auto save = [&](const std::string& file, const Image& img) {
        if (!sk::content::art::write_png(out + "/" + file, img)) std::fprintf(stderr, "could not write %s\n", file.c_str());
        thumbs.push_back(img);
    };
    for (int m = 0; m < sk::content::kMapCount; ++m) {
        save("relief_" + std::to_string(m) + ".png", relief(m));
        save("map_" + std::to_string(m) + ".png", sk::content::make_map_picture(m)->image());
        auto mat = sk::content::make_terrain_material(m);
        save("control_" + std::to_string(m) + ".png", mat->get_texture("_Control")->image());
        thumbs.pop_back();  // the control weights are for checking, not for the sheet
    }
    for (std::string_view n : sk::content::texture_names())
        save("tex_" + std::string(n) + ".png", sk::content::make_texture_by_name(n)->image());
    for (std::string_view n : sk::content::picture_names())
        save("pic_" + std::string(n) + ".png", sk::content::make_picture(n)->image());

    const int cell = 96, cols = 12;
    int rows = int((thumbs.size() + cols - 1) / cols);
    Image sheet(cols * cell, rows * cell);
    for (std::size_t i = 0; i < thumbs.size(); ++i)
        paste(sheet, thumbs[i], int(i % cols) * cell, int(i / cols) * cell, cell);
    sk::content::art::write_png(out + "/contact_sheet.png", sheet);
    std::printf("wrote %zu images and contact_sheet.png to %s\n", thumbs.size(), out.c_str());
    return 0;
}
