#include "content/scenes/ranks_scene.h"

#include <memory>
#include <string>

#include "content/art/art.h"
#include "content/scenes/scene_kit.h"
#include "menus/ranks.h"
#include "platform/core/engine.h"
#include "platform/gui/gui_types.h"
#include "vocabulary/vocabulary.h"

#ifndef SK_STORE_HOST
#define SK_STORE_HOST "play.google.com"
#endif

namespace sk::content {

// Ranks 0..9 are the first force's: recruits who earn their wings, then the wardens. Ranks
// 10..27 are the second force's: four bird grades of four steps each, then the two lords of
// the sky. The names read as a ladder on their own, from the bottom up.
const std::array<std::string_view, 28> kRankNames = {
    "FLEDGLING",      "WINGHAND",      "SKYHAND",        "GUST RIDER",    "GALE RIDER",
    "STORM RIDER",    "CLOUD WARDEN",  "SKY WARDEN",     "HIGH WARDEN",   "CHIEF WARDEN",
    "KESTREL",        "KESTREL SECOND", "KESTREL FIRST", "KESTREL CHIEF",
    "HAWK",           "HAWK SECOND",   "HAWK FIRST",     "HAWK CHIEF",
    "FALCON",         "FALCON SECOND", "FALCON FIRST",   "FALCON CHIEF",
    "EAGLE",          "EAGLE SECOND",  "EAGLE FIRST",    "EAGLE CHIEF",
    "STORM LORD",     "SKY SOVEREIGN",
};

namespace {

constexpr int kTapsForRankButtons = 7;
constexpr int kTapsForSkulls = 12;

// Buttons drawn under a picture of their own, or not at all, show nothing of themselves.
TexturePtr clear_picture() {
    static const TexturePtr t = make_texture("clear", Image(4, 4));
    return t;
}

SkinPtr make_skin(const char* name) {
    auto s = std::make_shared<Skin>();
    s->name = name;
    s->button.normal.background = s->button.hover.background = s->button.active.background = clear_picture();
    s->button.alignment = TextAnchor::MiddleCenter;
    s->button.bold = true;
    return s;
}

void build_ranks(Engine& engine) {
    // The catalogue first: a translator replaces its texts before the screen copies them.
    add_catalogue(engine);

    // No camera: the background picture covers the whole screen, and a frame without one costs
    // no 3D pass.
    Object& screen = engine.create("ranks");
    auto& r = screen.add<menus::ranks>();
    r.poz = screen_picture("background_ranks");
    for (int i = 0; i < menus::ranks::kRankCount; ++i) {
        TexturePtr insignia = screen_picture("rank_" + std::to_string(i));
        (i < menus::ranks::kFirstForceRanks ? r.cinovi : r.cinovis).push_back(insignia);
    }
    for (std::string_view name : kRankNames) r.tekst.emplace_back(name);
    r.dug = screen_picture("next");
    r.cap = screen_picture("captain_hint");
    r.nagrad = screen_picture("rank_reward");
    r.crna = screen_picture("rating_panel");
    r.usaforce = kFirstForce;
    r.serbiaforce = kSecondForce;
    r.store_host = SK_STORE_HOST;
    // The developer's gesture: far more quick taps at one place than any player makes by chance.
    r.taps_rank_buttons = kTapsForRankButtons;
    r.taps_skulls = kTapsForSkulls;

    // Titles and names: centred, bold, a warm white that stands out from the sky.
    r.skin = make_skin("ranks");
    r.skin->label.alignment = TextAnchor::UpperCenter;
    r.skin->label.word_wrap = true;
    r.skin->label.bold = true;
    r.skin->label.normal.text_color = Vec4(1.0f, 0.97f, 0.88f, 1.0f);
    r.skin->button.normal.text_color = Vec4(1.0f, 0.86f, 0.4f, 1.0f);

    // The captain's words, dark on the white of his speech bubble.
    r.skin1 = make_skin("ranks_hint");
    r.skin1->label.alignment = TextAnchor::UpperLeft;
    r.skin1->label.word_wrap = true;
    r.skin1->label.normal.text_color = Vec4(0.1f, 0.14f, 0.22f, 1.0f);

    // The reward lines in gold beside their icons; the prompt's answers on proper buttons.
    r.skin2 = make_skin("ranks_panel");
    r.skin2->label.alignment = TextAnchor::UpperLeft;
    r.skin2->label.word_wrap = true;
    r.skin2->label.bold = true;
    r.skin2->label.normal.text_color = Vec4(1.0f, 0.9f, 0.55f, 1.0f);
    r.skin2->button.normal.background = screen_picture("prompt_button");
    r.skin2->button.hover.background = screen_picture("prompt_button_hover");
    r.skin2->button.active.background = screen_picture("prompt_button_pressed");
    r.skin2->button.border = 48.0f;
}

}  // namespace

void register_ranks_scene(Engine& engine) { engine.register_scene(std::string(vocab::scene::ranks), build_ranks); }

}  // namespace sk::content
