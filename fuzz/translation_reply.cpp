// Replies of the translation endpoint come from the network. Whatever the bytes, reading one
// ends in a translation or in nothing; a translation is never empty, since an empty text would
// be stored as a language's wording.
#include <cstddef>
#include <cstdint>
#include <string>

#include "localisation/translator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (auto text = sk::localisation::translation_from_reply(body); text && text->empty()) __builtin_trap();
    return 0;
}
