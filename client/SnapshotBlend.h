#pragma once

#include <unordered_map>

class ClientGameData;

// An object's place and orientation (a unit quaternion w, x, y, z).
struct ObjectPose
{
    float x = 0, y = 0, z = 0;
    float qw = 1, qx = 0, qy = 0, qz = 0;
};

// The way from `from` to `to` at `part` (0 to 1): positions in a straight line, orientations the short way
// round (a quaternion and its negative are the same orientation).
ObjectPose BlendPoses(const ObjectPose& from, const ObjectPose& to, float part);

// Frames come at the display's pace, snapshots at the server's. Each object, keyed by its id, goes in one tick
// from where it was being drawn when the newest snapshot came to where that snapshot puts it, so the world is drawn
// about a tick behind the newest snapshot and moves smoothly between snapshots. An object new in the snapshot
// appears where it is; one the snapshot no longer holds is gone with it. A snapshot that comes late leaves
// every object where the newest put it until the next one.
class SnapshotBlend
{
public:
    explicit SnapshotBlend(float server_tick_ms) : tick_ms(server_tick_ms) {}

    // The snapshot's objects in `data` are fresh from the server, arrived at `now_ms`.
    void TakeSnapshot(ClientGameData* data, unsigned long long now_ms);
    // Moves every object of the snapshot (not the player's own ship) to where it is drawn at `now_ms`.
    void Apply(ClientGameData* data, unsigned long long now_ms) const;
    // A new flight: nothing is on its way anywhere.
    void Forget();

private:
    struct Way
    {
        ObjectPose from, to;
    };

    // How far along its way each object is at `now_ms`: 0 when the newest snapshot came, 1 a tick later.
    float PartOfTheWay(unsigned long long now_ms) const;

    float tick_ms;
    unsigned long long snapshot_ms = 0;
    std::unordered_map<unsigned int, Way> ways; // keyed by object id
};
