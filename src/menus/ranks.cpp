#include "menus/ranks.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "localisation/prevod.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::menus {

namespace {

constexpr int kTopRank = ranks::kRankCount - 1;

// Adds to a stored int without wrapping past the largest value a corrupt balance could hold.
std::int32_t saturating_add(std::int32_t v, std::int32_t d) {
    const std::int64_t sum = std::int64_t(v) + d;
    return std::int32_t(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

template <class T>
const T* entry(const std::vector<T>& table, int i) {
    return i >= 0 && std::size_t(i) < table.size() ? &table[std::size_t(i)] : nullptr;
}

void picture(Gui& g, const Rect& r, const TexturePtr* t) {
    if (t && *t) g.draw_texture(r, *t);
}

}  // namespace

void ranks::start() {
    Store& s = store();
    const localisation::prevod* catalogue = nullptr;
    if (Object* o = engine().find_first(vocab::tag::prevod)) catalogue = o->get<localisation::prevod>();
    if (catalogue) ratestring = catalogue->objasrank;

    rate = s.get_int(vocab::key::ratee) + 1;
    s.set_int(vocab::key::ratee, rate);

    // The match renders scaled down; this screen goes back to the full native size. A size that
    // was never recorded (or is not a size at all) leaves the screen as it is.
    const int w = s.get_int(vocab::key::rezx), h = s.get_int(vocab::key::rezy);
    if (w > 0 && h > 0) engine().screen().set_resolution(w, h, true);

    // The ladder's tables end at the top rank: a stored value outside it (a corrupt store) shows
    // the nearest rank instead of reading past them.
    a = std::clamp(s.get_int(vocab::key::rank), 0, kTopRank);
    tim = now();
    tim1 = now();
    if (catalogue) objas = catalogue->objascin;
    nagrada = s.get_int(vocab::key::nagrada);
    early_press_ = input().pointer_held;
}

void ranks::update() {
    Store& s = store();
    if (nagrada == 1) {
        // The flag is cleared in the same frame, so each reward is paid exactly once.
        tim1 = now();
        cc = 1;
        nagrada = 0;
        // Flag, skulls and rockets in one write: the reward is never paid twice or lost.
        StoreBatch batch(s);
        s.set_int(vocab::key::nagrada, 0);
        s.set_int(vocab::key::skul, saturating_add(s.get_int(vocab::key::skul), reward_skulls(a)));
        s.set_int(vocab::key::raketaplus, saturating_add(s.get_int(vocab::key::raketaplus), reward_rockets(a)));
    }
    const InputState& in = input();
    // A press that began before the next button was live (or on the screen before) is not a
    // press of it, even when it is released over it later.
    if (in.pointer_down) early_press_ = now() <= tim + kNextDelay;
    if (!in.touches.empty()) {
        const int taps = in.touches.front().tap_count;
        if (taps > taps_rank_buttons) vidljiv = 1;
        if (taps > taps_skulls) s.set_int(vocab::key::skul, kDeveloperSkulls);
    }
}

bool ranks::prompt_due() const {
    return store().get_int(vocab::key::rate) < 1 && rate >= kPromptVisit && cc != 1 && dd == 0;
}

std::string ranks::store_url() const { return "https://" + store_host + kStorePath; }

void ranks::set_rank(int r) {
    a = std::clamp(r, 0, kTopRank);
    store().set_int(vocab::key::rank, a);
}

void ranks::on_gui() {
    Gui& g = gui();
    const int W = screen_width(), H = screen_height();
    const float w = float(W), h = float(H);
    const float t = now();

    g.skin = skin;
    g.current_skin()->label.font_size = H / 10;
    if (poz) g.draw_texture({0, 0, w, h}, poz);
    g.current_skin()->button.font_size = H / 12;
    if (vidljiv > 0) {
        if (g.button({3.5f * w / 5.0f, float(H / 30), float(W / 12), float(H / 10)}, "<")) set_rank(a - 1);
        if (g.button({float(4 * W / 5), float(H / 30), float(W / 12), float(H / 10)}, ">")) set_rank(a + 1);
    }
    g.label({0, float(H / 8), w, h}, "RANK " + std::to_string(a + 1));
    g.current_skin()->label.font_size = H / 20;
    g.label({0, float(H / 40), w, h}, a < kFirstForceRanks ? usaforce : serbiaforce);
    if (a < kFirstForceRanks) {
        picture(g, {float(W / 2 - H / 4), float(H / 4), float(H / 2), float(H / 2)}, entry(cinovi, a));
    } else {
        // The second force's boards are narrower: 800:1518.
        picture(g, {float(W / 2 - (400 * H) / 3036), float(H / 4), float((800 * H) / 3036), float(H / 2)},
                entry(cinovis, a - kFirstForceRanks));
        picture(g, {float(W / 20), float(H / 4), float(H / 2), float(H / 2)}, entry(cinovi, kFirstForceRanks - 1));
        g.label({float(W / 20), float(H / 40), float(H / 2), float(H / 2)}, usaforce);
    }
    g.current_skin()->label.font_size = H / 20;
    if (const std::string* name = entry(tekst, a)) g.label({float(W / 2 - H / 4), float(3 * H / 4), float(H / 2), float(H / 2)}, *name);

    // The next button shows only its picture, and the hint's close button nothing at all: both
    // are drawn fully transparent.
    const glm::vec4 ink = g.color;
    const glm::vec4 unseen(ink.r, ink.g, ink.b, 0.0f);
    const Rect next{float(5 * W / 6), float(5 * H / 6), float(W / 7), float(H / 7)};
    g.color = unseen;
    const bool next_live = t > tim + kNextDelay;
    if (next_live) g.prefer_focus();
    if (next_live && g.button(next, "") && !early_press_) engine().load_scene(vocab::scene::nebodrom);
    g.color = ink;
    if (dug) g.draw_texture(next, dug);

    if (b == 0 && a < 1) {
        if (cap) g.draw_texture({0, float(H / 4), float(2 * W / 3), float(W / 3)}, cap);
        g.skin = skin1;
        g.current_skin()->label.font_size = H / 32;
        g.label({float(W / 6), h / 2.7f, w / 4.2f, h}, objas);
        g.color = unseen;
        if (g.button({0, 0, w, h}, "")) b = 1;
        g.color = ink;
    }

    g.skin = skin2;
    g.current_skin()->label.font_size = H / 14;
    if (t < tim1 + kRewardTime && cc == 1) {
        if (nagrad) g.draw_texture({float(W / 8), float(H / 8), float((6 * W) / 8), float((6 * H) / 8)}, nagrad);
        g.label({w / 2.7f, h / 2.6f, w / 2.2f, h}, "+" + std::to_string(reward_skulls(a)) + " SKULLS");
        g.label({w / 2.7f, h / 1.7f, w / 2.2f, h}, "+" + std::to_string(reward_rockets(a)) + " SMART ROCKETS");
    }
    if (prompt_due()) {
        g.current_skin()->label.font_size = H / 20;
        if (crna) g.draw_texture({float(W / 6), float(H / 8), float((4 * W) / 6), float((6 * H) / 8)}, crna);
        // The request reads as a centred paragraph; the reward lines above keep the skin's own
        // alignment beside their icons.
        GuiStyle paragraph = g.current_skin()->label;
        paragraph.alignment = TextAnchor::UpperCenter;
        paragraph.word_wrap = true;
        g.label({float(W / 5), float((2 * H) / 8), float((3 * W) / 5), float((6 * H) / 8)}, ratestring, paragraph);
        g.current_skin()->button.font_size = H / 11;
        if (g.button({float(W / 2 - W / 4), h / 1.4f, float(W / 9), float(H / 10)}, "NO")) dd = 1;
        if (g.button({float(W / 4 + W / 2 - W / 9), h / 1.4f, float(W / 9), float(H / 10)}, "YES")) {
            store().set_int(vocab::key::rate, 1);
            dd = 1;
            if (!store_host.empty()) engine().open_url(store_url());
        }
    }
}

}  // namespace sk::menus
