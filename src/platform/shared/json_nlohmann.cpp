// JSON for the window, the runner and the tests: parsed by nlohmann-json,
// whose handles are the addresses of its values. (The page has its own,
// platform/web/json_page.cpp.)
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/shared/json_doc.hpp"

namespace platform {

namespace {

using json = nlohmann::ordered_json;

class NlohmannDoc : public JsonDoc {
public:
    explicit NlohmannDoc(json&& root) : root_(std::move(root)) {}

    Value root() const override { return at(&root_); }
    Type type(Value v) const override {
        const json& j = of(v);
        if (j.is_null()) return Type::Null;
        if (j.is_boolean()) return Type::Bool;
        if (j.is_number()) return Type::Number;
        if (j.is_string()) return Type::String;
        return j.is_array() ? Type::Array : Type::Object;
    }
    bool boolean(Value v) const override { return of(v).is_boolean() && of(v).get<bool>(); }
    double number(Value v) const override { return of(v).is_number() ? of(v).get<double>() : 0; }
    // Whole as JSON has it, one kind of number: written as one (of any
    // size), or of a whole value a double holds exactly (2.0, 1e2), as the
    // page's reader takes them too.
    bool integral(Value v) const override { return of(v).is_number_integer() || wholeFloat(of(v)); }
    std::optional<std::int64_t> whole(Value v) const override {
        const json& j = of(v);
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > std::uint64_t(INT64_MAX)) return std::nullopt;
            return std::int64_t(u);
        }
        if (j.is_number_integer()) return j.get<std::int64_t>();
        if (wholeFloat(j)) return std::int64_t(j.get<double>());
        return std::nullopt;
    }
    std::string text(Value v) const override { return of(v).is_string() ? of(v).get<std::string>() : std::string(); }
    std::size_t size(Value v) const override {
        const json& j = of(v);
        return j.is_array() || j.is_object() ? j.size() : 0;
    }
    Value item(Value array, std::size_t i) const override { return at(&of(array)[i]); }
    // An object's members are a vector of pairs: the i-th at once.
    std::string key(Value object, std::size_t i) const override { return (members(object).begin() + std::ptrdiff_t(i))->first; }
    Value member(Value object, std::size_t i) const override {
        return at(&(members(object).begin() + std::ptrdiff_t(i))->second);
    }
    Value find(Value object, std::string_view name) const override {
        const json& j = of(object);
        const auto it = j.find(name);
        return it == j.end() ? 0 : at(&*it);
    }

private:
    static bool wholeFloat(const json& j) {
        if (!j.is_number_float()) return false;
        const double d = j.get<double>();
        return std::fabs(d) <= 9007199254740992.0 && d == std::trunc(d);
    }
    static const json::object_t& members(Value object) { return of(object).get_ref<const json::object_t&>(); }
    static Value at(const json* j) { return reinterpret_cast<Value>(j); }
    static const json& of(Value v) { return *reinterpret_cast<const json*>(v); }
    json root_;
};

}  // namespace

std::unique_ptr<JsonDoc> parseJson(std::string_view text) {
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return nullptr;
    return std::make_unique<NlohmannDoc>(std::move(root));
}

std::string numberText(double v) {
    if (!std::isfinite(v)) return "null";
    if (v == 0 && std::signbit(v)) return "-0.0";  // read back as the number it is, not the whole 0
    if (std::fabs(v) < 9007199254740992.0 && v == std::trunc(v)) return std::to_string(static_cast<long long>(v));
    char buf[32];
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, v);  // the shortest text that reads back as v
    return error == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace platform
