#pragma once
#include "engine/base/GamePrefs.h"
#include "engine/base/GameString.h"
#include "engine/base/PdbFile.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/imaging/Surface.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptHost.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/AlchemyRecipeTable.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/Dialogue.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectKindTable.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/InteriorPictureTable.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcFaceTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/RaceTable.h"
#include "engine/world/SceneTable.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/SkyTypeTable.h"
#include "engine/world/SoundTable.h"
#include "engine/world/SpellAnimTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/WorldList.h"
#include "engine/world/ZaredTable.h"

#include <cstdint>

class CConversationScreen;
class CFileSystem;
class CGameFont;
class CMainGameScreen;
class CNpcServicesScreen;
class CPlayer;
class CRandom;
class CSceneScreen;
class CWorld;

// The device kind of the desktop editor; it selects interface layouts and picture sets.
constexpr int32_t kDeviceKindEditor = 4;
// The interface database of the data folder.
constexpr const char* kInterfaceDatabaseName = "VelmoranData";

// The engine's root object. Every engine object reaches the rest of the engine through it. Data members
// are embedded and live with the object; run-time services are made by Init and released by Cleanup.
class CGame
{
public:
    CGame();
    virtual ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // The device kind argument is not used: the editor always runs kind 4.
    void Init(int32_t nDeviceKind);
    // Releases everything that Init created.
    void Cleanup();
    void SetDeviceKind(int32_t nDeviceKind) { m_nDeviceKind = nDeviceKind; }

    // Fills m_Prefs from the settings store; writes them back.
    void LoadPrefs();
    void SavePrefs();

    // A new empty world in the world list, attached to this game.
    CWorld* CreateWorld();
    // Screen 1; null before Init.
    CMainGameScreen* GetMainGameScreen() const { return m_pMainGameScreen; }
    // "%luB" from 1,000,000,000, "%luM" from 1,000,000, "%lu" below 10,000, else "%luK".
    virtual void FormatAmount(uint32_t nValue, CGameString& text) const;

    CRandom* m_pRandom = nullptr;                 // owned
    CGameString m_DataFolder{10};                 // the program's own folder, ending in a separator
    CFileSystem* m_pFileSystem = nullptr;         // owned; files relative to m_DataFolder
    CMainGameScreen* m_pMainGameScreen = nullptr; // owned; screen 1, the first-person play screen
    int32_t m_nDeviceKind = 0;
    CGamePrefs m_Prefs;
    // Animation counters, each advanced every 200 ms of play: A drives blocks, doors, teleports, traps and
    // floor sprites, B the wall faces.
    uint32_t m_nAnimationCounterA = 0;
    uint32_t m_nAnimationCounterB = 0;
    // The seven group positions of grouped cells, in 1/65536 of a cell.
    uint16_t m_groupPositionX[7] = {8192 * 1, 8192 * 5, 8192 * 3, 8192 * 7, 8192 * 2, 8192 * 6, 8192 * 4};
    uint16_t m_groupPositionY[7] = {8192 * 1, 8192 * 2, 8192 * 3, 8192 * 4, 8192 * 5, 8192 * 6, 8192 * 7};
    CWorldList m_WorldList;            // owns every loaded world
    CWorld* m_pCurrentWorld = nullptr; // the world of the current map; null when none
    CPictureCatalog m_PictureCatalog;  // the worlds' pictures and palettes
    CPdbFile m_InterfaceDb;            // "VelmoranData": font strips, layout table, interface pictures
    CGameFont* m_pGameFont = nullptr;  // owned; made by Init
    CSurface* m_pSurface = nullptr;    // owned; the drawing surface, made by Init
    CBatteryMonitor m_BatteryMonitor;
    // Record tables, in the game's order.
    CItemTypeTable m_ItemTypeTable;
    CMonsterTypeTable m_MonsterTypeTable;
    CMapObjectTypes m_MapObjectTypes;
    CAttributeTable m_attributes;
    CSkillTable m_skills;
    CRaceTable m_races;
    CCharClassTable m_charClasses;
    CGlobalTable m_globals;
    CZaredTable m_quests;
    CScriptTable m_scripts;
    CSceneTable m_scenes;
    CSkyTypeTable m_skyTypes;
    CSoundTable m_sounds;
    CSpellAnimTable m_spellAnims;
    CSpellTable m_spells;
    CEffectKindTable m_effectKinds;
    CAbilityTable m_abilities;
    CDiseaseTable m_diseases;
    CDialogue m_dialogue; // the shared conversation block
    CNpcFaceTable m_npcFaces;
    CAlchemyRecipeTable m_recipes;
    CInteriorPictureTable m_interiorPictures;
    CNpcTypeTable m_npcTypes;
    CScriptEngine m_ScriptEngine;
    CScriptHost m_ScriptHost;
    // Owned; each is null until the subsystem that makes it exists.
    CPlayer* m_pPlayer = nullptr;
    CConversationScreen* m_pConversationScreen = nullptr;
    CNpcServicesScreen* m_pNpcServicesScreen = nullptr;
    CSceneScreen* m_pSceneScreen = nullptr;
};
