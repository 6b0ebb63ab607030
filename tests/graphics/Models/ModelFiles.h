#pragma once

// Writes small OBJ and material files in the line layout our model reader expects.

#include <string>
#include <vector>

struct ObjGroup
{
    std::string name;
    std::vector<std::string> vertices; // "x y z"
    std::vector<std::string> textures; // "u v w"
    std::string material;
    std::vector<std::string> faces; // "1/1 2/2 3/3" or four pairs
    // The numbers the count lines give; -1 writes the true number.
    int vertex_count = -1;
    int texture_count = -1;
    int face_count = -1;
};

inline std::string CountOr(int count, size_t actual)
{
    return std::to_string(count >= 0 ? static_cast<size_t>(count) : actual);
}

inline std::string ObjText(const std::vector<ObjGroup>& groups)
{
    std::string text = "# Korvane model\n#\nmtllib model.mtl\n";
    for (const ObjGroup& group : groups)
    {
        text += "g\n# object " + group.name + "\n#\n";
        for (const std::string& vertex : group.vertices)
            text += "v  " + vertex + "\n";
        text += "# " + CountOr(group.vertex_count, group.vertices.size()) + " vertices\n\n";
        for (const std::string& texture : group.textures)
            text += "vt  " + texture + "\n";
        text += "# " + CountOr(group.texture_count, group.textures.size()) + " texture vertices\n\n";
        text += "g " + group.name + "\n";
        text += "usemtl " + group.material + "\n";
        for (const std::string& face : group.faces)
            text += "f " + face + "\n";
        text += "# " + CountOr(group.face_count, group.faces.size()) + " faces\n\n";
    }
    return text + "g\n";
}

struct MtlEntry
{
    std::string name;
    std::string ambient = "0.1 0.2 0.3";
    std::string diffuse = "0.4 0.5 0.6";
    std::string specular = "0.7 0.8 0.9";
    std::string shininess = "12";
    std::string texture = "missing.bmp";
};

inline std::string MtlText(const std::vector<MtlEntry>& materials)
{
    std::string text = "# Korvane materials\n#\n";
    for (const MtlEntry& material : materials)
    {
        text += "newmtl " + material.name + "\n";
        text += "Ka  " + material.ambient + "\n";
        text += "Kd  " + material.diffuse + "\n";
        text += "Ks  " + material.specular + "\n";
        text += "d  1.0\n";
        text += "Ns  " + material.shininess + "\n";
        text += "illum 2\n";
        text += "map_Kd " + material.texture + "\n";
        text += "#\n";
    }
    return text;
}

// One triangle in the first three corners of the unit square, with a material of that name.
inline ObjGroup TriangleGroup(const std::string& name, const std::string& material)
{
    ObjGroup group;
    group.name = name;
    group.vertices = {"0 0 0", "0.5 0 0", "0 0.5 0"};
    group.textures = {"0 0 0", "1 0 0", "0 1 0"};
    group.material = material;
    group.faces = {"1/1 2/2 3/3"};
    return group;
}
