#pragma once

#include <ode/ode.h>

// Calls `callback` for every pair of geoms of `space` whose boxes touch, in exactly the order, and with the
// two geoms in exactly the roles, that a simple (all pairs) space would use: pairs by the first geom's place
// in the space's list, then the second's; a geom that the callback disables is left out of the pairs still to
// come, as that search leaves it out. The space may hash: the touching pairs are found quickly, then put in
// that order, so that a crowded world costs far less than all pairs while every contact is handled as before.
void CollideInListOrder(dSpaceID space, void* data, dNearCallback* callback);
