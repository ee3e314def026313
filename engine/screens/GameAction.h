#pragma once
#include <cstdint>

class CFpsItem;
class CItem;
class CMapArea;
class CMonsterInstance;
class CPalette;
class CSpell;
class CSpellAnim;

// Types of the pending combat actions of the main game screen.
constexpr uint32_t kActionAttack = 1;
constexpr uint32_t kActionMissile = 2;
constexpr uint32_t kActionCastHands = 3;
constexpr uint32_t kActionSelfEffect = 4;
constexpr uint32_t kActionCellEffect = 5;
constexpr uint32_t kActionSpellMissile = 6;
constexpr uint32_t kActionHitToken = 7;
constexpr uint32_t kActionUnused = 8;
constexpr uint32_t kActionLunge = 9;
constexpr uint32_t kActionShield = 10;

// One timed combat action of the play screen: a hand animation, a missile or spell in flight, a raised
// shield, a paralysed lunge or a hit token.
class CGameAction
{
public:
    uint32_t m_type = 0;
    uint8_t m_mainRunning = 0;
    uint8_t m_secondMode = 0; // 0 none, 1 a second weapon animates, 2 a still picture
    uint32_t m_mainTick = 0;  // ms of the last step; the step time of everything but missiles
    uint32_t m_secondTick = 0;
    int8_t m_mainFrame = 0;
    int8_t m_secondFrame = 0;
    uint8_t m_mainSlash = 0;
    uint8_t m_secondSlash = 0;
    uint8_t m_mainReturning = 0;
    uint8_t m_secondReturning = 0;
    CItem* m_mainItem = nullptr; // not owned; a missile's ammunition is m_secondItem
    CItem* m_secondItem = nullptr;
    const CFpsItem* m_mainSet = nullptr;
    const CFpsItem* m_secondSet = nullptr; // a missile's pictures
    const CPalette* m_mainPalette = nullptr;
    const CPalette* m_secondPalette = nullptr;
    uint8_t m_hit = 0; // a missile reached something on its last step
    uint8_t m_secondMirrored = 0;
    uint8_t m_isBow = 0;
    uint8_t m_isCrossbow = 0;
    uint8_t m_isThrown = 0;
    uint8_t m_byPlayer = 1;
    uint16_t m_cellX = 0; // window cell of a flying thing
    uint16_t m_cellY = 0;
    uint16_t m_subX = 0; // position inside the cell, 1/65536 cell
    uint16_t m_subY = 0;
    int16_t m_size = 0;
    int8_t m_dir = 0; // direction of flight, or the side of a shield or hit token
    uint16_t m_cellsFlown = 0;
    const CSpell* m_spell = nullptr;
    const CSpellAnim* m_spellAnim = nullptr;
    const CPalette* m_animPalette = nullptr;
    int32_t m_power = 0;
    int32_t m_fromItem = 0;
    int32_t m_fromStaff = 0;
    int32_t m_damage = 0;
    CMonsterInstance* m_shooter = nullptr;
    uint8_t m_poison = 0;
    uint8_t m_delay = 0; // ticks before a raised shield moves
    CMapArea* m_shooterMap = nullptr;
};
