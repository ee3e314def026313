#include "engine/game/Game.h"

#include "engine/base/FileSystem.h"
#include "engine/base/Utilities.h"
#include "engine/game/Player.h"
#include "engine/imaging/GameFont.h"
#include "engine/screens/ConversationScreen.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/SceneScreen.h"
#include "engine/world/World.h"
#include "platform/Files.h"

CGame::CGame()
{
    m_WorldList.SetGame(this);
}

CGame::~CGame()
{
    // The worlds go first, while the records their maps point at still exist.
    m_WorldList.DeleteAll();
    Cleanup();
}

void CGame::LoadPrefs()
{
    LoadPrefsFromRegistry(this);
}

void CGame::SavePrefs()
{
    SavePrefsToRegistry(this);
}

void CGame::Init(int32_t)
{
    if (m_pMainGameScreen)
        DebugHalt();
    else
        m_pMainGameScreen = new CMainGameScreen;
    m_pMainGameScreen->m_pGame = this;

    // The surface binds the renderer to the main game screen's view; the editor opens its displays later.
    if (m_pSurface)
        DebugHalt();
    else
        m_pSurface = new CSurface;
    m_pSurface->SetGame(this);
    m_pSurface->SetOrientation(0);
    m_pSurface->Init(nullptr);
    m_BatteryMonitor.Init(this);

    m_DataFolder.Assign(platform::DataFolder().c_str());

    // A second Init keeps the objects it made the first time: readers and writers hold pointers to them.
    if (m_pFileSystem)
        DebugHalt();
    else
        m_pFileSystem = new CFileSystem;
    m_pFileSystem->Init(this);

    if (m_pRandom)
        DebugHalt();
    else
        m_pRandom = new CRandom;
    m_pRandom->Init(this);

    SetDeviceKind(kDeviceKindEditor);
    // Written back at once, so that every value exists in the store after the first start.
    LoadPrefs();
    SavePrefs();

    m_PictureCatalog.Init(this);
    m_ItemTypeTable.InitCategoryTables(this);
    m_MonsterTypeTable.Init(this);
    m_MapObjectTypes.InitCatalogue(this);
    m_globals.SetOwner(this);
    m_quests.SetOwner(this);
    m_scripts.Init(this);
    m_scenes.SetOwner(this);
    m_skyTypes.SetOwner(this);
    m_sounds.SetOwner(this);
    m_spellAnims.SetOwner(this);
    m_spells.Init(this);
    m_attributes.Init(this);
    m_skills.Init(this);
    m_races.Init(this);
    m_charClasses.Init(this);
    m_effectKinds.Init(this);
    m_abilities.SetOwner(this);
    m_diseases.SetOwner(this);
    m_dialogue.Init(this);
    m_npcFaces.SetOwner(this);
    m_recipes.SetOwner(this);
    m_interiorPictures.SetOwner(this);
    m_npcTypes.SetOwner(this);
    m_ScriptEngine.Init(this);
    m_ScriptHost.Init(this);

    m_InterfaceDb.Init(this);
    m_InterfaceDb.Open(kInterfaceDatabaseName);
    if (m_pGameFont)
        DebugHalt();
    else
        m_pGameFont = new CGameFont;
    m_pGameFont->CreateFaces(this);
}

void CGame::Cleanup()
{
    delete m_pSurface;
    m_pSurface = nullptr;
    delete m_pGameFont;
    m_pGameFont = nullptr;
    // The reader lets go of the file system before it goes.
    m_InterfaceDb.Close();
    m_InterfaceDb.Init(nullptr);
    delete m_pRandom;
    m_pRandom = nullptr;
    delete m_pFileSystem;
    m_pFileSystem = nullptr;
    delete m_pMainGameScreen;
    m_pMainGameScreen = nullptr;
    delete m_pPlayer;
    m_pPlayer = nullptr;
    delete m_pConversationScreen;
    m_pConversationScreen = nullptr;
    delete m_pNpcServicesScreen;
    m_pNpcServicesScreen = nullptr;
    delete m_pSceneScreen;
    m_pSceneScreen = nullptr;
}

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
