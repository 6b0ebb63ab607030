#pragma once

// How the server lets an explosion burn out, once a tick.
struct ExplosionDecay
{
    bool follows_parent; // stays on its parent while the parent is still there
    bool drops_to_zero;  // the first pass takes health straight to 0
    float rate_while_burning;
    float rate_while_fading;
    float radius;
};

// One explosion kind: what makes it and how it burns out. The client draws and plays it by the same kind.
struct ExplosionKind
{
    char kind;
    // The hit or death of an object of this type makes it: one of these sub types, or any when none is listed.
    char source_type;
    char source_sub_types[4];
    ExplosionDecay decay;
};

// The row of an explosion kind; null for a code that is none.
const ExplosionKind* FindExplosionKind(char kind);
// The explosion a weapon of this type hits or burns out in, or an object of this type dies in; 0 when there is
// none (the bases never die).
char ExplosionFrom(char object_type, char sub_type);
