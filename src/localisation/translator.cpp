#include "localisation/translator.h"

#include <algorithm>
#include <cstdio>

#include "localisation/jezici.h"
#include "localisation/prevod.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "platform/web/json.h"
#include "vocabulary/vocabulary.h"

#ifndef SK_TRANSLATE_BASE
#define SK_TRANSLATE_BASE "https://translate.googleapis.com"
#endif

namespace sk::localisation {

namespace {

std::string& base_setting() {
    static std::string base = SK_TRANSLATE_BASE;
    return base;
}

// The start-up test request of the debug switch.
constexpr const char* kDebugTarget = "sr";
constexpr const char* kDebugText = "all this code is working!";

void debug_log(const std::string& line) { std::fprintf(stderr, "translator: %s\n", line.c_str()); }

}  // namespace

const std::string& translate_base() { return base_setting(); }
void set_translate_base(std::string base) { base_setting() = std::move(base); }

std::string translate_url(const std::string& base, const std::string& target, const std::string& text) {
    return base + "/translate_a/single?client=gtx&sl=" + "en" + "&tl=" + target + "&dt=t&q=" + web::escape_url(text);
}

std::optional<std::string> translation_from_reply(const std::string& body) {
    const web::JsonDocument doc = web::JsonDocument::parse(body);
    const web::JsonView segments = doc.root().at(0);
    const std::optional<std::string> first = segments.at(0).at(0).string();
    if (!first || first->empty()) return std::nullopt;
    // A long text comes back cut into sentences, each its own segment; segments without a
    // translated string (a transliteration, say) are not part of the text.
    std::string joined;
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (auto part = segments.at(i).at(0).string()) joined += *part;
    return joined;
}

// ---------------------------------------------------------------- the component

std::string* Translator::run_text(int index) {
    if (index < 0 || index >= kRunLength) return nullptr;
    if (index < prevod::kFirstRunIndex) {
        if (!kontr) return nullptr;
        return index == 0 ? kontr.kontrol : index == 1 ? kontr.til : kontr.tac;
    }
    if (localisation::prevod* p = prevo.get()) return p->text(index);
    return nullptr;
}

bool Translator::translation_scene() const {
    const std::string& s = engine().scene_name();
    return s == vocab::scene::kon1 || s == vocab::scene::mat1 || s == vocab::scene::poc1 || s == vocab::scene::map1;
}

bool Translator::picker_scene() const { return engine().scene_name() == vocab::scene::jezik; }

void Translator::start() {
    Store& st = store();
    jpromena = st.get_int(vocab::key::jpromena);
    jez = st.get_string(vocab::key::jez);
    if (isDebug) start_request(kDebugTarget, kDebugText, true);
    if (st.get_int(vocab::key::jpromena) > 0 && st.get_int(vocab::key::aba) > 0 &&
        st.get_int(vocab::key::jezikgotov) > 0)
        replace_with_stored();
}

void Translator::replace_with_stored() {
    Store& st = store();
    auto replace = [&](std::string* text) {
        if (text) *text = st.get_string(*text);  // each text is its own key; absent reads ""
    };
    if (kontr) {
        replace(kontr.tac);
        replace(kontr.til);
        replace(kontr.kontrol);
        // Nothing is left to do in this scene; the rest of the replacement still runs.
        object().set_active(false);
    }
    if (localisation::prevod* p = prevo.get()) {
        for (std::size_t i = 0; i < prevod::kTutorialSteps && i < p->objas.size(); ++i) replace(&p->objas[i]);
        for (std::string* t : {&p->objasrank, &p->objascin, &p->dopuna, &p->stit, &p->zdravlje, &p->brzina,
                               &p->brojr, &p->radar, &p->manevar, &p->zivoti1, &p->mamac, &p->objasl})
            replace(t);
    }
}

void Translator::update() {
    if (jezici* picker = jezik.get()) {
        tekst = picker->jezik[std::size_t(std::clamp(picker->a, 0, kLanguageCount - 1))];
        b = picker->b;
    }
    const bool run = kontr && engine().scene_name() == vocab::scene::kon1;
    if (run && b < kRunLength) {
        if (std::string* t = run_text(b)) tekst = *t;
    }
    // The run ends with its twentieth reply: nothing is left to ask.
    if (run && b >= kRunLength) return;
    if (a < b) {
        Process(jez, tekst);
        a += 1;
    }
}

void Translator::on_destroy() {
    // Dropping the handles cancels the transfers; none of them calls back.
    requests_.clear();
}

void Translator::Process(const std::string& target, const std::string& source) {
    start_request(target, source, false);
}

void Translator::start_request(const std::string& target, const std::string& source, bool debug) {
    const std::uint64_t id = next_id_++;
    Request r;
    r.id = id;
    r.debug = debug;
    if (!debug) newest_ = id;
    const std::string url = translate_url(translate_base(), target, source);
    requests_.push_back(std::move(r));
    // The reply may arrive on any later poll; `this` outlives the handle kept in requests_.
    requests_.back().web = engine().web().get(url, [this, id](const web::WebReply& reply) { on_reply(id, reply); });
}

void Translator::on_reply(std::uint64_t id, const web::WebReply& reply) {
    auto it = std::find_if(requests_.begin(), requests_.end(), [id](const Request& r) { return r.id == id; });
    if (it == requests_.end()) return;
    const bool debug = it->debug;
    requests_.erase(it);

    std::optional<std::string> translation;
    std::string why = reply.error;
    if (reply.ok) {
        translation = translation_from_reply(reply.body);
        if (!translation) why = "the reply holds no translation";
    }
    if (debug) {
        // The test request only shows that the endpoint answers; it translates nothing.
        debug_log(translation ? *translation : "test request failed: " + why);
        return;
    }
    // Only the newest request speaks for the screen: an older reply arriving late is stale.
    if (id != newest_) return;
    if (translation) accepted(*translation);
    else failed(why);
}

void Translator::failed(const std::string& why) {
    if (isDebug) debug_log("request failed: " + why);
    if (picker_scene()) {
        if (jezici* picker = jezik.get()) picker->war = 1;
        store().set_int(vocab::key::jpromena, 0);
    }
    if (translation_scene()) engine().load_scene(vocab::scene::kontrole);
}

void Translator::accepted(const std::string& translation) {
    prevod = translation;
    if (isDebug) debug_log(translation);
    Store& st = store();
    if (jezici* picker = jezik.get()) {
        st.set_string(vocab::key::jezik11, translation);
        picker->jezik1 = translation;
    }
    if (!kontr) return;
    if (b < 0 || b >= kRunLength) return;  // the run is over: a late reply changes nothing
    const int index = b;
    std::string* text = run_text(index);
    // The key is the text as it stands, still the English one during a run.
    const std::string key = text ? *text : std::string(vocab::kTranslatedTexts[std::size_t(index)]);
    st.set_string(key, translation);
    if (text && index <= 9) *text = translation;
    b = index + 1;
    if (b == kRunLength) {
        engine().load_scene(vocab::scene::kontrole);
        st.set_int(vocab::key::jpromena, 1);
        st.set_int(vocab::key::aba, 1);
        st.set_int(vocab::key::jezikgotov, 1);
    }
}

}  // namespace sk::localisation
