// The same world from the same start runs the same way, wherever in memory its creatures live.
#include "Flight/Physics.h"
#include "GameData/ServerGameData.h"
#include "Objects/Npc.h"
#include "Objects/ObjectPhysics.h"
#include "World/World.h"

#include "GameStateTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
struct ObjectState
{
    unsigned int id;
    char type;
    double x, y, z;

    bool operator==(const ObjectState& other) const
    {
        return std::tie(id, type, x, y, z) == std::tie(other.id, other.type, other.x, other.y, other.z);
    }
};

// Every object's id, kind and place after `ticks` of a world without players, laid out from seed 1.
std::vector<ObjectState> RunWorld(int ticks)
{
    GameState state;
    World world{state.data.get()};
    srand(1);
    world.InitializeWorld();
    for (int tick = 0; tick < ticks; tick++)
    {
        state.data->HandleNpcs();
        state.physics.UpdateTheWorld();
        state.data->IncrementTime();
        world.HandleTheWorld();
    }
    std::vector<ObjectState> objects;
    for (Object* object = state.data->GetFirstObject(); object != nullptr; object = object->GetNext())
    {
        const Physics* body = GetPhysics(object);
        const double* at = body != nullptr ? body->GetPosition() : nullptr;
        objects.push_back({object->GetID(), object->GetObjectType(), at ? at[0] : 0, at ? at[1] : 0, at ? at[2] : 0});
    }
    return objects;
}
} // namespace

TEST(ReproducibleWorld, TwoRunsFromTheSameStartEndIdentical)
{
    const std::vector<ObjectState> first = RunWorld(300);
    // Memory the first run's creatures had is taken now, so the second run's live at other addresses, as in
    // another process: what they decide must not depend on where they are.
    std::vector<std::unique_ptr<char[]>> taken;
    for (int i = 0; i < 200; i++)
        taken.emplace_back(new char[sizeof(Npc)]);
    const std::vector<ObjectState> second = RunWorld(300);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
}
