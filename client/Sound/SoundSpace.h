#pragma once

// The game's frame has +x to the right, +y ahead and +z up; OpenAL's has +x to the right, +y up and -z ahead.
// Both are right-handed, so the change is a turn and not a mirror: what lies on the ship's right is heard on
// the right.
inline void ToOpenAl(float x, float y, float z, float al[3])
{
    al[0] = x;
    al[1] = z;
    al[2] = -y;
}

inline void FromOpenAl(const float al[3], float game[3])
{
    game[0] = al[0];
    game[1] = -al[2];
    game[2] = al[1];
}
