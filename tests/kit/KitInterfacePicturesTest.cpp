// The interface pictures that the built screens draw on the starter kit: every screen and form of the game
// shown on the demo, each of its picture buttons also pressed and, where it has one, disabled, while the
// surface tells which pictures it draws. Each of them is a picture the kit made for its place, never one
// of its stand-ins; a picture drawn without the colour key holds no key colour to show as white; and a
// button's pressed picture keeps the outline of its normal one.
#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/InterfacePictureMap.h"
#include "engine/game/Player.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/TravelForm.h"
#include "engine/screens/cards/CardGameScreen.h"
#include "engine/screens/cards/CardSetupForm.h"
#include "engine/screens/front/ClassForm.h"
#include "engine/screens/front/ControlSettingsForm.h"
#include "engine/screens/front/MiscSettingsForm.h"
#include "engine/screens/front/RaceForm.h"
#include "engine/screens/front/SkillForm.h"
#include "engine/screens/player/AlchemyForm.h"
#include "engine/screens/player/BookForm.h"
#include "engine/screens/player/EnchantEffectForm.h"
#include "engine/screens/player/EnchantForm.h"
#include "engine/screens/player/EnchantItemForm.h"
#include "engine/screens/player/EnchantSpellForm.h"
#include "engine/screens/player/FaceForm.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/screens/player/LockPickForm.h"
#include "engine/screens/player/MarkRecallForm.h"
#include "engine/screens/player/PotionForm.h"
#include "engine/screens/player/RechargeWandForm.h"
#include "engine/screens/player/RepairForm.h"
#include "engine/screens/player/RestForm.h"
#include "engine/screens/player/SmithRepairForm.h"
#include "engine/screens/player/SpellForm.h"
#include "engine/screens/player/TrainingForm.h"
#include "engine/screens/player/WorldMapForm.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/KeyboardForm.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/ListSelectionForm.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/ui/ProgressForm.h"
#include "engine/ui/TextBox.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/NpcFaceTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SceneTable.h"
#include "engine/world/World.h"
#include "tests/kit/KitLayoutChecks.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TextFitChecks.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr uint16_t kKeyColour = 0xFFFF;
constexpr int kEast = 270;
constexpr uint8_t kAlignmentEvil = 2;
constexpr uint16_t kInventoryTabQuests = 327;
// The base world's quest.
constexpr const char* kQuest = "base_main";

// The pictures the surface draws, each with the names of the screens that drew it with and without the
// colour key.
class DrawnPictures : public CPictureDrawWatcher
{
public:
    struct Draws
    {
        std::set<std::string> keyed;
        std::set<std::string> unkeyed;
    };
    void OnPictureDrawn(const CPicture* pPicture, bool bKeyed) override
    {
        Draws& draws = m_draws[pPicture];
        (bKeyed ? draws.keyed : draws.unkeyed).insert(m_screen);
    }
    std::string m_screen;
    std::map<const CPicture*, Draws> m_draws;
};

// A picture button's normal picture and its pressed one, as a screen shows them.
struct PressedPair
{
    const CPicture* pNormal;
    const CPicture* pPressed;
    std::string screen;
};

// The picture's pixels in RGB565, row by row; empty for a picture of no known kind.
std::vector<uint16_t> Pixels565(const CPicture& picture)
{
    const uint8_t* pData = picture.m_pData;
    if (!pData || !CheckPictureBlob(pData, picture.m_nDataSize) || PictureBlobType(pData) != kPictureKindPal)
        return {};
    const int nCount = PictureBlobWidth(pData) * PictureBlobHeight(pData);
    const uint8_t* pIndices = PictureBlobPixels(pData);
    const uint8_t* pPalette = PictureBlobPalette(pData);
    std::vector<uint16_t> pixels;
    for (int i = 0; i < nCount; ++i)
        pixels.push_back(
            static_cast<uint16_t>(pPalette[2 * pIndices[i]] | pPalette[2 * pIndices[i] + 1] << 8));
    return pixels;
}

// The mean of red, green and blue over the pixels other than the colour key.
double Lightness(const std::vector<uint16_t>& pixels)
{
    double nSum = 0;
    int nCount = 0;
    for (uint16_t n : pixels)
    {
        if (n == kKeyColour)
            continue;
        nSum += (n >> 11) * 255.0 / 31 + (n >> 5 & 63) * 255.0 / 63 + (n & 31) * 255.0 / 31;
        nCount += 3;
    }
    return nCount ? nSum / nCount : 0.0;
}

// The game on the kit with the demo loaded, the party in the keep's room A facing north, and the surface
// telling the test what it draws.
class KitInterfacePictures : public kit_testing::KitLayoutTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(KitLayoutTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(kit_testing::EnterDemoKeep(m_game));
        m_pScreen = m_game.GetMainGameScreen();
        m_game.m_pSurface->m_pDrawWatcher = &m_drawn;
        DebugHaltReset();
    }
    void TearDown() override
    {
        if (m_game.m_pSurface)
            m_game.m_pSurface->m_pDrawWatcher = nullptr;
        DebugHaltReset();
    }

    CItemType* Type(const char* pId) const { return m_game.m_ItemTypeTable.FindItemType(pId); }
    CNpcType* Npc(const char* pId) const { return m_game.m_npcTypes.FindById(pId); }
    // A new item of the type in the backpack.
    CItem* Carry(const char* pTypeId)
    {
        CItemType* pType = Type(pTypeId);
        EXPECT_NE(pType, nullptr) << pTypeId;
        if (!pType)
            return nullptr;
        CItem* pItem = pType->CreateItem(-1);
        m_game.GetPlayer()->m_backpack.AddItem(pItem);
        return pItem;
    }

    // Draws the form, then each of its placed picture buttons in every look it has: normal, pressed and,
    // where it has a picture for it, disabled; a button hidden or checked for now is drawn too, since the
    // screen shows it so in another state. Every button is left as it was.
    void DrawEveryLook(CGameForm& form)
    {
        form.Invalidate();
        form.Draw();
        ExpectBarCaptionsReadable(form);
        for (int i = 0; i < form.m_controls.GetCount(); ++i)
        {
            auto* pButton = dynamic_cast<CGameButton*>(form.m_controls.GetAt(i));
            if (!pButton || !pButton->m_bPictureMode || !pButton->m_ppPictures || !pButton->IsPlaced())
                continue;
            const uint16_t nState = pButton->m_nState;
            pButton->Show(1);
            pButton->Enable(1);
            pButton->SetChecked(0);
            pButton->SetPressed(0);
            pButton->Draw();
            pButton->SetPressed(1);
            pButton->Draw();
            pButton->SetPressed(0);
            if (pButton->m_bDisabledPicture)
            {
                pButton->Enable(0);
                pButton->Draw();
            }
            pButton->m_nState = nState;
            pButton->Draw();
            if (pButton->m_ppPictures[0] && pButton->m_ppPictures[1])
                m_pairs.push_back({pButton->m_ppPictures[0], pButton->m_ppPictures[1], m_drawn.m_screen});
        }
    }
    // The caption of every button the form shows reads: a text button's dark one, a button's own colour on
    // its bar or picture, a caption or sign the kit drew into the picture in its light ink. The median of
    // the pixels around the caption stands apart from its ink.
    void ExpectBarCaptionsReadable(CGameForm& form)
    {
        constexpr double kCaptionContrast = 4.5;
        const QColor drawnInk = kit::kCaptionInk;
        const uint32_t nDrawnInk =
            static_cast<uint32_t>(drawnInk.blue() << 16 | drawnInk.green() << 8 | drawnInk.red());
        for (int i = 0; i < form.m_controls.GetCount(); ++i)
        {
            const CGameWidget* pControl = form.m_controls.GetAt(i);
            const auto* pButton = dynamic_cast<const CGameButton*>(pControl);
            uint32_t nInk = 0;
            std::string caption;
            if (const auto* pText = dynamic_cast<const CGameTextButton*>(pControl))
            {
                nInk = CGameTextButton::kCaptionColour;
                caption = pText->m_Caption.GetString();
            }
            else if (pButton && pButton->m_bCaption)
            {
                nInk = pButton->m_crText;
                caption = pButton->m_Caption.GetString();
            }
            else if (pButton && pButton->m_bPictureMode &&
                     CountPixels(*pControl, PackedColorTo565(nDrawnInk)) > 0)
            {
                nInk = nDrawnInk;
                caption =
                    "drawn into the picture of record " + std::to_string(RecordOf(pButton->m_ppPictures[0]));
            }
            else
            {
                continue;
            }
            if (!pControl->IsPlaced() || !pControl->IsVisible() || caption.empty())
                continue;
            const double nBar = MedianLightnessBeside(*pControl, PackedColorTo565(nInk));
            EXPECT_GE(testing_support::Contrast(testing_support::LightnessPacked(nInk), nBar),
                      kCaptionContrast)
                << m_drawn.m_screen << ": the caption \"" << caption << "\"";
        }
    }
    // How many of the surface's pixels in the control's box are of the colour.
    int CountPixels(const CGameWidget& control, uint16_t nColour) const
    {
        const CSurface& surface = *m_game.m_pSurface;
        int nCount = 0;
        for (int y = std::max<int>(0, control.m_nY);
             y < std::min<int>(control.m_nY + control.m_nHeight, surface.m_nHeight); ++y)
            for (int x = std::max<int>(0, control.m_nX);
                 x < std::min<int>(control.m_nX + control.m_nWidth, surface.m_nWidth); ++x)
                nCount += surface.m_pBackBuffer[static_cast<size_t>(y) * surface.m_nWidth + x] == nColour;
        return nCount;
    }
    // The median lightness of the surface's pixels in the control's box but those of the ink.
    double MedianLightnessBeside(const CGameWidget& control, uint16_t nInk) const
    {
        const CSurface& surface = *m_game.m_pSurface;
        std::vector<double> lightness;
        for (int y = std::max<int>(0, control.m_nY);
             y < std::min<int>(control.m_nY + control.m_nHeight, surface.m_nHeight); ++y)
        {
            for (int x = std::max<int>(0, control.m_nX);
                 x < std::min<int>(control.m_nX + control.m_nWidth, surface.m_nWidth); ++x)
            {
                const uint16_t nPixel = surface.m_pBackBuffer[static_cast<size_t>(y) * surface.m_nWidth + x];
                if (nPixel != nInk)
                    lightness.push_back(testing_support::Lightness565(nPixel));
            }
        }
        if (lightness.empty())
            return 0;
        std::nth_element(lightness.begin(), lightness.begin() + lightness.size() / 2, lightness.end());
        return lightness[lightness.size() / 2];
    }
    // A form of its own attached to the game under the play screen.
    template <class TForm> TForm& NewForm()
    {
        auto pForm = std::make_unique<TForm>();
        TForm& form = *pForm;
        form.Attach(&m_game);
        form.m_pParent = m_pScreen;
        m_forms.push_back(std::move(pForm));
        return form;
    }
    // The game's screen of the id opened with the hand-over values, drawn in every look, then closed.
    void ShowScreen(uint32_t nId, int32_t nValue1, void* pValue2, void* pValue3,
                    const std::function<void(CGameScreen&)>& more = nullptr)
    {
        CGameScreen* pScreen = m_game.GetScreen(nId);
        ASSERT_NE(pScreen, nullptr) << nId;
        pScreen->Open(nValue1, pValue2, pValue3, 0);
        DrawEveryLook(*pScreen);
        if (more)
            more(*pScreen);
        pScreen->Close();
    }

    // The interface record whose slot holds the picture; 0 for a picture of no slot.
    uint16_t RecordOf(const CPicture* pPicture) const
    {
        for (const InterfacePictureRun& run : kInterfacePictureRuns)
        {
            for (int nSlot = run.nFirstSlot; nSlot <= run.nLastSlot; ++nSlot)
            {
                if (m_game.m_apUiPictures[nSlot] == pPicture)
                    return static_cast<uint16_t>(run.nFirstRecord + nSlot - run.nFirstSlot);
            }
        }
        return 0;
    }

    CMainGameScreen* m_pScreen = nullptr;
    DrawnPictures m_drawn;
    std::vector<PressedPair> m_pairs;
    std::vector<std::unique_ptr<CGameForm>> m_forms;
};

std::string Names(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

TEST_F(KitInterfacePictures, EveryPictureTheScreensDrawIsMadeForItsPlace)
{
    CPlayer& player = *m_game.GetPlayer();
    CItem* pHammer = Carry(kit::kDemoHammerId);
    CItem* pMortar = Carry(kit::kDemoMortarId);
    CItem* pWand = Carry(kit::kDemoWandId);
    CItem* pSword = Carry(kit::kDemoNotchedSwordId);
    for (const char* pId : {kit::kDemoLockpickId, kit::kDemoHealingDraughtId, kit::kDemoAntidoteId,
                            kit::kDemoRedleafId, kit::kDemoBitterrootId, kit::kDemoBookId, "demo_loaf"})
        Carry(pId);
    // The item grid marks a worn sword, one the player may wear and one he may not (a sword for the evil
    // alone).
    CItem* pWorn = Carry("base_longsword");
    CItem* pSpare = Carry("base_longsword");
    ASSERT_FALSE(HasFailure());
    player.Equip(pWorn, 0);
    pSpare->m_nCondition /= 2;
    pSword->m_pType->m_nAlignment = kAlignmentEvil;
    CNpcType* pGambler = Npc(kit::kDemoGamblerId);
    CNpcType* pTrainer = Npc(kit::kDemoTrainerId);
    CNpcType* pEnchanter = Npc(kit::kDemoEnchanterId);
    CNpcType* pKeeper = Npc("demo_keeper");
    ASSERT_NE(pGambler, nullptr);
    ASSERT_NE(pTrainer, nullptr);
    ASSERT_NE(pEnchanter, nullptr);
    ASSERT_NE(pKeeper, nullptr);

    struct Case
    {
        const char* pName;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"play screen",
         [&]
         {
             // Facing the cyclops, whose panel shows the target marker.
             m_pScreen->m_playerX = 22;
             m_pScreen->m_facing = kEast;
             m_pScreen->LoadWindow();
             m_pScreen->UpdateTargetInfo();
             m_pScreen->Invalidate();
             m_pScreen->Draw();
             // The view draws its wound pictures over a wounded creature.
             for (const CPicture* pWound : m_pScreen->m_view.m_pWoundPictures)
                 m_drawn.OnPictureDrawn(pWound, true);
         }},
        {"direction pad",
         [&]
         {
             m_pScreen->m_dpad.Place(190, 160);
             m_pScreen->m_dpad.m_nState = CVirtualDPad::kOpen;
             for (int nButton = 0; nButton <= CVirtualDPad::kButtonCount; ++nButton)
             {
                 m_pScreen->m_dpad.m_nPressedButton = nButton;
                 m_pScreen->m_dpad.Draw();
             }
             m_pScreen->m_dpad.SetIdle();
         }},
        {"message box",
         [&]
         {
             CMessageBoxForm& box = NewForm<CMessageBoxForm>();
             CGameTextBox text;
             PrepareMessage(&m_game, "The trap springs!", kMessageYes | kMessageNo, &text, &box, nullptr);
             DrawEveryLook(box);
         }},
        {"list selection",
         [&]
         {
             CListSelectForm form;
             form.Attach(&m_game);
             CGameListBox list;
             kit_testing::SetupListOfTwelve(form, list);
             DrawEveryLook(form);
         }},
        {"progress",
         [&]
         {
             CProgressForm& form = NewForm<CProgressForm>();
             form.Rebuild();
             form.SetText("Opening the worlds");
             form.Start(4);
             form.Step();
             DrawEveryLook(form);
         }},
        {"keyboard",
         [&]
         {
             CKeyboardForm& form = NewForm<CKeyboardForm>();
             form.Build();
             form.SetText("Ann");
             DrawEveryLook(form);
         }},
        {"lock picking",
         [&]
         {
             CLockPickForm& form = NewForm<CLockPickForm>();
             form.Setup();
             form.Refresh();
             DrawEveryLook(form);
         }},
        {"potions",
         [&]
         {
             CPotionForm& form = NewForm<CPotionForm>();
             form.Setup();
             DrawEveryLook(form);
         }},
        {"world map",
         [&]
         {
             CWorldMapForm& form = NewForm<CWorldMapForm>();
             form.Setup();
             DrawEveryLook(form);
             form.OnCommand(kWorldMapLocal);
             DrawEveryLook(form);
         }},
        {"mark and recall",
         [&]
         {
             for (int bMark : {1, 0})
             {
                 CMarkRecallForm& form = NewForm<CMarkRecallForm>();
                 form.Setup(bMark);
                 DrawEveryLook(form);
             }
         }},
        {"rest",
         [&]
         {
             CRestForm& form = NewForm<CRestForm>();
             form.Setup(nullptr);
             DrawEveryLook(form);
         }},
        {"spell book",
         [&]
         {
             CSpellForm& form = NewForm<CSpellForm>();
             form.Setup();
             DrawEveryLook(form);
         }},
        {"alchemy",
         [&]
         {
             CAlchemyForm& form = NewForm<CAlchemyForm>();
             form.Setup(pMortar);
             DrawEveryLook(form);
         }},
        {"hammer repair",
         [&]
         {
             CRepairForm& form = NewForm<CRepairForm>();
             form.Setup(pHammer);
             DrawEveryLook(form);
         }},
        {"book",
         [&]
         {
             CBookForm& form = NewForm<CBookForm>();
             form.SetText("A History", "Of the old keep and its keepers, page after page.");
             form.Setup();
             DrawEveryLook(form);
         }},
        {"face",
         [&]
         {
             CFaceForm& form = NewForm<CFaceForm>();
             form.Setup();
             DrawEveryLook(form);
         }},
        {"training",
         [&]
         {
             CTrainingForm& form = NewForm<CTrainingForm>();
             form.Setup(pTrainer);
             DrawEveryLook(form);
         }},
        {"smith repair",
         [&]
         {
             CSmithRepairForm& form = NewForm<CSmithRepairForm>();
             form.Setup(10);
             DrawEveryLook(form);
         }},
        {"enchanting",
         [&]
         {
             CEnchantItemForm& items = NewForm<CEnchantItemForm>();
             items.Setup(pEnchanter, pEnchanter->m_nEnchantLevel, 0);
             DrawEveryLook(items);
             CEnchantForm& form = NewForm<CEnchantForm>();
             form.Setup(pEnchanter, pSword, 100);
             DrawEveryLook(form);
             CRechargeWandForm& recharge = NewForm<CRechargeWandForm>();
             recharge.Setup(pEnchanter, pWand);
             DrawEveryLook(recharge);
         }},
        {"card bet",
         [&]
         {
             CCardSetupForm& form = NewForm<CCardSetupForm>();
             form.Setup(pGambler);
             DrawEveryLook(form);
         }},
        {"travel",
         [&]
         {
             CTravelForm& form = NewForm<CTravelForm>();
             form.SetOwner(m_pScreen);
             form.Show("Under sail", "demo_keep");
             DrawEveryLook(form);
             form.Close();
         }},
        {"race, class and skill",
         [&]
         {
             CRaceForm& race = NewForm<CRaceForm>();
             race.Setup(1);
             DrawEveryLook(race);
             CClassForm& classes = NewForm<CClassForm>();
             classes.Setup();
             DrawEveryLook(classes);
             CSkillForm& skill = NewForm<CSkillForm>();
             skill.Setup(1);
             DrawEveryLook(skill);
         }},
        {"settings pages",
         [&]
         {
             CControlSettingsForm& controls = NewForm<CControlSettingsForm>();
             controls.Setup();
             DrawEveryLook(controls);
             CMiscSettingsForm& misc = NewForm<CMiscSettingsForm>();
             misc.Setup();
             DrawEveryLook(misc);
         }},
        {"inventory",
         [&]
         {
             ShowScreen(kScreenInventory, 1, nullptr, nullptr,
                        [&](CGameScreen& screen)
                        {
                            for (const uint16_t nTab :
                                 {uint16_t{326}, kInventoryTabQuests, uint16_t{328}, uint16_t{325}})
                            {
                                screen.OnCommand(nTab);
                                DrawEveryLook(screen);
                            }
                            // The quests page lists a quest open, failed and solved, each with its icon.
                            player.AddZared(kQuest, 0);
                            for (int nResult : {-1, 0, 1})
                            {
                                if (nResult >= 0)
                                {
                                    player.RemoveZared(kQuest, 0);
                                    player.AddZared(kQuest, 0);
                                    player.SetZaredResult(kQuest, nResult, 0);
                                }
                                screen.OnCommand(kInventoryTabQuests);
                                DrawEveryLook(screen);
                            }
                        });
         }},
        {"conversation", [&] { ShowScreen(kScreenConversation, 0, pKeeper, nullptr); }},
        {"services", [&] { ShowScreen(kScreenNpcServices, 0, pGambler, nullptr); }},
        {"shop", [&] { ShowScreen(kScreenShop, 0, pKeeper, nullptr); }},
        {"card game",
         [&]
         {
             ShowScreen(kScreenCardGame, 10, pGambler, nullptr,
                        [&](CGameScreen& screen)
                        {
                            auto& cards = static_cast<CCardGameScreen&>(screen);
                            cards.FlashPlayerHit();
                            cards.FlashOpponentHit();
                            DrawEveryLook(cards);
                        });
         }},
        {"scene", [&] { ShowScreen(kScreenScene, 0, m_game.m_scenes.FindById(kit::kDemoSceneId), nullptr); }},
        {"death", [&] { ShowScreen(kScreenDeath, 0, nullptr, nullptr); }},
        {"main menu", [&] { ShowScreen(kScreenMainMenu, 0, nullptr, nullptr); }},
        {"load and save", [&] { ShowScreen(kScreenLoadSave, 0, nullptr, nullptr); }},
        {"new player", [&] { ShowScreen(kScreenNewPlayer, 0, nullptr, nullptr); }},
        {"settings", [&] { ShowScreen(kScreenSettings, 0, nullptr, nullptr); }},
        {"additional worlds", [&] { ShowScreen(kScreenWorlds, 0, nullptr, nullptr); }},
    };
    for (const Case& c : cases)
    {
        m_drawn.m_screen = c.pName;
        c.show();
        EXPECT_EQ(DebugHaltCount(), 0) << c.pName << ": " << DebugHaltLastMessage();
        DebugHaltReset();
    }

    // The records drawn, with their pictures and the screens that drew them.
    struct Drawn
    {
        const CPicture* pPicture;
        DrawnPictures::Draws draws;
    };
    std::map<uint16_t, Drawn> records;
    for (const auto& [pPicture, draws] : m_drawn.m_draws)
    {
        if (const uint16_t nRecord = RecordOf(pPicture))
            records[nRecord] = {pPicture, draws};
    }
    // Among them the pictures a player meets on the scene window, the item filters, the bet box and the
    // load and save screen.
    for (uint16_t nRecord : {3550, 3557, 3250, 3251, 3252, 3291, 3334, 3336, 3326})
        EXPECT_EQ(records.count(nRecord), 1u) << nRecord << " is not drawn";

    for (const auto& [nRecord, drawn] : records)
    {
        const std::set<std::string>& keyed = drawn.draws.keyed;
        const std::set<std::string>& unkeyed = drawn.draws.unkeyed;
        EXPECT_FALSE(kit::IsStandInPicture(nRecord)) << "record " << nRecord << " on " << Names(keyed)
                                                     << (keyed.empty() ? "" : "; ") << Names(unkeyed);
        const std::vector<uint16_t> pixels = Pixels565(*drawn.pPicture);
        EXPECT_FALSE(pixels.empty()) << nRecord;
        if (!unkeyed.empty())
        {
            EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kKeyColour), 0)
                << "record " << nRecord << " shows white where it is drawn without the key on "
                << Names(unkeyed);
        }
    }

    // A pressed picture keeps its normal picture's size and outline, and is sunk: darker on the whole.
    for (const PressedPair& pair : m_pairs)
    {
        const uint16_t nNormal = RecordOf(pair.pNormal);
        const uint16_t nPressed = RecordOf(pair.pPressed);
        if (!nNormal || !nPressed)
            continue;
        const std::string where =
            std::to_string(nPressed) + " pressed of " + std::to_string(nNormal) + " on " + pair.screen;
        EXPECT_EQ(pair.pNormal->GetWidth(), pair.pPressed->GetWidth()) << where;
        EXPECT_EQ(pair.pNormal->GetHeight(), pair.pPressed->GetHeight()) << where;
        const std::vector<uint16_t> normal = Pixels565(*pair.pNormal);
        const std::vector<uint16_t> pressed = Pixels565(*pair.pPressed);
        if (normal.size() != pressed.size())
            continue;
        int nOutlineDiffers = 0;
        for (size_t i = 0; i < normal.size(); ++i)
            nOutlineDiffers += (normal[i] == kKeyColour) != (pressed[i] == kKeyColour);
        EXPECT_EQ(nOutlineDiffers, 0) << where << ": another outline";
        EXPECT_LT(Lightness(pressed), Lightness(normal)) << where << ": not darker";
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

namespace
{

// The hue (0..359) of the mean colour of the picture's pixels other than the key and the light pixels of a
// caption; -1 when none is left. Lighter and darker shades of one colour keep its hue.
int HueOf(const CPicture* pPicture)
{
    if (!pPicture)
        return -1;
    double r = 0;
    double g = 0;
    double b = 0;
    int nCount = 0;
    for (uint16_t n : Pixels565(*pPicture))
    {
        const double nRed = (n >> 11) * 255.0 / 31;
        const double nGreen = (n >> 5 & 63) * 255.0 / 63;
        const double nBlue = (n & 31) * 255.0 / 31;
        if (n == kKeyColour || std::min({nRed, nGreen, nBlue}) >= 200)
            continue;
        r += nRed;
        g += nGreen;
        b += nBlue;
        ++nCount;
    }
    if (!nCount)
        return -1;
    return QColor::fromRgbF(static_cast<float>(r / nCount / 255), static_cast<float>(g / nCount / 255),
                            static_cast<float>(b / nCount / 255))
        .hsvHue();
}

int HueDistance(int a, int b)
{
    const int d = std::abs(a - b) % 360;
    return std::min(d, 360 - d);
}

// Slots of the interface's picture sets (a frame's nine pieces, a bar's three) and of its controls by role.
struct PieceSet
{
    int nFirstSlot;
    int nPieces;
};
constexpr PieceSet kPieceSets[] = {{0, 9},   {15, 9}, {24, 9},  {33, 9},  {50, 9},  {67, 9},  {76, 9},
                                   {85, 9},  {94, 9}, {103, 9}, {112, 9}, {121, 9}, {223, 9}, {232, 9},
                                   {492, 9}, {9, 3},  {12, 3},  {168, 3}, {171, 3}};
struct RoleSlots
{
    const char* pRole;
    std::vector<int> anSlots;
};
const RoleSlots kRoles[] = {
    // Buy, Take, Mix, Fix, Repair, Cast, the message boxes' and services' bar, the shop's bar.
    {"action", {150, 154, 262, 272, 280, 321, 10, 169}},
    // Close on the shop, the inventory's remove key, the information panels and the spell book.
    {"back or close", {148, 216, 276, 319}},
    // The page tabs of the inventory and the item panel.
    {"tab", {158, 160, 162, 164, 415, 417}},
    // The page keys of the list selection, the conversation, the item grids, the player lists and the
    // information panels.
    {"page key", {59, 63, 130, 134, 483}},
};
constexpr int kSameHue = 15;

} // namespace

// Every piece of a frame is of its frame's one material, and controls of one role look alike on every
// screen.
TEST_F(KitInterfacePictures, EachFrameIsOneMaterialAndEachRoleOneColour)
{
    for (const PieceSet& set : kPieceSets)
    {
        int nFirstHue = -1;
        for (int nPiece = 0; nPiece < set.nPieces; ++nPiece)
        {
            if (set.nPieces == kFramePieceCount && nPiece == kFrameCentre)
                continue;
            const int nHue = HueOf(m_game.m_apUiPictures[set.nFirstSlot + nPiece]);
            if (nHue < 0)
                continue;
            if (nFirstHue < 0)
                nFirstHue = nHue;
            EXPECT_LE(HueDistance(nHue, nFirstHue), kSameHue)
                << "piece " << nPiece << " of the set at slot " << set.nFirstSlot << ": hue " << nHue
                << " beside " << nFirstHue;
        }
        EXPECT_GE(nFirstHue, 0) << "the set at slot " << set.nFirstSlot << " has no pictures";
    }
    for (const RoleSlots& role : kRoles)
    {
        const int nFirstHue = HueOf(m_game.m_apUiPictures[role.anSlots.front()]);
        ASSERT_GE(nFirstHue, 0) << role.pRole;
        for (int nSlot : role.anSlots)
        {
            const int nHue = HueOf(m_game.m_apUiPictures[nSlot]);
            EXPECT_LE(HueDistance(nHue, nFirstHue), kSameHue)
                << role.pRole << " at slot " << nSlot << ": hue " << nHue << " beside " << nFirstHue;
        }
    }
}

// Each frame the conversation draws (its border, header, column line and separators) takes the nine
// pieces of one frame set in their places: corners at the corners, edges along the edges.
TEST_F(KitInterfacePictures, ConversationFramesHaveEveryPieceInItsPlace)
{
    CNpcType* pKeeper = Npc("demo_keeper");
    ASSERT_NE(pKeeper, nullptr);
    ASSERT_TRUE(pKeeper->GetServices() & 1) << "the keeper's Buy/sell gives the service separator";
    CGameScreen* pScreen = m_game.GetScreen(kScreenConversation);
    ASSERT_NE(pScreen, nullptr);
    pScreen->Open(0, pKeeper, nullptr, 0);
    int nFrames = 0;
    for (int i = 0; i < pScreen->m_controls.GetCount(); ++i)
    {
        const auto* pFrame = dynamic_cast<const CGameFrame*>(pScreen->m_controls.GetAt(i));
        if (!pFrame)
            continue;
        ++nFrames;
        const auto inPlace = [&](const PieceSet& set)
        {
            for (int nPiece = 0; nPiece < kFramePieceCount; ++nPiece)
            {
                if (pFrame->m_Pieces.Get(nPiece) != m_game.m_apUiPictures[set.nFirstSlot + nPiece])
                    return false;
            }
            return true;
        };
        const bool bOneSet =
            std::any_of(std::begin(kPieceSets), std::end(kPieceSets),
                        [&](const PieceSet& set) { return set.nPieces == kFramePieceCount && inPlace(set); });
        std::string pieces;
        for (int nPiece = 0; nPiece < kFramePieceCount; ++nPiece)
            pieces += " " + std::to_string(RecordOf(pFrame->m_Pieces.Get(nPiece)));
        EXPECT_TRUE(bOneSet) << "the frame at (" << pFrame->m_nX << ", " << pFrame->m_nY << ") "
                             << pFrame->m_nWidth << " x " << pFrame->m_nHeight << " has the records"
                             << pieces;
    }
    // The border, the column line, the line under the header, the header and the two separators.
    EXPECT_EQ(nFrames, 6);
    pScreen->Close();
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// Every button that closes a screen or a form shows the look of the back key, normal and pressed: the shop's
// exit, the book reader's and the spell book's close, the world map's and the potion form's.
TEST(KitCloseButtons, EveryCloseButtonLooksLikeTheBackKey)
{
    constexpr uint16_t kBackRecord = 3224;
    for (uint16_t nRecord : {3287, 3347, 3390, 3470, 3480})
    {
        for (int nPressed : {0, 1})
        {
            const QImage back = kit::DrawButtonPicture(static_cast<uint16_t>(kBackRecord + nPressed));
            ASSERT_FALSE(back.isNull());
            EXPECT_EQ(kit::DrawButtonPicture(static_cast<uint16_t>(nRecord + nPressed)), back)
                << "record " << nRecord + nPressed;
        }
    }
}

// The keys to the largest and the smallest amount (the enchanting entry's, the bet's) are keys of the page
// keys' face: the colour at the middle of the left edge, inside the bevel, is the page key's there, normal
// and pressed.
TEST_F(KitInterfacePictures, AmountKeysHaveThePageKeysFace)
{
    constexpr int kPageKeySlot = 134;             // up, its pressed picture after it
    constexpr int kAmountKeySlots[] = {138, 140}; // largest, smallest; each pressed after it
    auto faceOf = [&](int nSlot)
    {
        const CPicture* pPicture = m_game.m_apUiPictures[nSlot];
        EXPECT_NE(pPicture, nullptr) << "slot " << nSlot;
        const std::vector<uint16_t> pixels = pPicture ? Pixels565(*pPicture) : std::vector<uint16_t>{};
        if (pixels.empty())
            return QColor();
        const uint16_t n = pixels[static_cast<size_t>(pPicture->GetHeight() / 2) * pPicture->GetWidth() + 2];
        return QColor((n >> 11) * 255 / 31, (n >> 5 & 63) * 255 / 63, (n & 31) * 255 / 31);
    };
    for (int nSlot : kAmountKeySlots)
    {
        for (int nPressed : {0, 1})
        {
            const QColor page = faceOf(kPageKeySlot + nPressed);
            const QColor amount = faceOf(nSlot + nPressed);
            const int nDistance = std::abs(page.red() - amount.red()) +
                                  std::abs(page.green() - amount.green()) +
                                  std::abs(page.blue() - amount.blue());
            EXPECT_LE(nDistance, 24) << "slot " << nSlot + nPressed << " shows "
                                     << amount.name().toStdString() << " where the page key shows "
                                     << page.name().toStdString();
        }
    }
}

// The lines across the conversation and the services screens (under the header, above the services'
// welcome) run between the sides of the border, never across them.
TEST_F(KitInterfacePictures, LinesAcrossTheTalkScreensStayInsideTheirBorder)
{
    struct Case
    {
        const char* pName;
        uint32_t nScreen;
        const char* pNpc;
    };
    for (const Case& c : {Case{"conversation", kScreenConversation, "demo_keeper"},
                          Case{"services", kScreenNpcServices, kit::kDemoGamblerId}})
    {
        CGameScreen* pScreen = m_game.GetScreen(c.nScreen);
        ASSERT_NE(pScreen, nullptr) << c.pName;
        pScreen->Open(0, Npc(c.pNpc), nullptr, 0);
        const CGameFrame* pBorder = nullptr;
        std::vector<const CGameFrame*> lines;
        for (int i = 0; i < pScreen->m_controls.GetCount(); ++i)
        {
            const auto* pFrame = dynamic_cast<const CGameFrame*>(pScreen->m_controls.GetAt(i));
            if (!pFrame)
                continue;
            if (pFrame->m_nSides == kFrameSidesAll && !pBorder)
                pBorder = pFrame;
            else if (!(pFrame->m_nSides & (kFrameSideLeft | kFrameSideRight)))
                lines.push_back(pFrame);
        }
        ASSERT_NE(pBorder, nullptr) << c.pName;
        ASSERT_NE(pBorder->m_Pieces.Get(kFrameLeft), nullptr) << c.pName;
        ASSERT_NE(pBorder->m_Pieces.Get(kFrameRight), nullptr) << c.pName;
        EXPECT_FALSE(lines.empty()) << c.pName;
        const int nInsideLeft = pBorder->m_nX + pBorder->m_Pieces.Get(kFrameLeft)->GetWidth();
        const int nInsideRight =
            pBorder->m_nX + pBorder->m_nWidth - pBorder->m_Pieces.Get(kFrameRight)->GetWidth();
        for (const CGameFrame* pLine : lines)
        {
            EXPECT_GE(pLine->m_nX, nInsideLeft) << c.pName << ": the line at y " << pLine->m_nY;
            EXPECT_LE(pLine->m_nX + pLine->m_nWidth, nInsideRight)
                << c.pName << ": the line at y " << pLine->m_nY;
        }
        pScreen->Close();
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// The pictures of the items the backpack and the shelves show and of the door's keyhole, and the cards'
// pictures, are drawn as what they are, never as a shape of the shape helper; each person of the demo has
// a face of their own.
TEST_F(KitInterfacePictures, ItemsCardsAndPeopleAreDrawnAsWhatTheyAre)
{
    std::set<std::string> pictures = {"bres_keyhole"};
    const CItemTypeTable& items = m_game.m_ItemTypeTable;
    for (int i = 0; i < items.GetBaseItemTypeCount(); ++i)
    {
        if (const char* pPicture = items.GetBaseItemTypeAt(i)->GetInventoryPicture())
            pictures.insert(pPicture);
    }
    for (const std::string& id : pictures)
    {
        EXPECT_NE(m_game.m_PictureCatalog.FindPicture(id.c_str()), nullptr) << id;
        EXPECT_FALSE(kit::IsStandInItemPicture(id)) << id;
    }
    for (uint16_t nFirst : kit::kCardArtRecords)
    {
        for (int i = 0; i < kit::kCardsPerDeck; ++i)
            EXPECT_FALSE(kit::IsStandInPicture(static_cast<uint16_t>(nFirst + i)))
                << "card record " << nFirst + i;
    }

    std::map<std::string, std::vector<uint16_t>> faces;
    for (int i = 0; i < m_game.m_npcFaces.GetCount(); ++i)
    {
        const CNpcFace* pFace = m_game.m_npcFaces.GetAt(i);
        const CPicture* pPicture = m_game.m_PictureCatalog.FindPicture(pFace->GetId().GetName());
        if (pFace->m_bPlayerFace && pPicture)
            faces[pFace->GetId().GetName()] = Pixels565(*pPicture);
    }
    for (int i = 0; i < m_game.m_npcTypes.GetCount(); ++i)
    {
        const CNpcType* pNpc = m_game.m_npcTypes.GetAt(i);
        const std::string name = pNpc->m_pName ? pNpc->m_pName : "";
        ASSERT_TRUE(pNpc->m_pFaceId && *pNpc->m_pFaceId) << name;
        const CPicture* pPicture = m_game.m_PictureCatalog.FindPicture(pNpc->m_pFaceId);
        ASSERT_NE(pPicture, nullptr) << name;
        const std::vector<uint16_t> pixels = Pixels565(*pPicture);
        EXPECT_FALSE(pixels.empty()) << name;
        for (const auto& [id, other] : faces)
        {
            EXPECT_NE(id, pNpc->m_pFaceId) << name << " shares a face";
            EXPECT_NE(other, pixels) << name << " looks like " << id;
        }
        faces[pNpc->m_pFaceId] = pixels;
    }
    EXPECT_GE(faces.size(), 5u);
}
