/*
 * Tests of the server game data's object list, checked only through its public calls. The list is
 * singly linked from a head, and a remembered tail lets new objects be appended behind the last
 * one. Around it the game data keeps per-kind counts, two indexes in list order (ships, creatures
 * and stills; and every object), and a cursor for passes that objects may be destroyed or appended
 * during. Each removal clears pointers held by explosions, missiles and creatures. The fixture
 * builds on GameStateTest, which provides data, physics, physics_world, Put and GetPhysics.
 */
#include "GameData/ServerGameData.h"
#include "Objects/Displayable.h"
#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"
#include "Physics/PhysicsModule.h"

#include "GameStateTest.h"

#include "FatalOnStderr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
// Fixture whose helpers create objects through Put and read the list back by walking it from the
// head. This way no check depends on the cursor that Pass moves.
class ObjectList : public GameStateTest
{
protected:
    // A plain object of the world, or of a user.
    StillObject* Rock(unsigned int owner = 0)
    {
        // GetNextID gives each rock a fresh id, and the empty braces leave its position at the
        // default.
        return Put(new StillObject(physics_world, owner, data->GetNextID(), STILL_SMALL_METEOR, {}));
    }

    Spaceship* Ship(unsigned int user_id)
    {
        // user_id fills two of the constructor's parameters. UserShip(user_id) later finds the
        // ship by that id.
        return Put(new Spaceship(physics_world, data->GetUserData(user_id), user_id, user_id, SHIP_CHEETAH, {}, 1, 1, 0,
                                 0, 0, 0));
    }

    // Follows GetNext from the head until it reaches null, so the result is the list in link
    // order.
    std::vector<Object*> Objects() const
    {
        std::vector<Object*> objects;
        for (Object* object = data->GetFirstObject(); object != nullptr; object = object->GetNext())
            objects.push_back(object);
        return objects;
    }

    // The list ends with `object`, and the next object put in is linked behind it.
    void ExpectLast(Object* object)
    {
        ASSERT_FALSE(Objects().empty());
        EXPECT_EQ(Objects().back(), object);
        // The probe checks the remembered tail. If the tail still pointed at a removed object, the
        // probe would not be linked behind `object`.
        Object* probe = Rock();
        EXPECT_EQ(object->GetNext(), probe);
        EXPECT_EQ(Objects().back(), probe);
    }

    // One full pass, calling `handle` on each object it returns.
    template <class F>
    std::vector<Object*> Pass(F handle)
    {
        std::vector<Object*> seen;
        // The cursor is reset first. GetNextObject then returns null once the pass has gone past
        // the tail.
        data->SelectFirstObject();
        while (Object* object = data->GetNextObject())
        {
            seen.push_back(object);
            handle(object);
        }
        return seen;
    }
};

TEST_F(ObjectList, FirstObjectIsBothHeadAndLast)
{
    // A fresh fixture starts with no objects.
    EXPECT_EQ(data->GetFirstObject(), nullptr);
    StillObject* rock = Rock();
    EXPECT_EQ(data->GetFirstObject(), rock);
    EXPECT_EQ(rock->GetNext(), nullptr);
    ExpectLast(rock);
}

TEST_F(ObjectList, PutObjectStampsTheServerTime)
{
    StillObject* early = Rock();
    // The server time advances 57 ticks between the two puts, so it reads 0 at the first put and
    // 57 at the second.
    for (int tick = 0; tick < 57; tick++)
        data->IncrementTime();
    StillObject* late = Rock();
    EXPECT_EQ(early->GetCreateTime(), 0u);
    EXPECT_EQ(late->GetCreateTime(), 57u);
}

TEST_F(ObjectList, DestroyingTheOnlyObjectEmptiesTheList)
{
    StillObject* rock = Rock();
    data->DestroyObject(rock);
    EXPECT_EQ(data->GetFirstObject(), nullptr);
    // Nothing is left pointing at the freed object: the next one starts a new list.
    StillObject* next = Rock();
    EXPECT_EQ(Objects(), std::vector<Object*>{next});
}

TEST_F(ObjectList, DestroyingTheLastObjectMakesItsPredecessorLast)
{
    StillObject* first = Rock();
    StillObject* second = Rock();
    // The third rock is destroyed right after it is put in, so the tail has to move back to
    // `second`.
    data->DestroyObject(Rock());
    EXPECT_EQ(Objects(), (std::vector<Object*>{first, second}));
    ExpectLast(second);
}

TEST_F(ObjectList, DestroyingTheHeadOrAMiddleObjectRelinksTheRest)
{
    StillObject* a = Rock();
    StillObject* b = Rock();
    StillObject* c = Rock();
    StillObject* d = Rock();
    // A middle object is removed first, then the head. The head removal must move the head pointer
    // on to c.
    data->DestroyObject(b);
    EXPECT_EQ(Objects(), (std::vector<Object*>{a, c, d}));
    data->DestroyObject(a);
    EXPECT_EQ(Objects(), (std::vector<Object*>{c, d}));
    EXPECT_EQ(data->GetFirstObject(), c);
    ExpectLast(d);
}

TEST_F(ObjectList, DeleteAllObjectsOfUserRemovesEveryOneOfThemAndNothingElse)
{
    Spaceship* ship = Ship(7);
    Weapon* shot = Put(new Weapon(physics_world, 7, data->GetNextID(), WEAPON_FLARE, {}, {}, {}, nullptr));
    Npc* drone = Put(new Npc(physics_world, 7, data->GetNextID(), NPC_DRONE, {}));
    StillObject* world_rock = Rock(0);
    Spaceship* other_ship = Ship(8);
    Weapon* late_shot = Put(new Weapon(physics_world, 7, data->GetNextID(), WEAPON_LIGHTBEAMS, {}, {}, {}, nullptr));
    // The explosion's owner is 0 even though its parent is user 7's ship, so deleting user 7's
    // objects keeps it.
    Explosion* burning = Put(new Explosion(physics_world, 0, data->GetNextID(), 73, ship, {}));
    Weapon* last_shot = Put(new Weapon(physics_world, 7, data->GetNextID(), WEAPON_FLARE, {}, {}, {}, nullptr));
    (void)shot, (void)drone, (void)late_shot, (void)last_shot;

    data->DeleteAllObjectsOfUser(7);
    EXPECT_EQ(data->GetFirstObject(), world_rock);
    // The survivors keep their relative order. Only the links around the removed objects change.
    EXPECT_EQ(Objects(), (std::vector<Object*>{world_rock, other_ship, burning}));
    ExpectLast(burning);
    EXPECT_EQ(data->UserShip(7), nullptr);
    EXPECT_EQ(data->UserShip(8), other_ship);

    // A user with nothing in the world changes nothing.
    const std::vector<Object*> before = Objects();
    // User 9 owns nothing, so the list is left exactly as it was.
    data->DeleteAllObjectsOfUser(9);
    EXPECT_EQ(Objects(), before);
}

// The counts the operator's metrics read every tick are kept as objects come and go, never by walking the list.
TEST_F(ObjectList, ObjectsOfEachKindAreCountedAsTheyComeAndGo)
{
    // The order of this array matches the order of each expected-count vector below.
    const char kinds[] = {OBJECT_SPACESHIP, OBJECT_WEAPON, OBJECT_STILL, OBJECT_EXPLOSION, OBJECT_NPC};
    const auto expect_counts = [&](const char* after, std::vector<int> expected) {
        // sizeof gives the element count here because the elements are chars.
        for (size_t kind = 0; kind < sizeof(kinds); kind++)
        {
            int in_list = 0;
            for (const Object* object : Objects())
                in_list += object->GetObjectType() == kinds[kind];
            // The kept count must equal a count made by walking the list.
            EXPECT_EQ(data->CountObjects(kinds[kind]), in_list) << after << ", kind " << int(kinds[kind]);
            EXPECT_EQ(in_list, expected[kind]) << after << ", kind " << int(kinds[kind]);
        }
        EXPECT_EQ(data->CountObjects(0), 0) << "no kind";
        // A ship sub-type code passed as an object kind must count nothing.
        EXPECT_EQ(data->CountObjects(SHIP_CHEETAH), 0) << "a ship's type is no kind of object";
    };
    expect_counts("nothing put in", {0, 0, 0, 0, 0});
    Spaceship* ship = Ship(7);
    Put(new Weapon(physics_world, 7, data->GetNextID(), WEAPON_FLARE, {}, {}, {}, nullptr));
    Put(new Npc(physics_world, 7, data->GetNextID(), NPC_DRONE, {}));
    StillObject* rock = Rock(0);
    Rock(0);
    Ship(8);
    Explosion* burning = Put(new Explosion(physics_world, 0, data->GetNextID(), EXPLOSION_SHIP, ship, {}));
    Put(new Weapon(physics_world, 8, data->GetNextID(), WEAPON_LIGHTBEAMS, {}, {}, {}, nullptr));
    // Ships 7 and 8 make 2, the flare and the lightbeams make 2 weapons, two rocks, one explosion
    // and the drone.
    expect_counts("put in", {2, 2, 2, 1, 1});
    data->DestroyObject(rock);
    data->DestroyObject(burning);
    // One rock and the explosion are gone: {2, 2, 1, 0, 1}.
    expect_counts("two destroyed", {2, 2, 1, 0, 1});
    data->DeleteAllObjectsOfUser(7);
    // User 7 loses the ship, the flare and the drone. Ship 8, its lightbeams and the other rock
    // remain: {1, 1, 1, 0, 0}.
    expect_counts("a user's deleted", {1, 1, 1, 0, 0});
    // A predicate that is always true removes everything, and every count must drop to zero.
    data->DeleteObjectsWhere([](const Object*) { return true; });
    expect_counts("all deleted", {0, 0, 0, 0, 0});
}

TEST_F(ObjectList, DeleteAllObjectsOfTheOnlyUserEmptiesTheList)
{
    Ship(4);
    Put(new Weapon(physics_world, 4, data->GetNextID(), WEAPON_FLARE, {}, {}, {}, nullptr));
    data->DeleteAllObjectsOfUser(4);
    EXPECT_EQ(data->GetFirstObject(), nullptr);
    StillObject* next = Rock();
    EXPECT_EQ(Objects(), std::vector<Object*>{next});
}

TEST_F(ObjectList, TheIndexOfShipsCreaturesAndStillsFollowsTheListInOrder)
{
    // Reads the index back and checks that each entry's type and owner match its object.
    auto index = [this] {
        std::vector<Object*> objects;
        for (const IndexedObject& entry : data->GetShipsCreaturesAndStills())
        {
            objects.push_back(entry.object);
            EXPECT_EQ(entry.type, entry.object->GetObjectType());
            EXPECT_EQ(entry.owner, entry.object->GetOwner());
        }
        return objects;
    };
    // What the index should hold: the list with its weapons and explosions left out.
    auto filtered_list = [this] {
        std::vector<Object*> kept;
        for (Object* object : Objects())
            if (object->GetObjectType() != OBJECT_WEAPON && object->GetObjectType() != OBJECT_EXPLOSION)
                kept.push_back(object);
        return kept;
    };
    Spaceship* ship = Ship(7);
    Put(new Weapon(physics_world, 7, data->GetNextID(), WEAPON_FLARE, {}, {}, {}, nullptr));
    Npc* drone = Put(new Npc(physics_world, 7, data->GetNextID(), NPC_DRONE, {}));
    StillObject* rock = Rock();
    Npc* breeder = Put(new Npc(physics_world, 0, data->GetNextID(), NPC_BREED, {}));
    Put(new Explosion(physics_world, 0, data->GetNextID(), 73, ship, {}));
    Spaceship* other_ship = Ship(8);
    // The flare and the explosion are left out, while creatures and stills of both users and of
    // the world are kept.
    EXPECT_EQ(index(), (std::vector<Object*>{ship, drone, rock, breeder, other_ship}));
    const std::vector<IndexedObject>& entries = data->GetShipsCreaturesAndStills();
    // Entries carry sub-types: index 1 is the drone, 2 the rock and 3 the breeder.
    EXPECT_EQ(entries[1].sub_type, NPC_DRONE);
    EXPECT_EQ(entries[2].sub_type, STILL_SMALL_METEOR);
    EXPECT_EQ(entries[3].sub_type, NPC_BREED);

    data->DestroyObject(rock);
    data->DestroyObject(other_ship); // the last of the index, though not of the list
    // Removing the last entry of the index, which is not the list's tail, must still leave the
    // index matching the list.
    EXPECT_EQ(index(), filtered_list());
    data->DeleteAllObjectsOfUser(7);
    EXPECT_EQ(index(), (std::vector<Object*>{breeder}));
    // A rock put in after the removals is appended behind the breeder in the index too.
    StillObject* new_rock = Rock();
    EXPECT_EQ(index(), (std::vector<Object*>{breeder, new_rock}));
    EXPECT_EQ(index(), filtered_list());
}

TEST_F(ObjectList, TheIndexKeepsWhereEachObjectIsThroughPlacingsAndSteps)
{
    Spaceship* ship = Ship(7);
    Npc* breed = Put(new Npc(physics_world, 0, data->GetNextID(), NPC_BREED, {100, 200, 300}));
    // Every entry's stored position must equal its object's current physics position.
    auto expect_index_true = [this] {
        for (const IndexedObject& entry : data->GetShipsCreaturesAndStills())
        {
            const double* position = GetPhysics(entry.object)->GetPosition();
            EXPECT_EQ(std::vector<double>(entry.position, entry.position + 3),
                      std::vector<double>(position, position + 3));
        }
    };
    expect_index_true();
    // The breeder is entry 1 and was created with z = 300.
    EXPECT_EQ(data->GetShipsCreaturesAndStills()[1].position[2], 300);

    // A direct placing, with no physics step, must still show in the index.
    breed->physics.SetPosition(-5000, 0, 40);
    expect_index_true();
    ship->physics.SetLinearVelocity(0, 3000, 0);
    // A step moves the ship along +y at 3000, so its indexed y becomes positive.
    physics.UpdateTheWorld();
    EXPECT_GT(data->GetShipsCreaturesAndStills()[0].position[1], 0);
    expect_index_true();
    // One added between moves is where it was made; the others have not gone stale meanwhile.
    Put(new Npc(physics_world, 0, data->GetNextID(), NPC_DRONE, {9, 8, 7}));
    expect_index_true();
    // The ship is destroyed before a step, so the step must not refresh an entry that is gone.
    data->DestroyObject(ship);
    physics.UpdateTheWorld();
    expect_index_true();
}

// The index of every object is what the snapshots of a round read: it must hold the whole list, in order, with
// each object's id, kind, subtype, owner and place as they are now, whatever was added, removed, placed or stepped.
TEST_F(ObjectList, TheIndexOfEveryObjectFollowsTheListAndWhereEachObjectIs)
{
    auto expect_index_true = [this] {
        std::vector<Object*> indexed;
        for (const IndexedObject& entry : data->GetEveryObject())
        {
            indexed.push_back(entry.object);
            EXPECT_EQ(entry.id, entry.object->GetID());
            EXPECT_EQ(entry.type, entry.object->GetObjectType());
            EXPECT_EQ(entry.owner, entry.object->GetOwner());
            const double* position = GetPhysics(entry.object)->GetPosition();
            EXPECT_EQ(std::vector<double>(entry.position, entry.position + 3),
                      std::vector<double>(position, position + 3));
        }
        EXPECT_EQ(indexed, Objects());
    };
    // Far enough apart that nothing touches.
    Spaceship* ship = Ship(7);
    // The shot starts at x = 1000, away from the ship at the origin.
    Weapon* shot = Put(new Weapon(physics_world, 7, data->GetNextID(), WEAPON_FLARE, {1000, 0, 0}, {}, {}, nullptr));
    expect_index_true();
    StillObject* rock = Rock();
    // The rock is moved to x = -3000, clear of the others.
    rock->physics.SetPosition(-3000, 0, 0);
    Npc* breed = Put(new Npc(physics_world, 0, data->GetNextID(), NPC_BREED, {100, 200, 300}));
    Explosion* blast = Put(new Explosion(physics_world, 0, data->GetNextID(), EXPLOSION_SHIP, ship, {5, 5, 5}));
    expect_index_true();
    const std::vector<IndexedObject>& entries = data->GetEveryObject();
    // Ship, weapon and explosion entries have sub_type 0 in this index, while the still and the
    // creature carry their own.
    EXPECT_EQ(entries[0].sub_type, 0);
    EXPECT_EQ(entries[1].sub_type, 0);
    EXPECT_EQ(entries[2].sub_type, STILL_SMALL_METEOR);
    EXPECT_EQ(entries[3].sub_type, NPC_BREED);
    EXPECT_EQ(entries[4].sub_type, 0);

    breed->physics.SetPosition(-5000, 0, 40);
    expect_index_true();
    // The step moves the shot 3000 along +x, and its entry must follow.
    shot->physics.SetLinearVelocity(3000, 0, 0);
    physics.UpdateTheWorld();
    expect_index_true();
    data->DestroyObject(rock);
    expect_index_true();
    data->DestroyObject(blast);
    // After the blast goes and user 7 loses the ship and the shot, only the world-owned breeder is
    // left.
    data->DeleteAllObjectsOfUser(7);
    expect_index_true();
    EXPECT_EQ(data->GetEveryObject().size(), 1u);
}

TEST_F(ObjectList, AUserWhoseOnlyObjectsAreProjectilesIsDead)
{
    Ship(2);
    // User 3 owns only a missile and a drone, and neither counts as a ship.
    Put(new Weapon(physics_world, 3, data->GetNextID(), WEAPON_HOMING_MISSILE, {}, {}, {}, nullptr));
    Put(new Npc(physics_world, 3, data->GetNextID(), NPC_DRONE, {}));
    EXPECT_EQ(data->UserShip(3), nullptr);
    EXPECT_TRUE(data->UserIsDead(3));
    // User 4 owns nothing and is dead as well.
    EXPECT_TRUE(data->UserIsDead(4)); // nothing at all

    Spaceship* ship = Ship(3);
    EXPECT_EQ(data->UserShip(3), ship);
    EXPECT_FALSE(data->UserIsDead(3));
    // A dying ship is still in the world until its explosion removes it.
    ship->Kill();
    // A killed ship still counts while it is in the list.
    EXPECT_FALSE(data->UserIsDead(3));
    data->DestroyObject(ship);
    // The user counts as dead only once the ship is destroyed.
    EXPECT_TRUE(data->UserIsDead(3));
}

TEST_F(ObjectList, UserShipIsTheUsersFirstShip)
{
    Spaceship* other = Ship(1);
    Spaceship* first = Ship(6);
    Ship(6);
    // User 6 has two ships, and the one put in earlier is returned.
    EXPECT_EQ(data->UserShip(6), first);
    EXPECT_EQ(data->UserShip(1), other);
}

// ---- The cursor ----

TEST_F(ObjectList, APassMayDestroyTheObjectItWasJustGiven)
{
    StillObject* a = Rock();
    StillObject* b = Rock();
    StillObject* c = Rock();
    // b and c are each destroyed while the pass is handling them, and the pass still ends
    // normally.
    const std::vector<Object*> seen = Pass([&](Object* object) {
        if (object == b || object == c)
            data->DestroyObject(object);
    });
    EXPECT_EQ(seen, (std::vector<Object*>{a, b, c}));
    EXPECT_EQ(Objects(), std::vector<Object*>{a});
    // Removing b and c leaves a as both head and tail.
    ExpectLast(a);
}

TEST_F(ObjectList, APassReachesObjectsAppendedDuringIt)
{
    StillObject* a = Rock();
    StillObject* b = Rock();
    Object* added_in_middle = nullptr;
    Object* added_at_tail = nullptr;
    // Rocks appended while the pass runs are handed out later in the same pass.
    const std::vector<Object*> seen = Pass([&](Object* object) {
        if (object == a)
            added_in_middle = Rock();
        // Appended while the pass stands on the tail.
        else if (object == added_in_middle)
            added_at_tail = Rock();
    });
    ASSERT_NE(added_at_tail, nullptr);
    EXPECT_EQ(seen, (std::vector<Object*>{a, b, added_in_middle, added_at_tail}));
}

TEST_F(ObjectList, APassOverAnEmptyListReachesWhatItAppends)
{
    // With no objects, the cursor has nothing to stand on, yet it still reaches a rock appended
    // afterwards.
    data->SelectFirstObject();
    StillObject* rock = Rock();
    EXPECT_EQ(data->GetNextObject(), rock);
    EXPECT_EQ(data->GetNextObject(), nullptr);
}

// Destroying the object the cursor stands on (for instance an explosion removing its parent that comes
// after it) moves the cursor on rather than leaving it on freed memory.
TEST_F(ObjectList, DestroyingTheObjectUnderTheCursorMovesTheCursorOn)
{
    StillObject* a = Rock();
    StillObject* b = Rock();
    StillObject* c = Rock();
    // While a is handled, b is next to be handed out. Destroying b makes the pass go on to c.
    const std::vector<Object*> seen = Pass([&](Object* object) {
        if (object == a)
            data->DestroyObject(b);
    });
    EXPECT_EQ(seen, (std::vector<Object*>{a, c}));

    // The same when the object under the cursor is the tail: what is appended afterwards is still reached.
    Object* added = nullptr;
    const std::vector<Object*> second = Pass([&](Object* object) {
        if (object == a)
        {
            // c is the tail and is next to be handed out. Once it goes, the rock appended behind a
            // is still reached.
            data->DestroyObject(c);
            added = Rock();
        }
    });
    EXPECT_EQ(second, (std::vector<Object*>{a, added}));

    // And when a user's objects go while the cursor stands on one of them.
    Rock(5);
    StillObject* kept = Rock();
    // The list is a, added, user 5's rock, kept. Deleting user 5 while on `added` skips straight
    // to `kept`.
    const std::vector<Object*> third = Pass([&](Object* object) {
        if (object == added)
            data->DeleteAllObjectsOfUser(5);
    });
    EXPECT_EQ(third, (std::vector<Object*>{a, added, kept}));
}

// ---- Nobody keeps pointing at a removed object ----

TEST_F(ObjectList, DestroyingAnObjectClearsEveryPointerToIt)
{
    Spaceship* ship = Ship(3);
    Spaceship* other = Ship(4);
    Explosion* burning = Put(new Explosion(physics_world, 0, data->GetNextID(), 73, ship, {}));
    Explosion* other_burning = Put(new Explosion(physics_world, 0, data->GetNextID(), 73, other, {}));
    // Three kinds of reference point at `ship`: the explosion's parent, the missile's lock and the
    // hunter's target. The copies aimed at `other` show that only references to the destroyed
    // object are cleared.
    Weapon* missile = Put(new Weapon(physics_world, 4, data->GetNextID(), WEAPON_HOMING_MISSILE, {}, {}, {}, ship));
    Weapon* other_missile = Put(new Weapon(physics_world, 3, data->GetNextID(), WEAPON_KING_SHOT, {}, {}, {}, other));
    Npc* hunter = Put(new Npc(physics_world, 0, data->GetNextID(), NPC_THORNBACK, {}));
    hunter->SetTarget(ship);
    Npc* other_hunter = Put(new Npc(physics_world, 0, data->GetNextID(), NPC_BREED, {}));
    other_hunter->SetTarget(other);

    data->DestroyObject(ship);
    EXPECT_EQ(burning->GetParent(), nullptr);
    EXPECT_EQ(missile->GetLocked(), nullptr);
    EXPECT_EQ(hunter->GetTarget(), nullptr);
    EXPECT_EQ(other_burning->GetParent(), other);
    EXPECT_EQ(other_missile->GetLocked(), other);
    EXPECT_EQ(other_hunter->GetTarget(), other);
}

// A player logging out while a missile homes on him and a creature hunts him.
TEST_F(ObjectList, DeletingAUsersObjectsClearsEveryPointerToThem)
{
    Spaceship* ship = Ship(7);
    Npc* drone = Put(new Npc(physics_world, 7, data->GetNextID(), NPC_DRONE, {}));
    // The user's own missile on his own drone: both go together.
    Put(new Weapon(physics_world, 7, data->GetNextID(), WEAPON_HOMING_MISSILE, {}, {}, {}, drone));
    // The explosion is world-owned but has the drone as its parent, so it stays while its parent
    // goes.
    Explosion* burning = Put(new Explosion(physics_world, 0, data->GetNextID(), 81, drone, {}));
    Weapon* missile = Put(new Weapon(physics_world, 8, data->GetNextID(), WEAPON_HOMING_MISSILE, {}, {}, {}, ship));
    Npc* hunter = Put(new Npc(physics_world, 0, data->GetNextID(), NPC_THORNBACK_KING, {}));
    hunter->SetTarget(drone);
    StillObject* rock = Rock();
    Weapon* on_rock = Put(new Weapon(physics_world, 8, data->GetNextID(), WEAPON_HOMING_MISSILE, {}, {}, {}, rock));

    data->DeleteAllObjectsOfUser(7);
    // The ship, the drone and user 7's own missile are gone, and every object of other owners
    // stays in order.
    EXPECT_EQ(Objects(), (std::vector<Object*>{burning, missile, hunter, rock, on_rock}));
    EXPECT_EQ(burning->GetParent(), nullptr);
    EXPECT_EQ(missile->GetLocked(), nullptr);
    EXPECT_EQ(hunter->GetTarget(), nullptr);
    // A lock on an object that stays untouched is kept.
    EXPECT_EQ(on_rock->GetLocked(), rock);
}

using ObjectListDeathTest = ObjectList;

TEST_F(ObjectListDeathTest, DestroyingAnObjectThatIsNotInTheListEndsTheServer)
{
    // The threadsafe style runs each death test in a freshly started copy of the test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A record that was never put in the list, so no search of the list can find it.
    ObjectRecord never_listed;
    never_listed.id = 10000;
    Displayable stray(never_listed);
    // The child process must exit with code 1 and print exactly this one line.
    EXPECT_EXIT(
        {
            ReportFatalOnStderr();
            data->DestroyObject(&stray);
        },
        ::testing::ExitedWithCode(1), "^Can not find the object to delete\\.\n$");
    // The same failure is checked on a non-empty list, so the search is not cut short by an empty
    // head.
    Rock();
    EXPECT_EXIT(
        {
            ReportFatalOnStderr();
            data->DestroyObject(&stray);
        },
        ::testing::ExitedWithCode(1), "^Can not find the object to delete\\.\n$");
}
} // namespace
