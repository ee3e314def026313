/*
 * Builds, empties and tears down the game object, which owns the engine's services, screens,
 * interface pictures and sounds. Init creates them, loads the preferences and interface data, and
 * ends on the main game screen; a database problem does not stop it but is kept in m_InitError.
 * Reset drops the world data and keeps the services, while the destructor frees both. Owned
 * pointers are filled only when empty and nulled when freed, which lets these paths test them.
 * Smaller methods look up worlds, change their preferences and refresh picture indexes.
 */
#include "engine/game/Game.h"

#include "engine/game/DesignHolds.h"
#include "engine/game/PlayRecordHolds.h"

#include "engine/base/FileSystem.h"
#include "engine/base/Utilities.h"
#include "engine/game/InterfacePictureMap.h"
#include "engine/game/SaveManager.h"
#include "engine/game/SoundManager.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/cards/CardGameScreen.h"
#include "engine/screens/cards/CardRules.h"
#include "engine/screens/front/DeathScreen.h"
#include "engine/screens/front/IntroScreen.h"
#include "engine/screens/front/LoadSaveScreen.h"
#include "engine/screens/front/MainMenuScreen.h"
#include "engine/screens/front/NewPlayerScreen.h"
#include "engine/screens/front/SceneScreen.h"
#include "engine/screens/front/SettingsScreen.h"
#include "engine/screens/front/WorldsScreen.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/screens/player/ShopScreen.h"
#include "engine/script/EditorScripts.h"
#include "engine/world/World.h"
#include "platform/Files.h"

#include <cstring>

namespace
{

// Steps to the eight neighbours by direction index: 0 is (0, -1), 2 is (1, 0), 4 is (0, 1) and 6
// is (-1, 0), with the diagonals at the odd indexes. The opposite direction is (index + 4) % 8.
// The three direction tables share this index and must stay in step.
constexpr int32_t kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t kDirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int32_t kDirBit[8] = {1, 2, 4, 8, 16, 32, 64, 128};
// Corner i lies at direction 2i + 1, between the sides 2i and 2i + 2 (modulo 8), and its entry is
// the sum of those two side bits. Corner 0 has 1 + 4 = 5 and corner 3 has 64 + 1 = 65. kCornerBit
// holds the bit of the diagonal itself, so corner 0 has 2.
constexpr int32_t kCornerSides[4] = {5, 20, 80, 65};
constexpr int32_t kCornerBit[4] = {2, 8, 32, 128};

// The start mode of every device kind but 1, 2, 3, 5, 7, 8, 10, 11, 13, 14, 15, 16 and 17.
constexpr int32_t kStartModeDesktop = 1;

int32_t StartModeFor(int32_t nDeviceKind)
{
    switch (nDeviceKind)
    {
    case 1:
    case 2:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
        return 0;
    default:
        return kStartModeDesktop;
    }
}

// Makes a new T in the member; a member that already holds one is a consistency failure and is kept,
// since readers and writers hold pointers to it.
template <class T> T* Create(T*& pMember)
{
    if (pMember)
        DebugHalt("game: created twice");
    else
        pMember = new T;
    // Returned in both cases, so a chained call such as Create(m_pRandom)->Init(this) also works
    // on an object that was kept.
    return pMember;
}

// Deleting null does nothing, so this may run on a member that was never made. The null left
// behind lets Create fill the member again.
template <class T> void DeleteMember(T*& pMember)
{
    delete pMember;
    pMember = nullptr;
}

} // namespace

// The keepers receive a game that is still under construction, so their constructors must not use
// members that are initialised after them.
CGame::CGame()
    : m_pDesignHolds(std::make_unique<CDesignHoldKeeper>(*this)),
      m_pPlayRecordHolds(std::make_unique<CPlayRecordHoldKeeper>(*this))
{
    m_WorldList.SetGame(this);
}

// Cleanup forgets the world data only when a main game screen exists. Releasing the worlds and the
// retired records here as well covers a game whose Init never ran; after a normal start, Cleanup
// repeats those steps on what is already emptied.
CGame::~CGame()
{
    if (m_pSoundManager)
    {
        m_pSoundManager->StopSounds();
        m_pSoundManager->StopMusic();
    }
    // The worlds go first, while the records their maps point at still exist; then what the editor
    // retired.
    m_WorldList.DeleteAll();
    ReleaseRetired();
    Cleanup();
    DropEditorScripts(this);
}

void CGame::LoadPrefs()
{
    LoadPrefsFromRegistry(this);
}

void CGame::SavePrefs()
{
    SavePrefsToRegistry(this);
}

// Failures are noted and setup goes on, so the game has its services and screens even when the
// result is false. The parameter is not used.
bool CGame::Init(int32_t)
{
    m_InitError.Assign("");
    std::memcpy(m_aDirX, kDirX, sizeof m_aDirX);
    std::memcpy(m_aDirY, kDirY, sizeof m_aDirY);
    std::memcpy(m_aDirBit, kDirBit, sizeof m_aDirBit);
    std::memcpy(m_aCornerSides, kCornerSides, sizeof m_aCornerSides);
    std::memcpy(m_aCornerBit, kCornerBit, sizeof m_aCornerBit);

    Create(m_pSaveManager)->Init(this);
    // Attached to the game only at the end; the surface binds the renderer to its view before that.
    Create(m_pMainGameScreen);

    m_DataFolder.Assign(platform::DataFolder().c_str());
    Create(m_pFileSystem)->Init(this);
    Create(m_pRandom)->Init(this);

    m_InterfaceDb.Init(this);
    const bool bDataOpen = m_InterfaceDb.Open(kInterfaceDatabaseName) != 0;
    if (!bDataOpen)
        m_InitError.Format("The interface database \"%s\" cannot be opened.", kInterfaceDatabaseName);

    // Must precede StartModeFor below, which reads the device kind. LoadPrefs in turn must precede
    // the use of the orientation and the assignment of the start mode, or the stored value would
    // replace the derived one.
    SetDeviceKind(kDeviceKindEditor);
    LoadPrefs();

    if (m_pLayoutRecord)
        DebugHalt("game: created twice");
    else if (bDataOpen)
    {
        m_pLayoutRecord = m_InterfaceDb.ReadRecord(kLayoutRecordId);
        if (!m_pLayoutRecord)
            NoteMissingRecord(kLayoutRecordId);
        else if (!IsLayoutRecordWhole())
        {
            // Kept as if it were missing: the lookups then find no layout instead of halting on every one.
            NoteDamagedRecord(kLayoutRecordId);
            DeleteMember(m_pLayoutRecord);
        }
    }

    Create(m_pSurface)->SetGame(this);
    m_pSurface->SetOrientation(static_cast<uint32_t>(m_Prefs.m_nOrientation));
    // Written back at once, so that every value exists in the store after the first start.
    m_Prefs.m_nStartMode = StartModeFor(m_nDeviceKind);
    SavePrefs();

    Create(m_pSoundManager)->Init(this);
    Create(m_pGameFont)->CreateFaces(this);

    // On a repeated Init the stack is emptied and kept, not made anew.
    if (m_pScreenStack)
        ClearScreenStack();
    else
        m_pScreenStack = new CGameArray<CGameScreen>(4);
    // The screens on the stack belong to the screen table.
    m_pScreenStack->SetOwnsItems(0);

    m_crButtonText = kButtonTextColour;
    m_crButtonTextPressed = kButtonTextPressedColour;
    // Without the database every lookup would fail again: the interface stays empty.
    if (bDataOpen)
    {
        LoadInterfacePictures();
        LoadInterfaceSounds();
    }

    m_BatteryMonitor.Init(this);
    m_scenes.SetOwner(this);
    m_sounds.SetOwner(this);
    m_quests.SetOwner(this);
    m_dialogue.Init(this);
    m_globals.SetOwner(this);
    m_attributes.Init(this);
    m_skills.Init(this);
    m_races.Init(this);
    m_charClasses.Init(this);
    m_PictureCatalog.Init(this);
    m_npcFaces.SetOwner(this);
    m_npcTypes.SetOwner(this);
    m_MonsterTypeTable.Init(this);
    m_MapObjectTypes.InitCatalogue(this);
    m_interiorPictures.SetOwner(this);
    m_spellAnims.SetOwner(this);
    m_spells.Init(this);
    m_skyTypes.SetOwner(this);
    m_diseases.SetOwner(this);
    m_abilities.SetOwner(this);
    m_ItemTypeTable.InitCategoryTables(this);
    m_effectKinds.Init(this);
    m_recipes.SetOwner(this);

    m_ScriptEngine.Init(this);
    m_ScriptHost.Init(this);
    m_scripts.Init(this);

    m_Player.Init(this);
    for (CGameTimer& timer : m_aTimers)
        timer = CGameTimer();
    m_pMainGameScreen->Attach(this);
    Create(m_pCardTable)->BuildDefaults(this);
    CreatePlayerScreens();
    CreateFrontScreens();
    m_nTick = 0;
    m_pCurrentScreen = nullptr;

    // The editor opens its displays later, for its own windows.
    m_pSurface->Init(nullptr);
    SwitchScreen(kScreenMainGame);
    // The error text doubles as the result: true only when neither the opening nor a record load
    // left a message.
    return m_InitError.GetLength() == 0;
}

// A screen that already exists is left alone and is not attached a second time. The pointer is
// stored before attach runs, so the game can already reach the screen during its Attach call.
void CGame::CreatePlayerScreens()
{
    auto attach = [this](CGameScreen* pScreen) { pScreen->Attach(this); };
    if (!m_pConversationScreen)
        attach(m_pConversationScreen = new CConversationScreen);
    if (!m_pNpcServicesScreen)
        attach(m_pNpcServicesScreen = new CNpcServicesScreen);
    if (!m_apScreens[kScreenInventory])
        attach(m_apScreens[kScreenInventory] = new CInventoryScreen);
    if (!m_apScreens[kScreenShop])
        attach(m_apScreens[kScreenShop] = new CShopScreen);
    if (!m_apScreens[kScreenCardGame])
        attach(m_apScreens[kScreenCardGame] = new CCardGameScreen);
}

void CGame::CreateFrontScreens()
{
    // The screen is constructed before the slot is tested, so for a filled slot the new one has to
    // be deleted here or it would leak.
    auto make = [this](uint32_t nId, CGameScreen* pScreen)
    {
        if (m_apScreens[nId])
            delete pScreen;
        else
            (m_apScreens[nId] = pScreen)->Attach(this);
    };
    make(kScreenIntro, new CIntroScreen);
    make(kScreenDeath, new CDeathScreen);
    make(kScreenLoadSave, new CLoadSaveScreen);
    make(kScreenMainMenu, new CMainMenuScreen);
    make(kScreenNewPlayer, new CNewPlayerScreen);
    make(kScreenSettings, new CSettingsScreen);
    make(kScreenWorlds, new CWorldsScreen);
    // The scene screen is the game's own member, which the script host reaches; screen 11 finds it.
    if (!m_pSceneScreen)
        (m_pSceneScreen = new CSceneScreen)->Attach(this);
}

// Only the first problem is kept, because one cause often brings many later failures. A later call
// leaves the text unchanged.
void CGame::NoteMissingRecord(uint16_t nRecord)
{
    if (m_InitError.GetLength() == 0)
        m_InitError.Format("The interface database \"%s\" lacks record %u.", kInterfaceDatabaseName,
                           static_cast<unsigned>(nRecord));
}

void CGame::NoteDamagedRecord(uint16_t nRecord)
{
    if (m_InitError.GetLength() == 0)
        m_InitError.Format("The interface database \"%s\" has a damaged record %u.", kInterfaceDatabaseName,
                           static_cast<unsigned>(nRecord));
}

void CGame::LoadInterfacePictures()
{
    // A slot ends up with a loaded picture or null, never with one that failed to load. Filled
    // slots are skipped, so a second call retries only the empty ones.
    const auto load = [this](CPicture*& pSlot, uint16_t nRecord)
    {
        if (pSlot)
            return;
        pSlot = new CPicture;
        if (!pSlot->LoadFromDatabase(&m_InterfaceDb, nRecord))
        {
            NoteMissingRecord(nRecord);
            DeleteMember(pSlot);
        }
    };
    load(m_pFormBackground, kFormBackgroundRecordId);
    for (const InterfacePictureRun& run : kInterfacePictureRuns)
    {
        // Slots and records advance together within a run. A run of slots 10 to 12 whose first
        // record is 500 loads slot 11 from record 501.
        for (int nSlot = run.nFirstSlot; nSlot <= run.nLastSlot; ++nSlot)
            load(m_apUiPictures[nSlot], static_cast<uint16_t>(run.nFirstRecord + nSlot - run.nFirstSlot));
    }
}

// Reverses the mapping of LoadInterfacePictures and returns the address of the slot, not the
// picture. In a run of slots 10 to 12 starting at record 500, record 501 has offset 1 and gives
// slot 11, while 503 has offset 3, above 2, and moves on to the next run. The result is null when
// no run has the record; a slot that is found may itself hold null after a failed load.
CPicture* const* CGame::FindInterfaceSlots(int nRecord) const
{
    for (const InterfacePictureRun& run : kInterfacePictureRuns)
    {
        const int nOffset = nRecord - run.nFirstRecord;
        if (nOffset >= 0 && nOffset <= run.nLastSlot - run.nFirstSlot)
            return &m_apUiPictures[run.nFirstSlot + nOffset];
    }
    return nullptr;
}

CPicture* const* CGame::FindInterfaceSlots(int nRecord, int nSmallRecord) const
{
    return FindInterfaceSlots(IsSmallScreenDeviceKind(m_nDeviceKind) ? nSmallRecord : nRecord);
}

void CGame::LoadInterfaceSounds()
{
    for (int i = 0; i < kUiSoundCount; ++i)
    {
        const uint16_t nRecord = static_cast<uint16_t>(kFirstUiSoundRecordId + i);
        if (m_apUiSounds[i])
            continue;
        CMemBlock* pBlock = m_InterfaceDb.ReadRecord(nRecord);
        m_apUiSounds[i] = new CWavSound;
        // The null test comes first, so a missing record never reaches GetData. Both failures are
        // noted alike and leave the slot null.
        if (!pBlock || !m_apUiSounds[i]->SetData(pBlock->GetData(), pBlock->GetSize()))
        {
            NoteMissingRecord(nRecord);
            DeleteMember(m_apUiSounds[i]);
        }
        // The block belongs to this method once read, and it is deleted after success and failure
        // alike.
        delete pBlock;
    }
}

// The order follows who points at whom: world data goes while the tables and screens exist, then
// the stack before its screens, and the services last. Members are nulled as they go, so a second
// call finds nothing to free.
void CGame::Cleanup()
{
    // Forgetting needs the main game screen; before Init there is no world data to forget. The screens are
    // deleted below, with no switch back to play.
    if (m_pMainGameScreen)
        ForgetWorldData();
    DeleteMember(m_pLayoutRecord);
    DeleteMember(m_pFormBackground);
    for (CPicture*& pPicture : m_apUiPictures)
        DeleteMember(pPicture);
    for (CWavSound*& pSound : m_apUiSounds)
        DeleteMember(pSound);
    if (m_pScreenStack)
        ClearScreenStack();
    DeleteMember(m_pScreenStack);
    m_pCurrentScreen = nullptr;
    DeleteMember(m_pMainGameScreen);
    // Only the listed slots are freed, so a screen stored under a new id must be added here.
    for (uint32_t nId : {2u, 3u, 4u, 5u, 7u, 6u, 8u, 9u, 10u, 11u, 12u, 14u, 15u})
        DeleteMember(m_apScreens[nId]);
    DeleteMember(m_pPlayer);
    DeleteMember(m_pConversationScreen);
    DeleteMember(m_pNpcServicesScreen);
    DeleteMember(m_pSceneScreen);
    // After the screens: the card game screen gives the cards' pictures up when it closes.
    DeleteMember(m_pCardTable);
    DeleteMember(m_pRandom);
    DeleteMember(m_pFileSystem);
    DeleteMember(m_pGameFont);
    // The reader lets go of the file system before it goes.
    m_InterfaceDb.Close();
    m_InterfaceDb.Init(nullptr);
    DeleteMember(m_pSoundManager);
    DeleteMember(m_pSurface);
    DeleteMember(m_pSaveManager);
}

// Play is made current before its data goes. The services, screens and interface pictures made by
// Init stay, so new worlds can be loaded afterwards.
void CGame::Reset()
{
    ReturnToPlay();
    ForgetWorldData();
}

// Users go before what they use: first the forms and play, then the worlds, then the record
// tables. A new table of world records must be emptied here too, or its records would outlive the
// worlds they came with.
void CGame::ForgetWorldData()
{
    CloseScreenForms();
    // Play keeps nothing of the worlds that go.
    if (m_pMainGameScreen)
        m_pMainGameScreen->Reset();
    // The worlds go first, while the records their maps point at still exist.
    m_WorldList.DeleteAll();
    // The pointer refers to one of the worlds just deleted, so it must not survive them.
    m_pCurrentWorld = nullptr;
    ReleaseRetired();
    m_PictureCatalog.Clear();
    m_attributes.Reset();
    m_races.Init(this);
    m_recipes.Clear();
    m_npcFaces.Clear();
    m_npcTypes.Clear();
    m_scripts.Clear();
    m_effectKinds.Clear();
    m_ItemTypeTable.Clear();
    m_spellAnims.Clear();
    m_spells.Clear();
    m_diseases.Clear();
    m_abilities.Clear();
    m_MonsterTypeTable.Clear();
    m_MapObjectTypes.DeleteAll();
    m_interiorPictures.Clear();
    m_skyTypes.Clear();
    m_dialogue.Clear();
    m_globals.Clear();
    m_quests.Clear();
    m_sounds.Clear();
    m_scenes.Clear();
    m_attributes.Reset();
    m_skills.Init(this);
}

// Sounds are stopped first so that none is playing while the retired things are freed. With
// nothing retired the method returns before that, and playing sounds go on.
void CGame::ReleaseRetired()
{
    if (m_Retired.IsEmpty())
        return;
    if (m_pSoundManager)
        m_pSoundManager->StopSounds();
    m_Retired.Release();
}

// Division drops the remainder, so amounts are cut and not rounded: 9999 stays "9999", 10000
// becomes "10K", 999999 becomes "999K" and 1999999 becomes "1M". The largest value, 4294967295,
// gives "4B".
void CGame::FormatAmount(uint32_t nValue, CGameString& text) const
{
    if (nValue >= 1000000000)
        text.Format("%luB", nValue / 1000000000);
    else if (nValue >= 1000000)
        text.Format("%luM", nValue / 1000000);
    else if (nValue < 10000)
        text.Format("%lu", nValue);
    else
        text.Format("%luK", nValue / 1000);
}

CWorld* CGame::CreateWorld()
{
    return m_WorldList.AddWorld();
}

// The pointer is set before the index is built, since the index depends on which world is current.
// Assigning m_pCurrentWorld directly would leave the index describing the previous world.
void CGame::SetCurrentWorld(CWorld* pWorld)
{
    m_pCurrentWorld = pWorld;
    // Random items are drawn from the current world's own types and the base world's.
    m_ItemTypeTable.BuildCategoryIndex();
}

CWorld* CGame::FindWorld(const char* pId) const
{
    return m_WorldList.FindWorld(pId);
}

// At most four characters are compared, so ids that differ only from the fifth on count as the
// same. An inactive slot with the id does not end the search.
bool CGame::IsWorldEnabled(const char* pId) const
{
    if (!pId)
        return false;
    for (const CWorldSlot& slot : m_Prefs.m_worlds)
    {
        if (slot.m_nActive && std::strncmp(slot.m_id, pId, 4) == 0)
            return true;
    }
    return false;
}

// Changes only a slot that already has the id, and saves at once. For a world without a slot
// nothing is changed or saved.
void CGame::EnableWorld(const char* pId)
{
    if (!pId)
        return;
    for (CWorldSlot& slot : m_Prefs.m_worlds)
    {
        if (std::strncmp(slot.m_id, pId, 4) == 0)
        {
            slot.m_nActive = 1;
            SavePrefs();
            return;
        }
    }
}

// The catalogue comes first, because the tables resolve their pictures against its new index. Run
// this again after the catalogue's pictures change, or the stored indexes may no longer match.
void CGame::RebuildPictureIndexes()
{
    m_PictureCatalog.RebuildIndex();
    // Fetched after the rebuild, so that the bytes and the count belong to the same state of the
    // catalogue. The tables below all receive this one buffer; the cast for the monster types
    // changes only the signedness.
    int8_t* pBytes = m_PictureCatalog.GetPictureBytes();
    const int nCount = m_PictureCatalog.GetPictureCount();
    m_MapObjectTypes.ResolvePictures(pBytes, nCount);
    m_MonsterTypeTable.RebuildPictureIndexes(reinterpret_cast<uint8_t*>(pBytes), nCount);
    m_ItemTypeTable.AssignPictureIndexes(&m_PictureCatalog, pBytes, nCount);
    m_spellAnims.ResolveFrames(&m_PictureCatalog);
    // The main game screen exists only between Init and Cleanup, while the tables above can be
    // refreshed without it.
    if (m_pMainGameScreen)
        m_pMainGameScreen->LoadDoorAndDropPictures();
}
