// What a hit target leaves behind (a skull, an explosion): a local copy of a template at a
// point, with the template's own rotation.
#pragma once
#include <string>

#include "platform/core/engine.h"

namespace sk::combat {

inline void drop(Engine& e, const std::string& templ, Vec3 position) {
    if (templ.empty()) return;
    const TemplateInfo* t = e.find_template(templ);
    e.instantiate(templ, position, t ? t->rotation : Quat(1, 0, 0, 0));
}

}  // namespace sk::combat
