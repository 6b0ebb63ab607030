/*
 * A clickable line of text. Its hit box is as wide as the character count times the text size and
 * one text size tall. MouseOver tracks hover for the select sound and the highlight, Click plays
 * the click sound and runs the callback, and Draw colours the text by hover.
 */
#include "Interface/Button.h"

#include "Interface/InterfaceSounds.h"
#include "Interface/WidgetSpace.h"

#include <cstring>

// "Next Ship" at size 12 is 9 × 12 = 108 units wide.
Button::Button(int new_x, int new_y, const char* new_text, int text_size, void (*callback)())
    : x(new_x), y(new_y), width(static_cast<int>(strlen(new_text)) * text_size), height(text_size),
      callback_function(callback)
{
    const float size = static_cast<float>(text_size);
    text.SetText(new_text, static_cast<float>(x), static_cast<float>(y), 0.0f, size, false, false, 1.0f, 1.0f, 1.0f,
                 1.0f);
}

bool Button::IsInside(int mouse_x, int mouse_y) const
{
    return IsMouseInside(x, y, width, height, mouse_x, mouse_y);
}

void Button::MouseOver(int mouse_x, int mouse_y)
{
    if (!IsInside(mouse_x, mouse_y))
    {
        mouse_over = false;
        return;
    }
    // The select sound plays only when the pointer enters, not on every move inside.
    if (!mouse_over)
        PlayMenuSound(SOUND_MENU_SELECT);
    mouse_over = true;
}

bool Button::Click(int mouse_x, int mouse_y)
{
    if (!IsInside(mouse_x, mouse_y))
        return false;
    PlayMenuSound(SOUND_MENU_CLICK);
    if (callback_function != nullptr)
        callback_function();
    return true;
}

void Button::Draw()
{
    if (mouse_over)
        text.ChangeColor(1.0f, 1.0f, 1.0f, 1.0f);
    else
        text.ChangeColor(0.7f, 0.7f, 0.7f, 1.0f);
    text.Display(false);
}
