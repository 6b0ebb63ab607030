#pragma once

// Menus are laid out on a fixed 1024 x 768 screen with the origin at the lower left and y upwards, whatever
// the size of the window.
constexpr int WIDGET_SPACE_WIDTH = 1024;
constexpr int WIDGET_SPACE_HEIGHT = 768;

// Mouse positions arrive with y downwards.
inline int ToWidgetY(int window_y)
{
    return WIDGET_SPACE_HEIGHT - window_y;
}

// The hit test every widget uses, edges included; the mouse position is in window coordinates.
inline bool IsMouseInside(int x, int y, int width, int height, int pointer_x, int pointer_y)
{
    const int widget_y = ToWidgetY(pointer_y);
    return pointer_x >= x && pointer_x <= x + width && widget_y >= y && widget_y <= y + height;
}
