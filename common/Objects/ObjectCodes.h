/*
 * Defines the one-byte codes for object types and for each family's subtypes, with every family in
 * its own numeric range. The explosion codes run without gaps from 71 to 87, so a range check can
 * validate them.
 */
#pragma once

// The game's shared vocabulary: they travel on the wire and drive every table.

// Object::type
constexpr char OBJECT_SPACESHIP = 1;
constexpr char OBJECT_WEAPON = 2;
// Code 3 is not used as an object type.
constexpr char OBJECT_STILL = 4;
// A client-side copy; ObjectRecord::HasRecord leaves it out, so it never travels in a snapshot.
constexpr char OBJECT_DISPLAYABLE = 5;
constexpr char OBJECT_EXPLOSION = 6;
constexpr char OBJECT_NPC = 7;

// Ships
constexpr char SHIP_CHEETAH = 11;
constexpr char SHIP_BLACKBIRD = 12;
constexpr char SHIP_MAMMOTH = 13;

// Weapons
constexpr char WEAPON_FLARE = 31;
constexpr char WEAPON_THORNBACK_SHOT = 32;
constexpr char WEAPON_HOMING_MISSILE = 33;
constexpr char WEAPON_ANTARES_DRONE = 34;
constexpr char WEAPON_LIGHTBEAMS = 35;
constexpr char WEAPON_BREEDER_SHOT = 36;
constexpr char WEAPON_KING_SHOT = 37;
constexpr char WEAPON_BREED_SHOT = 38;

// Still objects
constexpr char STILL_LARGE_METEOR = 51;
constexpr char STILL_SMALL_METEOR = 52;
constexpr char STILL_QUASAR_HQ = 53;
constexpr char STILL_SYLAN_MOTHER = 54;
constexpr char STILL_CREDITS = 55;
constexpr char STILL_HEALTH = 56;
constexpr char STILL_SHIELD = 57;
constexpr char STILL_TRITIUM = 58;
constexpr char STILL_LAIR = 59;

// Explosions, named for what blew up or hit
constexpr char EXPLOSION_FLARE = 71;
constexpr char EXPLOSION_METEOR = 72;
constexpr char EXPLOSION_SHIP = 73;
// Npc::DeathExplosion returns the creature codes 74, 79, 80, 81 and 83 when a creature dies.
constexpr char EXPLOSION_THORNBACK = 74;
constexpr char EXPLOSION_THORNBACK_SHOT = 75;
constexpr char EXPLOSION_HOMING_MISSILE = 76;
constexpr char EXPLOSION_ANTARES_DRONE = 77;
constexpr char EXPLOSION_LIGHTBEAMS = 78;
constexpr char EXPLOSION_BREEDER = 79;
constexpr char EXPLOSION_BREED = 80;
constexpr char EXPLOSION_DRONE = 81;
constexpr char EXPLOSION_PICKUP = 82;
constexpr char EXPLOSION_THORNBACK_KING = 83;
constexpr char EXPLOSION_BREED_SHOT = 84;
constexpr char EXPLOSION_BREEDER_SHOT = 85;
constexpr char EXPLOSION_KING_SHOT = 86;
constexpr char EXPLOSION_LAIR = 87;
// These bounds are the range Physics::Initialize accepts, so a new explosion code must fall inside
// them or the bounds must move.
constexpr char EXPLOSION_FIRST = EXPLOSION_FLARE;
constexpr char EXPLOSION_LAST = EXPLOSION_LAIR;

// Creatures
constexpr char NPC_THORNBACK = 91;
constexpr char NPC_DRONE = 92;
constexpr char NPC_BREEDER = 93;
constexpr char NPC_BREED = 94;
constexpr char NPC_THORNBACK_KING = 95;
