#include "world/material.h"

#include "platform/core/renderers.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::world {

namespace {
// The splat material's texture properties.
constexpr const char* kControl = "_Control";
constexpr const char* kGrass = "_Splat1";
constexpr const char* kFourth = "_Splat3";
constexpr const char* kPicture = "_MainTex";
constexpr const char* kSpecular = "_Specular";
}  // namespace

glm::vec4 material::control_for(glm::vec4 p) {
    if (p.g * 1.7f > p.r + p.b) return {0.0f, kLayerWeight, 0.0f, kBaseWeight};  // green dominates: grass
    if (p.r > 0.4f) return {kLayerWeight, 0.0f, 0.0f, kBaseWeight};
    return {0.0f, 0.0f, kLayerWeight, kBaseWeight};
}

MaterialPtr material::renderer_material() const { return slot_ ? *slot_ : nullptr; }

void material::start() {
    tim = now();
    Object& self = object();
    if (auto* t = self.get<TerrainRenderer>()) {
        rend = t;
        slot_ = &t->material;
    } else if (auto* m = self.get<MeshRenderer>()) {
        rend = m;
        slot_ = &m->material;
    }
    // The renderer's own instance, so that the edits stay on this terrain in this scene visit even
    // when the map's material is shared or cached. A grass material that is the terrain's own
    // follows it to the instance, or the random grass would never show.
    if (slot_ && *slot_) {
        MaterialPtr shared = *slot_;
        *slot_ = std::make_shared<Material>(*shared);
        if (mat == shared) mat = *slot_;
    }
    // Likewise the fourth layer is darkened on a copy: once per scene visit, not once more on
    // every visit of a texture that outlives its scene.
    if (mapa) mapa = std::make_shared<Texture>(*mapa);

    if (MaterialPtr m = renderer_material()) {
        m->set_texture(kFourth, mapa);
        m->set_texture(kPicture, mapa1);
    }
    // Never written by the game; a stray value must not turn the ground to NaN or to nothing.
    x = vocab::stored_float(store(), vocab::key::povecanje, -0.5f, 10.0f, 0.0f);
    y = vocab::stored_float(store(), vocab::key::lat, -90.0f, 90.0f, 0.0f);
    // An empty candidate list keeps the grass the material has.
    if (a == 0 && mat && !zeleno.empty()) mat->set_texture(kGrass, zeleno[std::size_t(random().range(int(zeleno.size())))]);
}

void material::update() {
    if (MaterialPtr m = renderer_material()) {
        m->set_texture(kFourth, mapa);
        m->set_texture(kSpecular, mapa);
        // A zoom about the texture's centre.
        for (const char* prop : {kFourth, kControl, kPicture}) {
            m->set_texture_scale(prop, {1.0f + x, 1.0f + x});
            m->set_texture_offset(prop, {-0.5f * x, -0.5f * x});
        }
    }
    if (now() - tim > kGenerateAfter && a == 0 && b == 0) {
        b = 1;
        generate();
    }
}

void material::generate() {
    if (splat && mapa1) {
        // Rows run to the texture's own height: the control texture is meant to be square, and
        // one that is not is still filled entirely.
        const int w = splat->width(), h = splat->height();
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) splat->set_pixel(c, r, control_for(mapa1->get_pixel(2 * c, 2 * r)));
        splat->apply();
        // The picture was read for this alone; a renderer that draws it holds its own copy.
        mapa1->release_pixels();
        if (MaterialPtr m = renderer_material()) m->set_texture(kControl, splat);
    }
    if (mapa && mapa->reloadable()) {
        // The darkened picture is made from the picture whenever its pixels are needed (the
        // upload, a fresh renderer), so that neither stays in memory once the GPU holds it.
        const TexturePtr picture = mapa;
        TexturePtr darker = make_lazy_texture(picture->name, picture->width(), picture->height(), [picture] {
            Image img = picture->image();
            picture->release_pixels();
            darken(img);
            return img;
        });
        darker->wrap = picture->wrap;
        darker->filter = picture->filter;
        darker->mipmaps = picture->mipmaps;
        mapa = darker;
        if (MaterialPtr m = renderer_material()) {
            m->set_texture(kFourth, mapa);
            m->set_texture(kSpecular, mapa);
        }
    } else if (mapa) {
        darken(mapa->edit_image());
        mapa->apply();
    }
}

void material::darken(Image& img) {
    for (int r = 0; r < img.height; ++r)
        for (int c = 0; c < img.width; ++c) {
            glm::vec4 p = img.get_pixel(c, r);
            img.set_pixel(c, r, {p.r - kDarken, p.g - kDarken, p.b - kDarken, 1.0f});
        }
}

}  // namespace sk::world
