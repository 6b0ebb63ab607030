#pragma once

#include "Flight/Physics.h"
#include "Objects/Object.h"

// The sphere and weight of a world object's body, chosen by its kind and subtype; a kind or subtype the game
// does not know is a fatal error.
BodyShape BodyShapeOf(Object* object);
