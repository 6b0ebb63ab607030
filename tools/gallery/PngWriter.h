#pragma once

#include <string>

// Writes 8-bit RGB rows (top row first, tightly packed) as a PNG file. False on any failure.
bool WritePng(const std::string& path, const unsigned char* rgb, int width, int height);
