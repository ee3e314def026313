#pragma once
#include <cstdint>

class CMapArea;
class CMonsterInstance;

// What a walking person does now.
enum EPersonState : uint8_t
{
    kPersonDecide = 0,
    kPersonWalk = 1,
    kPersonWait = 2,
    kPersonTurn = 3,
};

// No side quarter is passed through while turning.
constexpr uint8_t kPersonNoTurnVia = 255;

// A person's place and flags inside its cell, kept across a rebuild of the window.
class CSavedPersonState
{
public:
    CMonsterInstance* m_monster = nullptr; // not owned
    uint16_t m_x = 0;
    uint16_t m_y = 0;
    uint16_t m_flags = 0;
};

// The walk of one of the peaceful people of a town near the party.
class CPersonWalk
{
public:
    CMonsterInstance* m_monster = nullptr; // not owned
    CMapArea* m_map = nullptr;             // the map of its cell when the record was made; not owned
    int32_t m_timer = 0;                   // walking: distance still to go (1/65536 cell); else a countdown
    int16_t m_stepX = 0;                   // per walking step, 1/65536 cell
    int16_t m_stepY = 0;
    int8_t m_startX = 0; // window cell where the current walk began
    int8_t m_startY = 0;
    int8_t m_targetX = 0; // window cell the walk ends in
    int8_t m_targetY = 0;
    int8_t m_x = 0; // window cell it stands in now
    int8_t m_y = 0;
    uint8_t m_seen = 0;
    uint8_t m_state = kPersonDecide;      // EPersonState
    uint8_t m_facingGoal = 0;             // 0 north, 1 west, 2 south, 3 east
    uint8_t m_turnVia = kPersonNoTurnVia; // the side quarter shown while a turn passes through it
    uint8_t m_turnTicks = 0;              // steps left on m_turnVia
    // The person's place and flags in its cell after its last step; the middle of the cell before one.
    CSavedPersonState m_kept{nullptr, 0x8000, 0x8000, 0};
};
