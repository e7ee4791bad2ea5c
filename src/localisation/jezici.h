// The language picker: a scrollable list of the 85 interface languages by their English names,
// a title with the chosen language's name in that language, a confirm button and a warning
// window. Tapping a row stores the language and makes the scene's translator fetch the row's
// own name for the title; confirming goes on to the controls screen, or to the translation run
// when the language changed.
#pragma once
#include <array>
#include <string>

#include <glm/vec2.hpp>

#include "localisation/languages.h"
#include "localisation/link.h"
#include "platform/core/component.h"
#include "platform/gui/gui_types.h"
#include "platform/render/image.h"

namespace sk::localisation {

class Translator;

class jezici : public Component {
public:
    jezici();

    std::array<std::string, kLanguageCount> jezik;  // English names, the rows of the list
    std::array<std::string, kLanguageCount> jez;    // language codes, parallel to `jezik`
    SkinPtr skin;               // the list: labels, row buttons, scroll bar
    SkinPtr skins;              // the title, the confirm button and the warning window
    TexturePtr pozadina;        // background of the screen and of the warning window
    TexturePtr dugme;           // picture of the confirm button
    TexturePtr poluprovidna;    // semi-transparent mark behind the highlighted row
    TexturePtr svet;            // not used
    int a = 0;                  // highlighted row, the chosen language
    int b = 0;                  // row taps since the screen started; the translator reads it
    std::string jezik1;         // the title: the chosen language's name
    glm::vec2 scrollPosition{0.0f};
    Rect rec;                   // the whole screen, taken when the scene starts
    float duz = 0.0f;           // height of the scrolling contents: 8.5 screen heights
    int stop = 0;               // 1 while a finger rests: the smoothed offset holds still
    float ypoz = 0.0f;          // scroll offset the drag aims at
    float ypoz1 = 0.0f;         // smoothed scroll offset following `ypoz`
    int ab = 1;                 // 1 = drag scrolling on
    float rotationRate = 100.0f;  // drag gain
    int aaa = 0;                // row chosen when the screen started: where confirm leads
    int aba = 0;                // not used
    Link<Translator> trans;     // the translator of the same scene
    std::string warning = "WARNING";
    std::string objas = "You need to have internet, and wait one hour to change translate.";
    int war = 0;                // 1 = the warning window is shown
    Rect rec1;                  // placement of the warning window

    static constexpr const char* kEnglishTitle = "ENGLISH";

    void start() override;
    void update() override;
    void on_gui() override;

private:
    void tap(int row);
    void warning_window();
};

}  // namespace sk::localisation
