// The starter kit's data for the service, tool and card screens: their layout forms with every key in
// place, the card pictures at the sizes of those places, and the demo town's people and goods that the
// screens read.
#include "tools/kit/Kit.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/GameScreens.h"
#include "engine/game/InterfacePictureMap.h"
#include "engine/game/Player.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/player/ShopScreen.h"
#include "engine/ui/ItemGrid.h"
#include "engine/ui/LayoutTable.h"
#include "engine/world/AlchemyRecipeTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/InteriorPictureTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "tests/kit/KitLayoutChecks.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TextFitChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace kit_testing;

class KitServices : public KitLayoutTest
{
};

// The status sub-pages below the inventory frame and the status header: only their own keys are checked
// for lying apart.
const std::vector<FormCase>& FormCases()
{
    static const std::vector<FormCase> cases = {
        {"training", 4, kScreenWidth, kScreenHeight, {19, 16, 20, 21, 22, 17, 18}, {19}},
        {"hammer repair",
         5,
         kScreenWidth,
         kScreenHeight,
         {19, 23, 31, 27, 29, 30, 28, 32, 24, 33, 34, 25, 26},
         {19}},
        {"face selection", 6, kScreenWidth, kScreenHeight, {19, 35, 36, 37, 38, 25, 26}, {19}},
        {"card game",
         14,
         kScreenWidth,
         kScreenHeight,
         {19,  120, 133, 129, 115, 116, 117, 118, 119, 124, 130, 125, 126, 127,
          128, 108, 111, 112, 113, 114, 109, 131, 121, 122, 123, 132, 110},
         {19, 132}},
        {"card setup",
         15,
         kScreenWidth,
         kScreenHeight,
         {19, 16, 134, 135, 136, 137, 138, 752, 753, 754, 755, 756, 25, 26},
         {19}},
        {"spell book",
         19,
         kMainViewWidth,
         kScreenHeight,
         {207, 220, 742, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219},
         {207}},
        {"enchantment spell entry",
         23,
         kScreenWidth,
         kScreenHeight,
         {19,  16,  236, 215, 241, 242, 237, 251, 239, 243, 244, 238,
          252, 240, 245, 246, 253, 254, 247, 248, 249, 250, 25,  26},
         {19, 251, 252}},
        {"enchantment effect entry",
         24,
         kScreenWidth,
         kScreenHeight,
         {19,  16,  266, 267, 268, 255, 257, 259, 260, 269, 270, 271, 272,
          256, 263, 258, 261, 262, 264, 265, 247, 248, 249, 250, 25,  26},
         {19, 263}},
        {"item selection for enchanting",
         25,
         kScreenWidth,
         kScreenHeight,
         {19, 570, 16, 273, 274, 275, 276, 277, 278, 25, 279},
         {19, 570}},
        {"enchanting",
         26,
         kScreenWidth,
         kScreenHeight,
         {19, 569, 570, 16, 280, 277, 249, 250, 284, 285, 286, 22, 255, 257, 281, 282, 283, 25, 26},
         {19, 569, 570}},
        {"recharging", 27, kScreenWidth, kScreenHeight, {19, 16, 277, 287, 25, 26}, {19}},
        {"smith repair",
         29,
         kScreenWidth,
         kScreenHeight,
         {19, 23, 294, 22, 32, 24, 33, 34, 25, 26},
         {19, 294}},
        {"book", 31, kScreenWidth, kScreenHeight, {19, 302, 40, 303, 304, 25}, {19, 302}},
        {"letter", 32, kScreenWidth, kScreenHeight, {19, 302, 40, 303, 304, 25}, {19, 302}},
        {"alchemy",
         38,
         kScreenWidth,
         kScreenHeight,
         {19,  476, 497, 492, 475, 478, 479, 477, 496, 493, 480, 484, 488, 482,
          486, 490, 483, 487, 491, 481, 485, 489, 495, 494, 226, 25,  26},
         {19, 497, 496, 495}},
        {"active effects",
         39,
         kScreenWidth,
         kScreenHeight,
         {502, 500, 501, 503, 504, 498, 499, 505, 506, 510, 508, 507, 509},
         {500, 498}},
        {"diseases",
         40,
         kScreenWidth,
         kScreenHeight,
         {513, 511, 512, 516, 517, 514, 515, 518, 519},
         {511, 514}},
        {"abilities",
         41,
         kScreenWidth,
         kScreenHeight,
         {523, 521, 522, 524, 525, 528, 520, 526, 527},
         {521, 528}},
    };
    return cases;
}

TEST_F(KitServices, FormsPlaceEveryKeyInsideThemAndKeepTheirPlacesApart)
{
    ExpectFormsPlaceEveryKeyInsideThemAndApart(FormCases());
}

// Places held by a frame lie inside it.
TEST_F(KitServices, FramedPlacesLieInsideTheirFrames)
{
    ExpectFramedPlacesInside({
        {14, 132, {110}},
        {29, 294, {22}},
        {31, 302, {40}},
        {32, 302, {40}},
        {38, 497, {492, 475, 478, 479, 477}},
        {38, 496, {493, 480, 481, 482, 483, 484, 485, 486, 487, 488, 489, 490, 491}},
        {38, 495, {494, 226, 25, 26}},
        {26, 569, {280, 277, 249, 250, 284, 285, 286, 22}},
        {26, 570, {255, 257, 281, 282, 283}},
        {25, 570, {273, 274, 275, 276, 277, 278}},
        {23, 251, {239}},
        {23, 252, {240}},
        {24, 263, {258}},
        {39, 500, {501}},
        {39, 498, {499}},
        {40, 511, {512}},
        {40, 514, {515}},
        {41, 521, {522}},
        {41, 528, {520}},
    });
}

// A button's pictures fill its place, and so do the card game's pictures: cards and piles the card places,
// a card's picture (what a marker shows) the marker places.
TEST_F(KitServices, PicturesFillThePlacesTheyAreDrawnIn)
{
    std::vector<uint16_t> cardArt;
    for (uint16_t nFirst : {3570, 3600, 3630})
        for (uint16_t i = 0; i < 25; ++i)
            cardArt.push_back(static_cast<uint16_t>(nFirst + i));
    ExpectPicturesFillPlaces({
        {4, 17, {3324, 3325}},   {4, 18, {3224, 3225}},
        {5, 25, {3350, 3351}},   {5, 29, {3220, 3221}},
        {5, 30, {3222, 3223}},   {29, 25, {3350, 3351}},
        {29, 33, {3330, 3331}},  {31, 25, {3347, 3348}},
        {31, 303, {3330, 3331}}, {6, 37, {3220, 3221}},
        {15, 134, {3330, 3331}}, {15, 135, {3332, 3333}},
        {15, 136, {3334, 3335}}, {15, 137, {3336, 3337}},
        {19, 208, {3310, 3311}}, {19, 218, {3392, 3393}},
        {19, 219, {3390, 3391}}, {38, 478, {3220, 3221}},
        {14, 133, {3655, 3656}}, {14, 108, {3048, 3049, 3050, 3052, 3054, 3055}},
        {14, 129, {3048, 3052}}, {14, 121, {3053, 3056, 3057}},
        {14, 125, cardArt},
    });
    // The card's picture sits inside its front frame where the card widget draws it.
    EXPECT_LE(kit::kCardArtX + kit::kCardArtWidth, kit::kCardWidth);
    EXPECT_LE(kit::kCardArtY + kit::kCardArtHeight, kit::kCardHeight);
    // The table tile exists.
    EXPECT_GT(PictureSize(3051).first, 0);
}

namespace
{

// The sign of a tab's picture as the spell book draws it, opaque: which pixels inside its two outer rows
// and columns differ from its face, the colour most of its pixels have; read from (dx, dy) on.
std::vector<bool> SignOf(CSurface& surface, const CPicture* pPicture, int dx, int dy)
{
    constexpr int kEdge = 2;
    const int nWidth = pPicture->GetWidth();
    const int nHeight = pPicture->GetHeight();
    surface.DrawPicture(pPicture, 0, 0);
    const uint16_t nFace = testing_support::MostCommonColour(surface, {0, 0, nWidth, nHeight});
    const uint16_t* pPixels = surface.GetBackBuffer();
    std::vector<bool> sign;
    for (int y = kEdge + dy; y < nHeight - kEdge - 1 + dy; ++y)
        for (int x = kEdge + dx; x < nWidth - kEdge - 1 + dx; ++x)
            sign.push_back(pPixels[y * surface.m_nWidth + x] != nFace);
    return sign;
}

// How far two signs agree: the pixels in both over the pixels in either.
double Likeness(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int nBoth = 0;
    int nEither = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        nBoth += a[i] && b[i];
        nEither += a[i] || b[i];
    }
    return nEither ? static_cast<double>(nBoth) / nEither : 1.0;
}

// The likeness of a pressed picture to a normal one, the pressed sign moved by up to a pixel down and to
// the right as a sunk button moves it.
double PressedLikeness(CSurface& surface, const CPicture* pNormal, const CPicture* pPressed)
{
    double best = 0;
    for (int dy = 0; dy <= 1; ++dy)
        for (int dx = 0; dx <= 1; ++dx)
            best =
                std::max(best, Likeness(SignOf(surface, pNormal, 0, 0), SignOf(surface, pPressed, dx, dy)));
    return best;
}

} // namespace

// Each tab of the spell book, as the book loads it, shows a sign of its own, and pressed (the shown
// school's tab) it keeps that sign.
TEST_F(KitServices, EverySchoolTabHasASignOfItsOwnThatItsPressedPictureKeeps)
{
    constexpr double kSameSign = 0.75;
    const char* const kSchools[kit::kSchoolTabs] = {"Heal",   "Protection",  "Attack",     "Mind",
                                                    "Undead", "Environment", "Magic items"};
    ASSERT_NE(m_game.m_pSurface, nullptr);
    CSurface& surface = *m_game.m_pSurface;
    CPicture* const* tabs[kit::kSchoolTabs] = {};
    for (int i = 0; i < kit::kSchoolTabs; ++i)
    {
        tabs[i] = m_game.FindInterfaceSlots(kit::kFirstSchoolTabRecord + 2 * i);
        ASSERT_NE(tabs[i], nullptr) << kSchools[i];
        ASSERT_NE(tabs[i][0], nullptr) << kSchools[i];
        ASSERT_NE(tabs[i][1], nullptr) << kSchools[i];
    }
    for (int i = 0; i < kit::kSchoolTabs; ++i)
    {
        for (int j = i + 1; j < kit::kSchoolTabs; ++j)
            EXPECT_LT(Likeness(SignOf(surface, tabs[i][0], 0, 0), SignOf(surface, tabs[j][0], 0, 0)),
                      kSameSign)
                << kSchools[i] << " and " << kSchools[j] << " share a sign";
        const double own = PressedLikeness(surface, tabs[i][0], tabs[i][1]);
        EXPECT_GE(own, kSameSign) << kSchools[i] << " pressed loses its sign";
        for (int j = 0; j < kit::kSchoolTabs; ++j)
        {
            if (j != i)
            {
                EXPECT_GT(own, PressedLikeness(surface, tabs[j][0], tabs[i][1]))
                    << kSchools[i] << " pressed looks like " << kSchools[j];
            }
        }
    }
}

// The demo town loaded as the editor loads it.
class KitDemoServices : public KitServices
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(KitServices::SetUp());
        ASSERT_TRUE(kit::LoadWorlds(m_game, testing_support::DataFolder()));
        m_pDemo = m_game.m_WorldList.FindWorld("demo");
        ASSERT_NE(m_pDemo, nullptr);
        m_pTown = m_pDemo->FindMap("demo_s0201");
        ASSERT_NE(m_pTown, nullptr);
    }

    CItemType* Type(const char* pId) const { return m_game.m_ItemTypeTable.FindItemType(pId); }

    CWorld* m_pDemo = nullptr;
    CMapArea* m_pTown = nullptr;
};

TEST_F(KitDemoServices, TownPeopleOfferCardsTrainingRepairAndEnchanting)
{
    struct Case
    {
        const char* pId;
        uint8_t nService;
    };
    for (const Case& c :
         {Case{kit::kDemoGamblerId, kNpcServiceCards}, Case{kit::kDemoTrainerId, kNpcServiceTraining},
          Case{kit::kDemoSmithId, kNpcServiceRepairing}, Case{kit::kDemoEnchanterId, kNpcServiceEnchanting}})
    {
        const CNpcType* pNpc = m_game.m_npcTypes.FindById(c.pId);
        ASSERT_NE(pNpc, nullptr) << c.pId;
        EXPECT_EQ(pNpc->GetServices(), c.nService) << c.pId;
        EXPECT_NE(pNpc->GetDialogue(), nullptr) << c.pId;
        // The map object that the party talks to names the NPC type and stands for a townsman of it.
        CMonsterInstance* pMonster = nullptr;
        CMapArea* pMap = nullptr;
        const CMapObject* pObject = m_pDemo->FindMapObjectAndMonster(c.pId, pMonster, pMap);
        ASSERT_NE(pObject, nullptr) << c.pId;
        EXPECT_EQ(pMap, m_pTown) << c.pId;
        EXPECT_STREQ(pObject->GetTarget(), c.pId);
        ASSERT_NE(pMonster, nullptr) << c.pId;
        ASSERT_NE(pMonster->m_pType, nullptr) << c.pId;
        EXPECT_STREQ(pMonster->m_pType->GetNpcTypeId(), c.pId);
        EXPECT_FALSE(pMonster->m_pType->IsAggressive()) << c.pId;
    }

    // The gambler's tavern shows on the NPC services screen; his bets go up to a sum the player can pay.
    const CNpcType* pGambler = m_game.m_npcTypes.FindById(kit::kDemoGamblerId);
    ASSERT_NE(pGambler, nullptr);
    EXPECT_EQ(pGambler->m_nMaxBet, kit::kDemoGamblerMaxBet);
    const CInteriorPicture* pTavern = m_game.m_interiorPictures.FindById(pGambler->m_pInteriorId);
    ASSERT_NE(pTavern, nullptr);
    ASSERT_GT(pTavern->GetPartCount(), 0);
    EXPECT_NE(m_game.m_PictureCatalog.FindPicture(pTavern->GetPart(0)->GetPicture()), nullptr);
    m_game.GetPlayer()->Reset();
    EXPECT_TRUE(m_game.GetPlayer()->HasGold(kit::kDemoGamblerMaxBet));

    // The trainer teaches a built-in skill above a new player's level; the enchanter has a skill level.
    const CNpcType* pTrainer = m_game.m_npcTypes.FindById(kit::kDemoTrainerId);
    ASSERT_NE(pTrainer, nullptr);
    EXPECT_GE(pTrainer->m_nTrainingSkill, 1);
    EXPECT_LE(pTrainer->m_nTrainingSkill, 20);
    EXPECT_GT(pTrainer->m_nTrainingMax, m_game.GetPlayer()->m_skillBase[pTrainer->m_nTrainingSkill]);
    const CNpcType* pEnchanter = m_game.m_npcTypes.FindById(kit::kDemoEnchanterId);
    ASSERT_NE(pEnchanter, nullptr);
    EXPECT_GE(pEnchanter->m_nEnchantLevel, 10);
}

TEST_F(KitDemoServices, ToolShelfHoldsWhatTheToolAndServiceScreensUse)
{
    CMapArea* pMap = nullptr;
    const CMapObject* pShelf = m_pDemo->FindMapObject(kit::kDemoToolShelfId, pMap);
    ASSERT_NE(pShelf, nullptr);
    EXPECT_EQ(pMap, m_pTown);
    const CItemPile* pGoods = m_pTown->FindItemPile(pShelf->m_nItemPile);
    ASSERT_NE(pGoods, nullptr);
    std::map<std::string, const CItemEntry*> entries;
    for (int i = 0; i < pGoods->GetEntryCount(); ++i)
        entries[pGoods->GetEntry(i)->GetItemType()] = pGoods->GetEntry(i);

    // Each good by category and subtype (-1: any), every one with its inventory picture.
    struct Case
    {
        const char* pId;
        int nCategory, nSubtype;
    };
    const Case cases[] = {
        {kit::kDemoBookId, 5, 1},          {kit::kDemoSpellbookId, 9, 2},   {kit::kDemoMortarId, 6, -1},
        {kit::kDemoRedleafId, 7, -1},      {kit::kDemoBitterrootId, 7, -1}, {kit::kDemoHammerId, 12, -1},
        {kit::kDemoNotchedSwordId, 1, -1}, {kit::kDemoWandId, 9, 4},        {kit::kDemoPurseId, 10, -1},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(entries.count(c.pId), 1u) << c.pId;
        const CItemType* pType = Type(c.pId);
        ASSERT_NE(pType, nullptr) << c.pId;
        EXPECT_EQ(pType->m_nCategory, c.nCategory) << c.pId;
        if (c.nSubtype >= 0)
        {
            EXPECT_EQ(pType->m_nSubtype, c.nSubtype) << c.pId;
        }
        EXPECT_EQ(pType->m_nFlags & 0x10, 0) << c.pId;
        const CBaseItemType* pBase = m_game.m_ItemTypeTable.FindBaseItemType(pType->GetBaseType());
        ASSERT_NE(pBase, nullptr) << c.pId;
    }

    // The book has a text to read; the spellbook and the wand name an attack spell of the spell book's
    // schools.
    ASSERT_NE(Type(kit::kDemoBookId)->GetDescription(), nullptr);
    EXPECT_GT(std::string(Type(kit::kDemoBookId)->GetDescription()).size(), 200u);
    for (const char* pId : {kit::kDemoSpellbookId, kit::kDemoWandId})
    {
        const CItemType* pType = Type(pId);
        ASSERT_NE(pType->m_pEffects, nullptr) << pId;
        const CEffect* pFirst = pType->m_pEffects->GetAt(0);
        ASSERT_NE(pFirst, nullptr) << pId;
        EXPECT_EQ(pFirst->m_nKind, kEffectCastSpell) << pId;
        const CSpell* pSpell = m_game.m_spells.FindById(pFirst->GetArgument());
        ASSERT_NE(pSpell, nullptr) << pId;
        EXPECT_EQ(pSpell->m_nSchool, kSchoolAttack) << pId;
        EXPECT_GT(pSpell->m_nPrice, 0) << pId;
    }
    m_game.GetPlayer()->Reset();
    EXPECT_TRUE(m_game.GetPlayer()->CanLearnSpellById(kit::kDemoFireBoltId));

    // The wand comes with charges; the sword comes worn, the hammer and the mortar whole.
    CItem* pWand = Type(kit::kDemoWandId)->CreateItem(entries[kit::kDemoWandId]->m_nCondition);
    EXPECT_EQ(pWand->m_nCondition, kit::kDemoWandCharges);
    delete pWand;
    EXPECT_LT(entries[kit::kDemoNotchedSwordId]->m_nCondition, 100);
    EXPECT_GT(entries[kit::kDemoNotchedSwordId]->m_nCondition, 10);
    EXPECT_GT(Type(kit::kDemoNotchedSwordId)->m_nEnchantStorage, 0);
    EXPECT_EQ(entries[kit::kDemoHammerId]->m_nCondition, 100);
    EXPECT_EQ(entries[kit::kDemoMortarId]->m_nCondition, 100);

    // The two ingredients make the kit's recipe's potion, known at a new player's alchemy skill.
    CGameArray<CRecipeMatch> answers{4};
    const int nSkill = m_game.GetPlayer()->m_skillBase[16];
    m_game.m_recipes.FindRecipe(answers, nSkill, Type(kit::kDemoRedleafId), Type(kit::kDemoBitterrootId),
                                nullptr);
    ASSERT_EQ(answers.GetCount(), 1);
    const CRecipeMatch* pMatch = answers.GetAt(0);
    EXPECT_STREQ(pMatch->m_pRecipe->GetId().GetName(), kit::kDemoVigourRecipeId);
    EXPECT_EQ(pMatch->m_bHidden, 0);
    EXPECT_LE(pMatch->m_pRecipe->m_nMinSkill, nSkill);
    ASSERT_NE(Type(kit::kDemoVigourPotionId), nullptr);
    EXPECT_EQ(Type(kit::kDemoVigourPotionId)->m_nCategory, 8);
    answers.RemoveAll();
    // One ingredient alone makes nothing.
    m_game.m_recipes.FindRecipe(answers, nSkill, Type(kit::kDemoRedleafId), nullptr, nullptr);
    EXPECT_EQ(answers.GetCount(), 0);
    answers.RemoveAll();
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// What the demo's shops pay for an item is never more than they ask for a good of its kind: bread and water
// sell for no more than a loaf costs at the keeper's. Every shop of the demo is opened as a visit opens it,
// its stock priced, then offered one item of every type the kit holds.
TEST_F(KitDemoServices, NoItemSellsForMoreThanTheShopsOfTheDemoSellItsKindFor)
{
    struct Shop
    {
        CMapArea* pMap;
        CMapObject* pObject;
        CNpcType* pNpc;
    };
    std::vector<Shop> shops;
    for (int nMap = 0; nMap < m_pDemo->GetMapCount(); ++nMap)
    {
        CMapArea* pMap = m_pDemo->GetMapAt(nMap);
        for (int i = 0; i < pMap->m_MapObjects.GetCount(); ++i)
        {
            CMapObject* pObject = pMap->m_MapObjects.GetAt(i);
            CNpcType* pNpc =
                pObject->GetTarget() ? m_game.m_npcTypes.FindById(pObject->GetTarget()) : nullptr;
            if (pNpc && (pNpc->GetServices() & kNpcServiceShop))
                shops.push_back({pMap, pObject, pNpc});
        }
    }
    ASSERT_FALSE(shops.empty());
    // Play makes the demo the current world, whose types the shops restock from.
    m_game.SetCurrentWorld(m_pDemo);
    CPlayer& player = *m_game.GetPlayer();
    player.Reset();
    const CItemTypeTable& items = m_game.m_ItemTypeTable;
    for (int i = 0; i < items.GetItemTypeCount(); ++i)
        player.m_backpack.AddItem(items.GetItemTypeAt(i)->CreateItem(-1));

    auto* pScreen = static_cast<CShopScreen*>(m_game.GetScreen(kScreenShop));
    ASSERT_NE(pScreen, nullptr);
    // Each list of a shop as the screen prices it: its stock, or the player's items it would buy.
    auto forEachCell =
        [&](const Shop& shop, bool bStock, const std::function<void(const CGameGridCell&)>& see)
    {
        m_pDemo->SetCurrentMap(shop.pMap);
        pScreen->Open(0, shop.pNpc, shop.pObject, 0);
        if (!bStock)
            pScreen->OnSell(0);
        for (int i = 0; i < pScreen->m_grid.m_cells.GetCount(); ++i)
            see(*pScreen->m_grid.m_cells.GetAt(i));
        pScreen->Close();
    };
    std::map<int, int32_t> dearest; // by category
    for (const Shop& shop : shops)
    {
        forEachCell(shop, true,
                    [&](const CGameGridCell& cell)
                    { dearest[cell.m_nCategory] = std::max(dearest[cell.m_nCategory], cell.m_nValue); });
    }
    ASSERT_FALSE(dearest.empty());
    for (const Shop& shop : shops)
    {
        forEachCell(shop, false,
                    [&](const CGameGridCell& cell)
                    {
                        const auto pDearest = dearest.find(cell.m_nCategory);
                        if (pDearest != dearest.end())
                        {
                            EXPECT_LE(cell.m_nValue, pDearest->second)
                                << shop.pNpc->m_pName << " pays " << cell.m_nValue << " for "
                                << cell.m_pType->GetName() << ", a good of a kind the shops sell for "
                                << pDearest->second;
                        }
                    });
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

} // namespace
