// The map screen's scene: a desk globe on a brass stand in front of a navigator's chart, one
// marker per map standing on its own land (the map's picture framed on a post, bright once
// owned), a turning ring round the selected marker, and the screen component on the globe.
#include "content/scenes/map_scene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "world/okretanje.h"
#include "content/art/art.h"
#include "content/meshes/mesh_builder.h"
#include "content/meshes/reloadable.h"
#include "content/noise/terrain_noise.h"
#include "menus/mapa.h"
#include "platform/core/collider.h"
#include "platform/core/renderers.h"
#include "platform/gui/gui_types.h"
#include "vocabulary/vocabulary.h"

namespace sk::content {

const std::array<MapOffer, 4>& map_offers() {
    static const std::array<MapOffer, 4> offers = {{
        {"WYOMING HIGHLANDS", 0, 34.0f, -28.0f},
        {"THE HIDDEN LOCH", 250, 50.0f, 62.0f},
        {"UVAC GORGE", 600, 24.0f, 150.0f},
        {"SIBERIAN FROST", 1200, 52.0f, -118.0f},
    }};
    return offers;
}

namespace {

constexpr float kGlobeRadius = 10.0f;
constexpr float kCameraDistance = 31.0f;
constexpr float kFieldOfView = 60.0f;
constexpr float kPlaqueRadius = 2.0f;
constexpr float kPostHeight = 1.4f;
constexpr float kReliefHeight = 0.35f;  // the highest land stands this far above the sea
constexpr float kBackdropDistance = 400.0f;
constexpr float kHaloSize = 1.35f;  // half the halo's square, in globe radii
constexpr std::uint32_t kSeed = 0x61086e5u;

// Land and sea of the globe: the same value for a direction wherever it is asked, so the
// facets that share a corner share its height and the surface has no cracks.
struct Globe {
    std::vector<Vec3> marks;  // directions of the markers, which stand on land

    // Fractal noise over the sphere from three planar projections.
    static float noise3(Vec3 p, std::uint32_t seed) {
        return (noise::fbm(p.x, p.y, seed, 5) + noise::fbm(p.y + 7.1f, p.z, seed + 1, 5) +
                noise::fbm(p.z - 3.7f, p.x, seed + 2, 5)) / 1.6f;
    }
    // Above 0: land, by how high; below: sea, by how deep.
    float elevation(Vec3 d) const {
        float e = noise3(d * 1.7f, kSeed) - 0.06f;
        for (Vec3 m : marks) {
            float near = 1.0f - glm::degrees(std::acos(std::clamp(glm::dot(d, m), -1.0f, 1.0f))) / 24.0f;
            if (near > 0.0f) e = std::max(e, 0.05f + 0.32f * near * near + 0.12f * (e + 0.1f));
        }
        return e;
    }
    float radius(Vec3 d) const {
        float e = elevation(d);
        return kGlobeRadius + (e > 0.0f ? kReliefHeight * std::min(e / 0.55f, 1.0f) : 0.0f);
    }
    Colour colour(Vec3 d) const {
        const float e = elevation(d);
        const float lat = glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)));
        const float grain = noise::fbm(d.x * 9.0f + d.z * 3.0f, d.y * 9.0f - d.z * 5.0f, kSeed + 9, 3);
        auto mix = [](Colour a, Colour b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); };
        const float cold = std::abs(lat) + 12.0f * grain;
        if (e <= 0.0f) {
            if (cold > 74.0f) return mix(rgb(214, 232, 244), rgb(188, 214, 234), grain + 0.5f);
            return mix(rgb(52, 128, 178), rgb(16, 52, 104), -e * 3.5f + 0.15f * grain);
        }
        if (cold > 66.0f || e > 0.5f) return mix(rgb(236, 240, 246), rgb(206, 214, 226), grain + 0.5f);
        if (e < 0.035f) return rgb(218, 200, 146);
        if (cold > 56.0f) return mix(rgb(120, 132, 104), rgb(178, 184, 170), (cold - 56.0f) / 10.0f);
        if (e < 0.2f) return mix(rgb(96, 158, 74), rgb(62, 122, 56), grain + 0.5f);
        if (e < 0.34f) return mix(rgb(132, 132, 72), rgb(150, 116, 76), grain + 0.5f);
        return mix(rgb(128, 118, 108), rgb(160, 152, 146), (e - 0.34f) * 6.0f);
    }
};

Vec3 direction(float latitude, float longitude) {
    const float la = glm::radians(latitude), lo = glm::radians(longitude);
    // Longitude 0 faces the camera's starting place, on -Z.
    return {std::cos(la) * std::sin(lo), std::sin(la), -std::cos(la) * std::cos(lo)};
}

const Globe& globe() {
    static const Globe g = [] {
        Globe out;
        for (const MapOffer& m : map_offers()) out.marks.push_back(direction(m.latitude, m.longitude));
        return out;
    }();
    return g;
}

// The globe's faceted surface: sea at its radius, land raised by its height.
MeshPtr globe_mesh() {
    static const MeshPtr mesh = make_reloadable([] {
        const Globe& g = globe();
        MeshBuilder sphere = icosphere(4, 1.0f, Colour(1.0f));
        MeshBuilder out;
        for (const MeshBuilder::Triangle& t : sphere.triangles()) {
            Vec3 p[3];
            for (int k = 0; k < 3; ++k) {
                Vec3 d = glm::normalize(t.p[k]);
                p[k] = d * g.radius(d);
            }
            out.triangle(p[0], p[1], p[2], g.colour(glm::normalize(t.p[0] + t.p[1] + t.p[2])));
        }
        return out.build("globe");
    });
    return mesh;
}

// The stand under the south pole: a collar, a turned column and a stepped foot, in brass.
MeshPtr stand_mesh() {
    static const MeshPtr mesh = make_reloadable([] {
        const Colour brass = rgb(196, 150, 72), dark = rgb(120, 84, 40), wood = rgb(92, 56, 34);
        MeshBuilder b;
        b.append(prism(20, 1.1f, 0.7f, 0.0f, 1.2f, brass));
        b.append(prism(16, 0.45f, 0.45f, 1.2f, 4.2f, brass));
        b.append(prism(16, 0.8f, 0.45f, 3.6f, 4.3f, dark));
        b.append(prism(24, 2.6f, 3.6f, 4.3f, 5.0f, brass));
        b.append(prism(28, 4.6f, 4.8f, 5.0f, 6.0f, wood));
        // Built along +Z, stood upright below the globe.
        b.transform(glm::translate(Mat4(1.0f), Vec3(0.0f, -kGlobeRadius + 0.2f, 0.0f)) *
                    glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1.0f, 0.0f, 0.0f)));
        return b.build("globe_stand");
    });
    return mesh;
}

// A marker's post and frame, along local -Z (outward) from the ground at z = 0.
MeshPtr marker_frame_mesh() {
    static const MeshPtr mesh = make_reloadable([] {
        const Colour brass = rgb(206, 160, 78), dark = rgb(70, 50, 32);
        MeshBuilder b;
        b.append(prism(10, 0.26f, 0.18f, 0.6f, -kPostHeight, brass));
        b.append(prism(36, kPlaqueRadius + 0.2f, kPlaqueRadius + 0.2f, -kPostHeight + 0.28f, -kPostHeight, dark));
        b.append(torus(kPlaqueRadius + 0.12f, 0.14f, 36, 8, brass), glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, -kPostHeight - 0.02f)));
        return b.build("marker_frame");
    });
    return mesh;
}

// The round picture of map `m`, facing outward (local -Z), its texture one quarter of the atlas.
MeshPtr marker_picture_mesh(int m) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "marker_picture_" + std::to_string(m);
    const Vec2 corner(float(m % 2) * 0.5f, float(m / 2) * 0.5f);
    const int sides = 40;
    auto vertex = [&](float x, float y) {
        Vertex v;
        v.position = Vec3(x, y, -kPostHeight - 0.04f);
        v.normal = Vec3(0.0f, 0.0f, -1.0f);
        v.uv = corner + (Vec2(x, y) / kPlaqueRadius * 0.5f + Vec2(0.5f)) * 0.5f;
        return v;
    };
    mesh->vertices.push_back(vertex(0.0f, 0.0f));
    for (int i = 0; i < sides; ++i) {
        const float u = 6.2831853f * float(i) / float(sides);
        mesh->vertices.push_back(vertex(kPlaqueRadius * std::cos(u), kPlaqueRadius * std::sin(u)));
    }
    // Clockwise seen from outside (from -Z, where x runs to the right and y up).
    for (int i = 0; i < sides; ++i)
        mesh->indices.insert(mesh->indices.end(),
                             {0u, std::uint32_t(1 + (i + 1) % sides), std::uint32_t(1 + i)});
    mesh->recompute_bounds();
    return mesh;
}

// The selection ring: a thin hoop with four chevrons pointing in, turned by its animator.
MeshPtr ring_mesh() {
    static const MeshPtr mesh = make_reloadable([] {
        const Colour glow = rgb(255, 214, 110);
        MeshBuilder b = torus(kPlaqueRadius + 0.7f, 0.09f, 48, 6, glow);
        for (int k = 0; k < 4; ++k) {
            const float u = 1.5707963f * float(k) + 0.785398f;
            const Vec2 dir(std::cos(u), std::sin(u)), side(-dir.y, dir.x);
            const float r0 = kPlaqueRadius + 0.85f, r1 = kPlaqueRadius + 0.35f;
            const Vec3 tip(dir * r1, 0.0f), l(dir * r0 + side * 0.45f, 0.0f), r(dir * r0 - side * 0.45f, 0.0f);
            b.triangle(tip, l, r, glow);
            b.triangle(tip, r, l, glow);
        }
        b.transform(glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, -kPostHeight - 0.1f)));
        return b.build("marker_ring");
    });
    return mesh;
}

// The four map pictures side by side, so that one material shows every marker's own picture.
// Put together when first drawn (never in a headless run), from pictures that are let go again.
constexpr int kAtlasCell = 256;
Image draw_picture_atlas() {
    const int cell = kAtlasCell;
    Image atlas(2 * cell, 2 * cell);
    for (int m = 0; m < kMapCount; ++m) {
        TexturePtr pic = make_map_picture(m);
        const int ox = (m % 2) * cell, oy = (m / 2) * cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                const int sx = pic->width() * x / cell, sy = pic->height() * y / cell;
                std::copy_n(pic->image().at(sx, sy), 4, atlas.at(ox + x, oy + y));
            }
    }
    return atlas;
}

TexturePtr picture_atlas() {
    auto t = make_lazy_texture("map_atlas", 2 * kAtlasCell, 2 * kAtlasCell, draw_picture_atlas);
    t->wrap = TextureWrap::Clamp;
    return t;
}

// A flat picture facing the camera, filling its view at `distance` whatever the screen's shape.
MeshPtr backdrop_mesh(float aspect, float picture_aspect) {
    const float half_h = kBackdropDistance * std::tan(glm::radians(kFieldOfView * 0.5f)) * 1.02f;
    float h = half_h, w = half_h * picture_aspect;
    if (w < half_h * aspect) {  // a wider screen than the picture: grow both, cropping top and bottom
        w = half_h * aspect;
        h = w / picture_aspect;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "map_backdrop";
    auto v = [&](float x, float y, float u, float vv) {
        Vertex out;
        out.position = Vec3(x, y, kBackdropDistance);
        out.normal = Vec3(0.0f, 0.0f, -1.0f);
        out.uv = Vec2(u, vv);
        return out;
    };
    // Mirrored, so that the chart's compass rose lies bottom left, clear of the play button.
    mesh->vertices = {v(-w, -h, 1, 0), v(-w, h, 1, 1), v(w, h, 0, 1), v(w, -h, 0, 0)};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->recompute_bounds();
    return mesh;
}

// A soft blue rim of air round the globe: a picture of a glowing ring on a square that always
// faces the camera, centred on the globe, so that the globe's own body hides its middle.
TexturePtr halo_picture() {
    const int n = 128;
    Image img(n, n);
    // The globe's outline seen from the camera lies a little outside its radius in this plane.
    const float edge = kCameraDistance * std::tan(std::asin(kGlobeRadius / kCameraDistance));
    const float rim = edge / (kGlobeRadius * kHaloSize);  // as a share of the square's half
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float r = glm::length(Vec2(float(x) + 0.5f, float(y) + 0.5f) / float(n) * 2.0f - Vec2(1.0f));
            const float out = (r - rim) / (1.0f - rim);
            const float a = r < rim ? 0.6f : std::max(0.0f, 1.0f - out) * std::exp(-2.5f * out) * 0.6f;
            img.set_pixel(x, y, Vec4(0.5f, 0.78f, 1.0f, a));
        }
    auto t = make_texture("globe_halo", std::move(img));
    t->wrap = TextureWrap::Clamp;
    return t;
}

MeshPtr halo_mesh() {
    static const MeshPtr mesh = make_reloadable([] {
        const float h = kGlobeRadius * kHaloSize;
        auto m = std::make_shared<Mesh>();
        m->name = "globe_halo";
        auto v = [&](float x, float y) {
            Vertex out;
            out.position = Vec3(x * h, y * h, 0.0f);
            out.normal = Vec3(0.0f, 0.0f, -1.0f);
            out.uv = Vec2(x, y) * 0.5f + Vec2(0.5f);
            return out;
        };
        m->vertices = {v(-1, -1), v(-1, 1), v(1, 1), v(1, -1)};
        m->indices = {0, 1, 2, 0, 2, 3};
        m->recompute_bounds();
        return m;
    });
    return mesh;
}

// The sun rides with the camera, a little above and to its left, so the face of the globe the
// player looks at is always lit, however the display has been turned.
class KeyLight : public Component {
public:
    ObjectRef view;
    void late_update() override {
        if (!view) return;
        engine().render_settings().sun_direction =
            glm::normalize(view->forward() - 0.55f * view->up() + 0.35f * view->right());
    }
};

// The screen's pictures, made once and kept for the next visit: nothing edits them, and the
// same texture objects keep their copies on the GPU between visits.
TexturePtr picture(const std::string& name) {
    static std::map<std::string, TexturePtr> kept;
    TexturePtr& t = kept[name];
    if (!t) {
        if (name == "map_atlas") t = picture_atlas();
        else if (name == "globe_halo") t = halo_picture();
        else if (name == "clear") t = make_texture("clear", Image(4, 4));  // arrows and play are their pictures alone
        else t = make_picture(name);
    }
    return t;
}

SkinPtr make_skin(std::string name) {
    auto s = std::make_shared<Skin>();
    s->name = std::move(name);
    return s;
}

void build_map_screen(Engine& engine) {
    RenderSettings& rs = engine.render_settings();
    rs.skybox = nullptr;
    rs.fog = false;
    rs.ambient = Vec4(0.46f, 0.48f, 0.54f, 1.0f);

    // The camera pivot at the globe's centre tilts; the camera stands back along its -Z.
    Object& pivot = engine.create("cam");
    Object& view = engine.create("MainCamera", &pivot);
    view.set_tag(vocab::tag::main_camera);
    view.set_local_position(Vec3(0.0f, 0.0f, -kCameraDistance));
    auto& camera = view.add<Camera>();
    camera.field_of_view = kFieldOfView;
    camera.near_clip = 0.5f;
    camera.far_clip = kBackdropDistance * 2.0f;
    camera.draw_sky = false;
    camera.background = Vec4(0.03f, 0.09f, 0.16f, 1.0f);
    engine.create("light").add<KeyLight>().view = &view;

    TexturePtr chart = picture("background_map");
    Object& backdrop = engine.create("backdrop", &view);
    const Screen& screen = engine.screen();
    auto chart_material = make_material("map_backdrop", ShaderKind::Unlit, Vec4(0.8f, 0.84f, 0.9f, 1.0f), chart);
    chart_material->double_sided = true;
    backdrop.add<MeshRenderer>(
        backdrop_mesh(float(screen.width) / float(std::max(1, screen.height)), float(chart->width()) / float(chart->height())),
        chart_material);
    backdrop.set_layer(kLayerIgnoreRaycast);

    Object& halo = engine.create("halo", &pivot);
    auto air = make_material("globe_halo", ShaderKind::Additive, Vec4(1.0f), picture("globe_halo"));
    air->double_sided = true;
    halo.add<MeshRenderer>(halo_mesh(), air);

    Object& stand = engine.create("stand");
    stand.add<MeshRenderer>(stand_mesh(), make_material("stand", ShaderKind::Lit));

    // The globe turns; its markers turn with it. Its collider hides the markers behind it from
    // a finger's ray.
    Object& display = engine.create("globe");
    display.add<MeshRenderer>(globe_mesh(), make_material("globe", ShaderKind::Lit));
    display.add<Collider>(Collider::sphere(kGlobeRadius));

    TexturePtr atlas = picture("map_atlas");
    auto owned = make_material("marker_owned", ShaderKind::Unlit, Vec4(1.0f), atlas);
    auto locked = make_material("marker_locked", ShaderKind::Unlit, Vec4(0.36f, 0.4f, 0.5f, 1.0f), atlas);
    auto frame = make_material("marker_frame", ShaderKind::Lit);
    auto ring = make_material("marker_ring", ShaderKind::Additive, Vec4(1.0f, 0.9f, 0.6f, 1.0f));
    ring->double_sided = true;

    auto& screen_logic = display.add<menus::mapa>();
    for (int m = 0; m < int(map_offers().size()); ++m) {
        const MapOffer& offer = map_offers()[std::size_t(m)];
        const Vec3 d = direction(offer.latitude, offer.longitude);
        Object& marker = engine.create("marker" + std::to_string(m), &display);
        marker.set_local_position(d * globe().radius(d));
        // Its +Z looks into the globe: the camera pivot turned to this rotation sees the marker
        // straight on, from outside.
        marker.set_local_rotation(look_rotation(-d, kUp));
        marker.add<Collider>(Collider::sphere(kPlaqueRadius + 0.3f, Vec3(0.0f, 0.0f, -kPostHeight)));

        Object& post = engine.create("frame", &marker);
        post.add<MeshRenderer>(marker_frame_mesh(), frame);
        Object& picture = engine.create("picture", &marker);
        // The first map is everyone's from the start: its picture is bright from the first visit.
        picture.add<MeshRenderer>(marker_picture_mesh(m), m == 0 ? owned : locked);
        Object& hoop = engine.create("ring", &marker);
        hoop.add<MeshRenderer>(ring_mesh(), ring);
        auto& turn = hoop.add<world::okretanje>();
        turn.a = 1;
        turn.rot = 40.0f;

        screen_logic.map.emplace_back(&marker);
        screen_logic.mat.emplace_back(&picture);
        screen_logic.torusi.emplace_back(&hoop);
        screen_logic.imena.emplace_back(offer.name);
        screen_logic.cene.push_back(offer.price);
        screen_logic.mapeo.push_back(0);
    }
    screen_logic.matz = owned;
    screen_logic.cam = &pivot;
    screen_logic.camera = &view;
    // The gains turn a drag's pixels of one frame into a spin speed: a brisk stroke across
    // the screen (some 16 pixels a frame) sets about 80 degrees a second, which the globe takes
    // up over a second and lets run down as slowly. A desktop mouse, which spins without a
    // button, turns it about half as fast.
    screen_logic.rotationRatex = 6000.0f;
    screen_logic.rotationRate = 3600.0f;
    screen_logic.speed = 1500.0f;

    screen_logic.dugl = picture("arrow_left");
    screen_logic.dugd = picture("arrow_right");
    screen_logic.dugme = picture("play");
    screen_logic.lobanja = picture("skull");
    screen_logic.loc = picture("lock");

    const Vec4 ink(0.97f, 0.95f, 0.88f, 1.0f), gold(1.0f, 0.86f, 0.45f, 1.0f);
    TexturePtr clear = picture("clear");
    SkinPtr main = make_skin("map");
    main->button.normal = main->button.hover = main->button.active = StyleState{clear, ink};
    main->label.alignment = TextAnchor::UpperCenter;
    main->label.bold = true;
    main->label.normal.text_color = ink;
    SkinPtr shop = make_skin("map_buy");
    shop->button.alignment = TextAnchor::MiddleCenter;
    shop->button.bold = true;
    shop->button.normal = StyleState{picture("button"), ink};
    shop->button.hover = StyleState{picture("button_hover"), Vec4(1.0f)};
    shop->button.active = StyleState{picture("button_pressed"), Vec4(0.85f, 0.92f, 1.0f, 1.0f)};
    shop->button.border = 18.0f;
    shop->label.normal.text_color = ink;
    SkinPtr figures = make_skin("map_figures");
    figures->label.alignment = TextAnchor::UpperLeft;
    figures->label.bold = true;
    figures->label.normal.text_color = gold;
    screen_logic.skin = main;
    screen_logic.skin1 = shop;
    screen_logic.skin2 = figures;
}

}  // namespace

void register_map_scene(Engine& engine) { engine.register_scene(std::string(vocab::scene::mapa), build_map_screen); }

}  // namespace sk::content
