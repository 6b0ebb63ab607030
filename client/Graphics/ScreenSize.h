#pragma once

// The real window's size in pixels: 1024 x 768 until the window is open.
extern int screen_width;
extern int screen_height;
