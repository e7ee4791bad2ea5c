// What the translation endpoint sends back for the interface: every language's own name (the
// picker's title) and, for a few languages of each script family, some of the twenty texts.
#pragma once
#include <array>

#include "localisation/languages.h"

namespace sk::testing {

// Row by row with the language table.
inline constexpr std::array<const char*, localisation::kLanguageCount> kOwnNames = {
    "Afrikaans", "Shqip", "አማርኛ", "العربية", "Հայերեն", "Azərbaycan dili", "Euskara", "Беларуская",
    "বাংলা", "Bosanski", "Български", "Català", "中文", "Corsu", "Hrvatski", "Čeština",
    "Dansk", "Nederlands", "English", "Esperanto", "Eesti", "Suomi", "Français", "Frysk",
    "Galego", "ქართული", "Deutsch", "Ελληνικά", "ગુજરાતી", "Kreyòl ayisyen", "Hausa", "עברית",
    "हिन्दी", "Magyar", "Íslenska", "Asụsụ Igbo", "Bahasa Indonesia", "Gaeilge", "Italiano", "日本語",
    "Basa Jawa", "ಕನ್ನಡ", "Қазақ тілі", "ភាសាខ្មែរ", "한국어", "Kurdî", "Кыргызча", "ພາສາລາວ",
    "Lingua Latina", "Latviešu", "Lietuvių", "Lëtzebuergesch", "Македонски", "Malagasy", "Bahasa Melayu", "Te Reo Māori",
    "Монгол", "မြန်မာဘာသာ", "नेपाली", "Norsk", "فارسی", "Polski", "Português", "ਪੰਜਾਬੀ",
    "Română", "Русский", "Српски", "Slovenčina", "Slovenščina", "Soomaali", "Español", "Basa Sunda",
    "Kiswahili", "Svenska", "Tagalog", "தமிழ்", "Татар теле", "ภาษาไทย", "Türkçe", "Türkmençe",
    "Українська", "Tiếng Việt", "Cymraeg", "ייִדיש", "isiZulu",
};

// One language's row for the layout test, which draws each text that is not null and checks its
// direction against rtl. The members are filled by position, so a new row has to keep this order;
// code also serves as the label in the failure messages.
struct TranslatedSample {
    const char* code;
    // Stated here and also worked out by right_to_left() from the code, and the test asserts that
    // the two agree. A new right-to-left language therefore needs its code added to that function
    // as well, or the test stops at its row and leaves the rows after it undrawn.
    bool rtl;
    // A null marks a text with no sample and is skipped. An empty string would not do instead: it
    // would reach expect_drawn, which demands at least one line and one glyph. For "yi" the first
    // four texts are drawn and the last two passed over.
    const char* texts[6];  // CONTROLES, TILT, TOUCH, SPEED, WEAPONS LOADED, a sentence (or null)
};

// Unlike kOwnNames, these rows are not matched to the language table by index: the test walks them
// with a range loop and uses only what each row holds, so rows can be added or reordered freely.
// The strings must stay UTF-8, as the failure message reports a missing glyph by its byte position
// in the text.
inline constexpr TranslatedSample kTranslatedSamples[] = {
    {"de", false, {"STEUERUNG", "NEIGEN", "BERÜHREN", "GESCHWINDIGKEIT", "WAFFEN GELADEN",
                   "Sammle Schädel, damit du neue Flugzeuge kaufen kannst"}},
    {"vi", false, {"ĐIỀU KHIỂN", "NGHIÊNG", "CHẠM", "TỐC ĐỘ", "ĐÃ NẠP VŨ KHÍ", "Thu thập đầu lâu để mua máy bay mới"}},
    {"ru", false, {"УПРАВЛЕНИЕ", "НАКЛОН", "КАСАНИЕ", "СКОРОСТЬ", "ОРУЖИЕ ЗАРЯЖЕНО",
                   "Собирайте черепа, чтобы купить новые самолёты"}},
    {"el", false, {"ΧΕΙΡΙΣΤΗΡΙΑ", "ΚΛΙΣΗ", "ΑΦΗ", "ΤΑΧΥΤΗΤΑ", "ΤΑ ΟΠΛΑ ΓΕΜΙΣΑΝ",
                   "Μαζέψτε κρανία για να αγοράσετε νέα αεροπλάνα"}},
    {"ar", true, {"عناصر التحكم", "إمالة", "لمس", "السرعة", "تم تحميل الأسلحة", "اجمع الجماجم لتشتري طائرات جديدة"}},
    {"fa", true, {"کنترل‌ها", "کج کردن", "لمس", "سرعت", "سلاح‌ها پر شد", "جمجمه‌ها را جمع کنید تا هواپیماهای جدید بخرید"}},
    {"he", true, {"בקרות", "הטיה", "מגע", "מהירות", "הנשק טעון", "אספו גולגולות כדי לקנות מטוסים חדשים"}},
    {"yi", true, {"קאָנטראָלן", "נייגן", "אָנרירן", "גיכקייט", nullptr, nullptr}},
    {"hi", false, {"नियंत्रण", "झुकाव", "स्पर्श", "गति", "हथियार लोड हो गए", "नए विमान खरीदने के लिए खोपड़ियाँ इकट्ठा करें"}},
    {"bn", false, {"নিয়ন্ত্রণ", "কাত", "স্পর্শ", "গতি", "অস্ত্র লোড হয়েছে", nullptr}},
    {"ta", false, {"கட்டுப்பாடுகள்", "சாய்வு", "தொடு", "வேகம்", nullptr, nullptr}},
    {"gu", false, {"નિયંત્રણો", "ઝુકાવ", "સ્પર્શ", "ઝડપ", nullptr, nullptr}},
    {"pa", false, {"ਕੰਟਰੋਲ", "ਝੁਕਾਅ", "ਛੋਹ", "ਗਤੀ", nullptr, nullptr}},
    {"kn", false, {"ನಿಯಂತ್ರಣಗಳು", "ಓರೆ", "ಸ್ಪರ್ಶ", "ವೇಗ", nullptr, nullptr}},
    {"th", false, {"การควบคุม", "เอียง", "สัมผัส", "ความเร็ว", "บรรจุอาวุธแล้ว", nullptr}},
    {"lo", false, {"ການຄວບຄຸມ", "ອຽງ", "ສຳຜັດ", "ຄວາມໄວ", nullptr, nullptr}},
    {"km", false, {"ការគ្រប់គ្រង", "ផ្អៀង", "ប៉ះ", "ល្បឿន", nullptr, nullptr}},
    {"my", false, {"ထိန်းချုပ်မှု", "စောင်း", "ထိ", "အမြန်နှုန်း", nullptr, nullptr}},
    {"zh", false, {"控制", "倾斜", "触摸", "速度", "武器已装填", "收集骷髅来购买新飞机"}},
    {"ja", false, {"コントロール", "傾き", "タッチ", "スピード", "武器を装填しました", "ドクロを集めて新しい飛行機を買おう"}},
    {"ko", false, {"조작", "기울기", "터치", "속도", "무기 장전 완료", "해골을 모아 새 비행기를 사세요"}},
    {"ka", false, {"მართვა", "დახრა", "შეხება", "სიჩქარე", nullptr, nullptr}},
    {"hy", false, {"Կառավարում", "Թեքում", "Հպում", "Արագություն", nullptr, nullptr}},
    {"am", false, {"መቆጣጠሪያዎች", "ማዘንበል", "መንካት", "ፍጥነት", nullptr, nullptr}},
};

}  // namespace sk::testing
