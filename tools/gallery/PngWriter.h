#pragma once

#include <string>

// Writes 8-bit RGB rows (top row first, tightly packed) as a PNG file. False on any failure.
bool WritePng(const std::string& path, const unsigned char* rgb, int width, int height);
// The same for 8-bit RGBA rows (straight, not premultiplied, alpha): pictures with a see-through background.
bool WritePngRgba(const std::string& path, const unsigned char* rgba, int width, int height);
