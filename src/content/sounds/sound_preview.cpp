// Writes every game sound as a WAV file into a folder, so that the team can listen to them.
// Usage: sound_preview [folder]   (default: ./sounds)
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/sounds/sounds.h"
#include "content/sounds/wav.h"

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "sounds";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "sound_preview: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    int failures = 0;
    for (std::string_view name : sk::content::sound_names()) {
        const sk::AudioClipPtr clip = sk::content::make_sound(name);
        const std::filesystem::path path = folder / (std::string(name) + ".wav");
        if (!clip || !sk::content::write_wav(path, *clip)) {
            std::fprintf(stderr, "sound_preview: could not write %s\n", path.c_str());
            ++failures;
            continue;
        }
        std::printf("%-14s %6.2f s  %d ch%s  %s\n", std::string(name).c_str(), clip->seconds(), clip->channels,
                    sk::content::sound_loops(name) ? "  loop" : "", path.c_str());
    }
    return failures == 0 ? 0 : 1;
}
