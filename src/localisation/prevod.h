// The text catalogue of a scene: seventeen of the twenty translatable interface texts, filled
// with their English wording at creation. The scene's translator replaces them with stored
// translations when the scene starts; screens copy the ones they show from here. The English
// wording is also the storage key of each translation, so it must never change.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace sk::localisation {

class prevod : public Component {
public:
    prevod();

    std::string objasrank;           // rank screen's rating prompt
    std::vector<std::string> objas;  // tutorial steps 0..4; the scene gives the array (five or more)
    std::string objascin;            // rank screen's explanation
    std::string dopuna;              // rocket refill message
    std::string stit;                // shield pickup message
    std::string zdravlje;            // health pickup message
    std::string brzina;              // hangar statistics labels ...
    std::string brojr;
    std::string radar;
    std::string manevar;
    std::string zivoti1;
    std::string mamac;
    std::string objasl;              // hangar message

    static constexpr int kFirstRunIndex = 3;   // run indexes 0..2 are the controls screen's titles
    static constexpr int kLastRunIndex = 19;
    static constexpr std::size_t kTutorialSteps = 5;

    void awake() override;

    // The field that holds the text of a translation run's index (3..19), or null for the
    // controls screen's indexes and anything out of range.
    std::string* text(int run_index);

private:
    void fill_english();
};

}  // namespace sk::localisation
