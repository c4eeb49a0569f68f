// The engine's frame contract: alarms, creation, removal, phases, rooms, pointer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace {

using engine::Engine;
using engine::Instance;
using engine::Point;
using engine::PointerKind;

// An instance whose handlers are set per test and which logs what runs.
struct Hooks {
    // An empty handler is skipped, so a test sets only those it needs; the call is logged either
    // way.
    std::function<void(Instance&)> create, step, draw;
    std::function<void(Instance&, int)> alarm;
    std::function<void(Instance&, Point)> press, release;
};

// Each handler logs itself first and runs its hook second, so whatever a hook logs or creates
// comes after the handler's own entry. The tests compare whole sequences and rely on this.
class Probe : public Instance {
public:
    // Both are held by reference: a hook set or cleared after the instance was created still takes
    // effect at its next handler, as several tests need.
    Probe(std::vector<std::string>& log, const Hooks& hooks) : log_(log), hooks_(hooks) {}
    void onCreate() override { run("create", hooks_.create); }
    void onStep() override { run("step", hooks_.step); }
    void onAlarm(int a) override {
        log_.push_back(tag("alarm" + std::to_string(a)));
        if (hooks_.alarm) hooks_.alarm(*this, a);
    }
    void onPress(Point p) override {
        log_.push_back(tag("press"));
        if (hooks_.press) hooks_.press(*this, p);
    }
    void onRelease(Point p) override {
        log_.push_back(tag("release"));
        if (hooks_.release) hooks_.release(*this, p);
    }
    void onServiceEvent(const engine::ServiceEvent& ev) override { log_.push_back(tag("service:" + ev.text("type"))); }
    // Probe itself adds nothing to the list; what the draw-list tests find there is the engine's
    // own drawing.
    void onDraw(engine::DrawList& out) override {
        Instance::onDraw(out);
        run("draw", hooks_.draw);
    }

private:
    // Gives entries such as "a#1:alarm0". The tests write ids out literally, so the order of
    // creation within a test is part of what it expects.
    std::string tag(const std::string& what) const { return objectName() + "#" + std::to_string(id()) + ":" + what; }
    void run(const char* what, const std::function<void(Instance&)>& f) {
        log_.push_back(tag(what));
        if (f) f(*this);
    }
    std::vector<std::string>& log_;
    const Hooks& hooks_;
};

// Gives each test a fresh engine, so ids start at 1 and frames at 0. Objects made through define()
// share one sprite, and their behaviour comes from the hooks filed under their name.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        // The origin at the centre, 50, 50, makes an instance at 100 cover 50 up to 150. The
        // pointer tests depend on this size and the image test on the count of 4.
        catalogue.add(engine::SpriteDef{"box_s", 100, 100, 50, 50, 4, nullptr});
        catalogue.add(engine::SpriteDef{"bg_s", 720, 1280, 0, 0, 1, nullptr});
    }
    engine::TypeId define(const std::string& name, bool persistent = false, int depth = 0) {
        // The factory keeps a reference into the map. That holds because a std::map never moves
        // its elements when others are added; a container that does would leave earlier factories
        // dangling.
        Hooks& h = hooks[name];
        return eng.defineObject({name, [this, &h] { return std::make_unique<Probe>(log, h); }, "box_s", depth, persistent});
    }
    // The log entries of one frame, taken and cleared.
    std::vector<std::string> take() {
        // Takes everything since the last clear, creation entries included, which is why many
        // tests clear the log just before the step they examine.
        auto out = log;
        log.clear();
        return out;
    }
    std::vector<std::string> only(const std::string& what) {
        std::vector<std::string> out;
        // The colon ties the match to the start of the event's name: "alarm" finds alarm0 and
        // alarm1, while an object's name or a line pushed by a hook without a colon does not
        // count. The log is left as it was.
        for (const auto& l : log)
            if (l.find(":" + what) != std::string::npos) out.push_back(l);
        return out;
    }

    // The catalogue stands before the engine because members are built in the order declared and
    // the engine is constructed from it.
    engine::Catalogue catalogue;
    Engine eng{catalogue};
    std::map<std::string, Hooks> hooks;
    std::vector<std::string> log;
};

// Armed with 3 in frame 0, the alarm shows 1 left after two steps and fires in the third.
// Afterwards -1 stands for no alarm pending.
TEST_F(EngineTest, AlarmArmedInFrameFToNFallsDueInFramePlusN) {
    define("a");
    hooks["a"].create = [](Instance& i) { i.setAlarm(0, 3); };
    Instance& inst = eng.create("a", 0, 0);  // frame 0
    EXPECT_EQ(inst.alarmLeft(0), 3);
    eng.step();
    eng.step();
    EXPECT_EQ(inst.alarmLeft(0), 1);
    EXPECT_TRUE(only("alarm").empty());
    eng.step();
    EXPECT_EQ(only("alarm0"), std::vector<std::string>{"a#1:alarm0"});
    EXPECT_EQ(inst.alarmLeft(0), -1);
    log.clear();
    for (int i = 0; i < 5; ++i) eng.step();
    EXPECT_TRUE(only("alarm").empty()) << "an alarm fires once";
}

TEST_F(EngineTest, ReArmingReplacesThePendingAlarm) {
    define("a");
    Instance& inst = eng.create("a", 0, 0);
    inst.setAlarm(0, 2);
    eng.step();
    inst.setAlarm(0, 5);  // armed in frame 1: due in 6
    // Runs through frame 2, when the first setting would have fired, and up to frame 5, the last
    // before the new one is due.
    for (int f = 2; f <= 5; ++f) eng.step();
    EXPECT_TRUE(only("alarm").empty());
    eng.step();
    EXPECT_EQ(eng.frame(), 6);
    EXPECT_EQ(only("alarm0").size(), 1u);
}

TEST_F(EngineTest, AlarmZeroRunsBeforeAlarmOneAndCanMoveIt) {
    define("a");
    define("b");
    Instance& a = eng.create("a", 0, 0);
    Instance& b = eng.create("b", 0, 0);
    b.setAlarm(1, 1);
    b.setAlarm(0, 1);
    a.setAlarm(1, 1);
    eng.step();
    // Instances are served in creation order, and each runs its own alarm 0 before its alarm 1,
    // whichever was armed first. Were alarm 0 served for all instances first, b#2:alarm0 would
    // lead this list.
    EXPECT_EQ(only("alarm"), (std::vector<std::string>{"a#1:alarm1", "b#2:alarm0", "b#2:alarm1"}));

    // An alarm 0 that re-arms alarm 1, due in the same frame, moves it.
    log.clear();
    // Both alarms are due in frame 2. Alarm 0 runs first and arms alarm 1 anew from that frame, so
    // it falls due in frame 3 and does not also fire in frame 2.
    hooks["a"].alarm = [](Instance& i, int which) {
        if (which == 0) i.setAlarm(1, 1);
    };
    a.setAlarm(0, 1);
    a.setAlarm(1, 1);
    eng.step();
    EXPECT_EQ(only("alarm"), std::vector<std::string>{"a#1:alarm0"});
    log.clear();
    eng.step();
    EXPECT_EQ(only("alarm"), std::vector<std::string>{"a#1:alarm1"});
}

// The child's creation handler finishes before create() returns, so its entry lies between the two
// lines the parent logs.
TEST_F(EngineTest, CreationRunsAtOnceInsideTheCreatingHandler) {
    define("parent");
    define("child");
    hooks["parent"].create = [this](Instance& i) {
        log.push_back("before");
        i.engine().create("child", 1, 2);
        log.push_back("after");
    };
    eng.create("parent", 0, 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"parent#1:create", "before", "child#2:create", "after"}));
}

TEST_F(EngineTest, RemovalDropsAlarmsHandlersAndVisits) {
    const auto a = define("a");
    Instance& victim = eng.create("a", 0, 0);
    Instance& other = eng.create("a", 0, 0);
    victim.setAlarm(0, 1);
    eng.remove(victim);
    // The removed instance can still be read here, before the next step, and its alarm is already
    // gone.
    EXPECT_EQ(victim.alarmLeft(0), -1);
    // Drops the victim's own creation entry, which the prefix check below would otherwise take for
    // a later call.
    log.clear();
    eng.pointer(PointerKind::Press, {0, 0});
    eng.step();
    // rfind from position 0 matches only at the start of the entry, so this refuses whatever the
    // first instance logged.
    for (const auto& l : take()) EXPECT_EQ(l.rfind("a#1", 0), std::string::npos) << l;
    int seen = 0;
    eng.forEach(a, [&](Instance& i) {
        ++seen;
        EXPECT_EQ(&i, &other);
    });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(eng.count(a), 1);
}

TEST_F(EngineTest, RemovedDuringAPhaseGetsNothingMoreThatFrame) {
    define("killer");
    define("victim");
    Instance* victim = nullptr;
    // The killer is created first and so steps first; the victim is removed while its step in the
    // same phase is still to come. The hook reads the pointer only when it runs, after it has been
    // filled in below.
    hooks["killer"].step = [&](Instance& i) { i.engine().remove(*victim); };
    eng.create("killer", 0, 0);
    victim = &eng.create("victim", 0, 0);
    log.clear();
    eng.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"killer#1:step", "killer#1:draw"}));
}

TEST_F(EngineTest, InstanceCreatedDuringAPhaseJoinsFromTheNextPhase) {
    define("maker");
    define("made");
    hooks["maker"].step = [](Instance& i) {
        // The first step is frame 1, so this makes just one instance.
        if (i.engine().frame() == 1) i.engine().create("made", 0, 0);
    };
    eng.create("maker", 0, 0);
    log.clear();
    eng.step();
    // Made in the step phase: no step of its own this frame, but it is drawn.
    EXPECT_EQ(take(), (std::vector<std::string>{"maker#1:step", "made#2:create", "maker#1:draw", "made#2:draw"}));

    // Made in the pointer phase: its step runs in the same frame, but a
    // second press in that frame does not reach it.
    hooks["maker"].step = nullptr;
    hooks["maker"].press = [](Instance& i, Point) {
        // One "made" exists already, so the first press makes a second and the next press, finding
        // two, makes none.
        if (i.engine().count(i.engine().typeId("made")) < 2) i.engine().create("made", 0, 0);
    };
    eng.pointer(PointerKind::Press, {0, 0});
    eng.pointer(PointerKind::Press, {0, 0});
    eng.step();
    EXPECT_EQ(only("press"), (std::vector<std::string>{"maker#1:press", "made#2:press", "maker#1:press", "made#2:press"}));
    EXPECT_EQ(only("step"), (std::vector<std::string>{"maker#1:step", "made#2:step", "made#3:step"}));
}

// The depths are set against the creation order: sorted by depth, as drawing is, "high" would come
// first. A press is not stopped by the instance it reaches first.
TEST_F(EngineTest, PressOverOverlappingInstancesReachesBothInCreationOrder) {
    define("low", false, 5);
    define("high", false, -5);
    eng.create("low", 100, 100);   // hit area [50,150) x [50,150)
    eng.create("high", 140, 140);  // [90,190) x [90,190)
    eng.create("low", 400, 400);   // far away
    log.clear();
    eng.pointer(PointerKind::Press, {120, 120});
    eng.pointer(PointerKind::Release, {149, 60});
    eng.pointer(PointerKind::Release, {150, 150});  // the right and bottom edges are outside
    eng.step();
    EXPECT_EQ(only("press"), (std::vector<std::string>{"low#1:press", "high#2:press"}));
    // Each gets one release, from different events: 149, 60 lies above the top edge of "high" at
    // 90 and hits only "low", while 150, 150 is just past "low" and hits only "high".
    EXPECT_EQ(only("release"), (std::vector<std::string>{"low#1:release", "high#2:release"}));
}

TEST_F(EngineTest, RoomChangeRemovesOldInstancesAndNewOnesJoinNextPhase) {
    define("door");
    define("bystander");
    define("resident");
    define("keeper", /*persistent=*/true);
    eng.defineRoom({"hall", {{"door", 0, 0}, {"bystander", 0, 0}}, ""});
    eng.defineRoom({"yard", {{"resident", 5, 6}}, ""});
    eng.create("keeper", 0, 0);
    // Asked for outside any handler, the change happens at once; the step hook below shows that
    // inside one it waits.
    eng.gotoRoom("hall");
    EXPECT_EQ(eng.room(), "hall");
    hooks["door"].step = [&](Instance& i) {
        i.engine().gotoRoom("yard");
        log.push_back("still in handler, room " + i.engine().room());
    };
    log.clear();
    eng.step();
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "keeper#1:step", "door#2:step", "still in handler, room hall",
                          "resident#4:create",  // the change happens as the door's step returns
                          // the bystander's step never runs; the resident joins at drawing
                          "keeper#1:draw", "resident#4:draw"}));
    EXPECT_EQ(eng.room(), "yard");
    // The keeper keeps its place at the front, so the resident is at index 1.
    EXPECT_EQ(eng.instances().size(), 2u);  // the keeper lives across rooms
    EXPECT_EQ(eng.instances()[1]->x, 5);
}

TEST_F(EngineTest, RoomChangeAskedInCreationLeavesTheRestUncreated) {
    define("jump");
    define("never");
    define("resident");
    eng.defineRoom({"start", {{"jump", 0, 0}, {"never", 0, 0}}, ""});
    eng.defineRoom({"end", {{"resident", 0, 0}}, ""});
    hooks["jump"].create = [](Instance& i) { i.engine().gotoRoom("end"); };
    eng.gotoRoom("start");
    // The resident gets id 2, the next after "jump", so "never" was not created and then removed:
    // it was not created at all.
    EXPECT_EQ(take(), (std::vector<std::string>{"jump#1:create", "resident#2:create"}));
    EXPECT_EQ(eng.room(), "end");
}

TEST_F(EngineTest, RoomChangeAskedInANestedHandlerWaitsForTheOutermostToReturn) {
    define("door");
    define("bell");
    define("late");
    define("resident");
    eng.defineRoom({"hall", {{"door", 0, 0}}, ""});
    eng.defineRoom({"yard", {{"resident", 0, 0}}, ""});
    eng.gotoRoom("hall");
    // The door's step creates a bell, whose creation handler asks for the
    // yard; the door's step goes on in the hall and creates one more.
    hooks["bell"].create = [](Instance& i) { i.engine().gotoRoom("yard"); };
    // Three things must hold: the return of the bell's creation handler does not trigger the
    // change, the room's name stays "hall" until the step ends, and creation still works
    // meanwhile.
    hooks["door"].step = [&](Instance& i) {
        i.engine().create("bell", 0, 0);
        log.push_back("after the bell, room " + i.engine().room());
        i.engine().create("late", 0, 0);
    };
    log.clear();
    eng.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"door#1:step", "bell#2:create", "after the bell, room hall",
                                                "late#3:create", "resident#4:create", "resident#4:draw"}));
    EXPECT_EQ(eng.room(), "yard");
    ASSERT_EQ(eng.instances().size(), 1u) << "the late one belonged to the hall and went with it";
}

TEST_F(EngineTest, InstancesCreatedDuringAVisitAreNotVisited) {
    const engine::TypeId seed = define("seed");
    for (int i = 0; i < 3; ++i) eng.create("seed", i, 0);
    int visits = 0;
    eng.forEach(seed, [&](Instance& s) {
        ++visits;
        // Seeds at 0, 1 and 2 make others at 10, 11 and 12. The limit of 10 keeps the test finite
        // should a visit ever reach the new ones.
        if (s.x < 10) s.engine().create("seed", 10 + s.x, 0);  // the new ones make no more
    });
    EXPECT_EQ(visits, 3);
    EXPECT_EQ(eng.count(seed), 6);
}

TEST_F(EngineTest, UnknownSpritesFailAtDefinition) {
    EXPECT_THROW(eng.defineObject({"ghost", [] { return std::unique_ptr<Instance>(); }, "no_such_s", 0, false}),
                 std::logic_error);
    // This object's sprite is known, so the error below can only come from the room's background.
    define("back");
    EXPECT_THROW(eng.defineRoom({"dark", {{"back", 0, 0}}, "no_such_bg_s"}), std::logic_error);
}

TEST_F(EngineTest, ServiceEventsReachEveryInstanceBeforePointerInput) {
    define("a");
    eng.create("a", 0, 0);
    eng.create("a", 0, 0);
    log.clear();
    // The press is queued before the service event, so the order expected below comes from the
    // phases and not from the order of arrival.
    eng.pointer(PointerKind::Press, {0, 0});
    eng.deliver(engine::ServiceEvent().set("type", std::string("banner_load")));
    eng.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a#1:service:banner_load", "a#2:service:banner_load", "a#1:press",
                                                "a#2:press", "a#1:step", "a#2:step", "a#1:draw", "a#2:draw"}));
}

// The lower depth is drawn first and so lies underneath. The x values differ only to tell the
// three instances apart in the list.
TEST_F(EngineTest, DrawsByDepthThenCreationOrderAndAdvancesImages) {
    define("back", false, -1);
    define("front", false, 1);
    Instance& f = eng.create("front", 1, 1);
    eng.create("back", 2, 2);
    eng.create("front", 3, 3);
    f.sprite.speed = 1;
    eng.step();
    const auto& list = eng.drawList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(std::get<engine::SpriteDraw>(list[0]).x, 2);
    EXPECT_EQ(std::get<engine::SpriteDraw>(list[1]).x, 1);
    EXPECT_EQ(std::get<engine::SpriteDraw>(list[2]).x, 3);
    EXPECT_EQ(std::get<engine::SpriteDraw>(list[1]).image, 0);  // drawn, then advanced
    // At speed 1 the image moves on by one a frame: the first step drew image 0, these three draw
    // 1, 2 and 3, and the fifth returns to 0.
    for (int i = 0; i < 3; ++i) eng.step();
    EXPECT_EQ(std::get<engine::SpriteDraw>(eng.drawList()[1]).image, 3);
    eng.step();
    EXPECT_EQ(std::get<engine::SpriteDraw>(eng.drawList()[1]).image, 0) << "wraps after the sprite's 4 images";
}

// A backend may sleep through the frames the engine calls quiet: so they must
// change nothing, and the next one that can must not be among them.
TEST_F(EngineTest, QuietFramesEndAtTheNextAlarmAndAfterAnyChange) {
    define("a");
    Instance& a = eng.create("a", 0, 0);
    EXPECT_EQ(eng.quietFrames(), 0) << "a creation since the last frame";
    eng.step();
    EXPECT_EQ(eng.quietFrames(), Engine::kForever) << "nothing pending at all";

    a.setAlarm(0, 5);  // from outside a frame: due in frame 6
    // The alarm is four frames off, yet arming it from outside counts as a change, so the next
    // frame is not quiet.
    EXPECT_EQ(eng.quietFrames(), 0);
    eng.step();
    EXPECT_EQ(eng.quietFrames(), 3) << "frames 3 to 5 are quiet, 6 is not";
    for (int i = 0; i < 3; ++i) eng.step();
    EXPECT_EQ(only("alarm0").size(), 0u);
    eng.step();
    EXPECT_EQ(only("alarm0").size(), 1u);
    EXPECT_EQ(eng.quietFrames(), Engine::kForever) << "an alarm that fired changed things only before the steps";

    eng.pointer(PointerKind::Press, {0, 0});
    EXPECT_EQ(eng.quietFrames(), 0) << "input waiting";
    eng.step();

    // A step that does something every frame is never quiet.
    hooks["a"].step = [](Instance& i) { i.setAlarm(1, 10); };
    eng.step();
    EXPECT_EQ(eng.quietFrames(), 0);
    hooks["a"].step = nullptr;
    eng.step();
    // Armed in frame 8 and so due in 18; now, after frame 9, frames 10 to 17 are quiet, which
    // makes 8.
    EXPECT_EQ(eng.quietFrames(), 8) << "armed a frame ago for 10";

    // An image that turns is a change every frame; a one-image sprite does not turn.
    a.sprite.speed = 1;
    EXPECT_EQ(eng.quietFrames(), 0);
    catalogue.add(engine::SpriteDef{"still_s", 10, 10, 0, 0, 1, nullptr});
    a.sprite.name = "still_s";
    // No frame has run since the 8 above, so the same alarm sets the limit again although the
    // speed is still 1.
    EXPECT_EQ(eng.quietFrames(), 8);
}

TEST_F(EngineTest, ARoomsBackgroundIsDrawnUnderEverything) {
    define("back", false, -5);
    eng.defineRoom({"lit", {{"back", 7, 8}}, "bg_s"});
    eng.gotoRoom("lit");
    eng.step();
    const auto& list = eng.drawList();
    ASSERT_EQ(list.size(), 2u);
    // The background comes first at the room's corner, even below an instance of depth -5.
    EXPECT_EQ(std::get<engine::SpriteDraw>(list[0]), (engine::SpriteDraw{"bg_s", 0, 0, 0}));
    EXPECT_EQ(std::get<engine::SpriteDraw>(list[1]).x, 7);
}

TEST(Random, ForcedValuesComeFirstAndMisfitsAreReported) {
    engine::Random r(7);
    r.force(3, 11);
    // 12 lies outside the range 1 to 9 asked for below. The draw still gives a number within the
    // range, and the forced value is reported through misfit() with its tag.
    r.force(12, 12);
    EXPECT_EQ(r.uniform(1, 9), 3);
    EXPECT_FALSE(r.misfit());
    const int v = r.uniform(1, 9);
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 9);
    ASSERT_TRUE(r.misfit());
    EXPECT_EQ(r.misfit()->value, 12);
    EXPECT_EQ(r.misfit()->tag, 12);
    // With no forced values left, draws keep to the range, both ends included.
    for (int i = 0; i < 1000; ++i) {
        const int d = r.uniform(1, 4);
        ASSERT_TRUE(d >= 1 && d <= 4);
    }
}

TEST(Viewport, LetterboxesAndMapsBack) {
    struct Case {
        int w, h;
        double wx, wy;
        int rx, ry;
    };
    // The smaller of the two ratios sets the scale: for 1600 by 800 that is 800 / 1280 = 0.625, so
    // the room is 450 wide with bars of (1600 - 450) / 2 = 575. Results round down, not towards
    // zero: 574 gives (574 - 575) / 0.625 = -1.6 and so -2, which keeps a point on the bar from
    // landing on the room's edge.
    const Case cases[] = {
        {720, 1280, 0, 0, 0, 0},
        {450, 800, 225, 400, 360, 640},          // the default window: exact scale 0.625
        {450, 800, 449.9, 799.9, 719, 1279},
        {1600, 800, 800, 400, 360, 640},         // wide: bars left and right
        {1600, 800, 575, 0, 0, 0},               // 800 - 225 = left edge of the room
        {1600, 800, 574, 0, -2, 0},              // on the bar: outside the room
        {450, 2000, 0, 600, 0, 0},               // tall: bars above and below
    };
    for (const Case& c : cases) {
        const auto vp = engine::Viewport::fit(720, 1280, c.w, c.h);
        const Point p = vp.toRoom(c.wx, c.wy);
        EXPECT_EQ(p, (Point{c.rx, c.ry})) << c.w << "x" << c.h << " at " << c.wx << "," << c.wy;
    }
}

}  // namespace
