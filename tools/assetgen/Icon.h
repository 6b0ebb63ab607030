#pragma once

#include <string>

// The desktop's picture of the game: a fighter over a dark disc, written as see-through PNGs in the freedesktop
// theme layout below `folder` (hicolor/64x64/apps/korvane.png, hicolor/256x256/apps/korvane.png). False (with a
// message) when one could not be written.
bool WriteIcons(const std::string& folder);
