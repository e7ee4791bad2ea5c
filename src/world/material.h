// Terrain texturing of a match map. Two seconds after the scene starts it builds the splat
// control texture from the map's colour picture (green ground gets the grass layer, reddish
// ground the red-weighted layer, the rest the blue-weighted one, the fourth layer always 0.7),
// darkens the fourth layer once, and every frame re-applies the layer textures and the zoom.
// At scene start it also picks a random grass texture.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"

namespace sk::world {

class material : public Component {
public:
    Component* rend = nullptr;  // the own TerrainRenderer (or MeshRenderer), found at scene start
    float x = 0.0f;             // texture zoom: stored "povecanje"
    TexturePtr splat;           // control texture, filled here; square
    TexturePtr mapa;            // fourth layer ("_Splat3", "_Specular"), darkened once
    TexturePtr mapa1;           // colour picture ("_MainTex"), twice the control's resolution
    int a = 0;                  // 1 = keep the material's own grass and control texture
    float tim = 0.0f;           // scene start time
    int b = 0;                  // 1 once the control texture has been generated
    TexturePtr splat1;          // not used
    ObjectRef orao, cam;        // not used
    ObjectRef teren;            // not used
    std::vector<TexturePtr> zeleno;  // grass candidates
    int aa = 0, bb = 0;         // dark / light green pixel counters; nothing reads or fills them
    MaterialPtr mat;            // receives the random grass as "_Splat1"
    float raz = 0.0f;           // not used
    float po = 1.0f;            // not used
    float y = 0.0f;             // stored "lat"; not used further

    static constexpr float kGenerateAfter = 2.0f;  // seconds after the scene starts
    static constexpr float kLayerWeight = 0.3f;
    static constexpr float kBaseWeight = 0.7f;     // the fourth layer, everywhere
    static constexpr float kDarken = 0.25f;

    void start() override;
    void update() override;

    // The material the renderer draws with (its own instance after start), or null.
    MaterialPtr renderer_material() const;
    // The control pixel for one picture pixel, as red, green, blue, alpha weights.
    static glm::vec4 control_for(glm::vec4 picture);
    // The fourth layer's look: every colour channel lowered by kDarken, opaque.
    static void darken(Image& img);

private:
    void generate();
    MaterialPtr* slot_ = nullptr;  // the renderer's material pointer
};

}  // namespace sk::world
