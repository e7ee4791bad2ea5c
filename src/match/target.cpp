#include "match/target.h"

#include <glm/geometric.hpp>

#include "match/avionokret.h"
#include "match/ownership.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/net/network.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::match {

namespace {

// Where a shot-down plane waits for its respawn, out of everyone's way.
const Vec3 kShotDownPlace{100000.0f, 0.0f, 0.0f};

float distance(const Object& x, const Object& y) { return glm::length(x.position() - y.position()); }

}  // namespace

void target::awake() {
    on(std::string(vocab::call::des), [this] { on_des(); });
    on(std::string(vocab::call::destroy_spaceship), [this] { on_shot_down(); });
    on(std::string(vocab::call::spaw), [this] { on_spaw(); });
    // The notice is kept apart from the respawn count: a plane with fifteen or more lives
    // would otherwise reach the marker by its fourteenth respawn and be booked a victory.
    on(std::string(vocab::call::viktori1), [this] {
        pobeda = 1;
        tim1 = now();
    });
    // The opponent has won by kills: this side has lost. A networked match otherwise would go on
    // with one player alone in it, who can neither win nor be beaten any more.
    on(std::string(vocab::call::poraz1), [this] {
        if (a == -1 || won()) return;
        a = -1;
        tim1 = now();
    });
    on(std::string(vocab::call::pray), [this] { object().set_tag(vocab::tag::pray); });
    on(std::string(vocab::call::skriv), [this] { object().set_tag(vocab::tag::skriven); });
    on(std::string(vocab::call::cccc), [this] {
        // A rocket that hit in the frame the victory by kills was reached must not turn the
        // marker -1 back into a running count of 0: the victory stands.
        if (c == -1) return;
        ++c;
    });
}

void target::start() {
    view_ = object().get<net::NetworkView>();
    if (!is_owned(object())) return;
    Engine& e = engine();
    if (hand_to_camera)
        if (Object* cam = e.find_first(vocab::tag::main_camera)) hand_to_camera(*cam, targa.get(), &object());
    spawn = e.find_first(vocab::tag::spawn);
    Store& s = store();
    // Through the keys' ranges: an absurd stored rank or plane must not overflow the kill
    // target, the skull gain or the lives.
    const int r = vocab::stored_int(s, vocab::key::rank);
    const int plane = vocab::stored_index(s, vocab::key::avionb, vocab::key::kPlaneCount);
    ran = kills_needed(r);
    dd = s.get_int(vocab::key::solo);
    skul = vocab::stored_int(s, vocab::key::skul);
    rank = r + 1;
    rankplus = vocab::stored_int(s, vocab::key::rankplus);
    aviob = plane + 3;
    mamacb = plane + 4;
}

// A call to every copy of this plane. A plane that was not spawned through the networking
// package (nothing to address) still runs its own handlers, as the sender's copy always does.
static void call(target& self, std::string_view name, net::Target to) {
    net::NetworkView* v = self.view();
    if (v && v->networked() && net::network(self.engine()).rpc(self.object(), name, to)) return;
    if (to == net::Target::Others) return;
    for (const auto& comp : self.object().components()) comp->invoke(name);
}

void target::update() {
    if (!is_owned(object())) return;
    Engine& e = engine();
    const float t = now();

    // 1. Decoy end.
    if (t > timm + kDecoyTime && mamaca == 1) {
        mamaca = 0;
        show(mamac, false);
        call(*this, vocab::call::pray, net::Target::Others);
        object().set_tag(vocab::tag::player);
    }

    // 2, 3. Shield: on within reach of a shield pickup, off 18 s after the last contact.
    if (Object* s = e.find_first(vocab::tag::stit); s && distance(*s, object()) < kPickupReach) {
        stit = 1;
        timstit = t;
        show(avstit, true);
    }
    if (stit == 1 && t > timstit + kShieldTime) {
        stit = 0;
        show(avstit, false);
    }

    // 4. Health: every life back. Not for a plane that is down or a match already decided:
    // restoring then would undo a defeat (no respawn follows) or a decided victory. The pickup
    // stays for the plane to take once it is back.
    if (Object* h = e.find_first(vocab::tag::zdravlje); h && distance(*h, object()) < kPickupReach) {
        const bool decided = a == -1 || won();
        if (!down_ && !decided) {
            b = 0;
            a = 0;
            e.destroy(h);
            zdravb = 1;
            timz = t;
        }
    }

    // 5. Respawn 3 s after a death; none once the opponent's defeat has been announced.
    if (b < a && pobeda == 0 && t > tim + kRespawnDelay) {
        call(*this, vocab::call::spaw, net::Target::All);
        ++b;
    }

    // 6. Defeat.
    const int limit = dd == 0 ? kNetworkedLives : aviob;
    if (a == limit) {
        a = -1;
        notify_opponent(vocab::call::viktori1);
        tim1 = t;
    }

    // 7, 8. Skulls.
    collect_skulls();
    if (t > timp + kSkullFlightTime && pojl == 1) pojl = 0;

    // 9. Crash: decided by a short ray ahead; no crash counts within 5 s of a death.
    if (raycast(e, object().position(), object().forward(), kCrashRay, kDefaultRaycastMask) && t > tim + kCrashGrace) {
        call(*this, vocab::call::des, net::Target::All);
        tim = t;
    }

    // 10. End after defeat or the victory notice.
    net::Network& n = net::network(e);
    if ((a == -1 || pobeda == 1) && t > tim1 + kEndDelay) n.disconnect();

    // 11. Victory by kills.
    if (c >= ran && tutor == 0) {
        tim3 = t;
        c = -1;
        if (dd == 0) notify_opponent(vocab::call::poraz1);
    }
    if (c == -1 && t > tim3 + kEndDelay) n.disconnect();

    // 12. Once decided, no rocket may land.
    if (c == -1 || a == -1) clear_sky();
}

void target::notify_opponent(std::string_view call) {
    // The opponent's plane: prey on this device, or hidden behind its decoy flares for a few
    // seconds ("skriven"), which must not cost the opponent its victory. Only another player's
    // copy qualifies, never this device's own plane (shot down, it carries "skriven" too).
    Engine& e = engine();
    for (std::string_view tag : {vocab::tag::pray, vocab::tag::skriven}) {
        for (Object* o : e.find_all(tag)) {
            auto* v = o->get<net::NetworkView>();
            if (!v || !v->networked() || v->is_mine()) continue;
            net::network(e).rpc(*o, call, net::Target::AllBuffered);
            return;
        }
    }
}

void target::collect_skulls() {
    Engine& e = engine();
    for (Object* s : e.find_all(vocab::tag::lobanja)) {
        if (s->destroyed() || distance(*s, object()) >= kSkullReach) continue;
        // Stored at once: a skull taken is kept even if the match is lost afterwards.
        const std::int32_t balance = vocab::add_saturating(vocab::stored_int(store(), vocab::key::skul), rank);
        store().set_int(vocab::key::skul, balance);
        e.destroy(s);
        skul = balance;
        const int w = screen_width(), h = screen_height();
        skra = float(h / 2);
        polx = float(w / 2 - h / 4);
        poly = float(h / 2 - h / 4);
        pojl = 1;
        timp = now();
    }
}

void target::clear_sky() {
    Engine& e = engine();
    net::Network& n = net::network(e);
    for (std::string_view tag : {vocab::tag::grana, vocab::tag::beba}) {
        for (Object* o : e.find_all(tag)) {
            if (o->destroyed()) continue;
            n.destroy(o);
            // Another player's rocket that this device may not remove for everyone still
            // leaves this device's sky.
            if (!o->destroyed()) e.destroy(o);
        }
    }
}

void target::set_flight(bool on) {
    if (auto* fly = object().get<avionokret>()) fly->set_enabled(on);
}

void target::show(const ObjectRef& o, bool on) {
    if (Object* obj = o.get()) obj->set_active(on);
}

void target::explode() {
    // The owner's spawn appears on every device; were every copy to spawn one, each device
    // would show one explosion per player.
    if (!is_owned(object()) || eks.empty()) return;
    net::Network& n = net::network(engine());
    if (n.in_room())
        n.spawn(eks, object().position(), object().rotation());
    else if (engine().has_template(eks))
        engine().instantiate(eks, object().position(), object().rotation());
}

void target::on_des() {
    if (a >= 0) {
        ++a;
        tim = now();
    }
    set_flight(false);
    show(avion, false);
    explode();
    down_ = true;
}

void target::on_shot_down() {
    const bool owned = is_owned(object());
    if (stit == 1) {
        // Only the owner knows of the shield, so the other devices have just blown up their copy
        // of this plane: tell them it is still here.
        if (owned) call(*this, vocab::call::spaw, net::Target::Others);
        return;
    }
    // A plane already down (a wreck still in sight after a crash) loses no second life.
    if (owned && down_) return;
    if (a >= 0) {
        ++a;
        tim = now();
    }
    object().send_message(vocab::message::dopunaa);
    set_flight(false);
    show(avion, false);
    explode();
    object().set_position(kShotDownPlace);
    object().set_rotation(glm::normalize(Quat(0.0f, -90.0f, 0.0f, 0.0f)));  // (w, x, y, z)
    if (dd == 1) object().set_tag(vocab::tag::skriven);
    down_ = true;
}

void target::on_spaw() {
    set_flight(true);
    show(avion, true);
    if (Object* sp = spawn.get()) {
        object().set_position(sp->position());
        object().set_rotation(sp->rotation());
        // The flight controller sets the orientation from its own steering state every frame,
        // which would turn the plane straight back to the heading it died with: it flies on
        // level from the spawn point's heading instead, as at the start of the match.
        if (auto* fly = object().get<avionokret>()) {
            const float heading = object().euler_angles().y;
            fly->yy = fly->yyy = fly->yy1 = heading;
            fly->xx = fly->xxx = fly->xx1 = 0.0f;
            fly->xrot = 0.0f;
        }
    }
    if (dd == 1) object().set_tag(vocab::tag::player);
    down_ = false;
}

void target::start_decoy() {
    mamaca = 1;
    timm = now();
    --mamacb;
    show(mamac, true);
    call(*this, vocab::call::skriv, net::Target::Others);
    if (dd == 1) object().set_tag(vocab::tag::skriven);
}

void target::book(MatchResult result) {
    Store& s = store();
    Progress before;
    before.rank = vocab::stored_int(s, vocab::key::rank);
    before.rank1 = vocab::stored_int(s, vocab::key::rank1);
    before.rank2 = vocab::stored_int(s, vocab::key::rank2);
    before.rank10 = vocab::stored_int(s, vocab::key::rank10);
    before.rankplus = rankplus;
    before.nagrada = vocab::stored_int(s, vocab::key::nagrada);
    const Booking out = book_result(before, result);
    // The streaks, the rank and the reward flag change together or not at all.
    StoreBatch batch(s);
    s.set_int(vocab::key::rank1, out.after.rank1);
    s.set_int(vocab::key::rank2, out.after.rank2);
    s.set_int(vocab::key::rank10, out.after.rank10);
    s.set_int(vocab::key::rank, out.after.rank);
    if (out.after.nagrada != before.nagrada || out.after.rankplus != before.rankplus) {
        s.set_int(vocab::key::rankplus, out.after.rankplus);
        s.set_int(vocab::key::nagrada, out.after.nagrada);
    }
    trelo = out.trelo;
    booked_ = result;
}

void target::on_gui() {
    Gui& g = gui();
    const int w = screen_width(), h = screen_height();
    g.skin = skin1;
    g.current_skin()->label.font_size = h / 12;
    if (!is_owned(object())) return;
    const float t = now();

    if (stit == 1 && t < timstit + kNoticeTime) g.label(notice(w, h), stit1);
    if (zdravb == 1 && t < timz + kNoticeTime) g.label(notice(w, h), zivoti);

    g.skin = skin;
    g.current_skin()->label.font_size = h / 25;
    draw_end_screens(w, h);
    if (a != -1 && c != -1) draw_bars(w, h);

    g.current_skin()->label.font_size = h / 20;
    g.draw_texture(skull_icon(w, h), lobanja);
    g.label(skull_count(w, h), std::to_string(skul));
    g.current_skin()->label.font_size = h / 10;

    if (t < timp + kSkullGainTime && pojl == 1) {
        g.skin = skin1;
        g.current_skin()->label.font_size = h / 3;
        g.label(skull_gain(w, h), std::to_string(rank));
    }
    if (pojl == 1) {
        // Eased in every pass of the GUI, not once per frame.
        const float k = 0.5f * dt();
        skra = lerp(skra, float(h / 10), k);
        polx = lerp(polx, float(2 * w / 3), k);
        poly = lerp(poly, float(h / 60), k);
        g.draw_texture({polx, poly, skra, skra}, lobanja);
    }
    if (mamacb > 0 && mamaca == 0) {
        const Rect r = decoy_button(w, h);
        // No menu focus for a flight button; a game controller has a decoy button of its own.
        g.focusable = false;
        const bool pressed = g.button(r, "");
        g.focusable = true;
        if (pressed || input().button_down(vbutton::kDecoy)) start_decoy();
        g.draw_texture(r, mamact);
    }
}

Rect target::banner_words_rect(const Rect& picture, const BannerWords& words) {
    const float band = picture.h * words.band;
    return {picture.x, picture.y + picture.h * words.centre - 0.5f * band, picture.w, band};
}

int target::banner_font_size(const Rect& picture, const BannerWords& words) {
    return std::max(1, int(0.85f * picture.h * words.band));
}

void target::draw_banner(const Rect& r, const TexturePtr& picture, const BannerWords& words) {
    Gui& g = gui();
    g.draw_texture(r, picture);
    if (!banner_skin || words.text.empty()) return;
    // Its own skin, so that the sizes and alignment the HUD sets on its skins stay as they are.
    const SkinPtr previous = g.skin;
    g.skin = banner_skin;
    banner_skin->label.font_size = banner_font_size(r, words);
    banner_skin->label.alignment = TextAnchor::MiddleCenter;
    banner_skin->label.bold = true;
    banner_skin->label.normal.text_color = words.colour;
    g.label(banner_words_rect(r, words), words.text);
    g.skin = previous;
}

void target::draw_end_screens(int w, int h) {
    // A defeat and a victory at once: the defeat and its bookkeeping first, the victory
    // picture over it. The banner is the one of the result that was booked.
    if (a == -1) {
        draw_banner(end_picture(w, h), defeat, defeat_words);
        if (trelo == 0 && dd == 1) book(MatchResult::Defeat);
        if (trelo == 2 && booked_ == MatchResult::Defeat) draw_banner(rank_banner(w, h), ranklose, ranklose_words);
    }
    if (won()) {
        draw_banner(end_picture(w, h), viktori, victory_words);
        if (trelo == 0 && dd == 1) book(MatchResult::Victory);
        if (trelo == 2 && booked_ == MatchResult::Victory) draw_banner(rank_banner(w, h), newrank, newrank_words);
    }
}

void target::draw_bars(int w, int h) {
    Gui& g = gui();
    g.draw_texture(lives_bar(w, h, lives_width(w, a, aviob, dd == 1)), crveno);
    g.draw_texture(lives_frame(w, h), bar);
    if (dd == 1) {
        g.draw_texture(kills_bar(w, h, kills_width(w, c, ran)), zeleno);
        g.draw_texture(kills_frame(w, h), barz);
    }
}

}  // namespace sk::match
