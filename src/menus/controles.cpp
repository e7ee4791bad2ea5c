#include "menus/controles.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "platform/ads/ads.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/renderers.h"
#include "platform/gui/gui.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::menus {

namespace {

constexpr float kRayLength = 1000.0f;

Rect rect(int x, int y, int w, int h) { return {float(x), float(y), float(w), float(h)}; }

// The ray from a camera through a point of the screen given in pixels from the bottom-left.
bool screen_ray(const Camera& cam, const Screen& screen, glm::vec2 px, Vec3& origin, Vec3& direction) {
    const float vw = float(screen.width) * cam.rect.w, vh = float(screen.height) * cam.rect.h;
    if (vw <= 0.0f || vh <= 0.0f) return false;
    const float nx = (px.x - float(screen.width) * cam.rect.x) / vw * 2.0f - 1.0f;
    const float ny = (px.y - float(screen.height) * cam.rect.y) / vh * 2.0f - 1.0f;
    const Mat4 inv = glm::inverse(cam.projection_matrix(vw / vh) * cam.view_matrix());
    Vec4 a = inv * Vec4(nx, ny, -1.0f, 1.0f), b = inv * Vec4(nx, ny, 1.0f, 1.0f);
    if (a.w == 0.0f || b.w == 0.0f) return false;
    origin = Vec3(a) / a.w;
    Vec3 far = Vec3(b) / b.w;
    if (glm::length(far - origin) < 1e-6f) return false;
    direction = glm::normalize(far - origin);
    return true;
}

// Where a world point shows, in GUI pixels from the top-left; false behind the camera.
bool on_screen(const Camera& cam, const Screen& screen, Vec3 p, glm::vec2& out) {
    const float vw = float(screen.width) * cam.rect.w, vh = float(screen.height) * cam.rect.h;
    if (vw <= 0.0f || vh <= 0.0f) return false;
    const Vec4 c = cam.projection_matrix(vw / vh) * cam.view_matrix() * Vec4(p, 1.0f);
    if (c.w <= 1e-6f) return false;
    const float x = float(screen.width) * cam.rect.x + (c.x / c.w + 1.0f) * 0.5f * vw;
    const float y = float(screen.height) * cam.rect.y + (c.y / c.w + 1.0f) * 0.5f * vh;
    out = glm::vec2(x, float(screen.height) - y);
    return true;
}

bool is_or_under(const Object* hit, const Object* knob) {
    for (const Object* o = hit; o; o = o->parent())
        if (o == knob) return true;
    return false;
}

}  // namespace

void controles::start() {
    Store& s = store();
    // A device that renders at half scale gets low quality once; later changes of the scale do
    // not repeat it.
    if (s.get_int(vocab::key::rezolucija) == 5 && s.get_int(vocab::key::ooo) == 0) {
        s.set_int(vocab::key::kvalitet, 1);
        s.set_int(vocab::key::ooo, 1);
    }
    kvalitet = s.get_int(vocab::key::kvalitet);
    if (kvalitet == 1) engine().screen().quality_level = 2;
    okretanje = s.get_int(vocab::key::okretanje);
    const float stored = s.get_float(vocab::key::sensitiv);
    if (stored > 0.0f) sens = stored;
    if (Object* knob = obje.get()) {
        Vec3 p = knob->position();
        p.x = knob_at(sens);
        knob->set_position(p);
    }
    engine().ads().initialise([] {});
    last_pointer_ = input().pointer;
    pointer_was_held_ = input().pointer_held;
}

std::vector<Touch> controles::fingers() {
    const InputState& in = input();
    std::vector<Touch> out = in.touches;
    // A mouse drags the preview and the knob as a finger would.
    if (out.empty() && !in.is_mobile() && in.pointer_held) {
        Touch t;
        t.position = in.pointer;
        t.delta = pointer_was_held_ ? in.pointer - last_pointer_ : glm::vec2(0.0f);
        t.phase = pointer_was_held_ ? TouchPhase::Moved : TouchPhase::Began;
        out.push_back(t);
    }
    last_pointer_ = in.pointer;
    pointer_was_held_ = in.pointer_held;
    return out;
}

void controles::preview_tilt() {
    const Vec3 acc = input().acceleration;
    const float t = dt();
    yy += acc.x * 200.0f * t * sens;
    xx -= (acc.y + kNeutralTilt) * 200.0f * t * sens;
    xx = std::clamp(xx, -ang, ang);
    xrot += acc.x * -150.0f * t;
    xrot = std::clamp(xrot, -ang, ang);
}

void controles::preview_touch(const std::vector<Touch>& touches) {
    const float w = float(screen_width()), h = float(screen_height());
    if (w <= 0.0f || h <= 0.0f) return;
    for (const Touch& f : touches) {
        if (f.phase != TouchPhase::Moved) continue;
        xx += sens * 1.8f * f.delta.y * 100.0f / h;
        yy += sens * f.delta.x * 100.0f / w;
        xrot -= sens * f.delta.x * 100.0f / w;
        xx = std::clamp(xx, -ang, ang);
        xrot = std::clamp(xrot, -ang, ang);
    }
}

void controles::drag_knob(const std::vector<Touch>& touches) {
    Object* knob = obje.get();
    Object* cam_object = camera.get();
    Camera* cam = cam_object ? cam_object->get<Camera>() : nullptr;
    if (!knob || !cam) return;
    Vec3 origin, direction;
    if (!screen_ray(*cam, engine().screen(), input().pointer, origin, direction)) return;
    auto hit = raycast(engine(), origin, direction, kRayLength);
    if (!hit || !is_or_under(hit->object, knob)) return;
    const float x = knob->position().x;
    if (!(x > -kDragBand && x < kDragBand)) return;
    const float w = float(screen_width());
    if (w <= 0.0f) return;
    for (const Touch& f : touches)
        knob->translate(Vec3(b * f.delta.x * -100.0f * dt() / w, 0.0f, 0.0f), Space::Self);
}

bool controles::track_rect(Rect& r) const {
    const Object* knob = obje.get();
    const Object* cam_object = camera.get();
    const Camera* cam = cam_object ? cam_object->get<Camera>() : nullptr;
    if (!knob || !cam) return false;
    // The knob's whole travel: the focus stays on the slider while the knob moves along it.
    const Vec3 p = knob->position(), axis = knob->right();
    if (std::fabs(axis.x) < 1e-4f) return false;
    glm::vec2 lo, hi;
    if (!on_screen(*cam, engine().screen(), p + axis * ((-kKnobLimit - p.x) / axis.x), lo) ||
        !on_screen(*cam, engine().screen(), p + axis * ((kKnobLimit - p.x) / axis.x), hi))
        return false;
    // As tall as the knob, clear of the music button below.
    const float side = float(screen_height()) / 10.0f;
    r = Rect{std::min(lo.x, hi.x) - side / 2.0f, (lo.y + hi.y) / 2.0f - side / 2.0f, std::fabs(hi.x - lo.x) + side, side};
    return true;
}

void controles::nudge_knob(int step) {
    Object* knob = obje.get();
    Object* cam_object = camera.get();
    const Camera* cam = cam_object ? cam_object->get<Camera>() : nullptr;
    if (!knob || !cam || step == 0) return;
    const Vec3 axis = knob->right();
    if (std::fabs(axis.x) < 1e-4f) return;
    // One step is a tenth of sensitivity, and moves the knob the way the key points on screen.
    const Vec3 along = axis * (kKnobStep / std::fabs(axis.x));
    glm::vec2 here, there;
    if (!on_screen(*cam, engine().screen(), knob->position(), here) ||
        !on_screen(*cam, engine().screen(), knob->position() + along, there))
        return;
    const float screen_way = there.x >= here.x ? 1.0f : -1.0f;
    knob->set_position(knob->position() + along * (screen_way * float(step)));
    clamp_knob();
}

void controles::clamp_knob() {
    Object* knob = obje.get();
    if (!knob) return;
    Vec3 p = knob->position();
    const float limit = std::clamp(p.x, -kKnobLimit, kKnobLimit);
    if (limit == p.x) return;
    // Step back along the knob's own axis, so that it stays on the track it slides on; a knob
    // whose axis has no share of world x (a scene mistake) is set straight onto the limit.
    const Vec3 axis = knob->right();
    if (std::fabs(axis.x) > 1e-4f) p += axis * ((limit - p.x) / axis.x);
    p.x = limit;
    knob->set_position(p);
}

void controles::update() {
    const std::vector<Touch> touches = fingers();
    if (okretanje == 1) preview_tilt();
    if (okretanje == 0) preview_touch(touches);
    if (a != 1) return;

    xrot = lerp(xrot, 0.0f, dt());  // the roll levels out
    if (Object* plane = oro.get())
        plane->set_local_euler_angles(Vec3(xx < 0.0f ? -xx : 360.0f - xx, yy, xrot));
    drag_knob(touches);
    clamp_knob();
    if (Object* knob = obje.get()) {
        sens = std::clamp(sensitivity_at(knob->position().x), 0.5f, 1.5f);
        store().set_float(vocab::key::sensitiv, sens);
    }
}

void controles::on_gui() {
    Gui& g = gui();
    const int W = screen_width(), H = screen_height();
    Store& s = store();
    // The translation backdrop's black cover hides the page under it: nothing there may answer
    // a press, and nothing there is worth drawing.
    const bool live = crn != 1;

    if (skin) {
        skin->button.font_size = H / 40;
        skin->label.font_size = H / 8;
    }
    g.skin = skin;
    if (a == 0 && live) {
        g.draw_texture(rect(0, 0, W, H), poz);
        g.skin = skin1;
        const Rect touch_rect = rect(W / 2 - W / 4 - W / 22, H / 4, W / 4, H / 2);
        const Rect tilt_rect = rect(W / 2 + W / 32, H / 4, W / 4, H / 2);
        if (g.button(touch_rect, "")) {
            okretanje = 0;
            s.set_int(vocab::key::okretanje, 0);
        }
        if (g.button(tilt_rect, "")) {
            okretanje = 1;
            s.set_int(vocab::key::okretanje, 1);
        }
        g.draw_texture(touch_rect, touch);
        if (okretanje == 0) g.draw_texture(touch_rect, pozitiv);
        g.draw_texture(tilt_rect, tilt);
        if (okretanje == 1) g.draw_texture(tilt_rect, pozitiv);
        g.skin = skin;
        if (skin) skin->button.font_size = H / 20;
        const Rect next_rect{2.45f * float(W) / 3.0f, 7.5f * float(H) / 9.0f, float(W / 6), float(H / 7)};
        g.prefer_focus();
        if (g.button(next_rect, "")) engine().load_scene(vocab::scene::ranks);
        g.draw_texture(next_rect, dugme);
        g.label(rect(0, H / 12, W, H / 7), kontrol);
    }

    // A fifteenth of the height; on a screen narrower than 16:10 (a 4:3 tablet) that caption
    // would outgrow its button, a quarter of the width, so there it follows the width.
    if (skin) skin->button.font_size = std::min(H / 15, W / 24);
    if (live) {
        const Rect music_rect = rect(W / 2 - W / 8, 3 * H / 4, W / 4, H / 10);
        g.draw_texture(music_rect, dug);
        // Read once, so that the press that switches it is not seen again by the other caption
        // in the same pass. Only 1 means off; any other stored value plays the music.
        const bool off = s.get_int(vocab::key::music) == 1;
        if (!off && g.button(music_rect, "MUSIC ON")) s.set_int(vocab::key::music, 1);
        if (off && g.button(music_rect, "MUSIC OFF")) s.set_int(vocab::key::music, 0);
    }

    if (crn == 1) {
        if (skin) skin->label.font_size = H / 20;
        g.draw_texture(rect(0, 0, W, H), crna);
        g.label(rect(W / 3, H / 2, W / 3, H), "TRANSLATE");
    }

    if (a == 1) {
        // The slider takes the focus too: left and right move its knob.
        if (Rect track; live && track_rect(track)) nudge_knob(g.adjuster(track));
        const Rect done_rect{2.2f * float(W) / 3.0f, 8.0f * float(H) / 9.0f, float(W / 4), float(H / 11)};
        if (g.button(done_rect, "")) a = 0;
        g.draw_texture(done_rect, dugme);
        g.skin = skin;
        if (skin) skin->label.font_size = H / 50;
        g.label(rect(W / 40, 3 * H / 4, W / 7, H / 20), "SLOW");
        g.label(rect(W - W / 6, 3 * H / 4, W / 7, H / 20), "FAST");
        if (skin) skin->label.font_size = H / 32;
        g.label(rect(W / 10, H / 20, (8 * W) / 10, H / 4), "Here you can change the sensitivity of the controls");
    }
}

}  // namespace sk::menus
