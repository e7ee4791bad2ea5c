// The match rules and the match screens, on every plane template: deaths and respawns, crashes,
// hits taken and scored, shield, decoy flares, health and skull pickups, victory and defeat, the
// end of the match, the rank bookkeeping of a single-player result, and the HUD and end screens
// drawn from that state.
//
// Every copy of a plane answers the remote calls; only the copy the local player owns keeps the
// counters and timers that drive the match, and only it draws.
#pragma once
#include <functional>
#include <string>

#include "match/rank_bookkeeping.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/gui/gui_types.h"
#include "platform/render/image.h"

namespace sk::net {
class NetworkView;
}

namespace sk::match {

class target : public Component {
public:
    // ---- rules (times are game time in seconds)
    ObjectRef targa;      // the point of the plane the follow camera follows (template content)
    ObjectRef spawn;      // respawn point: the object tagged "spawn" (owned copy only)
    ObjectRef avion;      // the visible model; hidden while dead
    std::string eks;      // explosion template, spawned through the networking package
    int a = 0;            // deaths so far; -1 = defeated
    int b = 0;            // respawns done
    int pobeda = 0;       // 1 = won by the opponent's defeat (the "viktori1" notice)
    float tim = 0.0f;     // last death or crash
    float tim1 = 0.0f;    // the defeat, or the victory notice
    int c = 0;            // rocket hits scored; -1 = won by kills
    float tim3 = 0.0f;    // the victory by kills
    int ran = 0;          // hits needed for the victory by kills
    int dd = 0;           // copy of "solo"
    int aviob = 0;        // single-player lives: "avionb" + 3
    int rank = 0;         // skulls per skull pickup: "rank" + 1
    int rankplus = 0;     // "rankplus" as read at the start
    int skul = 0;         // skull count shown
    int trelo = 0;        // bookkeeping: 0 not done, 1 done, 2 done with a rank change
    int stit = 0;         // shield on
    float timstit = 0.0f; // last time a shield pickup was within reach
    ObjectRef avstit;     // visible shield (optional)
    ObjectRef mamac;      // visible decoy flares
    int mamaca = 0;       // decoy running
    int mamacb = 0;       // decoys left: "avionb" + 4
    float timm = 0.0f;    // decoy start
    int zdravb = 0;       // the lives-restored notice was triggered
    float timz = 0.0f;    // health pickup
    int pojl = 0;         // skull pickup animation running
    float timp = 0.0f;    // last skull pickup
    float skra = 0.0f, polx = 0.0f, poly = 0.0f;  // size and top-left corner of the flying skull
    int tutor = 0;        // template content: non-zero turns the victory by kills off
    std::string stit1, zivoti;  // texts of the shield and lives-restored notices

    // ---- screens (template content)
    SkinPtr skin;   // bars, skull counter, decoy button
    SkinPtr skin1;  // notices and the skull-gain number
    TexturePtr viktori, defeat, newrank, ranklose, crveno, bar, zeleno, barz, lobanja, mamact;
    // The words set across the end pictures' ribbons, in large type: the pictures carry the
    // emblem and the ribbon, the words come from here so that they stay sharp at any size.
    // An empty text (or no skin) draws nothing.
    struct BannerWords {
        std::string text;
        Vec4 colour{1.0f};
        float centre = 0.5f;  // middle of the ribbon, as a share of the picture's height
        float band = 0.2f;    // the ribbon's height, as a share of the picture's height
    };
    SkinPtr banner_skin;
    BannerWords victory_words, defeat_words, newrank_words, ranklose_words;

    // The chase camera on the object tagged "MainCamera" is handed the point to follow (`targa`)
    // and the plane to look at. The camera rig belongs to the world module, which this one does
    // not depend on: whoever assembles the plane template sets this to write the rig's `target`
    // and `targ` fields. Unset, no camera is told.
    std::function<void(Object& camera, Object* follow, Object* look_at)> hand_to_camera;

    // ---- tuning of the rules
    static constexpr int kNetworkedLives = 4;
    static constexpr float kRespawnDelay = 3.0f;
    static constexpr float kCrashRay = 50.6f;
    static constexpr float kCrashGrace = 5.0f;
    static constexpr float kEndDelay = 6.0f;
    static constexpr float kDecoyTime = 4.0f;
    static constexpr float kPickupReach = 100.0f;  // shield and health
    static constexpr float kSkullReach = 50.0f;
    static constexpr float kShieldTime = 18.0f;
    static constexpr float kNoticeTime = 2.0f;
    static constexpr float kSkullGainTime = 1.5f;
    static constexpr float kSkullFlightTime = 4.0f;

    void awake() override;
    void start() override;
    void update() override;
    void on_gui() override;

    // Offered by the decoy button while decoys are left and none runs.
    void start_decoy();
    // Runs once per single-player match, when the end screen is first drawn.
    void book(MatchResult result);

    bool defeated() const { return a == -1; }
    bool won() const { return pobeda == 1 || c == -1; }
    // Shot down or crashed and not yet respawned (the owned copy's view of itself).
    bool down() const { return down_; }
    net::NetworkView* view() const { return view_; }

    // ---- screen rectangles for a w x h screen (integer divisions unless marked)
    static Rect end_picture(int w, int h) { return {float(w / 6), float(h / 3), float(2 * w / 3), float(h / 3)}; }
    // Where the words of a banner go inside the picture's rectangle, and their size.
    static Rect banner_words_rect(const Rect& picture, const BannerWords& words);
    static int banner_font_size(const Rect& picture, const BannerWords& words);
    static Rect rank_banner(int w, int h) { return {float(w / 4), float(h) / 1.8f, float(w / 2), float(h) / 2.5f}; }
    static Rect notice(int w, int h) { return {0.0f, float(h / 2), float(w), float(h)}; }
    static Rect lives_bar(int w, int h, int width) { return {float(w / 70), float(h / 70), float(width), float(h / 30)}; }
    static Rect lives_frame(int w, int h) { return {float(w / 70), float(h / 70), float(w / 3), float(h / 30)}; }
    static Rect kills_bar(int w, int h, int width) { return {float(w / 70), float(h / 25 + h / 70), float(width), float(h / 30)}; }
    static Rect kills_frame(int w, int h) { return {float(w / 70), float(h / 25 + h / 70), float(w / 3), float(h / 30)}; }
    static Rect skull_icon(int w, int h) { return {float(2 * w / 3), float(h / 60), float(h / 10), float(h / 10)}; }
    static Rect skull_count(int w, int h) { return {float(h / 10 + 2 * w / 3), float(h / 40), float(h / 2), float(h / 10)}; }
    static Rect skull_gain(int w, int h) { return {0.0f, float(h / 3), float(w), float(h / 3)}; }
    static Rect decoy_button(int w, int h) { return {float(h / 5 + w / 30), float(3 * h / 9 + h / 2), float(h / 8), float(h / 8)}; }
    // Widths of the lives-lost bar (single-player against `lives`, networked against 4) and of the
    // kills bar; both fill the frame's width W/3 at their limit.
    static int lives_width(int w, int deaths, int lives, bool solo) { return solo ? w * deaths / (3 * lives) : w * deaths / 12; }
    static int kills_width(int w, int hits, int needed) { return w * hits / (3 * needed); }

private:
    void on_des();
    void on_shot_down();
    void on_spaw();
    void set_flight(bool on);
    void show(const ObjectRef& o, bool on);
    void explode();
    void notify_opponent(std::string_view call);
    void collect_skulls();
    void clear_sky();
    void draw_end_screens(int w, int h);
    void draw_banner(const Rect& r, const TexturePtr& picture, const BannerWords& words);
    void draw_bars(int w, int h);

    net::NetworkView* view_ = nullptr;
    bool down_ = false;
    MatchResult booked_ = MatchResult::Victory;
};

}  // namespace sk::match
