// The hangar: one plane of the row of seventeen on show, its name and six figures, the skull
// balance, arrows to browse, a lock with the price and "BUY" over a plane not owned, the
// captain's one-time hint at 30 skulls, and the next button to the map choice. The component sits
// on the viewing rig: plane i is on show when the rig stands 4·i units along x from its place for
// plane 0, and drags and the mouse turn the rig about its vertical axis.
//
// The hangar also paces the interstitial: every visit requests one, covers the screen with a
// black "loading..." card for the first 4.5 s and then shows the ad if it has loaded by then.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/core/component.h"
#include "platform/gui/gui_types.h"
#include "platform/render/image.h"

namespace sk::menus {

class meniav : public Component {
public:
    // ---- scene links
    TexturePtr dugl, dugd;           // left and right arrow
    TexturePtr dugme;                // next button
    std::vector<std::string> avioni; // 17 plane names
    SkinPtr skin, skin1, skin2;      // main; the "BUY" button's; the captain's hint's
    TexturePtr loc;                  // lock over a plane not owned
    TexturePtr pozav;                // name plate
    TexturePtr lobanja;              // skull icon
    TexturePtr pozcrn;               // dark cover over a plane not owned
    std::vector<int> dopuna;         // price supplement of each plane, skulls

    // ---- interstitial pacing
    int ad = 0;                      // 1 = this visit's show attempt has been made
    float timad = 0.0f;              // when the visit started
    std::unique_ptr<Interstitial> interstitial;
    TexturePtr crna;                 // black full-screen cover
    int trelo = 0;                   // hangar visits, this one included
    std::string ad_unit;             // the interstitial unit id (a build setting)

    TexturePtr cap, ruka;            // captain portrait and pointing hand

    // ---- run-time state
    int a = 0;                       // plane on show, 0..16
    float rotationRatex = 105.0f;    // rotation gain of touch drags
    float yy = 0.0f;                 // yaw of the rig, degrees
    float yy1 = 0.0f;                // yaw target of the mouse
    float yyy = 0.0f;                // yaw target of touch drags
    float sensitiv = 1.0f;           // drag multiplier of the rig (not the stored key)
    float tim = 0.0f;                // when the scene started
    int skul = 0;                    // copy of the stored balance
    std::string brzina, brojr, radar, manevar, zivoti1, mamac;  // figure labels
    std::string objasl;              // the hint
    int objaskraj = 0;               // 1 = the hint was dismissed for good

    static constexpr int kPlanes = 17;
    static constexpr float kSpacing = 4.0f;     // units between planes in the row
    static constexpr float kNextDelay = 0.2f;   // the next button is live after this
    static constexpr float kAdCover = 4.5f;     // seconds of the loading cover
    static constexpr int kHintSkulls = 30;

    // Price of plane i in skulls: its supplement plus 30·i².
    int price(int plane) const;
    bool owned(int plane) const;
    // The text of figure k (0..5) of plane i: label, " - ", value and unit.
    std::string figure(int k, int plane) const;
    // Shows the interstitial if it has loaded; nothing otherwise.
    void show();

    void start() override;
    void update() override;
    void on_gui() override;
    void on_destroy() override;

private:
    void arrow(int d);
    void buy();
    bool ad_covers() const { return interstitial && interstitial->showing(); }
};

}  // namespace sk::menus
