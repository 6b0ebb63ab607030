#pragma once

class Object;
class Physics;

// The rigid body of a server object (ship, projectile, still object, explosion or creature); null for others.
Physics* GetPhysics(Object* object);
