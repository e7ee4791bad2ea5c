// Interface texts in the scripts the game's languages use, shared by the text tests.
#pragma once
#include <string>

namespace sk::text::testing {

struct Sample {
    const char* language;
    const char* text;
    const char* font;  // file name stem of the face that should draw its letters
    bool rtl;
};

inline const Sample kSamples[] = {
    {"English", "Choose your plane", "NotoSans-", false},
    {"Russian", "Выберите самолёт", "NotoSans-", false},
    {"Greek", "Επιλέξτε αεροπλάνο", "NotoSans-", false},
    {"Arabic", "اختر طائرتك", "NotoSansArabic-", true},
    {"Hebrew", "בחר את המטוס שלך", "NotoSansHebrew-", true},
    {"Hindi", "अपना विमान चुनें", "NotoSansDevanagari-", false},
    {"Chinese", "选择你的飞机", "NotoSansCJK-", false},
    {"Japanese", "飛行機を選んでください", "NotoSansCJK-", false},
    {"Korean", "비행기를 선택하세요", "NotoSansCJK-", false},
    {"Amharic", "አውሮፕላንዎን ይምረጡ", "NotoSansEthiopic-", false},
    {"Thai", "เลือกเครื่องบินของคุณ", "NotoSansThai-", false},
};

}  // namespace sk::text::testing
