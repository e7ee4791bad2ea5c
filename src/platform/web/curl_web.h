// The web service on libcurl's multi interface. poll() runs the transfers without waiting
// (curl_multi_perform) and delivers the finished ones, so the frame loop never blocks on the
// network. Every request carries a connect and a total time limit, and a reply body above the
// cap aborts the transfer: past either the request fails.
//
// libcurl is not linked: it is loaded on the first request (dlopen), since loading it and the
// thirty libraries it needs costs every launch several milliseconds before the first frame, and
// most sessions never make a request. Creating, polling and destroying a service without a
// request loads nothing. When the library or one of its functions is missing, every request
// fails on the next poll with the reason, and the game plays on without the web.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/web/web.h"

namespace sk::web {

struct WebLimits {
    long connect_timeout_ms = 8000;
    long total_timeout_ms = 20000;
    std::size_t max_body_bytes = 64 * 1024;
};

class CurlWeb final : public WebService {
public:
    // `library` is the file loaded on the first request; empty (what the game passes) names the
    // built-in libcurl (libcurl.so.4 unless the build sets SK_CURL_LIBRARY). Tests name a
    // library that cannot be loaded, or one without curl's functions, to see requests fail.
    explicit CurlWeb(WebLimits limits = {}, std::string library = {});
    ~CurlWeb() override;
    CurlWeb(const CurlWeb&) = delete;
    CurlWeb& operator=(const CurlWeb&) = delete;

    WebRequest get(const std::string& url, WebCallback done) override;
    void poll() override;
    std::size_t in_flight() const override;

    const WebLimits& limits() const { return limits_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    WebLimits limits_;
    std::string library_;
};

}  // namespace sk::web
