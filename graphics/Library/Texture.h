#pragma once

#include "BmpLoader.h"

#include <GL/gl.h>

#include <map>
#include <string>

// One texture of the cache.
struct TexRef
{
    TexRef(unsigned int texture_name, unsigned int texture_bytes) : idx(texture_name), ref(1), size(texture_bytes) {}

    unsigned int idx;  // the OpenGL texture name
    unsigned int ref;  // how many LoadTexture calls share it
    unsigned int size; // bytes of texture memory
};

// Every loaded texture, by the file name exactly as it was asked for (byte-wise, case-sensitive).
extern std::map<std::string, TexRef> loaded_textures;

// Makes a 2D texture from tightly packed rows. `Format` is GL_RGB, GL_RGBA or GL_ALPHA. Needs a current context.
unsigned int MakeGlTexture(GLenum Format, const unsigned char* pixels, int w, int h, bool compressed,
                           bool high_quality);

// The texture of a BMP file, loaded on the first request and shared (and counted) afterwards. 0 on failure:
// callers then draw untextured.
unsigned int LoadTexture(const char* filename, bool compressed, bool high_quality);

// Drops one reference; the last one deletes the texture. An idx that is not cached is ignored.
void ReleaseTexture(unsigned int idx);
void DeleteAllTextures();

// Bytes of texture memory of one cached texture (0 when idx is not cached), and of all of them.
unsigned int GetTextureSize(unsigned int idx);
unsigned int GetTotalTextureSize();
