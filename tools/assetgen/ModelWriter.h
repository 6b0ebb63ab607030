#pragma once

#include "DataFolder.h"
#include "Mesh.h"

#include <string>

// How the game turns a kind of model when it draws it; the writer undoes it so that the meshes, built in the
// object's frame (nose +y, top +z), come out the right way round on screen.
enum class ModelFrame
{
    kObject,  // still objects: no turn
    kFighter, // 180 degrees about z, then 90 about x (ships and most creatures)
    kDrone,   // -90 degrees about x
    kRocket,  // 90 degrees about y, then -90 about z
    kAsIs,    // written exactly as built (the hangar floor)
};

// A material of our models: its colours and its skin (a BMP path from the game's working folder).
struct ModelMaterial
{
    const char* name;
    float diffuse[3];
    float specular;
    float shininess;
    const char* skin;
};
const ModelMaterial* FindModelMaterial(const std::string& name);

// Writes `relative` (an .obj below "Data/") and its .mtl. Prints the extent for the build log when asked.
bool WriteModelFile(const DataFolder& data, const std::string& relative, const Mesh& mesh, ModelFrame frame);
// The largest distance of a vertex from the origin, in the object's frame.
double MeshExtent(const Mesh& mesh);
int MeshFaces(const Mesh& mesh);

// Paints and writes every skin the materials name.
bool WriteModelSkins(const DataFolder& data);
