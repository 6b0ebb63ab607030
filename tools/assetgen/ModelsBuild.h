#pragma once

#include "Mesh.h"

// Builders of every model, in the object's frame (nose +y, top +z). `low` builds the far, low-detail version.
Mesh BuildLightFighter();
Mesh BuildMediumFighter();
Mesh BuildHeavyFighter();
Mesh BuildRocket();
Mesh BuildThornback(bool low);
Mesh BuildThornbackKing(bool low);
Mesh BuildBreeder(bool low);
Mesh BuildBreed(bool low);
Mesh BuildDrone(bool low);
Mesh BuildMeteor(bool large);
Mesh BuildPickup(int kind); // 0 credits, 1 health, 2 shield, 3 tritium
Mesh BuildLair();
Mesh BuildHeadquarters();
Mesh BuildSylanMother();
Mesh BuildHangarFloor();
