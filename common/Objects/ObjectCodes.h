#pragma once

// The game's shared vocabulary: they travel on the wire and drive every table.

// Object::type
constexpr char OBJECT_SPACESHIP = 1;
constexpr char OBJECT_WEAPON = 2;
constexpr char OBJECT_STILL = 4;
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

// Explosions
constexpr char EXPLOSION_FIRST = 71;
constexpr char EXPLOSION_LAST = 87;

// Creatures
constexpr char NPC_THORNBACK = 91;
constexpr char NPC_DRONE = 92;
constexpr char NPC_BREEDER = 93;
constexpr char NPC_BREED = 94;
constexpr char NPC_THORNBACK_KING = 95;
