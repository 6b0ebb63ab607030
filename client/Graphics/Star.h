#pragma once

// One star of the star field: a white dot whose brightness the field sets.
class Star
{
public:
    // Its random counter at 0; `identity` (its place in the field) gives it a stream of its own.
    void Initialize(unsigned int new_identity);
    // A random place in the 20000-unit cube around (cx, cy, cz).
    void Randomize(float cx, float cy, float cz);
    // Draws with the bound texture and the current blending.
    void Display() const;
    void Translate() const;
    void SetAlpha(float value) { alpha = value; }
    float GetAlpha() const { return alpha; }
    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetZ() const { return z; }
    void SetY(float value) { y = value; }

private:
    // An offset in the cube around a centre: -10000, -9998, ... 9998.
    float RandomOffset();

    float x = 0, y = 0, z = 0;
    int random = 0; // counter of the random draws
    float alpha = 0;
    unsigned int identity = 0;
};
