// The player's weapons: the rack of rockets mounted on the plane, the lock-on scan and its aim
// circle, firing from the fire area at the left edge of the screen (first or second finger),
// the reload at the refill sphere or after being shot down, and the weapon part of the HUD.
// Only the copy of the plane that the local player owns runs it.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/gui/gui_types.h"
#include "platform/render/image.h"

namespace sk::net {
class NetworkView;
}

namespace sk::combat {

class ispalaphoton : public Component {
public:
    std::string raketa;              // rocket template, spawned through the networking package
    std::vector<ObjectRef> polozaj;  // rocket slots in firing order; the rack size
    int a = 0;                       // next slot to fire: rockets fired since the last reload
    std::string raklaz;              // launch-flash template, a local copy per shot
    net::NetworkView* photonView = nullptr;  // the plane's identity, taken at creation
    TexturePtr target, targetc;      // aim circle, normal and locked (red)
    TexturePtr raket, raketplus;     // fire button and rack icon: normal and smart rockets
    SkinPtr skin, skin1;             // HUD labels; the banner
    float angle2 = 50.0f;            // aim angle shown; 50 = no prey within 20 degrees
    int raketaplus = 0;              // smart rockets still owned: copy of the stored count
    int cc = 0;                      // 1 while the "WEAPONS LOADED" banner shows
    float tim1 = 0.0f;               // last reload
    std::string dopunastring;        // banner text, from the text catalogue
    int dopunax = 0;                 // copy of the stored refill marker

    static constexpr float kLockCone = 20.0f;     // degrees off the nose
    static constexpr float kNoLock = 50.0f;
    static constexpr float kRedBelow = 8.0f;      // the circle is red at this angle and below
    static constexpr float kSmallest = 5.0f;      // the circle never shrinks further
    static constexpr float kRefillReach = 45.0f;  // units from the refill sphere
    static constexpr float kBannerTime = 1.5f;
    static constexpr int kRefilledMarker = 2;

    void awake() override;
    void start() override;
    void late_update() override;
    void on_gui() override;

    int left() const { return static_cast<int>(polozaj.size()) - a; }
    // One rocket from slot `a`. Callers check that one is left.
    void fire();
    // The rack full again; the banner only for the refill sphere.
    void reload(bool banner);

    // The fire area, for a pointer or touch position from the bottom-left of a w x h screen.
    static bool in_fire_area(float x, float y, int w, int h);

    // ---- HUD rectangles for a w x h screen
    static Rect fire_button(int w, int h) { return {float(w / 30), float(h) / 2.8f, float(h / 6), float(h / 6)}; }
    static Rect aim_circle(int w, int h, float angle) {
        const float side = angle * float(h) / 25.0f;
        return {float(w / 2) - angle * float(h) / 50.0f, float(h / 2) - angle * float(h) / 50.0f, side, side};
    }
    static Rect rack_icon(int w, int h) { return {float(3 * h / 9 + 2 * w / 3), float(h / 60), float(h / 10), float(h / 10)}; }
    static Rect rack_count(int w, int h) { return {float(4 * h / 9 + 2 * w / 3), float(h / 60), float(h / 2), float(h / 10)}; }
    static Rect smart_count(int w, int h) {
        return {float(3 * h / 9 + 2 * w / 3), float(h / 10 + h / 60), float(h / 10), float(h / 10)};
    }
    static Rect banner(int w, int h) { return {0.0f, float(h / 2), float(w), float(h)}; }

private:
    void colour_rack();
    void scan();
    void own_materials();
};

}  // namespace sk::combat
