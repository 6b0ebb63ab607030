#pragma once

// Three floats: a position, a normal, a texture coordinate (u, v, w) or a colour (r, g, b).
class Vertex
{
public:
    void Set(float x, float y, float z);
    void Set(const Vertex& other);
    const float* Get() const { return pos; }

private:
    float pos[3] = {0, 0, 0};
};
