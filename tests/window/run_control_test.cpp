// The runner's controls for long runs, in-process and headless: a looped input script plays its
// frames over and over, a termination signal ends the run before the next frame with exit 0
// and the exit line, and a status request prints the same figures without stopping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/runner.h"
#include "app/stop_signal.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

class RunControl : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sk_run_control_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        options.headless = true;
        options.store_path = (dir / "s.db").string();
        options.scene = "blank";
    }
    void TearDown() override {
        set_stop_requested(false);
        fs::remove_all(dir);
    }

    // Runs with a poller that sees each frame's input (pollers run at the start of the step).
    int run_with(const std::function<void(Engine&, std::uint64_t)>& each_frame) {
        GameSetup setup = [&](Engine& e, const RunOptions&) {
            e.register_scene("blank", [](Engine&) {});
            e.add_poller([this, &e, &each_frame] { each_frame(e, frame++); });
        };
        return run(options, setup, nullptr, out, err);
    }

    void script(const std::string& text) {
        options.input_script = (dir / "script.jsonl").string();
        std::ofstream(options.input_script) << text;
    }

    fs::path dir;
    std::uint64_t frame = 0;
    RunOptions options;
    std::ostringstream out, err;
};

TEST_F(RunControl, ALoopedScriptPlaysItsFramesOverAndOver) {
    // Held state carries over as in any script: the key goes down again only once it is up.
    script("{\"frame\": 1, \"keys_down\": [\"space\"]}\n{\"frame\": 2, \"tap\": [5, 5]}\n"
           "{\"frame\": 3, \"keys_up\": [\"space\"]}\n");
    for (bool loop : {false, true}) {
        options.loop_script = loop;
        options.frames = 13;
        frame = 0;
        std::vector<std::uint64_t> taps, keys;
        ASSERT_EQ(run_with([&](Engine& e, std::uint64_t f) {
                      if (e.input().pointer_down) taps.push_back(f);
                      if (e.input().key_down("space")) keys.push_back(f);
                  }),
                  0)
            << err.str();
        // The period is the last frame named plus one: 4 frames.
        if (loop) {
            EXPECT_EQ(taps, (std::vector<std::uint64_t>{2, 6, 10}));
            EXPECT_EQ(keys, (std::vector<std::uint64_t>{1, 5, 9}));
        } else {
            EXPECT_EQ(taps, (std::vector<std::uint64_t>{2}));
            EXPECT_EQ(keys, (std::vector<std::uint64_t>{1}));
        }
    }
}

TEST_F(RunControl, AStopRequestEndsTheRunBeforeTheNextFrame) {
    // No --frames: only the request ends this run.
    ASSERT_EQ(run_with([](Engine&, std::uint64_t f) {
                  if (f == 4) set_stop_requested(true);
              }),
              0);
    EXPECT_NE(out.str().find("scene=blank frames=5 "), std::string::npos) << out.str();
}

}  // namespace
}  // namespace sk
