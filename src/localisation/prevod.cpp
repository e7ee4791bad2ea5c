#include "localisation/prevod.h"

#include "vocabulary/vocabulary.h"

namespace sk::localisation {

prevod::prevod() { fill_english(); }

void prevod::awake() { fill_english(); }

std::string* prevod::text(int i) {
    if (i < kFirstRunIndex || i > kLastRunIndex) return nullptr;
    if (i < kFirstRunIndex + 1 + int(kTutorialSteps)) {
        if (i == kFirstRunIndex) return &objasrank;
        std::size_t step = std::size_t(i - kFirstRunIndex - 1);
        return step < objas.size() ? &objas[step] : nullptr;
    }
    // In the order of a translation run, after the tutorial steps.
    std::string* const rest[] = {&objascin, &dopuna, &stit,    &zdravlje, &brzina, &brojr,
                                 &radar,    &manevar, &zivoti1, &mamac,    &objasl};
    return rest[i - (kFirstRunIndex + 1 + int(kTutorialSteps))];
}

void prevod::fill_english() {
    // A scene that gives fewer than five tutorial entries still gets all five texts; entries
    // past the fifth are the scene's and stay as they are.
    if (objas.size() < kTutorialSteps) objas.resize(kTutorialSteps);
    for (int i = kFirstRunIndex; i <= kLastRunIndex; ++i) *text(i) = vocab::kTranslatedTexts[std::size_t(i)];
}

}  // namespace sk::localisation
