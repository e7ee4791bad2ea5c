// What a hit target leaves behind (a skull, an explosion): a local copy of a template at a
// point, with the template's own rotation.
#pragma once
#include <string>

#include "platform/core/engine.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

inline void drop(Engine& e, const std::string& templ, Vec3 position) {
    if (templ.empty()) return;
    const TemplateInfo* t = e.find_template(templ);
    e.instantiate(templ, position, t ? t->rotation : Quat(1, 0, 0, 0));
}

// The hit step a slow target shares (bomber, airship, night bird): the skull drops where it is
// hit, it stops being prey at once (tagged "skriven"), and `hit_at` starts the wait before its
// explosion. A second report of the same hit (`done` already 1) drops nothing.
inline void take_hit(Object& target, const std::string& skull, int& done, float& hit_at) {
    if (done == 1) return;
    drop(target.engine(), skull, target.position());
    target.set_tag(vocab::tag::skriven);
    hit_at = target.engine().now();
    done = 1;
}

}  // namespace sk::combat
