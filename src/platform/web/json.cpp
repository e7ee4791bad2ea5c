/*
 * Wraps the nlohmann parser behind documents and views. parse() puts the value in a shared Node,
 * root() points a view at it, and at() steps to an element while sharing the same Node. Failure
 * travels as an empty view, not as an exception.
 */
#include "platform/web/json.h"

#include <nlohmann/json.hpp>

namespace sk::web {

struct JsonDocument::Node {
    nlohmann::json value;
};

namespace {
const nlohmann::json* as_json(const void* p) { return static_cast<const nlohmann::json*>(p); }
}  // namespace

JsonDocument JsonDocument::parse(std::string_view text) {
    JsonDocument d;
    // No exceptions: a reply that does not parse (or is deeper than the parser allows) is
    // simply not a document.
    nlohmann::json v = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (v.is_discarded()) return d;
    auto n = std::make_shared<Node>();
    n->value = std::move(v);
    d.root_ = std::move(n);
    return d;
}

JsonView JsonDocument::root() const {
    JsonView v;
    if (root_) {
        // Sharing the Node lets a view outlive its JsonDocument; node_ is a bare pointer into that
        // tree.
        v.doc_ = root_;
        v.node_ = &root_->value;
    }
    return v;
}

bool JsonView::is_array() const { return node_ && as_json(node_)->is_array(); }
bool JsonView::is_string() const { return node_ && as_json(node_)->is_string(); }

std::size_t JsonView::size() const { return is_array() ? as_json(node_)->size() : 0; }

JsonView JsonView::at(std::size_t i) const {
    JsonView v;
    // Covers non-arrays too, as their size() is 0. For [["a","b"]], at(0).at(1) holds "b" and
    // at(3).at(0) is empty.
    if (i < size()) {
        v.doc_ = doc_;
        v.node_ = &(*as_json(node_))[i];
    }
    return v;
}

std::optional<std::string> JsonView::string() const {
    if (!is_string()) return std::nullopt;
    return as_json(node_)->get<std::string>();
}

}  // namespace sk::web
