#pragma once

#include "Flight/Physics.h"
#include "Flight/ShipHandling.h"

#include <deque>
#include <memory>

// The controls one update request carries for the pilot's own ship: the held keys (bit 1 roll left, 2 roll right,
// 4 thrust, 8 brake) and one tick's steering.
struct ShipControls
{
    char keyboard_state = 0;
    float mouse_x = 0, mouse_y = 0;
};

// Where a ship is and how it is turned (a unit quaternion w, x, y, z), in a snapshot's single precision.
struct ShipPose
{
    float x = 0, y = 0, z = 0;
    float qw = 1, qx = 0, qy = 0, qz = 0;
};

// The pilot's own ship as the server will have it once every control sent so far has acted. The newest server
// state runs forward one tick per control, with the server's steering rules and the same body and step, in a
// dynamics world of this object's own (the process's server world, if any, is never touched). A newer server
// state that disagrees with what was predicted is eased in over a few frames; a jump too large to be an error of
// prediction (a new ship far away) is taken at once. Used by one thread.
class ShipPrediction
{
public:
    ShipPrediction();
    ~ShipPrediction();
    ShipPrediction(const ShipPrediction&) = delete;
    ShipPrediction& operator=(const ShipPrediction&) = delete;

    // Forgets everything (take-off, death, a new flight).
    void Reset();
    // A request carrying these controls went to the server (requests in the order sent).
    void Sent(const ShipControls& controls);
    // The reply to the oldest unanswered request came: the ship as the server had it after `tick` (pose, drive
    // speed, ship type) and the pilot's speed skill. The answered request's controls act from the next tick on.
    void Answered(unsigned int tick, const ShipPose& pose, float drive_speed, char ship_type, int speed_skill);
    // The reply to the oldest unanswered request came without a state: the server had simulated no tick since the
    // last state it sent. The request's controls take the place of those answered before, which never act.
    void AnsweredWithoutNews();
    // The pose to draw now: the server state run through every control sent and not yet reflected (one tick
    // each), then `fraction` (0..1) of one more tick with `gathering`, the controls being gathered for the next
    // request, plus what is left of the easing. Before the first answer: the origin, unturned.
    ShipPose Predict(const ShipControls& gathering, float fraction, unsigned long long now_ms);

    bool HasServerState() const { return has_state; }
    // Whole ticks run ahead of the newest server state (0 without one, or for a ship type the game does not know).
    int GetPredictedTicks() const;

    // Farther than this between two server states is not an error of prediction but a new ship (a respawn): it
    // is drawn at once and runs from rest, as a first state does.
    static constexpr double SNAP_DISTANCE = 2000;
    // A correction is eased out over this time.
    static constexpr unsigned long long EASE_MS = 120;

private:
    // A ship between two ticks: what the step moves and what the controls have built up.
    struct Motion
    {
        double position[3] = {0, 0, 0};
        double rotation[4] = {1, 0, 0, 0};
        double velocity[3] = {0, 0, 0};
        double spin[3] = {0, 0, 0};
        ShipHandling handling;
    };
    // Where a ship is and how it is turned, at full precision.
    struct Place
    {
        double position[3] = {0, 0, 0};
        double rotation[4] = {1, 0, 0, 0};
    };
    // What is drawn minus what is predicted, as it stood at `since_ms`; the rotation turns the prediction into
    // what is drawn.
    struct Correction
    {
        Place offset;
        unsigned long long since_ms = 0;
    };

    // The oldest unanswered request's controls, now answered; what was drawn so far is kept to ease from.
    ShipControls TakeAnswered();
    // One server tick of `controls` on `motion`.
    void Run(Motion* motion, const ShipControls& controls);
    // The newest server state run through every control that has reached or is on its way to the server.
    const Motion& Ahead();
    // `fraction` of one more tick of `gathering` after `whole`.
    Place At(const Motion& whole, const ShipControls& gathering, double fraction);
    // Brings the server state `gap` ticks on, to a new one at `position` turned by the unit quaternion `rotation`:
    // the key counters and the motion.
    void CatchUp(const double* position, const double* rotation, unsigned int gap);
    void MakeBody(char type);
    // What is shown of the correction at `now_ms`.
    Place Shown(unsigned long long now_ms) const;
    // Keeps what is shown of the correction at `now_ms` plus the difference between what would have been drawn
    // and what is now predicted for the same moment.
    void Correct(const Place& before, const Place& predicted, unsigned long long now_ms);

    dWorldID world;
    std::unique_ptr<Physics> body; // none for a ship type the game does not know
    char body_type = 0;

    bool has_state = false;
    unsigned int tick = 0; // of the newest server state
    Motion server;         // the newest server state with its motion estimated
    char ship_type = 0;
    int speed_skill = 0;
    ShipControls acting; // the newest answered request's; they act in the tick after `tick`
    std::deque<ShipControls> unanswered;

    Motion ahead;
    bool ahead_ready = false;
    // After a new server state, until the next frame: what the frames before it were drawn from, kept level
    // with the controls sent since.
    Motion superseded;
    bool correction_due = false;
    Correction correction;
};
