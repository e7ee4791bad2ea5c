// A headless engine with the game's scenes, its web requests going to a translation endpoint of
// the test's own on 127.0.0.1, stepped frame by frame with input set by the test.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "content/scenes/game_scenes.h"
#include "fake_endpoint.h"
#include "localisation/jezici.h"
#include "localisation/translator.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "platform/web/curl_web.h"
#include "vocabulary/vocabulary.h"

namespace sk::testing {

// The libcurl service, counting the requests the game starts (a request cancelled before it
// reached the endpoint still counts).
class CountingWeb final : public web::WebService {
public:
    explicit CountingWeb(web::WebLimits limits) : inner_(limits) {}
    web::WebRequest get(const std::string& url, web::WebCallback done) override {
        ++started;
        return inner_.get(url, std::move(done));
    }
    void poll() override { inner_.poll(); }
    std::size_t in_flight() const override { return inner_.in_flight(); }
    int started = 0;

private:
    web::CurlWeb inner_;
};

class LanguageDriver : public ::testing::Test {
protected:
    FakeEndpoint server;
    Engine engine;
    CountingWeb* web = nullptr;
    static constexpr float kDt = 1.0f / 60.0f;

    LanguageDriver() {
        content::register_game(engine);
        web::WebLimits limits;
        limits.connect_timeout_ms = 1000;
        limits.total_timeout_ms = 600;
        auto counting = std::make_unique<CountingWeb>(limits);
        web = counting.get();
        engine.set_web(std::move(counting));
        localisation::set_translate_base(server.base());
    }

    Store& store() { return engine.store(); }
    InputState& in() { return engine.input(); }
    void start(std::string_view scene) { engine.start_scene(std::string(scene)); }

    // One frame, with a moment of real time for the endpoint to answer.
    void step(const std::function<void(InputState&)>& input = {}) {
        in().begin_frame();
        for (auto it = in().touches.begin(); it != in().touches.end();) {
            if (it->phase == TouchPhase::Ended) {
                it = in().touches.erase(it);
            } else {
                it->phase = TouchPhase::Stationary;
                it->delta = glm::vec2(0.0f);
                ++it;
            }
        }
        if (input) input(in());
        engine.step(kDt);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Steps until `done` holds (checked after each frame); false if it never did.
    bool step_until(const std::function<bool()>& done, int max_frames = 3000) {
        for (int i = 0; i < max_frames; ++i) {
            step();
            if (done()) return true;
        }
        return false;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // A click at a point given from the top-left, as the screens place their buttons.
    void click(float x, float y) {
        const float h = float(engine.screen().height);
        step([&](InputState& s) {
            s.pointer = {x, h - y};
            s.pointer_down = s.pointer_up = true;
            s.pointer_held = false;
        });
    }

    std::string reached() const {
        return engine.missing_scene().empty() ? engine.scene_name() : engine.missing_scene();
    }

    template <class T>
    T* find() {
        T* found = nullptr;
        engine.for_each_object([&](Object& o) {
            if (!found) found = o.get<T>();
        });
        return found;
    }
    localisation::jezici* picker() { return find<localisation::jezici>(); }
    localisation::Translator* translator() { return find<localisation::Translator>(); }

    const std::vector<GuiElement>& drawn() { return engine.gui().elements(); }
    const GuiElement* label(std::string_view words) {
        for (const GuiElement& e : drawn())
            if (e.kind == GuiKind::Label && e.text == words) return &e;
        return nullptr;
    }

    // Scrolls the picker's list so the row shows, then clicks it.
    void tap_row(int row) {
        localisation::jezici* p = picker();
        ASSERT_NE(p, nullptr);
        p->scrollPosition.y = std::max(0.0f, p->rec.h * float(row) / 10.0f - p->rec.h / 10.0f);
        step();
        const GuiElement* l = label(p->jezik[std::size_t(row)]);
        ASSERT_NE(l, nullptr);
        ASSERT_TRUE(l->clip.contains(l->rect.x + 10, l->rect.y + l->rect.h / 2)) << "row " << row << " is not in view";
        click(l->rect.x + 10, l->rect.y + l->rect.h / 2);
    }
    void confirm() {
        const float W = float(engine.screen().width), H = float(engine.screen().height);
        click(W * 2.45f / 3.0f + W / 12.0f, H * 7.5f / 9.0f + H / 14.0f);
    }
};

}  // namespace sk::testing
