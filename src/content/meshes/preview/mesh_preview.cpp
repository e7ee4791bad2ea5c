// mesh_preview OUT_DIR [--back]
// Draws every model from a three-quarter view into OUT_DIR/<name>.png, and two contact sheets:
// planes.png (the seventeen player planes with their rocket racks, left to right, top to
// bottom) and others.png (every other model in the order of model_names()). --back views from
// behind and below instead, to check the undersides.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <stb/stb_image_write.h>

#include "content/meshes/model.h"
#include "content/meshes/preview/raster.h"

using namespace sk::content;

namespace {

constexpr int kSuper = 2;
const glm::vec3 kBackground(0.80f, 0.86f, 0.92f);

std::vector<preview::Instance> with_rack(const Model& m) {
    std::vector<preview::Instance> out{{&m, glm::mat4(1.0f)}};
    static ModelPtr rocket = make_model("rocket");
    for (glm::vec3 s : m.rocket_slots) out.push_back({rocket.get(), glm::translate(glm::mat4(1.0f), s)});
    return out;
}

bool save(const preview::Canvas& big, const std::string& path) {
    preview::Canvas c = big.downsampled(kSuper);
    std::vector<std::uint8_t> px = c.rgb8();
    if (!stbi_write_png(path.c_str(), c.width, c.height, 3, px.data(), c.width * 3)) {
        std::fprintf(stderr, "mesh_preview: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool sheet(const std::vector<std::string>& names, int columns, int tile, glm::vec3 view, const std::string& path) {
    int rows = (int(names.size()) + columns - 1) / columns;
    preview::Canvas canvas(columns * tile * kSuper, rows * tile * kSuper, kBackground);
    for (std::size_t i = 0; i < names.size(); ++i) {
        ModelPtr m = make_model(names[i]);
        preview::Shot shot;
        shot.view_from = view;
        shot.size = tile * kSuper;
        shot.x = int(i) % columns * shot.size;
        shot.y = int(i) / columns * shot.size;
        preview::draw(canvas, with_rack(*m), shot);
    }
    return save(canvas, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mesh_preview OUT_DIR [--back]\n");
        return 2;
    }
    std::string dir = argv[1];
    glm::vec3 view(1.0f, 0.75f, 1.25f);
    if (argc > 2 && std::string_view(argv[2]) == "--back") view = glm::vec3(-0.9f, -0.6f, -1.2f);
    bool ok = true;
    std::vector<std::string> planes, others;
    for (const std::string& n : model_names()) {
        (n.rfind("plane_", 0) == 0 ? planes : others).push_back(n);
        preview::Canvas canvas(384 * kSuper, 384 * kSuper, kBackground);
        preview::Shot shot;
        shot.view_from = view;
        shot.size = 384 * kSuper;
        preview::draw(canvas, with_rack(*make_model(n)), shot);
        ok = save(canvas, dir + "/" + n + ".png") && ok;
    }
    ok = sheet(planes, 6, 200, view, dir + "/planes.png") && ok;
    ok = sheet(others, 6, 200, view, dir + "/others.png") && ok;
    return ok ? 0 : 1;
}
