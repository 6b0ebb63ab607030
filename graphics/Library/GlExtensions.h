#pragma once

// True when `name` is one of the blank-separated names in `extensions` (a whole name: GL_EXT_foo does not
// match GL_EXT_foo_bar). A null list has no names.
bool ExtensionListHas(const char* extensions, const char* name);

// True when the current OpenGL context offers the extension `name`; false without a context.
bool HasGlExtension(const char* name);
