// The web layer against a server of our own on 127.0.0.1: what each kind of reply comes back
// as, the time limits and the body cap, cancelling, a libcurl that is missing or loaded only
// when needed, the URL escaping and the JSON reader.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fake_endpoint.h"
#include "platform/web/curl_web.h"
#include "platform/web/json.h"
#include "platform/web/web.h"

namespace sk::web {
namespace {

using testing::FakeEndpoint;
using testing::Reply;

// Short limits keep the hanging cases quick; a slow reply still fits well inside them.
WebLimits test_limits() {
    WebLimits l;
    l.connect_timeout_ms = 2000;
    l.total_timeout_ms = 1500;
    l.max_body_bytes = 64 * 1024;
    return l;
}

// Polls as the frame loop would until the reply is in (or a generous safety cap passes).
std::optional<WebReply> fetch(WebService& web, const std::string& url) {
    std::optional<WebReply> got;
    WebRequest r = web.get(url, [&](const WebReply& reply) { got = reply; });
    for (int i = 0; i < 20000 && !got; ++i) {
        web.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return got;
}

struct ReplyCase {
    const char* name;
    Reply reply;
    bool ok;
    int status;           // -1: not checked
    const char* error;    // part of the error line; "" for a good reply
};

class Replies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(Replies, ComeBackAsTheyShould) {
    const ReplyCase& c = GetParam();
    FakeEndpoint server;
    server.always(c.reply);
    CurlWeb web(test_limits());
    auto got = fetch(web, server.base() + "/translate_a/single?q=Hi");
    ASSERT_TRUE(got) << "no reply was delivered";
    EXPECT_EQ(got->ok, c.ok) << got->error;
    if (c.status >= 0) {
        EXPECT_EQ(got->status, c.status);
    }
    if (c.ok) {
        EXPECT_TRUE(got->error.empty());
        EXPECT_FALSE(got->body.empty());
    } else {
        EXPECT_NE(got->error.find(c.error), std::string::npos) << got->error;
        EXPECT_TRUE(got->body.empty()) << "a failed request hands over no body";
    }
    EXPECT_EQ(web.in_flight(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Web, Replies,
    ::testing::Values(ReplyCase{"Good", Reply::Translate, true, 200, ""},
                      ReplyCase{"Slow", Reply::Slow, true, 200, ""},
                      // The transfer is fine; what it holds is for the reader to judge.
                      ReplyCase{"NotJson", Reply::NotJson, true, 200, ""},
                      ReplyCase{"NotFound", Reply::NotFound, false, 404, "HTTP status 404"},
                      ReplyCase{"ServerError", Reply::ServerError, false, 500, "HTTP status 500"},
                      ReplyCase{"NeverEnds", Reply::Hang, false, -1, "timed out"},
                      ReplyCase{"Huge", Reply::Huge, false, -1, "larger than 65536 bytes"}),
    [](const ::testing::TestParamInfo<ReplyCase>& i) { return std::string(i.param.name); });

// The web layer starts libcurl with its first request: a service that is only polled (a run
// that never goes to the web) does nothing and ends cleanly, and one that was idle a while
// answers its first request as a fresh one does.
TEST(Web, AServiceIdleUntilItsFirstRequestStillAnswersIt) {
    {
        CurlWeb idle(test_limits());
        for (int i = 0; i < 5; ++i) idle.poll();
    }
    FakeEndpoint server;
    CurlWeb web(test_limits());
    for (int i = 0; i < 5; ++i) web.poll();
    auto got = fetch(web, server.base() + "/x");
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->ok) << got->error;
    EXPECT_EQ(got->status, 200);
    auto again = fetch(web, server.base() + "/y");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->ok) << again->error;
}

TEST(Web, RefusedConnectionFailsWithoutStatus) {
    int port = 0;
    {
        FakeEndpoint gone;  // a port that was just in use and is closed now
        port = std::stoi(gone.base().substr(gone.base().rfind(':') + 1));
    }
    CurlWeb web(test_limits());
    auto got = fetch(web, "http://127.0.0.1:" + std::to_string(port) + "/x");
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->status, 0);
    EXPECT_FALSE(got->error.empty());
}

TEST(Web, OnlyHttpAddressesAreFetched) {
    CurlWeb web(test_limits());
    auto got = fetch(web, "file:///etc/passwd");
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->ok);
    EXPECT_TRUE(got->body.empty());
}

TEST(Web, DroppedRequestNeverCallsBack) {
    FakeEndpoint server;
    server.always(Reply::Slow);
    server.slow_ms = 50;
    CurlWeb web(test_limits());
    bool called = false;
    {
        WebRequest r = web.get(server.base() + "/x", [&](const WebReply&) { called = true; });
        web.poll();
    }
    // The next poll drops the transfer; the slow answer that follows finds nobody.
    for (int i = 0; i < 200; ++i) {
        web.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(web.in_flight(), 0u);
}

TEST(Web, CallbackMayDropItsOwnHandleAndStartAnother) {
    FakeEndpoint server;
    CurlWeb web(test_limits());
    WebRequest first, second;
    int replies = 0;
    first = web.get(server.base() + "/one", [&](const WebReply& r) {
        EXPECT_TRUE(r.ok);
        ++replies;
        first.reset();
        second = web.get(server.base() + "/two", [&](const WebReply&) { ++replies; });
    });
    for (int i = 0; i < 5000 && replies < 2; ++i) {
        web.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(replies, 2);
    ASSERT_EQ(server.count(), 2u);
    EXPECT_EQ(server.seen()[1].target, "/two");
}

// A service whose library cannot be used: not there at all, or a library without curl's
// functions. Every request fails on the next poll with the reason, like any failed request.
struct MissingCase {
    const char* name;
    const char* library;
    const char* reason;  // part of the error line after the common start
};

class MissingLibrary : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingLibrary, FailsEveryRequestOnTheNextPoll) {
    const MissingCase& c = GetParam();
    CurlWeb web(test_limits(), c.library);
    EXPECT_EQ(web.in_flight(), 0u);
    std::vector<WebReply> got;
    bool dropped_called = false;
    WebRequest a = web.get("http://127.0.0.1:1/a", [&](const WebReply& r) { got.push_back(r); });
    WebRequest b = web.get("http://127.0.0.1:1/b", [&](const WebReply& r) { got.push_back(r); });
    {
        WebRequest dropped = web.get("http://127.0.0.1:1/c", [&](const WebReply&) { dropped_called = true; });
    }
    EXPECT_TRUE(got.empty()) << "replies come from poll(), never from get()";
    EXPECT_EQ(web.in_flight(), 3u);
    web.poll();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(dropped_called);
    EXPECT_EQ(web.in_flight(), 0u);
    for (const WebReply& r : got) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.body.empty());
        EXPECT_EQ(r.error.rfind("the web client library (libcurl) cannot be loaded: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
    }
    web.poll();
    EXPECT_EQ(got.size(), 2u) << "each request is answered once";

    // Later requests, on this service or another, fail the same way.
    WebRequest later = web.get("http://127.0.0.1:1/d", [&](const WebReply& r) { got.push_back(r); });
    CurlWeb other(test_limits(), c.library);
    WebRequest elsewhere = other.get("http://127.0.0.1:1/e", [&](const WebReply& r) { got.push_back(r); });
    web.poll();
    other.poll();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[2].error, got[0].error);
    EXPECT_EQ(got[3].error, got[0].error);
    EXPECT_EQ(web.in_flight() + other.in_flight(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Web, MissingLibrary,
    ::testing::Values(MissingCase{"NoSuchFile", "libskelvarion-absent-curl.so.4", "libskelvarion-absent-curl.so.4"},
                      MissingCase{"NotCurl", "libm.so.6", "undefined symbol: curl_global_init"}),
    [](const ::testing::TestParamInfo<MissingCase>& i) { return std::string(i.param.name); });

TEST(Web, MissingLibraryIsLoggedOnce) {
    ::testing::internal::CaptureStderr();
    {
        CurlWeb first(test_limits(), "libskelvarion-logged-once.so");
        CurlWeb second(test_limits(), "libskelvarion-logged-once.so");
        for (int i = 0; i < 3; ++i) {
            WebRequest a = first.get("http://127.0.0.1:1/", [](const WebReply&) {});
            WebRequest b = second.get("http://127.0.0.1:1/", [](const WebReply&) {});
            first.poll();
            second.poll();
        }
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::string line = "web: the web client library (libcurl) cannot be loaded";
    const std::size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
}

// Whether this process holds libcurl, without loading it.
bool curl_is_loaded() {
    void* h = dlopen(SK_CURL_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

// Runs in a fresh copy of this test binary (which links no libcurl): a service that is made,
// polled and dropped without a request loads nothing; the first request loads the library.
void loads_only_on_first_request() {
    if (curl_is_loaded()) {
        std::fprintf(stderr, "libcurl is loaded before any service exists\n");
        std::exit(1);
    }
    {
        CurlWeb web(test_limits());
        web.poll();
        if (web.in_flight() != 0) std::exit(2);
    }
    if (curl_is_loaded()) {
        std::fprintf(stderr, "a service without requests loaded libcurl\n");
        std::exit(3);
    }
    CurlWeb web(test_limits());
    WebRequest r = web.get("http://127.0.0.1:1/", [](const WebReply&) {});
    if (!curl_is_loaded()) {
        std::fprintf(stderr, "the first request did not load libcurl\n");
        std::exit(4);
    }
    std::exit(0);
}

TEST(WebDeathTest, LibraryIsLoadedOnlyByTheFirstRequest) {
    // "threadsafe" runs the case in a newly started process, not a fork of this one, in which
    // earlier cases may already have loaded the library.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(loads_only_on_first_request(), ::testing::ExitedWithCode(0), "");
}

TEST(Web, OfflineServiceFailsEveryRequestOnTheNextPoll) {
    OfflineWeb web;
    std::optional<WebReply> got;
    WebRequest r = web.get("http://127.0.0.1:1/", [&](const WebReply& reply) { got = reply; });
    EXPECT_FALSE(got);
    web.poll();
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->status, 0);
}

struct EscapeCase {
    const char* name;
    std::string text;
    std::string escaped;
};

class Escaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, MatchesTheTable) { EXPECT_EQ(escape_url(GetParam().text), GetParam().escaped); }

INSTANTIATE_TEST_SUITE_P(
    Web, Escaping,
    ::testing::Values(
        EscapeCase{"PlainWord", "SPEED", "SPEED"},
        EscapeCase{"BlankIsPlus", "RADAR RANGE", "RADAR+RANGE"},
        EscapeCase{"TrailingBlanks", "Nepali  ", "Nepali++"},
        EscapeCase{"Exclamations", "Good luck !!!!", "Good+luck+%21%21%21%21"},
        EscapeCase{"SentencePunctuation", "sphere.", "sphere."},
        EscapeCase{"Comma", "tutorial, For", "tutorial%2c+For"},
        EscapeCase{"EveryReserved", "@&;:<>=?\"'/\\!#%+$,{}|^[]`",
                   "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
        EscapeCase{"UnreservedPunctuationStays", "-_.~*()", "-_.~*()"},
        EscapeCase{"ControlBytes", std::string("a\tb\nc\x7f", 6), "a%09b%0ac%7f"},
        EscapeCase{"NulByte", std::string("a\0b", 3), "a%00b"},
        EscapeCase{"Utf8Bytes", "Sprache \xc3\xa4", "Sprache+%c3%a4"},
        EscapeCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<EscapeCase>& i) { return std::string(i.param.name); });

TEST(Json, ReadsNestedArraysAndStrings) {
    JsonDocument d = JsonDocument::parse(R"([[["Hallo","Hello",null]],null,"en"])");
    ASSERT_TRUE(d.valid());
    EXPECT_EQ(d.root().size(), 3u);
    EXPECT_EQ(d.root().at(0).at(0).at(0).string(), "Hallo");
    EXPECT_FALSE(d.root().at(0).at(0).at(2).string());  // null is no string
    EXPECT_FALSE(d.root().at(2).at(0).is_string());     // into a string is nothing
    EXPECT_FALSE(d.root().at(7).at(0).at(0).string());  // past the end is nothing
}

TEST(Json, WhatIsNotJsonIsNoDocument) {
    for (const char* text : {"", "<html>", "[[[\"open", "[1,]", "{\"a\":}"}) {
        JsonDocument d = JsonDocument::parse(text);
        EXPECT_FALSE(d.valid()) << text;
        EXPECT_FALSE(d.root().at(0).at(0).at(0).string()) << text;
    }
    // Deep nesting is refused or read, but never crashes.
    JsonDocument deep = JsonDocument::parse(std::string(100000, '['));
    EXPECT_FALSE(deep.valid());
}

}  // namespace
}  // namespace sk::web
