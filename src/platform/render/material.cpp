/*
 * Looks up material properties by name, with a neutral fallback for each kind. The getters use
 * find() rather than operator[], so asking for an absent property never adds an entry to the maps.
 */
#include "platform/render/material.h"

namespace sk {

glm::vec4 Material::get_color(const std::string& prop) const {
    auto it = colors.find(prop);
    return it == colors.end() ? glm::vec4(1.0f) : it->second;
}

TexturePtr Material::get_texture(const std::string& prop) const {
    auto it = textures.find(prop);
    // Null also comes back for a slot that exists only because its scale or offset was set first.
    return it == textures.end() ? nullptr : it->second.texture;
}

glm::vec2 Material::get_texture_scale(const std::string& prop) const {
    auto it = textures.find(prop);
    return it == textures.end() ? glm::vec2(1.0f) : it->second.scale;
}

glm::vec2 Material::get_texture_offset(const std::string& prop) const {
    auto it = textures.find(prop);
    return it == textures.end() ? glm::vec2(0.0f) : it->second.offset;
}

float Material::get_float(const std::string& prop) const {
    auto it = floats.find(prop);
    return it == floats.end() ? 0.0f : it->second;
}

MaterialPtr make_material(std::string name, ShaderKind shader, glm::vec4 color, TexturePtr main_tex) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->shader = shader;
    m->set_color("_Color", color);
    // Without a texture no "_MainTex" slot is made at all.
    if (main_tex) m->set_texture("_MainTex", std::move(main_tex));
    return m;
}

}  // namespace sk
