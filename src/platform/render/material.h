// Materials: a shader name plus colour, texture and number properties addressed by name,
// as the game's components edit them ("_Color", "_MainTex", "_Control", "_Splat1", ...).
#pragma once
#include <map>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/image.h"

namespace sk {

// The shaders every renderer back-end provides.
enum class ShaderKind {
    Lit,          // diffuse + ambient, fog; "_Color" x "_MainTex" x vertex colour
    Unlit,        // "_Color" x "_MainTex" x vertex colour, fog
    Transparent,  // unlit, alpha blended, no depth write, drawn after opaque things
    Additive,     // unlit, added to what is behind (flashes, smoke glow)
    TerrainSplat, // four layers weighted by "_Control": r "_Splat0", g "_Splat1", b "_Splat2", a "_Splat3"
    Water,        // transparent, animated ripples
    Sky,          // drawn behind everything, gradient from "_Color" (zenith) to "_Horizon"
    Rim,          // transparent glow strongest where the surface turns away from the eye; it fades
                  // out near the camera, from "_FadeFar" (whole) to "_FadeNear" (gone);
                  // "_RimBase" is the share left where the surface faces the eye, "_RimPower" the
                  // edge's sharpness (defaults 0 and 2)
};
// Float properties every back-end honours: "_NoFog" 1 draws without the scene's fog, and
// "_Overlay" 1 draws a blended material over everything, nearer things included.

struct TextureSlot {
    TexturePtr texture;
    glm::vec2 scale{1.0f, 1.0f};
    glm::vec2 offset{0.0f, 0.0f};
};

struct Material {
    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    std::map<std::string, glm::vec4> colors;
    std::map<std::string, TextureSlot> textures;
    std::map<std::string, float> floats;
    bool double_sided = false;

    // Absent colours read white, absent textures null, absent floats 0: like an engine's defaults.
    glm::vec4 get_color(const std::string& prop) const;
    void set_color(const std::string& prop, glm::vec4 c) { colors[prop] = c; }
    TexturePtr get_texture(const std::string& prop) const;
    void set_texture(const std::string& prop, TexturePtr t) { textures[prop].texture = std::move(t); }
    void set_texture_scale(const std::string& prop, glm::vec2 s) { textures[prop].scale = s; }
    void set_texture_offset(const std::string& prop, glm::vec2 o) { textures[prop].offset = o; }
    glm::vec2 get_texture_scale(const std::string& prop) const;
    glm::vec2 get_texture_offset(const std::string& prop) const;
    float get_float(const std::string& prop) const;
    void set_float(const std::string& prop, float v) { floats[prop] = v; }
};

using MaterialPtr = std::shared_ptr<Material>;

MaterialPtr make_material(std::string name, ShaderKind shader, glm::vec4 color = glm::vec4(1.0f),
                          TexturePtr main_tex = nullptr);

}  // namespace sk
