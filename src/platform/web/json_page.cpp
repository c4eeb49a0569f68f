// The page's JSON: the browser's own JSON.parse holds each document, and
// the game reads its values through handles (indexes into the document's
// list of the values asked for so far). Numbers are read and written by
// the browser too, exactly as they round-trip.
#include <emscripten.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/shared/json_doc.hpp"

namespace {

// A document: its number, and its values asked for, the root at 1. A text
// that is not JSON, with half a surrogate pair in a string or a name, or
// with a number past a double (which JSON.parse makes infinite) is none (0).
EM_JS(int, js_json_parse, (const char* text, int length), {
    const docs = Module.qvJson || (Module.qvJson = { next: 1, open: new Map() });
    const whole = (s) => {
        for (let i = 0; i < s.length; i++) {
            const c = s.charCodeAt(i);
            if (c >= 0xd800 && c <= 0xdbff) {
                const d = i + 1 < s.length ? s.charCodeAt(i + 1) : 0;
                if (d < 0xdc00 || d > 0xdfff) return false;
                i++;
            } else if (c >= 0xdc00 && c <= 0xdfff) return false;
        }
        return true;
    };
    let root;
    try {
        // (A NUL ends the text, as it does for the window's reader.)
        root = JSON.parse(UTF8ToString(text, length), (k, v) => {
            if (!whole(k) || (typeof v === "string" && !whole(v)) || (typeof v === "number" && !isFinite(v))) throw 0;
            return v;
        });
    } catch (e) {
        return 0;  // not JSON, or a value no reader takes; or nested past the browser's depth
    }
    const id = docs.next++;
    const values = [undefined, root];
    // Each object's names, listed once: its members are read one by one.
    const names = new WeakMap();
    values.keys = (x) => {
        let k = names.get(x);
        if (!k) names.set(x, (k = Object.keys(x)));
        return k;
    };
    docs.open.set(id, values);
    return id;
});
EM_JS(void, js_json_close, (int doc), { Module.qvJson.open.delete(doc); });
// 0 null, 1 a boolean, 2 a number, 3 a string, 4 an array, 5 an object.
EM_JS(int, js_json_type, (int doc, int v), {
    const x = Module.qvJson.open.get(doc)[v];
    return x === null ? 0 : typeof x === "boolean" ? 1 : typeof x === "number" ? 2 : typeof x === "string" ? 3
                               : Array.isArray(x) ? 4 : 5;
});
EM_JS(double, js_json_number, (int doc, int v), {
    const x = Module.qvJson.open.get(doc)[v];
    return typeof x === "number" ? x : typeof x === "boolean" ? (x ? 1 : 0) : 0;
});
// 2 a whole number that a double holds exactly, 1 one past that, 0 none.
EM_JS(int, js_json_integer, (int doc, int v), {
    const x = Module.qvJson.open.get(doc)[v];
    return Number.isSafeInteger(x) ? 2 : Number.isInteger(x) ? 1 : 0;
});
EM_JS(int, js_json_size, (int doc, int v), {
    const values = Module.qvJson.open.get(doc), x = values[v];
    return Array.isArray(x) ? x.length : x !== null && typeof x === "object" ? values.keys(x).length : 0;
});
// A value within another, taken into the document's list: its handle.
EM_JS(int, js_json_item, (int doc, int v, int i), {
    const values = Module.qvJson.open.get(doc);
    const x = values[v];
    return values.push(Array.isArray(x) ? x[i] : x[values.keys(x)[i]]) - 1;
});
EM_JS(int, js_json_find, (int doc, int v, const char* name, int length), {
    const values = Module.qvJson.open.get(doc);
    const x = values[v], k = UTF8ToString(name, length);
    if (x === null || typeof x !== "object" || Array.isArray(x) || !Object.prototype.hasOwnProperty.call(x, k)) return 0;
    return values.push(x[k]) - 1;
});
// A string (or an object's name i) copied onto the heap: its bytes, freed by the caller.
EM_JS(char*, js_json_text, (int doc, int v, int key, int* length), {
    const values = Module.qvJson.open.get(doc), x = values[v];
    const s = key >= 0 ? values.keys(x)[key] : x;
    const n = lengthBytesUTF8(s), p = _malloc(n + 1);
    stringToUTF8(s, p, n + 1);
    HEAP32[length >> 2] = n;
    return p;
});
EM_JS(char*, js_number_text, (double v, int* length), {
    const s = String(v), n = lengthBytesUTF8(s), p = _malloc(n + 1);
    stringToUTF8(s, p, n + 1);
    HEAP32[length >> 2] = n;
    return p;
});

std::string taken(char* bytes, int length) {
    std::string out(bytes, std::size_t(length));
    std::free(bytes);
    return out;
}

class PageDoc : public platform::JsonDoc {
public:
    explicit PageDoc(int id) : id_(id) {}
    ~PageDoc() override { js_json_close(id_); }
    PageDoc(const PageDoc&) = delete;
    PageDoc& operator=(const PageDoc&) = delete;

    Value root() const override { return 1; }
    Type type(Value v) const override { return Type(js_json_type(id_, int(v))); }
    bool boolean(Value v) const override { return js_json_number(id_, int(v)) != 0; }
    double number(Value v) const override { return js_json_number(id_, int(v)); }
    bool integral(Value v) const override { return js_json_integer(id_, int(v)) != 0; }
    std::optional<std::int64_t> whole(Value v) const override {
        if (js_json_integer(id_, int(v)) != 2) return std::nullopt;  // past 2^53: not known exactly
        return std::int64_t(js_json_number(id_, int(v)));
    }
    std::string text(Value v) const override {
        int n = 0;
        char* bytes = js_json_text(id_, int(v), -1, &n);
        return taken(bytes, n);
    }
    std::size_t size(Value v) const override { return std::size_t(js_json_size(id_, int(v))); }
    Value item(Value array, std::size_t i) const override { return Value(js_json_item(id_, int(array), int(i))); }
    std::string key(Value object, std::size_t i) const override {
        int n = 0;
        char* bytes = js_json_text(id_, int(object), int(i), &n);
        return taken(bytes, n);
    }
    Value member(Value object, std::size_t i) const override { return item(object, i); }
    Value find(Value object, std::string_view name) const override {
        return Value(js_json_find(id_, int(object), name.data(), int(name.size())));
    }

private:
    int id_;
};

}  // namespace

std::unique_ptr<platform::JsonDoc> platform::parseJson(std::string_view text) {
    const int id = js_json_parse(text.data(), int(text.size()));
    if (id == 0) return nullptr;
    return std::make_unique<PageDoc>(id);
}

std::string platform::numberText(double v) {
    if (!std::isfinite(v)) return "null";
    if (v == 0 && std::signbit(v)) return "-0.0";  // read back as the number it is, not the whole 0
    // Whole numbers (nearly all the game writes) as their digits, here.
    if (std::fabs(v) < 9007199254740992.0 && v == std::trunc(v)) return std::to_string(static_cast<long long>(v));
    int n = 0;
    char* bytes = js_number_text(v, &n);
    return taken(bytes, n);
}
