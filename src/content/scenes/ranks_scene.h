// The rank screen "ranks": the player's rank among the two forces, the rank reward, the
// beginner's hint and the rating prompt, on the menu sky.
#pragma once
#include <array>
#include <string_view>

namespace sk {
class Engine;
}

namespace sk::content {

// The rank names, entry = the stored rank (0..27), and the titles of the two forces.
extern const std::array<std::string_view, 28> kRankNames;
inline constexpr std::string_view kFirstForce = "AZURE WING";
inline constexpr std::string_view kSecondForce = "STORM CROWN";

void register_ranks_scene(Engine& engine);

}  // namespace sk::content
