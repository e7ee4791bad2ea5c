// The rank screen between a match and the hangar: the player's rank with its insignia, name and
// force, the reward for a newly reached highest rank (paid once), the beginner's hint at the
// lowest rank, the rating prompt from the eighth visit on, and a hidden developer gesture that
// shows rank buttons and fills the skull balance. Leaves only by its next button, to the hangar.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/gui/gui_types.h"
#include "platform/render/image.h"

namespace sk::menus {

class ranks : public Component {
public:
    static constexpr int kRankCount = 28;   // stored as 0..27, shown as RANK 1..28
    static constexpr int kFirstForceRanks = 10;  // ranks 0..9 belong to the first force
    static constexpr int kPromptVisit = 8;  // the rating prompt is due from this visit on
    static constexpr float kNextDelay = 0.2f;    // s after the start before the next button is live
    static constexpr float kRewardTime = 5.0f;   // s the reward panel shows
    static constexpr int kDeveloperSkulls = 50000;
    // The store page of the game, on `store_host`.
    static constexpr const char* kStorePath = "/store/apps/details?id=com.brondelux.skelvarion";

    // ---- scene content
    TexturePtr poz;                   // full-screen background
    std::vector<TexturePtr> cinovi;   // insignia of ranks 0..9 (first force)
    std::vector<TexturePtr> cinovis;  // insignia of ranks 10..27, entry = rank - 10
    TexturePtr dug;                   // next button (to the hangar)
    std::vector<std::string> tekst;   // rank names, entry = rank
    SkinPtr skin, skin2;              // main skin; skin of the reward panel and the rating prompt
    TexturePtr cap;                   // captain of the beginner's hint
    SkinPtr skin1;                    // skin of the beginner's hint
    TexturePtr nagrad;                // reward panel
    std::string usaforce;             // title of the first force
    std::string serbiaforce;          // title of the second force
    TexturePtr crna;                  // panel behind the rating prompt

    // ---- settings
    std::string store_host;           // web host of the store page; empty opens nothing
    // Quick taps at one place on the first touch: more than `taps_rank_buttons` shows the rank
    // buttons for the visit; more than `taps_skulls` (higher) sets the skull balance in every
    // frame the count stays above it.
    int taps_rank_buttons = 7;
    int taps_skulls = 12;

    // ---- run-time state
    int a = 0;               // the rank shown, always 0..27
    float tim = 0.0f;        // scene start; the next button is live kNextDelay after it
    std::string objas;       // the beginner's hint, from the catalogue
    int b = 0;               // 1 = the hint was closed during this visit
    float tim1 = 0.0f;       // scene start, or when a reward was paid
    int cc = 0;              // 1 = a reward was paid during this visit
    int nagrada = 0;         // copy of the stored reward flag
    int rate = 0;            // this visit's number ("ratee" after counting it)
    std::string ratestring;  // the rating prompt's text, from the catalogue
    int dd = 0;              // 1 = the rating prompt was answered during this visit
    int vidljiv = 0;         // 1 = the hidden rank buttons are shown

    void start() override;
    void update() override;
    void on_gui() override;

    // What the reward of rank r pays.
    static int reward_skulls(int r) { return 20 * r; }
    static int reward_rockets(int r) { return 3 * r + 2; }
    bool prompt_due() const;
    std::string store_url() const;

private:
    void set_rank(int r);  // the hidden buttons: within the ladder, stored at once
    bool early_press_ = false;  // the press in progress began before the next button was live
};

}  // namespace sk::menus
