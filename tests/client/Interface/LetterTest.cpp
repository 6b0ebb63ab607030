/*
 * Checks the font-sheet lookup and the Letter flip animation. GetTextureCoordinates is probed
 * against an eight-by-eight sheet of 0.125-wide cells, with stdout captured to see what it
 * reports. Letter is stepped with Flip and Display, and Display's quads are read back through
 * CaptureDrawing to check their size, position and texture corners.
 */
#include "Interface/Letter.h"

#include "MenuDrawing.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
struct Cell
{
    char letter;
    float tx, ty;
};

void ExpectCell(const Cell& cell)
{
    // Starting both outputs at -1 makes a lookup that leaves them unwritten fail, rather than pass
    // on leftover stack values.
    float tx = -1.0f, ty = -1.0f;
    GetTextureCoordinates(cell.letter, tx, ty);
    EXPECT_FLOAT_EQ(tx, cell.tx) << "'" << cell.letter << "'";
    EXPECT_FLOAT_EQ(ty, cell.ty) << "'" << cell.letter << "'";
}

std::string PrintedWhileLookingUp(char letter)
{
    testing::internal::CaptureStdout();
    float tx, ty;
    GetTextureCoordinates(letter, tx, ty);
    return testing::internal::GetCapturedStdout();
}
} // namespace

// ---- The font sheet ----

TEST(FontSheet, LettersFillTheTopRowsEightToARow)
{
    // Cell n of the alphabet sits at tx = (n % 8) x 0.125 and ty = 1 - (n / 8) x 0.125, ty being
    // the cell's top edge; for 'Z', n = 25 gives 0.125 and 0.625.
    const Cell cells[] = {
        {'A', 0.0f, 1.0f},  {'B', 0.125f, 1.0f},  {'H', 0.875f, 1.0f}, {'I', 0.0f, 0.875f},   {'P', 0.875f, 0.875f},
        {'Q', 0.0f, 0.75f}, {'X', 0.875f, 0.75f}, {'Y', 0.0f, 0.625f}, {'Z', 0.125f, 0.625f},
    };
    for (const Cell& cell : cells)
        ExpectCell(cell);
}

TEST(FontSheet, SmallLettersShareTheCellsOfCapitals)
{
    for (char c = 'a'; c <= 'z'; c++)
    {
        float small_tx, small_ty, capital_tx, capital_ty;
        GetTextureCoordinates(c, small_tx, small_ty);
        GetTextureCoordinates(static_cast<char>(c - 'a' + 'A'), capital_tx, capital_ty);
        EXPECT_EQ(small_tx, capital_tx) << c;
        EXPECT_EQ(small_ty, capital_ty) << c;
    }
    // The loop only proves that small and capital letters agree, so one small letter is also
    // pinned to its actual cell.
    ExpectCell({'q', 0.0f, 0.75f});
}

TEST(FontSheet, DigitsStartHalfWayDown)
{
    const Cell cells[] = {
        {'0', 0.0f, 0.5f}, {'1', 0.125f, 0.5f}, {'7', 0.875f, 0.5f}, {'8', 0.0f, 0.375f}, {'9', 0.125f, 0.375f},
    };
    for (const Cell& cell : cells)
        ExpectCell(cell);
}

TEST(FontSheet, PunctuationHasItsOwnCells)
{
    // Some characters share a cell: '<' draws as '(' and '>' as ')'.
    const Cell cells[] = {
        {' ', 0.875f, 0.125f}, {'!', 0.5f, 0.25f},   {'%', 0.125f, 0.125f}, {'(', 0.75f, 0.25f}, {'<', 0.75f, 0.25f},
        {')', 0.875f, 0.25f},  {'>', 0.875f, 0.25f}, {'*', 0.0f, 0.125f},   {'-', 0.25f, 0.25f}, {'.', 0.0f, 0.25f},
        {':', 0.125f, 0.25f},  {'?', 0.625f, 0.25f}, {'_', 0.375f, 0.25f},
    };
    for (const Cell& cell : cells)
    {
        ExpectCell(cell);
        EXPECT_EQ(PrintedWhileLookingUp(cell.letter), "") << "'" << cell.letter << "'";
    }
}

TEST(FontSheet, AnUnknownCharacterIsReportedAndDrawnBlank)
{
    for (char c : std::string("#,'@/+=~"))
    {
        // An unknown character is reported on stdout with a trailing newline and gets the space's
        // cell, 0.875 and 0.125.
        EXPECT_EQ(PrintedWhileLookingUp(c), std::string("Unknown text letter :") + c + "\n");
        // Captured again only so that the report printed by ExpectCell's own lookup stays out of
        // the test log.
        testing::internal::CaptureStdout();
        ExpectCell({c, 0.875f, 0.125f});
        testing::internal::GetCapturedStdout();
    }
}

// ---- Flipping ----

TEST(Letter, InitializeShowsTheLetterFacingTheViewer)
{
    Letter letter;
    letter.Initialize('K', 12.0f);
    EXPECT_EQ(letter.GetLetter(), 'K');
    EXPECT_EQ(letter.GetFutureLetter(), 'K');
    EXPECT_EQ(letter.GetAngle(), 0.0f);
    EXPECT_EQ(letter.GetSize(), 12.0f);
}

TEST(Letter, AFlipTurnsThirtyDegreesAStepAndChangesTheLetterEdgeOn)
{
    Letter letter;
    letter.Initialize('A', 10.0f);
    letter.SetFutureLetter('B');
    const struct
    {
        float angle;
        char shown;
    } steps[] = {{30.0f, 'A'}, {60.0f, 'A'}, {270.0f, 'B'}, {300.0f, 'B'}, {330.0f, 'B'}, {0.0f, 'B'}, {0.0f, 'B'}};
    for (const auto& step : steps)
    {
        letter.Flip();
        EXPECT_EQ(letter.GetAngle(), step.angle);
        EXPECT_EQ(letter.GetLetter(), step.shown);
    }
}

TEST(Letter, AnUnchangedLetterStaysStill)
{
    Letter letter;
    letter.Initialize('A', 10.0f);
    for (int i = 0; i < 10; i++)
        letter.Flip();
    EXPECT_EQ(letter.GetAngle(), 0.0f);
    EXPECT_EQ(letter.GetLetter(), 'A');
}

TEST(Letter, AChangeDuringTheSecondHalfOfAFlipStartsAnotherFlip)
{
    Letter letter;
    letter.Initialize('A', 10.0f);
    letter.SetFutureLetter('B');
    for (int i = 0; i < 4; i++) // 30, 60, 270, 300
        letter.Flip();
    // At 300 the flip to 'B' is already past its edge-on switch, so 'C' waits. 'B' first comes
    // round to 0, then a fresh flip runs 30, 60 and 270, switching to 'C'.
    letter.SetFutureLetter('C');
    letter.Flip();
    letter.Flip();
    EXPECT_EQ(letter.GetAngle(), 0.0f);
    EXPECT_EQ(letter.GetLetter(), 'B');
    letter.Flip();
    letter.Flip();
    letter.Flip();
    EXPECT_EQ(letter.GetLetter(), 'C');
    EXPECT_EQ(letter.GetAngle(), 270.0f);
}

// ---- Drawing ----

TEST(Letter, DisplayDrawsTheLettersCellOnAQuadStandingOnTheOrigin)
{
    Letter letter;
    letter.Initialize('B', 20.0f);
    const auto polygons = CaptureDrawing([&] {
        glTranslatef(100.0f, 200.0f, 0.0f);
        letter.Display();
    });
    const Bounds bounds = BoundsOf(polygons);
    // The quad is centred horizontally on the translated origin and rises from it: size 20 gives x
    // 90..110 and y 200..220.
    EXPECT_NEAR(bounds.left, 90.0f, 1e-3f);
    EXPECT_NEAR(bounds.right, 110.0f, 1e-3f);
    EXPECT_NEAR(bounds.bottom, 200.0f, 1e-3f);
    EXPECT_NEAR(bounds.top, 220.0f, 1e-3f);

    // Each corner carries the matching corner of the cell of 'B': s 0.125..0.25, t 0.875..1.
    ASSERT_FALSE(polygons.empty());
    for (const DrawnPolygon& polygon : polygons)
        for (const DrawnVertex& v : polygon)
        {
            // Vertices left of the centre x 100 carry the cell's left s; those below mid-height
            // 210 carry its bottom t.
            EXPECT_NEAR(v.s, v.x < 100.0f ? 0.125f : 0.25f, 1e-5f);
            EXPECT_NEAR(v.t, v.y < 210.0f ? 0.875f : 1.0f, 1e-5f);
        }
}

TEST(Letter, DisplayTakesOneFlipStepAndDrawsTheTurnedLetter)
{
    Letter letter;
    letter.Initialize('B', 20.0f);
    letter.SetFutureLetter('C');
    letter.Flip(); // 30
    const auto polygons = CaptureDrawing([&] {
        glTranslatef(100.0f, 200.0f, 0.0f);
        letter.Display(); // 60: seen from the front, half as wide
    });
    // Display advanced the flip from 30 to 60 before drawing, so the quad is 20 x cos 60 = 10
    // wide, spanning 95..105.
    EXPECT_EQ(letter.GetAngle(), 60.0f);
    const Bounds bounds = BoundsOf(polygons);
    EXPECT_NEAR(bounds.left, 95.0f, 1e-3f);
    EXPECT_NEAR(bounds.right, 105.0f, 1e-3f);
}
