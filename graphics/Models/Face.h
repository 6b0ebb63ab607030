/*
 * Holds one triangle or quad of a model: up to four corner ids with their normals, plus one face
 * normal. Triangles keep 0 in the fourth slots and report three corners.
 */
#pragma once

#include "Vertex.h"

// One triangle or quad of a model. Ids are 1-based, as the model file writes them.
class Face
{
public:
    void Set(int v0, int v1, int v2, int t0, int t1, int t2);
    void Set(int v0, int v1, int v2, int v3, int t0, int t1, int t2, int t3);

    // k must be 0 to 3; the arrays are read unchecked.
    int GetVertexId(int k) const { return vertex_ids[k]; }
    int GetTextureId(int k) const { return vertex_texture_ids[k]; }
    const Vertex& GetNormal(int k) const { return vertex_normals[k]; }
    void SetNormal(int k, float x, float y, float z) { vertex_normals[k].Set(x, y, z); }
    const Vertex& GetFaceNormal() const { return face_normal; }
    void SetFaceNormal(float x, float y, float z) { face_normal.Set(x, y, z); }
    bool IsTriangle() const { return triangle; }
    // Callers should loop to this count, not to 4, so a triangle's empty fourth slot is never
    // used.
    int CornerCount() const { return triangle ? 3 : 4; }

private:
    int vertex_ids[4] = {0, 0, 0, 0};
    int vertex_texture_ids[4] = {0, 0, 0, 0};
    Vertex vertex_normals[4];
    Vertex face_normal;
    bool triangle = true;
};
