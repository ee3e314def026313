#pragma once
#include "engine/base/GamePrefs.h"
#include "engine/base/GameString.h"
#include "engine/base/PdbFile.h"
#include "engine/game/GameConditionContext.h"
#include "engine/game/GameMonsterRulesHost.h"
#include "engine/game/GameScreens.h"
#include "engine/game/Player.h"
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
#include "engine/world/Holds.h"
#include "engine/world/InteriorPictureTable.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcFaceTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/RaceTable.h"
#include "engine/world/RetiredThings.h"
#include "engine/world/SceneTable.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/SkyTypeTable.h"
#include "engine/world/SoundTable.h"
#include "engine/world/SpellAnimTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/WorldList.h"
#include "engine/world/ZaredTable.h"

#include <cstdint>
#include <functional>
#include <memory>

template <class T> class CGameArray;

class CCardTable;
class CDesignHoldKeeper;
class CPlayRecordHoldKeeper;
class CConversationScreen;
class CFileSystem;
class CGameAction;
class CGameFont;
class CGameWidget;
class CMemBlock;
class CMainGameScreen;
class CNpcServicesScreen;
class CPicture;
class CProgressForm;
class CRandom;
class CSceneScreen;
class CWavSound;
class CWorld;
struct CLayoutItem;

// The device kind of the desktop editor; it selects interface layouts and picture sets.
constexpr int32_t kDeviceKindEditor = 4;
// The interface database of the data folder.
constexpr const char* kInterfaceDatabaseName = "VelmoranData";
// Its layout table of the in-game forms, form background and interface sounds.
constexpr uint16_t kLayoutRecordId = 3002;
constexpr uint16_t kFormBackgroundRecordId = 3200;
constexpr uint16_t kFirstUiSoundRecordId = 4031;
constexpr int kUiPictureSlotCount = 506;
constexpr int kUiSoundCount = 2;
constexpr int kGameTimerCount = 9;
// Text colours (0xRRGGBB) of an unpressed and a pressed text button.
constexpr uint32_t kButtonTextColour = 0x94D6EF;
constexpr uint32_t kButtonTextPressedColour = 0x4294C6;

// A step timer of the main game screen's tick driver.
struct CGameTimer
{
    uint32_t m_nSteps = 0;
    uint32_t m_nLastStepTime = 0;
};

// The engine's root object. Every engine object reaches the rest of the engine through it. Data members
// are embedded and live with the object; run-time services are made by Init and released by Cleanup.
class CGame
{
public:
    CGame();
    virtual ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // The device kind argument is not used: the editor always runs kind 4. False when the interface
    // database is missing or incomplete; GetInitError then names what is missing, and everything but the
    // interface pictures, sounds and layout works.
    bool Init(int32_t nDeviceKind);
    const char* GetInitError() const { return m_InitError.GetString(); }
    // Releases everything that Init created.
    void Cleanup();
    // Forgets all world data: pictures, every record table's records and every world. Play goes back to the
    // main game screen first (ReturnToPlay), so that no screen shows what goes.
    void Reset();
    void SetDeviceKind(int32_t nDeviceKind) { m_nDeviceKind = nDeviceKind; }
    void SetCurrentWorld(CWorld* pWorld);
    // After the set of pictures changed (worlds loaded, pictures added or removed): the catalogue
    // renumbers its pictures, and the map object types, monster types, item types, spell animations and
    // the main game screen's door and drop pictures are linked to the new numbers.
    void RebuildPictureIndexes();
    CWorld* FindWorld(const char* pId) const;

    // Fills m_Prefs from the settings store; writes them back.
    void LoadPrefs();
    void SavePrefs();

    // True when one of the preferences' world slots holds the id (four characters compared) and is active.
    bool IsWorldEnabled(const char* pId) const;
    // Activates the first slot that holds the id and saves the preferences; nothing when none does.
    void EnableWorld(const char* pId);

    // A new empty world in the world list, attached to this game.
    CWorld* CreateWorld();
    // Screen 1; null before Init.
    CMainGameScreen* GetMainGameScreen() const { return m_pMainGameScreen; }
    // The screen with the id 1..15; null for other ids and screens that do not exist.
    CGameScreen* GetScreen(uint32_t nId) const;
    // The player that the engine talks to: a replacement set in m_pPlayer, else m_Player.
    CPlayer* GetPlayer() { return m_pPlayer ? m_pPlayer : &m_Player; }
    const CPlayer* GetPlayer() const { return m_pPlayer ? m_pPlayer : &m_Player; }

    // Screens and tick. Each entry point switches to the screen id that the current screen returns and
    // presents the surface; without a surface they leave the screens alone. When the screen handed play to
    // the host meanwhile (see HandPlayToHost), the host has the screens and the display: the id is not
    // taken and nothing is presented.
    int OnTimer();
    void OnKey(uint16_t nKey);
    void OnPen(int x, int y, int bDown, int bMove);
    // The host holds play (a talk about to open, a dialog of play over it): an input or tick under way goes
    // no further. Counted, so that one that started before sees it also after play came back.
    void HandPlayToHost() { ++m_nHandOvers; }
    uint32_t HandOverCount() const { return m_nHandOvers; }
    // Makes the screen with the id current (kScreenBack: the one on top of the stack); an id that names no
    // screen, or kScreenBack on an empty stack, changes nothing.
    void SwitchScreen(uint32_t nId);
    // Closes and removes every stacked screen: bottom first; top first; top first until one is left.
    void ClearScreenStack();
    int CloseStackedScreens();
    void PopScreensToFirst();
    void ResetScreenStack() { ClearScreenStack(); }
    // Every screen's forms close (CGameForm::CloseForm), and the play screen's popup with its forms, so that
    // none of them shows or keeps a record that goes.
    void CloseScreenForms();
    // The screens' forms close, and while a game is under way (the main game screen current or suspended on
    // the stack) every screen over it closes, the top first, and the main game screen is current again.
    // Before a world change or a reset of play: the screens over play show the world and the player.
    void ReturnToPlay();
    // Play lets go of a record that the editor is about to delete, so that nothing of play reads it
    // afterwards: the items of an item type leave the player and every pile of every map; the player
    // forgets a spell, an ability or a disease, and the effects that came from it end; play's own monsters
    // of a monster type go (those the designer placed are the editor's to keep); the play screen's
    // actions that hold the record end. The screens' forms close and a screen of the player's possessions
    // goes back to play.
    void ReleaseRecord(const CItemType& type);
    void ReleaseRecord(const CSpell& spell);
    void ReleaseRecord(const CAbility& ability);
    void ReleaseRecord(const CDisease& disease);
    void ReleaseRecord(const CMonsterType& type);
    void ReleaseRecord(const CSpellAnim& anim);
    void ReleaseRecord(const CFpsItem& set);
    void ReleaseRecord(const CPalette& palette);
    // Whether the editor removed the thing while play ran (m_Retired): it has left the design, though
    // its memory stays until ReleaseRetired.
    bool IsRetired(const void* pThing) const { return m_Retired.IsRetired(pThing); }
    // Frees what the editor removed while play ran, once play can no longer hold it: a reset of test
    // play, a world loaded or closed, the game's end. The sound effects stop first, since a channel may
    // still play a retired sound.
    void ReleaseRetired();
    void Redraw(bool bDrawScreen);
    // "%luB" from 1,000,000,000, "%luM" from 1,000,000, "%lu" below 10,000, else "%luK".
    virtual void FormatAmount(uint32_t nValue, CGameString& text) const;
    // The layout table (record 3002) for the device kind: the first item with the key in the first layout
    // of the form for the kind, null when there is none; the form's size, outputs unchanged when the
    // form has no layout for the kind.
    const CLayoutItem* FindLayoutItem(int nFormId, int nKey) const;
    void GetFormSize(int nFormId, int& nWidth, int& nHeight) const;
    // Whether the layout record lays out the form for the device kind.
    bool HasFormLayout(int nFormId, int nKind) const;
    // Whether every form entry, kind table and layout of the layout record lies within it.
    bool IsLayoutRecordWhole() const;
    // The run of interface picture slots that begins with the picture of the interface record; null when
    // no slot takes that record.
    CPicture* const* FindInterfaceSlots(int nRecord) const;
    // The same, of nSmallRecord on the small-screen device kinds.
    CPicture* const* FindInterfaceSlots(int nRecord, int nSmallRecord) const;

    int32_t m_nCardDeck = -1;           // card game deck 0..2, -1 a random one
    CCardTable* m_pCardTable = nullptr; // owned; the built-in card set, made by Init
    uint8_t m_nCastSource = 1;          // the spell being cast: 1 from the spell book, 0 an item
    // A message for the play screen, queued as a message event on its next tick.
    int32_t m_bPendingMessage = 0;
    CGameString m_PendingMessage{10};
    CRandom* m_pRandom = nullptr;                      // owned
    class CSoundManager* m_pSoundManager = nullptr;    // owned; sound and music
    class CSaveManager* m_pSaveManager = nullptr;      // owned; save slots, bound first by Init
    CGameString m_DataFolder{10};                      // the program's own folder, ending in a separator
    CFileSystem* m_pFileSystem = nullptr;              // owned; files relative to m_DataFolder
    CMainGameScreen* m_pMainGameScreen = nullptr;      // owned; screen 1, the first-person play screen
    CGameArray<CGameScreen>* m_pScreenStack = nullptr; // owned; suspended screens, not owned by it
    CGameScreen* m_pCurrentScreen = nullptr; // receives ticks and input; null until the first switch
    CGameWidget* m_pPressedWidget = nullptr; // the one widget of the game drawn pressed; null when none
    // Owned screens by id. Screen 1 is m_pMainGameScreen; its place here stays empty.
    CGameScreen* m_apScreens[kScreenSlotCount] = {};
    int32_t m_nDeviceKind = 0;
    uint32_t m_nTick = 0; // advanced by every OnTimer
    uint32_t m_nHandOvers = 0; // times play was handed to the host
    // Cell steps and bits of the eight directions (0 north, clockwise), and of the four diagonal corners
    // the bits of their two orthogonal neighbours and their own bit.
    int32_t m_aDirX[8] = {};
    int32_t m_aDirY[8] = {};
    int32_t m_aDirBit[8] = {};
    int32_t m_aCornerSides[4] = {};
    int32_t m_aCornerBit[4] = {};
    CGamePrefs m_Prefs;
    // Animation counters, each advanced every 200 ms of play: A drives blocks, doors, teleports, traps and
    // floor sprites, B the wall faces.
    uint32_t m_nAnimationCounterA = 0;
    uint32_t m_nAnimationCounterB = 0;
    // The seven group positions of grouped cells, in 1/65536 of a cell.
    uint16_t m_groupPositionX[7] = {8192 * 1, 8192 * 5, 8192 * 3, 8192 * 7, 8192 * 2, 8192 * 6, 8192 * 4};
    uint16_t m_groupPositionY[7] = {8192 * 1, 8192 * 2, 8192 * 3, 8192 * 4, 8192 * 5, 8192 * 6, 8192 * 7};
    CWorldList m_WorldList;               // owns every loaded world
    CWorld* m_pCurrentWorld = nullptr;    // the world of the current map; null when none
    CPictureCatalog m_PictureCatalog;     // the worlds' pictures and palettes
    CPdbFile m_InterfaceDb;               // "VelmoranData": font strips, layout table, interface pictures
    CMemBlock* m_pLayoutRecord = nullptr; // owned; record 3002, the layout table of the in-game forms
    uint32_t m_crButtonText = 0;
    uint32_t m_crButtonTextPressed = 0;
    CPicture* m_pFormBackground = nullptr;              // owned; record 3200
    CPicture* m_apUiPictures[kUiPictureSlotCount] = {}; // owned; the interface pictures by slot
    CWavSound* m_apUiSounds[kUiSoundCount] = {};        // owned; records 4031 and 4032
    CGameFont* m_pGameFont = nullptr;                   // owned; made by Init
    CSurface* m_pSurface = nullptr;                     // owned; the drawing surface, made by Init
    CBatteryMonitor m_BatteryMonitor;
    // What holds each record, picture, map, item and script; asked before any of them goes. Declared before
    // the tables so that it outlives every keeper among them.
    CHoldRegistry m_Holds;
    std::unique_ptr<CDesignHoldKeeper> m_pDesignHolds;         // registered with m_Holds while the game lives
    std::unique_ptr<CPlayRecordHoldKeeper> m_pPlayRecordHolds; // likewise
    // What the editor removed while play may still hold it; the tables, the catalogue, the maps and the
    // worlds retire what they remove here.
    CRetiredThings m_Retired;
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
    CGameConditionContext m_ConditionContext{this}; // what conversation conditions read of the game
    CGameMonsterRulesHost m_MonsterRulesHost{this}; // what the monster rules ask of the game
    CGameTimer m_aTimers[kGameTimerCount];
    // Owned; each is null until the subsystem that makes it exists.
    CPlayer* m_pPlayer = nullptr; // owned; replaces m_Player when set (test doubles)
    // Screens 2 and 3, owned here; a screen put into m_apScreens[2] or [3] takes their place.
    CConversationScreen* m_pConversationScreen = nullptr;
    CNpcServicesScreen* m_pNpcServicesScreen = nullptr;
    CSceneScreen* m_pSceneScreen = nullptr;
    CPlayer m_Player;               // the player character
    uint8_t m_bMainZaredSolved = 0; // the player has solved the zared "base_main"

private:
    // Reset without ReturnToPlay: the world data goes, the screens stay as they are.
    void ForgetWorldData();
    // Ends the play screen's actions and forgets its last attack where the test picks them; then the view
    // draws no hands, which may have shown what ended.
    void EndPlayActions(const std::function<bool(const CGameAction&)>& holds);
    // After a release: the forms close, a screen of the player's possessions goes back to play, and the
    // play screen's view is built again.
    void CloseScreensOverPlay();
    // The next screen for SwitchScreen; null when the id names none.
    CGameScreen* ScreenForSwitch(uint32_t nId) const;
    // The end of an input or a tick: the switch to the screen id that the screen returned (0: none), then the
    // surface presented.
    void TakeInputAnswer(int nId);
    // Loads the interface pictures and sounds into the empty places; notes the first record missing.
    void LoadInterfacePictures();
    void LoadInterfaceSounds();
    void NoteMissingRecord(uint16_t nRecord);
    void NoteDamagedRecord(uint16_t nRecord);
    // The player screens: conversation, NPC services, inventory and shop (those not set already).
    void CreatePlayerScreens();
    // The front end's screens and the scene screen.
    void CreateFrontScreens();

    CGameString m_InitError{10}; // empty when Init found everything
};
