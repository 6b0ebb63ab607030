#include "Flight/ShipPrediction.h"

#include "Flight/Physics.h"
#include "GameData/ServerGameData.h"
#include "GameData/UserData.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"

#include "GameStateTest.h"
#include "VectorChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace
{
// The ship as the server's body has it, at full precision.
struct Truth
{
    Vector position;
    Quaternion rotation;
};

Vector PositionOf(const ShipPose& pose)
{
    return {pose.x, pose.y, pose.z};
}

// A pose's quaternion; its length does not change the angles measured.
Quaternion RotationOf(const ShipPose& pose)
{
    return {pose.qw, pose.qx, pose.qy, pose.qz};
}

double Angle(const ShipPose& a, const ShipPose& b)
{
    return AngleBetween(RotationOf(a), RotationOf(b));
}

double Angle(const ShipPose& pose, const Truth& truth)
{
    return AngleBetween(RotationOf(pose), truth.rotation);
}

double Distance(const ShipPose& a, const ShipPose& b)
{
    return Distance(PositionOf(a), PositionOf(b));
}

double Distance(const ShipPose& pose, const Truth& truth)
{
    return Distance(PositionOf(pose), truth.position);
}

ShipPose Negated(ShipPose pose)
{
    pose.qw = -pose.qw;
    pose.qx = -pose.qx;
    pose.qy = -pose.qy;
    pose.qz = -pose.qz;
    return pose;
}

// A turn of `angle` about the unit axis (x, y, z) from `pose`'s rotation, in the world frame.
ShipPose Turned(ShipPose pose, double angle, double x, double y, double z)
{
    const Quaternion turn = {std::cos(angle / 2), x * std::sin(angle / 2), y * std::sin(angle / 2),
                             z * std::sin(angle / 2)};
    const Quaternion turned = Product(turn, RotationOf(pose));
    pose.qw = float(turned.w);
    pose.qx = float(turned.x);
    pose.qy = float(turned.y);
    pose.qz = float(turned.z);
    return pose;
}

using Script = std::function<ShipControls(unsigned int request)>;

// What the client gets back for one request: the ship after the tick just simulated, in the snapshot's floats, or
// no news when the server had simulated no tick since the last state it sent.
struct Reply
{
    unsigned int tick;
    ShipPose pose;
    float speed;
    bool news = true;
};

// How many of our requests the server answers in a round, where not one: none (no request of ours was waiting) or
// two (the second gets no news).
using Rounds = std::map<unsigned int, int>;

struct Flight
{
    std::vector<Reply> replies; // replies[j] answers request j
    std::vector<Truth> truth;   // truth[t]: the ship after tick t
};

Truth TruthOf(Spaceship* ship)
{
    return {ship->physics.GetPosition(), ship->physics.GetRotation()};
}

ShipPose SnapshotOf(Spaceship* ship)
{
    const double* p = ship->physics.GetPosition();
    const double* q = ship->physics.GetRotation();
    return {float(p[0]), float(p[1]), float(p[2]), float(q[0]), float(q[1]), float(q[2]), float(q[3])};
}

// The server flies one player's ship with its own code. Every round it simulates a tick, then answers the
// requests waiting: each has its controls stored as an update stores them, and its reply carries the tick just
// simulated.
Flight Fly(const Script& script, char ship_type, int speed_skill, unsigned int requests, const Rounds& rounds = {})
{
    GameState server;
    UserData* user = server.data->GetUserData(1);
    user->SetSpeed(speed_skill);
    Spaceship* ship = server.Put(new Spaceship(server.physics_world, user, 1, server.data->GetNextID(), ship_type,
                                               {1500, -700, 300}, 1, 1, 0, 0, 0, 0));
    // Not along the world's axes, so that every turn and push goes through the ship's own frame.
    const double start[4] = {std::cos(0.5), std::sin(0.5) / std::sqrt(14.0), 2 * std::sin(0.5) / std::sqrt(14.0),
                             3 * std::sin(0.5) / std::sqrt(14.0)};
    ship->physics.SetRotation(start);
    Flight flight;
    flight.truth.push_back(TruthOf(ship));
    for (unsigned int tick = 1, request = 0; request < requests; tick++)
    {
        server.data->HandleUserData();
        server.physics.UpdateTheWorld();
        flight.truth.push_back(TruthOf(ship));
        const auto unusual = rounds.find(tick);
        const int answers = unusual == rounds.end() ? 1 : unusual->second;
        for (int answer = 0; answer < answers && request < requests; answer++)
        {
            const ShipControls controls = script(request++);
            user->SetKeyboardState(controls.keyboard_state);
            user->SetMouseX(controls.mouse_x);
            user->SetMouseY(controls.mouse_y);
            flight.replies.push_back({tick, SnapshotOf(ship), ship->GetSpeed(), answer == 0});
        }
    }
    return flight;
}

void Answer(ShipPrediction& prediction, const Reply& reply, char ship_type, int speed_skill)
{
    if (reply.news)
        prediction.Answered(reply.tick, reply.pose, reply.speed, ship_type, speed_skill);
    else
        prediction.AnsweredWithoutNews();
}

// ---- Running ahead of the server ----

ShipControls Keys(char keys, float x = 0, float y = 0)
{
    return {keys, x, y};
}

constexpr char LEFT = 1, RIGHT = 2, THRUST = 4, BRAKE = 8;

// A fixed sequence of steering movements, different in every request.
float Wobble(unsigned int request, unsigned int salt)
{
    const unsigned int h = (request * 2654435761u) ^ (salt * 40503u);
    return float(h % 2001) / 500.0f - 2.0f; // -2 .. 2
}

ShipControls ThrustThenCoast(unsigned int j)
{
    return Keys(j >= 3 && j < 60 ? THRUST : 0);
}

ShipControls RollBothWaysThrusting(unsigned int j)
{
    return Keys(THRUST | (j % 40 < 12 ? LEFT : j % 40 >= 20 && j % 40 < 32 ? RIGHT : 0));
}

ShipControls SteerEveryRequest(unsigned int j)
{
    return Keys(j < 50 ? THRUST : 0, 1.2f * std::sin(j * 0.21f), 0.8f * std::cos(j * 0.13f));
}

ShipControls ThrustThenBrake(unsigned int j)
{
    return Keys(j < 50 ? THRUST : j < 90 ? BRAKE : 0);
}

// Every pairing of keys, both at once included, and now and then steering beyond the limit.
ShipControls Everything(unsigned int j)
{
    return Keys(char((j / 7) % 16), j % 23 == 0 ? 9.0f : Wobble(j, 1), Wobble(j, 2));
}

ShipControls RampThrustAndRoll(unsigned int j)
{
    return Keys(j >= 2 ? THRUST | (j >= 9 && j < 30 ? LEFT : 0) : 0, j % 5 == 0 ? 0.7f : 0);
}

struct FlightCase
{
    const char* label;
    Script script;
    char ship;
    int speed_skill;
    bool turns;
    Rounds rounds;
};

const FlightCase FLIGHTS[] = {
    {"thrust from rest, then coasting", ThrustThenCoast, SHIP_CHEETAH, 0, false, {}},
    {"rolls both ways while thrusting", RollBothWaysThrusting, SHIP_CHEETAH, 0, true, {}},
    {"steering every request", SteerEveryRequest, SHIP_MAMMOTH, 2, true, {}},
    {"thrust, then the brake", ThrustThenBrake, SHIP_BLACKBIRD, 10, false, {}},
    {"every key pairing and steering beyond the limit", Everything, SHIP_CHEETAH, 5, true, {}},
    // Held keys act on through rounds that answer none of ours (the thrust and roll counters keep ramping); one
    // request's steering acts once.
    {"ticks skipped while thrust and a roll ramp up",
     RampThrustAndRoll,
     SHIP_CHEETAH,
     0,
     true,
     {{8, 0}, {9, 0}, {13, 0}, {40, 0}, {41, 0}, {42, 0}, {77, 0}}},
    // The second of two answered in a round replaces the first's controls before they act.
    {"two answered in a round, with no news the second time",
     Everything,
     SHIP_MAMMOTH,
     0,
     true,
     {{6, 2}, {20, 2}, {21, 2}, {33, 0}, {34, 2}, {60, 2}}},
};

// The snapshot's floats carry the position to a few thousandths at these distances; a step's velocity read from
// two of them is as good, and the damping keeps the error from growing over the ticks run ahead.
constexpr double POSITION_TOLERANCE = 0.02;
constexpr double ANGLE_TOLERANCE = 1e-5;

class ServerFlight : public ::testing::TestWithParam<unsigned int>
{};

// The client keeps `in_flight` requests out: before the first reply it has sent that many, and after each reply
// it sends the next. The prediction for the end of every control sent must be where the server later has the
// ship, and one more tick of the controls being gathered must be where the tick after has it.
TEST_P(ServerFlight, MatchesTheServersLaterTicks)
{
    const unsigned int in_flight = GetParam();
    constexpr unsigned int REPLIES = 150;
    for (const FlightCase& flight_case : FLIGHTS)
    {
        SCOPED_TRACE(flight_case.label);
        const Flight flight = Fly(flight_case.script, flight_case.ship, flight_case.speed_skill,
                                  REPLIES + in_flight + 2, flight_case.rounds);
        // Whether the controls act as sent from `reply` on through the tick `to`: no other request is answered
        // in the round of the reply, and one after each tick to come.
        auto runs_as_sent = [&](const Reply& reply, unsigned int to) {
            if (reply.news && flight_case.rounds.count(reply.tick) != 0)
                return false;
            for (unsigned int t = reply.tick + 1; t <= to; t++)
                if (flight_case.rounds.count(t) != 0)
                    return false;
            return true;
        };

        ShipPrediction prediction;
        for (unsigned int j = 0; j < in_flight; j++)
            prediction.Sent(flight_case.script(j));
        double travelled = 0, turned = 0;
        int checked = 0;
        for (unsigned int j = 0; j < REPLIES; j++)
        {
            const Reply& reply = flight.replies[j];
            Answer(prediction, reply, flight_case.ship, flight_case.speed_skill);
            prediction.Sent(flight_case.script(j + in_flight));
            EXPECT_EQ(prediction.GetPredictedTicks(), int(in_flight) + 1);
            // The first state has no motion to read.
            if (j == 0)
                continue;
            // Only while the server answers one of ours every tick does it run the controls as they were sent.
            const unsigned int end = reply.tick + in_flight + 1;
            if (!runs_as_sent(reply, end + 1))
                continue;
            SCOPED_TRACE(::testing::Message() << in_flight << " in flight, reply " << j << " of tick " << reply.tick);
            // A frame is drawn as the reply comes; long after, what it corrected is eased out and only the
            // prediction is seen.
            const ShipControls gathering = flight_case.script(j + in_flight + 1);
            prediction.Predict(gathering, 0, 1000ull * j);
            const unsigned long long later = 1000ull * j + 500;
            const ShipPose whole = prediction.Predict(gathering, 0, later);
            const ShipPose one_more = prediction.Predict(gathering, 1, later);
            EXPECT_LT(Distance(whole, flight.truth[end]), POSITION_TOLERANCE);
            EXPECT_LT(Angle(whole, flight.truth[end]), ANGLE_TOLERANCE);
            EXPECT_LT(Distance(one_more, flight.truth[end + 1]), POSITION_TOLERANCE);
            EXPECT_LT(Angle(one_more, flight.truth[end + 1]), ANGLE_TOLERANCE);
            travelled = std::max(travelled, Distance(reply.pose, flight.truth[end + 1]));
            turned = std::max(turned, Angle(reply.pose, flight.truth[end + 1]));
            checked++;
        }
        // The flights move and turn far beyond the tolerances, so drawing the newest state would fail.
        EXPECT_GT(checked, int(REPLIES) / 2);
        EXPECT_GT(travelled, 1000 * POSITION_TOLERANCE);
        if (flight_case.turns)
        {
            EXPECT_GT(turned, 1000 * ANGLE_TOLERANCE);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShipPredictionWithRequestsInFlight, ServerFlight, ::testing::Values(1u, 5u, 12u));

// ---- The first state, and none ----

TEST(ShipPredictionStart, BeforeAnyStateTheShipIsAtTheOriginUnturned)
{
    ShipPrediction prediction;
    prediction.Sent(Keys(THRUST, 1, 1));
    EXPECT_FALSE(prediction.HasServerState());
    EXPECT_EQ(prediction.GetPredictedTicks(), 0);
    const ShipPose pose = prediction.Predict(Keys(THRUST, 1, 1), 0.5f, 100);
    EXPECT_EQ(Distance(pose, ShipPose()), 0);
    EXPECT_EQ(Angle(pose, ShipPose()), 0);
}

// A first state says nothing of how the ship moves; the next one, a tick or a few later, tells it. The ship has
// been turning and speeding up for a while, but no key is held before the first state (as after a take-off,
// when the server has counted none).
TEST(ShipPredictionStart, AFirstStateOfAMovingTurningShipThenTheNext)
{
    constexpr unsigned int FIRST = 30, IN_FLIGHT = 5;
    const Script script = [](unsigned int j) { return Keys(j >= FIRST ? THRUST | LEFT : 0, 0.5f, -0.3f); };
    for (unsigned int gap : {1u, 3u})
    {
        SCOPED_TRACE(::testing::Message() << "the next state " << gap << " ticks later");
        // The first reply is the one of tick FIRST + 1; the server answers none of ours for gap - 1 rounds after.
        Rounds rounds;
        for (unsigned int t = FIRST + 2; t < FIRST + 1 + gap; t++)
            rounds[t] = 0;
        const Flight flight = Fly(script, SHIP_BLACKBIRD, 3, FIRST + 2 + IN_FLIGHT + 2, rounds);
        const Reply& first = flight.replies[FIRST];
        const Reply& next = flight.replies[FIRST + 1];
        ASSERT_EQ(next.tick, first.tick + gap);

        ShipPrediction prediction;
        for (unsigned int j = FIRST; j < FIRST + IN_FLIGHT; j++)
            prediction.Sent(script(j));
        prediction.Answered(first.tick, first.pose, first.speed, SHIP_BLACKBIRD, 3);
        prediction.Sent(script(FIRST + IN_FLIGHT));
        EXPECT_TRUE(prediction.HasServerState());
        EXPECT_EQ(prediction.GetPredictedTicks(), int(IN_FLIGHT) + 1);
        const ShipPose guess = prediction.Predict(script(FIRST + IN_FLIGHT + 1), 0, 1000);
        for (float value : {guess.x, guess.y, guess.z, guess.qw, guess.qx, guess.qy, guess.qz})
            ASSERT_TRUE(std::isfinite(value));
        EXPECT_NEAR(double(guess.qw) * guess.qw + double(guess.qx) * guess.qx + double(guess.qy) * guess.qy +
                        double(guess.qz) * guess.qz,
                    1, 1e-6);
        // Without the ship's motion only the pushes of the controls move it: no farther than it really goes.
        const Truth& truth = flight.truth[first.tick + IN_FLIGHT + 1];
        EXPECT_LT(Distance(guess, first.pose), Distance(first.pose, truth));

        prediction.Answered(next.tick, next.pose, next.speed, SHIP_BLACKBIRD, 3);
        prediction.Sent(script(FIRST + IN_FLIGHT + 1));
        prediction.Predict(script(FIRST + IN_FLIGHT + 2), 0, 2000);
        const ShipPose known = prediction.Predict(script(FIRST + IN_FLIGHT + 2), 0, 3000);
        const Truth& later = flight.truth[next.tick + IN_FLIGHT + 1];
        EXPECT_LT(Distance(known, later), POSITION_TOLERANCE);
        EXPECT_LT(Angle(known, later), ANGLE_TOLERANCE);
    }
}

// ---- Easing in what the server says ----

const ShipPose STILL = {100, 200, 300, 1, 0, 0, 0};
const ShipControls NONE;
constexpr unsigned long long FRAME_MS = 16;

ShipPose Moved(ShipPose pose, float dx, float dy, float dz)
{
    pose.x += dx;
    pose.y += dy;
    pose.z += dz;
    return pose;
}

// A Cheetah that stood still at its last two states, with three requests out after them.
void StandStill(ShipPrediction& prediction)
{
    for (int i = 0; i < 3; i++)
        prediction.Sent(NONE);
    prediction.Answered(1, STILL, 0, SHIP_CHEETAH, 0);
    prediction.Sent(NONE);
    prediction.Answered(2, STILL, 0, SHIP_CHEETAH, 0);
    prediction.Sent(NONE);
}

// The correcting state comes with either sign of its quaternion: the turn is eased the short way.
TEST(ShipPredictionEasing, AWrongPredictionIsEasedOutOverSeveralFrames)
{
    for (bool negated : {false, true})
    {
        SCOPED_TRACE(negated ? "quaternion negated" : "quaternion as it is");
        ShipPrediction prediction;
        StandStill(prediction);
        const unsigned long long now = 5000;
        const ShipPose drawn = prediction.Predict(NONE, 0.5f, now);
        // The server had the ship 30 units aside and turned a fifth of a radian: it had been pushed.
        const ShipPose pushed = Turned(Moved(STILL, 30, 0, 0), 0.2, 0, 0, 1);
        prediction.Answered(3, negated ? Negated(pushed) : pushed, 0, SHIP_CHEETAH, 0);

        // Nothing jumps in the frame that learns it.
        const ShipPose first = prediction.Predict(NONE, 0.5f, now);
        EXPECT_LT(Distance(first, drawn), 1e-3);
        EXPECT_LT(Angle(first, drawn), 1e-5);
        const ShipPose target = prediction.Predict(NONE, 0.5f, now + 1000);
        const double start_distance = Distance(first, target), start_angle = Angle(first, target);
        ASSERT_GT(start_distance, 30);
        ASSERT_GT(start_angle, 0.2);

        double distance = start_distance, angle = start_angle;
        for (unsigned long long elapsed = FRAME_MS; elapsed <= 10 * FRAME_MS; elapsed += FRAME_MS)
        {
            SCOPED_TRACE(::testing::Message() << elapsed << " ms on");
            const ShipPose pose = prediction.Predict(NONE, 0.5f, now + elapsed);
            const double next_distance = Distance(pose, target), next_angle = Angle(pose, target);
            // Closer every frame until there, never much of the way at once.
            if (distance > 1e-3)
            {
                EXPECT_LT(next_distance, distance);
                EXPECT_LT(next_angle, angle);
            }
            EXPECT_LT(distance - next_distance, 0.3 * start_distance);
            EXPECT_LT(angle - next_angle, 0.3 * start_angle);
            // Still plain to see three frames on; gone within the easing time.
            if (elapsed <= 3 * FRAME_MS)
            {
                EXPECT_GT(next_distance, 0.5 * start_distance);
                EXPECT_GT(next_angle, 0.5 * start_angle);
            }
            if (elapsed >= ShipPrediction::EASE_MS)
            {
                EXPECT_LT(next_distance, 1e-3);
                EXPECT_LT(next_angle, 1e-5);
            }
            distance = next_distance;
            angle = next_angle;
        }
    }
}

// A correction that comes while another is being eased out starts from where the ship is drawn, and so does
// one that comes with a request sent: the controls gathered for a whole tick are the request's.
TEST(ShipPredictionEasing, ASecondCorrectionStartsFromWhatIsDrawn)
{
    ShipPrediction prediction;
    StandStill(prediction);
    prediction.Predict(NONE, 0, 5000);
    prediction.Answered(3, Moved(STILL, 30, 0, 0), 0, SHIP_CHEETAH, 0);
    const ShipControls gathered = Keys(THRUST, 0.3f, -0.2f);
    const unsigned long long now = 5000 + 3 * FRAME_MS;
    const ShipPose drawn = prediction.Predict(gathered, 1, now);
    prediction.Answered(4, Turned(Moved(STILL, 60, 10, 0), 0.3, 1, 0, 0), 0, SHIP_CHEETAH, 0);
    prediction.Sent(gathered);
    const ShipPose first = prediction.Predict(NONE, 0, now);
    EXPECT_LT(Distance(first, drawn), 1e-3);
    EXPECT_LT(Angle(first, drawn), 1e-5);
    const ShipPose target = prediction.Predict(NONE, 0, now + 1000);
    EXPECT_GT(Distance(first, target), 10);
    const ShipPose eased = prediction.Predict(NONE, 0, now + ShipPrediction::EASE_MS);
    EXPECT_LT(Distance(eased, target), 1e-3);
    EXPECT_LT(Angle(eased, target), 1e-5);
}

// An answer without news takes one request's controls out of the run: the ship is drawn a tick less far along,
// eased there.
TEST(ShipPredictionEasing, AnAnswerWithoutNewsIsEasedIn)
{
    ShipPrediction prediction;
    StandStill(prediction);
    prediction.Answered(3, Moved(STILL, 10, 0, 0), 0, SHIP_CHEETAH, 0);
    prediction.Predict(NONE, 0.5f, 5000);
    const ShipPose drawn = prediction.Predict(NONE, 0.5f, 6000);
    prediction.AnsweredWithoutNews();
    EXPECT_EQ(prediction.GetPredictedTicks(), 2);
    const ShipPose first = prediction.Predict(NONE, 0.5f, 6000);
    EXPECT_LT(Distance(first, drawn), 1e-3);
    const ShipPose target = prediction.Predict(NONE, 0.5f, 7000);
    EXPECT_GT(Distance(first, target), 1);
    const ShipPose halfway = prediction.Predict(NONE, 0.5f, 6000 + ShipPrediction::EASE_MS / 2);
    EXPECT_LT(Distance(halfway, target), Distance(first, target));
    EXPECT_GT(Distance(halfway, target), 0.1 * Distance(first, target));
}

// The same calls to a prediction that flew before and to a new one draw the same ship.
void ExpectSameFromNowOn(ShipPrediction& flown, ShipPrediction& fresh, const std::vector<Reply>& replies,
                         const Script& script, unsigned int first_request, unsigned int in_flight)
{
    for (unsigned int j = 0; j < replies.size(); j++)
    {
        SCOPED_TRACE(::testing::Message() << "state " << j << " after");
        for (ShipPrediction* prediction : {&flown, &fresh})
        {
            prediction->Answered(replies[j].tick, replies[j].pose, replies[j].speed, SHIP_CHEETAH, 0);
            prediction->Sent(script(first_request + j + in_flight));
        }
        for (unsigned long long elapsed : {0ull, 50ull, 500ull})
        {
            const unsigned long long now = 100000 + 1000ull * j + elapsed;
            const ShipPose a = flown.Predict(script(first_request + j + in_flight + 1), 0.5f, now);
            const ShipPose b = fresh.Predict(script(first_request + j + in_flight + 1), 0.5f, now);
            EXPECT_LT(Distance(a, b), 1e-3);
            EXPECT_LT(Angle(a, b), 1e-6);
        }
    }
}

// A jump no prediction could be that wrong about, a new ship far away, is a new start: drawn at once, run from
// rest with no key counted yet (the server's new ship has counted none), as a prediction that never saw the old
// ship draws it.
TEST(ShipPredictionEasing, ARespawnFarAwayIsANewStart)
{
    const Script script = [](unsigned int) { return Keys(THRUST | LEFT, 0.2f, 0); };
    constexpr unsigned int IN_FLIGHT = 3, BEFORE = 30;
    const Flight flight = Fly(script, SHIP_CHEETAH, 0, BEFORE);
    ShipPrediction flown, fresh;
    for (unsigned int j = 0; j < IN_FLIGHT; j++)
        flown.Sent(script(j));
    for (unsigned int j = 0; j < BEFORE; j++)
    {
        flown.Answered(flight.replies[j].tick, flight.replies[j].pose, flight.replies[j].speed, SHIP_CHEETAH, 0);
        flown.Sent(script(j + IN_FLIGHT));
        flown.Predict(script(j + IN_FLIGHT + 1), 0.5f, 1000ull * j);
    }
    for (unsigned int j = BEFORE; j < BEFORE + IN_FLIGHT; j++)
        fresh.Sent(script(j));
    // The new ship's states, far from the old: moving off on its own.
    std::vector<Reply> respawned;
    for (unsigned int k = 0; k < 4; k++)
        respawned.push_back({flight.replies.back().tick + 1 + k, Moved(STILL, 8000 + 3.0f * k * k, 0, 0), 100.0f * k});
    ExpectSameFromNowOn(flown, fresh, respawned, script, BEFORE, IN_FLIGHT);
}

// The server's quaternion may come with either sign for the same rotation. The motion read from it, the running
// ahead and the easing go the short way whatever the signs: a turning ship first seen in mid-flight, with every
// other state negated, is drawn exactly as it is without.
TEST(ShipPredictionEasing, EitherSignOfAQuaternionIsTheSameRotation)
{
    const Script script = [](unsigned int j) { return Keys(j % 30 < 10 ? THRUST : 0, Wobble(j, 3), 0.4f); };
    constexpr unsigned int IN_FLIGHT = 4, FIRST = 20;
    const Flight flight = Fly(script, SHIP_CHEETAH, 0, 90);
    ShipPrediction plain, negated;
    for (unsigned int j = FIRST; j < FIRST + IN_FLIGHT; j++)
    {
        plain.Sent(script(j));
        negated.Sent(script(j));
    }
    for (unsigned int j = FIRST; j + IN_FLIGHT + 1 < flight.replies.size(); j++)
    {
        SCOPED_TRACE(::testing::Message() << "reply " << j);
        const Reply& reply = flight.replies[j];
        plain.Answered(reply.tick, reply.pose, reply.speed, SHIP_CHEETAH, 0);
        negated.Answered(reply.tick, j % 2 == 1 ? Negated(reply.pose) : reply.pose, reply.speed, SHIP_CHEETAH, 0);
        plain.Sent(script(j + IN_FLIGHT));
        negated.Sent(script(j + IN_FLIGHT));
        // Frames in the middle of the easing of each correction.
        for (unsigned long long elapsed : {0ull, 40ull, 80ull})
        {
            const unsigned long long now = 1000ull * j + elapsed;
            const ShipPose a = plain.Predict(script(j + IN_FLIGHT + 1), 0.5f, now);
            const ShipPose b = negated.Predict(script(j + IN_FLIGHT + 1), 0.5f, now);
            EXPECT_LT(Distance(a, b), 1e-3);
            EXPECT_LT(Angle(a, b), 1e-6);
        }
    }
}

// ---- Between ticks ----

TEST(ShipPredictionFrames, PartOfTheNextTickLiesBetweenTheTicks)
{
    ShipPrediction prediction;
    StandStill(prediction);
    // Moving 10 units and turning a tenth of a radian a tick.
    prediction.Answered(3, Turned(Moved(STILL, 10, 0, 0), 0.1, 0, 1, 0), 0, SHIP_CHEETAH, 0);
    const ShipControls steering = Keys(THRUST, 0.5f, 0.5f);
    prediction.Predict(steering, 0, 5000);
    const ShipPose now = prediction.Predict(steering, 0, 9000);
    const ShipPose half = prediction.Predict(steering, 0.5f, 9000);
    const ShipPose next = prediction.Predict(steering, 1, 9000);
    ASSERT_GT(Distance(now, next), 5);
    ASSERT_GT(Angle(now, next), 0.05);
    const ShipPose middle = {(now.x + next.x) / 2, (now.y + next.y) / 2, (now.z + next.z) / 2, 1, 0, 0, 0};
    EXPECT_LT(Distance(half, middle), 1e-3);
    EXPECT_NEAR(Angle(now, half), Angle(now, next) / 2, 1e-4);
    EXPECT_NEAR(Angle(half, next), Angle(now, next) / 2, 1e-4);
    // Below 0 is now, beyond 1 the next tick.
    EXPECT_LT(Distance(prediction.Predict(steering, -1, 9000), now), 1e-6);
    EXPECT_LT(Distance(prediction.Predict(steering, 3, 9000), next), 1e-6);
}

// The controls being gathered act in the next tick: a steering movement turns the ship in the very next frame.
TEST(ShipPredictionFrames, SteeringBeingGatheredTurnsTheShipAtOnce)
{
    ShipPrediction prediction;
    StandStill(prediction);
    prediction.Predict(NONE, 0, 5000);
    const ShipPose straight = prediction.Predict(NONE, 0.25f, 9000);
    const ShipPose steered = prediction.Predict(Keys(0, 0.5f, 0), 0.25f, 9000);
    EXPECT_GT(Angle(straight, steered), 1e-3);
    // At the very start of the tick it has not turned yet.
    EXPECT_LT(Angle(prediction.Predict(NONE, 0, 9000), prediction.Predict(Keys(0, 0.5f, 0), 0, 9000)), 1e-9);
}

// ---- What the prediction is told ----

// After a reset the prediction is a new one: no state, none of the requests, counts or corrections from before.
TEST(ShipPredictionInput, ResetForgetsTheFlight)
{
    const Script script = [](unsigned int j) { return Keys(THRUST | RIGHT, 0, j % 3 == 0 ? 0.5f : 0); };
    constexpr unsigned int IN_FLIGHT = 5;
    const Flight flight = Fly(script, SHIP_CHEETAH, 0, 40);
    ShipPrediction flown, fresh;
    for (unsigned int j = 0; j < IN_FLIGHT; j++)
        flown.Sent(script(j));
    for (unsigned int j = 0; j < 20; j++)
    {
        flown.Answered(flight.replies[j].tick, flight.replies[j].pose, flight.replies[j].speed, SHIP_CHEETAH, 0);
        flown.Sent(script(j + IN_FLIGHT));
    }
    flown.Predict(NONE, 0.5f, 5000);
    flown.Reset();
    EXPECT_FALSE(flown.HasServerState());
    EXPECT_EQ(flown.GetPredictedTicks(), 0);
    EXPECT_EQ(Distance(flown.Predict(NONE, 0.5f, 5000), ShipPose()), 0);
    // A new flight a little way off.
    std::vector<Reply> next;
    for (unsigned int k = 0; k < 4; k++)
        next.push_back({200 + k, Moved(flight.replies[20].pose, 50.0f + 2 * k, 0, 0), 100.0f * k});
    for (unsigned int j = 0; j < IN_FLIGHT; j++)
    {
        flown.Sent(script(30 + j));
        fresh.Sent(script(30 + j));
    }
    ExpectSameFromNowOn(flown, fresh, next, script, 30, IN_FLIGHT);
}

TEST(ShipPredictionInput, AShipTypeTheGameDoesNotKnowIsDrawnWhereTheServerHasIt)
{
    ShipPrediction prediction;
    prediction.Sent(Keys(THRUST, 1, 0));
    const ShipPose pose = Turned(STILL, 0.5, 0, 0, 1);
    prediction.Answered(1, pose, 500, 99, 0);
    EXPECT_EQ(prediction.GetPredictedTicks(), 0);
    const ShipPose drawn = prediction.Predict(Keys(THRUST, 1, 0), 1, 100);
    EXPECT_LT(Distance(drawn, pose), 1e-6);
    EXPECT_LT(Angle(drawn, pose), 1e-6);
}

TEST(ShipPredictionInput, AStateThatIsNotANumberIsPassedOver)
{
    ShipPrediction prediction;
    StandStill(prediction);
    const ShipPose before = prediction.Predict(NONE, 0, 5000);
    ShipPose broken = STILL;
    broken.y = std::nanf("");
    prediction.Answered(3, broken, 0, SHIP_CHEETAH, 0);
    broken = STILL;
    broken.qx = INFINITY;
    prediction.Answered(4, broken, 0, SHIP_CHEETAH, 0);
    const ShipPose after = prediction.Predict(NONE, 0, 5100);
    for (float value : {after.x, after.y, after.z, after.qw, after.qx, after.qy, after.qz})
        ASSERT_TRUE(std::isfinite(value));
    // Still where the last good state puts it, a tick or two of the drive apart.
    EXPECT_LT(Distance(after, before), 5);
}

// ---- Its own world ----

// The model ship weighs what the server's ships weigh, type by type, and lives in the prediction's world.
TEST(ShipPredictionWorld, TheModelShipWeighsWhatTheServersShipDoes)
{
    GameState server;
    dWorldID own = dWorldCreate();
    for (char type : {SHIP_CHEETAH, SHIP_BLACKBIRD, SHIP_MAMMOTH})
    {
        SCOPED_TRACE(::testing::Message() << "ship type " << int(type));
        Spaceship* ship = server.Put(new Spaceship(server.physics_world, server.data->GetUserData(1), 1,
                                                   server.data->GetNextID(), type, {}, 1, 1, 0, 0, 0, 0));
        Physics model;
        model.InitializeShip(own, type);
        EXPECT_EQ(dBodyGetWorld(model.GetBody()), own);
        EXPECT_EQ(dBodyGetFirstGeom(model.GetBody()), nullptr);
        dMass expected, actual;
        dBodyGetMass(ship->physics.GetBody(), &expected);
        dBodyGetMass(model.GetBody(), &actual);
        EXPECT_EQ(actual.mass, expected.mass);
        for (int i = 0; i < 12; i++)
            EXPECT_EQ(actual.I[i], expected.I[i]) << "inertia " << i;
    }
    dWorldDestroy(own);
}

// Running ahead moves nothing of the server's world in the same process, nor its counts of what moved.
TEST(ShipPredictionWorld, TheServersWorldIsLeftAlone)
{
    GameState server;
    Spaceship* ship = server.Put(new Spaceship(server.physics_world, server.data->GetUserData(1), 1,
                                               server.data->GetNextID(), SHIP_CHEETAH, {10, 20, 30}, 1, 1, 0, 0, 0, 0));
    ship->physics.SetLinearVelocity(100, 0, 0);
    const unsigned long long changes = server.physics_world.GetWorldChanges();
    const unsigned long long moves = server.physics_world.GetBodiesMoved();

    ShipPrediction prediction;
    for (unsigned int tick = 1; tick <= 20; tick++)
    {
        prediction.Sent(Keys(THRUST | LEFT, 0.5f, 0.5f));
        prediction.Answered(tick, Moved(STILL, 10.0f * tick, 0, 0), 100, SHIP_CHEETAH, 0);
        prediction.Predict(Keys(THRUST, 1, 1), 0.5f, 33ull * tick);
    }
    EXPECT_EQ(server.physics_world.GetWorldChanges(), changes);
    EXPECT_EQ(server.physics_world.GetBodiesMoved(), moves);
    const double* p = ship->physics.GetPosition();
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 30);
    EXPECT_EQ(ship->physics.GetLinearVelocity()[0], 100);
}
}
