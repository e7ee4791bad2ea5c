#include "platform/gui/gui.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/input/input_state.h"

namespace sk {

namespace {
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
constexpr float kDragThreshold = 8.0f;  // pixels a press may wander before it counts as a drag
constexpr float kWheelNotch = 0.1f;     // axis units of one wheel notch
constexpr float kWheelViewShare = 0.2f; // one notch scrolls a fifth of the view's height
}  // namespace

Gui::Gui() : default_skin_(std::make_shared<Skin>()) {
    default_skin_->name = "default";
    default_skin_->label.word_wrap = true;
    default_skin_->button.alignment = TextAnchor::MiddleCenter;
    default_skin_->box.alignment = TextAnchor::UpperCenter;
}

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
    color = glm::vec4(1.0f);
    skin = nullptr;
    blocked = false;

    glm::vec2 p(input.pointer.x, float(height) - input.pointer.y);
    down_ = input.pointer_down;
    up_ = input.pointer_up;
    held_ = input.pointer_held;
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
}

void Gui::end_pass() {
    frames_.clear();
    elements_.insert(elements_.end(), std::make_move_iterator(top_.begin()), std::make_move_iterator(top_.end()));
    top_.clear();
    on_top_ = false;
    if (up_ || (!held_ && !down_)) press_live_ = false;
}

Rect Gui::place(const Rect& r) const {
    if (frames_.empty()) return r;
    const Frame& f = frames_.back();
    return Rect{r.x + f.offset.x, r.y + f.offset.y, r.w, r.h};
}

bool Gui::visible_at(glm::vec2 p) const {
    if (frames_.empty()) return true;
    return frames_.back().clip.contains(p.x, p.y);
}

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

bool Gui::button(const Rect& r, std::string_view text, const GuiStyle& style) {
    Rect s = place(r);
    bool over = s.contains(pointer_.x, pointer_.y) && visible_at(pointer_);
    bool began_here = press_live_ && s.contains(press_at_.x, press_at_.y) && visible_at(press_at_);
    bool released = up_ || (down_ && !held_);
    GuiElement& e = record(GuiKind::Button, s, text, style);
    e.hovered = over && !blocked;
    e.held = held_ && began_here && !blocked;
    e.pressed = released && began_here && over && !dragged_ && !blocked;
    return e.pressed;
}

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

Rect Gui::window(int id, const Rect& r, const std::function<void(int)>& contents, std::string_view title) {
    Rect s = place(r);
    record(GuiKind::Window, s, title, current_skin()->box);
    Frame f;
    f.offset = glm::vec2(s.x, s.y);
    f.clip = frames_.empty() ? s : intersect(frames_.back().clip, s);
    frames_.push_back(f);
    if (contents) contents(id);
    frames_.pop_back();
    return r;
}

glm::vec2 Gui::begin_scroll_view(const Rect& position, glm::vec2 scroll, const Rect& view) {
    Rect s = place(position);
    const float max_x = std::max(0.0f, view.w - position.w);
    const float max_y = std::max(0.0f, view.h - position.h);
    const Skin& sk = *current_skin();

    // The vertical bar, when the contents are taller than the view.
    Rect bar{}, thumb{};
    const bool has_bar = max_y > 0.0f;
    if (has_bar) {
        const float bw = sk.vertical_scrollbar.fixed_width > 0.0f ? sk.vertical_scrollbar.fixed_width
                                                                   : std::max(8.0f, float(height_) / 60.0f);
        bar = Rect{s.x + s.w - bw, s.y, bw, s.h};
        const float th_min = sk.vertical_scrollbar_thumb.fixed_height > 0.0f ? sk.vertical_scrollbar_thumb.fixed_height
                                                                              : bw;
        const float th = std::clamp(s.h * position.h / view.h, std::min(th_min, s.h), s.h);
        const float tw = sk.vertical_scrollbar_thumb.fixed_width > 0.0f ? sk.vertical_scrollbar_thumb.fixed_width : bw;
        thumb = Rect{bar.x + (bw - tw) * 0.5f, bar.y, tw, th};

        if (!blocked && down_ && bar.contains(press_at_.x, press_at_.y) && visible_at(press_at_)) {
            bar_press_ = true;
            bar_view_ = s;
            const float top = bar.y + (bar.h - th) * std::clamp(scroll.y / max_y, 0.0f, 1.0f);
            bar_grab_ = (press_at_.y >= top && press_at_.y < top + th) ? press_at_.y - top : th * 0.5f;
        }
        if (bar_press_ && press_live_ && held_ && bar_view_ == s && bar.h > th) {
            dragged_ = true;  // a press on the bar presses no button
            scroll.y = (pointer_.y - bar_grab_ - bar.y) / (bar.h - th) * max_y;
        }
        if (!blocked && wheel_ != 0.0f && s.contains(pointer_.x, pointer_.y) && visible_at(pointer_))
            scroll.y -= wheel_ * kWheelViewShare * position.h;
    }

    bool began_inside = press_live_ && !bar_press_ && s.contains(press_at_.x, press_at_.y) && !blocked;
    if (began_inside && held_ && (drag_delta_.x != 0.0f || drag_delta_.y != 0.0f)) {
        scroll -= drag_delta_;  // the contents follow the finger
        if (glm::length(pointer_ - press_at_) > kDragThreshold) dragged_ = true;
    }
    scroll.x = std::clamp(scroll.x, 0.0f, max_x);
    scroll.y = std::clamp(scroll.y, 0.0f, max_y);
    if (!std::isfinite(scroll.x)) scroll.x = 0.0f;
    if (!std::isfinite(scroll.y)) scroll.y = 0.0f;

    GuiElement& e = record(GuiKind::ScrollBegin, s, {}, GuiStyle{});
    e.uv = glm::vec4(scroll.x, scroll.y, view.w, view.h);
    if (has_bar) {
        thumb.y = bar.y + (bar.h - thumb.h) * (max_y > 0.0f ? scroll.y / max_y : 0.0f);
        record(GuiKind::Box, bar, {}, sk.vertical_scrollbar);
        record(GuiKind::Box, thumb, {}, sk.vertical_scrollbar_thumb);
    }
    Frame f;
    f.offset = glm::vec2(s.x - scroll.x + view.x, s.y - scroll.y + view.y);
    Rect shown = has_bar ? Rect{s.x, s.y, s.w - bar.w, s.h} : s;
    f.clip = frames_.empty() ? shown : intersect(frames_.back().clip, shown);
    frames_.push_back(f);
    return scroll;
}

void Gui::end_scroll_view() {
    if (!frames_.empty()) frames_.pop_back();
    record(GuiKind::ScrollEnd, Rect{}, {}, GuiStyle{});
}

}  // namespace sk
