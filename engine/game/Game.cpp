#include "engine/game/Game.h"

#include "engine/base/FileSystem.h"
#include "engine/base/Utilities.h"
#include "engine/screens/MainGameScreen.h"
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

void CGame::Init(int32_t)
{
    if (m_pMainGameScreen)
        DebugHalt();
    else
        m_pMainGameScreen = new CMainGameScreen;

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

    m_PictureCatalog.Init(this);
    m_ItemTypeTable.SetGame(this);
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
}

void CGame::Cleanup()
{
    delete m_pRandom;
    m_pRandom = nullptr;
    delete m_pFileSystem;
    m_pFileSystem = nullptr;
    delete m_pMainGameScreen;
    m_pMainGameScreen = nullptr;
}

CWorld* CGame::CreateWorld()
{
    return m_WorldList.AddWorld();
}
