#pragma once

// Flat pictures in the 3D world that always face the camera: sprites, glows, the sun, far-away bases.

// Keeps the translation of the model-view matrix and drops its rotation, so what follows faces the camera.
void FaceTheCamera();

// A square of side 2 * half centred on the origin of the current matrix, with the bound texture the way
// sprites use it: the texture's first row at the top.
void DrawSpriteQuad(float half);

// The same square with the texture's first row at the bottom (pictures: the sun, the bases).
void DrawPictureQuad(float half);
