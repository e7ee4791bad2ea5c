// The hangar "nebodrom": the row of seventeen planes under their lamps, the viewing rig with the
// camera and the hangar component, and the house-ad cards that advertise what the player does
// not own yet.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ads/house_ads.h"

namespace sk {
class Engine;
}

namespace sk::content {

inline constexpr const char* kHangarRig = "hangar rig";

// Plane names by index, and each plane's price supplement in skulls (on top of 30·i²).
const std::array<std::string_view, 17>& plane_names();
const std::array<int, 17>& plane_supplements();

void register_hangar_scene(Engine& engine);

// A card for a plane or map the player does not own yet (chosen by `pick`), nullopt when
// everything is owned. The house-ad provider calls it when an ad loads.
std::optional<ads::HouseCard> make_house_card(Engine& engine, std::uint32_t pick);

}  // namespace sk::content
