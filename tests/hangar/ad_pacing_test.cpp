// The hangar's interstitial: the black cover of the first 4.5 s, the one show attempt, the ad
// that loads too late, the house card over the game and its dismissal, the release when the
// hangar is left; and the house-ad provider's initialisation, seeded delays and cards.
#include "hangar_fixture.h"

namespace sk::testing {
namespace {

namespace key = vocab::key;

// Looks for the card's own skin in the elements drawn last, so a show or a dismissal appears here
// only once a frame has been stepped.
bool card_drawn(const Hangar& h) { return h.skin_drawn("house ad"); }

TEST_F(Hangar, CoverLastsFourAndAHalfSecondsThenTheLoadedAdShowsOverEverything) {
    use_house_ads(1.0f);
    enter();
    EXPECT_EQ(label("loading...")->rect, (Rect{142, 360, 720, 60}));
    EXPECT_EQ(label("loading...")->font_size, kH / 18);
    // The end counts from timad rather than from zero on the clock, so the frame spent in enter()
    // does not shift the bounds below.
    const float end = hangar().timad + menus::meniav::kAdCover;
    while (hangar().ad == 0) {
        ASSERT_TRUE(covered() || engine.now() >= end) << "at " << engine.now();
        ASSERT_FALSE(card_drawn(*this));
        // Two frames of grace past the end: if the attempt never comes, the test stops here
        // instead of looping for ever.
        ASSERT_LT(engine.now(), end + 2.0f * kDt);
        if (engine.now() > 1.1f) {
            ASSERT_TRUE(hangar().interstitial->is_loaded());  // loaded, kept for the attempt
        }
        step();
    }
    EXPECT_GT(engine.now(), end);
    EXPECT_FALSE(covered());
    EXPECT_TRUE(hangar().interstitial->showing());
    // showing() is already true, but the card's elements are looked for only after one more frame
    // has drawn them.
    step();
    ASSERT_TRUE(card_drawn(*this));
    EXPECT_EQ(drawn().back().skin, "house ad");  // drawn after everything the hangar drew
    EXPECT_NE(label("NEW IN THE HANGAR"), nullptr);
    run_until(20.0f);
    EXPECT_TRUE(card_drawn(*this));  // it stays until the player closes it
}

TEST_F(Hangar, AnAdThatLoadsAfterTheCoverIsNotShownThisVisit) {
    use_house_ads(5.0f);
    enter();
    run_until(4.6f);
    EXPECT_EQ(hangar().ad, 1);
    EXPECT_FALSE(covered());
    run_until(8.0f);
    EXPECT_TRUE(hangar().interstitial->is_loaded());
    EXPECT_FALSE(hangar().interstitial->showing());
    EXPECT_FALSE(card_drawn(*this));
    EXPECT_EQ(engine.find("house ad"), nullptr);
}

TEST_F(Hangar, WithoutAnAdProviderTheCoverStillLastsItsTimeAndTheHangarGoesOn) {
    enter();  // the engine's own provider never loads
    // 4.45 and 4.6 stand three frames before and six after the 4.5 s end, so the check does not
    // depend on the exact frame in which the cover goes.
    run_until(4.45f);
    EXPECT_TRUE(covered());
    run_until(4.6f);
    EXPECT_FALSE(covered());
    EXPECT_EQ(hangar().ad, 1);
    EXPECT_NE(label("YELLOWJACK"), nullptr);
}

TEST_F(Hangar, ControlsUnderTheCoverStillWorkAndLeavingSkipsTheShowAndReleasesTheAd) {
    use_house_ads(1.0f);
    // Only an owned plane's choice is stored, so plane 1 is made owned for the arrow press to
    // leave a trace in avionb.
    store.set_int(key::avionce(1), 1);
    enter();
    arrows(1);
    run_until(0.3f);
    EXPECT_TRUE(covered());
    EXPECT_EQ(store.get_int(key::avionb), 1);
    EXPECT_EQ(house->live_interstitials(), 1u);
    tap_centre(next_button());
    EXPECT_EQ(engine.scene_name(), vocab::scene::mapa);
    EXPECT_EQ(house->live_interstitials(), 0u);
    // Runs past both the load at 1 s and the cover's end at 4.5 s, when an ad still alive could
    // have appeared over the map.
    run_until(7.0f);
    EXPECT_EQ(engine.find("house ad"), nullptr);
}

struct Dismissal {
    const char* name;
    const char* key;  // null: a tap on the next button's place
};
class Card : public Hangar, public ::testing::WithParamInterface<Dismissal> {};

TEST_P(Card, ClosesOnATapOrTheBackKeysAndTheHangarBeneathTakesNothing) {
    use_house_ads(0.5f);
    enter();
    run_until(4.7f);
    ASSERT_TRUE(card_drawn(*this));
    // A tap on the card where the next button lies beneath, or a key.
    if (GetParam().key) {
        // Here key is the fixture's method; in key::skul the same word is the namespace alias,
        // because lookup before :: passes over functions.
        key(GetParam().key);
    } else {
        tap_centre(next_button());
    }
    EXPECT_FALSE(hangar().interstitial->showing());
    EXPECT_FALSE(card_drawn(*this));
    step(2);
    EXPECT_EQ(engine.scene_name(), vocab::scene::nebodrom);  // the press was the card's
    EXPECT_EQ(engine.find("house ad"), nullptr);
    EXPECT_NE(label("YELLOWJACK"), nullptr);
    // The hangar answers again once the card has gone.
    tap_centre(right_arrow());
    EXPECT_EQ(hangar().a, 1);
}
INSTANTIATE_TEST_SUITE_P(Hangar, Card,
                         ::testing::Values(Dismissal{"Tap", nullptr}, Dismissal{"Escape", "escape"},
                                           Dismissal{"BackKey", "ac back"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Hangar, WhileTheCardShowsNoPressDragOrHeldPointerReachesTheHangar) {
    use_house_ads(0.5f);
    store.set_int(key::skul, 40);  // the hint is up beneath the card
    enter();
    run_until(4.7f);
    ASSERT_TRUE(card_drawn(*this));
    InputState& in = engine.input();
    in.begin_frame();
    // The arrow's corner is at (1008, 360) from the top left, so this point is (1013, 365) there
    // and (1013, 355) for the pointer, which counts y from the bottom. It also lies below the top
    // fifth, where a press would dismiss the hint.
    in.pointer = {float(right_arrow().x + 5), float(kH) - float(right_arrow().y + 5)};
    in.pointer_down = in.pointer_held = true;
    in.touches = {Touch{0, in.pointer, {300, 0}, TouchPhase::Moved, 1}};
    in.axes["Mouse X"] = 20.0f;
    const float yaw = hangar().yy1;
    engine.step(kDt);
    in.touches.clear();
    step(10);  // still held
    EXPECT_EQ(hangar().yy1, yaw);
    EXPECT_EQ(hangar().yyy, 0.0f);
    EXPECT_EQ(hangar().objaskraj, 0);
    EXPECT_TRUE(card_drawn(*this));
    in.begin_frame();
    in.pointer_held = false;
    in.pointer_up = true;
    engine.step(kDt);  // the release ends the tap: the card closes, the arrow stays unpressed
    EXPECT_FALSE(card_drawn(*this));
    EXPECT_EQ(hangar().a, 0);
    EXPECT_EQ(store.get_int(key::objaskraj), 0);
}

// ---- the provider on its own

class HouseProvider : public Hangar {
protected:
    int done = 0;
    // Belongs to the derived part, so it is destroyed before the base's engine and the provider
    // that engine owns.
    std::unique_ptr<Interstitial> ad;
    void SetUp() override { engine.start_scene(std::string(vocab::scene::mapa)); }
    void make(float init_delay, float load_delay, std::uint64_t seed = 3) {
        ads::HouseAdsOptions o;
        o.seed = seed;
        // With minimum and maximum equal, the delay is fixed whatever the seed.
        o.init_delay_min = o.init_delay_max = init_delay;
        o.load_delay_min = o.load_delay_max = load_delay;
        auto p = std::make_unique<ads::HouseAds>(engine, o);
        house = p.get();
        house->set_card_maker(content::make_house_card);
        engine.set_ads(std::move(p));
    }
};

TEST_F(HouseProvider, InitialisingTwiceAndLoadingBeforeItCompletesLoadsOnceInitialised) {
    make(1.0f, 0.5f);
    engine.ads().initialise([this] { ++done; });
    ad = engine.ads().create_interstitial(ads::interstitial_unit_id());
    ad->request();
    engine.ads().initialise([this] { ++done; });
    ad->request();  // a second request changes nothing
    // Steps only as long as the clock stays below the 1.0 s initialisation, so nothing may have
    // completed in any of these frames.
    while (engine.time().realtime + kDt < 1.0) {
        step();
        ASSERT_EQ(done, 0);
        ASSERT_FALSE(ad->is_loaded());
    }
    step(2);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(house->initialised());
    EXPECT_FALSE(ad->is_loaded());
    // 1.0 s to initialise, then 0.5 s to load, plus three frames of slack: the load delay starts
    // at initialisation, not at the request.
    run_until(1.55f);
    EXPECT_TRUE(ad->is_loaded());
    engine.ads().initialise([this] { ++done; });  // already initialised: at once
    EXPECT_EQ(done, 3);
    step(60);
    EXPECT_EQ(done, 3);
}

TEST_F(HouseProvider, TheSameSeedLoadsOnTheSameFrameWithinTheDefaultBounds) {
    auto frame_loaded = [](std::uint64_t seed) {
        Engine e;
        ads::HouseAdsOptions o;
        o.seed = seed;
        auto p = std::make_unique<ads::HouseAds>(e, o);
        p->set_card_maker(content::make_house_card);
        auto one = p->create_interstitial("unit");
        e.set_ads(std::move(p));
        // Nothing calls initialise here: the request alone has to bring the provider to a loaded
        // ad.
        one->request();
        for (int f = 1; f < 600; ++f) {
            e.step(kDt);
            if (one->is_loaded()) return f;
        }
        return -1;
    };
    const int a = frame_loaded(11);
    EXPECT_EQ(frame_loaded(11), a);
    // Only the load delay bounds it from below, as initialisation can only add time; a load that
    // never comes returns -1 and fails here.
    EXPECT_GE(a, int(ads::HouseAdsOptions{}.load_delay_min * 60.0f));
    EXPECT_LE(a, int((ads::HouseAdsOptions{}.load_delay_max + ads::HouseAdsOptions{}.init_delay_max) * 60.0f) + 2);
}

TEST_F(HouseProvider, NothingLeftToAdvertiseMeansNoAd) {
    for (int i = 0; i < vocab::key::kPlaneCount; ++i) store.set_int(key::avionce(i), 1);
    // Map 0 stays unset and still no ad may come, so it must not count as something to advertise.
    for (int i = 1; i < vocab::key::kMapCount; ++i) store.set_int(key::mape(i), 1);
    make(0.0f, 0.2f);
    ad = engine.ads().create_interstitial("unit");
    ad->request();
    step(120);
    EXPECT_FALSE(ad->is_loaded());
    ad->show();
    EXPECT_FALSE(ad->showing());
}

TEST_F(HouseProvider, CardsAdvertiseOnlyWhatIsNotOwned) {
    for (int i = 0; i < vocab::key::kPlaneCount; ++i)
        if (i != 9) store.set_int(key::avionce(i), 1);
    for (int i = 1; i < vocab::key::kMapCount; ++i) store.set_int(key::mape(i), 1);
    // With plane 9 as the single candidate, each pick has to land on the same card, however large
    // the number.
    for (std::uint32_t pick : {0u, 1u, 977u}) {
        auto card = content::make_house_card(engine, pick);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->title, "REDLINE");
        // 30 x 9 x 9 = 2430 before the supplement, the same rule that gives 7680 for plane 16.
        EXPECT_EQ(card->price, std::to_string(30 * 81 + content::plane_supplements()[9]));
        ASSERT_TRUE(card->picture);
        EXPECT_GT(card->picture->width(), 0);
    }
    store.set_int(key::avionce(9), 1);
    store.set_int(key::mape(2), 0);
    auto map = content::make_house_card(engine, 5);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->kicker, "NEW HUNTING GROUND");
    EXPECT_TRUE(map->price.empty());
    EXPECT_EQ(map->picture->name, "map_Uvac");
}

}  // namespace
}  // namespace sk::testing
