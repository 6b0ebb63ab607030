/*
 * Places a star at random offsets around a centre, drawn from its own numbered random stream, and
 * draws it as a camera-facing white sprite with its alpha.
 */
#include "Graphics/Star.h"

#include "Graphics/Particle.h"
#include "Library/Billboard.h"

#include <GL/gl.h>

namespace
{
constexpr int RANDOM_WRAP = 100000;
constexpr unsigned int HALF_CUBE = 10000;
constexpr float SPRITE_HALF_SIZE = 50;
} // namespace

void Star::Initialize(unsigned int new_identity)
{
    identity = new_identity;
    random = 0;
}

float Star::RandomOffset()
{
    // Example: a draw of 12345 gives 2 * 2345 - 10000 = -5310.
    return float(2 * (NextRandom(random, RANDOM_WRAP, identity) % HALF_CUBE)) - float(HALF_CUBE);
}

void Star::Randomize(float cx, float cy, float cz)
{
    x = cx + RandomOffset();
    y = cy + RandomOffset();
    z = cz + RandomOffset();
}

void Star::Display() const
{
    // The push and pop keep the translation and the camera-facing turn from leaking into later
    // drawing.
    glPushMatrix();
    Translate();
    FaceTheCamera();
    glColor4f(1, 1, 1, alpha);
    DrawSpriteQuad(SPRITE_HALF_SIZE);
    glPopMatrix();
}

void Star::Translate() const
{
    glTranslatef(x, y, z);
}
