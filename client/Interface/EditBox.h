#pragma once

#include "Interface/Text.h"

// A single-line entry field typing into the caller's buffer, which must hold max_char + 1 bytes and outlive
// the box. Mouse positions are in window coordinates (y downwards).
class EditBox
{
public:
    // Empties the buffer.
    EditBox(int x, int y, char* value, char max_char, int text_size, bool passwd);

    // The box takes the keyboard when clicked and loses it when the click is elsewhere.
    bool Select(int x, int y);
    void MouseOver(int x, int y);
    // Only while selected: backspace (8) removes the last character; letters, digits and ! ( ) - . : < > ? _
    // are appended while there is room; other keys are ignored.
    void ProcessKeyboard(char key);
    void SetSelected(bool value) { selected = value; }
    // Shows the buffer's current content.
    void Update();
    void Draw();

    bool IsSelected() const { return selected; }
    bool IsMouseOver() const { return mouse_over; }
    int GetX() const { return x; }
    int GetY() const { return y; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    char GetMaxCharacters() const { return max_characters; }
    const char* GetString() const { return str; }
    const Text& GetText() const { return text; }

private:
    bool IsInside(int mouse_x, int mouse_y) const;

    bool selected = false;
    int x, y, width, height;
    bool mouse_over = false;
    bool passwd;
    char max_characters;
    char* str; // not owned
    Text text;
};
