/*
 * Holds a fixed-size face array filled in order, refusing faces beyond the announced count.
 */
#include "Group.h"

#include "Material.h"

Group::Group(int announced_faces, Material* group_material)
    : face_count(announced_faces), face_list(new Face[announced_faces > 0 ? announced_faces : 0]),
      material(group_material)
{}

Group::~Group()
{
    delete[] face_list;
}

bool Group::InsertFace(int v0, int v1, int v2, int t0, int t1, int t2)
{
    if (face_i >= face_count)
        return false;
    face_list[face_i++].Set(v0, v1, v2, t0, t1, t2);
    return true;
}

bool Group::InsertFace(int v0, int v1, int v2, int v3, int t0, int t1, int t2, int t3)
{
    if (face_i >= face_count)
        return false;
    face_list[face_i++].Set(v0, v1, v2, v3, t0, t1, t2, t3);
    return true;
}

void Group::ApplyMaterial() const
{
    if (material != nullptr)
        material->Apply();
}
