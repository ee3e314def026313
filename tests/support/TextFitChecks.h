#pragma once
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support
{

// The width a word takes on a line: each glyph and its one pixel of space.
inline int WordWidth(const CGameFont& font, const std::string& word)
{
    int nWidth = 0;
    for (char c : word)
        nWidth += font.GetCharWidth(c) + 1;
    return nWidth;
}

// Every word of the text (between blanks and line breaks) fits a line of the width whole, so that no word
// is broken or cut; the first word that does not is named.
inline void ExpectWordsFit(const CGameFont& font, const char* pText, int nWidth, const std::string& where)
{
    std::string word;
    auto check = [&]()
    {
        if (!word.empty())
        {
            // The spacing pixel after the last glyph may lie past the line.
            EXPECT_LE(WordWidth(font, word) - 1, nWidth) << where << ": \"" << word << "\" in \"" << pText << "\"";
        }
        word.clear();
    };
    for (const char* p = pText; *p; ++p)
    {
        if (*p == ' ' || *p == '\r' || *p == '\n')
            check();
        else
            word += *p;
    }
    check();
}

// Every label, caption-and-value line and bullet item of the form (and of the forms open over it) shows its
// whole text inside its box: no word wider than its line, and no more lines than the box has room for.
inline void ExpectFormTextsFit(CGame& game, CGameForm& form, const std::string& where)
{
    CGameFont& font = *game.m_pGameFont;
    for (int i = 0; i < form.m_controls.GetCount(); ++i)
    {
        CGameWidget* pWidget = form.m_controls.GetAt(i);
        if (!pWidget->IsVisible())
            continue;
        const std::string place = where + " widget at (" + std::to_string(pWidget->m_nX) + ", " +
                                  std::to_string(pWidget->m_nY) + ")";
        if (auto* pLabel = dynamic_cast<CGameLabel*>(pWidget))
        {
            font.SetFont(pLabel->m_nFace, 0xFFFFFF, 0);
            const char* pText = pLabel->m_text.GetString();
            ExpectWordsFit(font, pText, pLabel->m_nWidth, place);
            int nWidest = 0;
            int nLines = 0;
            font.MeasureText(pText, pLabel->m_nWidth, nWidest, nLines);
            // Lines go down by the face's height; a line may end up to 3 pixels below the box.
            const int nRoom = pLabel->m_nY + pLabel->m_nHeight + 3 - pLabel->m_nTextY;
            EXPECT_LE(nLines, std::max(1, nRoom / font.GetHeight())) << place << ": \"" << pText << "\"";
            EXPECT_TRUE(font.FitsBox(pLabel->m_nTextX, pLabel->m_nTextY, pLabel->m_nTextX + pLabel->m_nWidth,
                                     pLabel->m_nY + pLabel->m_nHeight, pText))
                << place << ": \"" << pText << "\" runs past its box";
        }
        else if (auto* pLine = dynamic_cast<CGameValueLine*>(pWidget))
        {
            font.SetFont(pLine->m_nFace, 0xFFFFFF, 0);
            ExpectWordsFit(font, pLine->m_caption.GetString(), pLine->m_nWidth, place);
            int nCaptionWidth = 0;
            int nLines = 0;
            font.MeasureText(pLine->m_caption.GetString(), pLine->m_nWidth, nCaptionWidth, nLines);
            EXPECT_LE(nLines, 1) << place;
            ExpectWordsFit(font, pLine->m_value.GetString(),
                           pLine->m_nWidth - nCaptionWidth - CGameValueLine::kGap, place);
        }
        else if (auto* pBullet = dynamic_cast<CGameBulletItem*>(pWidget))
        {
            font.SetFont(pBullet->m_nFace, 0xFFFFFF, 0);
            ExpectWordsFit(font, pBullet->m_text.GetString(), pBullet->m_nWidth - pBullet->m_nBulletWidth,
                           place);
        }
    }
    if (form.m_pModal)
        ExpectFormTextsFit(game, *form.m_pModal, where + " > modal");
}

} // namespace testing_support
