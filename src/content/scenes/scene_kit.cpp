#include "content/scenes/scene_kit.h"

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "world/rotmad.h"
#include "content/art/art.h"
#include "content/meshes/mesh_builder.h"
#include "localisation/prevod.h"
#include "localisation/translator.h"
#include "menus/controles.h"
#include "platform/core/renderers.h"
#include "vocabulary/vocabulary.h"

namespace sk::content {

void apply_map_sky(Engine& engine, int m) {
    const MapInfo info = map_info(m);
    RenderSettings& rs = engine.render_settings();
    const SkyPreset& sky = info.skies[0];
    rs.skybox = make_sky_material(m, 0);
    rs.fog = true;
    rs.fog_color = sky.fog;
    rs.fog_start = sky.fog_start;
    rs.fog_end = sky.fog_end;
    rs.ambient = info.ambient;
    rs.sun_direction = -info.sun_direction;
}

Object& add_catalogue(Engine& engine) {
    Object& catalogue = engine.create("prevod");
    catalogue.set_tag(vocab::tag::prevod);
    auto& texts = catalogue.add<localisation::prevod>();
    // Its translator comes right after it, so that its start (which puts the stored
    // translations in place) runs before the screens built later copy the texts.
    add_translator(engine).prevo = &texts;
    return catalogue;
}

localisation::Translator& add_translator(Engine& engine) {
    if (Object* o = engine.find(kTranslatorName))
        if (auto* t = o->get<localisation::Translator>()) return *t;
    return engine.create(std::string(kTranslatorName)).add<localisation::Translator>();
}

void link_controls(localisation::Translator& translator, menus::controles& screen, bool run) {
    translator.kontr = localisation::ControlsTitles{&screen.object(), &screen.kontrol, &screen.til, &screen.tac};
    if (run) {
        // A request starts whenever a < b: the first one, for run index 0, on the first frame.
        translator.a = -1;
        translator.b = 0;
    }
}

Object& build_model(Engine& engine, Object& root, const Model& model, const MaterialPtr& material) {
    std::vector<std::pair<std::string, Object*>> made;
    Object* body = nullptr;
    for (const ModelPart& part : model.parts) {
        Object* parent = &root;
        for (auto& [name, obj] : made)
            if (name == part.parent) parent = obj;
        Object& o = engine.create(part.name, parent);
        o.set_local_position(part.position);
        o.set_local_rotation(part.rotation);
        o.add<MeshRenderer>(part.mesh, material);
        if (part.name == "body") body = &o;
        made.emplace_back(part.name, &o);
    }
    return body ? *body : root;
}

void spin_propellers(Object& root, float degrees_per_second) {
    for (Object* child : root.children()) {
        if (child->name().rfind("propeller", 0) == 0) {
            auto& spin = child->add<world::rotmad>();
            spin.elisa = child;
            spin.brz = degrees_per_second;
        }
        spin_propellers(*child, degrees_per_second);
    }
}

MeshPtr make_water_mesh(float x0, float z0, float x1, float z1, float level, float uv_scale) {
    auto m = std::make_shared<Mesh>();
    m->name = "water";
    auto v = [&](float x, float z) {
        Vertex vx;
        vx.position = Vec3(x, level, z);
        vx.normal = Vec3(0, 1, 0);
        vx.uv = Vec2((x - x0) / (x1 - x0), (z - z0) / (z1 - z0)) * uv_scale;
        return vx;
    };
    m->vertices = {v(x0, z0), v(x0, z1), v(x1, z1), v(x1, z0)};
    m->indices = {0, 1, 2, 0, 2, 3};  // clockwise seen from above
    m->recompute_bounds();
    return m;
}

MeshPtr make_sphere_mesh(float radius, int subdivisions, glm::vec4 colour, std::string name) {
    // Spawned objects (radar dots, flashes) ask for the same sphere many times a second: build
    // each one once and share it, as a scene editor's asset would be.
    using Key = std::tuple<float, int, float, float, float, float, std::string>;
    static std::map<Key, MeshPtr> made;
    Key key{radius, subdivisions, colour.r, colour.g, colour.b, colour.a, name};
    MeshPtr& m = made[key];
    if (!m) m = icosphere(subdivisions, radius, colour).build(std::move(name));
    return m;
}

TexturePtr screen_picture(const std::string& name) {
    TexturePtr t = make_picture(name);
    if (t) t->mipmaps = false;
    return t;
}

}  // namespace sk::content
