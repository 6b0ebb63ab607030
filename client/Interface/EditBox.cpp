/*
 * An entry field that edits a caller-owned buffer in place. Select gives it the keyboard after a
 * click inside it, ProcessKeyboard edits the buffer only while it is selected, and Draw shades a
 * backdrop quad and sets the cursor shape from hover.
 */
#include "Interface/EditBox.h"

#include "GameData/AccountRules.h"
#include "Interface/WidgetSpace.h"

#include <GL/freeglut.h>

#include <cstring>

namespace
{
constexpr char KEY_BACKSPACE = 8;
}

EditBox::EditBox(int new_x, int new_y, char* value, char max_char, int text_size, bool new_passwd)
    : x(new_x), y(new_y), width(max_char * text_size), height(text_size), passwd(new_passwd), max_characters(max_char),
      str(value)
{
    // The buffer is emptied, so anything already in it is discarded.
    str[0] = '\0';
    text.SetText(str, static_cast<float>(x), static_cast<float>(y), 0.0f, static_cast<float>(text_size), false, passwd,
                 1.0f, 1.0f, 1.0f, 1.0f);
}

bool EditBox::IsInside(int mouse_x, int mouse_y) const
{
    return IsMouseInside(x, y, width, height, mouse_x, mouse_y);
}

bool EditBox::Select(int mouse_x, int mouse_y)
{
    selected = IsInside(mouse_x, mouse_y);
    return selected;
}

void EditBox::MouseOver(int mouse_x, int mouse_y)
{
    mouse_over = IsInside(mouse_x, mouse_y);
}

void EditBox::ProcessKeyboard(char key)
{
    if (!selected)
        return;
    const int length = static_cast<int>(strlen(str));
    if (key == KEY_BACKSPACE)
    {
        // Backspace on an empty buffer does nothing.
        if (length > 0)
            str[length - 1] = '\0';
    }
    else if (IsEditBoxCharacter(key))
    {
        // With max_characters 8, characters fill indexes 0 to 7 and the terminator lands at 8,
        // which is why the buffer needs one extra byte.
        if (length >= max_characters)
            return;
        str[length] = key;
        str[length + 1] = '\0';
    }
    text.Update();
}

void EditBox::Update()
{
    text.Update();
}

void EditBox::Draw()
{
    // Every box sets the cursor while drawing, so with several boxes the last one drawn decides
    // its shape.
    glutSetCursor(mouse_over ? GLUT_CURSOR_TEXT : GLUT_CURSOR_LEFT_ARROW);
    if (selected)
        text.ChangeColor(1.0f, 1.0f, 0.8f, 1.0f);
    else
        text.ChangeColor(0.8f, 0.8f, 0.6f, 1.0f);

    // Texturing is off so the quad is flat colour, then back on for the text.
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.5f, 0.5f, 0.5f, selected ? 0.3f : 0.2f);
    glBegin(GL_QUADS);
    glVertex2i(x, y);
    glVertex2i(x + width, y);
    glVertex2i(x + width, y + height);
    glVertex2i(x, y + height);
    glEnd();
    glEnable(GL_TEXTURE_2D);

    text.Display(false);
}
