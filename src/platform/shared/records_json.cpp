#include "platform/shared/records_json.hpp"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include <rapidjson/allocators.h>
// RapidJSON 1.1.0's stack adds to its null pointer before its first
// allocation: harmless, but undefined, and clang's sanitizer stops on it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/internal/stack.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif
#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>

#include "platform/shared/text.hpp"

namespace platform {

namespace {

using rapidjson::SizeType;
using rapidjson::Value;

bool digit(char c) { return c >= '0' && c <= '9'; }

// Passes the parser's events on to the document, and takes each number
// from its text. (RapidJSON's own conversion rounds some long numbers
// differently from strtod, turns one past the largest double into a wrong
// small one, and reads out of bounds on tiny ones with many digits.) A
// string or a name that is no UTF-8 once its escapes are read (a stray
// byte, a character cut short, a lone \uDC00) stops the parse.
class Builder {
public:
    explicit Builder(rapidjson::Document& doc) : doc_(doc) {}

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned i) { return doc_.Uint(i); }
    bool Int64(std::int64_t i) { return doc_.Int64(i); }
    bool Uint64(std::uint64_t i) { return doc_.Uint64(i); }
    bool Double(double d) { return std::isfinite(d) && doc_.Double(d); }
    bool String(const char* s, SizeType n, bool copy) { return isUtf8({s, n}) && doc_.String(s, n, copy); }
    bool Key(const char* s, SizeType n, bool copy) { return isUtf8({s, n}) && doc_.Key(s, n, copy); }
    bool StartObject() { return doc_.StartObject(); }
    bool EndObject(SizeType n) { return doc_.EndObject(n); }
    bool StartArray() { return doc_.StartArray(); }
    bool EndArray(SizeType n) { return doc_.EndArray(n); }

    // A whole number that fits 64 bits exactly; any other as strtod reads
    // it (in the locale's spelling of the point), and refused past a double.
    bool RawNumber(const char* s, SizeType n, bool) {
        const std::string_view t(s, n);
        const bool minus = t[0] == '-';
        if (t.find_first_of(".eE") == std::string_view::npos) {
            std::uint64_t u = 0;
            bool fits = true;
            for (const char c : t.substr(minus)) {
                const unsigned d = unsigned(c - '0');
                if (u > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
                    fits = false;
                    break;
                }
                u = u * 10 + d;
            }
            if (fits && !minus) return doc_.Uint64(u);
            if (fits && u <= std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1)
                return doc_.Int64(u == 0 ? 0 : -std::int64_t(u - 1) - 1);
        }
        std::string text(t);
        const lconv* locale = std::localeconv();
        if (locale && locale->decimal_point && *locale->decimal_point != '.')
            std::replace(text.begin(), text.end(), '.', *locale->decimal_point);
        char* end = nullptr;
        const double d = std::strtod(text.c_str(), &end);
        return end == text.c_str() + text.size() && Double(d);
    }

private:
    rapidjson::Document& doc_;
};

constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

rapidjson::ParseErrorCode parse(std::string_view text, rapidjson::Document& doc) {
    rapidjson::ParseErrorCode error = rapidjson::kParseErrorNone;
    auto build = [&](rapidjson::Document& into) {
        rapidjson::MemoryStream in(text.data(), text.size());
        rapidjson::Reader reader;
        Builder builder(into);
        error = reader.Parse<kParseFlags>(in, builder).Code();
        return error == rapidjson::kParseErrorNone;
    };
    doc.Populate(build);
    return error;
}

// The text with the numbers RapidJSON's scanner calls too big, though a
// double holds them, spelt otherwise: a zero with an exponent as 0.0, and
// a whole part of hundreds of digits as one digit, a point and the rest,
// with the exponent to match. Everything else, strings included, as it is.
std::string respelled(std::string_view text) {
    const auto word = [](char c) {
        return digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+' || c == '-';
    };
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const char c = text[i];
        if (c == '"') {
            std::size_t j = i + 1;
            while (j < n && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
            j = std::min(j + 1, n);
            out.append(text, i, j - i);
            i = j;
            continue;
        }
        if (!(c == '-' || digit(c)) || (i > 0 && word(text[i - 1]))) {
            out += c;
            ++i;
            continue;
        }
        // A number: -? int (. frac)? (e sign? exp)?
        std::size_t j = i + (c == '-');
        const std::size_t intFrom = j;
        while (j < n && digit(text[j])) ++j;
        const std::size_t intTo = j;
        std::size_t fracFrom = j, fracTo = j;
        if (j < n && text[j] == '.') {
            fracFrom = ++j;
            while (j < n && digit(text[j])) ++j;
            fracTo = j;
        }
        bool hasExp = false, expDigits = true;
        long long exp = 0;
        if (j < n && (text[j] == 'e' || text[j] == 'E')) {
            hasExp = true;
            bool negative = false;
            if (++j < n && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
            const std::size_t from = j;
            for (; j < n && digit(text[j]); ++j) exp = std::min(exp * 10 + (text[j] - '0'), 1'000'000'000LL);
            expDigits = j > from;
            if (negative) exp = -exp;
        }
        const std::size_t intLength = intTo - intFrom;
        const bool wellFormed = intLength > 0 && (text[intFrom] != '0' || intLength == 1) &&
                                (fracFrom == intTo || fracTo > fracFrom) && expDigits && (j == n || !word(text[j]));
        const std::string_view digits = text.substr(intFrom, intLength);
        const std::string_view fraction = text.substr(fracFrom, fracTo - fracFrom);
        const auto zero = [](std::string_view d) { return d.find_first_not_of('0') == std::string_view::npos; };
        if (wellFormed && hasExp && zero(digits) && zero(fraction)) {
            out += c == '-' ? "-0.0" : "0.0";
        } else if (wellFormed && intLength > 300) {
            if (c == '-') out += '-';
            out += digits[0];
            out += '.';
            out.append(digits.substr(1));
            out.append(fraction);
            out += 'e';
            out += std::to_string(exp + static_cast<long long>(intLength) - 1);
        } else {
            out.append(text, i, j - i);
        }
        i = j;
    }
    return out;
}

// Keeps one member of each name in `obj` (of two or more): at the first
// one's place, with the last one's value.
void oneOfEach(Value& obj, rapidjson::Document::AllocatorType& allocator) {
    const SizeType n = obj.MemberCount();
    const auto* members = &*obj.MemberBegin();
    const auto name = [members](SizeType i) {
        return std::string_view(members[i].name.GetString(), members[i].name.GetStringLength());
    };
    // Most objects are small and name each member once: seen at a glance.
    bool twice = n > 32;
    for (SizeType i = 0; i < n && !twice; ++i)
        for (SizeType k = i + 1; k < n && !twice; ++k) twice = name(i) == name(k);
    if (!twice) return;
    std::vector<SizeType> order(n);
    for (SizeType i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](SizeType a, SizeType b) { return name(a) < name(b) || (name(a) == name(b) && a < b); });
    std::vector<SizeType> last(n, n);  // for the first of each name, the place of its last
    twice = false;
    for (SizeType k = 0; k < n;) {
        SizeType end = k + 1;
        while (end < n && name(order[end]) == name(order[k])) ++end;
        last[order[k]] = order[end - 1];
        twice = twice || end - k > 1;
        k = end;
    }
    if (!twice) return;
    Value kept(rapidjson::kObjectType);
    for (SizeType i = 0; i < n; ++i)
        if (last[i] < n) kept.AddMember(obj.MemberBegin()[i].name, obj.MemberBegin()[last[i]].value, allocator);
    obj = kept;
}

// Keeps one member of each name in every object under `root`: at the first
// one's place, with the last one's value. Walks a list of its own, not the
// call stack.
void oneOfEachName(Value& root, rapidjson::Document::AllocatorType& allocator) {
    std::vector<Value*> todo{&root};
    while (!todo.empty()) {
        Value& v = *todo.back();
        todo.pop_back();
        if (v.IsArray()) {
            for (Value* e = v.Begin(); e != v.End(); ++e)
                if (e->IsArray() || e->IsObject()) todo.push_back(e);
            continue;
        }
        if (!v.IsObject()) continue;
        if (v.MemberCount() > 1) oneOfEach(v, allocator);
        for (SizeType i = 0; i < v.MemberCount(); ++i)
            if (Value& m = v.MemberBegin()[i].value; m.IsArray() || m.IsObject()) todo.push_back(&m);
    }
}

// A count a player could reach: a whole number from 0 to the game's bound.
bool count(const Value& v, long& out) {
    // Not whole, or past any 64-bit signed number: no count.
    if (!v.IsInt64() || v.GetInt64() < 0 || v.GetInt64() > core::kMaxCount) return false;
    out = long(v.GetInt64());
    return true;
}

const Value* member(const Value& obj, const char* key) {
    const auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

std::string nameOf(const Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

}  // namespace

bool readJson(std::string_view text, rapidjson::Document& doc) {
    // One byte-order mark may open the text; a NUL byte outside a string
    // ends it (the parser takes it for the end).
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    auto error = parse(text, doc);
    if (error == rapidjson::kParseErrorNumberTooBig) {
        const std::string again = respelled(text);
        if (again != text) error = parse(again, doc);
    }
    if (error != rapidjson::kParseErrorNone) return false;
    oneOfEachName(doc, doc.GetAllocator());
    return true;
}

ParsedRecords parseRecords(std::string_view text) {
    ParsedRecords r;
    if (text.size() > kMaxRecordsBytes) return r.why = "larger than any records file", r;
    rapidjson::Document j;
    if (!readJson(text, j) || !j.IsObject()) return r.why = "not a JSON object", r;
    const Value* version = member(j, "version");
    if (!version || !(version->IsInt64() || version->IsUint64())) return r.why = "no version", r;
    r.ours = true;
    // A whole number past any 64-bit signed one is no version of this game's.
    const long long v = version->IsInt64() ? version->GetInt64() : std::numeric_limits<long long>::min();
    if (v > kRecordsVersion) return r.status = ParsedRecords::Newer, r.why = "a newer version", r;
    if (v < kOldestRecordsVersion) return r.why = "an unknown version", r;
    if (const Value* m = member(j, "muted")) {
        if (!m->IsBool()) return r.why = "'muted' is not true or false", r;
        r.saved.muted = m->GetBool();
    }
    if (const Value* stages = member(j, "stages")) {
        if (!stages->IsObject()) return r.why = "'stages' is not an object", r;
        for (auto s = stages->MemberBegin(); s != stages->MemberEnd(); ++s) {
            const std::string name = nameOf(s->name);
            int index = -1;
            for (std::size_t i = 0; i < core::kStages.size(); ++i)
                if (name == core::kStages[i].label) index = int(i);
            if (index < 0 || !s->value.IsObject()) return r.why = "an unknown stage " + quoted(name), r;
            core::Record& rec = r.saved.records[index];
            long n = 0;
            for (auto f = s->value.MemberBegin(); f != s->value.MemberEnd(); ++f) {
                const std::string key = nameOf(f->name);
                if (!count(f->value, n)) return r.why = quoted(key) + " of " + name + " is not a count", r;
                if (key == "best_seconds") rec.bestSeconds = n;
                else if (key == "fewest_moves") rec.fewestMoves = n;
                else if (key == "solved") rec.solved = n;
                else if (key == "in_par" && v >= 2) rec.inPar = n;
                else return r.why = "an unknown field " + quoted(key), r;
            }
        }
    }
    r.status = ParsedRecords::Ok;
    return r;
}

std::string recordsJson(const Saved& saved) {
    rapidjson::StringBuffer out;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(out);
    w.SetIndent(' ', 2);
    w.StartObject();
    w.Key("version");
    w.Int(kRecordsVersion);
    w.Key("muted");
    w.Bool(saved.muted);
    w.Key("stages");
    w.StartObject();
    for (std::size_t i = 0; i < core::kStages.size(); ++i) {
        const core::Record& rec = saved.records[i];
        w.Key(core::kStages[i].label);
        w.StartObject();
        const auto field = [&w](const char* key, long n) { w.Key(key), w.Int64(n); };
        if (rec.bestSeconds) field("best_seconds", *rec.bestSeconds);
        if (rec.fewestMoves) field("fewest_moves", *rec.fewestMoves);
        field("solved", rec.solved);
        field("in_par", rec.inPar);
        w.EndObject();
    }
    w.EndObject();
    w.EndObject();
    return std::string(out.GetString(), out.GetSize()) + "\n";
}

}  // namespace platform
