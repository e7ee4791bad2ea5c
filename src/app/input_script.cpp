#include "app/input_script.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace sk {

namespace {
constexpr float kAxisPerPixel = 0.1f;
}  // namespace

namespace {
using json = nlohmann::json;

bool read_vec(const json& j, int n, float* out) {
    if (!j.is_array() || int(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!j[std::size_t(i)].is_number()) return false;
        out[i] = j[std::size_t(i)].get<float>();
    }
    return true;
}

bool read_strings(const json& j, std::vector<std::string>& out) {
    if (!j.is_array()) return false;
    for (const auto& s : j) {
        if (!s.is_string()) return false;
        out.push_back(s.get<std::string>());
    }
    return true;
}
}  // namespace

bool InputScript::load_file(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read input script " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return load_text(ss.str(), error);
}

bool InputScript::load_text(const std::string& text, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "input script line " + std::to_string(number) + ": " + why;
            return false;
        };
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<long long>() < 0)
            return fail("needs \"frame\": a whole number from 0");
        Event e;
        std::uint64_t frame = j["frame"].get<std::uint64_t>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const json& v = it.value();
            if (k == "frame") continue;
            if (k == "pointer") {
                float p[2];
                if (!read_vec(v, 2, p)) return fail("\"pointer\" must be [x, y]");
                e.has_pointer = true;
                e.pointer = {p[0], p[1]};
            } else if (k == "tap") {
                float p[2];
                if (!read_vec(v, 2, p)) return fail("\"tap\" must be [x, y]");
                e.has_pointer = true;
                e.pointer = {p[0], p[1]};
                e.tap = true;
            } else if (k == "down" || k == "up") {
                if (!v.is_boolean()) return fail("\"" + k + "\" must be true or false");
                (k == "down" ? e.down : e.up) = v.get<bool>();
            } else if (k == "keys_down" || k == "keys_up") {
                if (!read_strings(v, k == "keys_down" ? e.keys_down : e.keys_up))
                    return fail("\"" + k + "\" must be a list of key names");
            } else if (k == "axes") {
                if (!v.is_object()) return fail("\"axes\" must be an object of numbers");
                for (auto a = v.begin(); a != v.end(); ++a) {
                    if (!a.value().is_number()) return fail("axis values must be numbers");
                    e.axes[a.key()] = a.value().get<float>();
                }
            } else if (k == "accel") {
                float a[3];
                if (!read_vec(v, 3, a)) return fail("\"accel\" must be [x, y, z]");
                e.has_accel = true;
                e.accel = {a[0], a[1], a[2]};
            } else if (k == "platform") {
                if (!v.is_string()) return fail("\"platform\" must be desktop, android or ios");
                e.platform = v.get<std::string>();
                if (e.platform != "desktop" && e.platform != "android" && e.platform != "ios")
                    return fail("\"platform\" must be desktop, android or ios");
            } else if (k == "touches") {
                if (!v.is_array()) return fail("\"touches\" must be a list");
                for (const auto& t : v) {
                    if (!t.is_object() || !t.contains("id") || !t["id"].is_number_integer())
                        return fail("each touch needs an integer \"id\"");
                    TouchEvent te;
                    te.id = t["id"].get<int>();
                    te.phase = t.value("phase", std::string("moved"));
                    if (te.phase != "began" && te.phase != "moved" && te.phase != "stationary" && te.phase != "ended")
                        return fail("touch phase must be began, moved, stationary or ended");
                    if (!t.contains("x") || !t.contains("y") || !t["x"].is_number() || !t["y"].is_number())
                        return fail("each touch needs numbers \"x\" and \"y\"");
                    te.x = t["x"].get<float>();
                    te.y = t["y"].get<float>();
                    if (t.contains("taps")) {
                        if (!t["taps"].is_number_integer()) return fail("\"taps\" must be a whole number");
                        te.taps = t["taps"].get<int>();
                    }
                    e.touches.push_back(te);
                }
            } else {
                return fail("unknown field \"" + k + "\"");
            }
        }
        if (frame > last_frame_) last_frame_ = frame;
        events_.emplace(frame, std::move(e));
    }
    return true;
}

void InputScript::apply(std::uint64_t frame, InputState& input) {
    input.begin_frame();
    // Fingers: an ended one goes, a began or moved one rests unless moved again this frame.
    for (std::size_t i = 0; i < input.touches.size();) {
        Touch& t = input.touches[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            input.touches.erase(input.touches.begin() + std::ptrdiff_t(i));
            continue;
        }
        t.phase = TouchPhase::Stationary;
        t.delta = glm::vec2(0.0f);
        ++i;
    }

    auto range = events_.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) {
        const Event& e = it->second;
        if (!e.platform.empty())
            input.platform = e.platform == "android" ? PlatformKind::Android
                             : e.platform == "ios"   ? PlatformKind::IOS
                                                     : PlatformKind::Desktop;
        if (e.has_pointer) {
            glm::vec2 move = e.pointer - input.pointer;
            // The same units as the window's mouse: a tenth of an axis unit per pixel.
            input.axes["Mouse X"] += move.x * kAxisPerPixel;
            input.axes["Mouse Y"] += move.y * kAxisPerPixel;
            input.pointer = e.pointer;
        }
        if (e.tap) {
            input.pointer_down = true;
            input.pointer_up = true;
            input.pointer_held = false;
        }
        if (e.down) {
            input.pointer_down = true;
            input.pointer_held = true;
        }
        if (e.up) {
            input.pointer_up = true;
            input.pointer_held = false;
        }
        for (const auto& k : e.keys_down) {
            if (!input.keys_held.count(k)) input.keys_down.insert(k);
            input.keys_held.insert(k);
        }
        for (const auto& k : e.keys_up) input.keys_held.erase(k);
        for (const auto& [name, value] : e.axes) input.axes[name] = value;
        if (e.has_accel) input.acceleration = e.accel;
        for (const TouchEvent& te : e.touches) {
            Touch* found = nullptr;
            for (Touch& t : input.touches)
                if (t.id == te.id) found = &t;
            glm::vec2 pos(te.x, te.y);
            if (!found) {
                input.touches.push_back(Touch{te.id, pos, glm::vec2(0.0f), TouchPhase::Began, te.taps});
                found = &input.touches.back();
            } else {
                found->delta = pos - found->position;
                found->position = pos;
                found->tap_count = te.taps;
            }
            if (te.phase == "began") found->phase = TouchPhase::Began;
            else if (te.phase == "moved") found->phase = TouchPhase::Moved;
            else if (te.phase == "stationary") found->phase = TouchPhase::Stationary;
            else found->phase = TouchPhase::Ended;
            // The first finger also drives the pointer, as a touch screen's emulated mouse does.
            if (!e.has_pointer && &input.touches.front() == found) {
                input.pointer = found->position;
                if (found->phase == TouchPhase::Began) {
                    input.pointer_down = true;
                    input.pointer_held = true;
                } else if (found->phase == TouchPhase::Ended) {
                    input.pointer_up = true;
                    input.pointer_held = false;
                }
            }
        }
    }
}

}  // namespace sk
