#pragma once

class Object;
class WorldBody;

// The rigid body of a server object (ship, projectile, still object, explosion or creature); null for others.
WorldBody* GetPhysics(Object* object);
