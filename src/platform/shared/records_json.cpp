#include "platform/shared/records_json.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/shared/text.hpp"

namespace platform {

namespace {

using json = nlohmann::ordered_json;

// A count a player could reach: a whole number from 0 to the game's bound.
bool count(const json& v, long& out) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned() && v.get<unsigned long long>() > (unsigned long long)core::kMaxCount) return false;
    const auto n = v.get<long long>();
    if (n < 0 || n > core::kMaxCount) return false;
    out = long(n);
    return true;
}

}  // namespace

ParsedRecords parseRecords(std::string_view text) {
    ParsedRecords r;
    if (text.size() > kMaxRecordsBytes) return r.why = "larger than any records file", r;
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return r.why = "not a JSON object", r;
    const auto version = j.find("version");
    if (version == j.end() || !version->is_number_integer()) return r.why = "no version", r;
    r.ours = true;
    if (version->get<long long>() > kRecordsVersion) return r.status = ParsedRecords::Newer, r.why = "a newer version", r;
    if (version->get<long long>() < kOldestRecordsVersion) return r.why = "an unknown version", r;
    if (const auto m = j.find("muted"); m != j.end()) {
        if (!m->is_boolean()) return r.why = "'muted' is not true or false", r;
        r.saved.muted = m->get<bool>();
    }
    if (const auto stages = j.find("stages"); stages != j.end()) {
        if (!stages->is_object()) return r.why = "'stages' is not an object", r;
        for (const auto& [name, v] : stages->items()) {
            int index = -1;
            for (std::size_t i = 0; i < core::kStages.size(); ++i)
                if (name == core::kStages[i].label) index = int(i);
            if (index < 0 || !v.is_object()) return r.why = "an unknown stage " + quoted(name), r;
            core::Record& rec = r.saved.records[index];
            long n = 0;
            for (const auto& [key, field] : v.items()) {
                if (!count(field, n)) return r.why = quoted(key) + " of " + name + " is not a count", r;
                if (key == "best_seconds") rec.bestSeconds = n;
                else if (key == "fewest_moves") rec.fewestMoves = n;
                else if (key == "solved") rec.solved = n;
                else if (key == "in_par" && version->get<long long>() >= 2) rec.inPar = n;
                else return r.why = "an unknown field " + quoted(key), r;
            }
        }
    }
    r.status = ParsedRecords::Ok;
    return r;
}

std::string recordsJson(const Saved& saved) {
    json stages = json::object();
    for (std::size_t i = 0; i < core::kStages.size(); ++i) {
        const core::Record& rec = saved.records[i];
        json s = json::object();
        if (rec.bestSeconds) s["best_seconds"] = *rec.bestSeconds;
        if (rec.fewestMoves) s["fewest_moves"] = *rec.fewestMoves;
        s["solved"] = rec.solved;
        s["in_par"] = rec.inPar;
        stages[core::kStages[i].label] = std::move(s);
    }
    return json{{"version", kRecordsVersion}, {"muted", saved.muted}, {"stages", std::move(stages)}}.dump(2) + "\n";
}

}  // namespace platform
