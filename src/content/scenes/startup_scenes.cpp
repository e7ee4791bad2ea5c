/*
 * Registers builders for the launch and frame-rate test scenes, then has the controls scenes
 * registered too. Both builders share one title component, which lays out its text from the
 * current screen size each time it draws. The launch hands that component the background picture,
 * while the test gives the picture to its own component and leaves the title to draw words alone.
 */
#include "content/scenes/startup_scenes.h"

#include <memory>
#include <string>

#include "content/art/art.h"
#include "content/scenes/controls_scene.h"
#include "content/scenes/scene_kit.h"
#include "localisation/resolution1.h"
#include "localisation/rezpoc.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "vocabulary/vocabulary.h"

namespace sk::content {

namespace {

// The game's title over the launch picture (or over what the scene's own component draws, when
// `picture` is empty), with the tagline under it.
class LaunchTitle : public Component {
public:
    TexturePtr picture;
    SkinPtr title, tagline, shade;

    void on_gui() override {
        Gui& g = gui();
        const float w = float(screen_width()), h = float(screen_height());
        if (picture) g.draw_texture({0.0f, 0.0f, w, h}, picture, ScaleMode::ScaleAndCrop);
        const SkinPtr before = g.skin;
        // All sizes follow the screen height: at 720 the title is 120 high and starts at 115.2,
        // its shade shifted 4.5 right and about 6.5 down.
        const int size = int(h) / 6;
        const Rect at{0.0f, h * 0.16f, w, h / 4.0f};
        // A soft dark drop under the gold letters keeps them readable on the bright sky.
        shade->label.font_size = size;
        g.skin = shade;
        g.label({at.x + h / 160.0f, at.y + h / 110.0f, at.w, at.h}, kTitle);
        title->label.font_size = size;
        g.skin = title;
        g.label(at, kTitle);
        tagline->label.font_size = int(h) / 26;
        g.skin = tagline;
        // The tagline starts 1.2 title sizes below the title's top, at 259.2 on a 720-high screen.
        g.label({0.0f, h * 0.16f + float(size) * 1.2f, w, h / 10.0f}, kTagline);
        // Without this, later drawing through the same Gui would take on the tagline's skin.
        g.skin = before;
    }

    static constexpr const char* kTitle = "SKELVARION";
    static constexpr const char* kTagline = "HUNTERS OF THE HIGH SKY";
};

// Makes a new skin per call, because on_gui writes font sizes into the skins it holds.
SkinPtr centred_skin(std::string name, glm::vec4 colour) {
    auto s = std::make_shared<Skin>();
    s->name = std::move(name);
    s->label.alignment = TextAnchor::UpperCenter;
    s->label.bold = true;
    s->label.normal.text_color = colour;
    return s;
}

// The picture may be null, but all three skins must be set, since on_gui uses them unchecked.
void add_title(Engine& engine, TexturePtr picture) {
    auto& t = engine.create("title").add<LaunchTitle>();
    t.picture = std::move(picture);
    t.title = centred_skin("title", glm::vec4(1.0f, 0.84f, 0.42f, 1.0f));
    t.tagline = centred_skin("tagline", glm::vec4(0.93f, 0.94f, 1.0f, 0.92f));
    t.shade = centred_skin("title_shade", glm::vec4(0.05f, 0.03f, 0.08f, 0.7f));
}

void build_launch(Engine& engine) {
    add_title(engine, screen_picture("background_launch"));
    auto& launch = engine.create("rezpoc").add<localisation::rezpoc>();
    launch.skin = centred_skin("launch", glm::vec4(1.0f));
}

void build_frame_rate_test(Engine& engine) {
    // The same picture as the launch, so that the test passes unnoticed.
    auto& test = engine.create("resolution1").add<localisation::resolution1>();
    test.poz = screen_picture("background_launch");
    // No picture here: a second full-screen one could cover what the test draws.
    add_title(engine, nullptr);
}

}  // namespace

void register_startup_scenes(Engine& engine) {
    engine.register_scene(std::string(vocab::scene::launch), build_launch);
    engine.register_scene(std::string(vocab::scene::rez_provera), build_frame_rate_test);
    register_controls_scenes(engine);
}

}  // namespace sk::content
