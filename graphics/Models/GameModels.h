#pragma once

class Model;

// The models of the world's objects, the hangar floor and the pickups: loaded once after login, never freed.
// Null until LoadGameModels has run.
extern Model *npc_thornback, *npc_thornback_mother, *npc_breeder, *npc_breed, *npc_drone;
extern Model *npc_thornback_low, *npc_thornback_mother_low, *npc_breeder_low, *npc_breed_low, *npc_drone_low;
extern Model *meteor_small, *meteor_large, *hangar_floor;
extern Model *light_fighter, *medium_fighter, *heavy_fighter;
extern Model *npc_lair, *hq, *npc_hq, *rocket;
extern Model *health_model, *money_model, *shield_model, *tritium;

// Reads the 24 models from "Data/Models/" and "Data/Interface/" in the game's order. Needs a current OpenGL
// context. A model that cannot be read draws nothing (the reader prints why).
void LoadGameModels();
