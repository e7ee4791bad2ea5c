// The hit counter on the match scene's "skor" object: counts the hits of the local player's
// rockets and, in a networked match, draws them as a green bar under the lives bar.
#pragma once
#include "platform/core/component.h"
#include "platform/gui/gui_types.h"
#include "platform/render/image.h"

namespace sk::match {

class kill : public Component {
public:
    SkinPtr skin;
    int c = 0;   // hits counted
    int dd = 0;  // copy of "solo"
    TexturePtr zeleno;  // the bar
    TexturePtr barz;    // its frame

    void awake() override;
    void start() override;
    void on_gui() override;

    static Rect bar(int w, int h, int hits) { return {float(w / 70), float(h / 70 + h / 25), float(hits * w / 12), float(h / 30)}; }
    static Rect frame(int w, int h) { return {float(w / 70), float(h / 25 + h / 70), float(w / 3), float(h / 30)}; }
};

}  // namespace sk::match
