#include "Texture.h"

#include "GlExtensions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::map<std::string, TexRef> loaded_textures;

namespace
{

// Case-insensitive "bmp" at the end of the name.
bool HasBmpExtension(const char* filename)
{
    const size_t length = strlen(filename);
    if (length < 3)
        return false;
    const char* end = filename + length - 3;
    return (end[0] == 'b' || end[0] == 'B') && (end[1] == 'm' || end[1] == 'M') && (end[2] == 'p' || end[2] == 'P');
}

GLenum FormatForBytesPerPixel(int bpp)
{
    switch (bpp)
    {
    case 1: return GL_ALPHA; // grey images become alpha-only textures
    case 4: return GL_RGBA;
    default: return GL_RGB;
    }
}

// The cache entry holding `idx`, the first in name order; end() when it is not cached.
std::map<std::string, TexRef>::iterator FindByIdx(unsigned int idx)
{
    auto entry = loaded_textures.begin();
    while (entry != loaded_textures.end() && entry->second.idx != idx)
        ++entry;
    return entry;
}

} // namespace

unsigned int MakeGlTexture(GLenum Format, const unsigned char* pixels, int w, int h, bool compressed, bool high_quality)
{
    GLuint idx = 0;
    glGenTextures(1, &idx);
    glBindTexture(GL_TEXTURE_2D, idx);

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    const GLint filter = high_quality ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);

    // The S3TC formats are an extension: where the driver does not offer them, a compressed request uploads
    // the image uncompressed rather than handing the driver a format it rejects (which leaves no image).
    const bool compress = compressed && HasGlExtension("GL_EXT_texture_compression_s3tc");
    GLint internal_format = static_cast<GLint>(Format);
    bool upload = true;
    if (compress)
    {
        switch (Format)
        {
        case GL_RGB: internal_format = GL_COMPRESSED_RGB_S3TC_DXT1_EXT; break;
        case GL_RGBA: internal_format = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT; break;
        case GL_ALPHA: internal_format = GL_ALPHA; break;
        default: upload = false; break;
        }
    }
    if (upload)
    {
        // The loader returns tightly packed rows, so the upload reads them with an alignment of 1 (the default
        // of 4 would shear every image whose row length in bytes is not a multiple of 4). The caller's
        // alignment is put back afterwards.
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, internal_format, w, h, 0, Format, GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    return idx;
}

unsigned int LoadTexture(const char* filename, bool compressed, bool high_quality)
{
    const auto cached = loaded_textures.find(filename);
    if (cached != loaded_textures.end())
    {
        cached->second.ref++;
        return cached->second.idx;
    }
    if (!HasBmpExtension(filename))
    {
        fprintf(stderr, "Unsupported image format\n");
        return 0;
    }

    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    int bpp = 0;
    if (!LoadBmpImage(filename, pixels, w, h, bpp))
        return 0;
    const unsigned int idx = MakeGlTexture(FormatForBytesPerPixel(bpp), pixels, w, h, compressed, high_quality);
    free(pixels);

    // Ask the driver for the size only of what it really compressed: alpha images, and every image where S3TC
    // is not offered, are stored as they are.
    unsigned int size = static_cast<unsigned int>(bpp * w * h);
    GLint is_compressed = GL_FALSE;
    glBindTexture(GL_TEXTURE_2D, idx);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &is_compressed);
    if (compressed && is_compressed == GL_TRUE)
    {
        GLint compressed_size = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB, &compressed_size);
        size = static_cast<unsigned int>(compressed_size);
    }

    loaded_textures.emplace(filename, TexRef(idx, size));
    return idx;
}

void ReleaseTexture(unsigned int idx)
{
    const auto entry = FindByIdx(idx);
    if (entry == loaded_textures.end())
        return;
    if (--entry->second.ref == 0)
    {
        glDeleteTextures(1, &entry->second.idx);
        loaded_textures.erase(entry);
    }
}

void DeleteAllTextures()
{
    for (const auto& entry : loaded_textures)
        glDeleteTextures(1, &entry.second.idx);
    loaded_textures.clear();
}

unsigned int GetTextureSize(unsigned int idx)
{
    const auto entry = FindByIdx(idx);
    return entry == loaded_textures.end() ? 0 : entry->second.size;
}

unsigned int GetTotalTextureSize()
{
    unsigned int total = 0;
    for (const auto& entry : loaded_textures)
        total += entry.second.size;
    return total;
}
