/*
 * Checks that CollideInListOrder on a hashed space reports exactly the pairs, in the same order,
 * that dSpaceCollide reports on an all-pairs space holding the same spheres. The fixture builds
 * both spaces from one seeded random history, so index i names the same sphere in each. The
 * callback records pairs by that index and disables some geoms during the search, so both searches
 * must respect disables made mid-walk. A second round, after re-enabling and moving geoms, checks
 * that they still agree.
 */
#include "Physics/ListOrderCollide.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace
{
// The game's collision radii, from the smallest shot to the Sylan mother.
constexpr double RADII[] = {20, 35, 40, 45, 60, 80, 90, 100, 120, 140, 150, 260, 1700, 7700, 13000};

// Pairs are kept in callback order, so comparing two recordings checks order as well as
// membership; disabled counts every disable call made.
struct Recording
{
    std::vector<std::pair<size_t, size_t>> pairs;
    int disabled = 0;
};

size_t IndexOf(dGeomID geom)
{
    // The geom's data holds the creation index that SetUp stored as an integer in the pointer.
    return reinterpret_cast<size_t>(dGeomGetData(geom));
}

// Records each pair and, as hits do, disables some geoms on the way: those must drop out of later pairs.
void RecordAndDisable(void* data, dGeomID first, dGeomID second)
{
    Recording* recording = static_cast<Recording*>(data);
    const size_t a = IndexOf(first), b = IndexOf(second);
    recording->pairs.emplace_back(a, b);
    // For a=0, b=5 this holds (5 % 5 == 0) and the second geom is disabled; for a=3, b=8 the test
    // below holds (11 % 11 == 0) and the first is; one pair can trigger both.
    if ((a * 7 + b) % 5 == 0)
    {
        dGeomDisable(second);
        recording->disabled++;
    }
    if ((a + b) % 11 == 0)
    {
        dGeomDisable(first);
        recording->disabled++;
    }
}

// The same crowded world built twice, into an all-pairs space and a hashed one, with the same history of
// additions, moves (a moved geom goes to the front of its space's list), removals and disabled geoms.
class TwoSpaces : public ::testing::TestWithParam<unsigned>
{
protected:
    void SetUp() override
    {
        dInitODE2(0);
        simple = dSimpleSpaceCreate(nullptr);
        hashed = dHashSpaceCreate(nullptr);
        // Hash cells span 2^6 = 64 to 2^15 = 32768, so even the 13000 radius sphere fits in a
        // cell.
        dHashSpaceSetLevels(hashed, 6, 15);
        std::mt19937 random(GetParam());
        std::uniform_real_distribution<double> place(-4000, 4000);
        std::uniform_int_distribution<size_t> radius(0, std::size(RADII) - 1);
        for (size_t i = 0; i < 400; i++)
        {
            const double r = RADII[radius(random)], x = place(random), y = place(random), z = place(random);
            // Sphere i gets the same radius, position and index in both spaces, added in the same
            // order.
            for (auto [space, geoms] : {std::pair{simple, &simple_geoms}, std::pair{hashed, &hashed_geoms}})
            {
                dGeomID sphere = dCreateSphere(space, r);
                dGeomSetData(sphere, reinterpret_cast<void*>(i));
                dGeomSetPosition(sphere, x, y, z);
                geoms->push_back(sphere);
            }
        }
        std::uniform_int_distribution<size_t> any(0, 399);
        for (int step = 0; step < 300; step++)
        {
            const size_t i = any(random);
            const double x = place(random), y = place(random), z = place(random);
            // Each move is mirrored in both spaces so their histories stay identical.
            dGeomSetPosition(simple_geoms[i], x, y, z);
            dGeomSetPosition(hashed_geoms[i], x, y, z);
        }
        for (int step = 0; step < 30; step++)
        {
            const size_t i = any(random);
            // Even steps destroy and odd steps disable; a destroyed slot is skipped, and an even
            // step may destroy a geom that an earlier odd step disabled.
            if (step % 2 == 0 && simple_geoms[i] != nullptr)
            {
                dGeomDestroy(simple_geoms[i]);
                dGeomDestroy(hashed_geoms[i]);
                // Nulling both slots keeps later steps and the test's re-enable loop away from
                // destroyed geoms.
                simple_geoms[i] = hashed_geoms[i] = nullptr;
            }
            else if (simple_geoms[i] != nullptr)
            {
                dGeomDisable(simple_geoms[i]);
                dGeomDisable(hashed_geoms[i]);
            }
        }
    }

    void TearDown() override
    {
        // ODE spaces destroy their geoms by default, so this also frees every remaining sphere.
        dSpaceDestroy(simple);
        dSpaceDestroy(hashed);
    }

    dSpaceID simple = nullptr, hashed = nullptr;
    std::vector<dGeomID> simple_geoms, hashed_geoms;
};

TEST_P(TwoSpaces, AHashedSpaceInListOrderHandsOverThePairsOfAnAllPairsSearch)
{
    Recording all_pairs, list_order;
    dSpaceCollide(simple, &all_pairs, RecordAndDisable);
    CollideInListOrder(hashed, &list_order, RecordAndDisable);
    // These guards keep the comparison from passing on a near-empty or disable-free search.
    ASSERT_GT(all_pairs.pairs.size(), 100u) << "the world is crowded enough to show the order";
    ASSERT_GT(all_pairs.disabled, 10);
    EXPECT_EQ(list_order.pairs, all_pairs.pairs);
    EXPECT_EQ(list_order.disabled, all_pairs.disabled);

    // A second search, after everything was enabled again and moved, still agrees.
    for (size_t i = 0; i < simple_geoms.size(); i++)
        if (simple_geoms[i] != nullptr)
        {
            dGeomEnable(simple_geoms[i]);
            dGeomEnable(hashed_geoms[i]);
            if (i % 3 == 0)
            {
                const dReal* at = dGeomGetPosition(simple_geoms[i]);
                // Rotating the coordinates moves the geom to (y, z, x), read from the simple copy
                // so both copies land on the same point.
                const double x = at[1], y = at[2], z = at[0];
                dGeomSetPosition(simple_geoms[i], x, y, z);
                dGeomSetPosition(hashed_geoms[i], x, y, z);
            }
        }
    Recording again_all_pairs, again_list_order;
    dSpaceCollide(simple, &again_all_pairs, RecordAndDisable);
    CollideInListOrder(hashed, &again_list_order, RecordAndDisable);
    EXPECT_EQ(again_list_order.pairs, again_all_pairs.pairs);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoSpaces, ::testing::Values(1u, 2u, 3u, 4u, 5u));

TEST(ListOrderCollide, AnEmptySpaceCallsNothing)
{
    dInitODE2(0);
    dSpaceID space = dHashSpaceCreate(nullptr);
    Recording recording;
    // An empty hashed space must produce no callbacks at all.
    CollideInListOrder(space, &recording, RecordAndDisable);
    EXPECT_TRUE(recording.pairs.empty());
    dSpaceDestroy(space);
}
} // namespace
