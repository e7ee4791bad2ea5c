// The house-ad provider: interstitials that advertise the game's own planes and maps. It needs no
// network and no account: an ad "loads" after a short delay drawn from its own seeded random
// source (so a run replays exactly without disturbing the game's random numbers), and shows a
// full-screen card the game drew, with a close button.
//
// How the card covers the game: show() creates one object in the running scene whose component
// draws the card in the GUI pass. Created last, it draws after everything the scene drew, so the
// card is on top in the window and in the GUI recorder alike. While it shows, the provider's
// poller (it runs before any component each frame) takes the frame's presses, releases, keys and
// pointer movement away from the game, as an ad shown by the system would: the scene beneath
// sees no button press, no Escape and no drag. A tap (press and release while the card shows) or
// Escape / the back key closes it. The scene goes on running beneath, unchanged.
//
// Timing is in unscaled time (the engine's realtime): an ad loads while the game is paused too.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/gui/gui_types.h"
#include "platform/render/image.h"

namespace sk {

class Engine;

namespace ads {

// The interstitial unit id this build asks for (a build setting, SK_AD_UNIT_ID).
const std::string& interstitial_unit_id();

// What one card shows; the game draws the pictures and writes the words.
struct HouseCard {
    std::string kicker;     // the small line over the title ("NEW IN THE HANGAR")
    std::string title;      // the plane's or the map's name
    std::string body;       // a line or two of selling text
    std::string price;      // shown beside `price_icon`; "" for none
    TexturePtr picture;     // the hero picture, fitted into the middle of the card
    TexturePtr backdrop;    // the full-screen background
    TexturePtr price_icon;
    TexturePtr close;       // the close button's picture
};

// Makes the card of an ad whose load has just completed. `pick` is a number from the provider's
// random source for choosing among the candidates. nullopt: nothing to advertise, and the ad
// never loads (a network without fill).
using CardMaker = std::function<std::optional<HouseCard>(Engine& engine, std::uint32_t pick)>;

struct HouseAdsOptions {
    std::uint64_t seed = 1;
    // Seconds of unscaled time, drawn uniformly between the bounds (equal bounds: exactly that).
    float init_delay_min = 0.2f, init_delay_max = 0.6f;
    float load_delay_min = 1.0f, load_delay_max = 3.0f;
};

class HouseAds final : public AdService {
public:
    // The engine must outlive the provider; a provider the engine owns goes before its pollers.
    explicit HouseAds(Engine& engine, HouseAdsOptions options = {});
    ~HouseAds() override;
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    // Starts initialising on the first call; later calls change nothing. Each handler runs once,
    // when initialisation completes (at once if it already has), between frames.
    void initialise(std::function<void()> on_done) override;
    // A request before initialisation has completed starts it and loads when it completes.
    std::unique_ptr<Interstitial> create_interstitial(const std::string& unit_id) override;

    void set_card_maker(CardMaker maker);
    bool initialised() const;
    // Live interstitials of this provider (tests look at their state).
    std::size_t live_interstitials() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    int poller_ = 0;
};

// Draws a showing card; made by Interstitial::show, removes itself once the card has closed.
class HouseAdCard : public Component {
public:
    struct Shown;
    std::weak_ptr<Shown> shown;

    void update() override;
    void on_gui() override;

private:
    SkinPtr skin_;
};

}  // namespace ads
}  // namespace sk
