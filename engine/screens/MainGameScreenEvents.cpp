/*
 * Decides which creature, wall face or block of a map cell answers an event, and runs the screen's
 * queue of game events together with the popups they open. DispatchEvent picks one taker,
 * describes it to the script host, then runs the object's script or the type's handler. The Queue
 * methods wrap requests in CGameEvent objects; RunNextEvent takes one out and RunEvent turns it
 * into an action or a popup. The answer returns through OnPopupResult, which depends on
 * m_popupState. m_popupForm points at the open form, while m_pEventPopup owns it if OpenEventPopup
 * opened it.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/script/ScriptCommand.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/ListSelectionForm.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SceneTable.h"
#include "engine/world/ScriptTable.h"

#include <algorithm>

namespace
{
// Target flags of a map event.
constexpr int kTargetBlock = 1;
constexpr int kTargetWallFace = 2;
// The target flags are bits and combine: 4 | 8 = 12 lets either creature of the cell be chosen,
// the second one first.
constexpr int kTargetFirstCreature = 4;
constexpr int kTargetSecondCreature = 8;
// The events every creature can receive: hit, spell, use and death.
constexpr int kCreatureEventMask =
    kMonsterEventHit | kMonsterEventSpell | kMonsterEventUse | kMonsterEventDeath;
constexpr int kBaseLevel = 1;

// The look of the message box and the item choice list.
constexpr const char* kDefaultMessageSound = "bsnd_click";
constexpr int kMessageSoundVolume = 10;
constexpr int kPopupFace = 1;
constexpr int kMessageColourIndex = 1;
constexpr uint32_t kPopupInk = 0x161616;
constexpr uint32_t kPopupHighlight = 0x285050;
constexpr uint32_t kPopupPaper = 0x94D6E7;
constexpr int kPopupBackgroundSlot = 4;
constexpr int kChoiceMaxWidth = 340;
constexpr int kChoiceMaxRows = 8;
constexpr const char* kChoiceTitle = "What do you want?";

// Who answers an event. Test this rather than the pointers beside it: pMonster can be set even
// though the block ends up taking the event.
enum class Taker
{
    None,
    Creature,
    Block,
    WallFace
};

// A placed object that is missing or active (flag bit 0) lets its block, face or creature take events.
bool LetsEventsThrough(const CMapObject* pObject)
{
    return !pObject || (pObject->m_nFlags & kObjectVisible) != 0;
}

const CPicture* PopupBackground(const CGame* pGame)
{
    return pGame ? pGame->m_apUiPictures[kPopupBackgroundSlot] : nullptr;
}

void SetupMessageText(const CGame* pGame, CGameTextBox& text)
{
    text.Setup(kPopupFace, kPopupInk, kPopupInk, kPopupHighlight, kPopupPaper, PopupBackground(pGame));
    text.m_bBackgroundOn = 0;
    text.m_bCentred = 1;
    text.m_nBulletWidth = 0;
}
} // namespace

// Finds one taker for the event and runs its reaction. A creature is tried first, then the wall
// face or the block. With bQuery nothing runs: the return value is 0 and pOut tells whether a
// block or face would react. Otherwise the handler's result is returned and pOut receives its
// changed flag.
int CMainGameScreen::DispatchEvent(int nEvent, int nFlags, CMapArea* pMap, CMapCell* pCell, int x, int y,
                                   int nSide, int bQuery, int* pOut)
{
    if (bQuery && pOut)
        *pOut = 0;
    if (!pCell || !m_pGame)
        return 0;
    // A side outside 0 to 3 means no side. This keeps the later indexing of m_pWalls and
    // m_faceObjects in range.
    if (nSide < 0 || nSide > 3)
        nSide = -1;

    Taker taker = Taker::None;
    CMonsterInstance* pMonster = nullptr;
    CMapObject* pObject = nullptr;
    CMapObjectType* pType = nullptr;

    uint16_t nCreatureId = 0;
    // One creature at most is considered. With flags 12 and both ids set, m_nMonster2 is chosen,
    // and m_nMonster1 is not tried even if the second creature turns out unable to take the event.
    if (pCell->m_nMonster2 && (nFlags & kTargetSecondCreature))
        nCreatureId = pCell->m_nMonster2;
    else if (pCell->m_nMonster1 && (nFlags & kTargetFirstCreature))
        nCreatureId = pCell->m_nMonster1;
    if (nCreatureId)
    {
        pMonster = pMap ? pMap->FindMonster(static_cast<uint8_t>(nCreatureId)) : nullptr;
        // A missing creature, or no map to look it up in, leaves the taker at None, so the event
        // can still reach the block below.
        if (!pMonster)
            DebugHalt("CMainGameScreen::DispatchEvent: the creature of the cell is missing");
        else
        {
            CMapObject* pLinked =
                pMonster->m_nLinkedObject ? pMap->FindMapObject(pMonster->m_nLinkedObject) : nullptr;
            // An inactive linked object, or an event outside the creature mask, also lets the
            // event fall through to the block, provided the caller set the block or face flag.
            if (LetsEventsThrough(pLinked) && (kCreatureEventMask & nEvent))
            {
                taker = Taker::Creature;
                pObject = pLinked;
            }
        }
    }

    if (taker == Taker::None && pCell->m_pBlock)
    {
        CMapObject* pBlockObject =
            pCell->m_nBlockObject ? FindMapObjectAt(x, y, pCell->m_nBlockObject) : nullptr;
        // An inactive block object silences the faces of the block as well, since they are looked
        // at only inside this branch.
        if (LetsEventsThrough(pBlockObject))
        {
            CMapObjectType* pFace = nSide != -1 ? pCell->m_pWalls[nSide] : nullptr;
            CMapObject* pFaceObject = pFace && pMap && pCell->m_faceObjects[nSide]
                                          ? pMap->FindMapObject(pCell->m_faceObjects[nSide])
                                          : nullptr;
            // Only a wall with a face on the given side, whose object is missing or active, goes
            // this way. If the face's object is inactive or no side was given, the else branch
            // lets the wall block itself answer.
            if (pCell->m_pBlock->m_nKind == kKindWall && pFace && LetsEventsThrough(pFaceObject))
            {
                // The face stands in for its wall: the block is not asked.
                if ((nFlags & kTargetWallFace) && (pFace->m_nEventMask & nEvent))
                {
                    taker = Taker::WallFace;
                    pObject = pFaceObject;
                    pType = pFace;
                }
            }
            else if ((nFlags & kTargetBlock) && (pCell->m_pBlock->m_nEventMask & nEvent))
            {
                taker = Taker::Block;
                pObject = pBlockObject;
                pType = pCell->m_pBlock;
            }
        }
    }

    if (taker == Taker::None)
        return 0;
    if (bQuery)
    {
        // A creature that would react still leaves the 0 written at the top; only a block or a
        // face reports 1.
        if (pOut && taker != Taker::Creature)
            *pOut = 1;
        return 0;
    }

    CScriptHost& host = m_pGame->m_ScriptHost;
    // The context has to be in place before any script or handler runs. A block passes side -1
    // even when the caller named a side, so that a side of 0 to 3 stands for a face.
    if (taker == Taker::Creature)
        host.SetEventContext(nEvent, pObject, pMap, pMonster, kScriptModeMainGame);
    else
        host.SetEventContextEx(nEvent, pObject, pMap, pCell, pType, x, y,
                               taker == Taker::WallFace ? nSide : -1, kBaseLevel, kScriptModeMainGame);

    int nResult = 0;
    int bChanged = 0;
    const char* pScript = pObject ? pObject->GetScript() : nullptr;
    // An object's own script replaces the type's handler altogether; nResult and bChanged then
    // stay 0. Without a script, using a hostile creature attacks it instead of calling its type's
    // handler.
    if (pScript && pScript[0])
        m_pGame->m_scripts.RunScript(pScript);
    else if (taker != Taker::Creature)
        nResult = pType->OnEvent(nEvent, pMap, pObject, pCell, x, y, &bChanged);
    else if (nEvent == kEventUse && pMonster->IsHostile())
        Attack();
    else if (pMonster->m_pType)
        nResult = pMonster->m_pType->OnEvent(nEvent, pMap, pMonster, pObject, x, y, &bChanged,
                                             &m_pGame->m_MonsterRulesHost);
    // Reached only after a type's OnEvent reported a change, because the script and attack paths
    // never set bChanged.
    if (bChanged)
        host.MarkChanged(pMap, x, y, taker == Taker::WallFace ? nSide : -1, kBaseLevel);
    if (pOut)
        *pOut = bChanged;

    m_statusDirty = 1;
    // Redraws only while this screen is the current one; the status is marked dirty in either
    // case.
    if (m_pGame->m_pCurrentScreen == this)
    {
        RedrawScriptChanges();
        RenderView();
    }
    return nResult;
}

// The queue owns an event once Add succeeds. The pointer is released only then, so a refused event
// is deleted here together with its text box or list.
void CMainGameScreen::AddEvent(std::unique_ptr<CGameEvent> pEvent)
{
    if (m_events.Add(pEvent.get()))
        pEvent.release();
}

// Builds the text box at queueing time so that AppendMessage can still extend it. Flags of 0
// become a plain OK box when shown. A null sound means the default click, while an empty string
// plays nothing.
void CMainGameScreen::QueueMessage(const char* pText, int nFlags, const char* pSound)
{
    auto pEvent = std::make_unique<CGameEvent>();
    pEvent->m_type = kGameEventMessage;
    pEvent->m_pTextBox = std::make_unique<CGameTextBox>();
    CGameTextBox& text = *pEvent->m_pTextBox;
    text.Attach(this);
    // Four fifths of m_viewRect[2]: 640 gives 512. The 64-bit product cannot overflow, and the
    // clamp keeps the result within the 16-bit width field.
    text.m_nWidth = static_cast<uint16_t>(std::clamp<int64_t>(int64_t{m_viewRect[2]} * 4 / 5, 0, 0xFFFF));
    text.AddText(pText ? pText : "", kMessageColourIndex, 0);
    pEvent->m_messageFlags = static_cast<uint32_t>(nFlags);
    pEvent->m_sound.Assign(pSound ? pSound : kDefaultMessageSound);
    AddEvent(std::move(pEvent));
}

// Adds text to the newest event if that is a message, so repeated calls grow one box. If another
// kind of event is last, a new empty message is queued behind it, which keeps the order of events.
void CMainGameScreen::AppendMessage(const char* pText, int nColour)
{
    const int nCount = m_events.GetCount();
    if (nCount == 0 || m_events.GetAt(nCount - 1)->m_type != kGameEventMessage)
        QueueMessage("", 0, nullptr);
    // Counted again because QueueMessage may have added an event, or failed to. In the latter case
    // the last event is still no message and the text is dropped.
    const int nLast = m_events.GetCount() - 1;
    CGameEvent* pLast = nLast >= 0 ? m_events.GetAt(nLast) : nullptr;
    if (pLast && pLast->m_type == kGameEventMessage && pLast->m_pTextBox)
        pLast->m_pTextBox->AddText(pText ? pText : "", nColour, 0);
}

void CMainGameScreen::QueueConversation(const char* pNpcTypeId)
{
    auto pEvent = std::make_unique<CGameEvent>();
    pEvent->m_type = kGameEventTalk;
    pEvent->m_npcTypeId.Assign(pNpcTypeId ? pNpcTypeId : "");
    AddEvent(std::move(pEvent));
}

void CMainGameScreen::QueueScene(const char* pSceneId)
{
    auto pEvent = std::make_unique<CGameEvent>();
    pEvent->m_type = kGameEventScene;
    pEvent->m_id.Assign(pSceneId ? pSceneId : "");
    AddEvent(std::move(pEvent));
}

void CMainGameScreen::QueueTurn(int nQuarter)
{
    auto pEvent = std::make_unique<CGameEvent>();
    pEvent->m_type = kGameEventTurn;
    // Stored unsigned and cast back in RunEvent, so a negative quarter such as -1 arrives as -1
    // again.
    pEvent->m_value3 = static_cast<uint32_t>(nQuarter);
    AddEvent(std::move(pEvent));
}

void CMainGameScreen::QueueSetPosition(int x, int y)
{
    auto pEvent = std::make_unique<CGameEvent>();
    pEvent->m_type = kGameEventSetPosition;
    pEvent->m_x = x;
    pEvent->m_y = y;
    AddEvent(std::move(pEvent));
}

void CMainGameScreen::QueueJail(const char* pPrisonId)
{
    auto pEvent = std::make_unique<CGameEvent>();
    pEvent->m_type = kGameEventJail;
    pEvent->m_prisonId.Assign(pPrisonId ? pPrisonId : "");
    AddEvent(std::move(pEvent));
}

void CMainGameScreen::QueueStepBack()
{
    auto pEvent = std::make_unique<CGameEvent>();
    pEvent->m_type = kGameEventStepBack;
    AddEvent(std::move(pEvent));
}

void CMainGameScreen::QueueShipTravel(const char* pDestination, const char* pCaption)
{
    auto pEvent = std::make_unique<CGameEvent>();
    pEvent->m_type = kGameEventShipTravel;
    pEvent->m_id.Assign(pDestination ? pDestination : "");
    pEvent->m_text.Assign(pCaption ? pCaption : "");
    AddEvent(std::move(pEvent));
}

// Queues an event that carries just a type and a small number. The value is cut to 16 bits: 65537
// would arrive as 1.
void CMainGameScreen::QueueEvent(int nType, int nValue)
{
    auto pEvent = std::make_unique<CGameEvent>();
    pEvent->m_type = static_cast<uint32_t>(nType);
    pEvent->m_argument = static_cast<uint16_t>(nValue);
    AddEvent(std::move(pEvent));
}

// The event only borrows the list. Its owner must keep it alive until the choice popup has closed;
// QueueObjectList is the variant that takes ownership.
void CMainGameScreen::QueueItemChoice(CGameListBox* pList)
{
    auto pEvent = std::make_unique<CGameEvent>();
    pEvent->m_type = kGameEventItemChoice;
    pEvent->m_pChoiceList = pList;
    AddEvent(std::move(pEvent));
}

void CMainGameScreen::QueueObjectList(std::unique_ptr<CGameListBox> pList)
{
    if (!pList)
        return;
    auto pEvent = std::make_unique<CGameEvent>();
    pEvent->m_type = kGameEventItemChoice;
    // The raw pointer is taken before the move empties pList. It stays valid afterwards, as the
    // list itself does not move in memory.
    pEvent->m_pChoiceList = pList.get();
    pEvent->m_pOwnedChoiceList = std::move(pList);
    AddEvent(std::move(pEvent));
}

int CMainGameScreen::HasQueuedMessage() const
{
    return IsEventQueued(kGameEventMessage);
}

// Looks at waiting events only. RunNextEvent removes an event before running it, so a message
// being opened no longer counts.
int CMainGameScreen::IsEventQueued(uint32_t nType) const
{
    for (int i = 0; i < m_events.GetCount(); ++i)
        if (m_events.GetAt(i)->m_type == nType)
            return 1;
    return 0;
}

// Runs the oldest event, or the newest with bLast. The event is destroyed on return, so strings
// that RunEvent passes on from it must not be kept by pointer.
void CMainGameScreen::RunNextEvent(int bLast)
{
    const int nCount = m_events.GetCount();
    if (nCount == 0)
        return;
    // Out of the queue first: what the event runs may queue, run or drop other events.
    const std::unique_ptr<CGameEvent> pEvent(m_events.RemoveAt(bLast ? nCount - 1 : 0));
    if (pEvent)
        RunEvent(*pEvent);
}

void CMainGameScreen::RunEvent(CGameEvent& event)
{
    switch (event.m_type)
    {
    case kGameEventMoveNamed:
        EnterMap(event.m_id.GetString(), static_cast<int>(event.m_value1));
        break;
    case kGameEventMoveAsking:
        AskTransition(event.m_id.GetString(), event.m_text.GetString(), static_cast<int>(event.m_value1),
                      static_cast<int>(event.m_value2));
        break;
    case kGameEventTurn:
        TurnTo(static_cast<int>(event.m_value3));
        break;
    case kGameEventSetPosition:
        SetPosition(event.m_x, event.m_y);
        break;
    case kGameEventTransition:
        RunTransitionEvent(event);
        break;
    case kGameEventJail:
        SendToJail(event.m_prisonId.GetString());
        break;
    case kGameEventStepBack:
        StepBack();
        break;
    case kGameEventMessage:
        // The text box leaves the event here, because the form has to outlive the event.
        ShowMessageEvent(std::move(event.m_pTextBox), event.m_messageFlags, event.m_sound.GetString());
        break;
    case kGameEventItemChoice:
        // An owned list moves to the screen so that it survives the event while the popup shows
        // it; ClosePopup frees it. A borrowed list leaves m_pObjectList alone.
        if (event.m_pOwnedChoiceList)
            m_pObjectList = std::move(event.m_pOwnedChoiceList);
        ShowItemChoice(event.m_pChoiceList);
        break;
    case kGameEventTalk:
        TalkToNpcType(event.m_npcTypeId.GetString());
        break;
    case kGameEventTrapPrompt:
        AskTrap(event);
        break;
    case kGameEventRestPrompt:
        AskRest(event.m_text.GetString());
        break;
    case kGameEventMark:
        OpenMark();
        break;
    case kGameEventRecall:
        OpenRecall();
        break;
    case kGameEventTownPortal:
        CastTownPortal();
        break;
    case kGameEventRecharge:
        OpenRecharge();
        break;
    case kGameEventEnchant:
        OpenEnchant(event.m_argument);
        break;
    case kGameEventSteal:
        AskSteal(event);
        break;
    case kGameEventCreatureInfo:
        ShowCreatureInfo(event);
        break;
    case kGameEventScene:
        ShowScene(event);
        break;
    case kGameEventShipTravel:
        OpenShipTravel(event.m_id.GetString(), event.m_text.GetString());
        break;
    default:
        DebugHalt("CMainGameScreen::RunEvent: unknown event type");
        break;
    }
}

// Takes ownership of the form and makes it the current popup. The raw pointer is read before the
// move. No popup may be open at this point, which is why OnPopupResult closes the old one before
// acting on its answer.
void CMainGameScreen::OpenEventPopup(std::unique_ptr<CGameForm> pForm, int nState)
{
    if (m_popupForm)
        DebugHalt("CMainGameScreen: a popup opens over another");
    m_popupForm = pForm.get();
    m_pEventPopup = std::move(pForm);
    EnterPopupState(nState);
}

void CMainGameScreen::EnterPopupState(int32_t nState)
{
    m_popupState = nState;
    m_dpad.SetIdle();
}

void CMainGameScreen::ShowMessageEvent(std::unique_ptr<CGameTextBox> pTextBox, uint32_t nFlags,
                                       const char* pSound)
{
    // A message event without a text box still opens, with an empty box.
    if (!pTextBox)
    {
        pTextBox = std::make_unique<CGameTextBox>();
        pTextBox->Attach(this);
    }
    auto pForm = std::make_unique<CMessageBoxForm>();
    pForm->Attach(m_pGame);
    CGameTextBox& text = *pTextBox;
    SetupMessageText(m_pGame, text);
    // release gives up the box and SetOwnsTextBox leaves it to the form. The reference taken above
    // remains usable for the second styling, since the box stays at the same address.
    pForm->Setup(pTextBox.release(), nFlags ? nFlags : kMessageOk, 0);
    pForm->SetOwnsTextBox();
    SetupMessageText(m_pGame, text);
    pForm->Reset();
    OpenEventPopup(std::move(pForm), kPopupMessage);
    if (m_pGame && pSound && pSound[0])
        m_pGame->m_sounds.PlaySound(pSound, kMessageSoundVolume);
}

// Shows a list the form does not own: the list must live until the popup closes. Attaching and
// styling change the caller's list itself.
void CMainGameScreen::ShowItemChoice(CGameListBox* pList)
{
    if (!pList)
    {
        DebugHalt("CMainGameScreen::ShowItemChoice: no list");
        return;
    }
    pList->Attach(this);
    pList->SetFont(kPopupFace, kPopupInk, kPopupPaper, PopupBackground(m_pGame));
    pList->m_bBackground = 0;
    pList->m_bFrame = 0;
    pList->FitToContents(kChoiceMaxWidth, kChoiceMaxRows);
    auto pForm = std::make_unique<CListSelectForm>();
    pForm->Attach(m_pGame);
    pForm->Setup(pList, kChoiceTitle);
    OpenEventPopup(std::move(pForm), kPopupItemChoice);
}

void CMainGameScreen::ShowScene(CGameEvent& event)
{
    CScene* pScene = m_pGame ? m_pGame->m_scenes.FindById(event.m_id.GetString()) : nullptr;
    // Without a scene screen nothing is handed over, so that no stale stacked flag stays behind.
    if (!pScene || !m_pGame->GetScreen(kScreenScene))
        return;
    m_nHandOver1 = 1;
    m_pHandOver2 = pScene;
    m_pHandOver3 = nullptr;
    m_nHandOver4 = 0;
    m_bKeepSuspended = 1;
    m_pGame->SwitchScreen(kScreenScene);
}

// Handles the answer of the popup named by m_popupState. What is needed from the form is read
// first, then the popup is closed, and only then does the answer take effect, since a script or
// action may open the next popup. The return value is always 0.
int CMainGameScreen::OnPopupResult(int nResult)
{
    CScriptHost* pHost = m_pGame ? &m_pGame->m_ScriptHost : nullptr;
    const bool bYes = nResult == static_cast<int>(kMessageYes);
    switch (m_popupState)
    {
    case kPopupMessage:
    {
        // Only the message box that ShowMessageEvent made opens this state.
        const bool bOwnBox = m_popupForm && m_popupForm == m_pEventPopup.get();
        // Must be read before ClosePopup, which destroys the form. The cast relies on the check
        // that the open form is the one owned by m_pEventPopup.
        const int nButtons = bOwnBox ? static_cast<CMessageBoxForm*>(m_popupForm)->m_nButtonCount : 0;
        ClosePopup();
        // A box with a single button asks nothing, so no answer is stored and no script runs. With
        // more buttons, OK and Yes give 1 and any other result gives 2.
        if (nButtons > 1 && pHost)
        {
            pHost->SetAnswer(nResult == static_cast<int>(kMessageOk) || bYes ? 1 : 2);
            pHost->RunObjectScript();
        }
        // The text of a pending message has been shown once it was queued; a new one waits for its tick.
        if (m_pGame && !m_pGame->m_bPendingMessage)
            m_pGame->m_PendingMessage.Assign("");
        break;
    }
    case kPopupTransitionPrompt:
        ClosePopup();
        if (bYes)
            GoThroughTransition(m_transitionTarget.GetString(), m_transitionKind);
        else if (m_transitionStepBack)
            StepBack();
        break;
    case kPopupItemChoice:
    {
        const bool bOwnForm = m_popupForm && m_popupForm == m_pEventPopup.get();
        // The chosen entry is passed to the script host while the form still exists; the object
        // script runs after the close and can then use it.
        if (bOwnForm && pHost)
            pHost->SetObjectListResult(static_cast<CListSelectForm*>(m_popupForm)->m_result.GetString());
        ClosePopup();
        if (pHost)
            pHost->RunObjectScript();
        break;
    }
    case kPopupTrapPrompt:
        ClosePopup();
        AnswerTrapPrompt(nResult);
        break;
    case kPopupStealPrompt:
        ClosePopup();
        if (bYes)
            TrySteal();
        else
            MakePersonFacePlayer(m_stealTarget);
        break;
    case kPopupRestPrompt:
        ClosePopup();
        if (bYes)
            OpenRestForm();
        break;
    case kPopupMarkRecall:
    case kPopupEnchant:
    case kPopupTravel:
        // The embedded form belongs to the screen and stays.
        m_popupForm = nullptr;
        m_popupState = kPopupNone;
        break;
    default:
        DebugHalt("CMainGameScreen::OnPopupResult: no popup answers here");
        break;
    }
    return 0;
}

// Destroys the form before the list, because an item choice form was set up with a pointer to that
// list. After this call, pointers taken from the popup are dead. Calling it with nothing open does
// no harm.
void CMainGameScreen::ClosePopup()
{
    m_popupState = kPopupNone;
    m_popupForm = nullptr;
    m_pEventPopup.reset();
    m_pObjectList.reset();
}

// Refreshes the roof flag and power level before the event, so a step-on script runs with values
// for the new cell. Only the block is targeted: creatures and wall faces do not get step events.
void CMainGameScreen::RaiseStepOn()
{
    UpdateRoofFlag();
    UpdatePowerLevel();
    // On the surface the party may stand on a neighbour's cell, beside the current map.
    DispatchEvent(kEventStepOn, kTargetBlock, GetMapAt(m_playerX, m_playerY), GetCell(m_playerX, m_playerY),
                  m_playerX, m_playerY, -1);
}

void CMainGameScreen::RaiseStepOff()
{
    // -1 in either coordinate means there is no previous cell to leave.
    if (m_prevX == -1 || m_prevY == -1)
        return;
    // A step across a surface map's edge leaves a cell of the map it came from.
    DispatchEvent(kEventStepOff, kTargetBlock, GetMapAt(m_prevX, m_prevY), GetCell(m_prevX, m_prevY), m_prevX,
                  m_prevY, -1);
}
