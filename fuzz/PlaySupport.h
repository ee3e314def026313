#pragma once
#include "fuzz/FuzzTarget.h"

#include <cstdint>

class CGame;

// What the play targets share: the kit game put back at a start point in the same state for every input,
// and the input's bytes played as a player's events on it.
namespace fuzz
{

// The keep's inputs may also change the world.
enum class PlayStart
{
    kDemoKeep,  // the demo keep, in front of the lever, with gold, items and a spell
    kTown,      // the demo town beside the gambler, with gold, items and a spell
    kFrontEnd,  // the front end's intro over the demo keep
};

// The bytes of an input as a list of events (seeds and kept inputs are written through it).
class PlayInput
{
public:
    // A key that the screens handle, by its place in the key table.
    PlayInput& Key(uint8_t nKeyIndex);
    // Pen events at surface points given in 1/256 of the surface's width and height.
    PlayInput& PenDown(uint8_t x, uint8_t y);
    PlayInput& PenMove(uint8_t x, uint8_t y);
    PlayInput& PenUp(uint8_t x, uint8_t y);
    // A press and release in the middle of a visible widget of the top form, by its place among them.
    PlayInput& TapWidget(uint8_t nIndex);
    // One of the play screen's commands, by its place in the command table.
    PlayInput& Command(uint8_t nIndex);
    // nCount (1..16) ticks of 50 ms.
    PlayInput& Ticks(uint8_t nCount);
    // The world changed, where the start allows it (once in an input).
    PlayInput& WorldChange();

    Bytes m_bytes;
};

// The places of keys and commands in the tables that the events index.
uint8_t PlayKeyIndex(uint16_t nKey);
uint8_t PlayCommandIndex(uint16_t nCommand);

// Restores the kit game to the start point, plays the input's events on it, and ends the process (a
// finding) when the game raised an engine debug halt.
void RunPlayInput(PlayStart start, const uint8_t* pData, size_t nSize);

// The kit game restored to the start point: the same state, clock and generator every time.
CGame& RestorePlayStart(PlayStart start);

// Plays the bytes as events on the game as it stands, with the world changes that the start allows.
void PlayEvents(CGame& game, PlayStart start, const uint8_t* pData, size_t nSize);

} // namespace fuzz
