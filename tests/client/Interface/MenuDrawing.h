#pragma once

#include <functional>
#include <vector>

// What OpenGL would have drawn, read back through its feedback mode: one entry per polygon, with every
// corner in window coordinates (the viewport is the 1024 x 768 menu space, so they equal menu coordinates).
struct DrawnVertex
{
    float x, y, z;
    float r, g, b, a;
    float s, t;
};

using DrawnPolygon = std::vector<DrawnVertex>;

// Makes the GL context, sets a 1024 x 768 viewport with the menus' orthographic projection, and records what
// `draw` sends. Culling and the rest of the state are as `draw` leaves them.
std::vector<DrawnPolygon> CaptureDrawing(const std::function<void()>& draw);

// The smallest and largest x and y over the given polygons.
struct Bounds
{
    float left, right, bottom, top;
};
Bounds BoundsOf(const std::vector<DrawnPolygon>& polygons);
