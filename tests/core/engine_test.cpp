// The frame-loop contract the game's components rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/store/store.h"

namespace sk {
namespace {

using Log = std::vector<std::string>;

// Records every hook it receives as "<name>.<hook>".
class Probe : public Component {
public:
    Probe(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    void awake() override { log_->push_back(name_ + ".awake"); }
    void start() override { log_->push_back(name_ + ".start"); }
    void update() override { log_->push_back(name_ + ".update"); }
    void late_update() override { log_->push_back(name_ + ".late"); }
    void on_gui() override { log_->push_back(name_ + ".gui"); }
    void on_destroy() override { log_->push_back(name_ + ".destroy"); }

private:
    // Borrowed, not owned: the list must outlive the probe, because on_destroy still writes
    // through this pointer while the engine is torn down.
    Log* log_;
    std::string name_;
};

class EngineTest : public ::testing::Test {
protected:
    Log log;  // before the engine: its destructor still reports destruction hooks here
    Engine engine;
    static constexpr float kDt = 1.0f / 60.0f;
    void start_empty_scene() {
        engine.register_scene("s", [](Engine&) {});
        engine.start_scene("s");
    }
};

// Two probes are needed to show the grouping: one phase finishes for both objects before the next
// phase begins, rather than each object running its whole set of hooks in turn.
TEST_F(EngineTest, HooksRunInOrderAndStartPrecedesTheFirstUpdate) {
    start_empty_scene();
    Object& a = engine.create("a");
    a.add<Probe>(&log, "a");
    Object& b = engine.create("b");
    b.add<Probe>(&log, "b");
    EXPECT_EQ(log, (Log{"a.awake", "b.awake"}));  // creation hooks run at once
    log.clear();
    engine.step(kDt);
    EXPECT_EQ(log, (Log{"a.start", "b.start", "a.update", "b.update", "a.late", "b.late", "a.gui", "b.gui"}));
    log.clear();
    engine.step(kDt);
    EXPECT_EQ(log, (Log{"a.update", "b.update", "a.late", "b.late", "a.gui", "b.gui"}));
}

// Counterpart to objects added to a running scene, which wake inside add(): here the builder's own
// entry comes first, so awake() can already find objects that the builder creates later.
TEST_F(EngineTest, SceneObjectsWakeAfterTheBuilderAndStartBeforeTheFirstFrame) {
    engine.register_scene("s", [this](Engine& e) {
        Object& o = e.create("o");
        o.add<Probe>(&log, "o");
        log.push_back("builder done");
    });
    engine.start_scene("s");
    EXPECT_EQ(log, (Log{"builder done", "o.awake"}));
    engine.step(kDt);
    EXPECT_EQ(log[2], "o.start");
}

// The new probe wakes immediately, but its start, update, late update and GUI hooks wait a frame,
// even though the late and GUI phases of the creating frame are still to come when Spawner::update
// runs.
TEST_F(EngineTest, ComponentCreatedDuringAFrameFirstRunsInTheNextFrame) {
    start_empty_scene();
    struct Spawner : Component {
        Log* log;
        bool done = false;
        explicit Spawner(Log* l) : log(l) {}
        void update() override {
            // Without this guard the second step would create another object and put a second
            // late.awake in the log.
            if (done) return;
            done = true;
            engine().create("late").add<Probe>(log, "late");
        }
    };
    engine.create("spawner").add<Spawner>(&log);
    engine.step(kDt);
    EXPECT_EQ(log, (Log{"late.awake"}));
    log.clear();
    engine.step(kDt);
    EXPECT_EQ(log, (Log{"late.start", "late.update", "late.late", "late.gui"}));
}

// Covers two ways of silencing a component: q is disabled itself, while p sits on a child that was
// never switched off but whose parent is inactive. Either way the missed start is postponed, not
// dropped.
TEST_F(EngineTest, DisabledComponentsAndInactiveObjectsGetNoHooks) {
    start_empty_scene();
    Object& parent = engine.create("parent");
    Object& child = engine.create("child", &parent);
    Probe& p = child.add<Probe>(&log, "c");
    Object& other = engine.create("other");
    Probe& q = other.add<Probe>(&log, "q");
    q.set_enabled(false);
    parent.set_active(false);
    log.clear();
    engine.step(kDt);
    // log.front() is evaluated only when the check fails, so it is not called on an empty vector.
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_FALSE(p.started());

    parent.set_active(true);
    engine.step(kDt);
    EXPECT_EQ(log, (Log{"c.start", "c.update", "c.late", "c.gui"}));
    log.clear();
    q.set_enabled(true);
    engine.step(kDt);
    EXPECT_EQ(log, (Log{"q.start", "c.update", "q.update", "c.late", "q.late", "c.gui", "q.gui"}));
}

// Killer is created after prey, so prey's update has already run when destroy() is called. The
// object must stay valid and findable until the frame ends, since other code in the same frame may
// still hold it.
TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    start_empty_scene();
    struct Killer : Component {
        ObjectRef victim;
        bool seen_after_destroy = false;
        void update() override {
            if (!victim) return;
            engine().destroy(victim.get());
            // The null test matters: if the lookup and the reference both gave nullptr, comparing
            // them alone would pass.
            seen_after_destroy = engine().find_first("prey") == victim.get() && victim.get() != nullptr;
        }
    };
    Object& prey = engine.create("prey");
    prey.set_tag("prey");
    prey.add<Probe>(&log, "prey");
    Object& child = engine.create("prey child", &prey);
    child.add<Probe>(&log, "child");
    Killer& k = engine.create("killer").add<Killer>();
    k.victim = &prey;
    ObjectRef ref(&prey), child_ref(&child);
    log.clear();
    engine.step(kDt);
    // The victim still ran its whole frame (it came before the killer: update ran first) ...
    EXPECT_TRUE(k.seen_after_destroy);
    // ... and went at the end, with its child, destruction hooks run.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child_ref);
    EXPECT_EQ(log.back(), "child.destroy");
    EXPECT_EQ(engine.find_first("prey"), nullptr);
    EXPECT_EQ(engine.object_count(), 1u);
}

TEST_F(EngineTest, DelayedDestroyCountsGameTime) {
    start_empty_scene();
    Object& o = engine.create("o");
    ObjectRef ref(&o);
    engine.destroy(&o, 0.3f);
    for (int i = 0; i < 17; ++i) engine.step(kDt);  // 0.283 s
    EXPECT_TRUE(ref);
    // Step 18 brings the clock to about 0.3 s, where float rounding decides which side it falls
    // on. Step 19 gives 0.317 s, clearly past the delay, so the check waits for it.
    engine.step(kDt);
    engine.step(kDt);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, SceneLoadHappensAfterTheFrameWithKeysAlreadyStored) {
    std::int32_t seen_in_next_scene = -1;
    struct Leaver : Component {
        void update() override {
            store().set_int("rank", 5);
            engine().load_scene("next");
            store().set_int("skul", 7);  // written after the request, still in the same frame
        }
    };
    engine.register_scene("first", [this](Engine& e) {
        e.create("leaver").add<Leaver>();
        e.create("bystander").add<Probe>(&log, "bystander");
    });
    engine.register_scene("next", [&](Engine& e) {
        // Packs both keys into one number: 5 * 100 + 7 = 507. A builder run directly inside
        // load_scene() would read skul before the 7 was stored and miss 507.
        seen_in_next_scene = e.store().get_int("rank") * 100 + e.store().get_int("skul");
        e.create("fresh");
    });
    engine.start_scene("first");
    log.clear();
    engine.step(kDt);
    // The bystander finished its frame (update, late, gui), then the scene went.
    EXPECT_EQ(log, (Log{"bystander.start", "bystander.update", "bystander.late", "bystander.gui", "bystander.destroy"}));
    EXPECT_EQ(engine.scene_name(), "next");
    EXPECT_EQ(seen_in_next_scene, 507);
    EXPECT_EQ(engine.object_count(), 1u);
    EXPECT_NE(engine.find("fresh"), nullptr);
}

// Once the step has handled the request, the running scene is still the current one, a quit is
// requested and the name that was not found is available for reporting.
TEST_F(EngineTest, LoadOfAnUnknownSceneEndsTheRunAndNamesIt) {
    start_empty_scene();
    engine.load_scene("ranks");
    engine.step(kDt);
    EXPECT_TRUE(engine.quit_requested());
    EXPECT_EQ(engine.missing_scene(), "ranks");
    EXPECT_EQ(engine.scene_name(), "s");
}

// Game time adds up as 0.5 * 1 + 0.5 * 0 + 0.25 * 2 = 1.0, while real time takes the unscaled
// steps: 0.5 + 0.5 + 0.25 = 1.25.
TEST_F(EngineTest, TimeScaleScalesGameTimeButNotUnscaledFrameTime) {
    start_empty_scene();
    engine.step(0.5f);
    engine.set_time_scale(0.0f);
    engine.step(0.5f);
    EXPECT_FLOAT_EQ(engine.now(), 0.5f);
    EXPECT_FLOAT_EQ(engine.dt(), 0.0f);
    EXPECT_FLOAT_EQ(engine.time().unscaled_dt, 0.5f);
    engine.set_time_scale(2.0f);
    engine.step(0.25f);
    EXPECT_FLOAT_EQ(engine.now(), 1.0f);
    EXPECT_FLOAT_EQ(engine.dt(), 0.5f);
    EXPECT_DOUBLE_EQ(engine.time().realtime, 1.25);
    engine.set_time_scale(-3.0f);
    // A negative scale becomes 0, so game time can stop but not run backwards.
    EXPECT_EQ(engine.time_scale(), 0.0f);
}

TEST_F(EngineTest, TagSearchesSeeActiveObjectsInCreationOrder) {
    start_empty_scene();
    Object& a = engine.create("a");
    Object& b = engine.create("b");
    Object& c = engine.create("c");
    // Tagged in the order c, a, b, so that a result of a, b, c has to come from creation order.
    c.set_tag("pray");
    a.set_tag("pray");
    b.set_tag("pray");
    EXPECT_EQ(engine.find_all("pray"), (std::vector<Object*>{&a, &b, &c}));
    EXPECT_EQ(engine.find_first("pray"), &a);
    a.set_active(false);
    EXPECT_EQ(engine.find_first("pray"), &b);
    EXPECT_EQ(engine.count_tag("pray"), 2u);
    b.set_tag("skriven");
    // a still carries the tag but is inactive, and b now has another one, which leaves c.
    EXPECT_EQ(engine.find_all("pray"), (std::vector<Object*>{&c}));
    EXPECT_EQ(engine.find_first("nobody"), nullptr);
    EXPECT_TRUE(engine.find_all("nobody").empty());
    a.set_active(true);
    b.set_tag("pray");  // re-tagging keeps creation order, not tagging order
    EXPECT_EQ(engine.find_all("pray"), (std::vector<Object*>{&a, &b, &c}));
}

TEST_F(EngineTest, MessagesRunTheNamedHandlerOnEveryEnabledComponent) {
    start_empty_scene();
    int fired = 0, other = 0;
    struct Handler : Component {
        // Registers a callback under the given name. It copies the pointer, so the counter must
        // outlive the component's last message; here it is a local of the test.
        Handler(int* count, const char* name) { on(name, [count] { ++*count; }); }
    };
    Object& plane = engine.create("plane");
    plane.add<Handler>(&fired, "dopunaa");
    Handler& second = plane.add<Handler>(&fired, "dopunaa");
    plane.add<Handler>(&other, "destroy");
    // The result is the number of handlers that ran; the one registered as destroy does not match
    // and leaves other at 0.
    EXPECT_EQ(plane.send_message("dopunaa"), 2);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(other, 0);
    second.set_enabled(false);
    EXPECT_EQ(plane.send_message("dopunaa"), 1);
    EXPECT_EQ(plane.send_message("nobody handles this"), 0);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(other, 0);
}

TEST_F(EngineTest, TemplatesMakeIndependentCopiesAtTheirOwnOrAGivenPose) {
    start_empty_scene();
    struct Counter : Component {
        int hits = 0;
    };
    // The builder runs for each instantiate(), so a and b get separate Counter components and
    // separate eyes. The pose after it is the default for calls that pass none.
    engine.register_template(
        "skull",
        [](Object& root) {
            root.set_tag("lobanja");
            root.add<Counter>();
            Object& eye = root.engine().create("eye", &root);
            eye.set_local_position(Vec3(0, 1, 0));
        },
        Vec3(10, 20, 30), euler(0, 90, 0));
    Object* a = engine.instantiate("skull");
    // Quat(1, 0, 0, 0) is the identity, with w first: b is unrotated and its eye, 1 above the
    // root, ends up at (1, 2 + 1, 3).
    Object* b = engine.instantiate("skull", Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "skull");
    a->get<Counter>()->hits = 5;
    EXPECT_EQ(b->get<Counter>()->hits, 0);
    EXPECT_NEAR(glm::distance(a->position(), Vec3(10, 20, 30)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(b->find_child("eye")->position(), Vec3(1, 3, 3)), 0.0f, 1e-4f);
    EXPECT_EQ(engine.count_tag("lobanja"), 2u);
    EXPECT_EQ(engine.instantiate("no such template"), nullptr);
}

TEST_F(EngineTest, TransformHierarchyAndLocalWorldSpaces) {
    start_empty_scene();
    Object& parent = engine.create("parent");
    parent.set_position(Vec3(10, 0, 0));
    parent.set_euler_angles(Vec3(0, 90, 0));
    parent.set_local_scale(Vec3(2.0f));
    Object& child = engine.create("child", &parent);
    child.set_local_position(Vec3(0, 0, 1));
    // Parent faces +X, so the child's local +Z of 1 (scaled 2) lies 2 along world +X.
    EXPECT_NEAR(glm::distance(child.position(), Vec3(12, 0, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(child.forward(), Vec3(1, 0, 0)), 0.0f, 1e-5f);
    // The move is along the child's axes but in world units: the parent's scale of 2 does not
    // apply, so x goes from 12 to 13, not 14.
    child.translate(Vec3(0, 0, 1));  // own axes: forward is world +X
    EXPECT_NEAR(glm::distance(child.position(), Vec3(13, 0, 0)), 0.0f, 1e-4f);
    child.translate(Vec3(0, 0, 1), Space::World);
    EXPECT_NEAR(glm::distance(child.position(), Vec3(13, 0, 1)), 0.0f, 1e-4f);
    // Re-parenting keeps the world pose.
    Vec3 before = child.position();
    child.set_parent(nullptr);
    EXPECT_NEAR(glm::distance(child.position(), before), 0.0f, 1e-4f);
    // Rotations about own and world axes differ once the object is banked.
    Object& o = engine.create("o");
    o.set_euler_angles(Vec3(0, 0, 90));
    o.rotate(Vec3(0, 90, 0), Space::Self);  // yaw about its own up, which lies along world -X
    // Self applies the yaw before the bank: forward turns to +X, then the bank carries +X to +Y.
    EXPECT_NEAR(glm::distance(o.forward(), Vec3(0, 1, 0)), 0.0f, 1e-4f);
    Object& w = engine.create("w");
    w.set_euler_angles(Vec3(0, 0, 90));
    w.rotate(Vec3(0, 90, 0), Space::World);
    // World applies the yaw after the bank: the bank leaves forward at +Z, and the yaw turns it to
    // +X.
    EXPECT_NEAR(glm::distance(w.forward(), Vec3(1, 0, 0)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace sk
