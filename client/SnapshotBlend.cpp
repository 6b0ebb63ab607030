#include "SnapshotBlend.h"

#include "GameData/ClientGameData.h"
#include "Objects/Displayable.h"

#include <algorithm>
#include <cmath>

namespace
{
// A move longer than this in one tick is no flight but a jump (a respawn, a meteor set anew): no sliding.
constexpr float JUMP_DISTANCE = 5000;

ObjectPose PoseOf(const Displayable& object)
{
    return {object.GetX(),         object.GetY(),         object.GetZ(),        object.GetRotationW(),
            object.GetRotationX(), object.GetRotationY(), object.GetRotationZ()};
}

float Lerp(float a, float b, float part)
{
    return a + (b - a) * part;
}
} // namespace

ObjectPose BlendPoses(const ObjectPose& from, const ObjectPose& to, float part)
{
    part = std::clamp(part, 0.0f, 1.0f);
    ObjectPose pose;
    pose.x = Lerp(from.x, to.x, part);
    pose.y = Lerp(from.y, to.y, part);
    pose.z = Lerp(from.z, to.z, part);

    float dot = from.qw * to.qw + from.qx * to.qx + from.qy * to.qy + from.qz * to.qz;
    float sign = 1;
    if (dot < 0)
    {
        dot = -dot;
        sign = -1;
    }
    float from_weight = 1 - part, to_weight = part;
    // Far enough apart, the true arc; nearly the same orientation, a straight blend (renormalised below).
    if (dot < 0.9995f)
    {
        const float angle = std::acos(dot);
        const float sine = std::sin(angle);
        from_weight = std::sin((1 - part) * angle) / sine;
        to_weight = std::sin(part * angle) / sine;
    }
    to_weight *= sign;
    pose.qw = from.qw * from_weight + to.qw * to_weight;
    pose.qx = from.qx * from_weight + to.qx * to_weight;
    pose.qy = from.qy * from_weight + to.qy * to_weight;
    pose.qz = from.qz * from_weight + to.qz * to_weight;
    const float length = std::sqrt(pose.qw * pose.qw + pose.qx * pose.qx + pose.qy * pose.qy + pose.qz * pose.qz);
    if (length > 0)
        pose.qw /= length, pose.qx /= length, pose.qy /= length, pose.qz /= length;
    else // an explosion carries no orientation: its fields stay as the server sent them
        pose.qw = to.qw, pose.qx = to.qx, pose.qy = to.qy, pose.qz = to.qz;
    return pose;
}

float SnapshotBlend::PartOfTheWay(unsigned long long now_ms) const
{
    return tick_ms > 0 ? float(now_ms - snapshot_ms) / tick_ms : 1.0f;
}

void SnapshotBlend::TakeSnapshot(ClientGameData* data, unsigned long long now_ms)
{
    const float part = PartOfTheWay(now_ms);
    std::unordered_map<unsigned int, Way> next;
    data->SelectFirstObject();
    while (Object* object = data->GetNextObject())
    {
        Way way;
        way.to = PoseOf(*static_cast<Displayable*>(object));
        way.from = way.to;
        const auto known = ways.find(object->GetID());
        if (known != ways.end())
        {
            // Where it is drawn at this moment, whether or not a frame has shown it since the last snapshot.
            const ObjectPose now = BlendPoses(known->second.from, known->second.to, part);
            const float dx = way.to.x - now.x, dy = way.to.y - now.y, dz = way.to.z - now.z;
            if (dx * dx + dy * dy + dz * dz < JUMP_DISTANCE * JUMP_DISTANCE)
                way.from = now;
        }
        next[object->GetID()] = way;
    }
    ways.swap(next);
    snapshot_ms = now_ms;
}

void SnapshotBlend::Apply(ClientGameData* data, unsigned long long now_ms) const
{
    const float part = PartOfTheWay(now_ms);
    data->SelectFirstObject();
    while (Object* object = data->GetNextObject())
    {
        const auto way = ways.find(object->GetID());
        if (way == ways.end())
            continue;
        const ObjectPose pose = BlendPoses(way->second.from, way->second.to, part);
        static_cast<Displayable*>(object)->SetPose(pose.x, pose.y, pose.z, pose.qw, pose.qx, pose.qy, pose.qz);
    }
}

void SnapshotBlend::Forget()
{
    ways.clear();
}
