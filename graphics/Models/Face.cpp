/*
 * Fills a face's vertex and texture ids for either a triangle or a quad.
 */
#include "Face.h"

void Face::Set(int v0, int v1, int v2, int t0, int t1, int t2)
{
    // The fourth corner of a triangle stays 0: no vertex.
    Set(v0, v1, v2, 0, t0, t1, t2, 0);
    // Set after the delegated call, which always clears the flag.
    triangle = true;
}

void Face::Set(int v0, int v1, int v2, int v3, int t0, int t1, int t2, int t3)
{
    vertex_ids[0] = v0;
    vertex_ids[1] = v1;
    vertex_ids[2] = v2;
    vertex_ids[3] = v3;
    vertex_texture_ids[0] = t0;
    vertex_texture_ids[1] = t1;
    vertex_texture_ids[2] = t2;
    vertex_texture_ids[3] = t3;
    triangle = false;
}
