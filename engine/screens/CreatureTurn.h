#pragma once
#include <cstdint>

class CMapArea;
class CMonsterInstance;

// What a creature does in its turn.
enum ECreatureAction : uint8_t
{
    kTurnNone = 0,
    kTurnAttack = 1,     // a blow, or the creature's missile
    kTurnCast = 2,       // a spell at the player
    kTurnApproach = 3,   // one cell toward the player
    kTurnWait = 4,       // nothing this turn phase
    kTurnStriking = 5,   // the attack runs until the monster type ends the turn
    kTurnRetreat = 6,    // one cell away from the player
    kTurnLineUp = 7,     // one cell to get in line with the player
    kTurnCastSplash = 8, // an area spell at the blocked cell beside the player
};

// One creature's turn in the current turn phase of the main game screen.
class CCreatureTurn
{
public:
    CMonsterInstance* m_monster = nullptr; // not owned
    CMapArea* m_map = nullptr;             // the map of its cell when the phase started; not owned
    uint8_t m_slot = 0;                    // creature slot of its cell at the start
    int8_t m_startX = 0;                   // window cell at the start
    int8_t m_startY = 0;
    uint8_t m_destSlot = 0;
    int8_t m_destX = 0; // the start cell when it does not move
    int8_t m_destY = 0;
    int8_t m_x = 0; // the window cell it is in now
    int8_t m_y = 0;
    uint8_t m_side = 0;      // direction index from the player toward the creature
    uint8_t m_action = 0;    // ECreatureAction
    int32_t m_remaining = 0; // distance still to slide, 1/65536 cell
    int16_t m_stepX = 0;     // per tick, 1/65536 cell
    int16_t m_stepY = 0;
    int8_t m_moveDx = 0; // the cell step
    int8_t m_moveDy = 0;
    uint8_t m_splash = 0; // an area spell aimed beside the player
};
