// The engine core: owns the scene's objects and the services components use (clock, random,
// input, GUI, store, physics, screen), runs the frame loop, finds objects by tag, builds
// templates and scenes by name.
//
// One frame, in order (step):
//   1. the clock advances (scaled and unscaled frame time);
//   2. between-frame events are delivered (network, web replies: the registered pollers);
//   3. collider poses are synced from their objects;
//   4. start: every enabled component of an active object that has not started yet;
//   5. update, 6. late_update, 7. the GUI pass (on_gui), over the components that existed and had
//      started when the phase began (a component created during a frame first runs the next frame);
//   8. end of frame: destroyed objects go, then a requested scene load happens (stored keys written
//      during the frame are already stored, so the next scene reads them); last, the frame-end
//      hooks (the network sends what the frame produced).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/render/material.h"

namespace sk {

struct InputState;
class Gui;
class Store;
class PhysicsWorld;
class AudioDevice;
class AdService;
namespace web { class WebService; }

struct Time {
    double now = 0.0;          // scaled seconds since the program started
    float dt = 0.0f;           // scaled duration of the last frame
    float unscaled_dt = 0.0f;  // real duration of the last frame (frame-rate measurements)
    float time_scale = 1.0f;   // global; 0 freezes game time
    double realtime = 0.0;     // unscaled seconds since start
    std::uint64_t frame = 0;   // frames completed
};

// The screen the game draws to. width/height are the render resolution (W and H of the screens);
// native_* are the window's own size. set_resolution changes what the game renders at.
struct Screen {
    int width = 1280;
    int height = 720;
    int native_width = 1280;
    int native_height = 720;
    bool fullscreen = true;
    int sleep_timeout = -2;  // -2: the system's setting, -1: never sleep
    int quality_level = 2;
    bool landscape() const { return width > height; }
    void set_resolution(int w, int h, bool full) {
        if (w > 0 && h > 0) {
            width = w;
            height = h;
        }
        fullscreen = full;
    }
};

struct RenderSettings {
    MaterialPtr skybox;
    bool fog = true;
    Vec4 fog_color{0.72f, 0.78f, 0.86f, 1.0f};
    float fog_start = 400.0f;
    float fog_end = 3000.0f;
    Vec4 ambient{0.42f, 0.45f, 0.5f, 1.0f};
    Vec3 sun_direction{0.4f, -0.8f, 0.45f};
};

using SceneBuilder = std::function<void(Engine&)>;
using TemplateBuilder = std::function<void(Object& root)>;

struct TemplateInfo {
    TemplateBuilder build;
    Vec3 position{0.0f};  // the template's own pose, used where a Part spawns "at its own position"
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- services
    const Time& time() const { return time_; }
    float now() const { return static_cast<float>(time_.now); }
    float dt() const { return time_.dt; }
    void set_time_scale(float s) { time_.time_scale = s < 0.0f ? 0.0f : s; }
    float time_scale() const { return time_.time_scale; }
    Random& random() { return random_; }
    // The frame's input as components read it: while a panel holds the input (hold_input), the
    // components of a frame see nothing pressed, held, moved or touched.
    InputState& input() { return *input_view_; }
    // What the window or the script delivered, whether held or not: the input's writers and the
    // panel that holds it use this one.
    InputState& real_input() { return *input_; }
    // A panel over the screen (a pause panel, a question) takes the input for itself from the
    // next frame on: the rest of the scene reads an idle input and the GUI's buttons press
    // nothing (Gui::blocked) except where the panel lifts the block around its own.
    void hold_input(bool hold) { input_held_ = hold; }
    bool input_held() const { return input_held_; }
    Gui& gui() { return *gui_; }
    Store& store() { return *store_; }
    void set_store(std::unique_ptr<Store> store);
    PhysicsWorld& physics() { return *physics_; }
    // The sound device; silent until a front-end hands the engine a real one.
    AudioDevice& audio() { return *audio_; }
    void set_audio(std::unique_ptr<AudioDevice> device);
    // A voice that plays once and is freed when it has ended.
    void add_one_shot(std::uint32_t voice) { one_shots_.push_back(voice); }
    // The ad provider; one that never loads until a front-end or test hands the engine another.
    AdService& ads() { return *ads_; }
    void set_ads(std::unique_ptr<AdService> ads);
    // Web requests, polled once per frame with the other between-frame events. The default
    // has no network (every request fails); the game executable hands the engine libcurl's.
    web::WebService& web() { return *web_; }
    void set_web(std::unique_ptr<web::WebService> web);
    // Opens a web page in the device's browser or store app. Without a front-end that can (a
    // headless run) the address is written as one line on stderr and nothing is opened.
    using UrlOpener = std::function<void(const std::string& url)>;
    void set_url_opener(UrlOpener opener) { url_opener_ = std::move(opener); }
    void open_url(const std::string& url);
    Screen& screen() { return screen_; }
    RenderSettings& render_settings() { return render_settings_; }

    // ---- scenes
    void register_scene(std::string name, SceneBuilder builder);
    // Run after every scene's builder, in the order added, before the scene's components wake:
    // behaviour that every screen shares (the back key, the pause panel) joins each scene this
    // way, so that no scene has to build it itself. Hooks see scene_name() already set.
    void add_scene_hook(SceneBuilder hook) { scene_hooks_.push_back(std::move(hook)); }
    bool has_scene(std::string_view name) const;
    // Loads now (between frames): used at launch and by tests.
    void start_scene(const std::string& name);
    // Requested during a frame; happens after it.
    void load_scene(std::string_view name);
    const std::string& scene_name() const { return scene_name_; }
    // Grows with every scene started (the same scene again included): what a back-end keeps
    // for one scene's sake can go when it changes.
    std::uint64_t scene_serial() const { return scene_serial_; }
    // A load named a scene nobody registered: the runner ends and reports the name.
    const std::string& missing_scene() const { return missing_scene_; }

    // ---- templates
    void register_template(std::string name, TemplateBuilder builder, Vec3 position = Vec3(0.0f),
                           Quat rotation = Quat(1, 0, 0, 0));
    bool has_template(std::string_view name) const;
    const TemplateInfo* find_template(std::string_view name) const;
    // A local copy at the template's own pose, or at the given pose. Unknown name: nullptr and a
    // "engine: unknown template" line on stderr.
    Object* instantiate(std::string_view name);
    Object* instantiate(std::string_view name, Vec3 position, Quat rotation);
    // The same, with `prepare` run on the new root after the template's builder and before any of
    // its components wake: the networking package gives a spawned copy its identity this way, so
    // that components find it already at creation.
    Object* instantiate(std::string_view name, Vec3 position, Quat rotation, const TemplateBuilder& prepare);

    // ---- objects
    // A new empty object in the current scene. Inside a template or scene builder its components
    // wake when the builder returns; otherwise each component wakes as it is added.
    Object& create(std::string name, Object* parent = nullptr);
    // The object and its children go at the end of this frame (or after `delay` seconds of game time).
    void destroy(Object* obj);
    void destroy(Object* obj, float delay);
    std::size_t object_count() const { return objects_.size(); }
    void for_each_object(const std::function<void(Object&)>& fn);
    Object* find(std::string_view name);  // first active object with that name, creation order

    // Tag searches see active objects only, in creation order; they are index look-ups.
    Object* find_first(std::string_view tag) const;
    std::vector<Object*> find_all(std::string_view tag) const;
    std::size_t count_tag(std::string_view tag) const;

    // ---- the frame loop
    void step(float real_dt);
    // Things delivered between frames (network, web), called at the start of every frame.
    using Poller = std::function<void()>;
    int add_poller(Poller p);
    void remove_poller(int id);
    // Called at the very end of every frame, after the destroyed objects went and a scene load:
    // for what a frame produced to leave at once (the network sends a frame's messages together).
    void add_frame_end(Poller p) { frame_ends_.push_back(std::move(p)); }
    bool quit_requested() const { return quit_; }
    void request_quit() { quit_ = true; }

    // Engine-level components (renderers, cameras, colliders, audio sources) keep themselves in
    // per-type registries so back-ends find them without walking every object.
    template <class T>
    std::vector<T*>& registry() {
        auto& slot = registries_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<std::vector<T*>>();
        return *static_cast<std::vector<T*>*>(slot.get());
    }
    template <class T>
    void unregister(T* c) {
        auto& v = registry<T>();
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i] == c) {
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    // For the object's own use.
    void on_tag_changed(Object& o, const std::string& old_tag);
    void on_component_attached(Component& c);

private:
    void run_starts();
    void end_of_frame();
    void remove_object(Object& o);
    void unload_scene();
    void wake_pending();
    void collect_subtree(Object* o, std::vector<Object*>& out);

    Time time_;
    Random random_;
    std::unique_ptr<InputState> input_;
    std::unique_ptr<InputState> idle_input_;  // what components read while the input is held
    InputState* input_view_ = nullptr;
    bool input_held_ = false;
    bool idle_lock_ = false;  // the cursor lock the idle input started the frame with
    std::vector<SceneBuilder> scene_hooks_;
    std::unique_ptr<Gui> gui_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AudioDevice> audio_;
    std::vector<std::uint32_t> one_shots_;
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<web::WebService> web_;
    UrlOpener url_opener_;
    Screen screen_;
    RenderSettings render_settings_;

    std::unordered_map<std::string, SceneBuilder> scenes_;
    std::unordered_map<std::string, TemplateInfo> templates_;
    std::string scene_name_;
    std::uint64_t scene_serial_ = 0;
    std::string pending_scene_;
    bool scene_pending_ = false;
    std::string missing_scene_;
    bool quit_ = false;

    std::uint64_t next_id_ = 1;
    std::unordered_map<std::uint64_t, std::shared_ptr<Object>> objects_;
    std::vector<Object*> creation_order_;  // live objects in creation order
    std::unordered_map<std::string, std::vector<Object*>> tags_;
    std::vector<Component*> components_;   // every component in creation order
    std::vector<Component*> unstarted_;
    std::vector<Object*> doomed_;
    struct Delayed { double when; ObjectRef obj; };
    std::vector<Delayed> delayed_;
    int building_ = 0;                      // inside a template or scene builder
    std::vector<Object*> unwoken_;
    bool components_dirty_ = false;
    int next_poller_ = 1;
    std::vector<std::pair<int, Poller>> pollers_;
    std::vector<Poller> frame_ends_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> registries_;
};

}  // namespace sk
