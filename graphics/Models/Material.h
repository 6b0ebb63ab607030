#pragma once

#include "Vertex.h"

// Names in material and model files are read into buffers of this size: at most 49 characters.
constexpr int kMaterialNameSize = 50;

// One entry of a model's material file: lighting colours and a texture. Materials form a list in file order.
class Material
{
public:
    // Loads the texture (compressed, nearest filtering); a texture that cannot be loaded leaves the material
    // untextured. Names longer than 49 characters are cut.
    Material(const char* material_name, const char* texture_file, float a0, float a1, float a2, float d0, float d1,
             float d2, float s0, float s1, float s2, float material_shininess);

    const char* GetName() const { return name; }
    const char* GetTexture() const { return texture; }
    unsigned int GetBmp() const { return bmp; }
    const Vertex& GetAmbient() const { return ambient; }
    const Vertex& GetDiffuse() const { return diffuse; }
    const Vertex& GetSpecular() const { return specular; }
    float GetShininess() const { return shininess; }
    Material* GetNext() const { return next; }
    void SetNext(Material* material) { next = material; }

    // Sets the front-face lighting colours and binds the texture.
    void Apply() const;

private:
    Material* next = nullptr;
    unsigned int bmp = 0;
    char name[kMaterialNameSize];
    char texture[kMaterialNameSize];
    float shininess;
    Vertex ambient;
    Vertex diffuse;
    Vertex specular;
};
