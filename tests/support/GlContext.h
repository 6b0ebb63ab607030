#pragma once

// Makes a current OpenGL context for the test process (a small hidden GLUT window on the display in
// DISPLAY; ./test.sh provides a private Xvfb). Safe to call from every test: the window is made once.
void EnsureGlContext();
