/*
 * Answers whether a blank-separated extension list contains a name as a whole word.
 */
#include "GlExtensions.h"

#include <GL/gl.h>

#include <cstring>

bool ExtensionListHas(const char* extensions, const char* name)
{
    const size_t length = strlen(name);
    if (extensions == nullptr || length == 0)
        return false;
    for (const char* at = strstr(extensions, name); at != nullptr; at = strstr(at + 1, name))
    {
        // A hit counts only between blanks or list ends: for "GL_EXT_foo" in "GL_EXT_foo_bar
        // GL_EXT_foo", the first hit is skipped.
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

bool HasGlExtension(const char* name)
{
    return ExtensionListHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}
