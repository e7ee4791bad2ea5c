/*
 * Builds the language picker's screen and registers its builder with the engine under the scene's
 * name. The builder adds the translator first, then one object that carries the picker, and fills
 * the picker with two skins, its pictures and its drag gain. Last it links picker and translator
 * to each other. Both skins are made afresh on each run of the builder.
 */
#include "content/scenes/language_scene.h"

#include <memory>

#include "content/art/art.h"
#include "content/scenes/scene_kit.h"
#include "localisation/jezici.h"
#include "localisation/translator.h"
#include "platform/core/engine.h"
#include "platform/gui/gui_types.h"
#include "vocabulary/vocabulary.h"

namespace sk::content {

namespace {

// Drag gain of the list: at 0.4 x gain / H pixels of list per pixel of finger, 2500 makes the
// list follow a finger about one to one on a phone-sized screen.
constexpr float kDragGain = 2500.0f;

SkinPtr list_skin() {
    auto s = std::make_shared<Skin>();
    s->name = "languages";
    s->label.alignment = TextAnchor::MiddleLeft;
    s->label.normal.text_color = glm::vec4(1.0f, 0.98f, 0.92f, 1.0f);
    // A pressed row looks the same as a hovered one: both states use the lit picture.
    s->button.normal.background = make_picture("language_list_row");
    s->button.hover.background = make_picture("language_row_lit");
    s->button.active.background = make_picture("language_row_lit");
    s->button.border = 12.0f;
    s->vertical_scrollbar.normal.background = make_picture("scroll_track");
    s->vertical_scrollbar_thumb.normal.background = make_picture("scroll_thumb");
    s->vertical_scrollbar.border = s->vertical_scrollbar_thumb.border = 6.0f;
    return s;
}

SkinPtr title_skin() {
    auto s = std::make_shared<Skin>();
    s->name = "language_title";
    s->label.alignment = TextAnchor::UpperCenter;
    s->label.word_wrap = true;
    s->label.bold = true;
    s->label.normal.text_color = glm::vec4(1.0f, 0.95f, 0.7f, 1.0f);
    s->button.alignment = TextAnchor::MiddleCenter;
    s->button.bold = true;
    s->button.normal.background = make_picture("button");
    s->button.hover.background = make_picture("button_hover");
    s->button.active.background = make_picture("button_pressed");
    s->button.border = 20.0f;
    s->box.normal.background = make_picture("panel");
    s->box.border = 24.0f;
    return s;
}

void build_language_scene(Engine& engine) {
    // Kept by reference, because its address goes to the picker below; a copy would die when this
    // function returns.
    auto& translator = add_translator(engine);

    Object& o = engine.create("language picker");
    auto& picker = o.add<localisation::jezici>();
    // Both fields take the same type, so swapping list and title skins would still compile.
    picker.skin = list_skin();
    picker.skins = title_skin();
    picker.pozadina = screen_picture("background_menu");
    picker.dugme = make_picture("next");
    picker.poluprovidna = make_picture("language_mark");
    // 0.4 x 2500 / H is 1000 / H: one pixel per finger pixel at H = 1000, half at H = 2000.
    picker.rotationRate = kDragGain;
    picker.trans = &translator;
    translator.jezik = &picker;
}

}  // namespace

void register_language_scene(Engine& engine) {
    engine.register_scene(std::string(vocab::scene::jezik), build_language_scene);
}

}  // namespace sk::content
