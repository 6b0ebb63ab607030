/*
 * Sets the three stored floats, either directly or copied from another vertex.
 */
#include "Vertex.h"

void Vertex::Set(float x, float y, float z)
{
    pos[0] = x;
    pos[1] = y;
    pos[2] = z;
}

void Vertex::Set(const Vertex& other)
{
    Set(other.pos[0], other.pos[1], other.pos[2]);
}
