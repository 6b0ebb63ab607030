#include "Physics/ListOrderCollide.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
using GeomPair = std::pair<dGeomID, dGeomID>;

void CollectPair(void* data, dGeomID first, dGeomID second)
{
    static_cast<std::vector<GeomPair>*>(data)->emplace_back(first, second);
}
} // namespace

void CollideInListOrder(dSpaceID space, void* data, dNearCallback* callback)
{
    // The pairs are kept between calls: a busy world finds about as many every tick.
    static std::vector<GeomPair> pairs;
    pairs.clear();
    dSpaceCollide(space, &pairs, CollectPair);
    if (pairs.empty())
        return;

    // Each geom's place in the space's list (the space walks its list from the start for sequential reads).
    static std::unordered_map<dGeomID, int> place;
    place.clear();
    const int count = dSpaceGetNumGeoms(space);
    for (int i = 0; i < count; i++)
        place[dSpaceGetGeom(space, i)] = i;

    for (GeomPair& pair : pairs)
        if (place[pair.first] > place[pair.second])
            std::swap(pair.first, pair.second);
    std::sort(pairs.begin(), pairs.end(), [](const GeomPair& a, const GeomPair& b) {
        const int a_first = place[a.first], b_first = place[b.first];
        return a_first != b_first ? a_first < b_first : place[a.second] < place[b.second];
    });

    // An all-pairs search looks whether the first geom is enabled once, when it comes to it, and whether the
    // second is at every pair.
    dGeomID first = nullptr;
    bool first_enabled = false;
    for (const GeomPair& pair : pairs)
    {
        if (pair.first != first)
        {
            first = pair.first;
            first_enabled = dGeomIsEnabled(first) != 0;
        }
        if (first_enabled && dGeomIsEnabled(pair.second))
            callback(data, pair.first, pair.second);
    }
}
