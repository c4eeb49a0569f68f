/*
 * Turns the text of a records file into a Saved value and back. parseRecords settles size, JSON
 * shape and version first, then hands the larger sections to readers that fill the result in place
 * and return an error text, empty when all is good; the first error ends the parse. recordsJson
 * writes the current version only, so an older file is brought up to date by being loaded and
 * saved. Both directions share the stage labels, puzzle keys and motion names, so a change to one
 * needs its match in the other.
 */
#include "platform/shared/records_json.hpp"

#include <limits>

#include "platform/shared/json_doc.hpp"
#include "platform/shared/text.hpp"

namespace platform {

namespace {

// A count a player could reach: a whole number from 0 to the game's bound.
bool count(const Json& v, long& out) {
    // The range is checked before the cast, as long can be narrower than the number read; out is
    // untouched on failure.
    const auto n = v.whole();
    if (!n || *n < 0 || *n > core::kMaxCount) return false;
    out = long(*n);
    return true;
}

// A stage's place in kStages by its label; -1 for none.
int stageIndex(const std::string& label) {
    for (std::size_t i = 0; i < core::kStages.size(); ++i)
        if (label == core::kStages[i].label) return int(i);
    return -1;
}

// "4-2": layout 4, pattern 2.
std::string puzzleKey(int layout, int pattern) { return std::to_string(layout) + "-" + std::to_string(pattern); }
bool readPuzzleKey(const std::string& key, int& layout, int& pattern) {
    // The length allows one digit on each side: "4-2" gives 4 and 2, while "10-1" has four
    // characters and is refused. Whether the pair exists is left to isPuzzle, after layout and
    // pattern are set, so use them only on true.
    if (key.size() != 3 || key[1] != '-' || key[0] < '0' || key[0] > '9' || key[2] < '0' || key[2] > '9') return false;
    layout = key[0] - '0', pattern = key[2] - '0';
    return core::isPuzzle(layout, pattern);
}

// Each reader below says what is wrong, or nothing when the value is good.
std::string readStage(const Json& fields, const std::string& name, long long version, core::Record& rec,
                      core::OverPar& overPar) {
    long n = 0;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const std::string key = fields.key(f);
        const Json value = fields.member(f);
        if (key == "over_par" && version >= 3) {
            // The list must be exactly as long as overPar, so resizing that array makes earlier
            // files unreadable unless the version decides which length to expect.
            if (!value.isArray() || value.size() != overPar.size())
                return quoted(key) + " of " + name + " is not a list of " + std::to_string(overPar.size()) + " counts";
            for (std::size_t b = 0; b < overPar.size(); ++b)
                if (!count(value[b], overPar[b])) return quoted(key) + " of " + name + " holds what is not a count";
            continue;
        }
        // The fields left are single counts, so the value is checked before the name. In a version
        // 1 file, in_par with the value 3 passes here, matches no name below and ends as an
        // unknown field.
        if (!count(value, n)) return quoted(key) + " of " + name + " is not a count";
        if (key == "best_seconds") rec.bestSeconds = n;
        else if (key == "fewest_moves") rec.fewestMoves = n;
        else if (key == "solved") rec.solved = n;
        else if (key == "in_par" && version >= 2) rec.inPar = n;
        else return "an unknown field " + quoted(key);
    }
    return {};
}

// Fills records as it goes, so an error at the third puzzle leaves the first two already marked;
// RecordsFile::examine takes the records only when the status is Ok.
std::string readPuzzles(const Json& puzzles, core::Records& records) {
    if (!puzzles.isObject()) return "'puzzles' is not an object";
    for (std::size_t s = 0; s < puzzles.size(); ++s) {
        const std::string name = puzzles.key(s);
        const Json stage = puzzles.member(s);
        const int index = stageIndex(name);
        if (index < 0) return "an unknown stage " + quoted(name) + " in 'puzzles'";
        if (!stage.isObject()) return "the puzzles of " + name + " are not an object";
        for (std::size_t p = 0; p < stage.size(); ++p) {
            const std::string key = stage.key(p);
            const Json fields = stage.member(p);
            int layout = 0, pattern = 0;
            if (!readPuzzleKey(key, layout, pattern))
                return "an unknown puzzle " + quoted(key) + " of " + name +
                       " (not LAYOUT-PATTERN, layout 1 to 9 and pattern 1 to 4)";
            const std::string what = "puzzle " + key + " of " + name;
            if (!fields.isObject()) return what + " is not an object";
            core::PuzzleRecord& rec = records.puzzle(core::kStages[std::size_t(index)].stage, layout, pattern);
            // Being listed is what marks a puzzle solved: there is no field for it, and "4-2": {}
            // is a solved puzzle without figures. recordsJson therefore leaves unsolved puzzles
            // out.
            rec.solved = true;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                const std::string field = fields.key(f);
                const Json value = fields.member(f);
                long n = 0;
                if (field == "in_par") {
                    if (!value.isBool()) return quoted(field) + " of " + what + " is not true or false";
                    rec.inPar = value.boolean();
                } else if (field == "fewest_moves" || field == "best_seconds") {
                    if (!count(value, n)) return quoted(field) + " of " + what + " is not a count";
                    (field == "fewest_moves" ? rec.fewestMoves : rec.bestSeconds) = n;
                } else {
                    return "an unknown field " + quoted(field) + " of " + what;
                }
            }
        }
    }
    return {};
}

std::string readDaily(const Json& daily, core::DailyRecord& rec) {
    if (!daily.isObject()) return "'daily' is not an object";
    bool anySolved = false;
    for (std::size_t f = 0; f < daily.size(); ++f) {
        const std::string key = daily.key(f);
        const Json value = daily.member(f);
        if (key == "day") {
            std::string why;
            if (!value.isString()) return "'day' of 'daily' is not a date YYYY-MM-DD";
            rec.day = core::parseDate(value.text(), &why);
            if (!rec.day) return "'day' of 'daily': " + why;
        } else if (key == "solved") {
            if (!value.isArray()) return "'solved' of 'daily' is not a list of stages";
            rec.solved = {};
            for (std::size_t i = 0; i < value.size(); ++i) {
                const int index = value[i].isString() ? stageIndex(value[i].text()) : -1;
                if (index < 0) return "'solved' of 'daily' holds what is not a stage (3x3, 4x4 or 5x5)";
                if (rec.solved[std::size_t(index)]) return "'solved' of 'daily' names " + value[i].text() + " twice";
                rec.solved[std::size_t(index)] = anySolved = true;
            }
        } else if (key == "streak" || key == "best_streak") {
            if (!count(value, key == "streak" ? rec.streak : rec.bestStreak))
                return quoted(key) + " of 'daily' is not a count";
        } else {
            return "an unknown field " + quoted(key) + " of 'daily'";
        }
    }
    // Checked after the loop because the fields may come in any order, with solved before day. A
    // best_streak of 5 with a streak of 0 needs no day; a streak of 1 does.
    if (!rec.day && (anySolved || rec.streak > 0)) return "'daily' has a streak or stages solved but no 'day'";
    if (rec.streak > rec.bestStreak) return "'streak' of 'daily' is more than its 'best_streak'";
    return {};
}

// The settings: each field optional, as its default where missing.
std::string readSettings(const Json& j, present::Settings& out) {
    if (!j.isObject()) return "'settings' is not an object";
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string key = j.key(i);
        const Json v = j.member(i);
        if (key == "volume") {
            const std::optional<std::int64_t> n = v.integral() ? v.whole() : std::nullopt;
            // With the step of 10 the message speaks of, 70 is good while 75 and 110 are refused.
            // The message spells the steps out, so it must change along with kVolumeStep.
            if (!n || *n < 0 || *n > 100 || *n % present::kVolumeStep != 0)
                return "'volume' of 'settings' is not one of 0, 10, ... 100";
            out.volume = int(*n);
        } else if (key == "vibration" || key == "banner") {
            if (!v.isBool()) return quoted(key) + " of 'settings' is not true or false";
            (key == "vibration" ? out.vibration : out.banner) = v.boolean();
        } else if (key == "motion") {
            const auto name = v.isString() ? std::optional(v.text()) : std::nullopt;
            // The name's place in kMotionNames is cast straight to the enum, and recordsJson
            // indexes the names by the enum, so both must keep the same order. The loop's bound
            // must grow with them, or a name added at the end would be written but refused on
            // reading.
            int at = -1;
            for (int m = 0; m < 3; ++m)
                if (name && *name == present::kMotionNames[m]) at = m;
            if (at < 0) return "'motion' of 'settings' is not \"system\", \"less\" or \"full\"";
            out.motion = present::Settings::Motion(at);
        } else {
            return "an unknown field " + quoted(key) + " of 'settings'";
        }
    }
    return {};
}

}  // namespace

// Ok is set only at the very end, so an early return carries its reason in why and a status other
// than Ok. The saved records may be half filled then and are not to be used.
ParsedRecords parseRecords(std::string_view text) {
    ParsedRecords r;
    if (text.size() > kMaxRecordsBytes) return r.why = "larger than any records file", r;
    const std::unique_ptr<JsonDoc> doc = parseJson(text);
    if (!doc) return r.why = "not a JSON object", r;
    const Json j(*doc, doc->root());
    if (!j.isObject()) return r.why = "not a JSON object", r;
    const auto version = j.find("version");
    if (!version || !version->integral()) return r.why = "no version", r;
    // From here on the text counts as the game's own, even if a later check fails.
    // RecordsFile::examine relies on this: a broken file the player chose is moved aside only when
    // ours is true, and is otherwise left untouched.
    r.ours = true;
    // A whole number past any 64-bit signed one is no version of this game's.
    const long long v = version->whole().value_or(std::numeric_limits<long long>::min());
    // Decided before any section is read, since a later version may hold fields the readers call
    // unknown. The caller then stops saving and leaves the file in place, instead of moving it
    // aside as broken. For the same reason a new field inside a section needs a higher
    // kRecordsVersion.
    if (v > kRecordsVersion) return r.status = ParsedRecords::Newer, r.why = "a newer version", r;
    if (v < kOldestRecordsVersion) return r.why = "an unknown version", r;
    core::Records& records = r.saved.records;
    // Entries at this level are looked up by name, so a missing one keeps its default and an
    // unknown one is passed over; the next write makes the whole text anew and drops it.
    if (const auto m = j.find("muted")) {
        if (!m->isBool()) return r.why = "'muted' is not true or false", r;
        r.saved.muted = m->boolean();
    }
    if (const auto set = j.find("settings")) {
        if (r.why = readSettings(*set, r.saved.settings); !r.why.empty()) return r;
    }
    if (const auto h = j.find("help_seen")) {
        if (!h->isBool()) return r.why = "'help_seen' is not true or false", r;
        r.saved.helpSeen = h->boolean();
    }
    if (const auto stages = j.find("stages")) {
        if (!stages->isObject()) return r.why = "'stages' is not an object", r;
        for (std::size_t s = 0; s < stages->size(); ++s) {
            const std::string name = stages->key(s);
            const Json fields = stages->member(s);
            const int index = stageIndex(name);
            if (index < 0 || !fields.isObject()) return r.why = "an unknown stage " + quoted(name), r;
            r.why = readStage(fields, name, v, records[std::size_t(index)], records.overPar[std::size_t(index)]);
            if (!r.why.empty()) return r;
        }
    }
    // Older versions had neither: their puzzles and dailies start empty.
    if (const auto puzzles = j.find("puzzles"); puzzles && v >= 3) {
        if (r.why = readPuzzles(*puzzles, records); !r.why.empty()) return r;
    }
    // As with the puzzles, a daily section in a file older than version 3 is ignored unchecked,
    // not refused.
    if (const auto daily = j.find("daily"); daily && v >= 3) {
        if (r.why = readDaily(*daily, records.daily); !r.why.empty()) return r;
    }
    r.status = ParsedRecords::Ok;
    return r;
}

// Indented by two, one field a line (a puzzle a line), as a person reading
// the file expects.
std::string recordsJson(const Saved& saved) {
    const core::Records& records = saved.records;
    // The readers take over_par, puzzles and daily only from version 3 on, so kRecordsVersion must
    // not fall below that while they are written here.
    std::string out = "{\n  \"version\": " + std::to_string(kRecordsVersion) + ",\n  \"muted\": " +
                      (saved.muted ? "true" : "false") + (saved.helpSeen ? ",\n  \"help_seen\": true" : "");
    // Settings equal to the defaults are left out, and the reader then keeps its own defaults;
    // once one differs, all four are written.
    if (const present::Settings& st = saved.settings; !(st == present::Settings{}))
        out += ",\n  \"settings\": {\"volume\": " + std::to_string(st.volume) +
               ", \"vibration\": " + (st.vibration ? "true" : "false") + ", \"motion\": " +
               stringText(present::kMotionNames[int(st.motion)]) + ", \"banner\": " + (st.banner ? "true" : "false") + "}";
    out += ",\n  \"stages\": {";
    for (std::size_t i = 0; i < core::kStages.size(); ++i) {
        const core::Record& rec = records[i];
        out += i ? ",\n    " : "\n    ";
        out += stringText(core::kStages[i].label) + ": {";
        bool first = true;
        const auto field = [&](const char* key, const std::string& value) {
            out += first ? "\n      " : ",\n      ";
            out += stringText(key) + ": " + value;
            first = false;
        };
        // A best that was never set is left out, not written as 0, because the reader would take 0
        // for a real result.
        if (rec.bestSeconds) field("best_seconds", std::to_string(*rec.bestSeconds));
        if (rec.fewestMoves) field("fewest_moves", std::to_string(*rec.fewestMoves));
        field("solved", std::to_string(rec.solved));
        field("in_par", std::to_string(rec.inPar));
        std::string bars = "[";
        for (std::size_t b = 0; b < records.overPar[i].size(); ++b)
            bars += (b ? ", " : "") + std::to_string(records.overPar[i][b]);
        field("over_par", bars + "]");
        out += "\n    }";
    }
    out += "\n  },\n  \"puzzles\": {";
    for (std::size_t i = 0; i < core::kStages.size(); ++i) {
        out += (i ? ",\n    " : "\n    ") + stringText(core::kStages[i].label) + ": {";
        bool first = true;
        for (int layout = 1; layout <= core::kLayouts; ++layout)
            for (int pattern = 1; pattern <= core::kPatternsPerStage; ++pattern) {
                const core::PuzzleRecord& p = records.puzzle(core::kStages[i].stage, layout, pattern);
                if (!p.solved) continue;
                out += first ? "\n      " : ",\n      ";
                first = false;
                out += stringText(puzzleKey(layout, pattern)) + ": {\"in_par\": " + (p.inPar ? "true" : "false");
                if (p.fewestMoves) out += ", \"fewest_moves\": " + std::to_string(*p.fewestMoves);
                if (p.bestSeconds) out += ", \"best_seconds\": " + std::to_string(*p.bestSeconds);
                out += "}";
            }
        // If first is still true no puzzle was listed, and the stage closes as {} on the line that
        // opened it.
        out += first ? "}" : "\n    }";
    }
    const core::DailyRecord& d = records.daily;
    out += "\n  },\n  \"daily\": {";
    // Without a day the solved stages are left out, because readDaily refuses them then. The
    // streak is written either way, so records passed in with a streak above 0 must have a day, or
    // the file will not load again.
    if (d.day) {
        out += "\n    \"day\": " + stringText(core::dateText(*d.day)) + ",\n    \"solved\": [";
        bool first = true;
        for (std::size_t i = 0; i < core::kStages.size(); ++i)
            if (d.solved[i]) {
                out += (first ? "" : ", ") + stringText(core::kStages[i].label);
                first = false;
            }
        out += "],";
    }
    // Both numbers are written with or without a day, which is why the solved list above can end
    // in a comma.
    out += "\n    \"streak\": " + std::to_string(d.streak) + ",\n    \"best_streak\": " + std::to_string(d.bestStreak);
    return out + "\n  }\n}\n";
}

}  // namespace platform
