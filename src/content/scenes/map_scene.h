// The map screen "mapa": a desk globe with a marker per map, its shop and the way on to play.
#pragma once
#include <array>
#include <string_view>

#include "platform/core/engine.h"

namespace sk::content {

// The maps as the shop sells them, in map order.
struct MapOffer {
    std::string_view name;
    int price;         // skulls
    float latitude;    // where the map's marker stands on the globe, degrees
    float longitude;
};
const std::array<MapOffer, 4>& map_offers();

void register_map_scene(Engine& engine);

}  // namespace sk::content
