/*
 * Runs GET requests on one libcurl multi handle, which poll() advances a step at a time. get()
 * pairs an easy handle with a Transfer that collects the body, or queues a refusal when libcurl
 * cannot start one. poll() delivers refusals, drops abandoned transfers, moves the others forward
 * and reports those that ended. libcurl writes straight into a Transfer, so a handle has to be
 * cleaned up before its Transfer is freed.
 */
#include "platform/web/curl_web.h"

#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>

namespace sk::web {

namespace {

struct Transfer {
    CURL* easy = nullptr;
    // Weak, so dropping the WebRequest expires it; poll() takes that as the cancellation.
    std::weak_ptr<detail::RequestState> owner;
    std::string body;
    std::size_t cap = 0;
    bool too_big = false;
    char error[CURL_ERROR_SIZE] = {};
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // A body of exactly cap bytes still passes. The flag is needed because the result code alone
    // would not tell this stop from another write failure.
    if (t->body.size() + n > t->cap) {
        t->too_big = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct CurlWeb::Impl {
    bool started = false;  // libcurl set up (at the first request)
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
    // Replies of requests that could not even start, delivered on the next poll like the rest.
    std::vector<std::pair<std::weak_ptr<detail::RequestState>, WebReply>> refused;

    // Frees the Transfer last, as the easy handle holds pointers to it. References to the Transfer
    // and its map entry are dead afterwards.
    void finish(CURL* easy) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        transfers.erase(easy);
    }
};

// libcurl (and the TLS library under it) starts with the first request: a run that never
// goes to the web spends neither the time nor the memory.
CurlWeb::CurlWeb(WebLimits limits) : impl_(std::make_unique<Impl>()), limits_(limits) {}

// Requests still running or refused end here without a callback. The easy handles go before the
// multi handle they were added to.
CurlWeb::~CurlWeb() {
    for (auto& [easy, t] : impl_->transfers) {
        curl_multi_remove_handle(impl_->multi, easy);
        curl_easy_cleanup(easy);
    }
    impl_->transfers.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

WebRequest CurlWeb::get(const std::string& url, WebCallback done) {
    auto state = make_state(std::move(done));
    auto t = std::make_unique<Transfer>();
    t->owner = state;
    t->cap = limits_.max_body_bytes;
    if (!impl_->started) {
        impl_->started = true;
        global_init();
        impl_->multi = curl_multi_init();
    }
    // A null multi handle takes the same refusal path as a failed easy handle, so the caller gets
    // an ordinary request that fails on a later poll.
    CURL* easy = impl_->multi ? curl_easy_init() : nullptr;
    if (!easy) {
        WebReply r;
        r.error = "cannot start a web request";
        impl_->refused.emplace_back(state, r);
        return WebRequest(state);
    }
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connect_timeout_ms);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.total_timeout_ms);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write_body);
    // The Transfer lives on the heap, so this address and the error buffer's stay valid when the
    // pointer moves into the map and when the map rehashes.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits_.max_body_bytes));
    if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        WebReply r;
        r.error = "cannot start a web request";
        impl_->refused.emplace_back(state, r);
        return WebRequest(state);
    }
    impl_->transfers.emplace(easy, std::move(t));
    return WebRequest(state);
}

void CurlWeb::poll() {
    Impl& m = *impl_;
    if (!m.refused.empty()) {
        // Moved out first because a callback may call get() and add a new refusal, which then
        // waits for the next poll.
        auto refused = std::move(m.refused);
        m.refused.clear();
        for (auto& [owner, reply] : refused) deliver(owner, reply);
    }
    // Also guards the calls below: a transfer is only stored once the multi handle exists.
    if (m.transfers.empty()) return;

    // Requests whose handle is gone are dropped without a word.
    std::vector<CURL*> abandoned;
    for (auto& [easy, t] : m.transfers)
        if (t->owner.expired()) abandoned.push_back(easy);
    // Done in a second pass, since finish() erases from the map the first loop walks.
    for (CURL* easy : abandoned) m.finish(easy);

    int running = 0;
    curl_multi_perform(m.multi, &running);

    // Collect first, deliver after: a callback may start or drop requests.
    std::vector<std::pair<std::weak_ptr<detail::RequestState>, WebReply>> done;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(m.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        auto it = m.transfers.find(easy);
        if (it == m.transfers.end()) continue;
        Transfer& t = *it->second;
        WebReply r;
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        r.status = int(code);
        const CURLcode result = msg->data.result;
        // Tested first: a body stopped by write_body also ends with an error code, whose message
        // would hide the real reason.
        if (t.too_big || result == CURLE_FILESIZE_EXCEEDED) {
            r.error = "reply larger than " + std::to_string(limits_.max_body_bytes) + " bytes";
        } else if (result != CURLE_OK) {
            r.error = t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(result));
        } else if (code < 200 || code > 299) {
            // Redirects are not followed, so a 301 ends here as "HTTP status 301".
            r.error = "HTTP status " + std::to_string(code);
        } else {
            r.ok = true;
            r.body = std::move(t.body);
        }
        // Takes the owner and reply out before finish() destroys the Transfer.
        done.emplace_back(t.owner, std::move(r));
        m.finish(easy);
    }
    for (auto& [owner, reply] : done) deliver(owner, reply);
}

// A dropped request still counts until the next poll() clears it.
std::size_t CurlWeb::in_flight() const { return impl_->transfers.size() + impl_->refused.size(); }

}  // namespace sk::web
