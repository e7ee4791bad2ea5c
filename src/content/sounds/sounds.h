// The game's sounds, synthesised in code: no recordings ship with the game. Every sound is
// deterministic (same samples on every run) and peak-normalised just below full scale.
#pragma once
#include <span>
#include <string_view>

#include "platform/audio/clip.h"

namespace sk::content {

inline constexpr int kSoundRate = 44100;

// Every sound name, in a stable order.
std::span<const std::string_view> sound_names();

// A fresh synthesis of the named sound; nullptr for an unknown name. Costs up to a few tens of
// milliseconds (the music most), so prefer cached_sound() in the game.
AudioClipPtr make_sound(std::string_view name);

// The named sound read back from the disk cache of generated assets (see art.h), or
// synthesised and stored there when the cache holds no whole copy of it. nullptr if unknown.
AudioClipPtr stored_sound(std::string_view name);

// The named sound made (stored_sound) once per process and shared afterwards, so that every audio
// source playing it uses one clip (and the audio back-end one buffer). nullptr if unknown.
AudioClipPtr cached_sound(std::string_view name);

// True for the sounds made to be played looping ("motor", "music"): their last sample runs
// on into their first without a click.
bool sound_loops(std::string_view name);

}  // namespace sk::content
