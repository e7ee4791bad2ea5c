// The advertising layer: the few operations the game asks of an ad provider. The hangar requests
// one full-screen interstitial per visit and shows it if it has loaded in time; the controls
// screen initialises the provider. A provider that never loads (NullAds) serves tests and builds
// without ads.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace sk {

// One interstitial ad: loads in the background once requested, shows once.
class Interstitial {
public:
    virtual ~Interstitial() = default;
    // Starts loading with a default request; loading goes on between frames.
    virtual void request() = 0;
    virtual bool is_loaded() const = 0;
    // Covers the game until the player closes it; does nothing unless loaded.
    virtual void show() = 0;
    virtual bool showing() const { return false; }
};

class AdService {
public:
    virtual ~AdService() = default;
    // May be called again (every controls-screen start); the result is not waited for.
    virtual void initialise(std::function<void()> on_done) = 0;
    virtual std::unique_ptr<Interstitial> create_interstitial(const std::string& unit_id) = 0;
};

// Never loads an ad.
class NullAds final : public AdService {
public:
    void initialise(std::function<void()> on_done) override {
        if (on_done) on_done();
    }
    std::unique_ptr<Interstitial> create_interstitial(const std::string&) override {
        struct Never final : Interstitial {
            void request() override {}
            bool is_loaded() const override { return false; }
            void show() override {}
        };
        return std::make_unique<Never>();
    }
};

}  // namespace sk
