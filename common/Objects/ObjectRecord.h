#pragma once

#include "Objects/ObjectCodes.h"
#include "Objects/Vectors.h"

#include <string>

// One object as a player's snapshot shows it: what the server reads from an object of its world and the client
// keeps and draws, field for field. Positions, turns and the blast's normal travel as floats: a record read from
// the wire holds exactly the doubles those floats are.
struct ObjectRecord
{
    char kind = 0;          // an object code: a ship, weapon, still object, explosion or creature
    unsigned int owner = 0; // 0 for the world
    unsigned int id = 0;
    char subtype = 0;  // which ship, weapon, still object, explosion or creature
    std::string pilot; // a ship's pilot's name
    Vec3 position;
    Quat rotation{0, 0, 0, 0}; // an explosion has none: all four stay 0
    Vec3 normal;               // an explosion's blast direction; (0, 0, 0) for deaths
    float radius = 0;          // an explosion's
    float speed = 0;
    float health = 0;
    float shield = 0;
    char state = 0; // a ship's weapon being fired, a creature's normal or firing
    char frame = 0; // ticks in that state; an explosion's ticks since it began
    char pri_weapon_type = 0;
    int pri_weapon_count = 0;
    char sec_weapon_type = 0;
    int sec_weapon_count = 0;

    // The kinds a snapshot carries; a record of any other kind is not written, and its kind byte ends the
    // snapshot's records when read.
    static bool HasRecord(char kind)
    {
        return kind == OBJECT_SPACESHIP || kind == OBJECT_WEAPON || kind == OBJECT_STILL || kind == OBJECT_EXPLOSION ||
               kind == OBJECT_NPC;
    }

    // Calls visit(field) with every field a record of `record.kind` carries after its kind byte, once each, in
    // the order of the record on the wire; nothing for a kind without a record. `Record` is ObjectRecord or
    // const ObjectRecord. The writer and the reader of the snapshot both go through this list, so a field is
    // added to a kind here and nowhere else in the codec.
    template <class Record, class Visitor>
    static void VisitFields(Record& record, Visitor&& visit)
    {
        switch (record.kind)
        {
        case OBJECT_SPACESHIP:
            visit(record.owner), visit(record.id), visit(record.subtype), visit(record.pilot);
            visit(record.position), visit(record.rotation);
            visit(record.speed), visit(record.health), visit(record.shield), visit(record.state), visit(record.frame);
            visit(record.pri_weapon_type), visit(record.pri_weapon_count);
            visit(record.sec_weapon_type), visit(record.sec_weapon_count);
            break;
        case OBJECT_WEAPON:
            visit(record.owner), visit(record.id), visit(record.subtype);
            visit(record.position), visit(record.rotation);
            break;
        case OBJECT_STILL:
            visit(record.owner), visit(record.id), visit(record.subtype);
            visit(record.position), visit(record.rotation);
            visit(record.health);
            break;
        case OBJECT_EXPLOSION:
            visit(record.owner), visit(record.id), visit(record.subtype);
            visit(record.position), visit(record.normal);
            visit(record.radius), visit(record.health), visit(record.frame);
            break;
        case OBJECT_NPC:
            visit(record.owner), visit(record.id), visit(record.subtype);
            visit(record.position), visit(record.rotation);
            visit(record.speed), visit(record.health), visit(record.state), visit(record.frame);
            break;
        default: break; // no record for this kind
        }
    }
};
