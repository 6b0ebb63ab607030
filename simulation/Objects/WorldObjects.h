#pragma once

#include "Objects/Object.h"

// Frees one of the world's objects (ship, weapon, still object, explosion, creature) through its concrete class.
// It must already be out of its list.
void DestroyWorldObject(Object* object);
