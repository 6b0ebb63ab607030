/*
 * A menu that owns its buttons, edit boxes and texts. Callers pass the pointer position to
 * OnMouseOver, clicks to OnClick and typed keys to Keyboard. Draw sets a flat orthographic 2D
 * state over the widget space and then draws every widget.
 */
#include "Interface/Interface.h"

#include "Interface/WidgetSpace.h"

#include <GL/gl.h>

namespace
{
constexpr char KEY_TAB = 9;

void BeginMenuDrawing()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Depth testing is off so widgets overlap in drawing order. Draw turns it back on at the end.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The projection maps widget units onto the whole window, so a layout keeps its proportions at
    // any window size.
    glOrtho(0.0, WIDGET_SPACE_WIDTH, 0.0, WIDGET_SPACE_HEIGHT, -200.0, 200.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
} // namespace

void Interface::AddButton(int x, int y, const char* text, int text_size, void (*callback)())
{
    button_list.push_back(std::make_unique<Button>(x, y, text, text_size, callback));
}

void Interface::AddEditBox(int x, int y, char* str, char max_char, int text_size, bool passwd)
{
    editbox_list.push_back(std::make_unique<EditBox>(x, y, str, max_char, text_size, passwd));
}

void Interface::AddText(int x, int y, const char* text, float letter_size, bool centered, bool red)
{
    auto added = std::make_unique<Text>();
    // The red flag keeps the red channel and zeroes green and blue.
    const float green_and_blue = red ? 0.0f : 1.0f;
    added->SetText(text, static_cast<float>(x), static_cast<float>(y), 0.0f, letter_size, centered, false, 1.0f,
                   green_and_blue, green_and_blue, 1.0f);
    text_list.push_back(std::move(added));
}

void Interface::Update()
{
    for (auto& editbox : editbox_list)
        editbox->Update();
    for (auto& text : text_list)
        text->Update();
}

void Interface::OnMouseOver(int x, int y)
{
    for (auto& button : button_list)
        button->MouseOver(x, y);
    for (auto& editbox : editbox_list)
        editbox->MouseOver(x, y);
}

// Every button is tested, so overlapping buttons each run their callback. Each edit box selects or
// deselects itself. A click that misses every box leaves editbox_index unchanged, which is where
// the next key takes the keyboard back to.
bool Interface::OnClick(int x, int y)
{
    bool clicked = false;
    for (auto& button : button_list)
        if (button->Click(x, y))
            clicked = true;
    for (int i = 0; i < GetNumEditBoxes(); i++)
        if (editbox_list[i]->Select(x, y))
            editbox_index = i;
    return clicked;
}

void Interface::Keyboard(char key)
{
    if (key == KEY_TAB)
    {
        // Tab moves to the next box and wraps to 0 after the last one.
        editbox_index++;
        if (editbox_index >= GetNumEditBoxes())
            editbox_index = 0;
    }
    // Each box hears the key with the selection it had, then takes the keyboard only if it is the chosen one:
    // after a click elsewhere the first key is lost but brings the keyboard back to the last box.
    for (int i = 0; i < GetNumEditBoxes(); i++)
    {
        editbox_list[i]->ProcessKeyboard(key);
        editbox_list[i]->SetSelected(i == editbox_index);
    }
}

void Interface::Draw()
{
    BeginMenuDrawing();
    for (auto& button : button_list)
        button->Draw();
    for (auto& editbox : editbox_list)
        editbox->Draw();
    for (auto& text : text_list)
        text->Display(false);
    // Restores the depth test that BeginMenuDrawing turned off.
    glEnable(GL_DEPTH_TEST);
}
