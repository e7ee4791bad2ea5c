// The map screen: the maps as markers on a display the player spins with drags, selection by
// holding a finger still on a marker or by the arrows (the camera then swings to face it), the
// map shop (lock, price, "BUY") and the play button that hands the chosen map to the next match.
//
// The component sits on the display's object, which turns about its vertical axis (yaw); a
// separate camera pivot `cam` tilts (pitch) and swings to the selected marker's rotation.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/gui/gui_types.h"
#include "platform/render/material.h"

namespace sk::menus {

class mapa : public Component {
public:
    // ---- scene links; the arrays are indexed by map number, one entry per map
    SkinPtr skin;   // main skin: arrows, play button, the map's name
    SkinPtr skin1;  // the "BUY" button
    SkinPtr skin2;  // price and balance labels
    std::vector<ObjectRef> map;  // markers a tap ray must hit; their rotations are where the camera swings
    TexturePtr dugl, dugd;       // left and right arrow
    ObjectRef cam;               // camera pivot (pitch)
    TexturePtr dugme;            // play button
    std::vector<int> cene;       // price of each map, skulls
    std::vector<int> mapeo;      // owned flag per map, filled from the store at start
    std::vector<ObjectRef> mat;  // the object whose renderer draws each marker
    MaterialPtr matz;            // the marker material of an owned map
    ObjectRef camera;            // the object with the camera the tap ray is cast from
    std::vector<ObjectRef> torusi;     // a ring per map; only the selected map's ring is active
    std::vector<std::string> imena;    // map names
    TexturePtr lobanja;          // skull icon
    TexturePtr loc;              // lock
    // Receives the four map descriptions when the screen starts (the translation client reads
    // them from here); the screen itself does not draw them.
    std::vector<std::string> objas = std::vector<std::string>(4);

    // ---- tuning
    float speed = 5.0f;           // mouse spin gain
    float rotationRate = 100.0f;  // touch pitch gain
    float rotationRatex = 105.0f; // touch yaw gain

    // ---- run-time state
    int or_ = 0;        // selected map index (`or` is reserved in C++)
    float xx = 0.0f, yy = 0.0f;    // target pitch and yaw spin speeds, degrees/s
    float xxx = 0.0f, yyy = 0.0f;  // current pitch and yaw spin speeds, degrees/s
    int a = 0;          // 1: a touch has just begun above the bottom strip; its first move only clears it
    float tim = 0.0f;   // last selection; the camera swings for 1.5 s from it
    int sku = 0;        // copy of the stored skull balance
    int aa = 0;         // 1 once the play button is shown
    float tim2 = 0.0f;  // scene start; the play button shows from 0.5 s after it
    float tim10 = 0.0f; // scene start; the play button is live from 0.2 s after it

    static constexpr float kSwing = 1.5f;       // seconds the camera swings after a selection
    static constexpr float kShowPlay = 0.5f;    // the play button appears this long after the start
    static constexpr float kPlayLive = 0.2f;    // and answers presses from this long after it
    static constexpr float kRayLength = 10000.0f;

    // The four map descriptions, in map order.
    static const std::vector<std::string>& descriptions();
    // The pitch limits of the camera pivot on its Euler x angle (degrees, 0..360): past 72 on
    // the way down it jumps to 300, then anything between 65 and 280 stops at 65.
    static float limit_pitch(float x);

    int map_count() const { return int(map.size()); }
    bool owned(int m) const { return m >= 0 && m < int(mapeo.size()) && mapeo[std::size_t(m)] > 0; }

    void awake() override;
    void start() override;
    void update() override;
    void on_gui() override;

private:
    // What the buttons do.
    void arrow(int d);
    void buy();
    void play();
    void select_at(glm::vec2 screen_point);
    void paint_owned(int m);
    int price(int m) const { return m >= 0 && m < int(cene.size()) ? cene[std::size_t(m)] : 0; }
};

}  // namespace sk::menus
