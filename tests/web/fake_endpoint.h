// A translation endpoint of our own on 127.0.0.1 for the tests: it answers in the reply format
// the game reads, or misbehaves on purpose (error statuses, a reply that never ends, a slow one,
// a huge one, bodies that are not JSON or not of the expected shape). Every request's raw target
// is kept so a test can check the exact addresses the game asked for.
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace sk::testing {

enum class Reply { Translate, Segments, NotFound, ServerError, Hang, Slow, Huge, NotJson, WrongShape, EmptyText };

class FakeEndpoint {
public:
    struct Seen {
        std::string target;  // path and query as sent, still escaped
        std::string tl;      // decoded target language
        std::string q;       // decoded source text
    };

    FakeEndpoint() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeEndpoint() {
        released_ = true;
        server_.stop();
        thread_.join();
    }
    FakeEndpoint(const FakeEndpoint&) = delete;
    FakeEndpoint& operator=(const FakeEndpoint&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // How to answer the n-th request (counted from 0); Translate unless told otherwise.
    void script(std::function<Reply(int n)> f) {
        std::lock_guard<std::mutex> l(m_);
        script_ = std::move(f);
    }
    void always(Reply r) {
        script([r](int) { return r; });
    }
    // The translation of `q`; others come back as "<tl>: <q>".
    void translate(const std::string& q, const std::string& text) {
        std::lock_guard<std::mutex> l(m_);
        dictionary_[q] = text;
    }
    static std::string default_translation(const std::string& tl, const std::string& q) { return tl + ": " + q; }
    int slow_ms = 250;

    std::vector<Seen> seen() const {
        std::lock_guard<std::mutex> l(m_);
        return seen_;
    }
    std::size_t count() const { return seen().size(); }

private:
    void answer(const httplib::Request& req, httplib::Response& res) {
        Reply how = Reply::Translate;
        std::string text;
        {
            std::lock_guard<std::mutex> l(m_);
            Seen s{req.target, req.get_param_value("tl"), req.get_param_value("q")};
            const int n = int(seen_.size());
            seen_.push_back(s);
            if (script_) how = script_(n);
            auto it = dictionary_.find(s.q);
            text = it != dictionary_.end() ? it->second : default_translation(s.tl, s.q);
        }
        if (how == Reply::Slow) {
            // Answer after a while, but give up at once when the test ends.
            for (int i = 0; i < slow_ms && !released_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        using nlohmann::json;
        switch (how) {
            case Reply::Translate:
            case Reply::Slow:
                res.set_content(json::array({json::array({json::array({text, req.get_param_value("q"), nullptr, nullptr, 3})}),
                                             nullptr, "en"})
                                    .dump(),
                                "application/json");
                return;
            case Reply::Segments: {
                // Cut in three sentences, plus the transliteration entry the service adds.
                const std::size_t third = text.size() / 3;
                json segs = json::array();
                segs.push_back(json::array({text.substr(0, third), "a", nullptr, nullptr, 3}));
                segs.push_back(json::array({text.substr(third, third), "b", nullptr, nullptr, 3}));
                segs.push_back(json::array({text.substr(2 * third), "c", nullptr, nullptr, 3}));
                segs.push_back(json::array({nullptr, nullptr, "translit"}));
                res.set_content(json::array({segs, nullptr, "en"}).dump(), "application/json");
                return;
            }
            case Reply::NotFound: res.status = 404; res.set_content("not here", "text/plain"); return;
            case Reply::ServerError: res.status = 500; res.set_content("broken", "text/plain"); return;
            case Reply::Hang:
                // Headers and the start of a body, then nothing more until the test ends.
                res.set_chunked_content_provider("application/json", [this](std::size_t, httplib::DataSink& sink) {
                    sink.write("[[[", 3);
                    while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    return false;
                });
                return;
            case Reply::Huge: {
                std::string big = "[[[\"" + std::string(200 * 1024, 'x') + "\"]]]";
                res.set_content(big, "application/json");
                return;
            }
            case Reply::NotJson: res.set_content("<html>rate limited</html>", "text/html"); return;
            case Reply::WrongShape: res.set_content("{\"translation\":\"Hallo\"}", "application/json"); return;
            case Reply::EmptyText: res.set_content("[[[\"\",\"x\",null,null,3]],null,\"en\"]", "application/json"); return;
        }
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> released_{false};
    mutable std::mutex m_;
    std::function<Reply(int)> script_;
    std::map<std::string, std::string> dictionary_;
    std::vector<Seen> seen_;
};

}  // namespace sk::testing
