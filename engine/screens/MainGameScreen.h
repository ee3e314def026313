#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/game/GameScreens.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/AmbientSound.h"
#include "engine/screens/CreatureTurn.h"
#include "engine/screens/GameAction.h"
#include "engine/screens/GameEvent.h"
#include "engine/screens/PersonWalk.h"
#include "engine/screens/VirtualDPad.h"
#include "engine/world/ContainerKinds.h"
#include "engine/world/Holds.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapCell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CFpsItem;
class CGame;
class CGameListBox;
class CItem;
class CPotionForm;
class CRestForm;
class CSpellForm;
class CTravelForm;
class CWorldMapForm;
class CItemPile;
class CMapArea;
class CMapObject;
class CMapObjectType;
class CMonsterInstance;
class CMonsterType;
class CNpcType;
class CPalette;
class CRenderer;
class CSpell;
struct CStoodAside;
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

// Logical keys of the play screen.
constexpr uint16_t kKeyForward = 1000;
constexpr uint16_t kKeyBack = 1002;
constexpr uint16_t kKeyTurnLeft = 1004;
constexpr uint16_t kKeyTurnRight = 1006;
constexpr uint16_t kKeyAttack = 3000;
constexpr uint16_t kKeySpell = 3001;
constexpr uint16_t kKeyStrafeLeft = 3004;
constexpr uint16_t kKeyStrafeRight = 3005;
constexpr uint16_t kKeyUse = 3006;

// A press this far down the play screen's view, in percent of its height, or further is a press on the
// floor: it shows what lies in the party's cell.
constexpr int kFloorPressPercent = 70;

// What the play screen shows over its view: 1 plain play, otherwise the open popup or effect.
enum EPopupState : int32_t
{
    kPopupNone = 1,
    kPopupMessage = 2,
    kPopupTransitionPrompt = 3,
    kPopupTransition = 4,
    kPopupItemChoice = 5,
    kPopupSpell = 6,
    kPopupWorldMap = 7,
    kPopupPotion = 8,
    kPopupTrapPrompt = 9,
    kPopupRestPrompt = 11,
    kPopupRest = 12,
    kPopupStealPrompt = 13,
    kPopupMarkRecall = 14,
    kPopupEnchant = 15,
    kPopupTravel = 16,
};

// Screen 1 of the game: the first-person play screen. It keeps the party's place and movement, the game
// clock, the 35 x 35 window of map cells around the party with the view records built from it, and the
// view descriptor that the renderer draws with.
class CMainGameScreen : public CGameScreen
{
public:
    CMainGameScreen() = default;
    ~CMainGameScreen() override;

    // Lifecycle (MainGameScreenLifecycle.cpp). Attach builds the fixed tables, makes the view window and
    // puts the party at (0, 0) facing east at 14:00 of day 1; it clears the opened flag, Open sets it.
    void Attach(CGame* pGame) override;
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override;
    void Close() override;
    void Resume() override;
    void Reposition() override;
    // The 3-D view, then the screen's widgets and the popup form; nothing without a current map.
    void Draw() override;
    // The frame of the first-person view from the party's place and facing.
    void RenderView();
    // Puts the play state back to its start (facing north at 0, 0, no map).
    void Reset();
    // The amount of a dialogue ladder index 0..227 (0 outside), and its short text (valid until the next
    // call).
    int32_t GetLadderAmount(int nIndex) const;
    const char* FormatLadderAmount(int nIndex);
    // The view into the 80 x 50 thumbnail that save games store.
    void TakeThumbnail();
    void PlacePowerIndicator();
    void UpdatePowerLevel();
    void DrawPowerIndicator();

    // Per-tick driver (MainGameScreenDriver.cpp).
    int OnTimer(uint32_t nTick) override;
    // The tick at the time nNow (milliseconds of GetTicks): the nine step timers that have fired do their
    // work.
    int RunTick(uint32_t nTick, uint32_t nNow);
    // One game minute passes: the player's poison, diseases, boots and timed effects, then the full hours.
    void AdvanceMinute();
    // The work of the full hours: sky and cells at 6, 8, 20 and 22.
    void OnClockChanged();
    // Hours of rest or travel: the player's effects and diseases for the minutes passed, then sky and cells.
    void PassHours(int nHours);
    // Moves the clock on by up to nMinutes (none below 0); it stops at its end. The minutes it moved.
    uint32_t AddMinutes(int64_t nMinutes);
    // One 25 ms step of the party's place in its cell along one axis; crossing an edge changes the cell.
    void StepAxis(int32_t& nSub, int32_t nStep, int& nCell, bool bHorizontal);
    // Makes the surface neighbour in the direction the current map and puts the party just beyond its
    // edge; nothing without a neighbour.
    void ShiftSurface(int dx, int dy);
    // The cell left and the cell entered get their step events.
    void EndStep();
    // The step or bump under way ends at once, the party at the centre of its cell: the editor has put it
    // elsewhere, where the rest of the step would lead it into whatever stands ahead.
    void StopStep();

    // Input (MainGameScreenInput.cpp).
    int OnKey(uint16_t nKey) override;
    int OnPen(int x, int y, int bDown, int bMove) override;
    int OnCommand(uint16_t nCommand) override;
    // The popup form too is shown over the screen.
    bool ShowsForm(const CGameForm& form) const override;
    // 1 while a turn, a step or a popup runs.
    int IsBusy();
    // Starts a step (or a bump against what blocks) in the direction 0..3; -1 does nothing.
    int TryMove(int nDir);
    // Floor tests of moves: an animated floor (water), the animated cells across the direction of travel, a
    // crossing decoration (a bridge) and a solid floor (kind 5).
    int IsAnimatedFloorAt(int x, int y, int bFallThrough, const CMapObjectType** ppMaskType = nullptr);
    int CountAnimatedFloorAround(int x, int y, int nDir, const CMapObjectType** ppMaskType = nullptr);
    int HasCrossingDecorAt(int x, int y);
    int IsSolidFloorAt(int x, int y);

    // Operations of the play screen that the creature, event, light, sound and combat code fills; until
    // then they do nothing.
    // Lights and animation around the party (MainGameScreenLights.cpp). Every 200 ms the blocks (sources)
    // and wall faces (walls) near the party animate and set their light, which then spreads to the
    // neighbouring cells.
    virtual void UpdateLights(int bSources, int bWalls);
    // Every 150 ms the animated floor textures show their next picture.
    virtual void AnimateTextures();
    // Every 50 ms the doors within six cells of the party move.
    virtual void AnimateDoors();
    // Places every creature within seven cells of the party inside its cell and updates its picture.
    virtual void UpdateCreatureViews(int nFlag);
    // The creatures within seven cells: the fast step for those whose action runs, else the slow step.
    virtual void UpdateCreatureAnimations(int bSlow, int bFast);
    virtual void UpdateTargetInfo();
    virtual void UpdateAmbientSounds();
    // The start of a creature turn phase centred on the party, or with bAhead on (px, py), the cell the party
    // steps into (MainGameScreenCreatureTurns.cpp).
    virtual void StartCreatureTurns(int bAhead, int px, int py);
    virtual void RefreshPeople();
    // One 50 ms step of every walk record; the number of records.
    virtual int RunPeopleStep();
    // The step-on event of the party's cell (after the roof flag), the step-off event of the cell left
    // (MainGameScreenEvents.cpp).
    virtual void RaiseStepOn();
    virtual void RaiseStepOff();
    // The pending actions run one step each; the count before the run.
    virtual int RunActions();
    // Takes the first (bLast 0) or last queued event out of the queue and runs it.
    virtual void RunNextEvent(int bLast);
    // The transition effect around the frame: bBefore 1 ahead of drawing, 0 after it
    // (MainGameScreenTransitions.cpp).
    virtual void UpdateTransition(int bBefore);
    virtual void PlayFootstep(int bSecond);
    // The timed effects of the creatures within seven cells run for the minutes (MainGameScreenWeather.cpp).
    virtual void UpdateCreatureEffects(int nMinutes);
    // Start (entering a map, passing time) rolls clouds and rain afresh; otherwise one step a game minute.
    virtual void UpdateWeather(int bStart);
    // Clears the object marks of every world.
    virtual void OnDayChanged();
    // The use event on the cell in direction nDir (-1 the facing); bRight offers it to the cell's second
    // creature first (MainGameScreenCommands.cpp).
    virtual int Use(int nDir, int bRight);
    // The attack key: unless busy or the map denies it, the attack starts, then a minute passes
    // (MainGameScreenAttack.cpp).
    virtual void Attack();
    virtual void OpenSpellForm();

    // The view of the shown map. Until the view is built no object, monster or cell is in view.
    // The map object type at the object's view place, or none.
    virtual CMapObjectType* GetObjectType(CMapArea* pMap, CMapObject* pObject);
    // The object's view position, the wall side (-1 the cell itself) and level (1 base, 2 high); 0, 0,
    // -1, 1 when the object has no place in view.
    virtual void GetObjectViewPlace(CMapArea* pMap, CMapObject* pObject, int& x, int& y, int& nSide,
                                    int& nLevel);
    // The view position of the monster linked to the object; 0, 0 when there is none.
    virtual void GetMonsterViewPos(CMapArea* pMap, CMapObject* pObject, int& x, int& y);
    // The base-level cell of the 35 x 35 view window; null outside it and before Attach.
    virtual CMapCell* GetCell(int x, int y);
    // The drawing record of the monster's creature; null when it has none in view.
    virtual CCreatureState* GetCreatureState(const CMonsterInstance* pMonster);

    // Message queue (MainGameScreenEvents.cpp). Flags are the message box's buttons: 12 yes and no, 3 ok
    // and cancel, 0 shows ok; a null sound means the click sound, an empty one none.
    virtual void QueueMessage(const char* pText, int nFlags, const char* pSound);
    // Appends to the last queued message in the colour (queuing an empty one first when the last event is
    // not a message), so that the messages of one action share a box.
    virtual void AppendMessage(const char* pText, int nColour);
    // A conversation with the NPC type (event 10).
    virtual void QueueConversation(const char* pNpcTypeId);
    virtual void QueueScene(const char* pSceneId);
    // Rebuilds the view of the places of the script host's change list in the window, then empties it.
    virtual void RedrawScriptChanges();

    // Adds to the game clock and updates what depends on the time.
    virtual void PassTime(int nDays, int nHours, int nMinutes);
    // Recomputes the sky picture and the light level. With nFlag the people of a dungeon map are placed
    // again, the creatures and piles of the window numbered again and the view built with the new numbers.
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
    // Shows the items of a container object's pile in the editor's item list (MainGameScreenCommands.cpp);
    // nothing for an object without a pile.
    virtual void ShowContainer(CMapArea* pArea, CMapObject* pObject);
    // Queues the lock-and-trap dialog of a door.
    virtual void QueueDoorDialog(const char* pText, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell,
                                 CMapObjectType* pType, int nKind, int bNoticed, int bHasLockpick,
                                 int bNotLocked);
    // Map transitions (MainGameScreenTransitions.cpp). Kind 0 puts the party at the map object (of this
    // world or another loaded one) at once; another kind queues the transition with its effect.
    virtual void EnterMap(const char* pObjectId, int nKind);
    // The party was put down from outside play (the editor's placements, its reset and loads): what an
    // arrival by a map change resets, with the creature turns under way dropped and no step or turn going
    // on.
    void ArriveFromOutside();
    // A move with a yes-or-no prompt (event 2); bStepBack steps back on no. An id outside the current world
    // is refused with the editor's message box and nothing is queued.
    virtual void QueueMoveTo(const char* pObjectId, const char* pPrompt, int nKind, int bStepBack);
    // Starts a conversation with the NPC type the object's target names, clearing *pFlag; otherwise
    // queues a refusal ("No answer", or closed at this time), without a click when *pFlag is non-zero.
    // Without a conversation screen every talk is refused with "No answer".
    virtual int TalkToObject(CMapArea* pMap, CMapObject* pObject, CMapObjectType* pType, int* pFlag);
    // The party's position within the current map: the window position, less 7 on surface maps.
    virtual int GetMapX() const;
    virtual int GetMapY() const;

    // Services of the player's rules. The displays, animations and events they show exist with the full
    // screen; here they show nothing.
    // A hook after the player's status changed; it does nothing.
    virtual void RefreshPlayerStatus(int, int) {}
    // A hit on the party from the side, and hit points lost to poison or disease, leave hit tokens
    // (MainGameScreenStrikes.cpp).
    virtual void ShowPlayerHit(int nDamage, int nSide) { RecordPlayerHit(nDamage, nSide); }
    virtual void ShowPoisonLoss(int nDamage) { RecordPoisonDamage(nDamage); }
    virtual void ShowDiseaseLoss(int nDamage) { RecordSicknessDamage(nDamage); }
    // The first-person item of the running shield animation of the side (any side for -1); null when none.
    virtual const CFpsItem* FindShieldAnimation(int nSide);
    // A spell cast by id at the party's cell at the skill value (MainGameScreenSpells.cpp).
    virtual void CastSpellForPlayer(const CSpell* pSpell, int nSkill);
    // Screen events: 14 mark, 15 recall, 16 town portal, 17 recharge wand, 18 enchant (value the skill).
    virtual void QueueEvent(int nType, int nValue);

    // 0..7: "teleport" 1, "hole" 2, "fall" 3, "ladderdown" or "ladder down" 4, "ladderup" 5, "stairdown" 6,
    // "stairup" 7, in any letter case; 0 (an immediate move) for anything else.
    virtual int ParseTransitionKind(const char* pText) const;
    // A move without prompt to the map object of the current world (event 1).
    virtual void QueueMoveToNamed(const char* pObjectId, int nKind);
    // Queued turns, moves within the map, prison, steps back and ship travel (MainGameScreenEvents.cpp).
    // A turn to the facing quarter (0 north, 1 west, 2 south, 3 east).
    virtual void QueueTurn(int nQuarter);
    virtual void QueueSetPosition(int x, int y);
    virtual void QueueJail(const char* pPrisonId);
    virtual void QueueStepBack();
    virtual void QueueShipTravel(const char* pDestination, const char* pCaption);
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
    // "%u:%02u %s": the 12-hour clock (12 for 0), minute and "am" or "pm".
    void FormatTime(CGameString& text) const;

    // The view window (MainGameScreenWindow.cpp): copies of the cells of the current map, and on a surface
    // map of a 7-cell border of its eight neighbours, indexed x + 35 y.
    static constexpr int kWindowSize = 35;
    static constexpr int kWindowCellCount = kWindowSize * kWindowSize;
    static constexpr int kWindowBlockSize = 7; // one map covers each 7 x 7 block
    static constexpr int kWindowBlocksPerRow = 5;
    static constexpr int kWindowBlockCount = 25;
    static constexpr int kNeighbourCount = 9;

    // The high-level cell of the window; null outside it and before Attach.
    CMapCellHigh* GetHighCell(int x, int y);
    // The map covering the window cell; null outside the window and where no surface map lies.
    CMapArea* GetMapAt(int x, int y) const;
    // Placed things by 8-bit id in the map covering the window cell (surface) or the current map.
    CMapObject* FindMapObjectAt(int x, int y, int nId) const;
    CItemPile* FindItemPileAt(int x, int y, int nId) const;
    CMonsterInstance* FindMonsterAt(int x, int y, int nId) const;
    // The 8-neighbour mask (bit 1 north, clockwise to 128 north-west) of the cell's floor (nLayer 1) or
    // road (0): neighbours showing the same layer, or whose map's default floor is the layer; corner bits
    // stand only with both edge bits beside them. 0 without that layer.
    int GetFloorBlendMask(int nLayer, int x, int y);
    int GetNeighbourMask(int nLayer, int x, int y) { return GetFloorBlendMask(nLayer, x, y); }
    // The map is shown in the window: the current map, or on a surface map one of the nine around it.
    bool IsWindowMap(const CMapArea* pMap) const;
    // Every cell may show on the automap.
    int IsCellRevealed(int, int) const { return 1; }
    // 0 north, 1 east, 2 south, 3 west, from m_facing.
    int GetFacingIndex() const;
    // The cell next to the party in direction nDir (-1 the facing), the side facing the party and its map.
    CMapCell* GetFacingCell(int nDir, int& x, int& y, int& nSide, CMapArea*& pMap);
    // Map position to window position; 0 when the position lies outside the window.
    int MapToWindow(const CMapArea* pMap, int mx, int my, int& wx, int& wy) const;
    // The map under the window cell and the cell's position on it; false where no map lies.
    bool WindowToMap(int x, int y, CMapArea*& pMap, int& mx, int& my) const;
    // A new pile of the map under the window cell, placed on the cell; null where no map lies or the map has
    // no room.
    CItemPile* CreateItemPileAt(int x, int y);
    // 0 when the window cell is missing or holds a pile already (the pile then lies nowhere, 255, 255).
    int PlaceItemPile(CMapArea* pMap, CItemPile* pPile, int mx, int my);
    // A pile not yet filled on a visit takes the items of its entries.
    void FillPileOnVisit(CItemPile* pPile);
    // Writes the window cell back into the map it came from; the editor's map view repaints it.
    void StoreCell(int x, int y);
    // Clears each corner bit of an 8-neighbour mask unless both edge bits beside it are set.
    static int ReduceCorners(int nMask);
    // Puts the creature into a free slot of its window cell, else of a free neighbour in the same map;
    // 1 also when the position lies outside the window, 0 when no cell takes it. bApart keeps it off the
    // party's cell and off the cell a step of the party goes into.
    int PlaceCreature(CMapArea* pMap, CMonsterInstance* pMonster, int mx, int my, int bApart = 0);
    // Takes the creature out of its window cell; slot 1 moves up when slot 0 empties.
    void RemoveCreature(CMapArea* pMap, CMonsterInstance* pMonster);
    // What is about to be deleted, play lets go of first (MainGameScreenHolds.cpp). A creature: its turn,
    // walk, steal prompt and queued events end, its missiles fly on without it, and it leaves its window
    // cell, whose view is built again.
    void ForgetCreature(const CMapArea* pMap, const CMonsterInstance* pMonster);
    // A placed object: the prompts about it.
    void ForgetMapObject(const CMapObject* pObject);
    // A map: every hold on its creatures and objects, its turns, walks, events and transition, and its
    // place in the window, which then shows nothing of it until it is loaded again.
    void ForgetMap(const CMapArea* pMap);
    // After an editor command on the map position as designed (CMapDesign::PutPositionInPlace), play takes
    // it back: the window gets the position's cells, its designed piles fill again, what stood aside comes
    // back where there is room, no creature stays on the party's cell (nor on the cell its step goes into),
    // and the view is built again.
    void TakeBackPosition(CMapArea* pMap, int mx, int my, const CStoodAside& stood);
    // The creatures of the window cell, when the party stands there or steps into it, stand aside where
    // there is room; how many there were. The caller builds the cells around again.
    int MoveCreaturesOffParty(int x, int y);
    // The window cells of the map position get its base and high cell, and its creatures view numbers; 0
    // when the window does not show it.
    int CopyCellToWindow(CMapArea* pMap, int mx, int my);
    // The lists and prompts of ForgetCreature, without the window cell.
    void DropCreatureHolds(const CMonsterInstance* pMonster);
    // After its death event: a creature whose object is dead, or that has none, leaves the map (it lies
    // nowhere from then on, so that it neither stands, blocks nor dies again); the window cell is rebuilt.
    void RemoveKilledCreature(CMapArea* pMap, uint8_t nId, int x, int y);
    // 1 when the creature may not enter the window cell (x, y) moving in the direction 0..3.
    int IsBlockedForCreature(CMonsterInstance* pMonster, int nDir, int x, int y);
    // Where a creature at window cell (x, y) stands inside it, by its place relative to the party and
    // whether it shares the cell.
    void GetCreatureViewOffsets(int x, int y, uint16_t& sx, uint16_t& sy, int bWide, int bFirstOfTwo,
                                int bSecondOfTwo) const;
    // Shown people (attitude 4) within n cells of the party.
    int CountPeopleAround(int n);
    // 1 when a shown hostile creature stands within seven cells of the party.
    int IsThreatNear();
    // The window cell when a creature may stand there and a slot is free; else null.
    CMapCell* GetFreeCell(CMapArea* pMap, int x, int y);
    // 1 when the cell's block stops creatures, or with bTestSlot when its first slot is taken.
    int BlocksCreature(CMapArea* pMap, CMapCell* pCell, int bTestSlot);
    // Copies the current map of the game's current world, with its surface neighbours, into the window.
    void LoadWindow();
    // The window and its view record pools: made once by Attach, freed by the destructor.
    void AllocViewData();
    void FreeViewData();
    void ClearViewData();
    // Flags the types that the window shows as used, and loads their pictures (unloading the others).
    void MarkWindowTypesUsed();
    // Copies a rectangle (a row of m_neighbourCopy) of the map into the window with its creatures and piles.
    void CopyMapToWindow(CMapArea* pMap, const int32_t* pRow);

    // View cells (MainGameScreenCells.cpp): the records that the renderer draws, built from the window.
    static constexpr int kFloorLayerCapacity = kWindowCellCount + 1;
    static constexpr int kSpriteCapacity = 2 * kWindowCellCount + 1;
    static constexpr int kWallSpriteCapacity = 2 * kWindowCellCount + 1;
    static constexpr int kItemListCapacity = 256;
    static constexpr int kCreatureStateCapacity = 256;

    CViewCell* GetViewCell(int x, int y);
    CViewCellHigh* GetHighViewCell(int x, int y);
    // Hands out new creature and pile numbers to every creature and pile of the window.
    void NumberViewEntities();
    uint16_t NextCreatureNumber();
    void ResetCreatureNumbers() { m_creatureNumber = 1; }
    // The door openers of "bres_doormain" and the five random-drop pictures.
    void LoadDoorAndDropPictures();
    // Copies the record over pool entry nIndex, or into a new entry when nIndex is 0; the entry used
    // (0 when the pool is full).
    uint16_t StoreFloorRecord(uint16_t nIndex, const CViewFloorLayers& record);
    uint16_t StoreSprite(uint16_t nIndex, const CViewSprite& sprite);
    uint16_t StoreHighSprite(uint16_t nIndex, const CViewSprite& sprite)
    {
        return StoreSprite(nIndex, sprite);
    }
    uint16_t StoreWallSprites(uint16_t nIndex, const CViewWallSprites& record);
    void BuildFloor(int x, int y);
    void BuildCell(int x, int y);
    void BuildHighCell(int x, int y);
    void BuildWallSide(int x, int y, int nDir);
    void BuildHighWallSide(int x, int y, int nDir);
    void BuildCellLevels(int x, int y);
    void BuildCellsAround(int x, int y, int r);
    void RebuildCells();
    // The item pictures of the pile into item list nNumber (up to ten).
    void FillItemList(uint16_t nNumber, const CItemPile* pPile);
    // The wall line and face of the neighbour in direction nDir that face the cell, into its record.
    void AddWallSide(int x, int y, int nDir, CViewWallSprites& wall, uint16_t* pLight);
    void AddHighWallSide(int x, int y, int nDir, CViewWallSprites& wall, uint16_t* pLight);
    // Neighbour tests of the shape codes: a shown wall block with that overlay, a shown high texture block.
    bool IsShownWallOverlay(int x, int y, const CMapCell* pCell, const CMapObjectType* pType,
                            const CPalette* pPalette);
    bool IsShownHighTexture(int x, int y, const CMapCellHigh* pHigh, const CMapObjectType* pType,
                            const CPalette* pPalette);
    // Shape codes of blocks that join their neighbours.
    int GetRaisedTextureShape(int x, int y);
    int GetOverlayShape(int x, int y, const CMapCell* pCell);
    int GetHighOverlayShape(int x, int y, const CMapCellHigh* pHigh);

    // The next item pile view number (16-bit, starting at 1).
    uint16_t NextPileNumber();
    void ResetPileNumbers() { m_pileNumber = 1; }

    // By the first letter: E or e 3, S or s 2, W or w 1, anything else 0 (north).
    static int ParseDirection(const char* pText);

    // Cell passability and straight rays (MainGameScreenPassability.cpp); directions 0 north, 1 east,
    // 2 south, 3 west. Whether the window cell stops a thing entering it moving in nDir; nWallSide gets the
    // struck side of a wall block or -1. bSolidOnly makes every block solid.
    int IsCellBlocking(CMapCell* pCell, int x, int y, int nDir, int& nWallSide, int bSolidOnly);
    // How many cells (0..6) along nDir an area effect reaches; creatures never end the count.
    int CountClearCells(int x, int y, int nDir);
    // Walks up to seven cells: finds the first stopping cell (rx, ry), or with bToPlayer whether the line
    // reaches the party's cell before anything stops it.
    int CastRay(int x, int y, int nDir, int& rx, int& ry, int bToPlayer);
    int FindRayTarget(int x, int y, int nDir, int& rx, int& ry, int& nWallSide, int bToPlayer);
    // The side of the wall block's cell that a thing moving in nDir strikes, when a face shows there; else
    // -1.
    int GetStruckWallSide(const CMapCell* pCell, int x, int y, int nDir) const;
    // Whether a creature is kept out of the window cell by the party: its cell, and while a step has not yet
    // crossed into it, the cell the step goes to.
    int IsPartyCell(int x, int y) const;

    // Creature turns (MainGameScreenCreatureTurns.cpp).
    void ChooseCreatureAction(CCreatureTurn* pTurn, int px, int py);
    void ChooseCreatureStep(CCreatureTurn* pTurn, int px, int py);
    void StartCreatureStep(CCreatureTurn* pTurn);
    // One tick of the turn phase.
    void RunCreatureTurns();
    // The creature's attack animation starts (with the party's shield raised against it).
    void StartCreatureAttack(CCreatureTurn* pTurn);
    // The creature's cell, side and map, then its turn ends; 0 when it has none.
    int TakeCreatureTurn(int& x, int& y, int& nSide, CMapArea*& pMap, const CMonsterInstance* pMonster);
    // Ends the creature's turn; its side, or -1 when it has none.
    int EndCreatureTurn(const CMonsterInstance* pMonster);
    CCreatureTurn* FindCreatureTurn(const CMonsterInstance* pMonster) const;
    CCreatureTurn* FindCreatureTurnById(const CMapArea* pMap, int nId) const;
    CMapCell* GetCreatureTurnCell(const CMonsterInstance* pMonster);
    void RemoveCreatureTurn(const CMonsterInstance* pMonster);
    void ClearCreatureTurns();
    // The first turn whose attack has not started; when every attack has, they are all deleted (null).
    CCreatureTurn* PurgeFinishedTurns();
    // 1 when the cell cannot take the creature nSelfId (-1 none); else 0 with its slot and whether it
    // shares the cell.
    int CheckCreatureDestination(int x, int y, int& nSlot, int& bShared, int nSelfId);
    int CanCreatureEnter(CCreatureTurn* pTurn, int x, int y, int nx, int ny);
    void MoveCreatureToCell(CCreatureTurn* pTurn, int x, int y, int dx, int dy);
    // One tick of the slide; 1 when the turn is done.
    int AdvanceCreatureStep(CCreatureTurn* pTurn);
    // A creature (not people) within six cells of the party is still animating.
    int IsCreatureAnimatingNear();
    void UpdateCombatTimer();

    // Attacks of the party (MainGameScreenAttack.cpp). The mode is the penalty in percent of the strike; a
    // given template is copied into m_attackTemplate first. AttackFacing strikes the cell ahead, AttackCell
    // the window cell (x, y) on its side that faces the party's facing; then the creature turns start.
    void AttackFacing(int nMode, const CGameAction* pTemplate);
    void AttackCell(int x, int y, int nMode, const CGameAction* pTemplate);

    // Map events (MainGameScreenEvents.cpp). Offers the event bit (1 step on ... 512 arrive) to the first
    // taker of the window cell that the target flags allow: 8 the second creature slot, 4 the first, 2 the
    // wall face of the side, 1 the block. The taker's result; with bQuery nothing runs and *pOut becomes 1
    // when a block or wall face would take it.
    virtual int DispatchEvent(int nEvent, int nFlags, CMapArea* pMap, CMapCell* pCell, int x, int y,
                              int nSide, int bQuery = 0, int* pOut = nullptr);

    // Strikes, missiles, shield and hit tokens (MainGameScreenStrikes.cpp).
    // The party's strike on window cell (x, y) with the penalty in percent taken off the damage; nDir is the
    // struck side of the cell.
    void StrikeCell(CMapArea* pMap, CMapCell* pCell, int x, int y, int nDir, int nPenalty);
    // The party's arrow, bolt or thrown weapon leaves; the palette of its ammunition, or null.
    const CPalette* LaunchPlayerMissile();
    // A sound of the fights at the volume 1..10.
    virtual void PlayCombatSound(const char* pSoundId, int nVolume);
    void LaunchCreatureMissile(int x, int y, int nDir, CMapArea* pMap, CMonsterInstance* pCreature,
                               const CFpsItem* pSet, const CPalette* pPalette);
    // The steps of the actions: 1 when the action is done.
    int RunMissile(CGameAction* pAction);
    int RunShield(CGameAction* pAction);
    int RunParalysedLunge(CGameAction* pAction);
    int RunHitToken(CGameAction*) { return 1; }
    int RunUnusedAction(CGameAction*) { return 0; }
    // The party's missile reached a creature or the creature's missile another creature.
    void MissileHitsCreature(CMapArea* pMap, CMapCell* pCell, CMonsterInstance* pShooter, int x, int y);
    // The penalty in percent of the party's missiles here: night and rain on surface maps.
    int GetMissilePenalty() const;
    void RaiseShield(int nDelay, int nSide);
    void RecordPlayerHit(int nDamage, int nSide);
    void RecordPoisonDamage(int nDamage);
    void RecordSicknessDamage(int nDamage);
    // An action other than a hit token is pending.
    int HasBlockingAction() const;
    // The first raised shield of the side (any side for -1); null when none.
    CGameAction* FindAction(int nKey) const;

    int32_t m_bOpened = 0; // a game is under way: set by Open, cleared by Attach
    int32_t m_bInJail = 0; // the party sits in jail: set by the jail event, cleared by a script command
    CViewDescriptor m_view;
    CVirtualDPad m_dpad;
    CMapArea* m_pViewMap = nullptr; // the shown map
    CWorld* m_pViewWorld = nullptr; // the world of the shown map
    uint32_t m_gameMinutes = 0;
    bool m_bStampVisits = true; // copying a map into the window sets its last visit; off while a save loads
    int m_nWeatherCloud = 0;    // 0..100
    int m_nWeatherRain = 0;     // 0..999
    CGameString m_SkyId{CGameString::kDefaultGrowStep}; // the sky type of the weather; empty for the default
    uint16_t m_creatureNumber = 1;
    uint16_t m_pileNumber = 1;
    int m_playerX = 0; // the party's window cell
    int m_playerY = 0;
    int m_facing = 0;      // whole degrees: 0 north, 90 west, 180 south, 270 east
    int32_t m_moving = 0;  // a step of the party is in progress
    int32_t m_turning = 0; // a turn of the party is in progress
    int m_buildX = 0;      // the window cell whose block was built last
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

    // Play state (fields of the lifecycle, driver and input).
    int32_t m_viewRect[4] = {}; // x, y, width, height where the pen acts on the view
    int32_t m_targetFacing = 0;
    int32_t m_turnStep = 0; // +15 or -15 degrees per step of a turn
    int32_t m_footstepDelay = 0;
    int32_t m_subX = 0x8000; // the party's place inside its cell, 0x8000 the centre
    int32_t m_subY = 0x8000;
    int32_t m_stepX = 0; // change of m_subX, m_subY per 25 ms step
    int32_t m_stepY = 0;
    int32_t m_cameraOffsetX = 0; // 16.16 cells added to the camera
    int32_t m_cameraOffsetY = 0;
    int32_t m_bumping = 0;
    int32_t m_bumpTicks = 0;
    int32_t m_holdTicks = 0;
    int32_t m_prevX = -1; // the cell the party left last
    int32_t m_prevY = -1;
    int32_t m_lastMoveDir = 0;
    int32_t m_dirCycle[7] = {0, 1, 2, 3, 0, 1, 2};
    CGameString m_amountText{CGameString::kDefaultGrowStep};
    int32_t m_amountLadder[228] = {};
    uint16_t m_cellSpots[10][4] = {};
    int32_t m_dirX8[8] = {};
    int32_t m_dirY8[8] = {};
    int32_t m_dirBack8[8] = {};
    int32_t m_offsetQuarter[9] = {};
    int32_t m_pathSteps[3][8][2][3] = {};
    int32_t m_offsetOctant[9] = {};
    CGameForm* m_popupForm = nullptr;
    int32_t m_popupState = 1; // 1 plain play
    int32_t m_useRight = 0;   // the player acts on the second creature of the facing cell
    int32_t m_positionChanged = 0;
    int32_t m_statusDirty = 0;
    int32_t m_driftOn = 0; // the sky's scroll value; the sky drifts while it is not 0
    int32_t m_turnsPending = 0;
    int32_t m_turnsAhead = 0;
    uint32_t m_thunderTime = 0;
    int32_t m_thunderPending = 0;
    int32_t m_thunderSound = 0;
    uint32_t m_rainTick = 0;
    uint8_t m_tileOfMask[256] = {};
    uint16_t m_maskToShape[256] = {};
    std::unique_ptr<uint16_t[]> m_thumbnail; // 80 x 50 RGB565
    int32_t m_powerX = 0;
    int32_t m_powerY = 0;
    int32_t m_powerLevel = 100;

    // View record pools; entry 0 of each is never used.
    std::unique_ptr<CViewCell[]> m_viewCells;
    std::unique_ptr<CViewCellHigh[]> m_highViewCells;
    std::unique_ptr<CViewFloorLayers[]> m_floorLayers;
    std::unique_ptr<CViewSprite[]> m_sprites;
    std::unique_ptr<CViewWallSprites[]> m_wallSprites;
    std::unique_ptr<CViewItemList[]> m_itemLists;
    std::unique_ptr<CCreatureState[]> m_creatureStates;
    int m_floorLayerCount = 0; // records in use
    int m_spriteCount = 0;
    int m_wallSpriteCount = 0;
    CMapObjectTypeGroup m_pileType; // builds the cells whose block is grouped

    // View window state.
    std::unique_ptr<CMapCell[]> m_baseCells;
    std::unique_ptr<CMapCellHigh[]> m_highCells;
    int32_t m_isSurface = 0;
    CMapArea* m_neighbourMaps[kNeighbourCount] = {}; // (dy + 1) * 3 + dx + 1; 4 the current map
    CMapArea* m_windowMaps[kWindowBlockCount] = {};  // x / 7 + y / 7 * 5
    // The neighbour entry of each window block.
    uint8_t m_blockNeighbour[kWindowBlockCount] = {0, 1, 1, 1, 2, 3, 4, 4, 4, 5, 3, 4, 4,
                                                   4, 5, 3, 4, 4, 4, 5, 6, 7, 7, 7, 8};
    // Per neighbour: dx, dy, source x, source y, width, height, window x, window y.
    int32_t m_neighbourCopy[kNeighbourCount][8] = {
        {-1, -1, 14, 14, 7, 7, 0, 0}, {0, -1, 0, 14, 21, 7, 7, 0}, {1, -1, 0, 14, 7, 7, 28, 0},
        {-1, 0, 14, 0, 7, 21, 0, 7},  {0, 0, 0, 0, 21, 21, 7, 7},  {1, 0, 0, 0, 7, 21, 28, 7},
        {-1, 1, 14, 0, 7, 7, 0, 28},  {0, 1, 0, 0, 21, 7, 7, 28},  {1, 1, 0, 0, 7, 7, 28, 28}};
    // Combat and creature turns.
    CGameArray<CGameAction> m_actions{4};         // pending combat actions, owned
    uint32_t m_actionListResets = 0;              // counts the times Reset or ClearHands changed m_actions
    CGameAction m_attackTemplate;                 // the hands and missile of the party's last attack
    std::unique_ptr<CHoldKeeper> m_itemHolds;     // answers for the actions' items while attached
    CGameArray<CCreatureTurn> m_creatureTurns{4}; // the turn phase in turn order, owned
    int32_t m_attackPause = 0;                    // ticks before the next creature may start its attack
    int32_t m_combatTimer = 0;                    // 4 while a fight is near
    CMonsterType* m_ambientObject = nullptr;      // the creature type whose ambient sound plays
    int32_t m_ambientObjectX = 0;
    int32_t m_ambientObjectY = 0;
    // Steps of the four directions: 0 north, 1 east, 2 south, 3 west.
    int32_t m_dirX[4] = {0, 1, 0, -1};
    int32_t m_dirY[4] = {-1, 0, 1, 0};

    // Lights and animation (MainGameScreenLights.cpp).
    // Lists the world's animated floor textures (kind 3) in catalogue order, each from its first picture.
    void CollectAnimatedTextures();
    // Pool records by index; null for 0 and outside the pool.
    CViewSprite* SpriteRecord(uint16_t nIndex);
    CViewWallSprites* WallSpriteRecord(uint16_t nIndex);
    // A wall block (kind 5) in a shown map that its object does not hide.
    bool IsShownWallBlock(int x, int y, CMapObjectType* pBlock, uint8_t nObjectId) const;
    void AnimateLightCell(int x, int y, int bSources, int bWalls);
    int LightGridIndex(int x, int y) const;
    static constexpr int kLightGridSide = 16;
    std::vector<CMapObjectType*> m_animTextures;
    std::vector<uint16_t> m_animTextureFrames; // the picture slot each animated texture shows
    // Work grids of the light pass over the area from (m_lightX0, m_lightY0) with a two-cell margin,
    // indexed (x - x0 + 2) * 16 + (y - y0 + 2).
    uint16_t m_lightGrid[kLightGridSide * kLightGridSide] = {};  // light words after the animation step
    uint16_t m_spreadGrid[kLightGridSide * kLightGridSide] = {}; // light reaching a cell from its neighbours
    uint8_t m_blockedGrid[kLightGridSide * kLightGridSide] = {}; // 1 where light neither passes nor lands
    int m_lightX0 = 0;
    int m_lightY0 = 0;

    // Sky, game time and weather (MainGameScreenWeather.cpp).
    CMapArea* GetCurrentMap() const;
    // The renderer of the screen's surface; null when there is none.
    CRenderer* GetRenderer() const;
    // 0..n - 1 from the game's generator; 0 without one.
    int WeatherRandom(int n) const;
    // Rain particles for the rain level and the current map: start places them anew, else the count
    // changes.
    void UpdateRainParticles(int bStart);
    // Moves the rain particles by the time since the last move (at most 200 ms, else 50 ms), while it rains
    // on a surface map.
    void AdvanceRain(uint32_t nNow);
    // Whether the party stands under cover, into kViewFlagUnderCover.
    void UpdateRoofFlag();
    int NewCloudLevel();
    void NewRainTarget(int nFloor);
    void NewRainSpell(int nFloor);
    void StopRain();
    int32_t m_rainTarget = 0;       // the rain level heads for this
    int32_t m_rainStep = 0;         // +1, -1 or 0 a weather step
    int32_t m_weatherCountdown = 0; // weather steps before the level moves again
    int32_t m_fogStart = 0;         // cells
    int32_t m_viewDistance = 1;     // cells
    int32_t m_underRoof = 0;

    // Game event queue and popups (MainGameScreenEvents.cpp).
    int HasQueuedMessage() const;
    int IsEventQueued(uint32_t nType) const;
    // A choice of one row of the list box (event 9); the list is the caller's.
    void QueueItemChoice(CGameListBox* pList);
    // The same for a script's object list, which the screen owns from here on.
    void QueueObjectList(std::unique_ptr<CGameListBox> pList);
    // Runs one event by its type; an unknown type asserts.
    void RunEvent(CGameEvent& event);
    // Opens the message box popup with the text box (taking it), the buttons and the sound.
    void ShowMessageEvent(std::unique_ptr<CGameTextBox> pTextBox, uint32_t nFlags, const char* pSound);
    void ShowItemChoice(CGameListBox* pList);
    void ShowScene(CGameEvent& event);
    // The answer of a message-like popup (4 yes) by the popup state; closes the popup. Always 0.
    int OnPopupResult(int nResult);
    // Deletes a popup form that the screen made for one event, and returns to plain play.
    void ClosePopup();
    // Sets the popup state; the direction pad stays idle while a popup is up.
    void EnterPopupState(int32_t nState);
    // Appends to the queue, which takes the event; a full queue drops it.
    void AddEvent(std::unique_ptr<CGameEvent> pEvent);
    // Makes the form the popup in the state; one already open asserts and is replaced.
    void OpenEventPopup(std::unique_ptr<CGameForm> pForm, int nState);
    // Screen events that other families of the screen carry out.
    virtual void SendToJail(const char* pPrisonId);
    virtual void TalkToNpcType(const char* pNpcTypeId);
    virtual void AskTrap(CGameEvent& event);          // the prompt about a trapped or locked object (11)
    virtual void OpenMark();                          // the mark form (14)
    virtual void OpenRecall();                        // the recall form (15)
    virtual void CastTownPortal();                    // the town portal (16)
    virtual void OpenRecharge();                      // recharging a wand (17)
    virtual void OpenEnchant(int nSkill);             // enchanting at the skill (18)
    virtual void AskSteal(CGameEvent& event);         // the prompt about stealing from a person (19)
    virtual void ShowCreatureInfo(CGameEvent& event); // the information message about a creature (20)
    CGameArray<CGameEvent> m_events{4};               // owned
    std::unique_ptr<CGameForm> m_pEventPopup;         // the message box or choice form of the running event
    std::unique_ptr<CGameListBox> m_pObjectList;      // the script's object list that the choice form shows

    // Map transitions (MainGameScreenTransitions.cpp).
    void QueueTransition(const char* pObjectId, int nKind);
    void QueueTransitionDirect(CWorld* pWorld, CMapArea* pMap, int x, int y, int nQuarter, int nKind);
    void QueueTransitionFirst(const char* pObjectId, int nKind);
    // Asks the question before the move; a move with no question to ask goes on at once.
    void AskTransition(const char* pObjectId, const char* pText, int nKind, int bStepBack);
    // The move a Yes to the question makes: its effect first, or at once without a kind.
    void GoThroughTransition(const char* pObjectId, int nKind);
    // Runs a queued transition (event 5): its start sound once, then the effect.
    void RunTransitionEvent(CGameEvent& event);
    void BeginTransition(const char* pObjectId, int nKind);
    void BeginTransitionDirect(CWorld* pWorld, CMapArea* pMap, int x, int y, int nQuarter, int nKind);
    void EnterMapDirect(CWorld* pWorld, CMapArea* pMap, int x, int y, int nQuarter, int nKind);
    // A position on the current map; without a window cell there the raw position is used, and without
    // one there either the party stays.
    void SetPosition(int x, int y);
    // What the party's arrival refreshes: the people, the ambient sounds, the fight, the creature turns
    // (started again on the same map, dropped for another), the status, paralysis and the creatures' views.
    void RefreshOnArrival(bool bSameMap);
    void TurnTo(int nQuarter);
    void StepBack();
    CGameString m_transitionTarget{10}; // the object id; empty for a direct transition
    CWorld* m_transitionWorld = nullptr;
    CMapArea* m_transitionMap = nullptr;
    int32_t m_transitionX = 0;
    int32_t m_transitionY = 0;
    int32_t m_transitionFacing = 0; // a quarter
    int32_t m_transitionKind = 0;
    int32_t m_transitionStepBack = 0;
    int32_t m_transitionTicks = 0;
    int32_t m_fadeFogStep = 0;
    int32_t m_fadeDistStep = 0;
    int32_t m_fadeRedStep = 0;
    int32_t m_fadeGreenStep = 0;
    int32_t m_fadeBlueStep = 0;

    // Player commands (MainGameScreenCommands.cpp). The embedded popup forms are those of the player
    // screens; a command whose form is missing stops after its checks.
    void CastSelectedSpell();
    // The checks and costs of a cast from the spell book or from a magic item (wand or scroll), then the
    // cast and the creatures' turn and a minute.
    void CastFromSpellBook(const CSpell* pSpell);
    void CastFromMagicItem(CItem* pItem);
    void OpenPotionForm();
    void DrinkSelectedPotion();
    // Drinks the potion stack (the permanent-effect rule, the sound, the self effect) and deletes it.
    void DrinkPotion(CItem* pPotion);
    void Rest();
    void QueueRestPrompt(const char* pText);
    void AskRest(const char* pText);
    void OpenRestForm();
    int ShowPileAtPlayer();
    void ShowPile(CMapArea* pMap, CItemPile* pPile, CMapCell* pCell);
    // The inventory screen's id (4) with the floor pile handed over.
    int OpenInventory();
    // Deletes the floor pile that OpenInventory made when nothing was left in it.
    void DeleteEmptyFloorPile();
    int OpenWorldMap();
    void OpenShipTravel(const char* pDestination, const char* pCaption);
    void EndParalysis();
    CSpellForm* m_spellForm = nullptr; // the popup forms; the m_pOwned... members own them
    CPotionForm* m_potionForm = nullptr;
    CRestForm* m_restForm = nullptr;
    CWorldMapForm* m_worldMapForm = nullptr;
    CTravelForm* m_travelForm = nullptr;
    std::unique_ptr<CItemPile> m_scratchPile; // the items a pile or container shows in the editor
    CItemPile* m_pMadeFloorPile = nullptr;    // made by OpenInventory for the inventory open now; not owned
    CMapArea* m_pMadeFloorMap = nullptr;      // the map of that pile

    // Spell casting and spell effects (MainGameScreenSpells.cpp).
    void CastKnownSpell(const CSpell* pSpell);
    void CastItemSpell(CItem* pItem);
    int RunCastAnimation(CGameAction* pAction);
    CGameAction* ReleaseSpell(const CSpell* pSpell, int nPower, int bAtCell, int bApplyLater, int x, int y,
                              int nWallSide);
    int RunSelfEffect(CGameAction* pAction);
    int RunCellEffect(CGameAction* pAction);
    int RunSpellProjectile(CGameAction* pAction);
    void StartSelfEffect(const CSpell* pSpell);
    void CastSpellAtPlayer(const CSpell* pSpell, int nPower);
    void CastCreatureSpell(int x, int y, int nDir, CMonsterInstance* pCreature, const CSpell* pSpell,
                           int nPower, int bAtCell);
    void ApplySpellAtCell(const CSpell* pSpell, int nPower, CMapArea* pMap, CMapCell* pCell, int nDir, int x,
                          int y, int nWallSide, int bAllowArea);
    void ApplySpellToNeighbour(const CSpell* pSpell, int nPower, CMapArea* pMap, CMapCell* pCell, int nDir,
                               int x, int y);
    void ApplyAreaSpell(const CSpell* pSpell, int nPower, CMapArea* pMap, CMapCell* pCell, int nDir, int x,
                        int y);
    int32_t m_playerSpell = 0; // the spell being applied comes from the player (1) or a creature or trap
    // The clock of the spell steps: GetTicks, read once per step.
    virtual uint32_t GetSpellTicks() const;

    // Attack animation and hand sway (MainGameScreenHands.cpp).
    void StartAttack();
    int RunAttack(CGameAction* pAction);
    // The player holds nothing any more (a reset or loaded player), or holds other items than those the
    // hands were drawn with: the hands' animations end and the view draws no hands.
    void ClearHands();
    // The hands show what the player holds, at once, as a blow with it ends: after a change in the
    // inventory, a cast, or a held item that broke. Pending actions stay.
    void ShowHandsAtRest();
    // Ends the pending actions that the test picks (a hand's animation, a missile or a spell in flight), and
    // forgets the last attack when the test picks it; true when something ended.
    bool EndActions(const std::function<bool(const CGameAction&)>& ends);
    void BeginHandSway();
    void HandSwayStep();
    void EndHandSway() {}
    int32_t m_swayCount = 0;
    int32_t m_swayStep = 0;
    int32_t m_swayRightWidth = 0;
    int32_t m_swayLeftWidth = 0;
    int32_t m_swayRightHeight = 0;
    int32_t m_swayLeftHeight = 0;
    int32_t m_swayX[8] = {1, 2, 3, 3, 4, 4, 5, 5};
    int32_t m_swayY[8] = {1, 2, 3, 4, 4, 3, 2, 1};

    // Conversations, trapped objects and prison (MainGameScreenTalk.cpp).
    // Hands the NPC type to the conversation screen; without one "No answer" is queued (flags 0, the
    // sound by bQuiet) and 0 returned.
    int RunConversation(CMapArea* pMap, CNpcType* pNpcType, CMapObject* pObject, int bQuiet);
    // The answer of the trap prompt: 128 open, 256 disarm, 512 pick; anything else nothing.
    void AnswerTrapPrompt(int nResult);
    void TryDisarm();
    // A disarm succeeds when ten times the trap level (0..15) is below 9/10 of the skill plus the roll.
    static int IsDisarmed(int nTrapLevel, int nSkill, int nRoll);
    void ForceTrappedDoor();
    void OpenLockPick();
    void FireTrap();
    // The trap's spell by the cell's trap type, at the strength of the object's trap level.
    void FireTrapSpell(CMapObject* pObject, CMapCell* pCell, CMapObjectType* pType, int nKind);
    void MarkJailed();
    void ClearJailed();
    int IsJailed() const { return m_bInJail != 0; }
    // Called by the clock once the sentence is over: the way out, the days served and their toll.
    void ServeSentence();
    struct CTrapObject
    {
        CMapObject* pObject = nullptr;
        CMapCell* pCell = nullptr;
        CMapObjectType* pType = nullptr;
        CMapArea* pMap = nullptr;
        int nKind = 0;
    };
    CTrapObject m_trapObject;               // the object of the last trap prompt
    uint32_t m_jailStart = 0;               // game minutes when the sentence began
    CGameString m_jailMap{10};              // the id prefix of the prison's objects
    static constexpr int kJailMinutes = 10; // the sentence ends at the first clock change after these

    // Target panels and creature information (MainGameScreenTargets.cpp). Panel 0 is the left one.
    void InitTargetInfo();
    void DrawTargetInfo();
    // The name cut to at most two lines of the text width; nLines gets 1 or 2.
    void FitTargetName(CGameString& name, int& nLines);
    // The point lies in the panel as it is drawn for its name's line count.
    bool IsInTargetPanel(int nPanel, int x, int y) const;
    void ClearTargets();
    void SetTargetCreature(int nPanel, CMapArea* pMap, CMonsterInstance* pMonster);
    uint32_t m_targetFace = 1;
    uint32_t m_targetTextColour = 0x6400;
    uint32_t m_targetBarColour = 0x006400;
    uint32_t m_hostileTextColour = 0x00FF;
    uint32_t m_hostileBarColour = 0x0000FF;
    int32_t m_targetPanelWidth = 0;
    int32_t m_targetPanelHeight[2] = {}; // by line count - 1
    int32_t m_targetTextWidth = 0;
    int32_t m_targetTextHeight[2] = {};
    int32_t m_targetPanelX[2] = {};
    int32_t m_targetPanelY[2][2] = {}; // [panel][line count - 1]
    int32_t m_targetTextX[2] = {};
    int32_t m_targetTextY[2][2] = {};
    // Drawing reads only the names, flags and percentages copied here, never the creatures themselves,
    // which may have died or left since.
    CMonsterInstance* m_targets[2] = {};
    CNpcType* m_targetNpc = nullptr;
    CGameString m_targetNames[2] = {CGameString(10), CGameString(10)};
    int32_t m_targetLines[2] = {};
    int32_t m_targetHostile[2] = {};
    int32_t m_targetHp[2] = {};

    // Footsteps, sounds by distance, ambient loops, rain and music (MainGameScreenSounds.cpp).
    // The floor sound of the party's own floor at the volume for window cell (x, y).
    void PlayFloorSound(int x, int y);
    // At most every 10 seconds (nNow in seconds) one sound of the ambient sources plays.
    void PlayOccasionalAmbient(uint32_t nNow);
    // Stops the rain loop and every ambient loop; bPauseMusic also pauses the music.
    void StopGameSounds(int bPauseMusic);
    void PlayAmbientSound(const char* pName, int x, int y);
    void PlayAmbientSoundHigh(const char* pName, int x, int y);
    CAmbientSound* FindAmbientSound(const CWavSound* pSound, int nVolume) const;
    void UpdateRainSound();
    void StopRainSound();
    void PauseMusic();
    void StopMusic();
    void UpdateMusic();
    // The sound table's play calls of these sounds; loops and music give their channel, 0 none.
    virtual void PlayScreenSound(const char* pSoundId, int nVolume);
    virtual int PlayScreenLoop(CWavSound* pSound, int nVolume);
    virtual int PlayScreenNamedLoop(const char* pSoundId, int nVolume);
    virtual int PlayScreenMusic(const char* pName);
    CGameArray<CAmbientSound> m_ambientSounds{4}; // the loops playing now, owned
    int32_t m_rainChannel = 0;                    // 0 without a rain loop
    int32_t m_rainHeavy = 0;                      // the rain loop is the heavy one
    CGameString m_musicName{CGameString::kDefaultGrowStep};
    int32_t m_musicChannel = -1;
    int32_t m_musicPaused = 0;
    int32_t m_musicRestart = 0; // the next update starts the music again even under the same name
    CMapObjectType* m_ambientType = nullptr; // the ambient sound object whose sound plays now and then
    int32_t m_ambientTypeX = 0;
    int32_t m_ambientTypeY = 0;
    uint32_t m_ambientTime = 0; // seconds of the last occasional ambient sound

    // People walking about and stealing from them (MainGameScreenPeople.cpp). RefreshPeople runs
    // RefreshPersonWalks: records for the people within seven cells of the party, dropped when no longer
    // seen.
    void RefreshPersonWalks();
    // The record of the person; null when it has none or its record no longer matches the window.
    CPersonWalk* FindPersonWalk(const CMonsterInstance* pMonster);
    // The same, the walks of the people in view made first when the person has none; null for a person
    // out of view or hidden.
    CPersonWalk* GetPersonWalk(const CMonsterInstance* pMonster);
    void RemovePersonWalk(const CMonsterInstance* pMonster);
    // The person stops, waits a while and turns toward the party; nothing without a record.
    void MakePersonFacePlayer(CMonsterInstance* pMonster);
    void ChoosePersonAction(CPersonWalk* pWalk);
    void StartPersonAction(CPersonWalk* pWalk);
    void TurnPerson(CPersonWalk* pWalk);
    void AdvancePersonWalk(CPersonWalk* pWalk);
    // Moves the person from window cell (x, y) by (dx, dy) in the same map; 0 when it may not go there.
    int MovePersonToCell(CPersonWalk* pWalk, int x, int y, int dx, int dy);
    // A creature, the party or a creature's walk is in or heads for the window cell.
    int IsCellTakenForPeople(int x, int y);
    void SavePeopleStates();
    CSavedPersonState* FindSavedPersonState(const CMonsterInstance* pMonster);
    // Puts back the person's saved place in its cell and shifts the record so that its cell is (x, y).
    void RebasePersonWalk(CPersonWalk* pWalk, int x, int y);
    // After the window is loaded again: each walk follows its person to the cell the window shows it in;
    // the walks of people the window no longer shows end.
    void RebasePersonWalks();
    // A person with a walk gets back the place and flags in its cell that its last step left it with, and
    // the picture they show.
    void PutBackPersonState(CMonsterInstance* pMonster, CCreatureState& state);
    // Takes the shown people out of the window (with bClearLists emptying both lists first) and puts them
    // back from their maps.
    void RemovePeople(int bClearLists);
    void PlacePeople();
    // Event 19, for a person in view, whose walk record it needs.
    void QueueStealEvent(CMapArea* pMap, CMonsterInstance* pPerson, CMapObject* pObject);
    // Percent: 100, or 60 when the party's stealth is below the person's guard, less 5 per person around.
    int GetStealChance(int nPeopleAround);
    void TrySteal();
    // The steal prompt forgets its person, map and object.
    void ForgetStealTarget();
    CGameArray<CPersonWalk> m_personWalks{4};       // owned
    CGameArray<CSavedPersonState> m_savedPeople{4}; // owned
    CMapArea* m_stealMap = nullptr;                 // the person of the steal prompt, its map and object
    CMapObject* m_stealObject = nullptr;
    CMonsterInstance* m_stealTarget = nullptr;

    // Ship travel, mark, recall, town portal and event posting (MainGameScreenTravel.cpp).
    // The town portal of the surface map (column, row) of the current world, entered when the map is a
    // town and holds it; 0 otherwise.
    int TryTownPortal(int nColumn, int nRow);
    // A creature's event (type 20, information), dropped while one of the type is queued.
    void QueueObjectEvent(int nType, CMapArea* pMap, CMonsterInstance* pCreature, int nValue);
    // The popup of the voyages, made on first use; CloseTravelForm is its part of command 228.
    CTravelForm* GetTravelForm();
    void CloseTravelForm();
    std::unique_ptr<CGameForm> m_pOwnedTravelForm; // m_travelForm points to it

    // Saved state (MainGameScreenState.cpp): save record 3004. Loading fails on a wrong tag or a short
    // record and then changes nothing; versions before 99 keep the weather's target, countdown and step.
    bool SaveState(class CSerializer* pSer);
    bool LoadState(class CSerializer* pSer, int nVersion);
    // Reads a record as LoadState does, into nothing: false when LoadState would fail.
    static bool CheckState(class CSerializer* pSer, int nVersion);

    // The spell book (MainGameScreenCommands.cpp), made on first use and attached to the game with the
    // screen as its parent; m_spellForm points to it.
    CSpellForm* GetSpellForm();
    std::unique_ptr<CGameForm> m_pOwnedSpellForm;

    // Enchanting and recharging by spell (MainGameScreenTravel.cpp): the item selection, made on first use
    // and attached to the game with the screen as its parent.
    class CEnchantItemForm* GetEnchantItemForm();
    std::unique_ptr<CGameForm> m_pOwnedEnchantItemForm;

    // The rest form (MainGameScreenCommands.cpp) and the mark and recall form (MainGameScreenTravel.cpp),
    // each made on first use and attached to the game with the screen as its parent; m_restForm points to
    // the rest form.
    CRestForm* GetRestForm();
    std::unique_ptr<CGameForm> m_pOwnedRestForm;
    class CMarkRecallForm* GetMarkRecallForm();
    // Sets the form up (1 mark, 0 recall) as the popup.
    void OpenMarkRecallForm(int bMark);
    std::unique_ptr<CGameForm> m_pOwnedMarkRecallForm;

    // The lock picking, potion and world map forms (MainGameScreenCommands.cpp), each made on first use
    // and attached to the game with the screen as its parent; m_potionForm and m_worldMapForm point to
    // theirs. The lock picking form is the popup of state 10.
    static constexpr int32_t kPopupLockPick = 10;
    class CLockPickForm* GetLockPickForm();
    CPotionForm* GetPotionForm();
    CWorldMapForm* GetWorldMapForm();
    std::unique_ptr<CGameForm> m_pOwnedLockPickForm;
    std::unique_ptr<CGameForm> m_pOwnedPotionForm;
    std::unique_ptr<CGameForm> m_pOwnedWorldMapForm;
    // Attaches every popup form made so far to the game again, the screen their parent.
    void AttachPopupForms();
};
