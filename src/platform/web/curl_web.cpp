#include "platform/web/curl_web.h"

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

// Only the types and constants: the functions are looked up in the loaded library.
#include <curl/curl.h>

#ifndef SK_CURL_LIBRARY
#define SK_CURL_LIBRARY "libcurl.so.4"
#endif

namespace sk::web {

namespace {

// The libcurl functions the service calls, looked up by name in the loaded library.
struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
};

template <class F>
bool look_up(void* lib, const char* name, F& slot) {
    dlerror();
    void* sym = dlsym(lib, name);
    if (!sym) return false;
    slot = reinterpret_cast<F>(sym);
    return true;
}

// Looks up every function; false (with dlerror() telling which) when one is missing.
bool find_all(void* lib, CurlApi& api) {
    return look_up(lib, "curl_global_init", api.global_init) &&
           look_up(lib, "curl_multi_init", api.multi_init) &&
           look_up(lib, "curl_multi_cleanup", api.multi_cleanup) &&
           look_up(lib, "curl_multi_add_handle", api.multi_add_handle) &&
           look_up(lib, "curl_multi_remove_handle", api.multi_remove_handle) &&
           look_up(lib, "curl_multi_perform", api.multi_perform) &&
           look_up(lib, "curl_multi_info_read", api.multi_info_read) &&
           look_up(lib, "curl_easy_init", api.easy_init) &&
           look_up(lib, "curl_easy_cleanup", api.easy_cleanup) &&
           look_up(lib, "curl_easy_setopt", api.easy_setopt) &&
           look_up(lib, "curl_easy_getinfo", api.easy_getinfo) &&
           look_up(lib, "curl_easy_strerror", api.easy_strerror);
}

std::string last_dl_error(const char* fallback) {
    const char* e = dlerror();
    return e ? std::string(e) : std::string(fallback);
}

struct Loaded {
    CurlApi api;
    bool ok = false;
    std::string error;  // why the web cannot be used, when !ok
};

// Loads a library once per process: the first request of every service finds it loaded, and a
// failure is remembered (and logged) once rather than at each request. The library stays loaded
// to the end, as curl's global state asks, and the table is never freed, so a service destroyed
// late in the process's exit still finds its functions.
const Loaded& load(const std::string& library) {
    static std::mutex mutex;
    static auto* loaded = new std::map<std::string, Loaded>();
    std::lock_guard<std::mutex> lock(mutex);
    auto [it, fresh] = loaded->try_emplace(library);
    Loaded& l = it->second;
    if (!fresh) return l;
    void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        l.error = "the web client library (libcurl) cannot be loaded: " + last_dl_error(library.c_str());
    } else if (!find_all(lib, l.api)) {
        l.error = "the web client library (libcurl) cannot be loaded: " +
                  last_dl_error((library + ": a function is missing").c_str());
        l.api = CurlApi{};
        dlclose(lib);
    } else if (const CURLcode c = l.api.global_init(CURL_GLOBAL_DEFAULT); c != CURLE_OK) {
        l.error = std::string("the web client library (libcurl) cannot start: ") + l.api.easy_strerror(c);
    } else {
        l.ok = true;
    }
    if (!l.ok) std::fprintf(stderr, "web: %s; every web request fails this session\n", l.error.c_str());
    return l;
}

struct Transfer {
    CURL* easy = nullptr;
    std::weak_ptr<detail::RequestState> owner;
    std::string body;
    std::size_t cap = 0;
    bool too_big = false;
    char error[CURL_ERROR_SIZE] = {};
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->body.size() + n > t->cap) {
        t->too_big = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

}  // namespace

struct CurlWeb::Impl {
    const CurlApi* api = nullptr;  // set by the first request, once the library is in
    CURLM* multi = nullptr;
    bool started = false;          // the first request has tried to load the library
    std::string unusable;          // why no request can start, once that is known
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
    // Replies of requests that could not even start, delivered on the next poll like the rest.
    std::vector<std::pair<std::weak_ptr<detail::RequestState>, WebReply>> refused;

    // Loads the library and opens the multi handle on the first call; false when no request can
    // start, with `unusable` saying why.
    bool start(const std::string& library) {
        if (!started) {
            started = true;
            const Loaded& l = load(library.empty() ? std::string(SK_CURL_LIBRARY) : library);
            if (!l.ok) {
                unusable = l.error;
            } else {
                api = &l.api;
                multi = api->multi_init();
                if (!multi) unusable = "cannot start a web request";
            }
        }
        return multi != nullptr;
    }

    void refuse(const std::shared_ptr<detail::RequestState>& state, std::string why) {
        WebReply r;
        r.error = std::move(why);
        refused.emplace_back(state, std::move(r));
    }

    void finish(CURL* easy) {
        api->multi_remove_handle(multi, easy);
        api->easy_cleanup(easy);
        transfers.erase(easy);
    }
};

// Nothing of curl's is touched here: a service that never makes a request never loads it.
CurlWeb::CurlWeb(WebLimits limits, std::string library)
    : impl_(std::make_unique<Impl>()), limits_(limits), library_(std::move(library)) {}

CurlWeb::~CurlWeb() {
    if (!impl_->multi) return;
    const CurlApi& api = *impl_->api;
    for (auto& [easy, t] : impl_->transfers) {
        api.multi_remove_handle(impl_->multi, easy);
        api.easy_cleanup(easy);
    }
    impl_->transfers.clear();
    api.multi_cleanup(impl_->multi);
}

WebRequest CurlWeb::get(const std::string& url, WebCallback done) {
    auto state = make_state(std::move(done));
    if (!impl_->start(library_)) {
        impl_->refuse(state, impl_->unusable);
        return WebRequest(state);
    }
    const CurlApi& api = *impl_->api;
    auto t = std::make_unique<Transfer>();
    t->owner = state;
    t->cap = limits_.max_body_bytes;
    CURL* easy = api.easy_init();
    if (!easy) {
        impl_->refuse(state, "cannot start a web request");
        return WebRequest(state);
    }
    t->easy = easy;
    api.easy_setopt(easy, CURLOPT_URL, url.c_str());
    api.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // A library too old to hold a request to http and https would fetch file:// and the rest.
    if (api.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK) {
        api.easy_cleanup(easy);
        impl_->refuse(state, "cannot start a web request: this libcurl cannot keep to http and https");
        return WebRequest(state);
    }
    api.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connect_timeout_ms);
    api.easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.total_timeout_ms);
    api.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &write_body);
    api.easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void*>(t.get()));
    api.easy_setopt(easy, CURLOPT_ERRORBUFFER, static_cast<char*>(t->error));
    api.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits_.max_body_bytes));
    if (api.multi_add_handle(impl_->multi, easy) != CURLM_OK) {
        api.easy_cleanup(easy);
        impl_->refuse(state, "cannot start a web request");
        return WebRequest(state);
    }
    impl_->transfers.emplace(easy, std::move(t));
    return WebRequest(state);
}

void CurlWeb::poll() {
    Impl& m = *impl_;
    if (!m.refused.empty()) {
        auto refused = std::move(m.refused);
        m.refused.clear();
        for (auto& [owner, reply] : refused) deliver(owner, reply);
    }
    if (m.transfers.empty()) return;  // also every service whose library never loaded
    const CurlApi& api = *m.api;

    // Requests whose handle is gone are dropped without a word.
    std::vector<CURL*> abandoned;
    for (auto& [easy, t] : m.transfers)
        if (t->owner.expired()) abandoned.push_back(easy);
    for (CURL* easy : abandoned) m.finish(easy);

    int running = 0;
    api.multi_perform(m.multi, &running);

    // Collect first, deliver after: a callback may start or drop requests.
    std::vector<std::pair<std::weak_ptr<detail::RequestState>, WebReply>> done;
    int queued = 0;
    while (CURLMsg* msg = api.multi_info_read(m.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        auto it = m.transfers.find(easy);
        if (it == m.transfers.end()) continue;
        Transfer& t = *it->second;
        WebReply r;
        long code = 0;
        api.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        r.status = int(code);
        const CURLcode result = msg->data.result;
        if (t.too_big || result == CURLE_FILESIZE_EXCEEDED) {
            r.error = "reply larger than " + std::to_string(limits_.max_body_bytes) + " bytes";
        } else if (result != CURLE_OK) {
            r.error = t.error[0] ? std::string(t.error) : std::string(api.easy_strerror(result));
        } else if (code < 200 || code > 299) {
            r.error = "HTTP status " + std::to_string(code);
        } else {
            r.ok = true;
            r.body = std::move(t.body);
        }
        done.emplace_back(t.owner, std::move(r));
        m.finish(easy);
    }
    for (auto& [owner, reply] : done) deliver(owner, reply);
}

std::size_t CurlWeb::in_flight() const { return impl_->transfers.size() + impl_->refused.size(); }

}  // namespace sk::web
