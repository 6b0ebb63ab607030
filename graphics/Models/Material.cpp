/*
 * Builds a material from its colours and texture file, and sets OpenGL state from it before a
 * group draws. The constructor loads the texture through the shared cache; Apply sets front-face
 * material colours and binds that texture.
 */
#include "Material.h"

#include "Library/Texture.h"

#include <GL/gl.h>

#include <cstdio>

Material::Material(const char* material_name, const char* texture_file, float a0, float a1, float a2, float d0,
                   float d1, float d2, float s0, float s1, float s2, float material_shininess)
    : shininess(material_shininess)
{
    // snprintf keeps at most 49 characters and always ends the buffer with a terminator.
    snprintf(name, sizeof name, "%s", material_name);
    snprintf(texture, sizeof texture, "%s", texture_file);
    ambient.Set(a0, a1, a2);
    diffuse.Set(d0, d1, d2);
    specular.Set(s0, s1, s2);
    // Model skins are many and large: compressed, and sharp rather than smooth.
    bmp = LoadTexture(texture, true, false);
}

void Material::Apply() const
{
    const float* a = ambient.Get();
    const float* d = diffuse.Get();
    const float* s = specular.Get();
    // Alpha is fixed at 1 for all three colours.
    const GLfloat ambient_rgba[4] = {a[0], a[1], a[2], 1.0f};
    const GLfloat diffuse_rgba[4] = {d[0], d[1], d[2], 1.0f};
    const GLfloat specular_rgba[4] = {s[0], s[1], s[2], 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient_rgba);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse_rgba);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular_rgba);
    glMaterialf(GL_FRONT, GL_SHININESS, shininess);
    // A material whose texture failed has bmp 0, so this binds texture 0 and the model is drawn
    // untextured.
    glBindTexture(GL_TEXTURE_2D, bmp);
}
