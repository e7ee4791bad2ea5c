// The web service on libcurl's multi interface. poll() runs the transfers without waiting
// (curl_multi_perform) and delivers the finished ones, so the frame loop never blocks on the
// network. Every request carries a connect and a total time limit, and a reply body above the
// cap aborts the transfer: past either the request fails.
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
    explicit CurlWeb(WebLimits limits = {});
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
};

}  // namespace sk::web
