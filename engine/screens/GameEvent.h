#pragma once
#include "engine/base/GameString.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <memory>

class CMapArea;
class CMapCell;
class CMapObject;
class CMapObjectType;
class CMonsterInstance;
class CWorld;

// Types of the queued events of the main game screen.
constexpr uint32_t kGameEventMoveNamed = 1;
constexpr uint32_t kGameEventMoveAsking = 2;
constexpr uint32_t kGameEventTurn = 3;
constexpr uint32_t kGameEventSetPosition = 4;
constexpr uint32_t kGameEventTransition = 5;
constexpr uint32_t kGameEventJail = 6;
constexpr uint32_t kGameEventStepBack = 7;
constexpr uint32_t kGameEventMessage = 8;
constexpr uint32_t kGameEventItemChoice = 9;
constexpr uint32_t kGameEventTalk = 10;
constexpr uint32_t kGameEventTrapPrompt = 11;
constexpr uint32_t kGameEventRestPrompt = 12;
constexpr uint32_t kGameEventMark = 14;
constexpr uint32_t kGameEventRecall = 15;
constexpr uint32_t kGameEventTownPortal = 16;
constexpr uint32_t kGameEventRecharge = 17;
constexpr uint32_t kGameEventEnchant = 18;
constexpr uint32_t kGameEventSteal = 19;
constexpr uint32_t kGameEventCreatureInfo = 20;
constexpr uint32_t kGameEventScene = 21;
constexpr uint32_t kGameEventShipTravel = 22;

// One queued event of the play screen: a message, a prompt, a move, a turn, a conversation or a scene.
// The queue runs one a tick while nothing else is open, so that they follow one another in order.
class CGameEvent
{
public:
    uint32_t m_type = 0;
    CGameString m_id{10}; // a map object id, a scene id or a ship travel destination
    uint32_t m_value1 = 0;
    uint32_t m_value2 = 0;
    uint32_t m_value3 = 0;
    CGameString m_text{10}; // a prompt, or a ship travel caption
    int32_t m_x = 0;
    int32_t m_y = 0;
    // A message's text; the event owns it until its message box takes it, and frees it when never shown.
    std::unique_ptr<CGameTextBox> m_pTextBox;
    uint32_t m_messageFlags = 0; // the message box's button mask
    CGameListBox* m_pChoiceList = nullptr;
    // A script's object list: the event owns it until its popup shows it, and frees it when never shown.
    std::unique_ptr<CGameListBox> m_pOwnedChoiceList;
    CGameString m_npcTypeId{10};
    CGameString m_prisonId{10};
    CMapObject* m_pObject = nullptr; // the trapped or locked object, its cell, type and kind
    CMapCell* m_pCell = nullptr;
    CMapObjectType* m_pObjectType = nullptr;
    uint32_t m_objectKind = 0;
    CWorld* m_pWorld = nullptr;
    CMapArea* m_pMap = nullptr;
    uint32_t m_trapped = 0;
    uint32_t m_locked = 0;
    uint32_t m_canOpen = 0;
    CMonsterInstance* m_pCreature = nullptr;
    CGameString m_sound{10}; // played when the event's message box opens
    uint16_t m_argument = 0;
    uint8_t m_played = 0; // the teleport sound of the event has played
};
