#pragma once

#include "Interface/Button.h"
#include "Interface/EditBox.h"
#include "Interface/Text.h"

#include <memory>
#include <vector>

// One menu: its buttons, edit boxes and static texts, which it owns. Mouse positions are in window
// coordinates (y downwards).
class Interface
{
public:
    Interface() = default;

    void AddButton(int x, int y, const char* text, int text_size, void (*callback)());
    void AddEditBox(int x, int y, char* str, char max_char, int text_size, bool passwd);
    // A white text, or red when `red`; `text` is not copied and must outlive the interface.
    void AddText(int x, int y, const char* text, float letter_size, bool centered, bool red);

    // Edit boxes and texts show the current content of their buffers.
    void Update();
    void OnMouseOver(int x, int y);
    // Tries every button and then every edit box; true when a button was clicked.
    bool OnClick(int x, int y);
    // Draws in the 1024 x 768 menu space and leaves the depth test on.
    void Draw();
    // Tab moves the keyboard to the next edit box; every key then goes to the box that had it.
    void Keyboard(char key);

    int GetNumButtons() const { return static_cast<int>(button_list.size()); }
    int GetNumEditBoxes() const { return static_cast<int>(editbox_list.size()); }
    int GetNumTexts() const { return static_cast<int>(text_list.size()); }
    Button* GetButton(int i) const { return button_list[i].get(); }
    EditBox* GetEditBox(int i) const { return editbox_list[i].get(); }
    Text* GetText(int i) const { return text_list[i].get(); }
    int GetEditBoxIndex() const { return editbox_index; }

    // Kept for the menus' own use; the widgets ignore them.
    int GetWidth() const { return width; }
    void SetWidth(int value) { width = value; }
    int GetHeight() const { return height; }
    void SetHeight(int value) { height = value; }
    int GetTexture() const { return texture; }
    void SetTexture(int value) { texture = value; }

private:
    int width = 0;
    int height = 0;
    int texture = 0;
    int editbox_index = -1; // the edit box that has the keyboard
    std::vector<std::unique_ptr<Button>> button_list;
    std::vector<std::unique_ptr<EditBox>> editbox_list;
    std::vector<std::unique_ptr<Text>> text_list;
};
