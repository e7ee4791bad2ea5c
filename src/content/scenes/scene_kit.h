// Pieces that several scenes build their objects from: a model's parts as child objects, flat
// water, a sphere.
#pragma once
#include <string>
#include <string_view>

#include "content/meshes/model.h"
#include "platform/core/engine.h"

namespace sk::localisation {
class Translator;
}
namespace sk::menus {
class controles;
}

namespace sk::content {

// The model's parts as child objects of `root` (each part under its parent part), each with
// its mesh and `material`. Returns the object of the part named "body", or `root` if none.
Object& build_model(Engine& engine, Object& root, const Model& model, const MaterialPtr& material);

// A flat square at height `level` over x0..x1, z0..z1, facing up, its UVs repeating uv_scale times.
MeshPtr make_water_mesh(float x0, float z0, float x1, float z1, float level, float uv_scale);

// The sky, fog, ambient light and sun of map `m` (its first sky) for the scene being built.
void apply_map_sky(Engine& engine, int m);

// The scene's text catalogue (tagged "prevod"), filled with the English texts, and the scene's
// translator linked to it, which puts the stored translations in place when the scene starts.
// Screens copy their wording from the catalogue when their scene starts, so build it before the
// screens that read it.
Object& add_catalogue(Engine& engine);

// The scene's translator (an object of its own named kTranslatorName): the one already built,
// or a new one. A scene links the screens it serves to it.
inline constexpr std::string_view kTranslatorName = "translator";
localisation::Translator& add_translator(Engine& engine);
// Links the controls screen's titles to the translator. In the translation scene (`run`) the
// translator walks the twenty texts from the first frame on.
void link_controls(localisation::Translator& translator, menus::controles& screen, bool run);

// Removes its object `linger` seconds after `watched` has gone: a smoke line outlives its
// rocket long enough to fade from the sky, then goes.
class Outlive : public Component {
public:
    ObjectRef watched;
    float linger = 1.5f;
    void update() override {
        if (watched) return;
        if (gone_at_ < 0.0f) gone_at_ = now();
        else if (now() > gone_at_ + linger) engine().destroy(&object());
    }

private:
    float gone_at_ = -1.0f;
};

// Every part named "propeller..." under `root` spins about its own Z axis at `degrees_per_second`.
void spin_propellers(Object& root, float degrees_per_second);

// A faceted sphere facing outward, built once per set of arguments and shared (read-only);
// draw it double-sided to see it from inside.
MeshPtr make_sphere_mesh(float radius, int subdivisions, glm::vec4 colour, std::string name);

// A picture a screen shows at about its own size or larger on the screens the game meets (full
// screen backgrounds, buttons): smaller copies would hardly ever be sampled, and making them is
// much of the cost of the screen's first frame on a software renderer. Without them.
TexturePtr screen_picture(const std::string& name);

}  // namespace sk::content
