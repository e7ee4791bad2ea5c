// Input scripts are written by hand or by tools: any bytes must load, or be refused with a
// message naming the line, and whatever loads must apply to frames without fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sk::InputScript script;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!script.load_text(text, error)) {
        if (error.find("line ") == std::string::npos) __builtin_trap();  // every refusal names its line
        return 0;
    }
    sk::InputState input;
    const std::uint64_t last = std::min<std::uint64_t>(script.last_frame(), 64);
    for (std::uint64_t frame = 0; frame <= last + 1; ++frame) script.apply(frame, input);
    return 0;
}
