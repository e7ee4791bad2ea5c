/*
 * Escapes text for a URL query byte by byte, so "a b&c" becomes "a+b%26c" and a two-byte "é"
 * becomes "%c3%a9".
 */
#include <string>
#include <string_view>

#include "platform/web/web.h"

namespace sk::web {

std::string escape_url(std::string_view text) {
    static constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Unsigned, so bytes above 127 don't turn negative and break the range test or the kHex
        // index.
        const auto b = static_cast<unsigned char>(ch);
        if (b == ' ') {
            out += '+';
        } else if (b > 32 && b < 127 && kReserved.find(ch) == std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

}  // namespace sk::web
