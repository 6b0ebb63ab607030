#pragma once

#include "Objects/ObjectRecord.h"

class Object;

// The snapshot record of one of the world's objects (a ship, shot, still object, explosion or creature) as a
// player's view shows it. An object of a kind a snapshot does not carry gives a record of that kind and nothing
// more, which EncodeModule::PutObjectRecord writes as nothing.
ObjectRecord RecordOf(const Object& object);
