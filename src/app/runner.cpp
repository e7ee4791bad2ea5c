/*
 * Turns the command line into a RunOptions and plays one run of the game from it. parse_args
 * checks each flag on its own; run then checks what needs more context, such as key types and
 * clashing files, before it opens the store. After that the order matters: store, stored keys,
 * platform and screen, ads, scenes, window, first scene, since each step may read what the earlier
 * ones put into the Engine. The frame loop feeds input, steps the engine and presents, and the
 * frame counter it keeps drives the script, the GUI log and the exit line.
 */
#include "app/runner.h"

#include <sys/stat.h>

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/stop_signal.h"
#include "app/window_memory.h"
#include "platform/ads/house_ads.h"
#include "platform/core/engine.h"
#include "platform/core/startup_profile.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "localisation/translator.h"
#include "platform/store/store.h"
#include "platform/web/curl_web.h"
#include "vocabulary/vocabulary.h"

namespace sk {

namespace {

// The whole string must be used up: "12x" stops at the x and fails, as do "", "+5" and a number
// too large for 64 bits. After "12x" `out` already holds 12, so callers must go by the result and
// not by `out`.
bool parse_long(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// A plain decimal number: an optional minus sign, digits, and an optional fraction ("0.25",
// "-3", ".5"). No spaces, plus signs, exponents, hexadecimal, "inf" or "nan".
bool parse_float(const std::string& s, float& out) {
    // Steps over one leading minus, so the loop below sees digits and dots alone and a second
    // minus is refused.
    std::size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
    std::size_t digits = 0, dots = 0;
    for (std::size_t j = i; j < s.size(); ++j) {
        if (s[j] >= '0' && s[j] <= '9') ++digits;
        else if (s[j] == '.') ++dots;
        else return false;
    }
    // "-" and "." pass the loop but hold no digit, and "1.2.3" has two dots. Anything over 64
    // characters is refused too.
    if (digits == 0 || dots > 1 || s.size() > 64) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(out)) return false;
    // Zero is let through by name because it is below FLT_MIN. A 1 in the 40th decimal place is
    // about 1e-40, under FLT_MIN's 1.18e-38, and is refused.
    return out == 0.0f || std::fabs(out) >= FLT_MIN;  // no denormals
}

// These words are the middle column of the store dump, so changing one changes what readers of the
// dump must expect.
const char* type_name(StoreType t) {
    switch (t) {
        case StoreType::Int: return "int";
        case StoreType::Float: return "float";
        case StoreType::String: return "string";
    }
    return "?";
}

// log_gui puts these names between quotes without escaping them, so a new name must hold no quote,
// backslash or control character.
const char* kind_name(GuiKind k) {
    switch (k) {
        case GuiKind::Label: return "label";
        case GuiKind::Button: return "button";
        case GuiKind::Texture: return "texture";
        case GuiKind::Window: return "window";
        case GuiKind::ScrollBegin: return "scroll_begin";
        case GuiKind::ScrollEnd: return "scroll_end";
        case GuiKind::Box: return "box";
        case GuiKind::Focus: return "focus";
    }
    return "?";
}

// Store files and scene names may hold any bytes; one entry must stay one line of the dump.
std::string escaped(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        // Where char is signed, a UTF-8 byte such as 0xc3 would be negative, pass the test for
        // values below 0x20 and be escaped. As an unsigned value it reaches the last branch and is
        // copied unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            // The backslash itself is doubled so that a stored backslash followed by an n comes
            // out differently from a real newline.
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    // Room for the backslash, the x, two hex digits and the closing zero: byte
                    // 0x1b becomes \x1b.
                    char buf[5];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

// Strings in the store and the GUI may hold any bytes; the log must stay valid JSON.
std::string json_text(const std::string& s) {
    // The result carries its own quotes, so log_gui adds none. Bytes that are not valid UTF-8
    // become the replacement character; the library's default handler would throw on them. The -1
    // keeps the output on one line.
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// The limits are inclusive: "0.0001" parses to the same float as this literal. The help text and
// the --dt error spell both numbers out and must change with them.
constexpr float kMinDt = 0.0001f;
constexpr float kMaxDt = 10.0f;
// The cap counts frames, not seconds: 216,000 of them. With --dt 0.1 that is six hours of game
// time.
constexpr std::uint64_t kHeadlessFrameCap = 60ull * 60 * 60;  // an hour of game time at 60 fps

std::string usage() {
    return "usage: skelvarion [flags]\n"
           "  --headless            no window and no sound; frames are stepped at a fixed frame time\n"
           "  --frames N            stop after N frames\n"
           "  --dt SECONDS          fixed frame time, 0.0001 to 10 (headless default 0.016667)\n"
           "  --seed N              seed of the game's random source (default 1)\n"
           "  --store PATH          the store file (default: $XDG_DATA_HOME/skelvarion/store.db)\n"
           "  --scene NAME          start in this scene instead of the launch scene\n"
           "  --set KEY=VALUE       write a stored key before the first frame, typed by the key table (repeatable)\n"
           "  --dump-store          print every stored key as key<TAB>type<TAB>value, sorted; with --frames after the run,\n"
           "                        otherwise at once, and exit\n"
           "  --input-script FILE   per-frame input as JSON lines (see docs/runner.md); - for standard input\n"
           "  --gui-log FILE        every recorded GUI element of every frame as JSON lines\n"
           "  --windowed WxH        a window of that size instead of fullscreen\n"
           "  --screen WxH          the screen size of a headless run (default 1280x720)\n"
           "  --until-scene NAME    stop when the game loads scene NAME, before its first frame\n"
           "  --touch               the mouse acts as one finger, arrow keys tilt; the game behaves as on Android\n"
           "  --screenshot PATH     write the last frame as PNG after --frames N frames (F12 writes one any time)\n"
           "  --autopilot           a computer pilot flies the player's plane through the player's controls\n"
           "  --translate-base URL  scheme and host of the web translation endpoint (default: the build's setting)\n"
           "  --no-ads              no interstitials: the ad provider never loads one\n"
           "  --ad-delay SECONDS    a house ad loads this long after it was requested (default: seeded, 1 to 3 s)\n"
           "  --loop-script         the input script starts again from its frame 0 after its last frame\n"
           "  --no-vsync            a window does not wait for the display's refresh (for measuring)\n"
           "  --help                this list\n"
           "On exit the runner prints: scene=NAME frames=N time=SECONDS objects=COUNT\n";
}

// A flag given twice keeps its last value, except --set, which adds to the list. Parsing goes on
// after --help, so an unknown flag behind it is still an error.
std::optional<RunOptions> parse_args(int argc, const char* const* argv, std::string& error) {
    RunOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves `i` onto the value, so the loop goes on with the argument after it. The value is
        // taken as it stands, even when it looks like a flag: "--scene --headless" asks for a
        // scene called "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // A path or name flag given "" would otherwise quietly mean its default.
        auto nonempty = [&](std::string& out) {
            if (!value(out)) return false;
            if (out.empty()) {
                error = a + " needs a value, not \"\"";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--dump-store") o.dump_store = true;
        else if (a == "--touch") o.touch = true;
        else if (a == "--autopilot") o.autopilot = true;
        else if (a == "--no-ads") o.no_ads = true;
        else if (a == "--loop-script") o.loop_script = true;
        else if (a == "--no-vsync") o.no_vsync = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // Zero is allowed and steps no frame at all. The default of -1 means "no limit" and
            // can't be typed, so run can tell from the sign whether --frames was given.
            if (!parse_long(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number from 0, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            if (v.starts_with('-') || !parse_float(v, o.dt) || o.dt < kMinDt || o.dt > kMaxDt) {
                error = "--dt needs seconds from 0.0001 to 10 as a plain decimal number, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--ad-delay") {
            if (!value(v)) return std::nullopt;
            // Zero is a real delay here. The default of -1 lies outside the accepted range, which
            // is how run tells "not given" from "at once".
            if (!parse_float(v, o.ad_delay) || o.ad_delay < 0.0f || o.ad_delay > 3600.0f) {
                error = "--ad-delay needs seconds from 0 to 3600, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            long long s = 0;
            if (!parse_long(v, s) || s < 0) {
                error = "--seed needs a whole number from 0, not \"" + v + "\"";
                return std::nullopt;
            }
            o.seed = std::uint64_t(s);
        } else if (a == "--store") {
            if (!nonempty(o.store_path)) return std::nullopt;
        } else if (a == "--scene") {
            if (!nonempty(o.scene)) return std::nullopt;
        } else if (a == "--set") {
            if (!value(v)) return std::nullopt;
            // Splits at the first equals sign, so "a=b=c" sets key a to "b=c" and "a=" gives an
            // empty value. Whether the key exists and the value fits its type is left to type_set.
            std::size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--set needs KEY=VALUE, not \"" + v + "\"";
                return std::nullopt;
            }
            o.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (a == "--input-script") {
            if (!nonempty(o.input_script)) return std::nullopt;
        } else if (a == "--gui-log") {
            if (!nonempty(o.gui_log)) return std::nullopt;
        } else if (a == "--translate-base") {
            if (!value(o.translate_base)) return std::nullopt;
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. It is case-sensitive, and it also refuses an empty value, so the plain
            // value helper is enough above.
            if (o.translate_base.rfind("http://", 0) != 0 && o.translate_base.rfind("https://", 0) != 0) {
                error = "--translate-base needs an http:// or https:// address, not \"" + o.translate_base + "\"";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!nonempty(o.screenshot)) return std::nullopt;
        } else if (a == "--windowed" || a == "--screen") {
            if (!value(v)) return std::nullopt;
            // "1280x720" splits into "1280" and "720". A second x lands in the height part, where
            // parse_long refuses it; a capital X is not found at all.
            std::size_t x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parse_long(v.substr(0, x), w) || !parse_long(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = a + " needs WIDTHxHEIGHT (64 to 16384 each), not \"" + v + "\"";
                return std::nullopt;
            }
            (a == "--screen" ? o.screen_width : o.window_width) = int(w);
            (a == "--screen" ? o.screen_height : o.window_height) = int(h);
        } else if (a == "--until-scene") {
            // An empty name is accepted and acts as if the flag were absent, because run tests
            // this string for emptiness.
            if (!value(o.until_scene)) return std::nullopt;
        } else {
            error = "unknown flag \"" + a + "\" (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

namespace {

// One --set, typed by the key table and ready to write.
struct TypedSet {
    std::string key;
    // Only the member that matches the entry's type carries the value; the others stay zero or
    // empty.
    StoreEntry value;
};

bool type_set(const std::string& key, const std::string& value, TypedSet& out, std::string& error) {
    auto type = vocab::key_type(key);
    if (!type) {
        error = "--set: the game stores no key \"" + escaped(key) + "\"";
        return false;
    }
    out.key = key;
    // Clears whatever `out` held before, so only the member set below differs from zero or empty.
    out.value = StoreEntry{key, *type, 0, 0.0f, {}};
    switch (*type) {
        case StoreType::Int: {
            long long v = 0;
            // Parsing in 64 bits first lets 2147483648 be seen as out of range instead of wrapping
            // to a negative int.
            if (!parse_long(value, v) || v < INT32_MIN || v > INT32_MAX) {
                error = "--set: \"" + key + "\" holds an int, not \"" + escaped(value) + "\"";
                return false;
            }
            out.value.i = std::int32_t(v);
            return true;
        }
        case StoreType::Float: {
            if (!parse_float(value, out.value.f)) {
                error = "--set: \"" + key + "\" holds a plain decimal float, not \"" + escaped(value) + "\"";
                return false;
            }
            return true;
        }
        case StoreType::String: out.value.s = value; return true;
    }
    return false;
}

void write_set(Store& s, const TypedSet& t) {
    // The type comes from the key table by way of type_set, so a --set can't store a key under
    // another type. Pass only entries that type_set accepted.
    switch (t.value.type) {
        case StoreType::Int: s.set_int(t.key, t.value.i); break;
        case StoreType::Float: s.set_float(t.key, t.value.f); break;
        case StoreType::String: s.set_string(t.key, t.value.s); break;
    }
}

// Whether two paths name one file: the same inode when both exist (links included), else the
// same path once made absolute and normalised.
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // Reached when at least one of the files can't be looked up, as with an output not yet
    // created. The error_code forms report failure instead of throwing, and the paths are then
    // compared as plain text.
    std::error_code ea, eb;
    const auto ca = std::filesystem::weakly_canonical(a, ea), cb = std::filesystem::weakly_canonical(b, eb);
    if (ea || eb) return a == b;
    return ca == cb;
}

// No file the run writes may be the store (or its companions), the input script or another
// output: a GUI log truncating the store would lose the player's progress.
bool check_outputs(const RunOptions& o, const std::string& store_path, std::string& error) {
    // SQLite names its companion files by adding these endings to the database path. In its
    // write-ahead mode, committed changes may still sit in the -wal file alone, so losing that
    // file can lose data as well.
    std::vector<std::pair<std::string, std::string>> kept = {
        {"the store", store_path},
        {"the store's log", store_path + "-wal"},
        {"the store's index", store_path + "-shm"},
        {"the store's journal", store_path + "-journal"},
    };
    // "-" is standard input, which has no file to protect.
    if (!o.input_script.empty() && o.input_script != "-") kept.emplace_back("the input script", o.input_script);
    std::vector<std::pair<std::string, std::string>> outputs;
    if (!o.gui_log.empty()) outputs.emplace_back("--gui-log", o.gui_log);
    if (!o.screenshot.empty()) outputs.emplace_back("--screenshot", o.screenshot);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto& [flag, out] = outputs[i];
        for (const auto& [what, p] : kept)
            if (same_file(out, p)) {
                error = flag + " " + escaped(out) + " is " + what + "; refusing to overwrite it";
                return false;
            }
        // Looks only at earlier outputs, so each pair is compared once and the message can name
        // both flags.
        for (std::size_t j = 0; j < i; ++j)
            if (same_file(out, outputs[j].second)) {
                error = flag + " " + escaped(out) + " is also the file of " + outputs[j].first;
                return false;
            }
    }
    return true;
}

}  // namespace

// Nothing is written unless the value passes type_set. run calls the two halves separately
// instead, so that a bad second --set is found before the first one reaches the store.
bool apply_set(Engine& engine, const std::string& key, const std::string& value, std::string& error) {
    TypedSet t;
    if (!type_set(key, value, t, error)) return false;
    write_set(engine.store(), t);
    return true;
}

void dump_store(Engine& engine, std::ostream& out) {
    // Lines come out in the order entries() gives; nothing is sorted here. Tabs inside keys and
    // strings are escaped, so each line has exactly two real tabs.
    for (const StoreEntry& e : engine.store().entries()) {
        out << escaped(e.key) << '\t' << type_name(e.type) << '\t';
        switch (e.type) {
            case StoreType::Int: out << e.i; break;
            case StoreType::Float: {
                char buf[64];
                // Nine significant digits are enough to read back the same float exactly; 0.1
                // prints as 0.100000001.
                std::snprintf(buf, sizeof buf, "%.9g", double(e.f));
                out << buf;
                break;
            }
            case StoreType::String: out << escaped(e.s); break;
        }
        out << '\n';
    }
}

namespace {

void log_gui(std::ostream& log, std::uint64_t frame, const std::vector<GuiElement>& elements) {
    for (const GuiElement& e : elements) {
        log << "{\"frame\":" << frame << ",\"kind\":\"" << kind_name(e.kind) << "\",\"x\":" << e.rect.x
            << ",\"y\":" << e.rect.y << ",\"w\":" << e.rect.w << ",\"h\":" << e.rect.h
            << ",\"text\":" << json_text(e.text) << ",\"font_size\":" << e.font_size
            << ",\"skin\":" << json_text(e.skin);
        // Each button says whether it was pressed, but "focused" appears only when true, so
        // readers must take its absence as false.
        if (e.kind == GuiKind::Button) log << ",\"pressed\":" << (e.pressed ? "true" : "false");
        if (e.kind == GuiKind::Button && e.focused) log << ",\"focused\":true";
        if (e.kind == GuiKind::Texture) log << ",\"texture\":" << json_text(e.texture ? e.texture->name : "");
        log << "}\n";
    }
}

// "scene=NAME frames=N time=SECONDS objects=COUNT": the exit line, and the status line's figures.
std::string exit_line(Engine& engine, std::uint64_t frames) {
    // If the start scene is missing, run skips its loop and this line shows the name that was
    // asked for, with frames=0.
    const std::string& scene = engine.missing_scene().empty() ? engine.scene_name() : engine.missing_scene();
    char time_text[64];
    std::snprintf(time_text, sizeof time_text, "%.3f", engine.time().now);
    return "scene=" + escaped(scene) + " frames=" + std::to_string(frames) + " time=" + time_text +
           " objects=" + std::to_string(engine.object_count());
}

}  // namespace

// Returns 2 when a check refuses the run, and 0 otherwise, even if the store or the window could
// not be opened.
int run(const RunOptions& options, const GameSetup& setup, const FrontendFactory& frontend_factory,
        std::ostream& out, std::ostream& err) {
    // Everything that can refuse the run is checked before the first byte is written anywhere:
    // a refused run leaves the store as it was.
    const std::string path = options.store_path.empty() ? default_store_path() : options.store_path;
    std::string error;
    if (!check_outputs(options, path, error)) {
        err << error << "\n";
        return 2;
    }
    // All values are typed here and written later in the same order, so a key given twice ends up
    // with the later value.
    std::vector<TypedSet> sets(options.sets.size());
    for (std::size_t i = 0; i < sets.size(); ++i) {
        if (!type_set(options.sets[i].first, options.sets[i].second, sets[i], error)) {
            err << error << "\n";
            return 2;
        }
    }
    InputScript script;
    if (!options.input_script.empty() && !script.load_file(options.input_script, error)) {
        err << error << "\n";
        return 2;
    }
    std::ofstream gui_log;
    if (!options.gui_log.empty()) {
        // Opening empties an existing log, so it comes after the other checks: a run refused by
        // them leaves the old log whole.
        gui_log.open(options.gui_log, std::ios::binary | std::ios::trunc);
        if (!gui_log) {
            err << "cannot write the GUI log " << escaped(options.gui_log) << "\n";
            return 2;
        }
    }

    Engine engine;
    // Done before setup and the first scene, so whatever they draw from this source already
    // follows the run's seed.
    engine.random().reseed(options.seed);
    std::string message;
    // If opening fails, the engine keeps the store it was built with, and the --set values below
    // go into that one.
    if (auto store = SqliteStore::open(path, &message)) {
        engine.set_store(std::move(store));
    } else {
        err << "store: running on defaults; nothing will be saved this session\n";
    }
    startup_profile::mark("store_open");
    for (const TypedSet& t : sets) write_set(engine.store(), t);
    // Without --frames the dump shows the store with the --set values applied and leaves before
    // any scene or window exists. No exit line is printed on this path.
    if (options.dump_store && options.frames < 0) {
        dump_store(engine, out);
        return 0;
    }

    if (options.touch) engine.input().platform = PlatformKind::Android;
    engine.set_web(std::make_unique<web::CurlWeb>());
    if (!options.translate_base.empty()) localisation::set_translate_base(options.translate_base);
    if (options.screen_width > 0) {
        // A headless run's screen; a window sets its own when it opens.
        Screen& sc = engine.screen();
        sc.width = sc.native_width = options.screen_width;
        sc.height = sc.native_height = options.screen_height;
    }
    // The house ads, seeded with the run; the scenes hand them their cards.
    if (!options.no_ads) {
        ads::HouseAdsOptions ad{options.seed};
        // Equal bounds leave the provider no range to pick from: --ad-delay 2.5 makes both 2.5.
        if (options.ad_delay >= 0.0f) ad.load_delay_min = ad.load_delay_max = options.ad_delay;
        engine.set_ads(std::make_unique<ads::HouseAds>(engine, ad));
    }
    if (setup) setup(engine, options);
    startup_profile::mark("game_set_up");

    std::unique_ptr<Frontend> frontend;
    if (!options.headless) {
        FrontendOptions fo = window_options(engine.store(), options);
        // The --screenshot picture is taken after the loop, when the last frame has already been
        // presented, so the front-end is asked to keep it.
        fo.keep_frames = !options.screenshot.empty();
        fo.program_cache_dir = options.program_cache_dir;
        // The factory may be empty or return null; both lead to a headless run. From here on the
        // `frontend` pointer, not options.headless, decides how frames are made.
        if (frontend_factory) frontend = frontend_factory(engine, fo, error);
        if (!frontend) {
            err << (error.empty() ? std::string("no window back-end in this build") : error)
                << "; running headless\n";
        }
    }
    if (frontend) startup_profile::mark("window_ready");
    WindowState window_opened;
    const bool windowed = frontend && frontend->window_state(window_opened);
    const bool scripted = !frontend;
    // --dt wins with or without a window. Otherwise a headless run steps 1/60 s, and a window gets
    // -1, which makes the loop ask for the measured frame time.
    const float fixed_dt = options.dt > 0.0f ? options.dt : (scripted ? 1.0f / 60.0f : -1.0f);

    std::string first = options.scene.empty() ? std::string(vocab::scene::launch) : options.scene;
    engine.start_scene(first);
    startup_profile::mark("scene_built");

    std::uint64_t frames = 0;
    // A looped script plays its frames 0..last over and over: a soak or a demo runs for ever.
    const std::uint64_t script_period = script.last_frame() + 1;
    // With a last scripted frame of 99 the period is 100, so frame 250 replays frame 50.
    auto script_frame = [&](std::uint64_t f) { return options.loop_script ? f % script_period : f; };
    bool screenshot_taken = false;
    if (engine.missing_scene().empty()) {
        while (options.frames < 0 || frames < std::uint64_t(options.frames)) {
            // SIGTERM or SIGINT: the run ends here as when the window closes, the store intact.
            if (stop_requested()) break;
            // Taking the request clears it, so it yields one line. It goes to `err` to keep `out`
            // for the dump and the exit line.
            if (take_status_request()) err << "status " << exit_line(engine, frames) << std::endl;
            if (frontend) {
                if (!frontend->poll(engine)) break;
                // Applied after poll, so the script's input is laid over what the window just
                // delivered.
                if (!options.input_script.empty()) script.apply(script_frame(frames), engine.input(), fixed_dt > 0.0f ? fixed_dt : 1.0f / 60.0f);
            } else {
                script.apply(script_frame(frames), engine.input(), fixed_dt > 0.0f ? fixed_dt : 1.0f / 60.0f);
                // A script does not end a run: without --frames the hour's cap holds for it too.
                if (options.frames < 0 && frames >= kHeadlessFrameCap) break;
            }
            float dt = fixed_dt > 0.0f ? fixed_dt : (frontend ? frontend->frame_time() : 1.0f / 60.0f);
            // A paused turn steps nothing and leaves `frames` alone: it does not count towards
            // --frames, and the script waits at the same frame. Stop signals and closing the
            // window still work, as both are checked above.
            if (frontend && frontend->paused()) {
                frontend->present(engine);
                continue;
            }
            // Copied before the step, which may change the scene. The test at the loop's end needs
            // a change of name, so a run that starts in the wanted scene stops only after leaving
            // it and coming back.
            const std::string scene_before = options.until_scene.empty() ? std::string() : engine.scene_name();
            engine.step(dt);
            ++frames;
            if (frames == 1) startup_profile::mark(frontend ? "first_step" : "first_frame");
            // `frames` has already been raised, so one is taken off: the log counts from 0, like
            // the script.
            if (gui_log.is_open()) log_gui(gui_log, frames - 1, engine.gui().elements());
            if (frontend) {
                frontend->present(engine);
                if (frames == 1) startup_profile::mark("first_frame");
                if (frontend->screenshot_requested()) {
                    // A shot asked for during play is named after the frame count, such as
                    // skelvarion-120.png. With --screenshot it goes to that path, and the shot
                    // after the loop then replaces it.
                    std::string shot = options.screenshot.empty() ? "skelvarion-" + std::to_string(frames) + ".png"
                                                                  : options.screenshot;
                    frontend->screenshot(shot);
                }
            }
            if (engine.quit_requested()) break;
            if (!options.until_scene.empty() && engine.scene_name() == options.until_scene && scene_before != options.until_scene)
                break;
        }
        if (frontend && !options.screenshot.empty()) {
            screenshot_taken = frontend->screenshot(options.screenshot);
            if (!screenshot_taken) err << "could not write the screenshot " << options.screenshot << "\n";
        }
    }
    if (!options.screenshot.empty() && !frontend) err << "--screenshot needs the window; none was written\n";
    // `windowed` is true only if the front-end exists and gave its state at opening, so the
    // pointer is valid here. This comes before the dump, which therefore shows anything it stores.
    if (WindowState now; windowed && frontend->window_state(now)) remember_window(engine.store(), window_opened, now);

    if (options.dump_store) dump_store(engine, out);
    out << exit_line(engine, frames) << std::endl;
    return 0;
}

}  // namespace sk
