/*
 * Turns the world snapshot held in ClientGameData into one frame of pilot input. Steer first
 * decides whether the pilot is going home: it is out of ammunition, its health is below 0.3, or
 * its random sortie length has passed. It then calls Select, ChangeHands, TurnTowards (aimed at
 * the goal from ChooseGoal) and ShouldDock, in that order, so firing and docking read the
 * selection made in the same frame. Directions come from object positions and the ship's
 * orientation quaternion, turned into the ship's own frame with ODE. The per-pilot seeded
 * generator draws sortie length, roll, thrust and wander, so one seed repeats the same choices
 * given the same snapshots.
 */
#include "BotFlight.h"

#include "GameData/ClientGameData.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>

namespace
{
// Control bits of the pilot's record.
constexpr char KEY_LEFT = 1, KEY_RIGHT = 2, KEY_THRUST = 4, KEY_BRAKE = 8;
// Bits of the mouse state, not the keyboard state.
constexpr char FIRE_PRIMARY = 1, FIRE_SECONDARY = 2;
// A lock builds up over this many frames of the same selection.
constexpr unsigned int LOCK_FRAMES = 20;
// Steering stays a small fraction of the screen, as a hand on the mouse gives.
constexpr float MAX_STEERING = 0.05f;
constexpr float STEERING_GAIN = 0.1f;
constexpr float LOW_HEALTH = 0.3f;

struct Vector
{
    double x, y, z;
};

Vector Between(const Displayable& from, const Displayable& to)
{
    return {double(to.GetX()) - from.GetX(), double(to.GetY()) - from.GetY(), double(to.GetZ()) - from.GetZ()};
}

double Length(const Vector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A world direction in the object's own frame (+y the nose, +z the top): the orientation's inverse.
Vector ToOwnFrame(const Displayable& object, const Vector& v)
{
    // ODE quaternions are ordered w, x, y, z.
    const dQuaternion q = {object.GetRotationW(), object.GetRotationX(), object.GetRotationY(), object.GetRotationZ()};
    dMatrix3 r;
    dRfromQ(r, q); // world = R · own, rows of four
    // Multiplies by the transpose of R, which is its inverse for a rotation. Element (i, j) sits
    // at r[4*i + j], so column i is r[i], r[4+i], r[8+i]. Example: the identity quaternion gives
    // the identity R, and the vector comes back unchanged.
    return {r[0] * v.x + r[4] * v.y + r[8] * v.z, r[1] * v.x + r[5] * v.y + r[9] * v.z,
            r[2] * v.x + r[6] * v.y + r[10] * v.z};
}

bool IsSelectable(const Displayable& object)
{
    const char type = object.GetType();
    return type == OBJECT_SPACESHIP || type == OBJECT_STILL || type == OBJECT_NPC;
}

bool IsHeadquarters(const Displayable& object)
{
    return object.GetType() == OBJECT_STILL && object.GetSubType() == STILL_QUASAR_HQ;
}

// Linear scan that resets the data's shared object cursor, so it must not be called inside another
// SelectFirstObject/GetNextObject loop.
const Displayable* FindById(ClientGameData* data, unsigned int id)
{
    data->SelectFirstObject();
    while (Object* object = data->GetNextObject())
        if (object->GetID() == id)
            return static_cast<Displayable*>(object);
    return nullptr;
}

// The nearest object within `range` that `accept` takes, or null.
template <typename Accept>
const Displayable* FindNearest(ClientGameData* data, double range, Accept accept)
{
    // Dereferenced without a check: callers must make sure the pilot's ship is present.
    const Displayable* ship = data->MyShip();
    const Displayable* nearest = nullptr;
    // Starting at `range` means only objects strictly closer than it qualify; on a tie the first
    // object met is kept.
    double nearest_distance = range;
    data->SelectFirstObject();
    while (Object* object = data->GetNextObject())
    {
        const Displayable* candidate = static_cast<Displayable*>(object);
        if (!accept(*candidate))
            continue;
        const double distance = Length(Between(*ship, *candidate));
        if (distance < nearest_distance)
        {
            nearest = candidate;
            nearest_distance = distance;
        }
    }
    return nearest;
}

bool AmmunitionIsOut(const Displayable& ship)
{
    // An unarmed ship never counts as out of ammunition, so it only turns home on health or time.
    const bool armed = ship.GetPriWeaponType() != 0 || ship.GetSecWeaponType() != 0;
    return armed && ship.GetPriWeaponCount() <= 0 && ship.GetSecWeaponCount() <= 0;
}

float Clamp(double value)
{
    // Example: a full-right direction gives STEERING_GAIN * 1 = 0.1, which is clamped to 0.05.
    return float(std::max(-double(MAX_STEERING), std::min(value, double(MAX_STEERING))));
}
} // namespace

const Displayable* FindTargetAhead(ClientGameData* data)
{
    const Displayable* ship = data->MyShip();
    if (ship == nullptr)
        return nullptr;
    // cos 6° is about 0.9945. An object is ahead when own.y / distance, the cosine of its angle
    // off the nose, is at least this. distance > 0 drops anything at the ship's own position.
    const double cone = std::cos(SELECT_CONE_DEGREES * M_PI / 180.0);
    return FindNearest(data, SELECT_DISTANCE, [&](const Displayable& object) {
        if (!IsSelectable(object))
            return false;
        const Vector own = ToOwnFrame(*ship, Between(*ship, object));
        const double distance = Length(own);
        return distance > 0 && own.y / distance >= cone;
    });
}

BotFlight::BotFlight(unsigned int seed) : random(seed) {}

void BotFlight::TakeOff(unsigned long long now_ms)
{
    take_off_ms = now_ms;
    // Each sortie lasts 30 to 120 seconds, both ends included, before the pilot turns home.
    sortie_ms = std::uniform_int_distribution<unsigned long long>(30000, 120000)(random);
    // Makes the first Steer of the sortie draw fresh controls at once.
    next_change_ms = now_ms;
}

Docking BotFlight::Steer(ClientGameData* data, unsigned long long now_ms)
{
    UserData* user = data->GetUserData();
    const Displayable* ship = data->MyShip();
    // No own ship in the snapshot: every key and button is released, and the pilot never docks.
    if (ship == nullptr)
    {
        user->SetKeyboardState(0);
        user->SetMouseState(0);
        return Docking::NO;
    }
    const bool going_home =
        AmmunitionIsOut(*ship) || ship->GetHealth() < LOW_HEALTH || now_ms - take_off_ms > sortie_ms;
    Select(data);
    ChangeHands(data, now_ms, going_home);
    TurnTowards(data, ChooseGoal(data, going_home));
    return ShouldDock(data, going_home);
}

void BotFlight::Select(ClientGameData* data)
{
    UserData* user = data->GetUserData();
    const Displayable* target = FindTargetAhead(data);
    // The selected time counts consecutive frames with the same target ahead. Losing the target or
    // switching to another resets it to 0, so a lock needs LOCK_FRAMES unbroken frames.
    if (target == nullptr)
    {
        user->SetSelectedObject(0);
        user->SetSelectedTime(0);
    }
    else if (target->GetID() == user->GetSelectedObject())
        user->SetSelectedTime(user->GetSelectedTime() + 1);
    else
    {
        user->SetSelectedObject(target->GetID());
        user->SetSelectedTime(0);
    }
}

const Displayable* BotFlight::ChooseGoal(ClientGameData* data, bool going_home) const
{
    if (going_home)
        return FindNearest(data, HUGE_VAL, IsHeadquarters);
    return FindNearest(data, SELECT_DISTANCE, [](const Displayable& object) { return object.GetType() == OBJECT_NPC; });
}

void BotFlight::TurnTowards(ClientGameData* data, const Displayable* goal)
{
    UserData* user = data->GetUserData();
    if (goal == nullptr)
    {
        // With no goal, the pilot holds the wander values drawn at the last change.
        user->SetMouseX(wander_x);
        user->SetMouseY(wander_y);
        return;
    }
    const Vector own = ToOwnFrame(*data->MyShip(), Between(*data->MyShip(), *goal));
    const double distance = Length(own);
    if (distance <= 0)
        return;
    // A steering value to the right turns the nose towards +x, one upwards towards +z.
    double x = own.x / distance, z = own.z / distance;
    // Only the sideways and vertical parts steer; the forward part only sets the direction of the
    // unit vector. Example: a goal at (3, 4, 0) gives x = 0.6, and 0.1 * 0.6 = 0.06 clamps to
    // 0.05. A goal behind with x = -0.05 is forced to 1, so the pilot keeps turning right instead
    // of dithering near zero.
    if (own.y < 0 && std::fabs(x) < 0.1)
        x = 1; // straight behind: turn one way until it comes round
    user->SetMouseX(Clamp(STEERING_GAIN * x));
    user->SetMouseY(Clamp(STEERING_GAIN * z));
}

void BotFlight::ChangeHands(ClientGameData* data, unsigned long long now_ms, bool going_home)
{
    UserData* user = data->GetUserData();
    if (now_ms >= next_change_ms)
    {
        // The held controls are redrawn every 0.5 to 3 seconds.
        next_change_ms = now_ms + std::uniform_int_distribution<unsigned long long>(500, 3000)(random);
        const int roll = std::uniform_int_distribution<int>(0, 5)(random);
        // Rolls left one time in six and right one time in six; otherwise it does not roll.
        keys = roll == 0 ? KEY_LEFT : roll == 1 ? KEY_RIGHT : 0;
        // Mostly full ahead; now and then braking, or both at once as a player sometimes does.
        const int drive = std::uniform_int_distribution<int>(0, 9)(random);
        // drive 0–6 thrusts (7 in 10), 7–8 brakes (2 in 10), and 9 does both.
        keys |= drive < 7 ? KEY_THRUST : drive < 9 ? KEY_BRAKE : KEY_THRUST | KEY_BRAKE;
        std::uniform_real_distribution<float> wander(-MAX_STEERING, MAX_STEERING);
        wander_x = wander(random);
        wander_y = wander(random);
    }
    // Going home, brake is cleared and thrust set, and any roll is kept.
    user->SetKeyboardState(going_home ? char((keys & ~KEY_BRAKE) | KEY_THRUST) : keys);

    // Fire at whatever is selected (but not at home), the secondary once the lock is on; now and then a
    // burst at nothing, as players do.
    const unsigned int selected = user->GetSelectedObject();
    const Displayable* target = selected == 0 ? nullptr : FindById(data, selected);
    const bool enemy = target != nullptr && !IsHeadquarters(*target);
    char fire = 0;
    // Without an enemy selected, primary fire still goes off in about 5 frames in 100.
    if (enemy || std::uniform_int_distribution<int>(0, 99)(random) < 5)
        fire |= FIRE_PRIMARY;
    // Relies on Select having already counted this frame.
    if (enemy && user->GetSelectedTime() >= LOCK_FRAMES)
        fire |= FIRE_SECONDARY;
    user->SetMouseState(fire);
}

Docking BotFlight::ShouldDock(ClientGameData* data, bool going_home)
{
    // A pilot out of ammunition is going home too.
    if (!going_home)
        return Docking::NO;
    const unsigned int selected = data->GetUserData()->GetSelectedObject();
    const Displayable* target = selected == 0 ? nullptr : FindById(data, selected);
    // Docking needs the headquarters selected, so it must lie inside the 6° cone ahead, and it
    // must be closer than DOCK_DISTANCE. TurnTowards aims at the nearest headquarters, so the
    // selection follows once the nose lines up.
    if (target != nullptr && IsHeadquarters(*target) && Length(Between(*data->MyShip(), *target)) < DOCK_DISTANCE)
        return Docking::AT_HEADQUARTERS;
    return Docking::NO;
}
