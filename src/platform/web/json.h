// Reading JSON replies without handing game code the parser: a parsed document and read-only
// views of its nested arrays and strings. A view of something missing is simply empty, so a
// chain of at() calls on a reply of the wrong shape ends in a view that is no string.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sk::web {

class JsonView;

// A parsed document. parse() of anything that is not JSON yields a document that is not valid.
class JsonDocument {
public:
    static JsonDocument parse(std::string_view text);
    bool valid() const { return root_ != nullptr; }
    JsonView root() const;

private:
    struct Node;
    std::shared_ptr<const Node> root_;
    friend class JsonView;
};

class JsonView {
public:
    bool is_array() const;
    bool is_string() const;
    std::size_t size() const;            // array length; 0 for anything else
    JsonView at(std::size_t i) const;    // element i of an array; an empty view otherwise
    std::optional<std::string> string() const;  // the text of a string element

private:
    friend class JsonDocument;
    std::shared_ptr<const JsonDocument::Node> doc_;
    const void* node_ = nullptr;  // the element inside doc_, or null
};

}  // namespace sk::web
