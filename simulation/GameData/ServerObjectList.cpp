/*
 * Owns the server's objects as a singly linked list with a head, a tail and a cursor for passes
 * over it, and keeps side tables in step with the list. The side tables are a count per type, an
 * index of ships, creatures and stills with their ids, owners and positions, and a snapshot of
 * every object. Every addition goes through PutObject and every removal through Unlink. Both
 * report the change to the physics world, and Unlink also clears the pointers other objects hold
 * to the one leaving. DestroyObject finds its object by walking from the head, while
 * DeleteObjectsWhere removes many objects in one walk and then finds the new tail.
 */
#include "GameData/ServerGameData.h"

#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"
#include "Objects/WorldObjects.h"
#include "Physics/WorldBody.h"
#include "Platform/Fatal.h"

#include <algorithm>

namespace
{
bool IsShipCreatureOrStill(const Object* object)
{
    const char type = object->GetObjectType();
    return type == OBJECT_SPACESHIP || type == OBJECT_NPC || type == OBJECT_STILL;
}

// Where an object of `object_type` is counted in ServerGameData::objects_of_type.
int TypeSlot(char object_type)
{
    // Types 1 to OBJECT_NPC each count in their own slot. Anything else, 0 or a negative code
    // included, shares slot 0, which CountObjects reports as 0.
    return object_type > 0 && object_type <= OBJECT_NPC ? object_type : 0;
}

void ReadPosition(IndexedObject* entry)
{
    // An object with no physics body keeps the position the entry already had, which is (0, 0, 0)
    // for a new entry.
    if (const Physics* body = GetPhysics(entry->object))
    {
        const double* position = body->GetPosition();
        std::copy(position, position + 3, entry->position);
    }
}

IndexedObject Indexed(Object* object)
{
    // Only creatures and stills carry a sub type here; every other type gets 0.
    char sub_type = 0;
    if (object->GetObjectType() == OBJECT_NPC)
        sub_type = static_cast<Npc*>(object)->GetType();
    else if (object->GetObjectType() == OBJECT_STILL)
        sub_type = static_cast<StillObject*>(object)->GetType();
    IndexedObject entry{object, object->GetID(), object->GetObjectType(), sub_type, object->GetOwner(), {0, 0, 0}};
    ReadPosition(&entry);
    return entry;
}
} // namespace

ServerGameData::~ServerGameData()
{
    // The next link is read before the object is destroyed. The counts and index are left alone,
    // since the whole list is going.
    while (head != nullptr)
    {
        Object* next = head->GetNext();
        DestroyWorldObject(head);
        head = next;
    }
}

Object* ServerGameData::GetNextObject()
{
    // At the end of the list the cursor stays null, and every later call returns null until the
    // cursor is set again.
    Object* current = iterator;
    if (current != nullptr)
        iterator = current->GetNext();
    return current;
}

void ServerGameData::PutObject(Object* object)
{
    object->SetCreateTime(server_time);
    // Appending at `last` avoids a walk. The new object enters its type's count and, for ships,
    // creatures and stills, the index, with its position read now.
    if (head == nullptr)
        head = object;
    else
        last->SetNext(object);
    last = object;
    physics_world.CountChange();
    objects_of_type[TypeSlot(object->GetObjectType())]++;
    if (IsShipCreatureOrStill(object))
        ships_creatures_and_stills.push_back(Indexed(object));
    // A pass that has already handed out the old tail must still reach what is appended behind it.
    if (iterator == nullptr)
        iterator = object;
}

void ServerGameData::FindLast()
{
    // A full walk to rebuild the tail, needed after removals that may have taken the old tail
    // without updating `last`.
    last = head;
    while (last != nullptr && last->GetNext() != nullptr)
        last = last->GetNext();
}

void ServerGameData::DestroyObject(Object* object)
{
    Object* previous = nullptr;
    Object* current = head;
    // Finds the object together with its predecessor, which Unlink needs to relink the list; an
    // object not in the list ends the program.
    while (current != nullptr && current != object)
    {
        previous = current;
        current = current->GetNext();
    }
    if (current == nullptr)
        FatalExit(1, "Can not find the object to delete.\n");
    Unlink(current, previous);
    // Unlink leaves the tail to its caller. If the tail went, its predecessor is the new tail, or
    // null when the list is now empty.
    if (last == current)
        last = previous;
}

void ServerGameData::Unlink(Object* object, Object* previous)
{
    if (previous == nullptr)
        head = object->GetNext();
    else
        previous->SetNext(object->GetNext());
    physics_world.CountChange();
    objects_of_type[TypeSlot(object->GetObjectType())]--;
    // A pass over the list never stops on freed memory.
    if (iterator == object)
        iterator = object->GetNext();
    // PutObject indexed every object of these types, so its entry is there to erase.
    if (IsShipCreatureOrStill(object))
        ships_creatures_and_stills.erase(
            std::find_if(ships_creatures_and_stills.begin(), ships_creatures_and_stills.end(),
                         [object](const IndexedObject& entry) { return entry.object == object; }));
    // A ship can leave the world while a missile homes on it or its death explosion still burns:
    // nobody may keep pointing at freed memory.
    for (Object* other = head; other != nullptr; other = other->GetNext())
    {
        switch (other->GetObjectType())
        {
        case OBJECT_EXPLOSION:
            if (static_cast<Explosion*>(other)->GetParent() == object)
                static_cast<Explosion*>(other)->SetParent(nullptr);
            break;
        case OBJECT_WEAPON:
            if (static_cast<Weapon*>(other)->GetLocked() == object)
                static_cast<Weapon*>(other)->SetLocked(nullptr);
            break;
        case OBJECT_NPC:
            if (static_cast<Npc*>(other)->GetTarget() == object)
                static_cast<Npc*>(other)->SetTarget(nullptr);
            break;
        }
    }
    // The object is destroyed only after the list no longer reaches it and every reference found
    // above has been cleared.
    DestroyWorldObject(object);
}

void ServerGameData::DeleteAllObjectsOfUser(unsigned int user_id)
{
    DeleteObjectsWhere([user_id](const Object* object) { return object->GetOwner() == user_id; });
}

void ServerGameData::DeleteObjectsWhere(const std::function<bool(const Object*)>& doomed)
{
    Object* previous = nullptr;
    Object* current = head;
    while (current != nullptr)
    {
        // The next link is read first, since Unlink destroys the current object. `previous` moves
        // only past kept objects, so each removal links the survivors together.
        Object* next = current->GetNext();
        if (doomed(current))
            Unlink(current, previous);
        else
            previous = current;
        current = next;
    }
    // Unlink does not track the tail, so it is found again after the walk.
    FindLast();
}

int ServerGameData::CountObjects(char object_type) const
{
    const int slot = TypeSlot(object_type);
    // Unknown types report 0 rather than the shared slot's total.
    return slot == 0 ? 0 : objects_of_type[slot];
}

const std::vector<IndexedObject>& ServerGameData::GetShipsCreaturesAndStills()
{
    // Entries come and go with their objects, each read as it comes: only a move makes them all stale.
    if (index_positions_read_at != physics_world.GetBodiesMoved())
    {
        for (IndexedObject& entry : ships_creatures_and_stills)
            ReadPosition(&entry);
        index_positions_read_at = physics_world.GetBodiesMoved();
    }
    return ships_creatures_and_stills;
}

const std::vector<IndexedObject>& ServerGameData::GetEveryObject()
{
    // Rebuilt only when the physics world's change count differs from the one it was last built
    // at; a rebuild reads every object and its position in list order.
    if (every_object_read_at == physics_world.GetWorldChanges())
        return every_object;
    every_object.clear();
    for (Object* object = head; object != nullptr; object = object->GetNext())
        every_object.push_back(Indexed(object));
    every_object_read_at = physics_world.GetWorldChanges();
    return every_object;
}

Spaceship* ServerGameData::UserShip(unsigned int user_id)
{
    // Returns the first ship in the index that the user owns. A user whose ship has left the list
    // has none, which is what UserIsDead tests.
    for (const IndexedObject& entry : ships_creatures_and_stills)
        if (entry.type == OBJECT_SPACESHIP && entry.owner == user_id)
            return static_cast<Spaceship*>(entry.object);
    return nullptr;
}

bool ServerGameData::UserIsDead(unsigned int user_id)
{
    return UserShip(user_id) == nullptr;
}
