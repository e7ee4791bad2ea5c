#include "combat/stitovi.h"

#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

void stitovi::start() {
    tim = now();
    dd = store().get_int(vocab::key::solo);
}

void stitovi::update() {
    if (dd != 1) return;
    if (a == 0 && now() > tim + kFirstAfter) {
        const int r = random().range(kLow, kHigh);
        a = 1;
        // The same number for x and z; the shield drops itself to the ground on its start.
        engine().instantiate(stit, Vec3(float(r), kDropFrom, float(r)), object().rotation());
    }
    if (engine().count_tag(vocab::tag::stit) == 0 && now() > tim + kGoneAfter && a == 1) {
        tim = now();
        a = 2;
    }
    if (now() > tim + kWait && a == 2) a = 0;
}

}  // namespace sk::combat
