#include "Interface/Letter.h"

#include <GL/gl.h>

#include <cstdio>

namespace
{
// The characters that are neither letters nor digits: column, and row counting down from ty = 0.25.
struct SymbolCell
{
    char letter;
    int column, row;
};
constexpr SymbolCell SYMBOL_CELLS[] = {
    {' ', 7, 1}, {'!', 4, 0}, {'%', 1, 1}, {'(', 6, 0}, {'<', 6, 0}, {')', 7, 0}, {'>', 7, 0},
    {'*', 0, 1}, {'-', 2, 0}, {'.', 0, 0}, {':', 1, 0}, {'?', 5, 0}, {'_', 3, 0},
};
constexpr SymbolCell BLANK_CELL = SYMBOL_CELLS[0];

const SymbolCell* FindSymbolCell(char letter)
{
    for (const SymbolCell& cell : SYMBOL_CELLS)
        if (cell.letter == letter)
            return &cell;
    return nullptr;
}

// Cell i of a block of the sheet whose first row has its top at `top`.
void SetCellInBlock(int i, float top, float& tx, float& ty)
{
    tx = static_cast<float>(i % 8) * FONT_CELL;
    ty = top - static_cast<float>(i / 8) * FONT_CELL;
}
} // namespace

void GetTextureCoordinates(char letter, float& tx, float& ty)
{
    if (letter >= 'A' && letter <= 'Z')
    {
        SetCellInBlock(letter - 'A', 1.0f, tx, ty);
        return;
    }
    if (letter >= 'a' && letter <= 'z') // the sheet has capitals only
    {
        SetCellInBlock(letter - 'a', 1.0f, tx, ty);
        return;
    }
    if (letter >= '0' && letter <= '9')
    {
        SetCellInBlock(letter - '0', 0.5f, tx, ty);
        return;
    }

    const SymbolCell* cell = FindSymbolCell(letter);
    if (cell == nullptr)
    {
        printf("Unknown text letter :%c\n", letter);
        cell = &BLANK_CELL;
    }
    tx = static_cast<float>(cell->column) * FONT_CELL;
    ty = 0.25f - static_cast<float>(cell->row) * FONT_CELL;
}

void Letter::Initialize(char new_letter, float new_size)
{
    letter = new_letter;
    future_letter = new_letter;
    angle = 0.0f;
    size = new_size;
}

void Letter::Flip()
{
    if (future_letter != letter && angle == 0.0f)
        angle = 30.0f;
    else if (angle != 0.0f)
        angle += 30.0f;

    // Steps of 30 degrees are exact in float, so these comparisons hit.
    if (angle == 90.0f)
    {
        angle = 270.0f; // edge-on: swap the letter and come back round with its face to the viewer
        letter = future_letter;
    }
    else if (angle == 360.0f)
    {
        angle = 0.0f;
    }
}

void Letter::Display()
{
    Flip();

    float tx, ty;
    GetTextureCoordinates(letter, tx, ty);
    const float half = size / 2.0f;

    glPushMatrix();
    glRotatef(angle, 0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(tx, ty - FONT_CELL);
    glVertex2f(-half, 0.0f);
    glTexCoord2f(tx + FONT_CELL, ty - FONT_CELL);
    glVertex2f(half, 0.0f);
    glTexCoord2f(tx + FONT_CELL, ty);
    glVertex2f(half, size);
    glTexCoord2f(tx, ty);
    glVertex2f(-half, size);
    glEnd();
    glPopMatrix();
}
