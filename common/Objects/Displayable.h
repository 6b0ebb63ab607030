#pragma once

#include "Objects/Object.h"

// The client's record of one object as the server last sent it.
class Displayable : public Object
{
public:
    Displayable(unsigned int owner, unsigned int id);
    // Releases the pilot's name.
    ~Displayable();
    Displayable(const Displayable&) = delete;
    Displayable& operator=(const Displayable&) = delete;
    // Frees a record held as an Object: every object a client holds is a Displayable.
    static void Destroy(Object* record) { delete static_cast<Displayable*>(record); }

    // One fill per mirrored kind; `name` (a malloc'ed text) is taken over.
    void CreateSpaceship(char* name, char ship_type, float x, float y, float z, float qw, float qx, float qy, float qz,
                         float speed, float health, float shield, char state, char frame, char pri_weapon_type,
                         int pri_weapon_count, char sec_weapon_type, int sec_weapon_count);
    void CreateWeapon(char weapon_type, float x, float y, float z, float qw, float qx, float qy, float qz);
    void CreateStillObject(char still_type, float x, float y, float z, float qw, float qx, float qy, float qz,
                           float health);
    void CreateExplosion(char explosion_type, float x, float y, float z, float nx, float ny, float nz, float radius,
                         float health, char frame);
    void CreateNpc(char npc_type, float x, float y, float z, float qw, float qx, float qy, float qz, float speed,
                   float health, char state, char frame);

    // Drawing (the client only; defined with the OpenGL code). Distances are measured from the viewer's
    // camera, which the graphics module sets every frame.
    static void SetViewer(float camera_x, float camera_y, float camera_z, unsigned int user_id);
    void Display();
    // 0 too far to draw (beyond 40000), 2 far (low detail, beyond 20000), 1 near.
    int DistanceCheck() const;
    void GLTranslate() const;
    void GLRotate() const;
    // The two bases are shown at any distance: beyond 100000 as a picture at 100000 in their direction
    // (true; the caller draws the picture), else at their place (false; the caller rotates and draws the model).
    bool GLMapTranslate() const;
    // A point of the object's own frame (+y nose, +z top) into world coordinates, in place.
    void GetRelativeCoordinates(float& px, float& py, float& pz) const;
    // A direction of the object's own frame into the world frame, in place.
    void GetRotatedCoordinates(float& dx, float& dy, float& dz) const;
    void GetPosition(float& px, float& py, float& pz) const;
    void GetNormal(float& nx, float& ny, float& nz) const;
    // The selection box from (nx, ny, nz) to (px, py, pz); a lock counter above 29 adds the pulse.
    static void DrawBox(unsigned int locked, float px, float nx, float py, float ny, float pz, float nz, float r,
                        float g, float b);
    static void LockedAnimation(unsigned int locked, float px, float nx, float py, float ny, float pz, float nz,
                                float r, float g, float b);

    char GetType() const { return object_type; }
    char GetSubType() const { return sub_type; }
    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetZ() const { return z; }
    float GetRa() const { return Ra; }
    float GetRx() const { return Rx; }
    float GetRy() const { return Ry; }
    float GetRz() const { return Rz; }
    // Where the object is drawn this frame, between the server's snapshots.
    void SetPose(float px, float py, float pz, float qw, float qx, float qy, float qz)
    {
        x = px, y = py, z = pz;
        Ra = qw, Rx = qx, Ry = qy, Rz = qz;
    }
    float GetNx() const { return Nx; }
    float GetNy() const { return Ny; }
    float GetNz() const { return Nz; }
    float GetHealth() const { return health; }
    void SetHealth(float value) { health = value; }
    float GetShield() const { return shield; }
    void SetShield(float value) { shield = value; }
    float GetSpeed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    float GetRadius() const { return radius; }
    void SetRadius(float value) { radius = value; }
    const char* GetName() const { return name; }
    // An explosion has no state, whatever the field holds.
    char GetState() const;
    char GetFrame() const { return frame; }
    void Select(bool value) { selected = value; }
    bool IsSelected() const { return selected; }
    void SetDistance(float value) { distance = value; }
    float GetDistance() const { return distance; }
    void Locked(unsigned int ticks) { locked = ticks; }
    unsigned int GetLocked() const { return locked; }
    char GetPriWeaponType() const { return pri_weapon_type; }
    void SetPriWeaponType(char type) { pri_weapon_type = type; }
    char GetSecWeaponType() const { return sec_weapon_type; }
    void SetSecWeaponType(char type) { sec_weapon_type = type; }
    int GetPriWeaponCount() const { return pri_weapon_count; }
    void SetPriWeaponCount(int count) { pri_weapon_count = count; }
    int GetSecWeaponCount() const { return sec_weapon_count; }
    void SetSecWeaponCount(int count) { sec_weapon_count = count; }

private:
    // Every fill starts from a record with nothing selected and no name.
    void Reset(char type, char subtype, float x, float y, float z);

    float distance = 0;
    bool selected = false;
    unsigned int locked = 0; // client ticks the target has stayed selected
    float x = 0, y = 0, z = 0;
    float Ra = 0, Rx = 0, Ry = 0, Rz = 0;
    float Nx = 0, Ny = 0, Nz = 0;
    float health = 0, shield = 0, speed = 0, radius = 0;
    char object_type = 0;
    char sub_type = 0;
    char state = 0, frame = 0;
    char* name = nullptr;
    int pri_weapon_count = 0, sec_weapon_count = 0;
    char pri_weapon_type = 0, sec_weapon_type = 0;
};
