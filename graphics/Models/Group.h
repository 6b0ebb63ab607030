#pragma once

#include "Face.h"

class Material;

// The faces of a model that share one material. Groups form a list in file order.
class Group
{
public:
    // Room for `announced_faces` faces; `group_material` may be null (the group then applies none).
    Group(int announced_faces, Material* group_material);
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // Fill the next face. False when the group is already full: the file held more faces than it announced.
    bool InsertFace(int v0, int v1, int v2, int t0, int t1, int t2);
    bool InsertFace(int v0, int v1, int v2, int v3, int t0, int t1, int t2, int t3);

    // The faces filled so far; faces announced but never read are not drawn.
    int FaceCount() const { return face_i; }
    Face* FaceList() { return face_list; }
    const Face* FaceList() const { return face_list; }
    Material* GetMaterial() const { return material; }
    void ApplyMaterial() const;

    Group* GetNext() const { return next; }
    void SetNext(Group* group) { next = group; }

private:
    int face_count;
    int face_i = 0;
    Face* face_list;
    Material* material;
    Group* next = nullptr;
};
