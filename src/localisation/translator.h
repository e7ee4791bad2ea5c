// The web translation client. The game keeps no translation tables: when the player picks a new
// language, the translation scene sends the twenty interface texts to the translation endpoint
// one after the other and stores each reply under its English text. When any later scene starts,
// the client puts the stored translations in place of the English texts before the screens copy
// them. On the language picker it fetches each tapped language's own name for the title.
//
// What counts as a reply: a transfer that completed with a 2xx status, within the time limits
// and the body cap, whose body is JSON with a non-empty string at [0][0][0]. The translation is
// every segment [0][i][0] joined (a long text comes back in several). Anything else is a failed
// request, exactly like a lost connection, and is never stored as a translation.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "localisation/link.h"
#include "platform/core/component.h"
#include "platform/gui/gui_types.h"
#include "platform/web/web.h"

namespace sk::localisation {

class jezici;
class prevod;

// The controls screen's three titles (run indexes 0, 1, 2), which the client reads and replaces.
// The controls screen lives above this library, so the scene hands over its fields.
struct ControlsTitles {
    ObjectRef screen;               // the controls screen's object: the link is dead once it goes
    std::string* kontrol = nullptr;
    std::string* til = nullptr;
    std::string* tac = nullptr;
    explicit operator bool() const { return screen && kontrol && til && tac; }
};

// Scheme and host of the translation endpoint: the build's setting unless the executable was
// told another (tests point it at a server of their own).
const std::string& translate_base();
void set_translate_base(std::string base);

// The request address for one text: base + path + "en" + target (unescaped) + the escaped text.
std::string translate_url(const std::string& base, const std::string& target, const std::string& text);

// The translation in a reply body, or nothing when the reply is not one (see above).
std::optional<std::string> translation_from_reply(const std::string& body);

class Translator : public Component {
public:
    bool isDebug = false;       // one test request at start; every translation received is logged
    std::string translatedText; // not used
    std::string tekst;          // source text of the next request
    SkinPtr skin;               // not used
    std::string prevod;         // the last translation received
    int a = 0;                  // requests started in this scene
    Link<jezici> jezik;         // the picker of the same scene, or none
    ControlsTitles kontr;       // the controls screen of the same scene, or none
    Link<localisation::prevod> prevo;  // the text catalogue of the same scene, or none
    int b = 0;                  // picker scene: its tap count; translation scene: run index awaited
    std::string jez;            // target language code
    int jpromena = 0;           // stored "jpromena" as the scene started

    static constexpr int kRunLength = 20;

    void start() override;
    void update() override;
    void on_destroy() override;

    // Starts one request for `source` into `target`.
    void Process(const std::string& target, const std::string& source);

    // The text at a run index (0..19) in the linked screens, or null when its holder is not linked.
    std::string* run_text(int index);
    // Requests not yet answered.
    std::size_t pending() const { return requests_.size(); }

private:
    struct Request {
        std::uint64_t id = 0;
        bool debug = false;  // the start-up test request: its reply is only logged
        web::WebRequest web;
    };
    void start_request(const std::string& target, const std::string& source, bool debug);
    void on_reply(std::uint64_t id, const web::WebReply& reply);
    void failed(const std::string& why);
    void accepted(const std::string& translation);
    void replace_with_stored();
    bool translation_scene() const;
    bool picker_scene() const;

    std::vector<Request> requests_;
    std::uint64_t next_id_ = 1;
    std::uint64_t newest_ = 0;  // the newest non-debug request: only its reply may set the title
};

}  // namespace sk::localisation
