/*
 * Serves the game's own full-screen cards through the ad interface, imitating a provider's delays.
 * A poller registered with the engine drives everything: its tick finishes initialisation,
 * completes due loads and lets a showing card take the frame's input. Each interstitial keeps its
 * own phase and shares a small record with the component that draws its card, so clearing one flag
 * there takes the card down. The provider and its interstitials share one state object, whose
 * engine pointer is not owned and must outlive them.
 */
#include "platform/ads/house_ads.h"

#include <algorithm>
#include <utility>

#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"

#ifndef SK_AD_UNIT_ID
// Used only when the build defines no unit id of its own.
#define SK_AD_UNIT_ID "skelvarion-house/interstitial/hangar"
#endif

namespace sk::ads {

const std::string& interstitial_unit_id() {
    static const std::string id = SK_AD_UNIT_ID;
    return id;
}

// What the card's drawing component and its interstitial share: the card, and whether it is up.
struct HouseAdCard::Shown {
    HouseCard card;
    bool showing = false;
    bool press_began = false;  // a press began while the card was up (a tap closes it)
};

namespace {

// Idle goes to Loading on request, then to Loaded or NoFill, and from Loaded through Showing to
// Closed. Nothing leads back to Idle, so one interstitial shows at most one card.
enum class Phase { Idle, Loading, Loaded, NoFill, Showing, Closed };

// Accepts careless bounds: negatives become 0 and a high bound below the low one is raised to it,
// so 2 and 1 give exactly 2. Equal bounds take no number from the generator.
float draw_between(Random& r, float lo, float hi) {
    lo = std::max(lo, 0.0f);
    hi = std::max(hi, lo);
    return lo == hi ? lo : r.range(lo, hi);
}

}  // namespace

class HouseInterstitial;

struct HouseAds::State {
    Engine* engine = nullptr;
    HouseAdsOptions options;
    Random random;
    bool init_started = false;
    bool init_done = false;
    double init_done_at = 0.0;
    std::vector<std::function<void()>> waiting;  // initialisation handlers not yet run
    CardMaker maker;
    // Not owned: each interstitial adds itself when constructed and removes itself when destroyed,
    // so no dangling pointer stays here.
    std::vector<HouseInterstitial*> live;

    double clock() const { return engine->time().realtime; }
    // Only the first call draws a delay; later calls leave the finishing time alone.
    void start_init() {
        if (init_started) return;
        init_started = true;
        init_done_at = clock() + draw_between(random, options.init_delay_min, options.init_delay_max);
    }
    void tick();
};

class HouseInterstitial final : public Interstitial {
public:
    HouseInterstitial(std::shared_ptr<HouseAds::State> state, std::string unit)
        : state_(std::move(state)), unit_(std::move(unit)), shown_(std::make_shared<HouseAdCard::Shown>()) {
        state_->live.push_back(this);
    }
    ~HouseInterstitial() override {
        // Released with its scene: a card still up goes with it.
        shown_->showing = false;
        auto& v = state_->live;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }

    void request() override {
        // One ad per interstitial: a second request while it loads or after it loaded changes nothing.
        if (phase_ != Phase::Idle) return;
        State& s = *state_;
        s.start_init();
        // Loading cannot begin before initialisation ends. At clock 10 with initialisation due at
        // 12, a drawn delay of 3 makes the ad ready at 15; had initialisation ended at 4, it would
        // be ready at 13.
        const double from = std::max(s.clock(), s.init_done_at);
        ready_at_ = from + draw_between(s.random, s.options.load_delay_min, s.options.load_delay_max);
        phase_ = Phase::Loading;
    }
    bool is_loaded() const override { return phase_ == Phase::Loaded; }
    void show() override {
        if (phase_ != Phase::Loaded) return;
        phase_ = Phase::Showing;
        shown_->showing = true;
        shown_->press_began = false;
        // The card is a separate object that watches the shared record and destroys itself once
        // the flag drops, so no pointer to it is kept here.
        Object& o = state_->engine->create("house ad");
        o.add<HouseAdCard>().shown = shown_;
    }
    bool showing() const override { return phase_ == Phase::Showing; }

    // Between frames: the load completes; a showing card takes the frame's input.
    void tick(double now) {
        if (phase_ == Phase::Loading && now >= ready_at_) {
            State& s = *state_;
            std::optional<HouseCard> card;
            // The maker is called once per load, with the upper half of a 64-bit random number.
            // Without a maker, or when it returns no card, the phase ends at NoFill and
            // is_loaded() stays false.
            if (s.maker) card = s.maker(*s.engine, std::uint32_t(s.random.next_u64() >> 32));
            if (card) {
                shown_->card = std::move(*card);
                phase_ = Phase::Loaded;
            } else {
                phase_ = Phase::NoFill;
            }
        }
    }
    // Returns true even in the frame that closes the card, so the closing tap or key is withheld
    // from the game as well.
    bool take_input(InputState& in) {
        if (phase_ != Phase::Showing) return false;
        bool close = in.key_down("escape") || in.key_down("ac back");
        if (in.pointer_down) shown_->press_began = true;
        // The release counts only if its press began under the card; letting go of the press that
        // opened it does not close it. A press and release within one frame do close it.
        if (in.pointer_up && shown_->press_began) close = true;
        if (close) {
            phase_ = Phase::Closed;
            shown_->showing = false;
        }
        return true;
    }

private:
    using State = HouseAds::State;
    // Shared ownership keeps the state alive for the destructor's erase even if the provider is
    // destroyed first.
    std::shared_ptr<State> state_;
    std::string unit_;
    std::shared_ptr<HouseAdCard::Shown> shown_;
    Phase phase_ = Phase::Idle;
    double ready_at_ = 0.0;
};

void HouseAds::State::tick() {
    const double now = clock();
    if (init_started && !init_done && now >= init_done_at) {
        init_done = true;
        // Taken out of the list before running: a handler may call initialise() again, which now
        // finds init_done set and runs its callback at once instead of growing the list being
        // walked.
        auto handlers = std::move(waiting);
        waiting.clear();
        for (auto& h : handlers)
            if (h) h();
    }
    InputState& in = engine->input();
    bool covered = false;
    // A copy: a card maker may create or release interstitials.
    std::vector<HouseInterstitial*> ads = live;
    for (HouseInterstitial* ad : ads) {
        // An earlier card maker in this pass may have released this one, so the pointer is looked
        // up in the current list before it is used.
        if (std::find(live.begin(), live.end(), ad) == live.end()) continue;
        ad->tick(now);
        // take_input() stands on the left so that it runs for each ad; with covered first, the
        // short circuit would skip it after the first showing card.
        covered = ad->take_input(in) || covered;
    }
    if (covered) {
        // The card is over the game: what happened once this frame was the card's.
        in.pointer_down = in.pointer_up = false;
        in.keys_down.clear();
        for (auto& [name, value] : in.axes) value = 0.0f;
        for (Touch& t : in.touches) t.delta = glm::vec2(0.0f);
    }
}

HouseAds::HouseAds(Engine& engine, HouseAdsOptions options) : state_(std::make_shared<State>()) {
    state_->engine = &engine;
    state_->options = options;
    state_->random.reseed(options.seed);
    // The engine's stored callback holds the state weakly, so it does not prolong its life.
    std::weak_ptr<State> weak = state_;
    poller_ = engine.add_poller([weak] {
        if (auto s = weak.lock()) s->tick();
    });
}

HouseAds::~HouseAds() { state_->engine->remove_poller(poller_); }

// Before initialisation is done the handler is queued for a later tick; afterwards it runs inside
// this call.
void HouseAds::initialise(std::function<void()> on_done) {
    state_->start_init();
    if (state_->init_done) {
        if (on_done) on_done();
    } else if (on_done) {
        state_->waiting.push_back(std::move(on_done));
    }
}

std::unique_ptr<Interstitial> HouseAds::create_interstitial(const std::string& unit_id) {
    return std::make_unique<HouseInterstitial>(state_, unit_id);
}

void HouseAds::set_card_maker(CardMaker maker) { state_->maker = std::move(maker); }
bool HouseAds::initialised() const { return state_->init_done; }
std::size_t HouseAds::live_interstitials() const { return state_->live.size(); }

// ---------------------------------------------------------------- the card

void HouseAdCard::update() {
    // The lock fails once the interstitial is gone, so a card whose owner was released removes
    // itself too.
    auto s = shown.lock();
    if (!s || !s->showing) engine().destroy(&object());
}

void HouseAdCard::on_gui() {
    auto s = shown.lock();
    if (!s || !s->showing) return;
    const HouseCard& c = s->card;
    Gui& g = gui();
    const float W = float(screen_width()), H = float(screen_height());
    // Built on the first draw and kept for the card's life. Hover and active copy the normal look,
    // so the button does not change under the pointer.
    if (!skin_) {
        skin_ = std::make_shared<Skin>();
        skin_->name = "house ad";
        skin_->label.alignment = TextAnchor::MiddleCenter;
        skin_->label.word_wrap = true;
        skin_->button.normal.background = make_texture("house_ad_clear", Image(1, 1));
        skin_->button.hover = skin_->button.active = skin_->button.normal;
    }
    g.skin = skin_;
    g.color = glm::vec4(1.0f);
    if (c.backdrop) g.draw_texture(Rect{0, 0, W, H}, c.backdrop, ScaleMode::ScaleAndCrop);

    GuiStyle text = skin_->label;
    // The size is a divisor of the screen height: 24 on a 1080-pixel screen gives 45-pixel text,
    // and never less than 1. The style is reused between lines, so each call sets size, colour and
    // weight anew.
    auto line = [&](const Rect& r, const std::string& words, float size, glm::vec4 colour, bool bold) {
        if (words.empty()) return;
        text.font_size = std::max(1, int(H / size));
        text.normal.text_color = colour;
        text.bold = bold;
        g.label(r, words, text);
    };
    const glm::vec4 gold(1.0f, 0.83f, 0.35f, 1.0f), white(1.0f), soft(0.82f, 0.88f, 0.96f, 1.0f);

    GuiStyle badge = skin_->label;
    badge.font_size = std::max(1, int(H / 34));
    badge.alignment = TextAnchor::MiddleLeft;
    badge.normal.text_color = glm::vec4(1.0f, 1.0f, 1.0f, 0.7f);
    g.label(Rect{H / 30, H / 40, W / 3, H / 20}, "AD", badge);

    line(Rect{W * 0.1f, H * 0.05f, W * 0.8f, H * 0.07f}, c.kicker, 24.0f, gold, true);
    line(Rect{W * 0.05f, H * 0.11f, W * 0.9f, H * 0.12f}, c.title, 10.0f, white, true);
    if (c.picture) g.draw_texture(Rect{W * 0.12f, H * 0.24f, W * 0.76f, H * 0.48f}, c.picture, ScaleMode::ScaleToFit);
    line(Rect{W * 0.12f, H * 0.72f, W * 0.76f, H * 0.1f}, c.body, 26.0f, soft, false);
    if (!c.price.empty()) {
        const float icon = H / 11;
        GuiStyle price = skin_->label;
        price.font_size = std::max(1, int(H / 13));
        price.alignment = TextAnchor::MiddleLeft;
        price.bold = true;
        price.normal.text_color = white;
        // Estimates the text width at 0.62 of the font size per byte, to centre icon and price
        // together. With H 1430, W 2000 and a three-character price: icon 130, font 110, width
        // about 335, so x is about 833.
        const float width = icon + float(price.font_size) * 0.62f * float(c.price.size());
        const float x = (W - width) * 0.5f, y = H * 0.82f;
        if (c.price_icon) g.draw_texture(Rect{x, y, icon, icon}, c.price_icon);
        g.label(Rect{x + icon * 1.1f, y, W / 2, icon}, c.price, price);
    }
    line(Rect{W * 0.1f, H * 0.93f, W * 0.8f, H * 0.05f}, "Tap anywhere to close", 40.0f,
         glm::vec4(1.0f, 1.0f, 1.0f, 0.6f), false);

    // The close button; the provider closes the card on any tap, this marks where to tap.
    const float size = H / 9;
    const Rect close{W - size - H / 30, H / 30, size, size};
    // The result is ignored because take_input() does the closing.
    g.button(close, "");
    if (c.close) g.draw_texture(close, c.close);
}

}  // namespace sk::ads
