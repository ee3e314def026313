// The starter kit's layout boxes hold the texts the screens put in them at the largest values the game
// shows there, measured in the kit's own font strips; and every character the kit's own texts use has a
// glyph in those strips.
#include "tools/kit/Kit.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/screens/cards/CardRules.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SceneTable.h"
#include "tests/kit/KitLayoutChecks.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TextFitChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr char kGoldSign = 9;
constexpr int kCaptionFace = 1;

// The short form of the amount with the gold sign, in digit glyphs, as the screens show gold.
std::string GoldText(CGame& game, uint32_t nAmount)
{
    CGameString text;
    game.FormatAmount(nAmount, text);
    text.AppendChar(kGoldSign);
    FormatNumberGlyphs(text);
    return text.GetString();
}

std::string Glyphs(const char* pText)
{
    CGameString text(pText);
    FormatNumberGlyphs(text);
    return text.GetString();
}

// Gold amounts whose short forms are the widest of each length: "9999", "999K", "999M" and "1B".
constexpr uint32_t kGoldAmounts[] = {9999, 999999, 999999999, 1000000000};

struct CardText
{
    std::string name;
    std::string text;
};

// Every card of the built-in set with its text as the information line shows it (for 99 turns).
std::vector<CardText> CardTexts(CGame& game)
{
    CCardTable cards;
    cards.BuildDefaults(&game);
    std::vector<CardText> texts;
    for (int nDeck = 0; nDeck < kCardDeckCount; ++nDeck)
    {
        for (int i = 0; i < kCardsPerDeck; ++i)
        {
            const CCard* pCard = cards.GetCard(nDeck, i);
            CGameString text;
            pCard->FormatText(text, 99);
            FormatNumberGlyphs(text);
            texts.push_back({pCard->m_pName ? pCard->m_pName : "", text.GetString()});
        }
    }
    return texts;
}

// A text the screens put in a layout box of the kit; nIndent is taken off the box's width before the
// text (a bullet item's bullet).
struct TextCase
{
    int nFormId, nKey;
    std::string text;
    int nIndent = 0;
};

class KitTextFit : public kit_testing::KitLayoutTest
{
protected:
    CGameFont& Font() { return *m_game.m_pGameFont; }

    // The text fits the box of the case whole: no word broken, no more lines than the box holds.
    void ExpectFits(const TextCase& c)
    {
        const CLayoutItem* pItem = m_game.FindLayoutItem(c.nFormId, c.nKey);
        ASSERT_NE(pItem, nullptr) << "form " << c.nFormId << " key " << c.nKey;
        const std::string where = "form " + std::to_string(c.nFormId) + " key " + std::to_string(c.nKey);
        Font().SetFont(kCaptionFace, 0xFFFFFF, 0);
        const int nWidth = pItem->m_nWidth - c.nIndent;
        testing_support::ExpectWordsFit(Font(), c.text.c_str(), nWidth, where);
        int nWidest = 0;
        int nLines = 0;
        Font().MeasureText(c.text.c_str(), nWidth, nWidest, nLines);
        EXPECT_LE(nLines, std::max(1, (pItem->m_nHeight + 3) / Font().GetHeight()))
            << where << ": \"" << c.text << "\"";
        // The lines, each the face's height and a pixel as the labels lay them out, end on the display.
        EXPECT_LE(pItem->m_nY + nLines * (Font().GetHeight() + 1), kit_testing::kScreenHeight)
            << where << ": \"" << c.text << "\"";
    }
};

TEST_F(KitTextFit, LayoutBoxesHoldTheirTextsAtTheLargestValues)
{
    Font().SetFont(kCaptionFace, 0xFFFFFF, 0);
    const int nBullet = Font().GetCharWidth(static_cast<char>(CGameBulletItem::kBulletGlyph)) + 4;
    const std::string pack = Glyphs("2805.0");
    std::vector<TextCase> cases;
    for (uint32_t nGold : kGoldAmounts)
    {
        const std::string gold = GoldText(m_game, nGold);
        // The gold and pack label of every inventory page, the shop's gold line, the enchanter's gold.
        for (int nPage : {33, 34, 35, 36, 37, 39, 40, 41})
            cases.push_back({nPage, 22, "Gold:\r" + gold + "\rPack:\r" + pack + "/\r" + pack});
        cases.push_back({42, 22, "Gold: " + gold + "     Pack: " + pack + "/" + pack});
        cases.push_back({26, 22, gold});
        cases.push_back({26, 285, gold});
    }
    const TextCase fixed[] = {
        // The enchanting forms' captions and storage values.
        {26, 286, "Your gold:"},
        {26, 284, "Price:"},
        {26, 249, "Available enchant storage:"},
        {26, 250, Glyphs("-99999/99999")},
        {23, 247, "Needed enchant storage:"},
        {23, 249, "Available enchant storage:"},
        {24, 247, "Needed enchant storage:"},
        {24, 249, "Available enchant storage:"},
        // The bet form's decks behind their bullets, and the largest bet.
        {15, 753, "Warrior", nBullet},
        {15, 754, "Sorcerer", nBullet},
        {15, 755, "Necromancer", nBullet},
        {15, 756, "Random", nBullet},
        {15, 138, GoldText(m_game, 65535)},
        // The main status page's captions and its widest values.
        {36, 142, "Race:"},
        {36, 367, "Level:"},
        {36, 365, "Xp:"},
        {36, 366, Glyphs("9999 (next level: 9999)")},
        {36, 378, "Fame:"},
        {36, 381, "Crime:"},
        {36, 382, Glyphs("1000")},
        {36, 389, "Damage:"},
        {36, 391, "Ac:"},
        {36, 393, "Hp:"},
        {36, 395, "Sp:"},
        {36, 396, "Outfit:"},
        {36, 565, "Attributes:"},
        {36, 369, "Strength:"},
        {36, 371, "Dexterity:"},
        {36, 375, "Endurance:"},
        {36, 383, "Intelligence:"},
        {36, 386, "Personality:"},
        {36, 370, Glyphs("255\v(255)")},
        {36, 398, "Available points:"},
        {37, 452, "Available points:"},
        {36, 399, Glyphs("255")},
        {36, 401, "Resistances:"},
        {36, 402, "Magic:"},
        {36, 404, "Poison:"},
        {36, 406, "Paralysis:"},
        {36, 408, "Diseases:"},
        {36, 403, Glyphs("100%")},
        {36, 411, "Undo", nBullet},
        // The alchemy form's tool: its name over two heading lines, then its condition.
        {38, 477, "Mortar and pestle\r\rCondition: perfect"},
        // The status sub-page bullets.
        {36, 360, "Main", nBullet},
        {36, 361, "Skills", nBullet},
        {36, 363, "Abilities", nBullet},
        {36, 364, "Diseases", nBullet},
        {36, 362, "Active effects", nBullet},
    };
    cases.insert(cases.end(), std::begin(fixed), std::end(fixed));
    for (const TextCase& c : cases)
        ExpectFits(c);
}

// On the main status page each caption, centred in its box, ends a space or more before its value begins:
// "Intelligence:" does not run into the attribute's value.
TEST_F(KitTextFit, StatusCaptionsEndASpaceBeforeTheirValues)
{
    struct Pair
    {
        int nCaptionKey;
        const char* pCaption;
        int nValueKey;
    };
    const Pair pairs[] = {
        {142, "Race:", 143},      {367, "Level:", 368},        {365, "Xp:", 366},
        {378, "Fame:", 380},      {381, "Crime:", 382},        {389, "Damage:", 390},
        {391, "Ac:", 392},        {393, "Hp:", 394},           {395, "Sp:", 410},
        {396, "Outfit:", 397},    {369, "Strength:", 370},     {371, "Dexterity:", 372},
        {375, "Endurance:", 376}, {383, "Intelligence:", 384}, {386, "Personality:", 387},
        {402, "Magic:", 403},     {404, "Poison:", 405},       {406, "Paralysis:", 407},
        {408, "Diseases:", 409},
    };
    constexpr int kStatusForm = 36;
    Font().SetFont(kCaptionFace, 0xFFFFFF, 0);
    const int nSpace = Font().GetCharWidth(' ');
    for (const Pair& pair : pairs)
    {
        const CLayoutItem* pCaption = m_game.FindLayoutItem(kStatusForm, pair.nCaptionKey);
        const CLayoutItem* pValue = m_game.FindLayoutItem(kStatusForm, pair.nValueKey);
        ASSERT_NE(pCaption, nullptr) << pair.pCaption;
        ASSERT_NE(pValue, nullptr) << pair.pCaption;
        int nWidest = 0;
        int nLines = 0;
        Font().MeasureText(pair.pCaption, pCaption->m_nWidth, nWidest, nLines);
        const int nEnd = pCaption->m_nX + std::max(0, pCaption->m_nWidth - nWidest) / 2 + nWidest;
        EXPECT_GE(pValue->m_nX - nEnd, nSpace)
            << "\"" << pair.pCaption << "\" ends at " << nEnd << ", its value begins at " << pValue->m_nX;
    }
}

// The scene's scrolling text draws each line whole from the bottom edge of its box as it rises in, so
// the box ends a line above the display's last row.
TEST_F(KitTextFit, SceneTextRisesInsideTheDisplay)
{
    const CLayoutItem* pItem = m_game.FindLayoutItem(7, 40);
    ASSERT_NE(pItem, nullptr);
    Font().SetFont(kCaptionFace, 0xFFFFFF, 0);
    EXPECT_LE(pItem->m_nY + pItem->m_nHeight + Font().GetHeight(), kit_testing::kScreenHeight);
}

// The card game's information line shows a card's name and, beside it, its text in at most three lines.
TEST_F(KitTextFit, CardInformationLineHoldsEveryCardsNameAndText)
{
    const CLayoutItem* pItem = m_game.FindLayoutItem(14, 110);
    ASSERT_NE(pItem, nullptr);
    Font().SetFont(kCaptionFace, 0xFFFFFF, 0);
    const std::vector<CardText> cards = CardTexts(m_game);
    ASSERT_EQ(cards.size(), static_cast<size_t>(kCardDeckCount * kCardsPerDeck));
    for (const CardText& card : cards)
    {
        int nCaptionWidth = 0;
        int nCaptionLines = 0;
        Font().MeasureText(card.name.c_str(), pItem->m_nWidth, nCaptionWidth, nCaptionLines);
        EXPECT_EQ(nCaptionLines, 1) << card.name;
        const int nValueWidth = pItem->m_nWidth - nCaptionWidth - CGameValueLine::kGap;
        testing_support::ExpectWordsFit(Font(), card.text.c_str(), nValueWidth, card.name);
        int nWidest = 0;
        int nLines = 0;
        Font().MeasureText(card.text.c_str(), nValueWidth, nWidest, nLines);
        EXPECT_LE(nLines, 3) << card.name << ": " << card.text;
    }
}

// Every character of the kit's names and texts (item types, NPCs, the scene, the card texts) has a glyph
// in each strip that shows texts; the bullet glyph is not used as a quote mark.
TEST_F(KitTextFit, KitTextsUseOnlyCharactersOfItsFontStrips)
{
    ASSERT_TRUE(kit::LoadWorlds(m_game, testing_support::DataFolder()));
    std::vector<std::string> texts;
    auto add = [&](const char* pText)
    {
        if (pText)
            texts.emplace_back(pText);
    };
    for (int i = 0; i < m_game.m_ItemTypeTable.GetItemTypeCount(); ++i)
    {
        const CItemType* pType = m_game.m_ItemTypeTable.GetItemTypeAt(i);
        add(pType->GetName());
        add(pType->GetDescription());
    }
    for (int i = 0; i < m_game.m_npcTypes.GetCount(); ++i)
        add(m_game.m_npcTypes.GetAt(i)->m_pName);
    const CScene* pScene = m_game.m_scenes.FindById(kit::kDemoSceneId);
    ASSERT_NE(pScene, nullptr);
    add(pScene->GetTitle());
    for (int i = 0; i < pScene->GetViewCount(); ++i)
        add(pScene->GetView(i)->GetMessage());
    for (const CardText& card : CardTexts(m_game))
    {
        texts.push_back(card.name);
        texts.push_back(card.text);
    }
    ASSERT_GT(texts.size(), 20u);
    for (uint16_t nRecord : {kFontStripSmall, kFontStripMedium, kFontStripLarge})
    {
        const CGlyphTable* pTable = FindGlyphTable(nRecord);
        ASSERT_NE(pTable, nullptr);
        auto hasGlyph = [&](uint8_t c)
        {
            for (int i = 0; i < pTable->m_nCount; ++i)
            {
                if (pTable->m_pEntries[i].m_nCode == c)
                    return true;
            }
            return false;
        };
        for (const std::string& text : texts)
        {
            for (char ch : text)
            {
                const auto c = static_cast<uint8_t>(ch);
                if (c == '\r' || c == '\n')
                    continue;
                EXPECT_TRUE(hasGlyph(c)) << "strip " << nRecord << " lacks code " << int{c} << " of \"" << text
                                         << "\"";
                EXPECT_NE(c, CGameBulletItem::kBulletGlyph) << text;
            }
        }
    }
}

} // namespace
