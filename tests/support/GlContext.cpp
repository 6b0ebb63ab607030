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
    made = true;
}
