#pragma once

#include <ode/ode.h>

#include <vector>

// The physics of one game state: its dynamics world, the hashed collision space its spheres are in, the group
// that holds a step's contact joints, the counts of what moved, and the spheres made during a contact search.
class PhysicsWorld
{
public:
    PhysicsWorld();
    // Destroys the joint group, the space and the world; the bodies and spheres of the world's objects go first,
    // with their objects.
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    dWorldID GetWorldID() const { return world_id; }
    dSpaceID GetSpaceID() const { return space_id; }
    dJointGroupID GetContactJoints() const { return contact_joints; }

    // Counts the changes of what is where: an object added to or removed from the world, a body placed, a step.
    // Whoever keeps positions from one call to the next compares it.
    unsigned long long GetWorldChanges() const { return world_changes; }
    // Counts the moves only: a body placed, a step. Positions kept beside objects that are added and removed
    // with them stay true while it stands still.
    unsigned long long GetBodiesMoved() const { return bodies_moved; }
    // An object was added to the world or removed from it.
    void CountChange() { world_changes++; }
    // A body was placed, or the world stepped.
    void CountMove()
    {
        world_changes++;
        bodies_moved++;
    }

    // A new collision sphere in the space. ODE refuses new spheres in a space while it searches that space for
    // contacts: a sphere made during the search (for a hit's explosion, a dropped reward, a mission object) waits
    // outside the space, and joins it when Admit is called after the search, or when the next sphere is made
    // outside a search.
    dGeomID NewSphere(double radius);
    // The sphere is about to be destroyed: it no longer waits to join the space.
    void ForgetSphere(dGeomID sphere);
    bool SearchingContacts() const { return search_depth > 0; }
    // Puts the waiting spheres into the space. Only when the space is not being searched.
    void Admit();

private:
    friend class ContactSearch;

    dWorldID world_id;
    dSpaceID space_id;
    dJointGroupID contact_joints;
    unsigned long long world_changes = 0;
    unsigned long long bodies_moved = 0;
    int search_depth = 0;
    std::vector<dGeomID> waiting; // spheres made during a contact search, not yet in the space
};

// Marks the scope of one contact callback: the world's space is locked.
class ContactSearch
{
public:
    explicit ContactSearch(PhysicsWorld& searched_world) : world(searched_world) { world.search_depth++; }
    ~ContactSearch() { world.search_depth--; }
    ContactSearch(const ContactSearch&) = delete;
    ContactSearch& operator=(const ContactSearch&) = delete;

private:
    PhysicsWorld& world;
};
