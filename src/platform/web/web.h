// Web requests as the game sees them: an asynchronous GET whose reply (body, status, error) is
// delivered on the frame loop, between frames, when the engine polls the service. Nothing here
// blocks. A request lives as long as its handle: dropping the handle cancels it, and a cancelled
// request never calls back, so a component that goes away with requests in flight is safe.
//
// OfflineWeb, the engine's default, fails every request on the next poll ("no network"); the
// game executable hands the engine the libcurl service (curl_web.h).
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sk::web {

struct WebReply {
    bool ok = false;     // transfer complete with a 2xx status and a body within the cap
    int status = 0;      // HTTP status, 0 when no reply came (refused, timed out, no network)
    std::string body;    // the reply's body; empty on failure
    std::string error;   // why it failed, one line; empty when ok
};

using WebCallback = std::function<void(const WebReply&)>;

namespace detail {
// Shared by a handle and the service; the service keeps only a weak link to it.
struct RequestState {
    WebCallback done;
};
}  // namespace detail

// A request in flight. Move-only; destroying or resetting it cancels the request.
class WebRequest {
public:
    WebRequest() = default;
    explicit WebRequest(std::shared_ptr<detail::RequestState> s) : state_(std::move(s)) {}
    bool active() const { return state_ != nullptr; }
    void reset() { state_.reset(); }

private:
    std::shared_ptr<detail::RequestState> state_;
};

class WebService {
public:
    virtual ~WebService() = default;
    // Starts a GET of `url`; `done` runs once, from poll(), unless the handle is dropped first.
    [[nodiscard]] virtual WebRequest get(const std::string& url, WebCallback done) = 0;
    // Advances the transfers and delivers finished ones. The engine calls it once per frame.
    virtual void poll() = 0;
    // Transfers not yet delivered or cleaned up.
    virtual std::size_t in_flight() const = 0;

protected:
    static std::shared_ptr<detail::RequestState> make_state(WebCallback done) {
        auto s = std::make_shared<detail::RequestState>();
        s->done = std::move(done);
        return s;
    }
    // Runs a request's callback once, if its handle still exists. The callback is moved out
    // first: it may drop the very handle that owns the state.
    static void deliver(const std::weak_ptr<detail::RequestState>& weak, const WebReply& reply) {
        if (auto s = weak.lock()) {
            WebCallback done = std::move(s->done);
            s->done = nullptr;
            if (done) done(reply);
        }
    }
};

// No network: every request fails on the next poll.
class OfflineWeb final : public WebService {
public:
    WebRequest get(const std::string&, WebCallback done) override {
        auto s = make_state(std::move(done));
        pending_.push_back(s);
        return WebRequest(s);
    }
    void poll() override {
        std::deque<std::weak_ptr<detail::RequestState>> now;
        now.swap(pending_);
        WebReply r;
        r.error = "no network";
        for (auto& w : now) deliver(w, r);
    }
    std::size_t in_flight() const override { return pending_.size(); }

private:
    std::deque<std::weak_ptr<detail::RequestState>> pending_;
};

// Escapes text for a query value, byte by byte over its UTF-8: a blank becomes "+"; printable
// ASCII stays, except the reserved characters @ & ; : < > = ? " ' / \ ! # % + $ , { } | ^ [ ] `;
// those, control bytes and every byte above 126 become "%" and two lower-case hex digits.
std::string escape_url(std::string_view text);

}  // namespace sk::web
