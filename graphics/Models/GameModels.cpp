/*
 * Defines the model pointers declared in the header and loads each from a fixed table of pointer
 * and path pairs. The table order is the load order. Because namespace-scope pointers start null
 * and the loader fills only null ones, a second call loads nothing new.
 */
#include "Models/GameModels.h"

#include "Models/Model.h"

// Namespace-scope pointers start null, which is what the skip in LoadGameModels relies on.
Model *npc_thornback, *npc_thornback_mother, *npc_breeder, *npc_breed, *npc_drone;
Model *npc_thornback_low, *npc_thornback_mother_low, *npc_breeder_low, *npc_breed_low, *npc_drone_low;
Model *meteor_small, *meteor_large, *hangar_floor;
Model *light_fighter, *medium_fighter, *heavy_fighter;
Model *npc_lair, *hq, *npc_hq, *rocket;
Model *health_model, *money_model, *shield_model, *tritium;

void LoadGameModels()
{
    struct ModelFile
    {
        Model** model;
        const char* path;
    };
    // Static, so the table is built once and not rebuilt on every call.
    static const ModelFile files[] = {
        {&npc_thornback, "Data/Models/Thornback.obj"},
        {&npc_thornback_mother, "Data/Models/Thornback_King.obj"},
        {&npc_breeder, "Data/Models/MotherBreeder.obj"},
        {&npc_breed, "Data/Models/Breed.obj"},
        {&npc_drone, "Data/Models/Drone.obj"},
        {&npc_thornback_low, "Data/Models/Thornback_Low.obj"},
        {&npc_thornback_mother_low, "Data/Models/Thornback_King_Low.obj"},
        {&npc_breeder_low, "Data/Models/MotherBreeder_Low.obj"},
        {&npc_breed_low, "Data/Models/Breed_Low.obj"},
        {&npc_drone_low, "Data/Models/Drone_Low.obj"},
        {&meteor_small, "Data/Models/MeteorSmall.obj"},
        {&meteor_large, "Data/Models/MeteorLarge.obj"},
        {&hangar_floor, "Data/Interface/hangar_ground.obj"},
        {&light_fighter, "Data/Models/LightFighter.obj"},
        {&medium_fighter, "Data/Models/MediumFighter.obj"},
        {&heavy_fighter, "Data/Models/HeavyFighter.obj"},
        {&npc_lair, "Data/Models/Lair.obj"},
        {&hq, "Data/Models/Headquarters.obj"},
        {&npc_hq, "Data/Models/NpcLair.obj"},
        {&rocket, "Data/Models/Rocket.obj"},
        {&health_model, "Data/Models/Health.obj"},
        {&money_model, "Data/Models/Credits.obj"},
        {&shield_model, "Data/Models/Shield.obj"},
        {&tritium, "Data/Models/tritium.obj"},
    };
    // Only null pointers are filled, so each model is created at most once, however often this
    // runs.
    for (const ModelFile& file : files)
        if (*file.model == nullptr)
            *file.model = new Model(file.path, false);
}
