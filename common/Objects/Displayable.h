#pragma once

#include "Objects/Object.h"
#include "Objects/ObjectRecord.h"

#include <array>

// The client's copy of one object as the server last sent it, and what the player does with it (selection,
// lock-on, distance).
class Displayable : public Object
{
public:
    // The object `first_record` shows, with nothing selected; its owner and id are the record's.
    explicit Displayable(const ObjectRecord& first_record);
    Displayable(const Displayable&) = delete;
    Displayable& operator=(const Displayable&) = delete;
    // Frees a record held as an Object: every object a client holds is a Displayable.
    static void Destroy(Object* record) { delete static_cast<Displayable*>(record); }

    // Shows what `next_record` records from now on, with nothing selected: every field but the owner and id, which
    // stay the object's own.
    void Fill(const ObjectRecord& next_record);
    const ObjectRecord& GetRecord() const { return record; }

    // A point of the object's own frame (+y nose, +z top) into world coordinates, in place.
    void GetRelativeCoordinates(float& px, float& py, float& pz) const;
    // A direction of the object's own frame into the world frame, in place.
    void GetRotatedCoordinates(float& dx, float& dy, float& dz) const;
    void GetPosition(float& px, float& py, float& pz) const;
    void GetNormal(float& nx, float& ny, float& nz) const;
    // The orientation as a matrix R, row by row, that maps the object's own frame to the world: world = R · v.
    using Rotation = std::array<double, 9>;
    Rotation GetRotationMatrix() const;

    // The record's fields as the client's code reads them: numbers in single precision, as they came.
    char GetType() const { return record.kind; }
    char GetSubType() const { return record.subtype; }
    float GetX() const { return float(record.position.x); }
    float GetY() const { return float(record.position.y); }
    float GetZ() const { return float(record.position.z); }
    float GetRotationW() const { return float(record.rotation.w); }
    float GetRotationX() const { return float(record.rotation.x); }
    float GetRotationY() const { return float(record.rotation.y); }
    float GetRotationZ() const { return float(record.rotation.z); }
    // Where the object is drawn this frame, between the server's snapshots.
    void SetPose(float px, float py, float pz, float qw, float qx, float qy, float qz)
    {
        record.position = {px, py, pz};
        record.rotation = {qw, qx, qy, qz};
    }
    float GetNx() const { return float(record.normal.x); }
    float GetNy() const { return float(record.normal.y); }
    float GetNz() const { return float(record.normal.z); }
    float GetHealth() const { return record.health; }
    void SetHealth(float value) { record.health = value; }
    float GetShield() const { return record.shield; }
    void SetShield(float value) { record.shield = value; }
    float GetSpeed() const { return record.speed; }
    void SetSpeed(float value) { record.speed = value; }
    float GetRadius() const { return record.radius; }
    void SetRadius(float value) { record.radius = value; }
    // A ship's pilot's name; null for every other kind.
    const char* GetName() const { return record.kind == OBJECT_SPACESHIP ? record.pilot.c_str() : nullptr; }
    // An explosion has no state, whatever the field holds.
    char GetState() const { return record.kind == OBJECT_EXPLOSION ? 0 : record.state; }
    char GetFrame() const { return record.frame; }
    void Select(bool value) { selected = value; }
    bool IsSelected() const { return selected; }
    void SetDistance(float value) { distance = value; }
    float GetDistance() const { return distance; }
    void Locked(unsigned int ticks) { locked = ticks; }
    unsigned int GetLocked() const { return locked; }
    char GetPriWeaponType() const { return record.pri_weapon_type; }
    void SetPriWeaponType(char weapon_type) { record.pri_weapon_type = weapon_type; }
    char GetSecWeaponType() const { return record.sec_weapon_type; }
    void SetSecWeaponType(char weapon_type) { record.sec_weapon_type = weapon_type; }
    int GetPriWeaponCount() const { return record.pri_weapon_count; }
    void SetPriWeaponCount(int count) { record.pri_weapon_count = count; }
    int GetSecWeaponCount() const { return record.sec_weapon_count; }
    void SetSecWeaponCount(int count) { record.sec_weapon_count = count; }

private:
    ObjectRecord record;
    float distance = 0;
    bool selected = false;
    unsigned int locked = 0; // client ticks the target has stayed selected
};
