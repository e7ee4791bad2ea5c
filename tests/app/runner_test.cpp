// The runner's flags, input scripts and GUI log: how the game is tested end to end.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/runner.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/store/store.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// Every test works in a scratch folder of its own and drives the program through run_args, which
// hands back the exit code and the two output texts. A store is a file in that folder, so several
// run_args calls inside one test see each other's saved values.
class RunnerTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the test name keeps
        // the tests of one process apart.
        dir = fs::temp_directory_path() /
              ("sk_runner_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by a run that died before TearDown
        // is emptied first. Otherwise its old s.db would supply values the test never set.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Replaces whatever the file held, which lets a loop reuse one name for each of its cases. The
    // temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next run reads them.
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    // Gives back the raw bytes, so a comparison notices any change. A file that cannot be opened
    // reads as an empty string rather than failing the test here.
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Each case as the second line of a script after a good first one: the run is refused (exit
    // 2) and the error names line 2.
    template <std::size_t N>
    void expect_refused_at_line_2(const char* const (&cases)[N]) {
        for (const char* c : cases) {
            write("bad.jsonl", std::string("{\"frame\": 0}\n") + c + "\n");
            std::string err;
            EXPECT_EQ(run_args({"--headless", "--frames", "1", "--store", path("s.db"), "--input-script", path("bad.jsonl")},
                               nullptr, &err),
                      2)
                << c;
            EXPECT_NE(err.find("line 2"), std::string::npos) << err;
        }
    }

    // Runs with a test game: scene "menu" has a button that stores "skul" = 5 and loads
    // "ranks" (which nobody registered).
    int run_args(std::vector<std::string> args, std::string* out_text = nullptr, std::string* err_text = nullptr) {
        // argv[0] is the program name. The other pointers lead into the strings of args, which is
        // held by value and must not be changed or resized while argv is in use.
        std::vector<const char*> argv{"skelvarion"};
        for (auto& a : args) argv.push_back(a.c_str());
        std::string error;
        auto options = parse_args(int(argv.size()), argv.data(), error);
        // A command line that does not parse gives the same code 2 that a refusal by run() gives,
        // so tests tell them apart by the error text. out_text is left as it was on this path.
        if (!options) {
            if (err_text) *err_text = error;
            return 2;
        }
        std::ostringstream out, err;
        // The value is stored before the scene change is asked for, so a dump after the run can
        // show that it outlived the scene that wrote it.
        struct Menu : Component {
            void on_gui() override {
                if (gui().button({100, 100, 200, 100}, "NEXT")) {
                    store().set_int("skul", 5);
                    engine().load_scene("ranks");
                }
            }
        };
        // The setup callback registers the scenes of the test game. "launch" holds a single bare
        // object, which is what an exit line with objects=1 counts.
        int code = run(
            *options,
            [](Engine& e, const RunOptions&) {
                e.register_scene("launch", [](Engine& en) { en.create("launch"); });
                e.register_scene("menu", [](Engine& en) { en.create("menu").add<Menu>(); });
            },
            nullptr, out, err);
        // Both texts are handed over whatever the exit code is, so a failed assertion can print
        // the error.
        if (out_text) *out_text = out.str();
        if (err_text) *err_text = err.str();
        return code;
    }
};

// No --scene is given, so the run begins in "launch". Thirty frames of 0.1 s make the 3.000 in the
// line, which is compared whole to pin its format.
TEST_F(RunnerTest, ExitLineNamesSceneFramesTimeAndObjects) {
    std::string out;
    EXPECT_EQ(run_args({"--headless", "--frames", "30", "--dt", "0.1", "--store", path("s.db")}, &out), 0);
    EXPECT_EQ(out, "scene=launch frames=30 time=3.000 objects=1\n");
}

TEST_F(RunnerTest, SetIsTypedByTheKeyTableAndDumpIsSorted) {
    // Without --headless or --frames the dump is the entire output: there is no exit line after
    // it.
    std::string out, err;
    ASSERT_EQ(run_args({"--store", path("s.db"), "--set", "sensitiv=1.25", "--set", "rank=3", "--set", "avionce4=1",
                        "--set", "2mape=1", "--set", "SPEED=Brzina", "--set", "jez=sr", "--dump-store"},
                       &out, &err),
              0)
        << err;
    // The order is by byte value, not by the order of the --set flags: digits come before capitals
    // and capitals before small letters, so 2mape, SPEED, avionce4. The middle column is the type
    // that the key has, so 1 is an int for avionce4 while sensitiv is a float.
    EXPECT_EQ(out, "2mape\tint\t1\nSPEED\tstring\tBrzina\navionce4\tint\t1\njez\tstring\tsr\nrank\tint\t3\nsensitiv\tfloat\t1.25\n");
    // The values were stored: a second run sees them.
    out.clear();
    // There is no --set this time, so rank can come from nowhere but the file written by the first
    // run.
    ASSERT_EQ(run_args({"--store", path("s.db"), "--dump-store"}, &out), 0);
    EXPECT_NE(out.find("rank\tint\t3\n"), std::string::npos);
}

TEST_F(RunnerTest, BadSetsAreRefusedBeforeAnythingRuns) {
    // The cases cover unknown keys, numbered keys with a bad index or a sign or leading zero, and
    // values of the wrong form. 99999999999 does not fit a 32-bit int, whose top is 2147483647.
    // Floats must be plain decimals: a space, a plus sign, hex, an exponent, inf and a vanishingly
    // small fraction are each turned down.
    const char* cases[] = {"nosuchkey=1", "rank=abc", "rank=1.5", "sensitiv=fast", "avionce17=1", "avionce01=1",
                           "rank=99999999999", "sensitiv= 1.5", "sensitiv=0x1p0", "sensitiv=1e3", "sensitiv=+1",
                           "sensitiv=inf", "sensitiv=0.0000000000000000000000000000000000000000001", "-1mape=1",
                           "-0mape=1", "+1mape=1"};
    for (const char* c : cases) {
        std::string err;
        EXPECT_EQ(run_args({"--headless", "--frames", "1", "--store", path("s.db"), "--set", c}, nullptr, &err), 2) << c;
        EXPECT_FALSE(err.empty()) << c;
    }
}

TEST_F(RunnerTest, MalformedCommandLinesAreRefused) {
    // These command lines name no scratch store, so add just those that must be refused: an
    // accepted one would go on to run with the defaults. Each is wrong in one way: a missing
    // value, a value out of range or of the wrong form, or an unknown flag.
    const std::vector<std::vector<std::string>> cases = {
        {"--frames"}, {"--frames", "-1"}, {"--frames", "ten"}, {"--dt", "0"}, {"--dt", "nan"}, {"--seed", "x"},
        {"--windowed", "800"}, {"--windowed", "10x10"}, {"--set", "=1"}, {"--set", "rank"}, {"--bogus"},
        {"--translate-base"}, {"--translate-base", "127.0.0.1:8080"}, {"--translate-base", "file:///etc"},
        // Empty paths would quietly mean the defaults (the player's own store).
        {"--store", ""}, {"--input-script", ""}, {"--gui-log", ""}, {"--screenshot", ""}, {"--scene", ""},
        // Frame times: plain decimal seconds from 0.0001 to 10 only.
        {"--dt", " 0.1"}, {"--dt", "0.1 "}, {"--dt", "+0.1"}, {"--dt", "-0.1"}, {"--dt", "0x1p-4"}, {"--dt", "1e-2"},
        {"--dt", "inf"}, {"--dt", "0.00001"}, {"--dt", "0.0000000000000000000000000000000000000000000014"},
        {"--dt", "11"}, {"--dt", "."}, {"--dt", "0.1.2"},
        {"--ad-delay", "-1"}, {"--ad-delay", "soon"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(run_args(c, nullptr, &err), 2) << c[0];
        EXPECT_FALSE(err.empty());
    }
    EXPECT_NE(usage().find("--input-script"), std::string::npos);
    EXPECT_NE(usage().find("--translate-base"), std::string::npos);
    // The counterpart to the refused bases above: with an http scheme in front, the same host and
    // port is taken and kept exactly as typed. Calling parse_args directly checks this without
    // starting a run.
    std::string error;
    const char* ok[] = {"skelvarion", "--translate-base", "http://127.0.0.1:8080"};
    auto o = parse_args(3, ok, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->translate_base, "http://127.0.0.1:8080");
}

TEST_F(RunnerTest, PlainDecimalFrameTimesAreTaken) {
    // Both ends of the range, 0.0001 and 10, are included. A number may start with its point, as
    // .5 does, though a lone point is refused in the test above.
    for (const char* dt : {"0.0001", "0.016", ".5", "10"}) {
        std::string out, err;
        EXPECT_EQ(run_args({"--headless", "--frames", "1", "--dt", dt, "--store", path("s.db")}, &out, &err), 0)
            << dt << ": " << err;
    }
}

// No output may land on the store or on what the run reads: a GUI log truncating the store
// would lose the progress, and the store would then be moved aside as corrupt.
TEST_F(RunnerTest, OutputsOntoTheStoreOrTheScriptAreRefusedBeforeAnyWrite) {
    // Puts a known value in the store, so that there is progress to lose. The byte copy below has
    // to be taken after this run.
    ASSERT_EQ(run_args({"--store", path("s.db"), "--set", "rank=7", "--dump-store"}), 0);
    write("in.jsonl", "{\"frame\": 0}\n");
    fs::create_symlink(path("s.db"), path("link.db"));
    const std::string store_before = read(path("s.db"));
    // One file can be reached under several names: through a "." in the path or through a symbolic
    // link. The -wal and -shm files belong to SQLite's store and count as part of it. The last
    // case has no input in it at all: two outputs may not share a file either.
    const std::vector<std::vector<std::string>> cases = {
        {"--gui-log", path("s.db")},
        {"--gui-log", path("s.db-wal")},
        {"--gui-log", path("s.db-shm")},
        {"--gui-log", (dir / "." / "s.db").string()},
        {"--gui-log", path("link.db")},
        {"--gui-log", path("in.jsonl")},
        {"--screenshot", path("s.db")},
        {"--gui-log", path("out.png"), "--screenshot", path("out.png")},
    };
    for (const auto& c : cases) {
        // The valid rank=9 is a trap: were the sets stored before the output paths are checked,
        // the store's bytes would differ from the copy.
        std::vector<std::string> args = {"--headless", "--frames", "3",   "--store",        path("s.db"),
                                         "--set",      "rank=9",   "--input-script", path("in.jsonl")};
        args.insert(args.end(), c.begin(), c.end());
        std::string err;
        EXPECT_EQ(run_args(args, nullptr, &err), 2) << c[1];
        // The message must name the flag at fault, which is the first word of the case.
        EXPECT_NE(err.find(c[0]), std::string::npos) << err;
        EXPECT_EQ(read(path("s.db")), store_before) << c[1];
        EXPECT_EQ(read(path("in.jsonl")), "{\"frame\": 0}\n");
        // The comparison of s.db alone would miss a write that went to the write-ahead file beside
        // it, or a GUI log created under that name.
        EXPECT_FALSE(fs::exists(path("s.db-wal"))) << c[1];
    }
    std::string out;
    // Matching bytes are not the whole proof: the store must also open again and still say 7, not
    // the 9 each refused run asked for.
    ASSERT_EQ(run_args({"--store", path("s.db"), "--dump-store"}, &out), 0);
    EXPECT_EQ(out, "rank\tint\t7\n");
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
}

// Every --set and every other check comes before the first write: a refused run stores nothing.
TEST_F(RunnerTest, ARefusedRunStoresNoneOfItsSets) {
    write("bad.jsonl", "{\"frame\": 0, \"wiggle\": 1}\n");
    // Each case begins with a good rank=9 and then fails at a later stage: another set, the
    // script's contents, a script that is not there, or a log in a folder that does not exist.
    // Storing sets one by one as they are read would leave the 9 behind.
    const std::vector<std::vector<std::string>> cases = {
        {"--set", "rank=9", "--set", "rank=x"},
        {"--set", "rank=9", "--set", "nosuchkey=1"},
        {"--set", "rank=9", "--input-script", path("bad.jsonl")},
        {"--set", "rank=9", "--input-script", path("missing.jsonl")},
        {"--set", "rank=9", "--gui-log", path("no/such/folder/gui.jsonl")},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "1", "--store", path("s.db")};
        args.insert(args.end(), c.begin(), c.end());
        std::string err;
        EXPECT_EQ(run_args(args, nullptr, &err), 2) << c.back();
        std::string out;
        // All cases share this store, and the dump is empty just when none of the refused runs so
        // far has stored anything.
        ASSERT_EQ(run_args({"--store", path("s.db"), "--dump-store"}, &out), 0);
        EXPECT_EQ(out, "") << c.back();
    }
}

// A stored string (or a scene name) holding a newline or tab must not forge lines or fields.
TEST_F(RunnerTest, DumpAndExitLineEscapeControlCharacters) {
    std::string out, err;
    // The first value imitates a complete dump line for rank, and the scene name imitates a second
    // exit line. Nobody registered that scene, so the run ends with frames=0 although one frame
    // was allowed.
    ASSERT_EQ(run_args({"--headless", "--frames", "1", "--store", path("s.db"), "--set",
                        "jez=sr\nrank\tint\t27", "--set", "jezik11=a\\b\x01\x7f\r\xc3\xa9", "--dump-store", "--scene",
                        "x\nscene=launch"},
                       &out, &err),
              0)
        << err;
    // Newline, tab and carriage return become two-character escapes and other control bytes become
    // \x and two hex digits. The backslash itself is doubled, so a value containing the text \n
    // stays distinct from a real newline. The two bytes of the UTF-8 letter pass through
    // unchanged.
    EXPECT_EQ(out, "jez\tstring\tsr\\nrank\\tint\\t27\n"
                   "jezik11\tstring\ta\\\\b\\x01\\x7f\\r\xc3\xa9\n"
                   "scene=x\\nscene=launch frames=0 time=0.000 objects=0\n");
}

// Without --frames a headless run ends when the game quits or after an hour of frames, with a
// script or without one.
TEST_F(RunnerTest, AScriptedRunWithoutFramesStopsAtTheHour) {
    // The only event falls on frame 5, so the run goes on long after the script has nothing more
    // to say.
    write("in.jsonl", "{\"frame\": 5, \"tap\": [1, 1]}\n");
    std::string out, err;
    ASSERT_EQ(run_args({"--headless", "--store", path("s.db"), "--input-script", path("in.jsonl")}, &out, &err), 0)
        << err;
    // An hour at 60 frames a second is 60 * 60 * 60 = 216000. The spaces on both sides keep a
    // longer number from matching.
    EXPECT_NE(out.find(" frames=216000 "), std::string::npos) << out;
}

TEST_F(RunnerTest, ScriptedTapPressesAButtonAndTheKeyOutlivesTheSceneChange) {
    // Taps count y from the bottom, GUI rectangles from the top. The logged font size 18 is a
    // fortieth of the screen height, so the height is 720 and the tap lands at 720 - 570 = 150
    // from the top. That is the middle of the button, which spans 100 to 200 down and 100 to 300
    // across.
    write("in.jsonl", "# tap the NEXT button on frame 3\n{\"frame\": 3, \"tap\": [200, 570]}\n");
    std::string out, err;
    ASSERT_EQ(run_args({"--headless", "--frames", "100", "--store", path("s.db"), "--scene", "menu", "--input-script",
                        path("in.jsonl"), "--gui-log", path("gui.jsonl"), "--dump-store"},
                       &out, &err),
              0)
        << err;
    // The load of the unregistered "ranks" ended the run after frame 3 and is named.
    EXPECT_NE(out.find("skul\tint\t5\n"), std::string::npos) << out;
    // Frames are numbered from 0, so a run that ends after frame 3 has done four of the hundred it
    // was allowed.
    EXPECT_NE(out.find("scene=ranks frames=4 "), std::string::npos) << out;
    std::string log = read(path("gui.jsonl"));
    // The whole record is matched as text, so the order of its fields and the way numbers are
    // printed are part of what this test fixes.
    EXPECT_NE(log.find("{\"frame\":0,\"kind\":\"button\",\"x\":100,\"y\":100,\"w\":200,\"h\":100,\"text\":\"NEXT\","
                       "\"font_size\":18,\"skin\":\"default\",\"pressed\":false}"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("{\"frame\":3,\"kind\":\"button\""), std::string::npos);
    EXPECT_NE(log.find("\"pressed\":true"), std::string::npos);
}

// A headless run can be given another screen, and can stop where a later screen begins even
// when that screen exists.
TEST_F(RunnerTest, ScreenSizeAndStopAtASceneThatExists) {
    // Asks for the next scene during frame 2. The label gives the GUI log a record, without which
    // there would be no font size to look at.
    struct Leave : Component {
        void update() override {
            if (engine().time().frame == 2) engine().load_scene("next");
        }
        void on_gui() override { gui().label({0, 0, 100, 20}, "here"); }
    };
    // Parsed and run by hand, because run_args registers just its own two scenes. The vector has
    // to outlive argv, which points into its strings.
    auto args = std::vector<std::string>{"skelvarion", "--headless", "--frames", "50", "--store", path("s.db"),
                                         "--scene", "first", "--screen", "800x600", "--until-scene", "next",
                                         "--gui-log", path("gui.jsonl")};
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    std::string error;
    auto options = parse_args(int(argv.size()), argv.data(), error);
    ASSERT_TRUE(options) << error;
    std::ostringstream out, err;
    int width = 0;
    // The width is noted while "next" is being built. That shows both that the screen size has
    // reached the engine by then and that the final scene is really loaded before the run stops.
    ASSERT_EQ(run(*options,
                  [&width](Engine& e, const RunOptions&) {
                      e.register_scene("first", [](Engine& en) { en.create("first").add<Leave>(); });
                      e.register_scene("next", [&width](Engine& en) {
                          width = en.screen().width;
                          en.create("next");
                      });
                  },
                  nullptr, out, err),
              0)
        << err.str();
    // Frames 0, 1 and 2 make three of the fifty allowed. rfind with position 0 tests for a prefix,
    // which leaves the time and object count open.
    EXPECT_EQ(out.str().rfind("scene=next frames=3 ", 0), 0u) << out.str();
    EXPECT_EQ(width, 800);
    // The default font size follows the screen: H / 40.
    EXPECT_NE(read(path("gui.jsonl")).find("\"font_size\":15,"), std::string::npos);
    // Four of these are malformed. 10x10 has the right form and is refused for its size.
    for (const char* bad : {"800", "800x", "x600", "10x10", "800x600x2"}) {
        std::vector<const char*> a{"skelvarion", "--screen", bad};
        EXPECT_FALSE(parse_args(3, a.data(), error)) << bad;
    }
}

TEST_F(RunnerTest, MalformedInputScriptsNameTheLine) {
    // In order: a tap with one coordinate, text that is not JSON, a missing frame, a negative
    // frame, an unknown field, a touch without an id and an unknown platform.
    const char* cases[] = {
        "{\"frame\": 1, \"tap\": [1]}",      "not json",
        "{\"tap\": [1, 2]}",                 "{\"frame\": -3}",
        "{\"frame\": 1, \"wiggle\": true}",  "{\"frame\": 1, \"touches\": [{\"x\": 1, \"y\": 2}]}",
        "{\"frame\": 1, \"platform\": \"amiga\"}",
    };
    expect_refused_at_line_2(cases);
}

TEST(InputScriptTest, TouchesMoveRestEndAndDriveThePointer) {
    InputScript s;
    std::string error;
    // Two lines name frame 3, and both must take effect: one lifts the finger, the other brings
    // the key, the tilt and the axis.
    ASSERT_TRUE(s.load_text("{\"frame\": 0, \"platform\": \"android\", \"touches\": [{\"id\": 4, \"x\": 10, \"y\": 20, \"phase\": \"began\", \"taps\": 2}]}\n"
                            "{\"frame\": 2, \"touches\": [{\"id\": 4, \"x\": 15, \"y\": 28}]}\n"
                            "{\"frame\": 3, \"touches\": [{\"id\": 4, \"x\": 15, \"y\": 28, \"phase\": \"ended\"}]}\n"
                            "{\"frame\": 3, \"keys_down\": [\"space\"], \"accel\": [0, -1, 0], \"axes\": {\"Mouse X\": 2}}\n",
                            error))
        << error;
    // One state is carried through all the frames in order, because a finger's phase and movement
    // depend on where the frame before left it.
    InputState in;
    s.apply(0, in);
    EXPECT_EQ(in.platform, PlatformKind::Android);
    ASSERT_EQ(in.touches.size(), 1u);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches[0].tap_count, 2);
    EXPECT_TRUE(in.pointer_down);
    // No line speaks of frame 1. The finger stays down and turns Stationary, and pointer_down,
    // true just for the frame of the press, gives way to pointer_held.
    s.apply(1, in);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Stationary);
    EXPECT_FALSE(in.pointer_down);
    EXPECT_TRUE(in.pointer_held);
    // The script gives no phase here: a known finger that is mentioned again has Moved. Its delta
    // is measured from its last place: 15 - 10 = 5 and 28 - 20 = 8.
    s.apply(2, in);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in.touches[0].delta, glm::vec2(5, 8));
    // A lifted finger is still listed in the frame where it ends, so that the game can see the
    // release. It is gone in the next one.
    s.apply(3, in);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(in.pointer_up);
    EXPECT_TRUE(in.key_down("space"));
    EXPECT_TRUE(in.key("space"));
    EXPECT_EQ(in.axis("Mouse X"), 2.0f);
    EXPECT_EQ(in.acceleration, glm::vec3(0, -1, 0));
    // Shows what lasts and what does not: key_down and the axis hold for the frame that named
    // them, while the key itself stays held.
    s.apply(4, in);
    EXPECT_TRUE(in.touches.empty());
    EXPECT_FALSE(in.key_down("space"));
    EXPECT_TRUE(in.key("space"));  // held until released
    EXPECT_EQ(in.axis("Mouse X"), 0.0f);
}

// A field of the wrong type is an error naming the line and the field, never an exception.
struct BadField {
    const char* line;
    const char* named;  // what the message must name
};

TEST(InputScriptTest, WrongTypesAreErrorsNamingLineAndField) {
    // Besides wrong types there are numbers their field cannot hold: 99999999999 and 1e10 are
    // beyond a 32-bit int, 1e39 and 1e300 beyond a float, whose top is about 3.4e38. Names are
    // searched for with their quotes, so the same word in running text does not match. Touches are
    // counted from 1 in messages.
    const BadField cases[] = {
        {R"({"frame": 1, "touches": [{"id": 0, "x": 1, "y": 2, "phase": 3}]})", "\"phase\""},
        {R"({"frame": 1, "touches": [{"id": 0, "x": 1, "y": 2, "phase": null}]})", "\"phase\""},
        {R"({"frame": 1, "touches": [{"id": 0, "x": 1, "y": 2, "phase": ["began"]}]})", "\"phase\""},
        {R"({"frame": 1, "touches": [{"id": 0, "x": 1, "y": 2, "phase": "lifted"}]})", "\"phase\""},
        {R"({"frame": 1, "touches": [{"id": "a", "x": 1, "y": 2}]})", "\"id\""},
        {R"({"frame": 1, "touches": [{"id": 1.5, "x": 1, "y": 2}]})", "\"id\""},
        {R"({"frame": 1, "touches": [{"id": 99999999999, "x": 1, "y": 2}]})", "\"id\""},
        {R"({"frame": 1, "touches": [{"id": 0, "x": "1", "y": 2}]})", "\"x\""},
        {R"({"frame": 1, "touches": [{"id": 0, "x": 1e300, "y": 2}]})", "\"x\""},
        {R"({"frame": 1, "touches": [{"id": 0, "x": 1, "y": 2, "taps": 1e10}]})", "\"taps\""},
        {R"({"frame": 1, "touches": [{"id": 0, "x": 1, "y": 2, "taps": 18446744073709551615}]})", "\"taps\""},
        {R"({"frame": 1, "touches": [{"id": 0, "x": 1, "y": 2, "taps": 1, "force": 1}]})", "\"force\""},
        {R"({"frame": 1, "touches": [7]})", "touch 1"},
        {R"({"frame": 1, "touches": {"id": 0}})", "\"touches\""},
        {R"({"frame": 1, "axes": {"Mouse X": "left"}})", "\"Mouse X\""},
        {R"({"frame": 1, "axes": {"Mouse X": -1e39}})", "\"Mouse X\""},
        {R"({"frame": 1, "pointer": [1, true]})", "\"pointer\""},
        {R"({"frame": 1, "accel": [0, 0, 1e39]})", "\"accel\""},
        {R"({"frame": 1, "down": 1})", "\"down\""},
        {R"({"frame": 1, "keys_down": "space"})", "\"keys_down\""},
        {R"({"frame": 1, "platform": 2})", "\"platform\""},
        {R"({"frame": "1"})", "\"frame\""},
        {R"({"frame": 1.5})", "\"frame\""},
        {R"({"frame": 18446744073709551615})", "\"frame\""},
        {R"([{"frame": 1}])", "JSON object"},
    };
    for (const BadField& c : cases) {
        InputScript s;
        std::string error;
        // Starts as true so that a load which throws, and therefore assigns nothing, fails the
        // next check as well.
        bool ok = true;
        EXPECT_NO_THROW(ok = s.load_text(std::string("{\"frame\": 0}\n# a comment\n") + c.line + "\n", error)) << c.line;
        EXPECT_FALSE(ok) << c.line;
        EXPECT_NE(error.find("line 3"), std::string::npos) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.line << " -> " << error;
    }
}

// Only a regular file (or "-", standard input) is read, and a line has a length cap: a device,
// a directory or a stream without newlines is a clear error, not an abort or silence.
TEST_F(RunnerTest, AnInputScriptMustBeARegularFileOfBoundedLines) {
    // The second line carries 2 << 20 = 2097152 letters, more than the cap allows. The good line
    // before it shows that the cap is per line and that the message has the right number.
    write("long.jsonl", "{\"frame\": 0}\n{\"frame\": 1, \"keys_down\": [\"" + std::string(2 << 20, 'k') + "\"]}\n");
    fs::create_directories(path("folder"));
    // The device never ends and never sends a newline, so it has to be turned down by its kind
    // before reading starts. A missing file gets a message of its own.
    const std::pair<std::string, const char*> cases[] = {
        {"/dev/zero", "regular file"},
        {path("folder"), "regular file"},
        {path("missing.jsonl"), "cannot read"},
        {path("long.jsonl"), "line 2: longer than"},
    };
    for (const auto& [file, message] : cases) {
        std::string err;
        EXPECT_EQ(run_args({"--headless", "--frames", "1", "--store", path("s.db"), "--input-script", file}, nullptr, &err),
                  2)
            << file;
        EXPECT_NE(err.find(message), std::string::npos) << file << " -> " << err;
    }
    // A stream without any newline stops at the cap too.
    InputScript s;
    std::string error;
    // Ten bytes over the cap and no newline: the loader has to give up while still inside the
    // line, not wait for its end.
    std::istringstream endless(std::string(InputScript::kMaxLineBytes + 10, ' '));
    EXPECT_FALSE(s.load_stream(endless, error));
    EXPECT_NE(error.find("line 1: longer than"), std::string::npos) << error;
    // Just under the cap, without a final newline, is a line like any other.
    std::istringstream last("{\"frame\": 2, \"keys_down\": [\"" + std::string(InputScript::kMaxLineBytes - 40, 'k') + "\"]}");
    // The text around the letters takes 31 bytes, so the line is 40 - 31 = 9 bytes short of the
    // cap. The same script object is used again after its refusal, which must not spoil the next
    // load.
    EXPECT_TRUE(s.load_stream(last, error)) << error;
    EXPECT_EQ(s.last_frame(), 2u);
}

// A million fingers on one frame, spread over lines as a script may: each is found by its id
// in constant time (a search through the fingers per finger took minutes here).
TEST(InputScriptTest, ManyFingersInOneFrameEachGetTheirOwnMove) {
    // 50 lines of 20000 touches make the million. The lines of one pass share a frame number, so
    // their fingers must add up instead of the last line replacing the others.
    constexpr int kLines = 50, kPerLine = 20000;
    std::string text;
    for (int pass = 0; pass < 2; ++pass)
        for (int l = 0; l < kLines; ++l) {
            text += "{\"frame\": " + std::to_string(pass) + ", \"touches\": [";
            for (int i = 0; i < kPerLine; ++i) {
                const int id = l * kPerLine + i;
                // On frame 0 each x is 0, on frame 1 it is id % 7. The movement therefore depends
                // on the id, and a finger matched with the wrong one is likely to show a wrong
                // delta.
                text += (i ? "," : "") + std::string("{\"id\":") + std::to_string(id) + ",\"x\":" +
                        std::to_string(pass * (id % 7)) + ",\"y\":0}";
            }
            text += "]}\n";
        }
    InputScript s;
    std::string error;
    ASSERT_TRUE(s.load_text(text, error)) << error;
    InputState in;
    s.apply(0, in);
    ASSERT_EQ(in.touches.size(), std::size_t(kLines) * kPerLine);
    s.apply(1, in);
    ASSERT_EQ(in.touches.size(), std::size_t(kLines) * kPerLine);
    // Checks 101 of the fingers. The step 9973 leaves 5 when divided by 7, so the samples go
    // through all seven possible deltas. That includes 0, as for finger 0: a finger mentioned
    // again counts as Moved even if it stayed in place.
    for (std::size_t i = 0; i < in.touches.size(); i += 9973) {
        // Holds because the touches keep the order in which the script first named them.
        EXPECT_EQ(in.touches[i].id, int(i));
        EXPECT_EQ(in.touches[i].delta, glm::vec2(float(i % 7), 0.0f));
        EXPECT_EQ(in.touches[i].phase, TouchPhase::Moved);
    }
}

TEST_F(RunnerTest, CorruptStoreFileIsMovedAsideAndTheRunGoesOnFromDefaults) {
    // Repeats one byte for 4096 bytes, which is no database header, so the store cannot be opened
    // as it is.
    write("s.db", std::string(4096, '\x5a'));
    std::string out, err;
    // The run succeeds in spite of the damage, and its --set goes into a fresh store: rank is the
    // one key in the dump.
    ASSERT_EQ(run_args({"--store", path("s.db"), "--set", "rank=2", "--dump-store"}, &out, &err), 0);
    EXPECT_EQ(out, "rank\tint\t2\n");
    bool moved_aside = false;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("s.db.corrupt-", 0) == 0) {
            moved_aside = true;
            // The damaged file is renamed with its contents untouched, so nothing that might still
            // be rescued from it is lost.
            EXPECT_EQ(read(entry.path().string()), std::string(4096, '\x5a'));
        }
    // Without this flag the loop would pass silently if no file had been moved aside.
    EXPECT_TRUE(moved_aside);
}

TEST(InputScriptTest, ControllerEventsReachTheInputAsAControllersDo) {
    InputScript s;
    std::string error;
    // Events without an id belong to one default controller, those with id 2 to a second. That
    // second one is never announced with "added".
    ASSERT_TRUE(s.load_text("{\"frame\": 0, \"pad\": [{\"added\": true}, {\"button\": \"a\", \"down\": true}]}\n"
                            "{\"frame\": 1, \"pad\": [{\"axis\": \"leftx\", \"value\": 1}, {\"id\": 2, \"button\": \"b\", \"down\": true}]}\n"
                            "{\"frame\": 2, \"pad\": [{\"button\": \"a\", \"down\": false}, {\"id\": 2, \"removed\": true}]}\n"
                            "{\"frame\": 3, \"pad\": [{\"axis\": \"righttrigger\", \"value\": 0.9}, {\"button\": \"dpdown\", \"down\": true}]}\n",
                            error))
        << error;
    InputState in;
    s.apply(0, in);
    EXPECT_EQ(in.pads, 1);
    // One press arrives twice: as a key named after the controller's button and as the game's
    // submit button.
    EXPECT_TRUE(in.key_down("pad a"));
    EXPECT_TRUE(in.button_down(vbutton::kSubmit));
    // The third argument is the frame time in seconds, which the steering check below multiplies
    // by the rate.
    s.apply(1, in, 0.02f);
    // The button event alone was enough to bring controller 2 into the count.
    EXPECT_EQ(in.pads, 2);
    EXPECT_TRUE(in.key("pad a"));
    EXPECT_TRUE(in.key_down("escape")) << "B is the back key";
    // The stick steers by the frame's time.
    EXPECT_NEAR(in.axis("Mouse X"), ControllerInput::kSteerRate * 0.02f, 1e-4);
    // The stick pushed fully right also moves the menu selection one step right.
    EXPECT_EQ(in.nav, glm::ivec2(1, 0));
    s.apply(2, in);
    // No event ever released b on controller 2: unplugging it is what lets go of the escape key,
    // as checked below.
    EXPECT_EQ(in.pads, 1);
    EXPECT_FALSE(in.key("pad a"));
    EXPECT_FALSE(in.key("escape")) << "an unplugged controller holds nothing";
    s.apply(3, in);
    // A trigger is an axis, yet pulled to 0.9 it counts as a button press.
    EXPECT_TRUE(in.button_down(vbutton::kFire));
    // The stick was never brought back from its 1 on frame 1 and would still give (1, 0). The
    // d-pad wins, and down is positive y.
    EXPECT_EQ(in.nav, glm::ivec2(0, 1)) << "the d-pad before the stick";
}

TEST_F(RunnerTest, MalformedControllerEventsNameTheLineAndTheEvent) {
    // Each event must be a single complete action: a button with its down, an axis with a numeric
    // value, or added or removed set to true. Mixing two actions, leaving one half out, an unknown
    // name, a fractional id and an empty event are each an error.
    const char* cases[] = {
        "{\"frame\": 1, \"pad\": {\"added\": true}}",
        "{\"frame\": 1, \"pad\": [{\"button\": \"z\", \"down\": true}]}",
        "{\"frame\": 1, \"pad\": [{\"button\": \"a\"}]}",
        "{\"frame\": 1, \"pad\": [{\"axis\": \"leftx\", \"value\": \"far\"}]}",
        "{\"frame\": 1, \"pad\": [{\"axis\": \"leftx\"}]}",
        "{\"frame\": 1, \"pad\": [{\"added\": true, \"removed\": true}]}",
        "{\"frame\": 1, \"pad\": [{\"added\": false}]}",
        "{\"frame\": 1, \"pad\": [{\"id\": 1.5, \"added\": true}]}",
        "{\"frame\": 1, \"pad\": [{\"added\": true, \"down\": true}]}",
        "{\"frame\": 1, \"pad\": [{\"added\": true, \"shake\": 1}]}",
        "{\"frame\": 1, \"pad\": [{}]}",
    };
    expect_refused_at_line_2(cases);
}

}  // namespace
}  // namespace sk
