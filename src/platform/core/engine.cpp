/*
 * Runs scenes frame by frame and owns their objects. A new component is queued, wakes at once or
 * when the outermost builder returns, and starts in a later run_starts pass. step drives pollers,
 * starts, updates and the GUI, then end_of_frame frees what was doomed. destroy and load_scene
 * only leave marks during a frame, which keeps object pointers valid through its phases.
 * start_scene frees the running scene immediately, so it belongs between frames.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cstdio>

#include "platform/ads/ads.h"
#include "platform/audio/audio_device.h"
#include "platform/core/audio_source.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/physics/physics_world.h"
#include "platform/core/collider.h"
#include "platform/store/store.h"
#include "platform/web/web.h"

namespace sk {

Engine::Engine()
    : input_(std::make_unique<InputState>()),
      idle_input_(std::make_unique<InputState>()),
      input_view_(input_.get()),
      gui_(std::make_unique<Gui>()),
      store_(std::make_unique<MemoryStore>()),
      physics_(std::make_unique<PhysicsWorld>()),
      audio_(std::make_unique<SilentDevice>()),
      ads_(std::make_unique<NullAds>()),
      web_(std::make_unique<web::OfflineWeb>()) {}

Engine::~Engine() {
    // The scene goes first, while the services its on_destroy hooks may call still exist.
    unload_scene();
    // Left to member order, pollers_ would be destroyed before ads_, and a provider calling
    // remove_poller from its destructor would touch a dead list.
    ads_.reset();  // a provider may have pollers of its own to take back
    for (std::uint32_t v : one_shots_) audio_->destroy_voice(v);
    physics_.reset();
}

void Engine::set_audio(std::unique_ptr<AudioDevice> device) {
    if (!device) return;
    // Meant for start-up, before the first scene: sources of a running scene hold voices of the
    // old device, so the scene goes with it.
    unload_scene();
    audio_ = std::move(device);
}

void Engine::set_ads(std::unique_ptr<AdService> ads) {
    if (ads) ads_ = std::move(ads);
}

void Engine::set_web(std::unique_ptr<web::WebService> web) {
    if (web) web_ = std::move(web);
}

void Engine::open_url(const std::string& url) {
    if (url_opener_) url_opener_(url);
    else std::fprintf(stderr, "open url: %s\n", url.c_str());
}

void Engine::set_store(std::unique_ptr<Store> store) {
    if (store) store_ = std::move(store);
}

// ---------------------------------------------------------------- scenes

void Engine::register_scene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool Engine::has_scene(std::string_view name) const { return scenes_.count(std::string(name)) != 0; }

void Engine::start_scene(const std::string& name) {
    auto it = scenes_.find(name);
    // Checked before unloading, so an unknown name leaves the current scene running. Unlike a
    // request through load_scene, this path does not ask the program to quit.
    if (it == scenes_.end()) {
        missing_scene_ = name;
        std::fprintf(stderr, "engine: no scene named \"%s\"\n", name.c_str());
        return;
    }
    unload_scene();
    // What the last scene stored is made durable before the next one builds: a power cut
    // takes back no progress older than the scene on screen.
    store_->sync();
    scene_name_ = name;
    ++scene_serial_;
    // Fog, sky and light go back to the defaults, so a scene inherits nothing from the one before
    // it.
    render_settings_ = RenderSettings{};
    gui_->reset_focus();  // a new screen: its own first button takes a shown focus
    SceneBuilder builder = it->second;  // the builder may register more scenes
    // The count stays raised through the builder and all hooks, so components wake only when the
    // whole scene stands and can find each other in awake.
    ++building_;
    builder(*this);
    for (std::size_t i = 0; i < scene_hooks_.size(); ++i) {
        SceneBuilder hook = scene_hooks_[i];
        hook(*this);
    }
    --building_;
    wake_pending();
}

void Engine::load_scene(std::string_view name) {
    // Only the name is kept: with two requests in one frame, the last one wins.
    pending_scene_ = std::string(name);
    scene_pending_ = true;
}

void Engine::unload_scene() {
    // Every object goes, as at the end of a frame: destruction hooks first, then the memory.
    std::vector<Object*> all = creation_order_;
    // All hooks run before any object is freed, so a hook can still reach other objects. The
    // registries and pollers are not cleared here: a component that joined one must leave it in
    // on_destroy, as Collider does, or a dangling pointer or callback stays behind.
    for (Object* o : all)
        for (auto& c : o->components_) c->on_destroy();
    for (Object* o : all) o->destroyed_ = true;
    objects_.clear();
    creation_order_.clear();
    tags_.clear();
    components_.clear();
    unstarted_.clear();
    doomed_.clear();
    delayed_.clear();
    unwoken_.clear();
}

// ---------------------------------------------------------------- templates

void Engine::register_template(std::string name, TemplateBuilder builder, Vec3 position, Quat rotation) {
    templates_[std::move(name)] = TemplateInfo{std::move(builder), position, rotation};
}

bool Engine::has_template(std::string_view name) const { return templates_.count(std::string(name)) != 0; }

const TemplateInfo* Engine::find_template(std::string_view name) const {
    auto it = templates_.find(std::string(name));
    return it == templates_.end() ? nullptr : &it->second;
}

Object* Engine::instantiate(std::string_view name) {
    const TemplateInfo* t = find_template(name);
    if (!t) {
        std::fprintf(stderr, "engine: unknown template \"%.*s\"\n", int(name.size()), name.data());
        return nullptr;
    }
    return instantiate(name, t->position, t->rotation);
}

Object* Engine::instantiate(std::string_view name, Vec3 position, Quat rotation) {
    return instantiate(name, position, rotation, TemplateBuilder{});
}

Object* Engine::instantiate(std::string_view name, Vec3 position, Quat rotation, const TemplateBuilder& prepare) {
    const TemplateInfo* t = find_template(name);
    if (!t) {
        std::fprintf(stderr, "engine: unknown template \"%.*s\"\n", int(name.size()), name.data());
        return nullptr;
    }
    TemplateBuilder build = t->build;  // copy: the builder may register templates
    ++building_;
    Object& root = create(std::string(name));
    build(root);
    // The pose is set after the builder, so it replaces any local pose the builder gave the root,
    // and before `prepare`, which can still change it.
    root.set_local_position(position);
    root.set_local_rotation(rotation);
    if (prepare) prepare(root);
    --building_;
    // Does nothing while an outer builder is running: a template instantiated inside a scene
    // builder wakes with the scene.
    wake_pending();
    return &root;
}

// ---------------------------------------------------------------- objects

Object& Engine::create(std::string name, Object* parent) {
    // Ids only grow and are not reused, so comparing ids compares creation order; the tag index
    // relies on this.
    std::uint64_t id = next_id_++;
    auto obj = std::make_shared<Object>(*this, std::move(name), id);
    Object* raw = obj.get();
    objects_.emplace(id, std::move(obj));
    creation_order_.push_back(raw);
    if (parent) raw->set_parent(parent, false);
    if (building_ > 0)
        unwoken_.push_back(raw);
    else
        raw->awoken_ = true;
    return *raw;
}

void Engine::on_component_attached(Component& c) {
    components_.push_back(&c);
    unstarted_.push_back(&c);
    // An object still being built is not awake yet, so its component waits for wake_pending. The
    // flag is set before the call so that the component cannot be woken twice.
    if (c.object().awoken_) {
        c.awoken_ = true;
        c.awake();
    }
}

void Engine::wake_pending() {
    if (building_ > 0) return;
    // Wake in creation order; awake hooks may create and wake further objects.
    std::vector<Object*> batch;
    // Taking the list away first lets objects built by an awake hook form a batch of their own.
    batch.swap(unwoken_);
    // The whole batch is marked before the first hook, so a component added to any of these
    // objects from now on wakes as it is attached. The check on c->awoken_ below then passes over
    // it.
    for (Object* o : batch) o->awoken_ = true;
    for (Object* o : batch) {
        if (o->destroyed_) continue;
        // By index, because awake may add components to this same object and make the vector
        // reallocate.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
            }
        }
    }
}

void Engine::collect_subtree(Object* o, std::vector<Object*>& out) {
    out.push_back(o);
    for (Object* c : o->children_) collect_subtree(c, out);
}

void Engine::destroy(Object* obj) {
    if (!obj || obj->destroyed_) return;
    std::vector<Object*> tree;
    collect_subtree(obj, tree);
    for (Object* o : tree) {
        if (o->destroyed_) continue;
        // The mark takes effect at once: runnable refuses these components for the rest of the
        // frame, though the memory lasts until end_of_frame. It also keeps an object from being
        // queued twice.
        o->destroyed_ = true;
        doomed_.push_back(o);
    }
}

void Engine::destroy(Object* obj, float delay) {
    if (!obj) return;
    if (delay <= 0.0f) {
        destroy(obj);
        return;
    }
    // The deadline is in scaled time: at now = 10 with a delay of 2, the object goes at the end of
    // the first frame whose clock reaches 12. A time scale of 0 holds it off.
    delayed_.push_back(Delayed{time_.now + delay, ObjectRef(obj)});
}

void Engine::for_each_object(const std::function<void(Object&)>& fn) {
    // Walks a copy, so `fn` may create objects; those are not visited.
    std::vector<Object*> snapshot = creation_order_;
    for (Object* o : snapshot)
        if (!o->destroyed_ || true) fn(*o);
}

Object* Engine::find(std::string_view name) {
    // Walks the live objects one by one, unlike the tag searches, so its cost grows with the
    // scene.
    for (Object* o : creation_order_)
        if (o->name() == name && o->active()) return o;
    return nullptr;
}

void Engine::on_tag_changed(Object& o, const std::string& old_tag) {
    if (!old_tag.empty()) {
        auto it = tags_.find(old_tag);
        if (it != tags_.end()) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), &o), v.end());
        }
    }
    if (!o.tag().empty()) {
        auto& v = tags_[o.tag()];
        // Keep creation order: usually an append.
        auto pos = std::upper_bound(v.begin(), v.end(), &o,
                                    [](const Object* a, const Object* b) { return a->id() < b->id(); });
        // An older object tagged late still lands in its place: id 8 joining 3, 7, 9 gives 3, 7,
        // 8, 9. find_first depends on this order.
        v.insert(pos, &o);
    }
}

Object* Engine::find_first(std::string_view tag) const {
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return nullptr;
    for (Object* o : it->second)
        if (o->active()) return o;
    return nullptr;
}

std::vector<Object*> Engine::find_all(std::string_view tag) const {
    std::vector<Object*> out;
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return out;
    out.reserve(it->second.size());
    for (Object* o : it->second)
        if (o->active()) out.push_back(o);
    return out;
}

std::size_t Engine::count_tag(std::string_view tag) const {
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return 0;
    std::size_t n = 0;
    for (Object* o : it->second)
        if (o->active()) ++n;
    return n;
}

// ---------------------------------------------------------------- frame loop

int Engine::add_poller(Poller p) {
    int id = next_poller_++;
    pollers_.emplace_back(id, std::move(p));
    return id;
}

void Engine::remove_poller(int id) {
    pollers_.erase(std::remove_if(pollers_.begin(), pollers_.end(), [id](const auto& p) { return p.first == id; }),
                   pollers_.end());
}

namespace {
// Asked again right before every call, so a component disabled or destroyed by an earlier one in
// the same phase is passed over.
bool runnable(const Component* c) { return c->enabled() && !c->object().destroyed() && c->object().active(); }
}  // namespace

void Engine::run_starts() {
    if (unstarted_.empty()) return;
    std::vector<Component*> batch;
    // Components created by a start hook go into the emptied list and wait for the next frame.
    batch.swap(unstarted_);
    std::vector<Component*> waiting;
    for (Component* c : batch) {
        if (c->object().destroyed()) continue;
        if (!c->enabled() || !c->object().active()) {
            waiting.push_back(c);  // starts in the first frame it is enabled and active
            continue;
        }
        c->started_ = true;
        c->start();
    }
    // Those still waiting go in front of the new arrivals: if A is disabled and B's start creates
    // C, the list becomes A, C, and creation order holds.
    unstarted_.insert(unstarted_.begin(), waiting.begin(), waiting.end());
}

void Engine::step(float real_dt) {
    if (real_dt < 0.0f) real_dt = 0.0f;
    time_.unscaled_dt = real_dt;
    // With real_dt = 0.016 and a time scale of 0.5, dt is 0.008 while realtime still advances by
    // 0.016.
    time_.dt = real_dt * time_.time_scale;
    time_.now += time_.dt;
    time_.realtime += real_dt;

    for (std::size_t i = 0; i < pollers_.size(); ++i) {
        // Runs a copy, since a poller may add or remove pollers and so move or destroy the stored
        // function.
        Poller p = pollers_[i].second;
        p();
    }
    web_->poll();
    store_->poll();

    // A held input: the scene reads the real one's platform, pointer position, tilt and cursor
    // lock, with nothing pressed, held, moved or touched.
    if (input_held_) {
        InputState& idle = *idle_input_;
        idle = InputState{};
        idle.platform = input_->platform;
        idle.pointer = input_->pointer;
        idle.acceleration = input_->acceleration;
        idle.cursor_locked = input_->cursor_locked;
        idle.begin_frame();
        input_view_ = &idle;
        // Remembered so that, after the GUI pass, a lock changed by a component can be told from
        // the one copied in.
        idle_lock_ = idle.cursor_locked;
    }

    // Before starts and updates, so ray casts in this frame meet the objects where they stood when
    // it began.
    for (Collider* c : registry<Collider>()) c->sync_pose();

    run_starts();

    // Each phase walks the components that existed when it began; one created during the
    // frame is not started yet and is skipped.
    std::size_t n = components_.size();
    // n leaves out components added during the phase; the second test ends the walk should the
    // list shrink under it.
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && runnable(c)) c->update();
    }
    n = components_.size();
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && runnable(c)) c->late_update();
    }
    // The GUI gets the real input even while it is held, so the holding panel can still work;
    // `blocked` stops the other buttons.
    gui_->begin_pass(*input_, screen_.width, screen_.height);
    gui_->blocked = input_view_ != input_.get();
    n = components_.size();
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && runnable(c)) c->on_gui();
    }
    gui_->end_pass();

    // The lock a component asked for while the input was held reaches the window.
    if (input_view_ != input_.get() && input_view_->cursor_locked != idle_lock_)
        input_->cursor_locked = input_view_->cursor_locked;
    // Destruction hooks, a scene load, frame-end hooks and the next frame's pollers therefore read
    // the real input.
    input_view_ = input_.get();
    end_of_frame();
    // After end_of_frame, so a scene loaded in this frame has its sources synced before the device
    // updates.
    for (AudioSource* a : registry<AudioSource>()) a->sync();
    if (!one_shots_.empty()) {
        std::vector<std::uint32_t> live;
        for (std::uint32_t v : one_shots_) {
            if (audio_->playing(v)) live.push_back(v);
            else audio_->destroy_voice(v);
        }
        one_shots_.swap(live);
    }
    audio_->update(real_dt);
    for (std::size_t i = 0; i < frame_ends_.size(); ++i) frame_ends_[i]();
    ++time_.frame;
}

void Engine::remove_object(Object& o) {
    if (!o.tag().empty()) {
        auto it = tags_.find(o.tag());
        if (it != tags_.end()) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), &o), v.end());
        }
    }
    if (o.parent_) {
        auto& sib = o.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
        o.parent_ = nullptr;
    }
    // A child that is not going itself is left without a parent, rather than with a pointer to
    // freed memory.
    for (Object* ch : o.children_) ch->parent_ = nullptr;
    o.children_.clear();
}

void Engine::end_of_frame() {
    if (!delayed_.empty()) {
        std::vector<Delayed> keep;
        for (auto& d : delayed_) {
            if (!d.obj) continue;
            if (d.when <= time_.now)
                destroy(d.obj.get());
            else
                keep.push_back(d);
        }
        delayed_.swap(keep);
    }

    // An on_destroy hook may doom further objects; they form the next batch, and the loop runs
    // until none are left.
    while (!doomed_.empty()) {
        std::vector<Object*> batch;
        batch.swap(doomed_);
        // Hooks run for the whole batch before anything is unlinked, so they still see parents,
        // children and tags intact.
        for (Object* o : batch)
            for (std::size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->on_destroy();
        std::vector<Component*> gone;
        for (Object* o : batch)
            for (auto& c : o->components_) gone.push_back(c.get());
        // Sorted by address so that each lookup is a binary search; a mass destruction then needs
        // no full scan of the batch per component.
        std::sort(gone.begin(), gone.end());
        auto dead = [&](Component* c) { return std::binary_search(gone.begin(), gone.end(), c); };
        components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
        unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), dead), unstarted_.end());
        for (Object* o : batch) remove_object(*o);
        std::vector<Object*> sorted = batch;
        std::sort(sorted.begin(), sorted.end());
        creation_order_.erase(std::remove_if(creation_order_.begin(), creation_order_.end(),
                                             [&](Object* o) { return std::binary_search(sorted.begin(), sorted.end(), o); }),
                              creation_order_.end());
        // The memory goes last, after every list has dropped its pointers and remove_object has
        // followed the parent and child links.
        for (Object* o : batch) objects_.erase(o->id());
    }

    if (scene_pending_) {
        // The request is cleared before start_scene runs, so a load asked for by the new scene's
        // builder or awake hooks survives until the end of the next frame.
        scene_pending_ = false;
        std::string name = std::move(pending_scene_);
        pending_scene_.clear();
        if (!has_scene(name)) {
            missing_scene_ = name;
            std::fprintf(stderr, "engine: no scene named \"%s\"\n", name.c_str());
            // A requested scene that does not exist ends the run, with the current scene still
            // loaded and the name kept in missing_scene_.
            quit_ = true;
        } else {
            start_scene(name);
        }
    }
}

}  // namespace sk
