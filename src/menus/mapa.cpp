/*
 * Runs the map choice screen: a display spun by mouse or finger, a camera that swings to the
 * chosen map, and buttons to buy or play it. The choice, or_, is shared by it all: the arrows and
 * select_at() change it and restart tim, which lets update() swing the camera for a while.
 * on_gui() draws prices, skulls and buttons for that choice and calls arrow(), buy() and play().
 * The store holds the skulls and the owned maps; start() loads them and buy() writes them back.
 * awake() has to run first, as on_gui() uses the skins without a check.
 */
#include "menus/mapa.h"

#include <algorithm>
#include <string>

#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::menus {

namespace key = vocab::key;

const std::vector<std::string>& mapa::descriptions() {
    static const std::vector<std::string> d = {
        "Wyoming is a mountainous state, the people are few and far apart, leaving wildlife to thrive. It's the "
        "perfect place to start The Hunt",
        "One of the many lakes, or lochs, in Scotland. Legend says a new loch can suddenly appear in a lake-burst... "
        "and this one seems yet undiscovered.",
        "Uvac is a meandering river in Serbia that flows through a beautiful canyon, home to Gryffon Vultures. An "
        "eagle should feel at home here too.",
        "Siberia and Serbia may sound similar, but they are extremely different. Here in Siberia Winter reigns with "
        "unforgiving ice and snow.",
    };
    return d;
}

float mapa::limit_pitch(float x) {
    // Both rules as the display has always had them: the first one also catches a pitch that
    // went just past 72 downwards and throws it to the view from below.
    if (x > 72.0f && x < 300.0f) x = 300.0f;
    // Only a pitch above 65 and up to 72 still gets here, as the rule above has moved the rest to
    // 300: 70 becomes 65, while 73 becomes 300. The result is at most 65 or at least 300.
    if (x > 65.0f && x < 280.0f) x = 65.0f;
    return x;
}

void mapa::awake() {
    // The screen draws with whatever skins the scene gave it; without one it still draws.
    for (SkinPtr* s : {&skin, &skin1, &skin2})
        if (!*s) *s = std::make_shared<Skin>();
}

void mapa::start() {
    engine().set_time_scale(1.0f);
    tim10 = now();
    // std::copy does not grow its target, so the list is made long enough first. Entries beyond
    // the descriptions keep what they had.
    if (objas.size() < descriptions().size()) objas.resize(descriptions().size());
    std::copy(descriptions().begin(), descriptions().end(), objas.begin());

    // A stored choice outside the maps (a damaged or foreign store) shows the first map rather
    // than reading past the tables.
    or_ = store().get_int(key::mapep);
    if (or_ < 0 || or_ >= map_count()) or_ = 0;
    sku = store().get_int(key::skul);
    for (std::size_t i = 0; i < mapeo.size(); ++i) {
        mapeo[i] = store().get_int(key::mape(int(i)));
        if (mapeo[i] > 0) paint_owned(int(i));
    }
    // The first map counts as owned whatever the store says. This is set in memory only, and after
    // the loop, which would overwrite it.
    if (!mapeo.empty()) mapeo[0] = 1;
    // Starting tim here makes the camera swing to the stored map as the screen opens.
    tim = now();
    tim2 = now();
}

// A map without an object or a mesh renderer is passed over, so owning it does not depend on the
// scene having something to paint.
void mapa::paint_owned(int m) {
    if (m < 0 || m >= int(mat.size()) || !mat[std::size_t(m)]) return;
    if (auto* r = mat[std::size_t(m)]->get<MeshRenderer>()) r->material = matz;
}

// Casts a ray from the camera through the point and compares what it hits with the map objects. A
// miss, or a hit on something else, keeps the choice. A map that is not owned can be chosen too,
// which is how it gets to be bought.
void mapa::select_at(glm::vec2 screen_point) {
    Camera* c = camera ? camera->get<Camera>() : nullptr;
    if (!c) return;
    const Camera::Ray ray = c->screen_point_to_ray(screen_point);
    auto hit = raycast(engine(), ray.origin, ray.direction, kRayLength);
    if (!hit || !hit->object) return;
    for (int j = 0; j < map_count(); ++j)
        if (map[std::size_t(j)] == hit->object) {
            tim = now();
            or_ = j;
        }
}

void mapa::update() {
    const InputState& in = input();
    const float W = float(screen_width()), H = float(screen_height());
    const float frame = dt();

    // Read again every frame, so a change to sku that is not stored is lost on the next one.
    sku = store().get_int(key::skul);
    if (now() > tim2 + kShowPlay) aa = 1;

    if (in.platform == PlatformKind::Desktop) {
        xx = std::clamp(in.axis("Mouse Y") * frame * speed, -70.0f, 70.0f);
        yy = in.axis("Mouse X") * frame * speed;
    }

    for (int i = 0; i < int(torusi.size()); ++i)
        if (torusi[std::size_t(i)]) torusi[std::size_t(i)]->set_active(i == or_);

    // Drags spin the display; the bottom twentieth of the screen is left to the buttons there.
    // A touch that begins above it has its first move skipped (the jump from where it landed).
    const float strip = float(screen_height() / 20);
    for (const Touch& t : in.touches) {
        switch (t.phase) {
            case TouchPhase::Moved:
                if (t.position.y > strip) {
                    if (a == 0) {
                        // Divided by the screen size, so a swipe over a tenth of the height gives
                        // a tenth of rotationRate at any resolution.
                        xx = t.delta.y * rotationRate / H;
                        yy = t.delta.x * rotationRatex / W;
                    }
                    a = 0;
                }
                break;
            case TouchPhase::Began:
                if (t.position.y > strip) a = 1;
                break;
            case TouchPhase::Stationary:
                xxx = 0.0f;
                yyy = 0.0f;
                // The finger's own position: with several fingers down the pointer follows
                // only the first one.
                select_at(t.position);
                break;
            case TouchPhase::Ended:
                // Only the targets drop to 0. The smoothed speeds xxx and yyy run down through the
                // lerp below, so the display coasts to a stop.
                xx = 0.0f;
                yy = 0.0f;
                break;
            case TouchPhase::Canceled:
                break;
        }
    }

    // Closes a share of the gap equal to the frame time: 2 % in a frame of 0.02 s.
    xxx = lerp(xxx, xx, frame);
    yyy = lerp(yyy, yy, frame);
    // Sideways drags turn the display itself, up and down drags tilt the camera.
    object().rotate(Vec3(0.0f, -yyy * frame, 0.0f));
    if (!cam) return;
    cam->rotate(Vec3(-xxx * frame, 0.0f, 0.0f));
    // Covers 3 * frame of the remaining turn, 6 % at 0.02 s, so the swing slows as it nears the
    // map. The range test is needed because arrow() does not check or_.
    if (now() < tim + kSwing && or_ >= 0 && or_ < map_count() && map[std::size_t(or_)])
        cam->set_rotation(slerp(cam->rotation(), map[std::size_t(or_)]->rotation(), 3.0f * frame));
    // Done after both the drag and the swing, so the pitch limit and the zero roll hold for
    // whichever moved the camera.
    Vec3 e = cam->euler_angles();
    e.x = limit_pitch(e.x);
    cam->set_euler_angles(Vec3(e.x, e.y, 0.0f));
}

// Does not clamp: on_gui() offers an arrow only where there is a map on that side, and another
// caller would have to keep to that.
void mapa::arrow(int d) {
    tim = now();
    or_ += d;
}

// Having exactly the price is enough and leaves 0 skulls. Too few skulls, or a choice outside the
// list, changes nothing.
void mapa::buy() {
    const int p = price(or_);
    if (sku < p || or_ < 0 || or_ >= int(mapeo.size())) return;
    sku -= p;
    {
        // The skulls go and the map comes in one write: never spent without the map.
        StoreBatch batch(store());
        store().set_int(key::skul, sku);
        store().set_int(key::mape(or_), 1);
    }
    mapeo[std::size_t(or_)] = 1;
    paint_owned(or_);
}

void mapa::play() {
    const bool o = owned(or_);
    engine().load_scene(store().get_int(key::tutorial) == 1 ? vocab::scene::room : vocab::scene::tutorial);
    // A map that is not owned is not stored, so mapep keeps the earlier choice.
    if (o) store().set_int(key::mapep, or_);
    store().set_int(key::solo, 1);
}

void mapa::on_gui() {
    Gui& g = gui();
    const int W = screen_width(), H = screen_height();
    const float w = float(W);

    skin1->button.font_size = H / 35;
    skin1->label.font_size = H / 20;
    skin->button.font_size = H / 20;
    skin->label.font_size = H / 20;
    g.skin = skin;

    const Rect left{float(W / 2) + w / -3.8f - float(W / 9), float(H / 2), float(W / 9), float(H / 9)};
    if (or_ > 0) {
        // The button has no text; the arrow picture is drawn over the same rectangle. A press
        // changes or_ at once, so the rest of this pass already shows the new map.
        if (g.button(left, "")) arrow(-1);
        g.draw_texture(left, dugl, ScaleMode::ScaleToFit);
    }
    const Rect right{float(W / 2) + w / 3.8f, float(H / 2), float(W / 9), float(H / 9)};
    if (or_ < map_count() - 1) {
        if (g.button(right, "")) arrow(1);
        g.draw_texture(right, dugd, ScaleMode::ScaleToFit);
    }

    g.skin = skin2;
    skin2->label.font_size = H / 20;
    skin1->button.font_size = H / 25;
    skin1->label.font_size = H / 15;

    if (!owned(or_)) {
        g.draw_texture({float(W / 2 - H / 6), float(H / 3), float(H / 3), float(H / 3)}, loc, ScaleMode::ScaleToFit);
        g.draw_texture({float(W / 2 - H / 6), float(2 * H / 3), float(H / 6), float(H / 6)}, lobanja,
                       ScaleMode::ScaleToFit);
        skin2->label.font_size = H / 8;
        g.label({float(W / 2), float(2 * H / 3 + H / 48), float(H), float(H / 6)}, std::to_string(price(or_)));
        g.skin = skin1;
        skin1->button.font_size = H / 14;
        if (g.button({float(W / 2 - W / 14), float(6 * H / 7), float(W / 7), float(H / 8)}, "BUY")) buy();
    }

    skin1->button.font_size = H / 15;
    skin1->label.font_size = H / 35;
    g.skin = skin;

    const Rect play_rect{float(5 * W / 6), float(5 * H / 6), float(W / 7), float(H / 7)};
    // The picture below needs only aa, the button also the wait since tim10. While only the first
    // holds, the picture shows but a press does nothing.
    const bool play_live = aa == 1 && now() > tim10 + kPlayLive;
    if (play_live) g.prefer_focus();
    if (play_live && g.button(play_rect, "")) play();
    if (aa == 1) g.draw_texture(play_rect, dugme, ScaleMode::ScaleToFit);

    g.skin = skin2;
    skin1->label.font_size = H / 42;
    skin2->label.font_size = H / 18;
    const float top = float(H / 60);
    g.draw_texture({8.3f * w / 10.0f, top, float(H / 12), float(H / 12)}, lobanja, ScaleMode::ScaleToFit);
    g.label({8.3f * w / 10.0f + float(H / 12), top, float(H), float(H / 12)}, std::to_string(sku));

    g.skin = skin;
    skin->label.font_size = H / 14;
    // The names come in a list of their own, which may be shorter than the maps; a map without one
    // gets no title.
    if (or_ >= 0 && or_ < int(imena.size())) g.label({0.0f, float(H / 70), w, float(H)}, imena[std::size_t(or_)]);
}

}  // namespace sk::menus
