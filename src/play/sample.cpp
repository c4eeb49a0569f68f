#include <string>
#include <vector>

#include "board/tiles.hpp"
#include "core/game.hpp"
#include "core/stages.hpp"
#include "play/objects.hpp"
#include "play/patterns.hpp"

namespace play {

namespace {

// Holds the running puzzle's target pattern: shows its picture and tests
// the board against it every frame until the first match, which starts the
// stage's win celebration.
class Sample : public core::GameObject {
public:
    Sample(core::Game& game, const core::StageDef* stage)
        : GameObject(game), stage_(*stage), flags_(board::kindSet(stage->stage).size(), 0) {}

    void onCreate() override {
        num_ = drawn_ = engine().random().uniform(1, kPatternCount);
        setAlarm(0, 1);
    }

    void onAlarm(int which) override {
        if (which == 0) sprite = {pattern(stage_.stage, drawn_).picture, 0, 1};
    }

    void onStep() override {
        if (num_ < 1 || num_ > kPatternCount) return;
        presenceFlags(engine(), pattern(stage_.stage, num_), flags_);
        for (int f : flags_)
            if (f != 1) return;
        engine().create(stage_.win, 0, 0);
        num_ = 0;
    }

    void fields(engine::FieldList& out) const override {
        out.emplace_back("num", num_);
        const auto& kinds = board::kindSet(stage_.stage);
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const board::Kind k = kinds[i];
            out.emplace_back(std::string(1, board::kColours[k.colour].letter) + "v" + std::to_string(k.index), flags_[i]);
        }
    }

    void saveFields(engine::FieldList& out) const override {
        fields(out);
        out.emplace_back("drawn", drawn_);
    }
    bool restoreFields(const engine::FieldList& in) override {
        if (!engine::readField(in, "num", num_, 0, kPatternCount) ||
            !engine::readField(in, "drawn", drawn_, 1, kPatternCount))
            return false;
        engine::FieldList mine;
        fields(mine);  // the flags' names, in order
        for (std::size_t i = 1; i < mine.size(); ++i)
            if (!engine::readField(in, mine[i].first, flags_[i - 1], 0, 1)) return false;
        return true;
    }

    int drawn() const { return drawn_; }

private:
    const core::StageDef& stage_;
    int num_ = 0;             // the pattern number; 0 once matched
    int drawn_ = 1;           // the number drawn at creation, for the picture
    std::vector<int> flags_;  // presence flags, in kind-set order
};

}  // namespace

int samplePattern(const core::Game& game, const char* sampleType) {
    for (const engine::Instance* i : game.engine.instances())
        if (i->objectName() == sampleType)
            return static_cast<const Sample*>(i)->drawn();  // the type of that name is a Sample
    return 0;
}

void defineSamples(core::Game& game) {
    for (const core::StageDef& s : core::kStages) core::defineObject<Sample>(game, s.sample, {}, &s);
}

}  // namespace play
