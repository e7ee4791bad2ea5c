// The 85 interface languages: the English name shown in the picker's list (quoted exactly,
// trailing blanks included, since the name is also what is sent for translation) and the code
// translation requests target. The row index is what the stored "jezik" holds.
#pragma once
#include <array>
#include <string_view>

namespace sk::localisation {

struct Language {
    std::string_view name;
    std::string_view code;
};

inline constexpr int kLanguageCount = 85;
inline constexpr int kEnglishRow = 18;

inline constexpr std::array<Language, kLanguageCount> kLanguages = {{
    {"Afrikaans", "af"}, {"Albanian", "sq"}, {"Amharic", "am"}, {"Arabic", "ar"},
    {"Armenian", "hy"}, {"Azerbaijani", "az"}, {"Basque", "eu"}, {"Belarusian", "be"},
    {"Bengali", "bn"}, {"Bosnian", "bs"}, {"Bulgarian", "bg"}, {"Catalan", "ca"},
    {"Chinese", "zh"}, {"Corsican", "co"}, {"Croatian", "hr"}, {"Czech", "cs"},
    {"Danish", "da"}, {"Dutch", "nl"}, {"English", "EN"}, {"Esperanto", "eo"},
    {"Estonian", "et"}, {"Finnish", "fi"}, {"French", "fr"}, {"Frisian", "fy"},
    {"Galician", "gl"}, {"Georgian", "ka"}, {"German", "de"}, {"Greek", "el"},
    {"Gujarati", "gu"}, {"Haitian Creole", "ht"}, {"Hausa", "ha"}, {"Hebrew", "he"},
    {"Hindi", "hi"}, {"Hungarian", "hu"}, {"Icelandic", "is"}, {"Igbo", "ig"},
    {"Indonesian", "id"}, {"Irish", "ga"}, {"Italian", "it"}, {"Japanese", "ja"},
    {"Javanese", "jv"}, {"Kannada", "kn"}, {"Kazakh", "kk"}, {"Khmer", "km"},
    {"Korean", "ko"}, {"Kurdish", "ku"}, {"Kyrgyz", "ky"}, {"Lao ", "lo"},
    {"Latin ", "la"}, {"Latvian ", "lv"}, {"Lithuanian ", "lt"}, {"Luxembourgish ", "lb"},
    {"Macedonian ", "mk"}, {"Malagasy ", "mg"}, {"Malay", "ms"}, {"Maori ", "mi"},
    {"Mongolian ", "mn"}, {"Myanmar ", "my"}, {"Nepali  ", "ne"}, {"Norwegian   ", "no"},
    {"Persian ", "fa"}, {"Polish  ", "pl"}, {"Portuguese  ", "pt"}, {"Punjabi ", "pa"},
    {"Romanian", "ro"}, {"Russian", "ru"}, {"Serbian", "sr"}, {"Slovak", "sk"},
    {"Slovenian", "sl"}, {"Somali  ", "so"}, {"Spanish ", "es"}, {"Sundanese   ", "su"},
    {"Swahili ", "sw"}, {"Swedish ", "sv"}, {"Tagalog", "tl"}, {"Tamil", "ta"},
    {"Tatar", "tt"}, {"Thai ", "th"}, {"Turkish", "tr"}, {"Turkmen ", "tk"},
    {"Ukrainian", "uk"}, {"Vietnamese", "vi"}, {"Welsh", "cy"}, {"Yiddish", "yi"},
    {"Zulu", "zu"},
}};

}  // namespace sk::localisation
