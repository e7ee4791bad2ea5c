/*
 * Runs an immediate-mode GUI: the caller re-issues its controls each pass, and a call both appends
 * a GuiElement to a list and answers at once from the pointer state. begin_pass() turns the input
 * into that state and empties the lists; end_pass() must close the pass, because it joins the
 * on-top elements to the rest and settles the focus. In between, windows and scroll views push
 * frames that shift and clip whatever is placed inside them. Focus is picked only once all
 * candidates are known, so a control compares itself with the focus settled in an earlier pass.
 */
#include "platform/gui/gui.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <glm/common.hpp>

#include "platform/input/input_state.h"

namespace sk {

namespace {
// Rectangles that do not meet give zero width or height, not a negative one: spans 0..10 and
// 20..30 give x 20, width 0.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
constexpr float kDragThreshold = 8.0f;  // pixels a press may wander before it counts as a drag
constexpr float kWheelNotch = 0.1f;     // axis units of one wheel notch
constexpr float kWheelViewShare = 0.2f; // one notch scrolls a fifth of the view's height
constexpr float kPointerStill = 4.0f;   // pixels the pointer may drift before the focus hides

glm::vec2 centre(const Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }
// The half pixel of slack absorbs float rounding; without it a row flush with the edge of its list
// could keep asking to be scrolled in.
bool inside(const Rect& outer, const Rect& r) {
    return r.x >= outer.x - 0.5f && r.y >= outer.y - 0.5f && r.x + r.w <= outer.x + outer.w + 0.5f &&
           r.y + r.h <= outer.y + outer.h + 0.5f;
}
// Gap between the spans [a0, a1] and [b0, b1] (0 when they overlap).
float gap(float a0, float a1, float b0, float b1) { return std::max(0.0f, std::max(a0, b0) - std::min(a1, b1)); }
}  // namespace

Gui::Gui() : default_skin_(std::make_shared<Skin>()) {
    default_skin_->name = "default";
    default_skin_->label.word_wrap = true;
    default_skin_->button.alignment = TextAnchor::MiddleCenter;
    default_skin_->box.alignment = TextAnchor::UpperCenter;
}

// A style without its own size follows the screen height, 27 at 1080. The lower bound of 1 matters
// below 40 pixels, where the integer division gives 0. Needs the height begin_pass() stored.
int Gui::font_size(const GuiStyle& style) const {
    if (style.font_size > 0) return style.font_size;
    return std::max(1, height_ / 40);
}

void Gui::begin_pass(const InputState& input, int width, int height) {
    width_ = width;
    height_ = height;
    elements_.clear();
    top_.clear();
    on_top_ = false;
    frames_.clear();
    // These public settings last one pass only; a caller that wants a tint, a skin or blocking
    // sets it again after begin_pass().
    color = glm::vec4(1.0f);
    skin = nullptr;
    blocked = false;

    // Input counts y from the bottom, the GUI from the top: at height 1080 a pointer at y 1000
    // lands at 80.
    glm::vec2 p(input.pointer.x, float(height) - input.pointer.y);
    down_ = input.pointer_down;
    up_ = input.pointer_up;
    held_ = input.pointer_held;
    // No movement on the frame of the press: a finger may land far from the last pointer position,
    // and that jump would scroll a list.
    drag_delta_ = (held_ && !down_) ? p - last_pointer_ : glm::vec2(0.0f);
    pointer_ = p;
    last_pointer_ = p;
    wheel_ = input.axis(kMouseWheelAxis) / kWheelNotch;
    if (down_) {
        press_at_ = p;
        press_live_ = true;
        dragged_ = false;
        bar_press_ = false;
    }

    // Focus: the frame's direction (one axis) and Submit. The pointer moving, a press or a new
    // touch hide the focus; a direction, or any button of a game controller, shows it again
    // (that first one moves and presses nothing).
    candidates_.clear();
    focusable = true;
    prefer_next_ = false;
    focus_scrolled_ = false;
    glm::ivec2 d = input.nav;
    // Keys override the direction in input.nav, and the later tests win: up and right together
    // give right. A diagonal from input.nav keeps its vertical part.
    if (input.key_down("up")) d = {0, -1};
    if (input.key_down("down")) d = {0, 1};
    if (input.key_down("left")) d = {-1, 0};
    if (input.key_down("right")) d = {1, 0};
    if (d.x != 0 && d.y != 0) d.x = 0;
    d = glm::clamp(d, glm::ivec2(-1), glm::ivec2(1));
    // The distance is measured from the previous pass, since focus_pointer_ is renewed below each
    // time.
    bool pointer_used = down_ || glm::length(p - focus_pointer_) > kPointerStill;
    for (const Touch& t : input.touches) pointer_used = pointer_used || t.phase == TouchPhase::Began;
    focus_pointer_ = p;
    const bool was_shown = shown_;
    const bool pad_used = std::any_of(input.keys_down.begin(), input.keys_down.end(),
                                      [](const std::string& k) { return k.rfind(kPadPrefix, 0) == 0; });
    // Tested before the pointer, so a direction and a pointer movement in the same pass leave the
    // focus shown.
    if (d != glm::ivec2(0) || pad_used) {
        if (!shown_) d = glm::ivec2(0);
        shown_ = true;
    } else if (pointer_used) {
        shown_ = false;
    }
    nav_ = d;
    // Uses the state from before this pass, so the Submit that brings the focus back does not also
    // press the control under it.
    submit_ = was_shown && input.button_down(vbutton::kSubmit);
}

void Gui::end_pass() {
    frames_.clear();
    // The on-top elements go to the end of the list whatever the order of the calls. This comes
    // before resolve_focus(), which appends the ring after them.
    elements_.insert(elements_.end(), std::make_move_iterator(top_.begin()), std::make_move_iterator(top_.end()));
    top_.clear();
    on_top_ = false;
    resolve_focus();
    // The press outlives the pass of its release, because buttons still need press_at_ then to
    // recognise a click.
    if (up_ || (!held_ && !down_)) press_live_ = false;
}

// Only the innermost frame counts: its offset was computed from an already placed rectangle, so it
// includes the outer ones. A window at 100 inside one at 50 has offset 150.
Rect Gui::place(const Rect& r) const {
    if (frames_.empty()) return r;
    const Frame& f = frames_.back();
    return Rect{r.x + f.offset.x, r.y + f.offset.y, r.w, r.h};
}

bool Gui::visible_at(glm::vec2 p) const {
    if (frames_.empty()) return true;
    return frames_.back().clip.contains(p.x, p.y);
}

// Stamps the current tint, skin name and clip on the element and copies the text. Callers fill in
// the remaining fields through the reference before recording anything else.
GuiElement& Gui::record(GuiKind kind, const Rect& screen, std::string_view text, const GuiStyle& style) {
    GuiElement& e = on_top_ ? top_.emplace_back() : elements_.emplace_back();
    e.kind = kind;
    e.rect = screen;
    e.text = std::string(text);
    e.skin = current_skin()->name;
    e.style = style;
    e.font_size = font_size(style);
    e.color = color;
    if (!frames_.empty()) e.clip = frames_.back().clip;
    return e;
}

void Gui::label(const Rect& r, std::string_view text) { label(r, text, current_skin()->label); }

void Gui::label(const Rect& r, std::string_view text, const GuiStyle& style) {
    record(GuiKind::Label, place(r), text, style);
}

bool Gui::button(const Rect& r, std::string_view text) { return button(r, text, current_skin()->button); }

// A click needs the press and the release on the same button, both inside the visible part of its
// frame, with no drag between them. Submit on the focused button counts as a click too.
bool Gui::button(const Rect& r, std::string_view text, const GuiStyle& style) {
    Rect s = place(r);
    bool over = s.contains(pointer_.x, pointer_.y) && visible_at(pointer_);
    bool began_here = press_live_ && s.contains(press_at_.x, press_at_.y) && visible_at(press_at_);
    // The second case is a tap that began and ended within one frame: down is set but the pointer
    // is no longer held.
    bool released = up_ || (down_ && !held_);
    // candidate() must run before shown_ is tested: it registers the button, and end_pass() needs
    // the full list even if the focus was hidden when this button was drawn.
    const bool focused = focusable && !blocked && candidate(r, s, false) && shown_;
    GuiElement& e = record(GuiKind::Button, s, text, style);
    e.hovered = over && !blocked;
    e.held = held_ && began_here && !blocked;
    e.pressed = released && began_here && over && !dragged_ && !blocked;
    e.focused = focused;
    if (focused && submit_) {
        e.pressed = true;
        submit_ = false;  // one press, also where two buttons share a place
    }
    return e.pressed;
}

// Gives -1, 0 or 1 for the caller to apply to its value. resolve_focus() does not move the focus
// sideways off an adjuster, so the same key press is not used twice.
int Gui::adjuster(const Rect& r) {
    const bool focused = focusable && !blocked && candidate(r, place(r), true) && shown_;
    return focused ? nav_.x : 0;
}

// The next resolve_focus() then starts afresh from the preferred control or the screen's middle,
// instead of looking near the old place. Whether the focus is shown is left alone.
void Gui::reset_focus() {
    has_focus_ = false;
    chosen_ = false;
    scroll_wanted_ = false;
}

namespace {
bool near(const Rect& a, const Rect& b) {
    constexpr float e = 0.5f;
    return std::abs(a.x - b.x) <= e && std::abs(a.y - b.y) <= e && std::abs(a.w - b.w) <= e && std::abs(a.h - b.h) <= e;
}
}  // namespace

bool Gui::FocusKey::same(const FocusKey& o) const { return near(local, o.local) && near(container, o.container); }

// A control has no id; it is recognised by its rectangle before the frame's offset plus the
// rectangle of its container. Scrolling changes neither, so a row keeps the focus while its list
// moves.
Gui::FocusKey Gui::focus_key(const Rect& local) const {
    FocusKey k;
    k.local = local;
    if (!frames_.empty()) k.container = frames_.back().place;
    return k;
}

// Registers a control for end_pass() and tells whether it holds the focus from the last resolve.
// The preferred mark is used up here, so it applies to one control.
bool Gui::candidate(const Rect& local, const Rect& screen, bool adjuster) {
    Candidate& c = candidates_.emplace_back();
    c.key = focus_key(local);
    c.screen = screen;
    c.clip = frames_.empty() ? Rect{0, 0, 1e9f, 1e9f} : frames_.back().clip;
    c.scroll = !frames_.empty() && frames_.back().scroll;
    c.on_top = on_top_;
    c.preferred = prefer_next_;
    c.adjuster = adjuster;
    prefer_next_ = false;
    return has_focus_ && c.key.same(focus_);
}

void Gui::resolve_focus() {
    // A hidden focus is kept, not cleared, so it reappears on the same control if that is still
    // there.
    if (!shown_ || candidates_.empty()) return;
    const float W = float(width_), H = float(height_);
    const Rect screen{0, 0, W, H};
    // As soon as one on-top control exists, only on-top ones compete, which keeps the focus inside
    // an open panel.
    const bool panel = std::any_of(candidates_.begin(), candidates_.end(), [](const Candidate& c) { return c.on_top; });
    auto visible = [&](const Candidate& c) {
        const glm::vec2 m = centre(c.screen);
        return c.clip.contains(m.x, m.y) && screen.contains(m.x, m.y);
    };
    // The controls that may hold the focus: a panel's own, not hidden under a later one, on the
    // screen (a scroll view's rows also out of its view: the focus scrolls them in).
    std::vector<std::size_t> pool;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        const Candidate& c = candidates_[i];
        if ((panel && !c.on_top) || c.screen.w <= 0.0f || c.screen.h <= 0.0f) continue;
        if (!c.scroll && !visible(c)) continue;
        const glm::vec2 m = centre(c.screen);
        bool covered = false;
        for (std::size_t j = i + 1; j < candidates_.size() && !covered; ++j) {
            const Candidate& o = candidates_[j];
            // A control counts as covered when a later one in the same container contains its
            // centre. Equal rectangles are exempt, so buttons sharing a place do not drop each
            // other.
            covered = (!panel || o.on_top) && near(o.key.container, c.key.container) && o.screen.contains(m.x, m.y) &&
                      !(o.screen == c.screen);
        }
        if (!covered) pool.push_back(i);
    }
    if (pool.empty()) return;

    std::ptrdiff_t cur = -1;
    for (std::size_t i = 0; i < pool.size() && cur < 0; ++i)
        if (has_focus_ && candidates_[pool[i]].key.same(focus_)) cur = std::ptrdiff_t(i);
    auto nearest = [&](glm::vec2 to) {
        std::ptrdiff_t best = -1;
        float best_d = 0.0f;
        for (std::size_t i = 0; i < pool.size(); ++i) {
            const Candidate& c = candidates_[pool[i]];
            if (!visible(c)) continue;
            const float dd = glm::length(centre(c.screen) - to);
            if (best < 0 || dd < best_d) {
                best = std::ptrdiff_t(i);
                best_d = dd;
            }
        }
        return best < 0 ? std::ptrdiff_t(0) : best;
    };
    std::ptrdiff_t preferred = -1;
    for (std::size_t i = 0; i < pool.size() && preferred < 0; ++i)
        if (candidates_[pool[i]].preferred) preferred = std::ptrdiff_t(i);
    if (cur < 0 && has_focus_) {
        cur = nearest(centre(focus_screen_));  // the focused control went: the nearest one left
    } else if (cur < 0) {
        cur = preferred >= 0 ? preferred : nearest(glm::vec2(W, H) * 0.5f);
        // Marks a placement nobody steered: a preferred control appearing in a later pass may
        // still take over, until the first direction clears the mark.
        chosen_ = true;
    } else if (chosen_ && preferred >= 0 && nav_ == glm::ivec2(0)) {
        cur = preferred;  // the screen's first choice came live after the focus was placed
    } else if (nav_ != glm::ivec2(0) && !(candidates_[pool[std::size_t(cur)]].adjuster && nav_.x != 0)) {
        // The nearest control in the direction: distance along it, plus twice the sideways
        // gap between the two (none when they overlap sideways), so that a control straight
        // ahead wins over a nearer one off to the side.
        // Inside a list, its own rows come first: the focus leaves it only past its last row.
        const Candidate& f = candidates_[pool[std::size_t(cur)]];
        const glm::vec2 dir(nav_);
        const glm::vec2 fc = centre(f.screen);
        std::ptrdiff_t best = -1;
        float best_score = 0.0f;
        bool best_in_list = false;
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (std::ptrdiff_t(i) == cur) continue;
            const Candidate& c = candidates_[pool[i]];
            const bool in_list = f.scroll && c.scroll && near(c.key.container, f.key.container);
            // A list's rows out of view are reached only from inside the list.
            if (!visible(c) && !in_list) continue;
            const glm::vec2 v = centre(c.screen) - fc;
            const float along = glm::dot(v, dir);
            if (along <= 0.5f) continue;
            float side, side_off;
            if (nav_.y != 0) {
                side = gap(c.screen.x, c.screen.x + c.screen.w, f.screen.x, f.screen.x + f.screen.w);
                side_off = std::abs(v.x);
            } else {
                side = gap(c.screen.y, c.screen.y + c.screen.h, f.screen.y, f.screen.y + f.screen.h);
                side_off = std::abs(v.y);
            }
            // Lowest score wins. A control 100 below and in line scores 100; one 60 below with a
            // sideways gap of 30 and centres 80 apart scores 60 + 60 + 8 = 128 and loses.
            const float score = along + 2.0f * side + 0.1f * side_off;
            if (best < 0 || (in_list && !best_in_list) || (in_list == best_in_list && score < best_score)) {
                best = std::ptrdiff_t(i);
                best_score = score;
                best_in_list = in_list;
            }
        }
        // With nothing in that direction the focus stays put; it does not wrap round.
        if (best >= 0) cur = best;
        chosen_ = false;
    }

    const Candidate& c = candidates_[pool[std::size_t(cur)]];
    has_focus_ = true;
    focus_ = c.key;
    focus_screen_ = c.screen;
    // A row partly or wholly out of its list's view: the list scrolls it in on the next pass.
    if (c.scroll && !inside(c.clip, c.screen)) {
        scroll_wanted_ = true;
        scroll_view_ = c.key.container;
        // Negative when the row starts above the view, else the amount it sticks out below: a view
        // of 100..400 and a row of 380..420 give 20.
        scroll_by_ = c.screen.y < c.clip.y ? c.screen.y - c.clip.y : (c.screen.y + c.screen.h) - (c.clip.y + c.clip.h);
    }

    // The ring, a little outside the control.
    const float out = std::max(2.0f, H / 160.0f);
    // Added directly, not through record(), so the ring takes neither the caller's tint nor a
    // skin's name, and comes last in the list.
    GuiElement& ring = elements_.emplace_back();
    ring.kind = GuiKind::Focus;
    // Kept on the screen: round a button as large as the screen it runs along the edges.
    ring.rect = intersect(Rect{c.screen.x - out, c.screen.y - out, c.screen.w + 2.0f * out, c.screen.h + 2.0f * out},
                          screen);
    ring.skin = "focus";
    ring.font_size = font_size(ring.style);
    const Rect& k = c.clip;
    // Only the list's view clips it.
    if (c.scroll) ring.clip = Rect{k.x - out, k.y - out, k.w + 2.0f * out, k.h + 2.0f * out};
}

// ScaleToFit shrinks the rectangle and keeps the whole picture; cropping keeps the rectangle and
// narrows uv. A 200 x 100 texture in a 100 x 100 square becomes 100 x 50, moved down 25, or shows
// uv 0.25 to 0.75 across. The size checks guard the divisions; a null texture is still recorded,
// stretched.
void Gui::draw_texture(const Rect& r, const TexturePtr& texture, ScaleMode mode) {
    Rect s = place(r);
    glm::vec4 uv(0.0f, 0.0f, 1.0f, 1.0f);
    if (texture && texture->width() > 0 && texture->height() > 0 && s.w > 0 && s.h > 0 &&
        mode != ScaleMode::StretchToFill) {
        float tex_aspect = float(texture->width()) / float(texture->height());
        float rect_aspect = s.w / s.h;
        if (mode == ScaleMode::ScaleToFit) {
            if (tex_aspect > rect_aspect) {
                float h = s.w / tex_aspect;
                s = Rect{s.x, s.y + (s.h - h) * 0.5f, s.w, h};
            } else {
                float w = s.h * tex_aspect;
                s = Rect{s.x + (s.w - w) * 0.5f, s.y, w, s.h};
            }
        } else {  // crop the picture to the rectangle's shape
            if (tex_aspect > rect_aspect) {
                float f = rect_aspect / tex_aspect;
                uv = glm::vec4((1.0f - f) * 0.5f, 0.0f, (1.0f + f) * 0.5f, 1.0f);
            } else {
                float f = tex_aspect / rect_aspect;
                uv = glm::vec4(0.0f, (1.0f - f) * 0.5f, 1.0f, (1.0f + f) * 0.5f);
            }
        }
    }
    GuiElement& e = record(GuiKind::Texture, s, {}, GuiStyle{});
    e.texture = texture;
    e.uv = uv;
}

void Gui::box(const Rect& r, std::string_view text) { record(GuiKind::Box, place(r), text, current_skin()->box); }

// Runs `contents` at once, with coordinates relative to the window's corner and clipped to it and
// to any outer frame. The rectangle comes back unchanged.
Rect Gui::window(int id, const Rect& r, const std::function<void(int)>& contents, std::string_view title) {
    Rect s = place(r);
    record(GuiKind::Window, s, title, current_skin()->box);
    Frame f;
    f.offset = glm::vec2(s.x, s.y);
    f.place = s;
    f.scroll = !frames_.empty() && frames_.back().scroll;
    f.clip = frames_.empty() ? s : intersect(frames_.back().clip, s);
    frames_.push_back(f);
    if (contents) contents(id);
    frames_.pop_back();
    return r;
}

// Gui does not store the scroll position: the caller passes in the value returned last time. Each
// call needs its end_scroll_view(), or later controls stay shifted and clipped by this view.
glm::vec2 Gui::begin_scroll_view(const Rect& position, glm::vec2 scroll, const Rect& view) {
    Rect s = place(position);
    const float max_x = std::max(0.0f, view.w - position.w);
    const float max_y = std::max(0.0f, view.h - position.h);
    const Skin& sk = *current_skin();
    if (scroll_wanted_ && near(s, scroll_view_)) {  // the focus moved to a row out of view
        scroll.y += scroll_by_;
        scroll_wanted_ = false;
        focus_scrolled_ = true;
    }

    // The vertical bar, when the contents are taller than the view.
    Rect bar{}, thumb{};
    const bool has_bar = max_y > 0.0f;
    if (has_bar) {
        const float bw = sk.vertical_scrollbar.fixed_width > 0.0f ? sk.vertical_scrollbar.fixed_width
                                                                   : std::max(8.0f, float(height_) / 60.0f);
        bar = Rect{s.x + s.w - bw, s.y, bw, s.h};
        const float th_min = sk.vertical_scrollbar_thumb.fixed_height > 0.0f ? sk.vertical_scrollbar_thumb.fixed_height
                                                                              : bw;
        // The thumb takes the visible share of the bar: a 300 view over 1200 of contents gives 75.
        // The inner min keeps the lower bound from exceeding the upper, which std::clamp does not
        // allow.
        const float th = std::clamp(s.h * position.h / view.h, std::min(th_min, s.h), s.h);
        const float tw = sk.vertical_scrollbar_thumb.fixed_width > 0.0f ? sk.vertical_scrollbar_thumb.fixed_width : bw;
        thumb = Rect{bar.x + (bw - tw) * 0.5f, bar.y, tw, th};

        if (!blocked && down_ && bar.contains(press_at_.x, press_at_.y) && visible_at(press_at_)) {
            bar_press_ = true;
            bar_view_ = s;
            const float top = bar.y + (bar.h - th) * std::clamp(scroll.y / max_y, 0.0f, 1.0f);
            // Remembers where the thumb was gripped so that it does not jump; a press on the bare
            // track puts the thumb's middle under the pointer.
            bar_grab_ = (press_at_.y >= top && press_at_.y < top + th) ? press_at_.y - top : th * 0.5f;
        }
        if (bar_press_ && press_live_ && held_ && bar_view_ == s && bar.h > th) {
            dragged_ = true;  // a press on the bar presses no button
            // Maps the thumb's travel to the contents' travel: with a bar of 300, a thumb of 75
            // and max_y 900, a thumb 75 down gives 75 / 225 * 900 = 300. The condition's last test
            // rules out a division by zero.
            scroll.y = (pointer_.y - bar_grab_ - bar.y) / (bar.h - th) * max_y;
        }
        if (!blocked && wheel_ != 0.0f && s.contains(pointer_.x, pointer_.y) && visible_at(pointer_))
            scroll.y -= wheel_ * kWheelViewShare * position.h;
    }

    bool began_inside = press_live_ && !bar_press_ && s.contains(press_at_.x, press_at_.y) && !blocked;
    if (began_inside && held_ && (drag_delta_.x != 0.0f || drag_delta_.y != 0.0f)) {
        scroll -= drag_delta_;  // the contents follow the finger
        // Set before the contents are issued, so a button inside already sees the drag and does
        // not fire on release. It stays set until the next press.
        if (glm::length(pointer_ - press_at_) > kDragThreshold) dragged_ = true;
    }
    scroll.x = std::clamp(scroll.x, 0.0f, max_x);
    scroll.y = std::clamp(scroll.y, 0.0f, max_y);
    // NaN passes through std::clamp, as its comparisons are all false, so it is caught separately
    // here.
    if (!std::isfinite(scroll.x)) scroll.x = 0.0f;
    if (!std::isfinite(scroll.y)) scroll.y = 0.0f;

    GuiElement& e = record(GuiKind::ScrollBegin, s, {}, GuiStyle{});
    // For this kind uv carries the scroll offset and the size of the contents, not texture
    // coordinates.
    e.uv = glm::vec4(scroll.x, scroll.y, view.w, view.h);
    if (has_bar) {
        // The thumb is positioned only now, from the clamped scroll. Bar and thumb are recorded
        // before the frame is pushed, so they neither scroll nor get clipped by the view.
        thumb.y = bar.y + (bar.h - thumb.h) * (max_y > 0.0f ? scroll.y / max_y : 0.0f);
        record(GuiKind::Box, bar, {}, sk.vertical_scrollbar);
        record(GuiKind::Box, thumb, {}, sk.vertical_scrollbar_thumb);
    }
    Frame f;
    f.offset = glm::vec2(s.x - scroll.x + view.x, s.y - scroll.y + view.y);
    f.place = s;
    f.scroll = true;
    // The bar's strip is left out of the clip, so a row reaching under it takes no hover or press
    // there.
    Rect shown = has_bar ? Rect{s.x, s.y, s.w - bar.w, s.h} : s;
    f.clip = frames_.empty() ? shown : intersect(frames_.back().clip, shown);
    frames_.push_back(f);
    return scroll;
}

void Gui::end_scroll_view() {
    // Popped first, so that ScrollEnd carries the outer clip, as ScrollBegin did.
    if (!frames_.empty()) frames_.pop_back();
    record(GuiKind::ScrollEnd, Rect{}, {}, GuiStyle{});
}

}  // namespace sk
