#include "GlContext.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>

void EnsureGlContext()
{
    static bool made = false;
    if (made)
        return;
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "tests that draw need an X display: run them through ./test.sh "
                                             "or scripts/with-xvfb.sh";
    int argc = 1;
    char name[] = "korvane-tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DEPTH | GLUT_DOUBLE);
    glutInitWindowSize(64, 64);
    glutCreateWindow(name);
    glutHideWindow();
    // Windows that tests open later (the client's own) draw with this same context, so models and textures
    // loaded once serve them all.
    glutSetOption(GLUT_RENDERING_CONTEXT, GLUT_USE_CURRENT_CONTEXT);
    made = true;
}
