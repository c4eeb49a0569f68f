#include "platform/shared/records_json.hpp"

#include <limits>

#include "platform/shared/json_doc.hpp"
#include "platform/shared/text.hpp"

namespace platform {

namespace {

// A count a player could reach: a whole number from 0 to the game's bound.
bool count(const Json& v, long& out) {
    const auto n = v.whole();
    if (!n || *n < 0 || *n > core::kMaxCount) return false;
    out = long(*n);
    return true;
}

}  // namespace

ParsedRecords parseRecords(std::string_view text) {
    ParsedRecords r;
    if (text.size() > kMaxRecordsBytes) return r.why = "larger than any records file", r;
    const std::unique_ptr<JsonDoc> doc = parseJson(text);
    if (!doc) return r.why = "not a JSON object", r;
    const Json j(*doc, doc->root());
    if (!j.isObject()) return r.why = "not a JSON object", r;
    const auto version = j.find("version");
    if (!version || !version->integral()) return r.why = "no version", r;
    r.ours = true;
    // A whole number past any 64-bit signed one is no version of this game's.
    const long long v = version->whole().value_or(std::numeric_limits<long long>::min());
    if (v > kRecordsVersion) return r.status = ParsedRecords::Newer, r.why = "a newer version", r;
    if (v < kOldestRecordsVersion) return r.why = "an unknown version", r;
    if (const auto m = j.find("muted")) {
        if (!m->isBool()) return r.why = "'muted' is not true or false", r;
        r.saved.muted = m->boolean();
    }
    if (const auto stages = j.find("stages")) {
        if (!stages->isObject()) return r.why = "'stages' is not an object", r;
        for (std::size_t s = 0; s < stages->size(); ++s) {
            const std::string name = stages->key(s);
            const Json fields = stages->member(s);
            int index = -1;
            for (std::size_t i = 0; i < core::kStages.size(); ++i)
                if (name == core::kStages[i].label) index = int(i);
            if (index < 0 || !fields.isObject()) return r.why = "an unknown stage " + quoted(name), r;
            core::Record& rec = r.saved.records[index];
            long n = 0;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                const std::string key = fields.key(f);
                if (!count(fields.member(f), n)) return r.why = quoted(key) + " of " + name + " is not a count", r;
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

// Indented by two, one field a line, as a person reading the file expects.
std::string recordsJson(const Saved& saved) {
    std::string out = "{\n  \"version\": " + std::to_string(kRecordsVersion) + ",\n  \"muted\": " +
                      (saved.muted ? "true" : "false") + ",\n  \"stages\": {";
    for (std::size_t i = 0; i < core::kStages.size(); ++i) {
        const core::Record& rec = saved.records[i];
        out += i ? ",\n    " : "\n    ";
        out += stringText(core::kStages[i].label) + ": {";
        bool first = true;
        const auto field = [&](const char* key, long n) {
            out += first ? "\n      " : ",\n      ";
            out += stringText(key) + ": " + std::to_string(n);
            first = false;
        };
        if (rec.bestSeconds) field("best_seconds", *rec.bestSeconds);
        if (rec.fewestMoves) field("fewest_moves", *rec.fewestMoves);
        field("solved", rec.solved);
        field("in_par", rec.inPar);
        out += "\n    }";
    }
    return out + "\n  }\n}\n";
}

}  // namespace platform
