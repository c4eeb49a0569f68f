#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A parsed JSON document, read through handles to its values: the one way
// every reader of the game's files (records, snapshots, sessions) reads
// JSON. The window, the runner and the tests parse with nlohmann-json
// (json_nlohmann.cpp); the page with the browser's own JSON.parse
// (platform/web/json_page.cpp), so that its code carries no JSON library.
// A handle is good while its document lives; 0 is no value.
class JsonDoc {
public:
    using Value = std::uintptr_t;
    enum class Type { Null, Bool, Number, String, Array, Object };

    virtual ~JsonDoc() = default;
    virtual Value root() const = 0;
    virtual Type type(Value v) const = 0;
    virtual bool boolean(Value v) const = 0;
    virtual double number(Value v) const = 0;  // finite
    // A whole number, of any size: written as one, or of a whole value
    // (2.0, 1e2; one kind of number, as JSON has it). Past 2^53 the page's
    // reader, which reads numbers as doubles, knows it only roughly.
    virtual bool integral(Value v) const = 0;
    // A whole number that 64 signed bits hold exactly; none for any other.
    virtual std::optional<std::int64_t> whole(Value v) const = 0;
    virtual std::string text(Value v) const = 0;  // a string's, in UTF-8
    // An array's items, or an object's members.
    virtual std::size_t size(Value v) const = 0;
    virtual Value item(Value array, std::size_t i) const = 0;
    virtual std::string key(Value object, std::size_t i) const = 0;
    virtual Value member(Value object, std::size_t i) const = 0;
    // The member named `name`; 0 when there is none.
    virtual Value find(Value object, std::string_view name) const = 0;
};

// One value of a document, for reading it in place.
class Json {
public:
    Json(const JsonDoc& doc, JsonDoc::Value v) : doc_(&doc), v_(v) {}

    JsonDoc::Type type() const { return doc_->type(v_); }
    bool isNull() const { return type() == JsonDoc::Type::Null; }
    bool isBool() const { return type() == JsonDoc::Type::Bool; }
    bool isNumber() const { return type() == JsonDoc::Type::Number; }
    bool isString() const { return type() == JsonDoc::Type::String; }
    bool isArray() const { return type() == JsonDoc::Type::Array; }
    bool isObject() const { return type() == JsonDoc::Type::Object; }
    bool boolean() const { return doc_->boolean(v_); }
    double number() const { return doc_->number(v_); }
    bool integral() const { return isNumber() && doc_->integral(v_); }
    std::optional<std::int64_t> whole() const { return isNumber() ? doc_->whole(v_) : std::nullopt; }
    std::string text() const { return doc_->text(v_); }
    std::size_t size() const { return doc_->size(v_); }
    Json operator[](std::size_t i) const { return {*doc_, doc_->item(v_, i)}; }
    std::string key(std::size_t i) const { return doc_->key(v_, i); }
    Json member(std::size_t i) const { return {*doc_, doc_->member(v_, i)}; }
    // The member named `name` of an object; none when it has none (or is no object).
    std::optional<Json> find(std::string_view name) const {
        if (!isObject()) return std::nullopt;
        const JsonDoc::Value m = doc_->find(v_, name);
        return m ? std::optional<Json>(Json(*doc_, m)) : std::nullopt;
    }
    // What kind of value it is, for a message.
    const char* kind() const;

private:
    const JsonDoc* doc_;
    JsonDoc::Value v_;
};

// Parses `text`: strict JSON, in UTF-8. None when it is not a document (a
// text that is not UTF-8, a string with half a surrogate pair, a number
// past a double). A name given twice in an object is kept once, with its
// last value. A NUL byte ends the text. Any text, of any size or depth, is
// read without throwing.
std::unique_ptr<JsonDoc> parseJson(std::string_view text);

// JSON text of a number that reads back as exactly `v` (a whole number as
// one); null for one that is not finite, which no reader takes.
std::string numberText(double v);
// JSON text of a string; bytes that are not UTF-8 are written as U+FFFD.
std::string stringText(std::string_view s);

}  // namespace platform
