#pragma once

#include "Interface/Text.h"

// A clickable line of text. Mouse positions are in window coordinates (y downwards).
class Button
{
public:
    // `text` is not copied and must outlive the button; the button is as wide as its text.
    Button(int x, int y, const char* text, int text_size, void (*callback)());

    // Plays the select sound when the pointer enters the button.
    void MouseOver(int x, int y);
    // Inside: plays the click sound, calls the callback and returns true.
    bool Click(int x, int y);
    void Draw();

    int GetX() const { return x; }
    int GetY() const { return y; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    bool IsMouseOver() const { return mouse_over; }
    const Text& GetText() const { return text; }

private:
    bool IsInside(int mouse_x, int mouse_y) const;

    int x, y, width, height;
    void (*callback_function)();
    Text text;
    bool mouse_over = false;
};
