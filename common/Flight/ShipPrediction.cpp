#include "Flight/ShipPrediction.h"

#include "Flight/FlightStep.h"
#include "GameData/HangarData.h"

#include <algorithm>
#include <cmath>

namespace
{
// After this many ticks the key counters have all reached their limits and any motion from before is damped
// away: running more of a long silence would change nothing.
constexpr unsigned int LONGEST_CATCH_UP = 600;
// Runs through the ticks between two server states. The motion read settles (changes by no more than SETTLED
// of itself, about what the damping's single precision leaves) after one or two a tick apart, after four or
// five a few ticks after a first state.
constexpr int CATCH_UP_ROUNDS = 8;
constexpr double SETTLED = 1e-6;

double Dot4(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// A quaternion scaled to length 1; one of no length or not a number turns nothing.
void Normalise(double* q)
{
    const double length = std::sqrt(Dot4(q, q));
    if (!(length > 0) || !std::isfinite(length))
    {
        q[0] = 1;
        q[1] = q[2] = q[3] = 0;
        return;
    }
    for (int i = 0; i < 4; i++)
        q[i] /= length;
}

// From a towards b by t (0..1), the short way round.
void Blend(const double* a, const double* b, double t, double* result)
{
    const double sign = Dot4(a, b) < 0 ? -1 : 1;
    for (int i = 0; i < 4; i++)
        result[i] = a[i] * (1 - t) + sign * b[i] * t;
    Normalise(result);
}

// How much of a correction is still shown: all at first, then easing off with no sudden change of place or of
// pace, none once EASE_MS have passed.
double Remaining(unsigned long long since_ms, unsigned long long now_ms)
{
    if (now_ms <= since_ms)
        return 1;
    const double u = double(now_ms - since_ms) / double(ShipPrediction::EASE_MS);
    if (u >= 1)
        return 0;
    return (1 - u) * (1 - u) * (1 + 2 * u);
}

double Distance(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The velocity and spin one step must have to take a body from one place and rotation to the next: the step
// moves it by velocity × STEP and turns it to q + ½ (0, spin) q · STEP renormalised, so that the turn, the short
// way, is (1, ½ spin · STEP) scaled. A half turn or more is beyond one step: `spin` is then left as it was.
void LastStep(const double* from_position, const double* from_rotation, const double* position, const double* rotation,
              double* velocity, double* spin)
{
    for (int i = 0; i < 3; i++)
        velocity[i] = (position[i] - from_position[i]) / STEP_SECONDS;
    double turn[4];
    dQMultiply2(turn, rotation, from_rotation);
    if (turn[0] < 0)
        for (double& component : turn)
            component = -component;
    if (!(turn[0] > 0))
        return;
    for (int i = 0; i < 3; i++)
        spin[i] = 2 / STEP_SECONDS * turn[i + 1] / turn[0];
}

bool IsFinite(const ShipPose& pose, float speed)
{
    for (float value : {pose.x, pose.y, pose.z, pose.qw, pose.qx, pose.qy, pose.qz, speed})
        if (!std::isfinite(value))
            return false;
    return true;
}

void PoseRotation(const ShipPose& pose, double* q)
{
    q[0] = pose.qw;
    q[1] = pose.qx;
    q[2] = pose.qy;
    q[3] = pose.qz;
    Normalise(q);
}
}

ShipPrediction::ShipPrediction() : world(CreateDynamicsWorld()) {}

ShipPrediction::~ShipPrediction()
{
    // The world would take the body with it.
    body.reset();
    dWorldDestroy(world);
}

void ShipPrediction::Reset()
{
    has_state = false;
    unanswered.clear();
    acting = ShipControls();
    ahead_ready = false;
    correction_due = false;
    correction = Correction();
}

void ShipPrediction::Sent(const ShipControls& controls)
{
    unanswered.push_back(controls);
    ahead_ready = false;
    if (correction_due)
        Run(&superseded, controls);
}

int ShipPrediction::GetPredictedTicks() const
{
    if (!has_state || !body)
        return 0;
    return 1 + int(unanswered.size());
}

void ShipPrediction::MakeBody(char type)
{
    if (body && type == body_type)
        return;
    body.reset();
    body_type = type;
    // The body's mass comes from the table of ship types; a type it lacks is drawn where the server has it.
    if (!IsShipType(type))
        return;
    body = std::make_unique<Physics>();
    body->InitializeShip(world, type);
}

ShipControls ShipPrediction::TakeAnswered()
{
    // What the frames so far were drawn from; the first of several answers that come between two frames counts.
    if (has_state && !correction_due)
        superseded = Ahead();
    ShipControls answered;
    if (!unanswered.empty())
    {
        answered = unanswered.front();
        unanswered.pop_front();
    }
    return answered;
}

void ShipPrediction::AnsweredWithoutNews()
{
    acting = TakeAnswered();
    ahead_ready = false;
    correction_due = has_state;
}

void ShipPrediction::Answered(unsigned int new_tick, const ShipPose& pose, float drive_speed, char new_ship_type,
                              int new_speed_skill)
{
    const ShipControls answered = TakeAnswered();
    // A state that is not a number is nothing to run from; the next one will do.
    if (!IsFinite(pose, drive_speed))
    {
        acting = answered;
        return;
    }
    const double position[3] = {pose.x, pose.y, pose.z};
    double rotation[4];
    PoseRotation(pose, rotation);
    const bool continues = has_state && new_tick >= tick && Distance(position, server.position) <= SNAP_DISTANCE;
    const unsigned int gap = continues ? new_tick - tick : 0;
    ship_type = new_ship_type;
    speed_skill = new_speed_skill;
    MakeBody(ship_type);
    if (!continues)
        server = Motion();
    else if (gap > 0 && body)
        CatchUp(position, rotation, gap);
    std::copy(position, position + 3, server.position);
    std::copy(rotation, rotation + 4, server.rotation);
    server.handling.speed = drive_speed;
    tick = new_tick;
    acting = answered;
    has_state = true;
    ahead_ready = false;

    // A new ship, or a new flight, is drawn where it is at once.
    correction_due = continues;
    if (!continues)
        correction = Correction();
}

void ShipPrediction::CatchUp(const double* position, const double* rotation, unsigned int gap)
{
    // The server ran the ticks since its last state with the controls answered then: the keys held throughout,
    // the steering once. Running them here counts the keys as the server does and gives the motion, but for what
    // came of an error e in the motion read before. The damping keeps KEPT of e each tick, and e moves the body
    // by STEP·KEPT^k·e in tick k, so the motion the last step must have had, to land on the new state from where
    // the run was a tick before, differs from the run's own by e·moved/STEP. Taking e out and running again
    // settles the turns, which do not add up as straight moves do. A tick apart, the first run is exact.
    const unsigned int ticks = std::min(gap, LONGEST_CATCH_UP);
    const ShipControls held = {acting.keyboard_state, 0, 0};
    const Motion start = server;
    double velocity_error[3] = {0, 0, 0}, spin_error[3] = {0, 0, 0};
    for (int round = 0; round < CATCH_UP_ROUNDS; round++)
    {
        server = start;
        for (int i = 0; i < 3; i++)
        {
            server.velocity[i] += velocity_error[i];
            server.spin[i] += spin_error[i];
        }
        Motion before_last = server;
        double kept = 1, moved = 0;
        for (unsigned int i = 0; i < ticks; i++)
        {
            before_last = server;
            Run(&server, i == 0 ? acting : held);
            kept *= MOTION_KEPT_PER_TICK;
            moved += kept * STEP_SECONDS;
        }
        double velocity[3], spin[3] = {server.spin[0], server.spin[1], server.spin[2]};
        LastStep(before_last.position, before_last.rotation, position, rotation, velocity, spin);
        bool settled = true;
        for (int i = 0; i < 3; i++)
        {
            const double e = (velocity[i] - server.velocity[i]) * STEP_SECONDS / moved;
            velocity_error[i] += e;
            server.velocity[i] += kept * e;
            const double f = (spin[i] - server.spin[i]) * STEP_SECONDS / moved;
            spin_error[i] += f;
            server.spin[i] += kept * f;
            settled = settled && std::fabs(e) <= SETTLED * (1 + std::fabs(server.velocity[i])) &&
                      std::fabs(f) <= SETTLED * (1 + std::fabs(server.spin[i]));
        }
        if (settled)
            return;
    }
}

void ShipPrediction::Run(Motion* motion, const ShipControls& controls)
{
    if (!body)
        return;
    body->SetPosition(motion->position[0], motion->position[1], motion->position[2]);
    body->SetRotation(motion->rotation);
    body->SetLinearVelocity(motion->velocity[0], motion->velocity[1], motion->velocity[2]);
    body->SetAngularVelocity(motion->spin[0], motion->spin[1], motion->spin[2]);
    body->SetForce(0, 0, 0);
    body->SetTorque(0, 0, 0);

    // The server's order: keys, the drive, steering; then damping and the step.
    motion->handling.Keys(controls.keyboard_state, *body);
    motion->handling.Drive(ship_type, speed_skill, *body);
    ShipHandling::MouseX(controls.mouse_x, *body);
    ShipHandling::MouseY(controls.mouse_y, *body);
    DampMotion(*body);
    dWorldQuickStep(world, STEP_SECONDS);

    std::copy(body->GetPosition(), body->GetPosition() + 3, motion->position);
    std::copy(body->GetRotation(), body->GetRotation() + 4, motion->rotation);
    std::copy(body->GetLinearVelocity(), body->GetLinearVelocity() + 3, motion->velocity);
    std::copy(body->GetAngularVelocity(), body->GetAngularVelocity() + 3, motion->spin);
}

const ShipPrediction::Motion& ShipPrediction::Ahead()
{
    if (!ahead_ready)
    {
        ahead = server;
        Run(&ahead, acting);
        for (const ShipControls& controls : unanswered)
            Run(&ahead, controls);
        ahead_ready = true;
    }
    return ahead;
}

ShipPrediction::Place ShipPrediction::At(const Motion& whole, const ShipControls& gathering, double fraction)
{
    Motion next = whole;
    Run(&next, gathering);
    Place place;
    for (int i = 0; i < 3; i++)
        place.position[i] = whole.position[i] + (next.position[i] - whole.position[i]) * fraction;
    Blend(whole.rotation, next.rotation, fraction, place.rotation);
    return place;
}

ShipPrediction::Place ShipPrediction::Shown(unsigned long long now_ms) const
{
    const double left = Remaining(correction.since_ms, now_ms);
    const double none[4] = {1, 0, 0, 0};
    Place shown;
    Blend(none, correction.offset.rotation, left, shown.rotation);
    for (int i = 0; i < 3; i++)
        shown.position[i] = correction.offset.position[i] * left;
    return shown;
}

void ShipPrediction::Correct(const Place& before, const Place& predicted, unsigned long long now_ms)
{
    // Drawn = shown correction ∘ predicted: the new correction carries what is shown of the old one and the step
    // from the new prediction back to the old.
    const Place shown = Shown(now_ms);
    double back[4];
    dQMultiply2(back, before.rotation, predicted.rotation);
    dQMultiply0(correction.offset.rotation, shown.rotation, back);
    Normalise(correction.offset.rotation);
    for (int i = 0; i < 3; i++)
        correction.offset.position[i] = shown.position[i] + before.position[i] - predicted.position[i];
    correction.since_ms = now_ms;
}

ShipPose ShipPrediction::Predict(const ShipControls& gathering, float fraction, unsigned long long now_ms)
{
    if (!has_state)
        return ShipPose();
    const double t = std::isfinite(fraction) ? std::clamp(double(fraction), 0.0, 1.0) : 0.0;
    const Place predicted = At(Ahead(), gathering, t);
    if (correction_due)
    {
        Correct(At(superseded, gathering, t), predicted, now_ms);
        correction_due = false;
    }

    const Place shown = Shown(now_ms);
    double drawn[4];
    dQMultiply0(drawn, shown.rotation, predicted.rotation);
    Normalise(drawn);
    return {float(predicted.position[0] + shown.position[0]),
            float(predicted.position[1] + shown.position[1]),
            float(predicted.position[2] + shown.position[2]),
            float(drawn[0]),
            float(drawn[1]),
            float(drawn[2]),
            float(drawn[3])};
}
