/*
 * Builds every model mesh, writes each one as an .obj with the frame the game draws it in, and
 * then paints and writes the skins. All meshes are built up front while the entries array is made,
 * before the first file is written. The first failed write stops the run with false, so the skins
 * are written only after every model succeeded.
 */
#include "DataFolder.h"
#include "ModelWriter.h"
#include "ModelsBuild.h"

#include <cstdio>
#include <cstdlib>

// Every model of the game, with its materials and skins.
bool WriteModels(const DataFolder& data)
{
    // One model to write: its path below "Data/" for WriteModelFile, its mesh in the object's
    // frame, and the turn that the writer undoes.
    struct Entry
    {
        const char* path;
        Mesh mesh;
        ModelFrame frame;
    };
    // The low-detail versions come from the same builders called with true. Meteor size and pickup
    // kind are chosen by the flag and the index that ModelsBuild.h lists.
    const Entry entries[] = {
        {"Models/Thornback.obj", BuildThornback(false), ModelFrame::kFighter},
        {"Models/Thornback_King.obj", BuildThornbackKing(false), ModelFrame::kFighter},
        {"Models/MotherBreeder.obj", BuildBreeder(false), ModelFrame::kFighter},
        {"Models/Breed.obj", BuildBreed(false), ModelFrame::kFighter},
        {"Models/Drone.obj", BuildDrone(false), ModelFrame::kDrone},
        {"Models/Thornback_Low.obj", BuildThornback(true), ModelFrame::kFighter},
        {"Models/Thornback_King_Low.obj", BuildThornbackKing(true), ModelFrame::kFighter},
        {"Models/MotherBreeder_Low.obj", BuildBreeder(true), ModelFrame::kFighter},
        {"Models/Breed_Low.obj", BuildBreed(true), ModelFrame::kFighter},
        {"Models/Drone_Low.obj", BuildDrone(true), ModelFrame::kDrone},
        {"Models/MeteorSmall.obj", BuildMeteor(false), ModelFrame::kObject},
        {"Models/MeteorLarge.obj", BuildMeteor(true), ModelFrame::kObject},
        {"Interface/hangar_ground.obj", BuildHangarFloor(), ModelFrame::kAsIs},
        {"Models/LightFighter.obj", BuildLightFighter(), ModelFrame::kFighter},
        {"Models/MediumFighter.obj", BuildMediumFighter(), ModelFrame::kFighter},
        {"Models/HeavyFighter.obj", BuildHeavyFighter(), ModelFrame::kFighter},
        {"Models/Lair.obj", BuildLair(), ModelFrame::kObject},
        {"Models/Headquarters.obj", BuildHeadquarters(), ModelFrame::kObject},
        {"Models/NpcLair.obj", BuildSylanMother(), ModelFrame::kObject},
        {"Models/Rocket.obj", BuildRocket(), ModelFrame::kRocket},
        {"Models/Health.obj", BuildPickup(1), ModelFrame::kObject},
        {"Models/Credits.obj", BuildPickup(0), ModelFrame::kObject},
        {"Models/Shield.obj", BuildPickup(2), ModelFrame::kObject},
        {"Models/tritium.obj", BuildPickup(3), ModelFrame::kObject},
    };
    for (const Entry& entry : entries)
    {
        if (!WriteModelFile(data, entry.path, entry.mesh, entry.frame))
            return false;
        // When the variable is set, to any value, each model's face count and its largest vertex
        // distance go to standard output.
        if (getenv("KORVANE_MODEL_REPORT") != nullptr)
            printf("%-30s faces %6d  extent %8.1f\n", entry.path, MeshFaces(entry.mesh), MeshExtent(entry.mesh));
    }
    return WriteModelSkins(data);
}
