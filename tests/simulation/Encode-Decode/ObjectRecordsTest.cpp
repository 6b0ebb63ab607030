/*
 * Checks the bytes the encoder writes for each kind of object record and how the decoder reads
 * them back. The fixture builds one server object of each recorded kind (spaceship, weapon, still
 * object, explosion, NPC), each with distinctive values. Encode turns a list of them into one
 * message through RecordOf and PutObjectRecord. Reader decodes a heap copy of exactly the bytes
 * under test, so reading past them is caught, and Decoded owns whatever GetNextObject returns. The
 * tests cover record sizes, field order, round trips through ObjectRecord, empty names, unknown
 * and truncated records, and kinds that write nothing.
 */
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "Encode-Decode/WorldRecords.h"
#include "GameData/ServerGameData.h"
#include "Objects/Displayable.h"
#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"
#include "Physics/PhysicsModule.h"

#include "GameStateTest.h"
#include "PlacedRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<char>;

// Server objects with distinctive values in every field a record carries.
class Records : public GameStateTest
{
protected:
    void SetUp() override
    {
        // The ship's record carries this name; "maverick" is eight bytes, which RecordSizes adds
        // to the ship's fixed 66.
        data->GetUserData(3)->SetUsername(strdup("maverick"));

        // Health 0.625 and shield 0.375, a flare primary with 250 shots and a homing missile
        // secondary with 7: each value differs from its neighbours, so a swapped field shows in
        // SpaceshipFieldOrder.
        ship = Put(new Spaceship(physics_world, data->GetUserData(3), 3, 3, SHIP_MAMMOTH, {}, 0.625f, 0.375f,
                                 WEAPON_FLARE, 250, WEAPON_HOMING_MISSILE, 7));
        // Coordinates with many digits, so only their float rounding can survive the wire; -0.1
        // has no exact float either.
        ship->physics.SetPosition(1234.56789, -0.1, 98765.4321);
        // The quaternion goes in as w, x, y, z, the order the decoded GetRotationW..Z are compared
        // against.
        ship->physics.SetRotation(Unit(1, 2, 3, 4).data());
        ship->SetSpeed(17.5f);
        ship->SetShipState(2);
        ship->SetShipFrame(5);

        // Id 40001 and the later 4000x ids stay clear of the ship's id 3, so a mixed-up owner or
        // id shows.
        weapon = Put(new Weapon(physics_world, 3, 40001, WEAPON_LIGHTBEAMS, {}, {}, {}, nullptr));
        weapon->physics.SetPosition(-11.1, 22.2, -33.3);
        weapon->physics.SetRotation(Unit(-4, 3, -2, 1).data());

        // Owner 0; health 0.8125 is exact in float, so it compares exactly after the round trip.
        still = Put(new StillObject(physics_world, 0, 40002, STILL_TRITIUM, {}));
        still->physics.SetPosition(0.3, 0.6, 0.9);
        still->physics.SetRotation(Unit(2, -1, 5, -3).data());
        still->SetHealth(0.8125f);

        // The explosion's subtype 83 and its normal (0.6, -0.8, 0.25) are read back as they stand;
        // a negative health of -0.35 checks that the sign survives.
        explosion = Put(new Explosion(physics_world, 0, 40003, 83, nullptr, {}, {0.6f, -0.8f, 0.25f}));
        explosion->physics.SetPosition(7.7, -8.8, 9.9);
        explosion->SetRadius(100);
        explosion->SetHealth(-0.35f);
        explosion->SetFrame(12);

        // The id 4000000000 is above the largest signed 32-bit value, so reading it back tests
        // that all four bytes of the id are kept.
        npc = Put(new Npc(physics_world, 0, 4000000000u, NPC_THORNBACK_KING, {}));
        npc->physics.SetPosition(-5000.5, 6000.25, -7000.125);
        npc->physics.SetRotation(Unit(3, 1, -4, 1).data());
        npc->SetSpeed(33.25f);
        npc->SetHealth(0.4375f);
        npc->SetNpcState(2);
        npc->SetNpcFrame(9);
    }

    // Scales (w, x, y, z) to length one. For example, (1, 2, 3, 4) has length sqrt(30) ≈ 5.477,
    // giving about (0.183, 0.365, 0.548, 0.730).
    static std::vector<double> Unit(double w, double x, double y, double z)
    {
        const double length = std::sqrt(w * w + x * x + y * y + z * z);
        return {w / length, x / length, y / length, z / length};
    }

    // The records of `objects` in one message; the encoder's buffer is freed here, as the transport would.
    static Bytes Encode(const std::vector<Object*>& objects)
    {
        EncodeModule encode;
        encode.StartEncode();
        for (Object* object : objects)
            encode.PutObjectRecord(RecordOf(*object));
        Bytes bytes;
        // The buffer is checked for null before copying, because KindsWithoutARecordWriteNothing
        // encodes lists that add no bytes.
        if (encode.GetBuffer() != nullptr)
            bytes.assign(encode.GetBuffer(), encode.GetBuffer() + encode.GetBufferLength());
        free(encode.GetBuffer());
        return bytes;
    }

    // The five objects, in the order the multi-record tests expect them back.
    std::vector<Object*> All() const { return {ship, weapon, still, explosion, npc}; }

    Spaceship* ship = nullptr;
    Weapon* weapon = nullptr;
    StillObject* still = nullptr;
    Explosion* explosion = nullptr;
    Npc* npc = nullptr;
};

// A decoder over an exact heap copy of the first `length` bytes, so that reading past them is caught by
// AddressSanitizer.
struct Reader
{
    // At least one byte is allocated, so a zero length still gives a valid pointer; the decoder is
    // told the true length, so nothing past it counts as readable.
    Reader(const Bytes& bytes, size_t length) : copy(new char[length > 0 ? length : 1])
    {
        if (length > 0)
            memcpy(copy.get(), bytes.data(), length);
        decode.StartDecode(copy.get(), int(length));
    }
    explicit Reader(const Bytes& bytes) : Reader(bytes, bytes.size()) {}

    // Declared before decode, so the bytes are built first and outlive nothing that reads them.
    std::unique_ptr<char[]> copy;
    DecodeModule decode;
};

// What GetNextObject hands back, freed at the end of the test.
struct Decoded
{
    explicit Decoded(Object* handed_back) : object(handed_back) {}
    // Decoded records are released through Displayable::Destroy; copying is deleted so one object
    // is never destroyed twice.
    ~Decoded()
    {
        if (object != nullptr)
            Displayable::Destroy(object);
    }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;

    // Every decoded record is a Displayable (see EveryKindComesBackAsADisplayable), so the cast
    // gives the getters for any kind.
    Displayable* operator->() const { return static_cast<Displayable*>(object); }
    Object* object;
};

// Copies the heap text GetString returns and frees it, so a test leaks nothing.
std::string TakeString(char* text)
{
    std::string value = text;
    free(text);
    return value;
}

// Sets every field a record's kind does not carry (a statement of each kind's fields of the test's own) to a
// value that would show if it were written or kept.
void FillWhatItsKindLeavesOut(ObjectRecord& record)
{
    const char kind = record.kind;
    const bool ship = kind == OBJECT_SPACESHIP, explosion = kind == OBJECT_EXPLOSION, npc = kind == OBJECT_NPC;
    // Only ships carry a pilot, a shield and the two weapon slots.
    if (!ship)
    {
        record.pilot = "a stowaway with a long name";
        record.shield = 0.25f;
        record.pri_weapon_type = WEAPON_FLARE, record.pri_weapon_count = 40;
        record.sec_weapon_type = WEAPON_LIGHTBEAMS, record.sec_weapon_count = 50;
    }
    // Explosions carry a normal and a radius in place of a rotation; every other kind is the
    // reverse.
    if (explosion)
        record.rotation = {0.5, -0.5, 0.5, -0.5};
    else
        record.normal = {0.25, 0.5, 0.75}, record.radius = 7;
    // Speed and state belong to ships and NPCs alone.
    if (!ship && !npc)
        record.speed = 11, record.state = 3;
    // Weapons carry no health, and neither weapons nor still objects carry a frame.
    if (kind == OBJECT_WEAPON)
        record.health = 0.5f;
    if (kind == OBJECT_WEAPON || kind == OBJECT_STILL)
        record.frame = 4;
}

// A record as it comes off the wire: its vectors and rotation in single precision.
ObjectRecord InSinglePrecision(ObjectRecord record)
{
    // Narrowing each component to float gives exactly what the decoder yields, so exact equality
    // with a decoded record can hold.
    record.position = {float(record.position.x), float(record.position.y), float(record.position.z)};
    record.rotation = {float(record.rotation.w), float(record.rotation.x), float(record.rotation.y),
                       float(record.rotation.z)};
    record.normal = {float(record.normal.x), float(record.normal.y), float(record.normal.z)};
    return record;
}

// Every field is compared exactly, so the expected record must already be in single precision.
void ExpectSameRecord(const ObjectRecord& actual, const ObjectRecord& expected)
{
    EXPECT_EQ(actual.kind, expected.kind);
    EXPECT_EQ(actual.owner, expected.owner);
    EXPECT_EQ(actual.id, expected.id);
    EXPECT_EQ(actual.subtype, expected.subtype);
    EXPECT_EQ(actual.pilot, expected.pilot);
    EXPECT_EQ(actual.position.x, expected.position.x);
    EXPECT_EQ(actual.position.y, expected.position.y);
    EXPECT_EQ(actual.position.z, expected.position.z);
    EXPECT_EQ(actual.rotation.w, expected.rotation.w);
    EXPECT_EQ(actual.rotation.x, expected.rotation.x);
    EXPECT_EQ(actual.rotation.y, expected.rotation.y);
    EXPECT_EQ(actual.rotation.z, expected.rotation.z);
    EXPECT_EQ(actual.normal.x, expected.normal.x);
    EXPECT_EQ(actual.normal.y, expected.normal.y);
    EXPECT_EQ(actual.normal.z, expected.normal.z);
    EXPECT_EQ(actual.radius, expected.radius);
    EXPECT_EQ(actual.speed, expected.speed);
    EXPECT_EQ(actual.health, expected.health);
    EXPECT_EQ(actual.shield, expected.shield);
    EXPECT_EQ(actual.state, expected.state);
    EXPECT_EQ(actual.frame, expected.frame);
    EXPECT_EQ(actual.pri_weapon_type, expected.pri_weapon_type);
    EXPECT_EQ(actual.pri_weapon_count, expected.pri_weapon_count);
    EXPECT_EQ(actual.sec_weapon_type, expected.sec_weapon_type);
    EXPECT_EQ(actual.sec_weapon_count, expected.sec_weapon_count);
}

// Each coordinate must equal its double value rounded to float.
void ExpectPositionRead(DecodeModule& decode, const double* position)
{
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(decode.GetFloat(), float(position[k])) << "coordinate " << k;
}

void ExpectQuaternionRead(DecodeModule& decode, const double* q)
{
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(decode.GetFloat(), float(q[k])) << "component " << k;
}

TEST_F(Records, RecordSizes)
{
    // Ship: 1 type + 4 owner + 4 id + 1 subtype + 4 name length + 12 position + 16 rotation + 12
    // speed, health and shield + 2 state and frame + 5 for each weapon slot = 66, plus the name. A
    // weapon stops after its rotation at 38. A still object adds health for 42. An explosion swaps
    // the 16-byte rotation for a 12-byte normal and adds radius, health and frame for 43. An NPC
    // adds speed, health, state and frame for 48.
    const struct
    {
        Object* object;
        size_t size;
    } sizes[] = {{ship, 66 + strlen("maverick")}, {weapon, 38}, {still, 42}, {explosion, 43}, {npc, 48}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(int(size.object->GetObjectType()));
        EXPECT_EQ(Encode({size.object}).size(), size.size);
    }
    // Records follow one another with no count or separator: 74 + 38 + 42 + 43 + 48 = 245 bytes.
    EXPECT_EQ(Encode(All()).size(), 66 + 8 + 38 + 42 + 43 + 48u);
}

TEST_F(Records, SpaceshipFieldOrder)
{
    Reader reader(Encode({ship}));
    DecodeModule& decode = reader.decode;
    // Type byte 1 marks a spaceship. Owner and id (both 3) and the subtype follow, then the name
    // as length-prefixed text.
    EXPECT_EQ(decode.GetChar(), 1);
    EXPECT_EQ(decode.GetInt(), 3);
    EXPECT_EQ(decode.GetInt(), 3);
    EXPECT_EQ(decode.GetChar(), SHIP_MAMMOTH);
    EXPECT_EQ(TakeString(decode.GetString()), "maverick");
    ExpectPositionRead(decode, ship->physics.GetPosition());
    ExpectQuaternionRead(decode, ship->physics.GetRotation());
    EXPECT_EQ(decode.GetFloat(), 17.5f);
    EXPECT_EQ(decode.GetFloat(), 0.625f);
    EXPECT_EQ(decode.GetFloat(), 0.375f);
    EXPECT_EQ(decode.GetChar(), 2);
    EXPECT_EQ(decode.GetChar(), 5);
    EXPECT_EQ(decode.GetChar(), WEAPON_FLARE);
    EXPECT_EQ(decode.GetInt(), 250);
    EXPECT_EQ(decode.GetChar(), WEAPON_HOMING_MISSILE);
    EXPECT_EQ(decode.GetInt(), 7);
    // Reaching the end exactly, without failure, shows the record has no trailing bytes.
    EXPECT_FALSE(decode.HasFailed());
    EXPECT_TRUE(decode.AtEnd());
}

TEST_F(Records, WeaponFieldOrder)
{
    Reader reader(Encode({weapon}));
    DecodeModule& decode = reader.decode;
    // Type byte 2; a weapon record ends with its rotation.
    EXPECT_EQ(decode.GetChar(), 2);
    EXPECT_EQ(decode.GetInt(), 3);
    EXPECT_EQ(decode.GetInt(), 40001);
    EXPECT_EQ(decode.GetChar(), WEAPON_LIGHTBEAMS);
    ExpectPositionRead(decode, weapon->physics.GetPosition());
    ExpectQuaternionRead(decode, weapon->physics.GetRotation());
    EXPECT_FALSE(decode.HasFailed());
    EXPECT_TRUE(decode.AtEnd());
}

TEST_F(Records, StillObjectFieldOrder)
{
    Reader reader(Encode({still}));
    DecodeModule& decode = reader.decode;
    // Type byte 4; after the rotation comes only health.
    EXPECT_EQ(decode.GetChar(), 4);
    EXPECT_EQ(decode.GetInt(), 0);
    EXPECT_EQ(decode.GetInt(), 40002);
    EXPECT_EQ(decode.GetChar(), STILL_TRITIUM);
    ExpectPositionRead(decode, still->physics.GetPosition());
    ExpectQuaternionRead(decode, still->physics.GetRotation());
    EXPECT_EQ(decode.GetFloat(), 0.8125f);
    EXPECT_FALSE(decode.HasFailed());
    EXPECT_TRUE(decode.AtEnd());
}

TEST_F(Records, ExplosionFieldOrderCarriesTheNormalInsteadOfARotation)
{
    Reader reader(Encode({explosion}));
    DecodeModule& decode = reader.decode;
    // Type byte 6; the three floats after the position are the normal, followed by radius, health
    // and the frame byte.
    EXPECT_EQ(decode.GetChar(), 6);
    EXPECT_EQ(decode.GetInt(), 0);
    EXPECT_EQ(decode.GetInt(), 40003);
    EXPECT_EQ(decode.GetChar(), 83);
    ExpectPositionRead(decode, explosion->physics.GetPosition());
    EXPECT_EQ(decode.GetFloat(), 0.6f);
    EXPECT_EQ(decode.GetFloat(), -0.8f);
    EXPECT_EQ(decode.GetFloat(), 0.25f);
    EXPECT_EQ(decode.GetFloat(), 100.0f);
    EXPECT_EQ(decode.GetFloat(), -0.35f);
    EXPECT_EQ(decode.GetChar(), 12);
    EXPECT_FALSE(decode.HasFailed());
    EXPECT_TRUE(decode.AtEnd());
}

TEST_F(Records, NpcFieldOrder)
{
    Reader reader(Encode({npc}));
    DecodeModule& decode = reader.decode;
    // Type byte 7.
    EXPECT_EQ(decode.GetChar(), 7);
    EXPECT_EQ(decode.GetInt(), 0);
    // Read as a signed int, the id wraps; casting back to unsigned recovers 4000000000.
    EXPECT_EQ(unsigned(decode.GetInt()), 4000000000u);
    EXPECT_EQ(decode.GetChar(), NPC_THORNBACK_KING);
    ExpectPositionRead(decode, npc->physics.GetPosition());
    ExpectQuaternionRead(decode, npc->physics.GetRotation());
    EXPECT_EQ(decode.GetFloat(), 33.25f);
    EXPECT_EQ(decode.GetFloat(), 0.4375f);
    EXPECT_EQ(decode.GetChar(), 2);
    EXPECT_EQ(decode.GetChar(), 9);
    EXPECT_FALSE(decode.HasFailed());
    EXPECT_TRUE(decode.AtEnd());
}

// Positions travel in single precision.
TEST_F(Records, PositionIsSentInSinglePrecision)
{
    Reader reader(Encode({weapon}));
    // Skips type, owner, id and subtype (10 bytes) to reach the position.
    reader.decode.GetChar();
    reader.decode.GetInt();
    reader.decode.GetInt();
    reader.decode.GetChar();
    EXPECT_EQ(reader.decode.GetFloat(), -11.1f);
    EXPECT_EQ(reader.decode.GetFloat(), 22.2f);
    EXPECT_EQ(reader.decode.GetFloat(), -33.3f);
}

TEST_F(Records, EveryKindComesBackAsADisplayable)
{
    Reader reader(Encode(All()));
    DecodeModule& decode = reader.decode;
    const double* q;

    // Records come back in the order written. GetType gives the kind that was sent, while
    // GetObjectType reports the Displayable itself.
    Decoded s(decode.GetNextObject());
    ASSERT_NE(s.object, nullptr);
    EXPECT_EQ(s->GetObjectType(), OBJECT_DISPLAYABLE);
    EXPECT_EQ(s->GetType(), OBJECT_SPACESHIP);
    EXPECT_EQ(s->GetOwner(), 3u);
    EXPECT_EQ(s->GetID(), 3u);
    EXPECT_EQ(s->GetSubType(), SHIP_MAMMOTH);
    EXPECT_STREQ(s->GetName(), "maverick");
    EXPECT_EQ(s->GetX(), float(1234.56789));
    EXPECT_EQ(s->GetY(), -0.1f);
    EXPECT_EQ(s->GetZ(), float(98765.4321));
    q = ship->physics.GetRotation();
    EXPECT_EQ(s->GetRotationW(), float(q[0]));
    EXPECT_EQ(s->GetRotationX(), float(q[1]));
    EXPECT_EQ(s->GetRotationY(), float(q[2]));
    EXPECT_EQ(s->GetRotationZ(), float(q[3]));
    EXPECT_EQ(s->GetSpeed(), 17.5f);
    EXPECT_EQ(s->GetHealth(), 0.625f);
    EXPECT_EQ(s->GetShield(), 0.375f);
    EXPECT_EQ(s->GetState(), 2);
    EXPECT_EQ(s->GetFrame(), 5);
    EXPECT_EQ(s->GetPriWeaponType(), WEAPON_FLARE);
    EXPECT_EQ(s->GetPriWeaponCount(), 250);
    EXPECT_EQ(s->GetSecWeaponType(), WEAPON_HOMING_MISSILE);
    EXPECT_EQ(s->GetSecWeaponCount(), 7);
    EXPECT_FALSE(s->IsSelected());
    EXPECT_EQ(s->GetLocked(), 0u);

    Decoded w(decode.GetNextObject());
    ASSERT_NE(w.object, nullptr);
    EXPECT_EQ(w->GetType(), OBJECT_WEAPON);
    EXPECT_EQ(w->GetOwner(), 3u);
    EXPECT_EQ(w->GetID(), 40001u);
    EXPECT_EQ(w->GetSubType(), WEAPON_LIGHTBEAMS);
    EXPECT_EQ(w->GetX(), -11.1f);
    EXPECT_EQ(w->GetY(), 22.2f);
    EXPECT_EQ(w->GetZ(), -33.3f);
    q = weapon->physics.GetRotation();
    EXPECT_EQ(w->GetRotationW(), float(q[0]));
    EXPECT_EQ(w->GetRotationX(), float(q[1]));
    EXPECT_EQ(w->GetRotationY(), float(q[2]));
    EXPECT_EQ(w->GetRotationZ(), float(q[3]));
    // A weapon record carries no name and no health, so the decoded object leaves them null and
    // zero.
    EXPECT_EQ(w->GetName(), nullptr);
    EXPECT_EQ(w->GetHealth(), 0.0f);

    Decoded t(decode.GetNextObject());
    ASSERT_NE(t.object, nullptr);
    EXPECT_EQ(t->GetType(), OBJECT_STILL);
    EXPECT_EQ(t->GetID(), 40002u);
    EXPECT_EQ(t->GetSubType(), STILL_TRITIUM);
    EXPECT_EQ(t->GetX(), 0.3f);
    EXPECT_EQ(t->GetY(), 0.6f);
    EXPECT_EQ(t->GetZ(), 0.9f);
    q = still->physics.GetRotation();
    EXPECT_EQ(t->GetRotationW(), float(q[0]));
    EXPECT_EQ(t->GetRotationX(), float(q[1]));
    EXPECT_EQ(t->GetRotationY(), float(q[2]));
    EXPECT_EQ(t->GetRotationZ(), float(q[3]));
    EXPECT_EQ(t->GetHealth(), 0.8125f);

    Decoded e(decode.GetNextObject());
    ASSERT_NE(e.object, nullptr);
    EXPECT_EQ(e->GetType(), OBJECT_EXPLOSION);
    EXPECT_EQ(e->GetID(), 40003u);
    EXPECT_EQ(e->GetSubType(), 83);
    EXPECT_EQ(e->GetX(), 7.7f);
    EXPECT_EQ(e->GetY(), -8.8f);
    EXPECT_EQ(e->GetZ(), 9.9f);
    EXPECT_EQ(e->GetNx(), 0.6f);
    EXPECT_EQ(e->GetNy(), -0.8f);
    EXPECT_EQ(e->GetNz(), 0.25f);
    EXPECT_EQ(e->GetRadius(), 100.0f);
    EXPECT_EQ(e->GetHealth(), -0.35f);
    EXPECT_EQ(e->GetFrame(), 12);
    // Explosions carry no rotation, so its W component stays zero.
    EXPECT_EQ(e->GetRotationW(), 0.0f);

    Decoded n(decode.GetNextObject());
    ASSERT_NE(n.object, nullptr);
    EXPECT_EQ(n->GetType(), OBJECT_NPC);
    EXPECT_EQ(n->GetOwner(), 0u);
    EXPECT_EQ(n->GetID(), 4000000000u);
    EXPECT_EQ(n->GetSubType(), NPC_THORNBACK_KING);
    EXPECT_EQ(n->GetX(), -5000.5f);
    EXPECT_EQ(n->GetY(), 6000.25f);
    EXPECT_EQ(n->GetZ(), -7000.125f);
    q = npc->physics.GetRotation();
    EXPECT_EQ(n->GetRotationW(), float(q[0]));
    EXPECT_EQ(n->GetRotationX(), float(q[1]));
    EXPECT_EQ(n->GetRotationY(), float(q[2]));
    EXPECT_EQ(n->GetRotationZ(), float(q[3]));
    EXPECT_EQ(n->GetSpeed(), 33.25f);
    EXPECT_EQ(n->GetHealth(), 0.4375f);
    EXPECT_EQ(n->GetState(), 2);
    EXPECT_EQ(n->GetFrame(), 9);

    // After the last record, GetNextObject returns null without marking the decoder failed.
    Decoded end(decode.GetNextObject());
    EXPECT_EQ(end.object, nullptr);
    EXPECT_FALSE(decode.HasFailed());
}

// Each kind's record comes back as it was read from the world, in single precision, through the one list of its
// fields: what the kind does not carry is neither written nor read, and a record read into again keeps nothing
// of the last.
TEST_F(Records, ARecordComesBackWithTheFieldsOfItsKindAndNothingElse)
{
    for (Object* object : All())
    {
        SCOPED_TRACE(int(object->GetObjectType()));
        // Encode also builds its bytes from RecordOf, so `sent` is the reference the crowded copy
        // must match byte for byte.
        const ObjectRecord sent = RecordOf(*object);
        ObjectRecord crowded = sent;
        // Values put into fields the kind leaves out must not change a single written byte.
        FillWhatItsKindLeavesOut(crowded);
        EncodeModule encode;
        encode.StartEncode();
        encode.PutObjectRecord(crowded);
        const Bytes bytes(encode.GetBuffer(), encode.GetBuffer() + encode.GetBufferLength());
        free(encode.GetBuffer());
        EXPECT_EQ(bytes, Encode({object}));

        // Read into a record holding every field of some other object.
        ObjectRecord back = RecordOf(*ship);
        // Filled first as a ship and then again as a weapon, `back` ends with every field set to
        // some value. A field the decoder does not reset then shows as a mismatch.
        FillWhatItsKindLeavesOut(back);
        back.kind = OBJECT_WEAPON;
        FillWhatItsKindLeavesOut(back);
        Reader reader(bytes);
        ASSERT_TRUE(reader.decode.GetObjectRecord(back));
        ExpectSameRecord(back, InSinglePrecision(sent));
        EXPECT_TRUE(reader.decode.AtEnd());
        // A second read at the end returns false without setting the failed flag: running out of
        // records is not an error.
        EXPECT_FALSE(reader.decode.GetObjectRecord(back));
        EXPECT_FALSE(reader.decode.HasFailed());
    }
}

TEST_F(Records, PilotWithoutANameIsSentWithAnEmptyName)
{
    // A missing name and an empty one must be written the same way.
    for (const char* name : {static_cast<const char*>(nullptr), ""})
    {
        SCOPED_TRACE(name == nullptr ? "no name" : "empty name");
        data->GetUserData(3)->SetUsername(name == nullptr ? nullptr : strdup(name));
        const Bytes bytes = Encode({ship});
        // 66 bytes: the ship's fixed size with no name bytes.
        ASSERT_EQ(bytes.size(), 66u);
        // The length sits right after type, owner, id and ship type.
        Reader raw(bytes);
        raw.decode.GetChar();
        raw.decode.GetInt();
        raw.decode.GetInt();
        raw.decode.GetChar();
        // The name's length field is zero.
        EXPECT_EQ(raw.decode.GetInt(), 0);

        Reader reader(bytes);
        Decoded decoded(reader.decode.GetNextObject());
        ASSERT_NE(decoded.object, nullptr);
        EXPECT_STREQ(decoded->GetName(), "");
        // The secondary weapon count, the last field, still reads 7, so the empty name shifts
        // nothing after it.
        EXPECT_EQ(decoded->GetSecWeaponCount(), 7);
        EXPECT_TRUE(reader.decode.AtEnd());
    }
}

TEST_F(Records, BodyEndingAfterTheFixedFieldsHoldsNoObjects)
{
    EncodeModule encode;
    encode.StartEncode();
    // A message with only its header, user id and user time: the object part is empty.
    encode.PutHeader(HEADER_UPDATE);
    encode.PutUserID(3);
    encode.PutUserTime(57);
    Bytes bytes(encode.GetBuffer(), encode.GetBuffer() + encode.GetBufferLength());
    free(encode.GetBuffer());

    Reader reader(bytes);
    reader.decode.GetHeader();
    reader.decode.GetUserID();
    reader.decode.GetUserTime();
    // Objects would start right after these fixed fields; with none there, GetNextObject returns
    // null and the decoder has not failed.
    EXPECT_EQ(reader.decode.GetNextObject(), nullptr);
    EXPECT_FALSE(reader.decode.HasFailed());

    // An empty buffer also yields no object.
    Reader nothing(Bytes{});
    EXPECT_EQ(nothing.decode.GetNextObject(), nullptr);
}

TEST_F(Records, UnknownTypeByteEndsTheObjectsThere)
{
    // None of these type bytes is one of the recorded kinds 1, 2, 4, 6 and 7.
    for (char type : {char(0), char(3), char(5), char(8), char(-1)})
    {
        SCOPED_TRACE(int(type));
        Bytes bytes = Encode({weapon, npc});
        const Bytes rest = Encode({still});
        // An unknown type byte is placed before a valid still record; the decoder stops at that
        // byte, so the still record after it is never returned.
        bytes.push_back(type);
        bytes.insert(bytes.end(), rest.begin(), rest.end());

        Reader reader(bytes);
        Decoded first(reader.decode.GetNextObject());
        Decoded second(reader.decode.GetNextObject());
        Decoded third(reader.decode.GetNextObject());
        ASSERT_NE(first.object, nullptr);
        ASSERT_NE(second.object, nullptr);
        EXPECT_EQ(first->GetType(), OBJECT_WEAPON);
        EXPECT_EQ(second->GetType(), OBJECT_NPC);
        EXPECT_EQ(third.object, nullptr);
    }
}

// Under LeakSanitizer this also shows that the half-built record (and a ship's name) is released.
TEST_F(Records, RecordCutShortYieldsNothing)
{
    for (Object* object : All())
    {
        SCOPED_TRACE(int(object->GetObjectType()));
        const Bytes bytes = Encode({object});
        // Every length from one byte to one short of the whole record; length zero is covered in
        // BodyEndingAfterTheFixedFieldsHoldsNoObjects, where it is not a failure.
        for (size_t length = 1; length < bytes.size(); length++)
        {
            Reader reader(bytes, length);
            Decoded decoded(reader.decode.GetNextObject());
            EXPECT_EQ(decoded.object, nullptr) << length;
            // A cut record both returns null and sets the failed flag, unlike a clean end.
            EXPECT_TRUE(reader.decode.HasFailed()) << length;
        }
    }
}

TEST_F(Records, KindsWithoutARecordWriteNothing)
{
    Object nothing(0, 10000, 0);
    Object unused(0, 10001, 3);
    Displayable mirrored(PlacedRecord(OBJECT_WEAPON, WEAPON_FLARE, 0, 10002));
    Object beyond(0, 10003, 8);
    // None of these four objects is of a kind the encoder writes, the decoded Displayable
    // included, so the message stays empty.
    EXPECT_TRUE(Encode({&nothing, &unused, &mirrored, &beyond}).empty());
    // Between other records they leave those intact.
    EXPECT_EQ(Encode({weapon, &unused, &mirrored, still}), Encode({weapon, still}));
}
} // namespace
