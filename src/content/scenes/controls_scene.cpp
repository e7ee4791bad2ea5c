#include "content/scenes/controls_scene.h"

#include <algorithm>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/art/art.h"
#include "content/meshes/mesh_builder.h"
#include "content/meshes/model.h"
#include "content/scenes/scene_kit.h"
#include "menus/controles.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/gui/gui_types.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::content {

namespace {

// The slider lies just above the music button and the "SLOW"/"FAST" captions (three quarters
// down the screen), close to the camera: at this distance its travel of 2.98 units spans about
// three fifths of a 16:9 screen, and a finger drag moves the knob about as far as the finger.
constexpr float kSliderDepth = 2.42f;
constexpr float kSliderHeight = -0.56f;
constexpr float kKnobGain = 3.0f;

// The face of a button whose picture the screen draws itself: nothing.
TexturePtr clear_face() {
    static const TexturePtr t = make_texture("clear", Image(4, 4));
    return t;
}

SkinPtr make_screen_skin() {
    auto s = std::make_shared<Skin>();
    s->name = "controls";
    s->label.alignment = TextAnchor::UpperCenter;
    s->label.word_wrap = true;
    s->label.bold = true;
    s->label.normal.text_color = glm::vec4(1.0f, 0.97f, 0.88f, 1.0f);
    // The screen draws each button's picture itself.
    s->button.normal.background = s->button.hover.background = s->button.active.background = clear_face();
    s->button.alignment = TextAnchor::MiddleCenter;
    s->button.bold = true;
    s->button.normal.text_color = glm::vec4(1.0f);
    s->button.hover.text_color = glm::vec4(1.0f, 0.93f, 0.6f, 1.0f);
    s->button.active.text_color = glm::vec4(1.0f, 0.85f, 0.4f, 1.0f);
    return s;
}

// The steering pictures are their own buttons: no frame of the skin's.
SkinPtr make_choice_skin() {
    auto s = std::make_shared<Skin>();
    s->name = "steering";
    s->button.normal.background = s->button.hover.background = s->button.active.background = clear_face();
    return s;
}

MeshPtr track_mesh() {
    static const MeshPtr m = [] {
        const float lim = menus::controles::kKnobLimit;
        MeshBuilder b = box_between({-lim - 0.06f, -0.035f, -0.02f}, {lim + 0.06f, 0.035f, 0.05f}, rgb(28, 36, 52));
        // Slow end blue, fast end orange, meeting in the middle.
        b.append(box_between({-lim, -0.02f, -0.04f}, {0.0f, 0.02f, -0.02f}, rgb(70, 160, 255)));
        b.append(box_between({0.0f, -0.02f, -0.04f}, {lim, 0.02f, -0.02f}, rgb(255, 170, 50)));
        for (int i = -4; i <= 4; ++i) {
            const float x = lim * float(i) / 4.0f;
            b.append(box_between({x - 0.008f, -0.07f, -0.03f}, {x + 0.008f, -0.045f, -0.02f}, rgb(220, 228, 240)));
        }
        return b.build("slider_track");
    }();
    return m;
}

MeshPtr knob_mesh() {
    static const MeshPtr m = [] {
        MeshBuilder b = box({0.07f, 0.13f, 0.05f}, rgb(245, 248, 255));
        b.append(box_between({-0.05f, -0.11f, 0.05f}, {0.05f, 0.11f, 0.07f}, rgb(255, 196, 60)));
        return b.build("slider_knob");
    }();
    return m;
}

void build_slider(Engine& engine, menus::controles& screen) {
    Object& track = engine.create("track");
    track.set_position({0.0f, kSliderHeight, kSliderDepth + 0.08f});
    track.add<MeshRenderer>(track_mesh(), make_material("slider_track", ShaderKind::Unlit));

    // The knob faces the camera, so its own x axis runs along world -x: a drag to the right
    // moves it toward "FAST".
    Object& knob = engine.create("obje");
    knob.set_position({0.0f, kSliderHeight, kSliderDepth});
    knob.set_euler_angles({0.0f, 180.0f, 0.0f});
    knob.add<MeshRenderer>(knob_mesh(), make_material("slider_knob", ShaderKind::Unlit));
    // A little larger than it looks, so that a finger finds it.
    knob.add<Collider>(Collider::box({0.26f, 0.4f, 0.2f}));
    screen.obje = &knob;
    screen.b = kKnobGain;
}

// A few fair-weather clouds far behind the preview, so that it flies in a sky and not a void.
void build_clouds(Engine& engine) {
    static const MeshPtr puff = [] {
        MeshBuilder b;
        const Vec4 white = rgb(250, 252, 255), shade = rgb(214, 224, 238);
        const struct { Vec3 at; float r; } balls[] = {{{0, 0, 0}, 1.0f},      {{1.2f, -0.2f, 0.2f}, 0.8f},
                                                      {{-1.1f, -0.25f, 0.1f}, 0.75f}, {{0.5f, 0.45f, 0.1f}, 0.7f},
                                                      {{2.1f, -0.4f, 0.3f}, 0.5f},   {{-2.0f, -0.45f, 0.2f}, 0.45f}};
        for (const auto& ball : balls) {
            MeshBuilder sphere = icosphere(1, ball.r, white);
            sphere.transform(glm::translate(glm::mat4(1.0f), ball.at) * glm::scale(glm::mat4(1.0f), Vec3(1.0f, 0.7f, 1.0f)));
            b.append(sphere);
        }
        // Flat grey undersides.
        b.append(box_between({-2.4f, -0.75f, -0.6f}, {2.4f, -0.55f, 0.8f}, shade));
        return b.build("cloud_puff");
    }();
    auto material = make_material("cloud", ShaderKind::Unlit);
    const struct { Vec3 at; float size; } clouds[] = {{{-70, 26, 170}, 12.0f}, {{55, 34, 190}, 15.0f}, {{-25, 48, 230}, 10.0f},
                                                      {{95, 8, 150}, 9.0f},    {{-110, 4, 160}, 11.0f}};
    for (const auto& c : clouds) {
        Object& o = engine.create("cloud");
        o.set_position(c.at);
        o.set_local_scale(Vec3(c.size));
        o.add<MeshRenderer>(puff, material);
    }
}

void build_preview(Engine& engine, menus::controles& screen) {
    // Seen from ahead and a little above, three quarters on.
    Object& stand = engine.create("preview");
    stand.set_position({0.0f, 1.4f, 18.0f});
    stand.set_euler_angles({14.0f, 155.0f, 0.0f});
    Object& plane = engine.create("oro", &stand);
    const int chosen = std::clamp(engine.store().get_int(vocab::key::avionb), 0, vocab::key::kPlaneCount - 1);
    if (ModelPtr model = make_plane_model(chosen)) {
        build_model(engine, plane, *model, make_material("preview_livery", ShaderKind::Lit));
        spin_propellers(plane, 1500.0f);
    }
    screen.oro = &plane;
}

}  // namespace

Object& build_controls(Engine& engine, bool backdrop) {
    // Under the backdrop's cover nothing of the world shows: it has no camera to draw one.
    Object* cam_object = nullptr;
    if (!backdrop) {
        RenderSettings& rs = engine.render_settings();
        rs.skybox = make_sky_material(0, 0);
        rs.fog = false;
        rs.ambient = Vec4(0.5f, 0.52f, 0.58f, 1.0f);
        rs.sun_direction = glm::normalize(Vec3(-0.3f, -0.7f, 0.65f));
        cam_object = &engine.create("MainCamera");
        cam_object->set_tag(vocab::tag::main_camera);
        auto& cam = cam_object->add<Camera>();
        cam.field_of_view = 60.0f;
        cam.near_clip = 0.3f;
        cam.far_clip = 500.0f;
    }

    Object& o = engine.create("controles");
    auto& screen = o.add<menus::controles>();
    screen.touch = make_picture("touch");
    screen.tilt = make_picture("tilt");
    screen.poz = make_picture("background_menu");
    screen.pozitiv = make_picture("selection");
    screen.dugme = make_picture("next");
    screen.dug = make_picture("button");
    screen.crna = make_picture("black_cover");
    screen.skin = make_screen_skin();
    screen.skin1 = make_choice_skin();
    screen.camera = cam_object;
    screen.crn = backdrop ? 1 : 0;
    // The controls scene opens on the slider, whose done button leads to the steering and music
    // choice; the translation backdrop needs only the main page under its cover.
    screen.a = backdrop ? 0 : 1;
    if (!backdrop) {
        build_clouds(engine);
        build_preview(engine, screen);
        build_slider(engine, screen);
    }
    return o;
}

void register_controls_scenes(Engine& engine) {
    engine.register_scene(std::string(vocab::scene::kontrole), [](Engine& e) {
        auto& translator = add_translator(e);
        link_controls(translator, *build_controls(e, false).get<menus::controles>(), false);
    });
    engine.register_scene(std::string(vocab::scene::kon1), [](Engine& e) {
        // The run translates the catalogue's texts too: it comes first, as in every scene that
        // holds it.
        add_catalogue(e);
        link_controls(add_translator(e), *build_controls(e, true).get<menus::controles>(), true);
    });
}

}  // namespace sk::content
