/*
 * Turns a script of JSON lines into input state in two stages. The file and text loaders both end
 * in load_stream, which checks each line field by field and stores it as an Event in events_ under
 * its frame number. Then apply first ages what the previous frame left in the InputState, next
 * plays the events of the given frame onto it, and last lets pads_ finish the frame, even when no
 * event belongs to it. Key presses, pointer movement and finger deltas are worked out against what
 * is already in that InputState, so apply expects the same object once per frame, in rising order.
 * Events of a frame number that is never passed in are never played.
 */
#include "app/input_script.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace sk {

namespace {
constexpr float kAxisPerPixel = 0.1f;
}  // namespace

namespace {
using json = nlohmann::json;

// A JSON number as a finite float (1e300 would become infinity).
bool read_float(const json& j, float& out) {
    if (!j.is_number()) return false;
    // Read as a double first, because converting a double outside the float range to float is
    // undefined in C++; the range has to be checked before the cast.
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
    out = float(d);
    return true;
}

// A JSON whole number that fits an int.
bool read_int(const json& j, int& out) {
    // The parser keeps non-negative whole numbers as unsigned, and is_number_integer is true for
    // those too, so they must be handled first. Read as a signed 64-bit value,
    // 18446744073709551615 would turn into -1 and pass the range check below; here it is refused,
    // as is 3000000000. A negative such as -5 takes the second path, and 1.0 counts as a float and
    // is refused.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > std::uint64_t(std::numeric_limits<int>::max())) return false;
        out = int(v);
        return true;
    }
    if (!j.is_number_integer()) return false;
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = int(v);
    return true;
}

// Takes an array of exactly n numbers; `out` must have room for n floats. When an element is
// refused, the ones before it are already written, so the caller must not use `out` after false.
bool read_vec(const json& j, int n, float* out) {
    if (!j.is_array() || int(j.size()) != n) return false;
    for (int i = 0; i < n; ++i)
        if (!read_float(j[std::size_t(i)], out[i])) return false;
    return true;
}

// Appends to `out` rather than replacing it, and may have added some strings before it returns
// false.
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
    if (path == "-") return load_stream(std::cin, error);
    // Only a regular file: a device (/dev/zero), a FIFO or a directory would hang, exhaust memory
    // or read as nothing.
    struct stat st {};
    // Asked before opening, since merely opening a FIFO for reading waits for a writer. stat
    // follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot read input script " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "input script " + path + " is not a regular file (give a file, or - for standard input)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // The file can exist and be regular and still refuse to open, for instance without read
    // permission.
    if (!in) {
        error = "cannot read input script " + path;
        return false;
    }
    return load_stream(in, error);
}

// Wraps the string in a stream, so text obeys the same line limit and gives the same numbered
// errors as a file.
bool InputScript::load_text(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return load_stream(in, error);
}

// Reads to the end of the stream or to the first bad line. Events are added to those already held,
// so several scripts can be loaded one after another; after a failure the events of the lines
// before the bad one stay stored. `error` is written only on failure.
bool InputScript::load_stream(std::istream& in, std::string& error) {
    std::string line;
    int number = 0;
    // Lines are read a piece at a time, so a stream without newlines cannot take all memory.
    auto next_line = [&]() {
        line.clear();
        char buf[4096];
        while (true) {
            in.getline(buf, sizeof buf);
            // On success gcount also counts the newline that was taken out but not stored, hence
            // got - 1 below: "abc" and its newline give got = 4 and 3 characters kept. An empty
            // line gives got = 1 and still returns true, so only the end of the stream or a read
            // error ends the loop.
            const auto got = std::size_t(in.gcount());
            if (in.good()) {  // up to and with the newline, which is not kept
                line.append(buf, got - 1);
                return true;
            }
            if (in.eof()) {  // the last line, without a newline
                line.append(buf, got);
                return !line.empty();
            }
            if (in.bad()) return false;
            // The buffer filled before the newline: the same line goes on.
            line.append(buf, got);
            // Stops collecting but still returns true, so that the caller sees the oversized line
            // and reports it instead of taking it for the end of the script.
            if (line.size() > kMaxLineBytes) return true;
            // A full buffer sets the fail state, and getline would read nothing more until it is
            // cleared. Each such round adds 4095 characters, the buffer less its terminating zero.
            in.clear();
        }
    };
    while (next_line()) {
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // the line an editor shows.
        ++number;
        if (line.size() > kMaxLineBytes) {
            error = "input script line " + std::to_string(number) + ": longer than " +
                    std::to_string(kMaxLineBytes) + " bytes";
            return false;
        }
        // The carriage return is skipped as well, so an empty line with Windows line endings
        // counts as blank.
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "input script line " + std::to_string(number) + ": " + why;
            return false;
        };
        // With exceptions turned off, broken JSON comes back as a discarded value, which the next
        // check turns into an ordinary error.
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        // is_number_integer is true for signed and unsigned values but not for 5.0. A frame above
        // the long long range turns negative in this read and is refused with the same message.
        if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<long long>() < 0)
            return fail("needs \"frame\": a whole number from 0");
        Event e;
        std::uint64_t frame = j["frame"].get<std::uint64_t>();
        // The library keeps object keys sorted, so fields are visited by name and not in the order
        // written. In a line with both "pointer" and "tap", the tap comes second and its position
        // stands.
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
                // Axis names are not checked against a list; only the values are.
                for (auto a = v.begin(); a != v.end(); ++a) {
                    float value = 0;
                    if (!read_float(a.value(), value)) return fail("axis \"" + a.key() + "\" must be a finite number");
                    e.axes[a.key()] = value;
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
                e.touches.reserve(v.size());
                for (const auto& t : v) {
                    // Every field is checked for its type before it is read: a wrong type is an
                    // error naming the field, never an exception.
                    const std::string n = "touch " + std::to_string(e.touches.size() + 1);
                    if (!t.is_object()) return fail(n + " must be an object");
                    TouchEvent te;
                    const auto id = t.find("id");
                    if (id == t.end() || !read_int(*id, te.id)) return fail(n + ": \"id\" must be a whole number");
                    const auto x = t.find("x"), y = t.find("y");
                    if (x == t.end() || y == t.end() || !read_float(*x, te.x) || !read_float(*y, te.y))
                        return fail(n + ": \"x\" and \"y\" must be finite numbers");
                    te.phase = TouchPhase::Moved;
                    if (const auto phase = t.find("phase"); phase != t.end()) {
                        // get_ptr gives a pointer into the parsed value without copying. Anything
                        // but a string leaves p null, falls through every comparison and ends in
                        // the phase error.
                        const std::string* p = phase->is_string() ? phase->get_ptr<const std::string*>() : nullptr;
                        if (p && *p == "began") te.phase = TouchPhase::Began;
                        else if (p && *p == "moved") te.phase = TouchPhase::Moved;
                        else if (p && *p == "stationary") te.phase = TouchPhase::Stationary;
                        else if (p && *p == "ended") te.phase = TouchPhase::Ended;
                        else return fail(n + ": \"phase\" must be began, moved, stationary or ended");
                    }
                    if (const auto taps = t.find("taps"); taps != t.end())
                        if (!read_int(*taps, te.taps)) return fail(n + ": \"taps\" must be a whole number");
                    for (auto f = t.begin(); f != t.end(); ++f)
                        if (f.key() != "id" && f.key() != "x" && f.key() != "y" && f.key() != "phase" &&
                            f.key() != "taps")
                            return fail(n + ": unknown field \"" + f.key() + "\"");
                    e.touches.push_back(te);
                }
            } else if (k == "pad") {
                if (!v.is_array()) return fail("\"pad\" must be a list");
                for (const auto& t : v) {
                    // An event is pushed only once it has passed every check, so the size plus one
                    // is the position, from 1, of the one being read.
                    const std::string n = "pad event " + std::to_string(e.pads.size() + 1);
                    if (!t.is_object()) return fail(n + " must be an object");
                    PadEvent pe;
                    // Counts the fields that decide what the event is. {"added": true, "button":
                    // "a"} makes 2 and {"id": 1} makes 0, and both are refused after the loop.
                    int kinds = 0;
                    for (auto f = t.begin(); f != t.end(); ++f) {
                        const std::string& fk = f.key();
                        const json& fv = f.value();
                        if (fk == "id") {
                            if (!read_int(fv, pe.id)) return fail(n + ": \"id\" must be a whole number");
                        } else if (fk == "added" || fk == "removed") {
                            // False is refused rather than ignored, since the presence of the
                            // field alone chooses the kind.
                            if (!fv.is_boolean() || !fv.get<bool>()) return fail(n + ": \"" + fk + "\" must be true");
                            pe.kind = fk == "added" ? PadEvent::Kind::Added : PadEvent::Kind::Removed;
                            ++kinds;
                        } else if (fk == "button") {
                            // Count doubles as the "no such button" answer, so a value that is not
                            // a string and an unknown name fail the same check.
                            pe.button = fv.is_string() ? pad_button_from_name(fv.get<std::string>()) : PadButton::Count;
                            if (pe.button == PadButton::Count) return fail(n + ": unknown button (a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright)");
                            pe.kind = PadEvent::Kind::Button;
                            ++kinds;
                        } else if (fk == "down") {
                            if (!fv.is_boolean()) return fail(n + ": \"down\" must be true or false");
                            pe.down = fv.get<bool>();
                        } else if (fk == "axis") {
                            pe.axis = fv.is_string() ? pad_axis_from_name(fv.get<std::string>()) : PadAxis::Count;
                            if (pe.axis == PadAxis::Count) return fail(n + ": unknown axis (leftx, lefty, rightx, righty, lefttrigger, righttrigger)");
                            pe.kind = PadEvent::Kind::Axis;
                            ++kinds;
                        } else if (fk == "value") {
                            if (!read_float(fv, pe.value)) return fail(n + ": \"value\" must be a finite number");
                        } else {
                            return fail(n + ": unknown field \"" + fk + "\"");
                        }
                    }
                    // These checks wait until all fields are read, because they compare fields
                    // with each other. {"axis": "leftx", "value": 0.8} passes; {"button": "a"}
                    // lacks "down", and {"axis": "leftx", "value": 0.8, "down": true} carries a
                    // field of another kind.
                    if (kinds != 1) return fail(n + ": needs one of \"added\", \"removed\", \"button\" or \"axis\"");
                    if (pe.kind == PadEvent::Kind::Button && !t.contains("down"))
                        return fail(n + ": a button needs \"down\"");
                    if (pe.kind == PadEvent::Kind::Axis && !t.contains("value"))
                        return fail(n + ": an axis needs \"value\"");
                    if (pe.kind != PadEvent::Kind::Button && t.contains("down")) return fail(n + ": \"down\" is for a button");
                    if (pe.kind != PadEvent::Kind::Axis && t.contains("value")) return fail(n + ": \"value\" is for an axis");
                    e.pads.push_back(pe);
                }
            } else {
                return fail("unknown field \"" + k + "\"");
            }
        }
        // Lines need not be in frame order, so the highest frame is tracked here instead of taken
        // from the last line.
        if (frame > last_frame_) last_frame_ = frame;
        events_.emplace(frame, std::move(e));
    }
    // next_line also returns false on a read error; without this check a script cut short by one
    // would load as if complete.
    if (in.bad()) {
        error = "input script: reading failed after line " + std::to_string(number);
        return false;
    }
    return true;
}

void InputScript::apply(std::uint64_t frame, InputState& input, float dt) {
    input.begin_frame();
    // Fingers: an ended one goes, a began or moved one rests unless moved again this frame.
    // One pass, in order: a frame with many fingers costs time in proportion to their number.
    std::erase_if(input.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : input.touches) {
        t.phase = TouchPhase::Stationary;
        t.delta = glm::vec2(0.0f);
    }
    // Finger id -> place in input.touches, built on the first touch event of the frame.
    std::unordered_map<int, std::size_t> finger_at;
    // The index is built at most once per call and shared by all events of the frame. It stays
    // valid because fingers are erased only above; from here on the list only grows at its end. It
    // holds positions, not pointers, since a push_back may move the elements.
    bool indexed = false;

    // A multimap keeps equal keys in the order they were inserted, so several lines for one frame
    // act in script order and a later one can override an earlier one.
    auto range = events_.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) {
        const Event& e = it->second;
        if (!e.platform.empty())
            input.platform = e.platform == "android" ? PlatformKind::Android
                             : e.platform == "ios"   ? PlatformKind::IOS
                                                     : PlatformKind::Desktop;
        if (e.has_pointer) {
            // Must be taken before the pointer is overwritten below. Going from x = 640 to x = 660
            // is a move of 20 and adds 2.0 to "Mouse X"; a second line for the same frame adds its
            // own move on top. A tap moves the pointer too, and so the axes.
            glm::vec2 move = e.pointer - input.pointer;
            // The same units as the window's mouse: a tenth of an axis unit per pixel.
            input.axes["Mouse X"] += move.x * kAxisPerPixel;
            input.axes["Mouse Y"] += move.y * kAxisPerPixel;
            input.pointer = e.pointer;
        }
        // Press and release fall in the same frame, so the button is never left held and no later
        // "up" is needed.
        if (e.tap) {
            input.pointer_down = true;
            input.pointer_up = true;
            input.pointer_held = false;
        }
        if (e.down) {
            input.pointer_down = true;
            input.pointer_held = true;
        }
        // Comes after "down", so a line with both sets the two edges and leaves the button
        // released.
        if (e.up) {
            input.pointer_up = true;
            input.pointer_held = false;
        }
        for (const auto& k : e.keys_down) {
            // Tested before the key joins keys_held, so naming a key that is already held does not
            // make a second press.
            if (!input.keys_held.count(k)) input.keys_down.insert(k);
            input.keys_held.insert(k);
        }
        // Runs after the presses: a key not yet held that stands in both lists of one line is
        // pressed in this frame and is no longer held after it.
        for (const auto& k : e.keys_up) input.keys_held.erase(k);
        for (const PadEvent& p : e.pads) {
            switch (p.kind) {
                case PadEvent::Kind::Added: pads_.connect(input, p.id); break;
                case PadEvent::Kind::Removed: pads_.disconnect(input, p.id); break;
                case PadEvent::Kind::Button: pads_.button(input, p.id, p.button, p.down); break;
                case PadEvent::Kind::Axis: pads_.axis(input, p.id, p.axis, p.value); break;
            }
        }
        // Assigned, not added, and after the pointer: a line with both "pointer" and "Mouse X":
        // 2.5 leaves the axis at 2.5.
        for (const auto& [name, value] : e.axes) input.axes[name] = value;
        if (e.has_accel) input.acceleration = e.accel;
        if (!e.touches.empty() && !indexed) {
            finger_at.reserve(input.touches.size() + e.touches.size());
            // The last finger of an id wins, as a search from the back would find it.
            for (std::size_t i = 0; i < input.touches.size(); ++i) finger_at[input.touches[i].id] = i;
            indexed = true;
        }
        for (const TouchEvent& te : e.touches) {
            Touch* found = nullptr;
            glm::vec2 pos(te.x, te.y);
            if (auto at = finger_at.find(te.id); at != finger_at.end()) {
                found = &input.touches[at->second];
                // Uses the old position, so it must come before the next line replaces it.
                found->delta = pos - found->position;
                found->position = pos;
                found->tap_count = te.taps;
            } else {
                // The size before the push is the index the new finger is about to get, so this
                // has to come first.
                finger_at.emplace(te.id, input.touches.size());
                input.touches.push_back(Touch{te.id, pos, glm::vec2(0.0f), TouchPhase::Began, te.taps});
                found = &input.touches.back();
            }
            // Replaces the Began set for a new finger as well. A line that gives no phase means
            // Moved, so a finger first named that way appears without pressing the pointer below.
            found->phase = te.phase;
            // The first finger also drives the pointer, as a touch screen's emulated mouse does.
            if (!e.has_pointer && &input.touches.front() == found) {
                // The position is copied without touching the mouse axes, unlike a scripted
                // "pointer". A "pointer" or "tap" in the same line takes precedence and skips this
                // block.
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
    // Held sticks steer and held directions repeat, as a real controller's do.
    pads_.end_frame(input, dt);
}

}  // namespace sk
