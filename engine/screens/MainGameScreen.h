#pragma once
#include "engine/base/GameString.h"
#include "engine/game/GameScreens.h"
#include "engine/render/ViewDescriptor.h"

#include <cstdint>

class CFpsItem;
class CGame;
class CMapArea;
class CMapCell;
class CMapObject;
class CMapObjectType;
class CMonsterInstance;
class CSpell;
class CWorld;

// Bits of a creature state's flag word.
constexpr uint16_t kCreatureMirrored = 0x0001;
constexpr uint16_t kCreatureSecondWound = 0x0002; // the second wound picture; a melee hit clears it
constexpr uint16_t kCreatureStepMask = 0x0700;    // the walk step
constexpr int kCreatureStepShift = 8;

// How the renderer draws one creature of the view window.
class CCreatureState
{
public:
    void Clear() { *this = CCreatureState(); }

    uint16_t m_nPicture = 0; // catalogue index of the current frame
    int16_t m_nPalette = 0;  // catalogue index; 0 the picture's own colours
    uint16_t m_nX = 0;       // fractions of a cell, 0x8000 the centre
    uint16_t m_nY = 0;
    uint16_t m_nHeight = 0; // of the anchor above the floor, 65536 a full cell
    uint16_t m_nFlags = 0;
    int16_t m_nWound = 0; // strength of the hurt flash in percent; 0 none
};

// Screen 1 of the game: the first-person play screen. It keeps the game clock, the view descriptor that
// the renderer draws with, and the view counters of creatures and item piles.
class CMainGameScreen : public CGameScreen
{
public:
    CMainGameScreen() = default;
    ~CMainGameScreen() override = default;

    // Attaching clears the opened flag; opening sets it.
    void Attach(CGame* pGame) override
    {
        CGameScreen::Attach(pGame);
        m_bOpened = 0;
    }
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override
    {
        CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
        m_bOpened = 1;
    }

    // The view of the shown map. Until the view is built no object, monster or cell is in view.
    // The map object type at the object's view place, or none.
    virtual CMapObjectType* GetObjectType(CMapArea* pMap, CMapObject* pObject);
    // The object's view position, the wall side (-1 the cell itself) and level (1 base, 2 high); the out
    // values stay as they are when the object is not in view.
    virtual void GetObjectViewPlace(CMapArea* pMap, CMapObject* pObject, int& x, int& y, int& nSide,
                                    int& nLevel);
    // The view position of the monster linked to the object; 0, 0 when there is none.
    virtual void GetMonsterViewPos(CMapArea* pMap, CMapObject* pObject, int& x, int& y);
    // The base-level cell of the 35 x 35 view grid; null outside it.
    virtual CMapCell* GetCell(int x, int y);
    // The drawing record of the monster's creature; null when it has none in view.
    virtual CCreatureState* GetCreatureState(const CMonsterInstance* pMonster);

    // Message queue. Flags 12 give yes and no buttons, 3 ok and cancel; a null sound means the click
    // sound, an empty one none.
    virtual void QueueMessage(const char* pText, int nFlags, const char* pSound);
    // Appends to the last queued message (queuing an empty one first when the last event is not one).
    virtual void AppendMessage(const char* pText, int nFlags);
    // A conversation with the NPC type, or "No answer" when it does not exist or has no dialogue.
    virtual void QueueConversation(const char* pNpcTypeId);
    virtual void QueueScene(const char* pSceneId);
    // Redraws the places of the script host's change list, then empties it.
    virtual void RedrawScriptChanges();

    // Adds to the game clock and updates what depends on the time.
    virtual void PassTime(int nDays, int nHours, int nMinutes);
    // Recomputes the sky picture and the light level.
    virtual void UpdateSky(int nFlag);
    virtual int GetWeatherCloud() const { return m_nWeatherCloud; }
    // Stores the sky id (empty allowed) and the level clamped to 0..100, then updates the sky.
    virtual void SetWeatherCloud(const char* pSkyId, int nLevel);
    virtual int GetWeatherRain() const { return m_nWeatherRain; }
    // Clamped to 0..999.
    virtual void SetWeatherRain(int nLevel);
    // Makes the monsters within the distance of the player aggressive, or calms them; how many changed.
    virtual int SetAggressionAround(int nDistance, int bAggressive);

    // Services of the map object kinds.
    // The cell is the base-level window cell at the party's position.
    virtual bool IsPartyCell(const CMapCell* pCell);
    // 10 minus the Manhattan distance from the party's cell to (x, y), within 1..10.
    virtual int VolumeForDistance(int x, int y) const;
    // 0 when the cells west and east of the cell being built both hold wall blocks (kind 5), else 1.
    virtual int IsOpenAtSides();
    // The summed weights (hundredths) of the object's item pile, else of the cell's floor pile; 0 without.
    virtual int GetPileWeight(CMapArea* pArea, CMapObject* pObject, CMapCell* pCell);
    // Opens the exchange view of the object's item pile for the player; nothing without a pile.
    virtual void OpenItemPile(CMapArea* pArea, CMapObject* pObject, int x);
    // Queues the lock-and-trap dialog of a door.
    virtual void QueueDoorDialog(const char* pText, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell,
                                 CMapObjectType* pType, int nKind, int bNoticed, int bHasLockpick,
                                 int bNotLocked);
    // Mode 0 moves the party at once to the map object of the current world; other modes queue a move.
    virtual void EnterMap(const char* pObjectId, int nMoveMode);
    // Queues a move to the map object of another map of the current world.
    virtual void QueueMoveTo(const char* pMapId, const char* pObjectId, int nMoveMode, int nFlag);
    // Starts a conversation with the NPC type the object's target names, clearing *pFlag; otherwise
    // queues a refusal ("No answer", or closed at this time), without a click when *pFlag is non-zero.
    // Without a conversation screen every talk is refused.
    virtual int TalkToObject(CMapArea*, CMapObject*, CMapObjectType*, int* pFlag)
    {
        QueueMessage("No answer", 1, pFlag && *pFlag ? "" : nullptr);
        return 0;
    }
    // The party's position within the current map: the window position, less 7 on surface maps.
    virtual int GetMapX() const;
    virtual int GetMapY() const;

    // Services of the player's rules. The displays, animations and events they show exist with the full
    // screen; here they show nothing.
    // A hook after the player's status changed; it does nothing.
    virtual void RefreshPlayerStatus(int, int) {}
    // The displays of a hit on the party from the side, and of hit points lost to poison or disease.
    virtual void ShowPlayerHit(int, int) {}
    virtual void ShowPoisonLoss(int) {}
    virtual void ShowDiseaseLoss(int) {}
    // The first-person item of the running shield animation of the side (any side for -1); null when none.
    virtual const CFpsItem* FindShieldAnimation(int) { return nullptr; }
    // Casts the spell from the party's position in its facing direction at the skill value.
    virtual void CastSpellForPlayer(const CSpell*, int) {}
    // Screen events: 14 mark, 15 recall, 16 town portal, 17 recharge wand, 18 enchant (value the skill).
    virtual void QueueEvent(int, int) {}
    // The side toward which the monster strikes the party (0 north, 1 west, 2 south, 3 east): the main
    // direction from the monster's cell to the party's.
    virtual int GetHitSide(const CMonsterInstance* pMonster) const;

    // Events that move the party, which the player's script commands forward. The full screen carries them
    // out from its event queue; here they are dropped.
    // 1 "teleport", 2 "hole", 3 "fall" in any letter case; 0 (no transition) for any other text.
    virtual int ParseTransitionKind(const char* pText) const
    {
        const char* const words[] = {"teleport", "hole", "fall"};
        for (int i = 0; pText && i < 3; ++i)
        {
            if (StrCmpNoCase(pText, words[i]) == 0)
                return i + 1;
        }
        return 0;
    }
    // A move to the map object of the current world with the transition kind.
    virtual void QueueMoveToNamed(const char*, int) {}
    // The same move once the player has answered the question with yes.
    virtual void QueueMoveToAsking(const char*, const char*, int) {}
    // A turn to the direction (0 north, 1 west, 2 south, 3 east).
    virtual void QueueTurn(int) {}
    virtual void QueueMoveToCell(int, int) {}
    virtual void QueueMoveToJail(const char*) {}
    virtual void QueueMoveBack() {}
    virtual void QueueShipTravel(const char*, const char*) {}
    void ClearJail() { m_bInJail = 0; }
    bool IsInJail() const { return m_bInJail != 0; }

    // Game minutes since the start of the game.
    uint32_t GetMinutes() const { return m_gameMinutes; }
    uint32_t GetDay() const;
    uint32_t GetHour() const;
    uint32_t GetMinute() const;
    bool IsDaytime() const;
    bool IsNight() const;
    // Whole minutes, hours or days from the clock value to now; 0 when it lies ahead.
    uint32_t GetMinutesSince(uint32_t nStamp) const;
    uint32_t GetHoursSince(uint32_t nStamp) const;
    uint32_t GetDaysSince(uint32_t nStamp) const;
    // "am" or "pm".
    const char* GetAmPm() const;
    // "Day %u, %u:%02u %s".
    void FormatDayTime(CGameString& text) const;

    // The next item pile view number (16-bit, starting at 1).
    uint16_t NextPileNumber();
    void ResetPileNumbers() { m_pileNumber = 1; }

    // By the first letter: E or e 3, S or s 2, W or w 1, anything else 0 (north).
    static int ParseDirection(const char* pText);

    int32_t m_bOpened = 0; // a game is under way: set by Open, cleared by Attach
    int32_t m_bInJail = 0; // the party sits in jail: set by the jail event, cleared by a script command
    CViewDescriptor m_view;
    CMapArea* m_pViewMap = nullptr; // the shown map
    CWorld* m_pViewWorld = nullptr; // the world of the shown map
    uint32_t m_gameMinutes = 0;
    int m_nWeatherCloud = 0;                            // 0..100
    int m_nWeatherRain = 0;                             // 0..999
    CGameString m_SkyId{CGameString::kDefaultGrowStep}; // the sky type of the weather; empty for the default
    uint16_t m_creatureNumber = 1;
    uint16_t m_pileNumber = 1;
    int m_playerX = 0; // the party's window cell
    int m_playerY = 0;
    int m_facing = 0;     // whole degrees: 0 north, 90 west, 180 south, 270 east
    int32_t m_moving = 0; // a step of the party is in progress
    int m_buildX = 0;     // the window cell whose block was built last
    int m_buildY = 0;
    int m_doorFlashCount = 0; // door steps that the flash of an opened lock or trap still lasts
    // Entries 1..3: the door openers "*keyhole", "*leveroff", "*leveron" of "bres_doormain"; 0 none.
    uint16_t m_doorDropPictures[10] = {};
    // Trap spike offsets (x, then y) of the four layers, by facing 0, 90, 180, 270.
    uint16_t m_spotTableA[4][4] = {{14000, 26000, 40000, 52000},
                                   {18000, 25000, 19000, 22000},
                                   {51536, 39536, 25536, 13536},
                                   {47536, 40536, 46536, 43536}};
    uint16_t m_spotTableB[4][4] = {{18000, 25000, 19000, 22000},
                                   {14000, 26000, 40000, 52000},
                                   {47536, 40536, 46536, 43536},
                                   {51536, 39536, 25536, 13536}};
};
