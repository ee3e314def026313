#pragma once
#include "engine/script/ScriptCommand.h"
#include "engine/world/MapObjectType.h"

#include <cstdint>

class CGame;
class CMainGameScreen;
class CMapArea;
class CPalette;
class CPlayer;

// Sprite codes (low byte of word 0 of a CViewSprite).
constexpr uint16_t kSpriteBlock = 1;
constexpr uint16_t kSpriteWall = 2;
constexpr uint16_t kSpriteDoor = 3;
constexpr uint16_t kSpritePillar = 4;
constexpr uint16_t kSpriteGroup = 5;
constexpr uint16_t kSpriteFloorDecor = 6;
constexpr uint16_t kSpriteCeiling = 7;
constexpr uint16_t kSpriteFootbridge = 8;
constexpr uint16_t kSpriteDoorway = 9;
constexpr uint16_t kSpriteBarrier = 10; // webs and walls of force
constexpr uint16_t kSpriteTexture = 11;
constexpr uint16_t kSpriteZoomed = 12;
constexpr uint16_t kSpriteTrap = 13;
// Bit 8 of word 0: a web or wall of force turned by a quarter.
constexpr uint16_t kSpriteTurned = 0x0100;

// Variant tags (word 30 of a CViewSprite).
constexpr uint16_t kTagBlock = 1;
constexpr uint16_t kTagBush = 2;
constexpr uint16_t kTagDoor = 15;
constexpr uint16_t kTagDoorBetweenWalls = 16;
constexpr uint16_t kTagFloorSwitch = 17;
constexpr uint16_t kTagFlower = 18;
constexpr uint16_t kTagHole = 19;
constexpr uint16_t kTagPillar = 28;
constexpr uint16_t kTagStairBetweenWalls = 33;
constexpr uint16_t kTagStair = 34;
constexpr uint16_t kTagStand = 35;
constexpr uint16_t kTagTable = 36;
constexpr uint16_t kTagTeleport = 37;
constexpr uint16_t kTagFloorDecor = 38;
constexpr uint16_t kTagTrap = 39;
constexpr uint16_t kTagTree = 40;
constexpr uint16_t kTagTexture = 41;
constexpr uint16_t kTagWallOfForce = 50;
constexpr uint16_t kTagWallOfForceTurned = 51;
constexpr uint16_t kTagWeb = 52;
constexpr uint16_t kTagWebTurned = 53;

// Wall object codes (group 8 of a CViewWallSprites), to which the direction index 0..3 is added.
constexpr uint16_t kWallCodeCityDoor = 3;
constexpr uint16_t kWallCodeCityWindow = 7;
constexpr uint16_t kWallCodeContainer = 11;
constexpr uint16_t kWallCodeLever = 20;
constexpr uint16_t kWallCodeWallNpc = 24;
constexpr uint16_t kWallCodeShelf = 29;
constexpr uint16_t kWallCodeWallDecor = 42;
constexpr uint16_t kWallCodeWallFloorDecor = 46;

// Floor sprite offsets are in 1/65536 of a cell; this is the centre.
constexpr uint16_t kSpriteCentre = 0x8000;
// Placement words of wall pictures drawn in front of the face.
constexpr uint16_t kWallPlacementFront = 0x8000;

// Volume of fixed sound effects.
constexpr int kSoundVolumeFull = 10;

// Move modes of the kinds that move the party.
enum : int
{
    kMoveSimple = 0,
    kMoveTeleport = 1,
    kMoveHole = 2,
    kMoveFall = 3,
    kMoveLadderDown = 4,
    kMoveLadderUp = 5,
    kMoveStairDown = 6,
    kMoveStairUp = 7,
};

// Block option byte: door direction, opener and trap effect; web and wall of force orientation; teleport
// and position arrival facing.
constexpr uint8_t kBlockOptionDirectionMask = 0x03;
constexpr int kBlockOptionOpenerShift = 2;
constexpr uint8_t kBlockOptionOpenerMask = 0x03;
constexpr uint8_t kBlockOptionTurned = 0x01;
constexpr uint8_t kBlockOptionFacingMask = 0x07;

// The rules that the kind classes share. Each takes the type whose operation runs; a type without a game
// (or a game without a main game screen or player) gets the neutral answer and nothing is done.
namespace kinds
{
// The direction index at which a wall face passed with this side is seen.
inline int WallIndex(int nSide)
{
    return (nSide + 2) & 3;
}

// The catalogue index of a palette, 0 for none.
uint16_t PaletteIndex(const CPalette* pPalette);

CMainGameScreen* Screen(const CMapObjectType& type);
CPlayer* Player(const CMapObjectType& type);

// The two animation counters of the game: A drives blocks, doors, teleports, traps and floor sprites,
// B the animated wall faces.
uint32_t CounterA(const CMapObjectType& type);
uint32_t CounterB(const CMapObjectType& type);

// The picture index of slot (counter mod n) of the type, n its slot count; 0 for a type without slots.
uint16_t FrameAt(const CMapObjectType& type, uint32_t nCounter);
// The same over the first n slots (n <= 0 gives 0).
uint16_t FrameAt(const CMapObjectType& type, uint32_t nCounter, int nFrames);

// CRandom::Random of the game; 0 without a generator.
int Random(const CMapObjectType& type, int n);

// A light source adds to the light word: the neutral 256 is first raised by 256, then 16 shifted left by
// a random 0, 1 or 2 is added.
void AddLight(const CMapObjectType& type, uint16_t* pLight);

// Day on a surface map: the main game screen's current map is a surface map and it is not night. Where
// the night rule applies, it holds when this is false.
bool IsDayOnSurface(const CMapObjectType& type);

// CSoundTable::PlaySound with a sound id and a volume 0..10; a null id plays nothing.
void PlaySound(const CMapObjectType& type, const char* pSoundId, int nVolume);
// The volume for a sound at the map position (x, y): 10 minus its distance from the party, 1..10.
int VolumeAt(const CMapObjectType& type, int x, int y);

// CMainGameScreen::QueueMessage with flag 1; a null sound gives the default click, an empty one none.
void QueueMessage(const CMapObjectType& type, const char* pText, const char* pSoundId);

// Moves the party to the map object that the target names, with the move mode's effect: a target without
// '#' goes there without asking (CMainGameScreen::EnterMap); "object#prompt" queues a move that asks the
// prompt first (CMainGameScreen::QueueMoveTo; bStepBack steps the party back on No). An empty object part
// does nothing.
void MoveToTarget(const CMapObjectType& type, const char* pTarget, int nMoveMode, int bStepBack);
} // namespace kinds
