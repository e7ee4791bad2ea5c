// The game's shared names, in one place: the stored keys that carry progress and settings
// between scenes and launches, and the names of scenes, tags, object messages, remote calls and
// templates through which components find and address each other. Components use these
// constants and never spell the strings themselves. Every string here is part of the stored
// data format or of what peers exchange: change none of them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/store.h"

namespace sk::vocab {

// ---------------------------------------------------------------- stored keys
namespace key {
// progress and economy
inline constexpr std::string_view skul = "skul";              // int: skull balance, the currency
inline constexpr std::string_view rank = "rank";              // int: 0..27, shown as 1..28
inline constexpr std::string_view rankplus = "rankplus";      // int: highest rank ever reached
inline constexpr std::string_view rank1 = "rank1";            // int: defeats in a row, 0, -1, -2
inline constexpr std::string_view rank2 = "rank2";            // int: victories in a row, 0, 1, 2
inline constexpr std::string_view rank10 = "rank10";          // int: enemy handicap, -10..1
inline constexpr std::string_view nagrada = "nagrada";        // int: 1 = a rank reward is due
inline constexpr std::string_view raketaplus = "raketaplus";  // int: smart rockets owned
inline constexpr std::string_view dopunax = "dopunax";        // int: 2 after the first rack reload
inline constexpr std::string_view avionb = "avionb";          // int: chosen plane 0..16
inline constexpr std::string_view avionce_prefix = "avionce"; // "avionce" + i, int: plane i owned
inline constexpr std::string_view mapep = "mapep";            // int: chosen map
inline constexpr std::string_view mape_suffix = "mape";       // i + "mape", int: map i owned
inline constexpr std::string_view tutorial = "tutorial";      // int: 1 = tutorial completed
inline constexpr std::string_view solo = "solo";              // int: 1 single-player, 0 networked
// settings
inline constexpr std::string_view okretanje = "okretanje";    // int: 0 touch drag, 1 tilt
inline constexpr std::string_view sensitiv = "sensitiv";      // float: steering multiplier
inline constexpr std::string_view music = "music";            // int: 1 = match music off
inline constexpr std::string_view kvalitet = "kvalitet";      // int: 1 = quality level 2
inline constexpr std::string_view ooo = "ooo";                // int: low-quality rule has run
inline constexpr std::string_view rezolucija = "rezolucija";  // int: render scale in tenths, 7 or 5
inline constexpr std::string_view rezx = "rezx";              // int: native width
inline constexpr std::string_view rezy = "rezy";              // int: native height
inline constexpr std::string_view rezac = "rezac";            // int: frame-rate test has run
inline constexpr std::string_view modpoc = "modpoc";          // int: written 0 at launch
// language
inline constexpr std::string_view pocjezik = "pocjezik";      // int: picker visited
inline constexpr std::string_view jezik = "jezik";            // int: chosen language row 0..84
inline constexpr std::string_view jez = "jez";                // string: language code
inline constexpr std::string_view jezik11 = "jezik11";        // string: language name, translated
inline constexpr std::string_view jezikgotov = "jezikgotov";  // int: a translation run completed
inline constexpr std::string_view jpromena = "jpromena";      // int: 1 = no change pending
inline constexpr std::string_view aba = "aba";                // int: last tapped picker row
// counters and one-time flags
inline constexpr std::string_view trelo = "trelo";            // int: hangar visits
inline constexpr std::string_view ratee = "ratee";            // int: rank-screen visits
inline constexpr std::string_view rate = "rate";              // int: 1 = answered the rating prompt
inline constexpr std::string_view objaskraj = "objaskraj";    // int: captain hint dismissed
// read, never written
inline constexpr std::string_view povecanje = "povecanje";    // float: terrain texture zoom
inline constexpr std::string_view lat = "lat";                // float
// networked play: the relay to play through, "host:port" ("" = a relay of the host's own, found
// on the local network)
inline constexpr std::string_view relay = "relay";            // string
// the desktop window as the player left it (F11, a drag of its border), for the next launch
inline constexpr std::string_view prozor = "prozor";          // int: 1 = in a window, 0 = full screen
inline constexpr std::string_view prozorx = "prozorx";        // int: the window's width, window units
inline constexpr std::string_view prozory = "prozory";        // int: the window's height, window units

inline constexpr int kPlaneCount = 17;
inline constexpr int kMapCount = 4;

// "avionce" + plane index in plain decimal ("avionce0").
std::string avionce(int plane);
// map index in plain decimal + "mape" ("2mape").
std::string mape(int map);
}  // namespace key

// The twenty interface texts in the order of a translation run. Each English text is also the
// key under which its translation is stored.
inline constexpr std::array<std::string_view, 20> kTranslatedTexts = {
    "CONTROLES",
    "TILT",
    "TOUCH",
    "Please send us your comments about the game, since the game is still in development.",
    "The blue arrow shows the position of the enemy plane",
    "When the circle turns red you fire a rocket and then the hit is more accurate",
    "Collect skulls so you can buy new planes",
    "Refill the rockets by passing through the refill sphere.",
    "You have completed the tutorial, For the rest, see for yourself, Good luck !!!!",
    "For two consecutive victories you get one rank higher, and for two consecutive defeats you fall one rank lower.",
    "WEAPONS LOADED",
    "SHIELD",
    "LIVES COMPLETED",
    "SPEED",
    "NUMBER OF ROCKETS",
    "RADAR RANGE",
    "MANEUVERABILITY",
    "LIVES",
    "AIRCRAFT DECOY FLARES",
    "YOU HAVE ENOUGH SKULLS TO BUY A NEW PLANE",
};

// The type a key is stored with: every key of the tables above, the "avionce"/"mape" families
// (plane 0..16, any map index), and the English texts (strings). Unknown keys: nullopt.
std::optional<StoreType> key_type(std::string_view key);
// Every fixed key with its type, in table order (families listed once per member).
struct KeyInfo {
    std::string name;
    StoreType type;
};
const std::array<KeyInfo, 41>& fixed_keys();

// ---------------------------------------------------------------- reading stored ints safely
// A store file can hold any int under any key (an old version, a hand edit, a broken disk).
// What feeds arithmetic is read through the range the key's meaning allows, so that no sum,
// product or negation can overflow, and balances grow with saturation.
inline constexpr int kTopRank = 27;            // ranks 0..27, shown as 1..28
inline constexpr int kLanguageRows = 85;       // rows of the language picker
inline constexpr int kMaxScreenSide = 16384;   // pixels, the largest native side we accept
struct IntRange {
    std::int32_t lo, hi;
};
// What an int key may hold ("rank" 0..27, "skul" 0 and up, "avionb" a plane index...); the
// whole int range for keys without a bound.
IntRange int_range(std::string_view key);
// The stored int, clamped into int_range(key): the value arithmetic on it may use.
std::int32_t stored_int(const Store& s, std::string_view key);
// The stored int clamped into [lo, hi], for a bound the caller knows better (lo <= hi).
std::int32_t stored_int(const Store& s, std::string_view key, std::int32_t lo, std::int32_t hi);
// A stored index into `count` entries ("avionb" a plane, "mapep" a map): one outside
// 0..count-1 reads 0, the first entry, which is what the match falls back to flying.
int stored_index(const Store& s, std::string_view key, int count);
// The stored float clamped into [lo, hi]; NaN or infinity reads as `fallback`.
float stored_float(const Store& s, std::string_view key, float lo, float hi, float fallback);
// a + b, held at the int32 bounds instead of overflowing: for balances that grow.
std::int32_t add_saturating(std::int32_t a, std::int32_t b);

// ---------------------------------------------------------------- scenes
namespace scene {
inline constexpr std::string_view launch = "launch";  // the first scene; never loaded by name
inline constexpr std::string_view rez_provera = "rez provera";
inline constexpr std::string_view jezik = "jezik";
inline constexpr std::string_view kon1 = "kon1";
inline constexpr std::string_view kontrole = "kontrole";
inline constexpr std::string_view ranks = "ranks";
inline constexpr std::string_view nebodrom = "nebodrom";
inline constexpr std::string_view mapa = "mapa";
inline constexpr std::string_view tutorial = "tutorial";
inline constexpr std::string_view room = "room";
inline constexpr std::string_view igra = "igra";
// compared with the loaded scene's name by the translator only; nothing loads them
inline constexpr std::string_view mat1 = "mat1";
inline constexpr std::string_view poc1 = "poc1";
inline constexpr std::string_view map1 = "map1";
}  // namespace scene

// ---------------------------------------------------------------- tags
namespace tag {
inline constexpr std::string_view player = "Player";
inline constexpr std::string_view pray = "pray";
inline constexpr std::string_view skriven = "skriven";
inline constexpr std::string_view grana = "grana";
inline constexpr std::string_view beba = "beba";
inline constexpr std::string_view lobanja = "lobanja";
inline constexpr std::string_view zdravlje = "zdravlje";
inline constexpr std::string_view stit = "stit";
inline constexpr std::string_view dopuna = "dopuna";
inline constexpr std::string_view skor = "skor";
inline constexpr std::string_view prevod = "prevod";
inline constexpr std::string_view spawn = "spawn";
inline constexpr std::string_view centar = "centar";
inline constexpr std::string_view main_camera = "MainCamera";
inline constexpr std::string_view vodaa = "vodaa";
inline constexpr std::string_view voda = "voda";
inline constexpr std::string_view avion = "avion";
inline constexpr std::string_view eagle = "eagle";
inline constexpr std::string_view orlica = "orlica";
}  // namespace tag

// ---------------------------------------------------------------- object messages
namespace message {
inline constexpr std::string_view destroy = "destroy";  // to a single-player target: drop a skull, go
inline constexpr std::string_view cc2 = "cc2";          // to the hit counter: + 1
inline constexpr std::string_view strel = "strel";      // to the refill sphere: show the guide arrow
inline constexpr std::string_view dopunaa = "dopunaa";  // to the plane: reload without the banner
}  // namespace message

// ---------------------------------------------------------------- remote calls
namespace call {
inline constexpr std::string_view spaw = "spaw";
inline constexpr std::string_view des = "des";
inline constexpr std::string_view destroy_spaceship = "DestroySpaceship";
inline constexpr std::string_view cccc = "cccc";
inline constexpr std::string_view viktori1 = "viktori1";
// The defeat notice: the winner by kills tells the opponent's plane, whose match then ends too.
inline constexpr std::string_view poraz1 = "poraz1";
inline constexpr std::string_view skriv = "skriv";
inline constexpr std::string_view pray = "pray";
inline constexpr std::string_view destroy = "destroy";
inline constexpr std::string_view unis = "unis";
}  // namespace call

// Names given to objects that others find by name.
namespace object_name {
inline constexpr std::string_view respawned_plane = "avion";  // a plane recreated by the respawner
inline constexpr std::string_view wing_left = "wing_left";    // the night bird's wings, flapped
inline constexpr std::string_view wing_right = "wing_right";
}  // namespace object_name

// The offline room a single-player match runs in.
inline constexpr std::string_view kOfflineRoom = "zox";

// ---------------------------------------------------------------- templates
// Spawned through the networking package (the same name on every device) or copied locally.
namespace templ {
inline constexpr std::array<std::string_view, 4> maps = {"map_wyoming", "map_loch", "map_uvac", "map_siberia"};
std::string plane(int index);  // "plane0" .. "plane16"
inline constexpr std::string_view plane_explosion = "plane_explosion";
inline constexpr std::string_view player_rocket = "rocket";
inline constexpr std::string_view simple_rocket = "simple_rocket";
inline constexpr std::string_view enemy_rocket = "enemy_rocket";
inline constexpr std::string_view rocket_explosion = "rocket_explosion";
inline constexpr std::string_view enemy_explosion = "enemy_explosion";
// Local blasts sized to the bigger and smaller prey.
inline constexpr std::string_view bomber_explosion = "bomber_explosion";
inline constexpr std::string_view airship_explosion = "airship_explosion";
inline constexpr std::string_view bird_explosion = "bird_explosion";
inline constexpr std::string_view water_splash = "water_splash";
inline constexpr std::string_view launch_flash = "launch_flash";
inline constexpr std::string_view score_probe = "score_probe";
inline constexpr std::string_view nep = "nep";                // the ordinary prey: an enemy plane
inline constexpr std::string_view b2 = "b2";                  // the bomber
inline constexpr std::string_view nocnaptica = "nocnaptica";  // the night bird
inline constexpr std::string_view airship = "airship";
inline constexpr std::string_view skull = "skull";
inline constexpr std::string_view health = "health";
inline constexpr std::string_view shield = "shield";
inline constexpr std::string_view radar_dot = "radar_dot";              // a prey's dot on the radar
inline constexpr std::string_view radar_rocket_dot = "radar_rocket_dot";  // a rocket's dot on the radar
inline constexpr std::string_view smoke = "smoke";
inline constexpr std::string_view offline_starter = "offline_starter";
// Everything a networked match spawns through the networking package: the maps, the planes,
// the plane's explosion, both sides' rockets and their explosions. A relay refuses other names.
std::vector<std::string> networked();
}  // namespace templ

namespace call {
// Every remote call of the game, in the order listed above.
inline constexpr std::array<std::string_view, 10> all = {spaw, des, destroy_spaceship, cccc, viktori1,
                                                         skriv, pray, destroy, unis, poraz1};
}  // namespace call

}  // namespace sk::vocab
