#pragma once
#include "engine/base/GameString.h"
#include "engine/imaging/PictureCatalog.h"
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

class CFileSystem;
class CMainGameScreen;
class CRandom;
class CWorld;

// The device kind of the desktop editor; it selects interface layouts and picture sets.
constexpr int32_t kDeviceKindEditor = 4;

// The engine's root object. Every engine object reaches the rest of the engine through it. Data members
// are embedded and live with the object; run-time services are made by Init and released by Cleanup.
class CGame
{
public:
    CGame();
    ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // The device kind argument is not used: the editor always runs kind 4.
    void Init(int32_t nDeviceKind);
    // Releases everything that Init created.
    void Cleanup();
    void SetDeviceKind(int32_t nDeviceKind) { m_nDeviceKind = nDeviceKind; }

    // A new empty world in the world list, attached to this game.
    CWorld* CreateWorld();
    // Screen 1; null before Init.
    CMainGameScreen* GetMainGameScreen() const { return m_pMainGameScreen; }

    CRandom* m_pRandom = nullptr;                 // owned
    CGameString m_DataFolder{10};                 // the program's own folder, ending in a separator
    CFileSystem* m_pFileSystem = nullptr;         // owned; files relative to m_DataFolder
    CMainGameScreen* m_pMainGameScreen = nullptr; // owned; screen 1, the first-person play screen
    int32_t m_nDeviceKind = 0;
    CWorldList m_WorldList;            // owns every loaded world
    CWorld* m_pCurrentWorld = nullptr; // the world of the current map; null when none
    CPictureCatalog m_PictureCatalog;  // the worlds' pictures and palettes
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
};
