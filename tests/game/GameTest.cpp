/*
 * Checks the life of the game object from construction through Init, Reset and Cleanup, and the
 * linking of item types to catalogue pictures. Loading tests first write an interface database
 * from fixture records, some with a record dropped or damaged, then run Init and compare what
 * landed in the picture slots, sounds and layout record. Init reports trouble through its result
 * and GetInitError but still ends with the main game screen current, so several tests run it
 * without a database. Preference tests read values back from the store to see what was saved.
 */
#include "engine/game/Game.h"
#include "engine/base/GamePrefs.h"
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/World.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/InterfaceDataFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using testing_support::CompleteInterfaceRecords;
using testing_support::DesktopUiPictureSlots;
using testing_support::WithoutRecord;
using testing_support::WriteInterfaceDatabase;

namespace
{

// The record a marked interface picture was made for.
int MarkOf(const CPicture* pPicture)
{
    // Fixture pictures carry their record number in their width: a picture 16 wide was made for
    // record 3016. An empty slot gives 0, which matches none of the records expected here.
    return pPicture ? 3000 + pPicture->GetWidth() : 0;
}

} // namespace

TEST(Game, ConstructionLeavesEveryServiceEmptyAndTheDeckRandom)
{
    CGame game;
    EXPECT_EQ(game.m_nCardDeck, -1);
    EXPECT_EQ(game.m_pSurface, nullptr);
    EXPECT_EQ(game.m_pScreenStack, nullptr);
    EXPECT_EQ(game.m_pCurrentScreen, nullptr);
    EXPECT_EQ(game.m_pLayoutRecord, nullptr);
    // Asking for a screen before Init, while there is no screen stack, gives null.
    EXPECT_EQ(game.GetScreen(kScreenMainGame), nullptr);
}

TEST(Game, InitWithoutTheInterfaceDatabaseSaysSoAndTheEngineStillWorks)
{
    CGame game;
    // No database has been written for this test, so Init fails. The checks below separate what
    // stays empty from what is set up regardless.
    EXPECT_FALSE(game.Init(2));
    EXPECT_STREQ(game.GetInitError(), "The interface database \"VelmoranData\" cannot be opened.");
    // A missing database is reported through the error text and does not count as a debug halt.
    EXPECT_EQ(DebugHaltCount(), 0);
    EXPECT_EQ(game.m_nDeviceKind, 4);
    EXPECT_EQ(game.m_nCardDeck, -1);
    EXPECT_EQ(game.m_pLayoutRecord, nullptr);
    EXPECT_EQ(game.m_pFormBackground, nullptr);
    EXPECT_EQ(game.m_apUiSounds[0], nullptr);
    // Worlds can still be made and the record tables are bound.
    ASSERT_NE(game.CreateWorld(), nullptr);
    EXPECT_EQ(game.m_attributes.GetOwner(), &game);
    ASSERT_NE(game.m_pSurface, nullptr);
    EXPECT_EQ(game.m_pCurrentScreen, game.GetMainGameScreen());
    EXPECT_EQ(game.m_nTick, 0u);
    // The main game screen is current without having been put on the stack.
    EXPECT_EQ(game.m_pScreenStack->GetCount(), 0);
}

TEST(Game, InitWritesStartModeOneToTheStore)
{
    CGame game;
    game.Init(2);
    EXPECT_EQ(game.m_Prefs.m_nStartMode, 1);
    // The default of -1 tells a value that was not stored from a stored 1.
    EXPECT_EQ(RegReadDword(kGamePrefsKey, "StartMode", -1), 1);
}

TEST(Game, InitTakesTheOrientationFromThePreferences)
{
    CGame game;
    // Set before Init, so the check also shows that Init keeps the preferences already in memory
    // and does not replace this one.
    game.m_Prefs.m_nOrientation = 2;
    game.Init(0);
    EXPECT_EQ(game.m_pSurface->m_nOrientation, 2u);
}

TEST(Game, InitFillsTheDirectionAndCornerTables)
{
    CGame game;
    game.Init(0);
    const std::vector<int> dirX(game.m_aDirX, game.m_aDirX + 8);
    const std::vector<int> dirY(game.m_aDirY, game.m_aDirY + 8);
    const std::vector<int> dirBit(game.m_aDirBit, game.m_aDirBit + 8);
    const std::vector<int> sides(game.m_aCornerSides, game.m_aCornerSides + 4);
    const std::vector<int> corners(game.m_aCornerBit, game.m_aCornerBit + 4);
    // Entry i of the two lists forms one step: index 0 is (0, -1), index 2 is (1, 0), and the
    // steps go once round the compass. Odd indexes are the diagonals.
    EXPECT_EQ(dirX, (std::vector<int>{0, 1, 1, 1, 0, -1, -1, -1}));
    EXPECT_EQ(dirY, (std::vector<int>{-1, -1, 0, 1, 1, 1, 0, -1}));
    // Direction i has the bit 1 << i, which the corner tables below build on.
    EXPECT_EQ(dirBit, (std::vector<int>{1, 2, 4, 8, 16, 32, 64, 128}));
    // Each value joins the bits of the two straight directions beside a corner: 5 is 1 + 4 for
    // directions 0 and 2, 20 is 4 + 16, 80 is 16 + 64, and 65 is 64 + 1 where the circle closes.
    // The corner's own bit lies between them, such as 2 for direction 1.
    EXPECT_EQ(sides, (std::vector<int>{5, 20, 80, 65}));
    EXPECT_EQ(corners, (std::vector<int>{2, 8, 32, 128}));
}

TEST(Game, InitLoadsEveryInterfacePictureIntoItsSlot)
{
    ASSERT_TRUE(WriteInterfaceDatabase(CompleteInterfaceRecords()));
    CGame game;
    ASSERT_TRUE(game.Init(0)) << game.GetInitError();
    EXPECT_STREQ(game.GetInitError(), "");

    // Slots named by the fixture are ticked off here. Those left unticked must hold null.
    std::vector<int> filled(kUiPictureSlotCount, 0);
    for (const auto& slot : DesktopUiPictureSlots())
    {
        filled[slot.nSlot] = 1;
        EXPECT_EQ(MarkOf(game.m_apUiPictures[slot.nSlot]), slot.nRecord) << slot.nSlot;
    }
    std::vector<int> empty;
    for (int nSlot = 0; nSlot < kUiPictureSlotCount; ++nSlot)
    {
        if (!filled[nSlot])
        {
            empty.push_back(nSlot);
            EXPECT_EQ(game.m_apUiPictures[nSlot], nullptr) << nSlot;
        }
    }
    // The slots between the runs, spelled out.
    std::vector<int> wantEmpty = {19, 28, 37, 54, 71, 80, 89, 98, 107, 125, 274, 275, 302, 303, 392};
    for (int nSlot = 424; nSlot <= 460; ++nSlot)
        wantEmpty.push_back(nSlot);
    for (int nSlot : {496, 501, 502, 503, 504, 505})
        wantEmpty.push_back(nSlot);
    EXPECT_EQ(empty, wantEmpty);
    // Slots that do not follow their neighbours' records.
    struct Case
    {
        int nSlot;
        int nRecord;
    };
    // Slot 1 holds record 3016, so an even run would put 3025 into slot 10. It holds 3026 instead,
    // and 3025 sits in slot 12. These literal pairs check the mapping without the fixture's slot
    // list.
    for (const Case& c :
         {Case{10, 3026}, Case{12, 3025}, Case{14, 3029}, Case{45, 3111}, Case{171, 3231}, Case{323, 3400},
          Case{391, 3468}, Case{423, 3530}, Case{461, 3007}, Case{500, 3557}})
        EXPECT_EQ(MarkOf(game.m_apUiPictures[c.nSlot]), c.nRecord) << c.nSlot;

    EXPECT_EQ(MarkOf(game.m_pFormBackground), 3200);
    ASSERT_NE(game.m_pLayoutRecord, nullptr);
    // Guards the copy of the first four bytes below.
    ASSERT_GE(game.m_pLayoutRecord->GetSize(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(game.m_pLayoutRecord->GetData(), game.m_pLayoutRecord->GetData() + 4),
              (std::vector<uint8_t>{0x01, 0x00, 0x06, 0x00}));
    EXPECT_EQ(game.m_crButtonText, 0x94D6EFu);
    EXPECT_EQ(game.m_crButtonTextPressed, 0x4294C6u);
}

TEST(Game, InterfaceSoundsComeFromRecords4031And4032)
{
    const auto records = CompleteInterfaceRecords();
    ASSERT_TRUE(WriteInterfaceDatabase(records));
    CGame game;
    game.Init(0);
    for (int i = 0; i < kUiSoundCount; ++i)
    {
        // Sound i comes from record 4031 + i, so index 1 is record 4032.
        ASSERT_NE(game.m_apUiSounds[i], nullptr);
        for (const auto& record : records)
        {
            if (record.id != 4031 + i)
                continue;
            // The database reader hands out a record with the padding that follows it.
            const CWavSound* pSound = game.m_apUiSounds[i];
            // The size may exceed the record because of that padding, so the comparison covers
            // just the record's own length.
            ASSERT_GE(pSound->GetDataSize(), record.bytes.size());
            EXPECT_EQ(std::vector<uint8_t>(pSound->GetData(), pSound->GetData() + record.bytes.size()),
                      record.bytes);
        }
    }
}

TEST(Game, AMissingInterfaceRecordIsNamedAndTheRestStillLoads)
{
    // The records serve different purposes: 3002 is the layout, 3200 the form background, 3557 the
    // picture of slot 500 and 4032 the second sound.
    for (uint16_t nMissing : {3002, 3200, 3015, 3557, 4032})
    {
        ASSERT_TRUE(WriteInterfaceDatabase(WithoutRecord(CompleteInterfaceRecords(), nMissing)));
        CGame game;
        EXPECT_FALSE(game.Init(0)) << nMissing;
        EXPECT_EQ(std::string(game.GetInitError()),
                  "The interface database \"VelmoranData\" lacks record " + std::to_string(nMissing) + ".");
        // Slot 1 uses record 3016 and the first sound record 4031. Neither is among the dropped
        // ones, so both must load on each pass, which shows that Init goes on after a gap.
        EXPECT_EQ(MarkOf(game.m_apUiPictures[1]), 3016) << nMissing;
        EXPECT_NE(game.m_apUiSounds[0], nullptr) << nMissing;
        EXPECT_EQ(game.m_pCurrentScreen, game.GetMainGameScreen());
    }
}

TEST(Game, ADamagedLayoutRecordIsNamedAndReadAsMissing)
{
    // Too short for its form table; a form whose kind table lies past the end; a layout whose items do.
    for (const std::vector<uint8_t>& layout :
         {std::vector<uint8_t>{0xFF, 0x7F, 1}, std::vector<uint8_t>{1, 0, 0x40, 0, 1, 0},
          std::vector<uint8_t>{1, 0, 6, 0, 1, 0, 1, 0, 12, 0, 4, 0, 0, 0, 0, 0, 9, 0}})
    {
        std::vector<testing_support::PdbRecordBytes> records = CompleteInterfaceRecords();
        for (testing_support::PdbRecordBytes& record : records)
        {
            // The other records stay complete, so the layout is the one thing Init can complain
            // about.
            if (record.id == 3002)
                record.bytes = layout;
        }
        ASSERT_TRUE(WriteInterfaceDatabase(records));
        CGame game;
        EXPECT_FALSE(game.Init(0));
        EXPECT_STREQ(game.GetInitError(),
                     "The interface database \"VelmoranData\" has a damaged record 3002.");
        EXPECT_EQ(game.m_pLayoutRecord, nullptr);
        EXPECT_EQ(game.m_pCurrentScreen, game.GetMainGameScreen());
        // There is no expectation after this call: drawing without a layout record just has to
        // return.
        game.GetMainGameScreen()->Draw();
    }
}

TEST(Game, InitEndsOnTheOpenedMainGameScreen)
{
    CGame game;
    game.Init(0);
    CMainGameScreen* pMain = game.GetMainGameScreen();
    ASSERT_NE(pMain, nullptr);
    EXPECT_EQ(game.GetScreen(kScreenMainGame), pMain);
    EXPECT_EQ(pMain->m_pGame, &game);
    EXPECT_EQ(pMain->m_bOpened, 1);
    EXPECT_EQ(pMain->m_nHandOver1, 0);
    EXPECT_EQ(pMain->m_pHandOver2, nullptr);
    pMain->Attach(&game);
    // Attaching clears the opened flag. The 1 seen above therefore means that Init opened the
    // screen after any attaching; the other order would leave 0.
    EXPECT_EQ(pMain->m_bOpened, 0);
}

TEST(Game, ResetForgetsEveryWorld)
{
    CGame game;
    game.Init(0);
    game.Reset();
    EXPECT_EQ(game.m_WorldList.GetCount(), 0);
    EXPECT_EQ(game.m_pCurrentWorld, nullptr);

    CWorld* pWorld = game.CreateWorld();
    game.SetCurrentWorld(pWorld);
    EXPECT_EQ(game.m_pCurrentWorld, pWorld);
    // The list and the current world are cleared together, so the game does not keep pointing at a
    // world it has forgotten. pWorld is not used after this.
    game.Reset();
    EXPECT_EQ(game.m_WorldList.GetCount(), 0);
    EXPECT_EQ(game.m_pCurrentWorld, nullptr);
    EXPECT_EQ(game.m_attributes.GetOwner(), &game);
}

TEST(Game, EnablingAWorldSavesOnlyWhenASlotHoldsIt)
{
    CGame game;
    game.Init(0);
    std::snprintf(game.m_Prefs.m_worlds[3].m_id, sizeof game.m_Prefs.m_worlds[3].m_id, "%s", "abcd");
    // Changed in memory alone, this volume works as a probe: the stored value follows when the
    // preferences are saved, and not before.
    game.m_Prefs.m_nSoundVolume = 7;
    const int32_t nStored = RegReadDword(kGamePrefsKey, "SoundVolume", -1);

    // No slot holds this id, so nothing is saved and the stored volume stays as it was.
    game.EnableWorld("zzzz");
    EXPECT_EQ(RegReadDword(kGamePrefsKey, "SoundVolume", -1), nStored);
    EXPECT_FALSE(game.IsWorldEnabled("abcd"));

    // Ids are matched on their first four characters: "abcdef" and "abcdx" both find the slot
    // "abcd", while "abce" differs in the fourth. The match triggers a save, which carries the
    // volume of 7 into the store.
    game.EnableWorld("abcdef");
    EXPECT_TRUE(game.IsWorldEnabled("abcd"));
    EXPECT_TRUE(game.IsWorldEnabled("abcdx"));
    EXPECT_FALSE(game.IsWorldEnabled("abce"));
    EXPECT_EQ(RegReadDword(kGamePrefsKey, "SoundVolume", -1), 7);
}

TEST(Game, CleanupTwiceAndDestroyingAnUnstartedGameAreSafe)
{
    {
        // Destroyed at the end of this block without Init, so the destructor has to cope with
        // services that were not created.
        CGame game;
    }
    CGame game;
    game.Init(0);
    game.Cleanup();
    // The first call leaves the pointers null, and the second has to accept that. The destructor
    // later meets the same state.
    game.Cleanup();
    EXPECT_EQ(game.m_pSurface, nullptr);
    EXPECT_EQ(game.m_pCurrentScreen, nullptr);
}

namespace
{

// Counts exit requests. The lookups return null because the exit path under test needs nothing
// from them.
class ExitRecordingHost : public CEditorHost
{
public:
    CGame* GetGame() override { return nullptr; }
    CWorld* GetCurrentWorld() override { return nullptr; }
    CMapObjectType* FindMapObjectType(const char*) override { return nullptr; }
    void OnGameExit() override { ++m_nExits; }

    int m_nExits = 0;
};

} // namespace

TEST(Game, ExitGameAsksTheEditorToQuit)
{
    // No editor host is registered yet, so this call must return without one. The single exit
    // counted below comes from the second call.
    ExitGame();
    ExitRecordingHost host;
    g_pEditorHost = &host;
    ExitGame();
    // The pointer is global while the host lives on this stack frame, so it has to be cleared
    // before the test returns.
    g_pEditorHost = nullptr;
    EXPECT_EQ(host.m_nExits, 1);
}

TEST(Game, RebuildingPictureIndexesLinksItemPicturesToTheCatalogue)
{
    CGame game;
    const uint16_t nDrop = testing_support::CatalogueIndex(testing_support::AddCataloguePicture(game, "mine_drop"));
    const uint16_t nSwing = testing_support::CatalogueIndex(testing_support::AddCataloguePicture(game, "mine_swing"));
    // Index 0 is what an item type without a drop picture gets, so a real picture must have
    // another number for the checks below to mean anything.
    ASSERT_NE(nDrop, 0);
    ASSERT_NE(nSwing, 0);

    auto* pDropped = new CBaseItemPicture;
    pDropped->GetId().SetName("mine_drop");
    pDropped->m_nInventory = 0;
    game.m_ItemTypeTable.AddBaseItemPicture(pDropped);
    auto* pBase = new CBaseItemType;
    pBase->GetId().SetName("mine_blade");
    // The sword reaches its picture by names: its base type is "mine_blade", whose dropped picture
    // is "mine_drop". The rebuild turns that chain into a catalogue index.
    pBase->SetDroppedPicture("mine_drop");
    game.m_ItemTypeTable.AddBaseItemType(pBase);
    auto* pSword = new CItemType;
    pSword->GetId().SetName("mine_sword");
    pSword->SetBaseType("mine_blade");
    game.m_ItemTypeTable.AddItemType(pSword);
    auto* pOrphan = new CItemType;
    pOrphan->GetId().SetName("mine_orphan");
    // No base type has this id, so the chain breaks at its first step and the drop index ends as
    // 0.
    pOrphan->SetBaseType("mine_nothing");
    game.m_ItemTypeTable.AddItemType(pOrphan);
    auto* pSet = new CFpsItem;
    pSet->GetId().SetName("mine_fps");
    pSet->AddFrame(StrDup("mine_swing"));
    pSet->AddFrame(StrDup("mine_gone"));
    game.m_ItemTypeTable.AddFpsItem(pSet);
    // A mark left here beforehand makes it visible that the rebuild clears the marks.
    game.m_PictureCatalog.GetPictureBytes()[nDrop] = 5;

    game.RebuildPictureIndexes();
    EXPECT_EQ(pDropped->m_nPictureIndex, nDrop);
    EXPECT_EQ(pSword->m_nDropPictureIndex, nDrop);
    EXPECT_EQ(pOrphan->m_nDropPictureIndex, 0);
    EXPECT_EQ(game.m_PictureCatalog.GetPictureBytes()[nDrop], 0);
    // Two frames were named but "mine_gone" is not in the catalogue. It is left out of the list
    // and gets no placeholder, so the swing is the one index.
    ASSERT_EQ(pSet->GetFrameIndexes().GetCount(), 1);
    EXPECT_EQ(*pSet->GetFrameIndexes().GetAt(0), nSwing);
    // The missing frame is a consistency failure; the base type of an item type may have gone with a world
    // saved since, which leaves it without a drop picture.
    testing_support::ExpectDebugHalts(1);
}
