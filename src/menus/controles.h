// The controls screen: steering mode (touch drag or tilt), match music on or off, and the
// steering sensitivity set with a 3D slider while a preview plane follows the chosen steering.
// The translation scene shows it as a black "TRANSLATE" backdrop (`crn` = 1), whose titles the
// scene's translator translates; no control under that cover answers.
//
// Two pages: the sensitivity page (`a` = 1) with the slider, the preview and a done button, and
// the main page (`a` = 0) with the steering choice, the music switch and the next button to the
// rank screen. The done button is the only page change.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/gui/gui_types.h"
#include "platform/input/input_state.h"
#include "platform/render/image.h"

namespace sk::menus {

class controles : public Component {
public:
    // ---- scene links
    TexturePtr touch, tilt;  // pictures of the two steering choices
    TexturePtr poz;          // main page background
    TexturePtr pozitiv;      // mark over the chosen steering picture
    TexturePtr dugme;        // next button (main page) and done button (sensitivity page)
    SkinPtr skin;            // main skin
    SkinPtr skin1;           // skin of the steering choice buttons
    TexturePtr dug;          // background of the music button
    int a = 0;               // page: 1 = sensitivity page, 0 = main page
    ObjectRef oro;           // the preview plane
    ObjectRef camera;        // object with the camera the knob is picked through
    ObjectRef obje;          // the slider knob, moved along its own x axis; world x is the setting
    float b = 3.0f;          // drag gain of the knob
    TexturePtr crna;         // full-screen cover of the translation backdrop
    int crn = 0;             // 1 = translation backdrop
    float ang = 70.0f;       // limit of the preview's pitch and roll, degrees

    // ---- translated titles (their English wording is also their translation key)
    std::string kontrol = "CONTROLES";  // title of the main page
    std::string til = "TILT";           // held for translation only
    std::string tac = "TOUCH";          // held for translation only

    // ---- run-time state
    int okretanje = 0;   // steering mode: 0 = touch, 1 = tilt
    int kvalitet = 0;    // 1 = low quality
    float xx = 0.0f;     // preview pitch input, degrees
    float yy = 0.0f;     // preview yaw, degrees
    float xrot = 0.0f;   // preview roll, degrees
    float sens = 1.0f;   // the sensitivity being set, 0.5 to 1.5

    // Knob travel in world x, and the band in which the pointer may still drag it.
    static constexpr float kKnobLimit = 1.49f;
    static constexpr float kDragBand = 1.5f;
    static constexpr float kKnobStep = 0.3f;  // world x of one arrow press: a tenth of sensitivity
    // The tilted attitude a player holds the device in reads as level.
    static constexpr float kNeutralTilt = 0.65f;

    static float sensitivity_at(float knob_x) { return knob_x / 3.0f + 1.0f; }
    static float knob_at(float sensitivity) { return (sensitivity - 1.0f) * 3.0f; }

    void start() override;
    void update() override;
    void on_gui() override;

private:
    void preview_tilt();
    void preview_touch(const std::vector<Touch>& fingers);
    void drag_knob(const std::vector<Touch>& fingers);
    // Brings the knob back inside its travel along the line it moves on.
    void clamp_knob();
    // The slider's place on the screen (its knob's travel), for the keyboard's and a
    // controller's focus; and a step of the knob (-1 or 1: left or right on the screen) from
    // their arrows.
    bool track_rect(Rect& r) const;
    void nudge_knob(int step);
    // The fingers on the screen; on a desktop without touches the held mouse button is one.
    std::vector<Touch> fingers();

    glm::vec2 last_pointer_{0.0f};
    bool pointer_was_held_ = false;
};

}  // namespace sk::menus
