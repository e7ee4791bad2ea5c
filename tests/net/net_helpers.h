// What the network tests share: a device (an engine with its Network), a component that records
// the remote calls it runs, and the templates a match would spawn.
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/net/network.h"

namespace sk::net::testing {

using Log = std::vector<std::string>;

// Records "<who>:<call>" for every call it handles, with the sender and arguments of the last,
// and what it found of the object's identity when it was created.
class Recorder : public Component {
public:
    Recorder(Log* log, std::string who, std::vector<std::string> calls) : log_(log), who_(std::move(who)) {
        for (const std::string& c : calls)
            on(c, [this, c] {
                log_->push_back(who_ + ":" + c);
                if (const CallInfo* info = network(engine()).current_call()) {
                    last_sender = info->sender;
                    last_args = *info->args;
                }
            });
    }
    void awake() override {
        view_at_awake = object().get<NetworkView>();
        if (view_at_awake) {
            id_at_awake = view_at_awake->id();
            mine_at_awake = view_at_awake->is_mine();
        }
    }

    NetworkView* view_at_awake = nullptr;
    ViewId id_at_awake = 0;
    bool mine_at_awake = false;
    PlayerId last_sender = 0;
    Args last_args;

private:
    Log* log_;
    std::string who_;
};

inline const std::vector<std::string> kPlaneCalls = {"spaw", "des", "DestroySpaceship", "cccc", "viktori1",
                                                     "skriv", "pray", "ping", "pong", "echo"};

struct Device {
    explicit Device(std::string name) : who(std::move(name)) {
        engine.register_template("plane", [this](Object& root) {
            root.set_tag("Player");
            root.add<Recorder>(&log, who, kPlaneCalls);
        });
        engine.register_template("rocket", [this](Object& root) {
            root.add<Recorder>(&log, who + ".rocket", std::vector<std::string>{"destroy", "unis"});
        });
        // A template that brings its own view, tuned.
        engine.register_template("map", [](Object& root) {
            auto& v = root.add<NetworkView>();
            v.sync_transform = false;
        }, Vec3(0, -5, 0));
    }
    void step() { engine.step(1.0f / 60.0f); }
    Network& net() { return network(engine); }
    std::vector<Object*> all_named(const std::string& name) {
        std::vector<Object*> out;
        engine.for_each_object([&](Object& o) {
            if (o.name() == name && !o.destroyed()) out.push_back(&o);
        });
        return out;
    }
    Object* only(const std::string& name) {
        auto v = all_named(name);
        return v.size() == 1 ? v.front() : nullptr;
    }

    std::string who;
    Log log;  // before the engine: its teardown may still log
    Engine engine;
};

}  // namespace sk::net::testing
