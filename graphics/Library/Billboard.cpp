/*
 * Draws camera-facing squares in immediate mode; the two quads differ only in which texture row
 * goes at the top.
 */
#include "Library/Billboard.h"

#include <GL/gl.h>

void FaceTheCamera()
{
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Writing the identity into the upper-left 3x3 removes rotation and scale, leaving the
    // translation in m[12] to m[14].
    m[0] = m[5] = m[10] = 1;
    m[1] = m[2] = m[4] = m[6] = m[8] = m[9] = 0;
    glLoadMatrixf(m);
}

void DrawSpriteQuad(float half)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-half, half, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-half, -half, 0);
    glTexCoord2f(1, 1);
    glVertex3f(half, -half, 0);
    glTexCoord2f(1, 0);
    glVertex3f(half, half, 0);
    glEnd();
}

void DrawPictureQuad(float half)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-half, -half, 0);
    glTexCoord2f(1, 0);
    glVertex3f(half, -half, 0);
    glTexCoord2f(1, 1);
    glVertex3f(half, half, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-half, half, 0);
    glEnd();
}
