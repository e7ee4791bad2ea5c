// The game's first launch end to end, as the executable runs it headless with an input script
// and a translation endpoint on 127.0.0.1: launch -> "rez provera" -> "jezik" -> (German,
// confirm) -> "kon1", twenty requests in order -> "kontrole" -> the rank screen; and the same
// run with the endpoint unreachable or hanging, which ends on the picker's warning.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/runner.h"
#include "content/scenes/game_scenes.h"
#include "fake_endpoint.h"
#include "localisation/languages.h"
#include "localisation/translator.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "platform/web/curl_web.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

using testing::FakeEndpoint;
using testing::Reply;

constexpr int kGerman = 26;

// Points from the bottom-left of the 1280 x 720 headless screen. The picker opens about frame 62
// (half a second of launch, half a second of frame-rate test): nineteen wheel notches down the
// list bring German's row near the view's top, then a tap on it.
const char* kChooseGerman = R"({"frame": 100, "pointer": [640, 400], "axes": {"Mouse ScrollWheel": -1.9}}
{"frame": 110, "tap": [500, 470]}
)";
// The confirm button, once the title has had time to arrive.
const char* kConfirm = R"({"frame": 200, "tap": [1151, 69]}
)";
// A later launch: confirm at once (the language is unchanged), then the controls screen's done
// and next buttons.
const char* kRelaunch = R"({"frame": 60, "tap": [1151, 69]}
{"frame": 80, "tap": [1098, 47]}
{"frame": 85, "tap": [1151, 69]}
)";

struct GameRun {
    std::string out, err;
    std::unique_ptr<SqliteStore> store;
    std::string gui_log;
};

class FirstLaunch : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("sk_language_run_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    GameRun run_game(const std::string& base, long long frames, const std::string& script) {
        std::ofstream(dir / "input.jsonl", std::ios::trunc) << script;
        RunOptions o;
        o.headless = true;
        o.frames = frames;
        o.store_path = (dir / "store.db").string();
        o.input_script = (dir / "input.jsonl").string();
        o.gui_log = (dir / "gui.jsonl").string();
        o.translate_base = base;
        std::ostringstream out, err;
        const int rc = run(
            o,
            [](Engine& e, const RunOptions&) {
                content::register_game(e);
                // Short limits so that a hanging endpoint gives up within the run; a frame
                // takes at least a millisecond of real time, so the network keeps pace.
                web::WebLimits limits;
                limits.connect_timeout_ms = 1000;
                limits.total_timeout_ms = 1000;
                e.set_web(std::make_unique<web::CurlWeb>(limits));
                e.add_poller([] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
            },
            nullptr, out, err);
        EXPECT_EQ(rc, 0) << err.str();
        GameRun r;
        r.out = out.str();
        r.err = err.str();
        r.store = SqliteStore::open(o.store_path);
        std::filesystem::remove(o.store_path + "-wal");
        std::ifstream log(o.gui_log);
        std::stringstream ss;
        ss << log.rdbuf();
        r.gui_log = ss.str();
        return r;
    }
    // The GUI log lines of the run's last frame.
    static std::string last_frame(const std::string& log, long long frames) {
        const std::string tag = "{\"frame\":" + std::to_string(frames - 1) + ",";
        std::string lines;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(tag, 0) == 0) lines += line + "\n";
        return lines;
    }
};

TEST_F(FirstLaunch, TranslatesTheInterfaceIntoGermanOnTheWayToTheRankScreen) {
    FakeEndpoint server;
    server.translate("German", "Deutsch");
    {
        GameRun r = run_game(server.base(), 1500, std::string(kChooseGerman) + kConfirm);
        ASSERT_TRUE(r.store);
        EXPECT_NE(r.out.find("scene=kontrole "), std::string::npos) << r.out;

        const auto seen = server.seen();
        ASSERT_EQ(seen.size(), 21u) << "the title, then the twenty texts, and nothing after";
        EXPECT_EQ(seen[0].target, "/translate_a/single?client=gtx&sl=en&tl=de&dt=t&q=German");
        for (int i = 0; i < 20; ++i) {
            const std::string english(vocab::kTranslatedTexts[std::size_t(i)]);
            EXPECT_EQ(seen[std::size_t(i) + 1].target, localisation::translate_url("", "de", english)) << i;
            EXPECT_EQ(r.store->get_string(english), FakeEndpoint::default_translation("de", english)) << english;
        }
        Store& s = *r.store;
        EXPECT_EQ(s.get_int(vocab::key::rezx), 1280);
        EXPECT_EQ(s.get_int(vocab::key::rezy), 720);
        EXPECT_EQ(s.get_int(vocab::key::rezac), 1);
        const int scale = s.get_int(vocab::key::rezolucija);
        EXPECT_TRUE(scale == 7 || scale == 5) << scale;
        EXPECT_EQ(s.get_int(vocab::key::pocjezik), 1);
        EXPECT_EQ(s.get_int(vocab::key::jezik), kGerman);
        EXPECT_EQ(s.get_string(vocab::key::jez), "de");
        EXPECT_EQ(s.get_string(vocab::key::jezik11), "Deutsch");
        EXPECT_EQ(s.get_int(vocab::key::jpromena), 1);
        EXPECT_EQ(s.get_int(vocab::key::aba), 1);
        EXPECT_EQ(s.get_int(vocab::key::jezikgotov), 1);
    }
    // The next launch skips the frame-rate test, opens the picker on German with its own name,
    // and the controls screen shows its title in German on the way to the rank screen (not
    // built yet: the run ends asking for it). Nothing more is asked of the endpoint.
    GameRun r = run_game(server.base(), 200, kRelaunch);
    EXPECT_NE(r.out.find("scene=ranks "), std::string::npos) << r.out;
    EXPECT_EQ(server.count(), 21u);
    EXPECT_NE(r.gui_log.find("{\"frame\":59,\"kind\":\"label\",\"x\":0,\"y\":68.5714,\"w\":1280,\"h\":720,\"text\":\"Deutsch\""),
              std::string::npos);
    EXPECT_NE(r.gui_log.find("\"text\":\"de: CONTROLES\""), std::string::npos);
    EXPECT_EQ(r.store->get_int(vocab::key::jpromena), 1);
}

class Offline : public FirstLaunch, public ::testing::WithParamInterface<bool> {};

TEST_P(Offline, EndsOnThePickersWarningWithNothingCached) {
    const bool hanging = GetParam();
    FakeEndpoint server;
    server.always(Reply::Hang);
    std::string base = server.base();
    if (!hanging) {
        auto gone = std::make_unique<FakeEndpoint>();
        base = gone->base();
        gone.reset();  // its port is closed now
    }
    // Long enough for the hanging request to give up, and a little after: the run goes on.
    const long long frames = 1700;
    GameRun r = run_game(base, frames, kChooseGerman);
    ASSERT_TRUE(r.store);
    EXPECT_NE(r.out.find("scene=jezik frames=1700 "), std::string::npos) << r.out;
    const std::string last = last_frame(r.gui_log, frames);
    EXPECT_NE(last.find("\"kind\":\"window\""), std::string::npos) << "the warning window is open";
    EXPECT_NE(last.find("\"text\":\"WARNING\""), std::string::npos);
    EXPECT_NE(last.find("\"text\":\"German\""), std::string::npos) << "the title keeps the English name";
    Store& s = *r.store;
    EXPECT_EQ(s.get_int(vocab::key::jpromena), 0);
    EXPECT_EQ(s.get_int(vocab::key::jezikgotov), 0);
    for (const StoreEntry& e : s.entries()) {
        EXPECT_TRUE(vocab::key_type(e.key) && e.key != vocab::key::jezik11) << "stored: " << e.key;
        for (std::string_view english : vocab::kTranslatedTexts) EXPECT_NE(e.key, english);
    }
}

INSTANTIATE_TEST_SUITE_P(Language, Offline, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Hanging" : "Unreachable"; });

}  // namespace
}  // namespace sk
