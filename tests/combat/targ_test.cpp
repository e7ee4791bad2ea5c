// The target pointer: it points at the prey nearest the plane's nose and hides when there is
// none; the other player's copy of a plane leaves its pointer alone.
#include <gtest/gtest.h>

#include <vector>

#include "combat/targ.h"
#include "platform/net/loopback.h"
#include "platform/net/network.h"
#include "support_scene.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {
namespace {

using testing::CaseName;
using testing::PrintTo;

// Where the prey lie, seen from a plane at (100, 200, 300) heading 90 (nose along +X); `aim` is
// the index of the one pointed at.
struct AimCase {
    const char* name;
    std::vector<Vec3> prey;  // offsets from the plane, world axes
    int aim;
};

const AimCase kAims[] = {
    {"StraightAhead", {{1000, 0, 0}}, 0},
    {"SmallerAngleWinsOverNearer", {{50, 0, 60}, {2000, 300, -100}}, 1},
    {"BehindOnlyWhenAlone", {{-500, 0, 0}}, 0},
    {"AnythingAheadBeatsBehind", {{-500, 0, 0}, {10, 0, 800}}, 1},
    {"TieGoesToTheFirstFound", {{1000, 0, 200}, {1000, 0, -200}}, 0},
    {"AboveCountsLikeSideways", {{300, 400, 0}, {300, 0, -401}}, 0},
};

class Pointer : public testing::SupportScene {
protected:
    Object* plane = nullptr;
    std::vector<Object*> pointers;
    targ* t = nullptr;

    void make(const std::vector<Vec3>& prey) {
        build([&](Engine& e) {
            plane = &plane_at(e, {100, 200, 300}, {0, 90, 0});
            for (int i = 0; i < 3; ++i) pointers.push_back(&e.create("pointer", plane));
            pointers[1]->set_local_position({0, 5, 10});
            t = &plane->add<targ>();
            for (Object* p : pointers) t->target.push_back(p);
            for (Vec3 d : prey) {
                Object& o = e.create("prey");
                o.set_tag(vocab::tag::pray);
                o.set_position(plane->position() + d);
            }
        });
    }
    bool shown(int i) const { return pointers[std::size_t(i)]->active_self(); }
    float off_aim(const Object& prey) const {
        return angle_between(pointers[0]->forward(), prey.position() - pointers[0]->position());
    }
};

class PointerAim : public Pointer, public ::testing::WithParamInterface<AimCase> {};
INSTANTIATE_TEST_SUITE_P(Pointer, PointerAim, ::testing::ValuesIn(kAims), CaseName());

TEST_P(PointerAim, TurnsTowardsThePreyNearestTheNose) {
    const AimCase& c = GetParam();
    make(c.prey);
    frame();
    const auto prey = engine.find_all(vocab::tag::pray);
    ASSERT_EQ(prey.size(), c.prey.size());
    EXPECT_TRUE(shown(0));
    EXPECT_LT(off_aim(*prey[std::size_t(c.aim)]), 0.01f);
    EXPECT_FALSE(shown(1));
    EXPECT_FALSE(shown(2));
}

TEST_F(Pointer, HidesWithoutPreyAndShowsAgainWhenOneAppears) {
    make({});
    frame();
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_FALSE(shown(2));
    Object& late = engine.create("prey");
    late.set_tag(vocab::tag::pray);
    late.set_position({100, 200, 1300});
    frame();
    EXPECT_TRUE(shown(0));
    EXPECT_LT(off_aim(late), 0.01f);
    // A prey that hides from lock-on is no longer pointed at.
    late.set_tag(vocab::tag::skriven);
    frame();
    EXPECT_FALSE(shown(0));
}

TEST_F(Pointer, FollowsTheNoseAsThePlaneTurns) {
    make({{1000, 0, 0}, {0, 0, 1000}});
    frame();
    const auto prey = engine.find_all(vocab::tag::pray);
    EXPECT_LT(off_aim(*prey[0]), 0.01f);
    plane->set_euler_angles({0, 0, 0});  // nose along +Z now
    frame();
    EXPECT_LT(off_aim(*prey[1]), 0.01f);
}

// Two devices in one room: A's plane exists on B too, where it is not B's own.
class PointerNetworked : public ::testing::Test {
protected:
    net::LoopbackHub hub;
    Engine a, b;

    void SetUp() override {
        for (Engine* e : {&a, &b}) {
            e->register_template("plane", [](Object& root) {
                root.set_tag(vocab::tag::player);
                Object& p = root.engine().create("pointer", &root);
                auto& t = root.add<targ>();
                t.target = {&p, &root.engine().create("unused", &root), &root.engine().create("unused", &root)};
            });
            net::network(*e).set_transport(hub.endpoint());
            ASSERT_TRUE(net::network(*e).connect());
        }
        pump();
        ASSERT_TRUE(net::network(a).create_room("friends", 2));
        pump();
        ASSERT_TRUE(net::network(b).join_room("friends"));
        pump();
    }
    void pump(int frames = 2) {
        for (int i = 0; i < frames; ++i) {
            a.step(1.0f / 60.0f);
            b.step(1.0f / 60.0f);
        }
    }
};

TEST_F(PointerNetworked, OnlyTheOwnersCopyMovesItsPointer) {
    Object* mine = net::network(a).spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_NE(mine, nullptr);
    pump();
    Object* theirs = &net::network(b).find_view(mine->get<net::NetworkView>()->id())->object();
    // No prey on either device: the owner hides its pointer, B's copy leaves it as it is.
    EXPECT_FALSE(mine->find_child("pointer")->active_self());
    EXPECT_TRUE(theirs->find_child("pointer")->active_self());
    EXPECT_EQ(theirs->get<targ>()->photonView, theirs->get<net::NetworkView>());
}

}  // namespace
}  // namespace sk::combat
