// A bad network between a game and its relay: each packet either way waits about 100 ms (one
// frame's worth of jitter either side), a fifth of the unreliable ones (poses) are lost, and a
// fifth of the reliable ones arrive late, as after a resend, but still in order. Time is counted
// in frames of the game that services the link, so a run is the same at any speed.
#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <deque>
#include <memory>
#include <vector>

#include "platform/net/transport.h"

namespace sk::testing {

class LossyLink : public net::Transport {
public:
    LossyLink(std::unique_ptr<net::Transport> inner, std::uint64_t seed) : inner_(std::move(inner)), rng_(seed | 1) {}

    void connect() override { inner_->connect(); }
    void disconnect() override {
        inner_->disconnect();
        in_.clear();
        out_.clear();
    }
    net::LinkState state() const override { return inner_->state(); }
    void send(std::span<const std::uint8_t> packet, bool reliable) override {
        if (!reliable && chance(20)) {
            ++dropped;
            return;
        }
        queue(out_, {packet.begin(), packet.end()}, reliable, last_out_);
    }
    bool receive(std::vector<std::uint8_t>& packet) override {
        if (in_.empty() || in_.front().due > frame_) return false;
        packet = std::move(in_.front().bytes);
        in_.pop_front();
        return true;
    }
    void service() override {
        ++frame_;
        // Due packets out first, then what arrived.
        while (!out_.empty() && out_.front().due <= frame_) {
            inner_->send(out_.front().bytes, out_.front().reliable);
            out_.pop_front();
        }
        inner_->service();
        std::vector<std::uint8_t> p;
        while (inner_->receive(p)) {
            const bool reliable = !is_pose(p);
            if (!reliable && chance(20)) {
                ++dropped;
                continue;
            }
            queue(in_, std::move(p), reliable, last_in_);
        }
    }
    void flush() override { inner_->flush(); }
    std::uint64_t dropped = 0;

private:
    struct Item {
        std::uint64_t due;
        std::vector<std::uint8_t> bytes;
        bool reliable;
    };
    static bool is_pose(const std::vector<std::uint8_t>& p) { return p.size() > 1 && p[1] == 9; }  // Sync
    bool chance(int percent) {
        rng_ ^= rng_ << 13;
        rng_ ^= rng_ >> 7;
        rng_ ^= rng_ << 17;
        return int(rng_ % 100) < percent;
    }
    int jitter() {
        rng_ ^= rng_ << 13;
        rng_ ^= rng_ >> 7;
        rng_ ^= rng_ << 17;
        return int(rng_ % 3) - 1;
    }
    // 6 frames (100 ms at 60 per second) give or take one; a late reliable packet 12 more.
    // Reliable packets never overtake each other; poses may.
    void queue(std::deque<Item>& q, std::vector<std::uint8_t> bytes, bool reliable, std::uint64_t& last) {
        std::uint64_t due = frame_ + std::uint64_t(6 + jitter());
        if (reliable) {
            if (chance(20)) due += 12;
            due = std::max(due, last);
            last = due;
        }
        auto at = q.end();
        while (at != q.begin() && std::prev(at)->due > due) --at;
        q.insert(at, Item{due, std::move(bytes), reliable});
    }

    std::unique_ptr<net::Transport> inner_;
    std::uint64_t rng_;
    std::uint64_t frame_ = 0, last_in_ = 0, last_out_ = 0;
    std::deque<Item> in_, out_;
};

}  // namespace sk::testing
