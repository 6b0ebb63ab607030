#pragma once

#include "Group.h"
#include "Material.h"
#include "Vertex.h"

#include <cstdio>

// A model read from an OBJ file and its material file, compiled into one display list. Drawing is one call.
//
// The reader expects the fixed line layout our model files are written in (described at the top of Model.cpp).
// A file that breaks that layout in a way that would write past the arrays or read outside them is refused
// with a message and the model draws nothing; a missing file does the same.
class Model
{
public:
    // Reads `path` and the material file named like it with "mtl" in place of its last three characters, then
    // builds normals and the display list. Needs a current OpenGL context.
    Model(const char* path, bool unlit);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Calls the display list; the caller has set position, orientation and scale.
    void Render() const;

    // The first material in file order named exactly `name`, or null.
    Material* FindMaterial(const char* name) const;

    bool GetNoLights() const { return no_lights; }
    int GetDisplayListId() const { return display_list_id; }
    int GetVertexCount() const { return vertex_i; }
    int GetTextureCount() const { return texture_i; }
    // 0-based positions of the lists the faces' 1-based ids point into.
    const Vertex& GetVertex(int index) const { return vertex_list[index]; }
    const Vertex& GetTexture(int index) const { return texture_list[index]; }
    Group* GetGroups() const { return groups; }
    Material* GetMaterials() const { return materials; }

    // n = (p1 - p2) × (p1 - p0), not normalised: faces listed counter-clockwise face the viewer.
    static void CalculateFaceNormal(const Vertex& p0, const Vertex& p1, const Vertex& p2, float& nx, float& ny,
                                    float& nz);
    // Scales to length 1; a zero-length (or not-a-number) vector is left as it is.
    static void NormalizeNormal(float& x, float& y, float& z);
    // Reads up to and including the next line feed, or to the end of the file.
    static void ConsumeLine(FILE* file);

private:
    void LoadMaterials(const char* material_path);
    bool LoadGeometry(const char* path);
    bool ReadGroups(FILE* file, long file_size, const char* path);
    bool FillGroups(FILE* file, const char* path);
    bool CheckFaceIds(const char* path) const;
    void ReleaseGeometry();
    bool InsertVertex(float x, float y, float z);
    bool InsertTexture(float u, float v, float w);
    void CalculateFaceNormals();
    void CalculateSmoothNormals();
    void CreateDisplayList();

    bool no_lights;
    int vertex_count = 0;
    int texture_count = 0;
    int vertex_i = 0;
    int texture_i = 0;
    int display_list_id = 0;
    Group* groups = nullptr;
    Vertex* vertex_list = nullptr;
    Vertex* texture_list = nullptr;
    Material* materials = nullptr;
};
