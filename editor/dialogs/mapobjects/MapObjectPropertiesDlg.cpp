/*
 * Edits one thing on the map, a placed object, an item pile or a monster, beside a live view of
 * the game. The constructor picks a template and fills the shared context; OnInitDialog then sets
 * up the controls and starts the timer that ticks the preview. Page flags from the kind table
 * choose the groups, and m_nSetupFlags records what was set up so that FillControls can follow it.
 * The groups get the current object through SyncContext before they are created, filled or
 * checked. Ok, Esc and the close box share one path, which closes the dialog only when CheckOk
 * agrees.
 */
#include "editor/dialogs/mapobjects/MapObjectPropertiesDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/common/TextLimits.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/script/EditorScripts.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// Page flags of the kind table: the groups a kind sets up.
constexpr uint32_t kPageState = 0x1;
constexpr uint32_t kPageItemList = 0x2;
constexpr uint32_t kPageTarget = 0x4;
constexpr uint32_t kPageIngredient = 0x8;
constexpr uint32_t kPageSecondary = 0x10;
constexpr uint32_t kPageIdentity = 0x20;
constexpr uint32_t kPageNpc = 0x40;
constexpr uint32_t kPageDoorLock = 0x100;
constexpr uint32_t kPageStairDirection = 0x200;
constexpr uint32_t kPageTrap = 0x400;
constexpr uint32_t kPageTrapLevel = 0x800;

constexpr int kTemplateNoPalette1 = 231;
constexpr int kTemplateNoPalette2 = 274;

constexpr int kTickMilliseconds = 50;
constexpr int kPreviewTimerId = 0;
constexpr int kSurfaceWindowOffset = 7;

// Indexed by kind, so the rows must stay in the order of the kind numbers. Each holds the template
// id, the page flags and the label of the state control; a template of -1 marks a kind without a
// page. For a door (kind 20), 0x531 is 0x400 + 0x100 + 0x20 + 0x10 + 0x1: trap, door lock,
// identity, secondary and state. SetupControls adds or drops some groups according to the type.
const MapObjectPage kPages[CMapObjectTypes::kKindCount] = {
    {-1, 0, nullptr},            // 0
    {233, 0x20, nullptr},        // 1 texture
    {-1, 0, nullptr},            // 2 texture mask
    {-1, 0, nullptr},            // 3 texture animation
    {220, 0x21, "Anim"},         // 4 floor decoration
    {233, 0x30, nullptr},        // 5 wall
    {220, 0, nullptr},           // 6 wall line
    {220, 0x31, "Anim"},         // 7 block
    {220, 0x31, "Anim"},         // 8 high block
    {273, 0x20, nullptr},        // 9 wall decoration
    {220, 0x21, "Light"},        // 10 city window
    {225, 0x60, nullptr},        // 11 city door
    {225, 0x60, nullptr},        // 12 NPC at a wall
    {222, 0x29, "Ingredient"},   // 13 flower
    {253, 0x22, nullptr},        // 14 container
    {267, 0x25, "Ladder"},       // 15 hole
    {252, 0x21, "Lever state"},  // 16 lever
    {253, 0x22, nullptr},        // 17 shelf
    {219, 0, nullptr},           // 18 sign
    {273, 0x20, nullptr},        // 19 table
    {223, 0x531, "Opened"},      // 20 door
    {-1, 0, nullptr},            // 21 door inner part
    {223, 0x531, "Opened"},      // 22 high door
    {-1, 0, nullptr},            // 23 high door inner part
    {233, 0x20, nullptr},        // 24 footbridge
    {275, 0x35, "Active"},       // 25 teleport
    {233, 0x20, nullptr},        // 26 tree
    {219, 0, nullptr},           // 27 group
    {252, 0x21, "Switch state"}, // 28 secret switch
    {233, 0x20, nullptr},        // 29 pillar
    {-1, 0, nullptr},            // 30 animation
    {220, 0x21, "Switch state"}, // 31 floor switch
    {220, 0x21, "Item"},         // 32 stand
    {243, 0x224, nullptr},       // 33 stair
    {-1, 0, nullptr},            // 34 door keyhole or lever
    {220, 0x21, "Whole"},        // 35 web
    {-1, 0, nullptr},            // 36 teleport animation
    {220, 0x21, "Active"},       // 37 wall of force
    {233, 0x20, nullptr},        // 38 bush
    {274, 0x20, nullptr},        // 39 position
    {220, 0x21, "Anim"},         // 40 wall floor decoration
    {220, 0x20, nullptr},        // 41 block animation
    {280, 0x821, "Active"},      // 42 trap
    {220, 0x21, "Active"},       // 43 ambient sound
};

bool HasAnimationId(const CMapObjectType* pType)
{
    return pType->m_pAnimationId && pType->m_pAnimationId[0];
}

// Goes by the type's flag and not its kind, so two blocks of the same kind can differ in having a
// target.
bool HasTarget(const CMapObjectType* pType)
{
    return (pType->m_nTypeFlags & kTypeFlagMovesPlayer) != 0;
}

bool HasAnimationFrames(const CMapObjectType* pType)
{
    return pType->m_nFrameCount != 0 || pType->m_nFrameCount2 != 0;
}

const char* DialogCaption(int nTemplate)
{
    if (nTemplate == kTemplateMonster)
        return "Monster properties";
    if (nTemplate == kTemplateCityNpc)
        return "City npc properties";
    return "Map object properties";
}

} // namespace

// A kind out of range gets row 0, whose template of -1 makes SetupControls stop after the preview.
const MapObjectPage& GetMapObjectPage(int nKind)
{
    if (nKind < 0 || nKind >= CMapObjectTypes::kKindCount)
        return kPages[0];
    return kPages[nKind];
}

// A monster takes precedence over a type: with pMonster set, m_pType is null and the groups are
// given side -1. With neither, the dialog is for an item pile. The object pointer of the context
// is not set here; SyncContext brings it up to date later.
CMapObjectPropertiesDlg::CMapObjectPropertiesDlg(CMapObjectType* pType, CMonsterInstance* pMonster,
                                                 CMapArea* pMap, int nLevel, int x, int y, int nSide,
                                                 CMapCell* pBaseCell, CMapCellHigh* pHighCell,
                                                 QWidget* pParent)
    : CEditorDlg(pParent), m_pType(pMonster ? nullptr : pType), m_pMonster(pMonster), m_pMap(pMap),
      m_nLevel(nLevel), m_bHighLevel(nLevel == 2), m_nX(x), m_nY(y), m_nSide(nSide), m_pBaseCell(pBaseCell),
      m_pHighCell(pHighCell), m_bIsMonster(pMonster != nullptr)
{
    m_pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    m_nTemplate = GetTemplateId(m_pType, nLevel, pMonster);
    setWindowTitle(EditorCaption(DialogCaption(m_nTemplate)));

    m_context.pGame = m_pGame;
    m_context.pMap = pMap;
    m_context.nLevel = nLevel;
    m_context.x = x;
    m_context.y = y;
    m_context.nSide = pMonster ? -1 : nSide;
    m_context.pBaseCell = pBaseCell;
    m_context.pHighCell = pHighCell;
    m_context.pType = m_pType;
    m_context.pMonster = pMonster;
    m_context.nTemplate = m_nTemplate;
    // The callback holds this dialog, so it must not be called once the dialog is gone.
    m_context.onMapChanged = [this] { RefreshCell(); };
    BuildTemplate();
}

// The timer stops first so that no tick reaches a dialog that is being taken apart. Groups hear
// OnClose(false) only if CloseDialog has not already told them OnClose(true), so each is told
// once. They are destroyed here, while the child widgets other than the preview are still alive,
// since those go in the base destructor.
CMapObjectPropertiesDlg::~CMapObjectPropertiesDlg()
{
    if (m_pTimer)
        m_pTimer->stop();
    if (!m_bClosed)
        for (Group& group : m_groups)
            group.pGroup->OnClose(false);
    m_groups.clear();
    // The preview stops being the game's display target before the dialog's other windows go.
    delete m_pPreview;
    m_pPreview = nullptr;
    // The editor's script context does not keep the dialog's object past the dialog.
    if (m_pGame)
        EditorScripts(m_pGame).Host().ResetContext(kScriptModeMainGame);
}

// Starts from the table and then corrects it for level and type. A wall on level 2 becomes
// kTemplateHighWall, and a block without an animation id becomes kTemplatePlainObject.
int CMapObjectPropertiesDlg::GetTemplateId(const CMapObjectType* pType, int nLevel,
                                           const CMonsterInstance* pMonster)
{
    if (pMonster)
        return pMonster->m_pType && pMonster->m_pType->m_nKind == kMonsterKindCityNpc ? kTemplateCityNpc
                                                                                      : kTemplateMonster;
    if (!pType)
        return kTemplateItemPile;
    const int nKind = pType->m_nKind;
    int nTemplate = GetMapObjectPage(nKind).nTemplate;
    if (nKind == kKindWall && nLevel == 2)
        nTemplate = kTemplateHighWall;
    if ((nKind == kKindBlock || nKind == kKindBlockHigh || nKind == kKindBlockAnim) && !HasAnimationId(pType))
        nTemplate = kTemplatePlainObject;
    // Comes after the plain choice and overrides it: a block without an animation id that moves
    // the player ends as kTemplateTarget, one with an id as kTemplateAnimTarget. For wall
    // decorations the frame counts decide, not the id.
    if (HasTarget(pType))
    {
        if (nKind == kKindBlock || nKind == kKindBlockHigh)
            nTemplate = HasAnimationId(pType) ? kTemplateAnimTarget : kTemplateTarget;
        else if (nKind == kKindWallDecor || nKind == kKindWallFloorDecor)
            nTemplate = HasAnimationFrames(pType) ? kTemplateAnimTarget : kTemplateTarget;
    }
    return nTemplate;
}

// Gives 0 for a monster and for an item pile alike, as neither has a type, so the two must be told
// apart by m_bIsMonster.
int CMapObjectPropertiesDlg::GetKind() const
{
    return m_pType ? m_pType->m_nKind : 0;
}

void CMapObjectPropertiesDlg::BuildTemplate()
{
    QVBoxLayout* pMain = new QVBoxLayout(this);
    pMain->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pMain->setSpacing(kDialogSpacing);
    QHBoxLayout* pColumns = new QHBoxLayout;
    pMain->addLayout(pColumns, 1);
    m_pPreviewColumn = new QVBoxLayout;
    m_pGroupColumn = new QVBoxLayout;
    pColumns->addLayout(m_pPreviewColumn);
    pColumns->addLayout(m_pGroupColumn, 1);

    m_pPreview = new CGameHostWnd(this);
    m_pPreview->setObjectName(QString::number(1202));
    m_pPreview->setFixedSize(kSurfaceViewWidth, kSurfaceViewHeight);
    m_pPreviewColumn->addWidget(m_pPreview);
    AddOkCancel(this, pMain, false);
}

bool CMapObjectPropertiesDlg::OnInitDialog()
{
    CEditorDlg::OnInitDialog();
    // Made before the controls are set up, so that SavesAsOpened has the world as it was before
    // editing to compare with.
    m_pOpenedWorld = std::make_unique<CWorldFitBaseline>();
    // Set up once, also when a test has initialised the dialog before it runs.
    if (!m_nSetupFlags)
        SetupControls();
    // A repeated initialisation reuses the timer, which keeps OnTimer connected once. At 50 ms it
    // fires about 20 times a second.
    if (!m_pTimer)
    {
        m_pTimer = new QTimer(this);
        connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(kPreviewTimerId); });
    }
    m_pTimer->start(kTickMilliseconds);
    return true;
}

void CMapObjectPropertiesDlg::OnTimer(int nTimerId)
{
    // A dialog of play that the preview started (a talk, an item list) ticks the game while it has it.
    if (nTimerId == kPreviewTimerId && !m_bClosed && m_pGame && m_pPreview && m_pPreview->ShowsGame())
        m_pGame->OnTimer();
}

// Setting groups are appended to the group column as they are made, so the order of these tests is
// also their order on screen. A monster has a fixed set of controls and does not use the kind
// table.
void CMapObjectPropertiesDlg::SetupControls()
{
    SetupPreview();
    if (m_bIsMonster)
    {
        SetupIdentity();
        SetupScript();
        SetupMonster();
        FillControls();
        return;
    }
    const int nKind = GetKind();
    // An item pile has no type and would get the empty row 0, so its page is made here with the
    // item list alone.
    const MapObjectPage page =
        m_pType ? GetMapObjectPage(nKind) : MapObjectPage{kTemplateItemPile, kPageItemList, nullptr};
    // A kind that is never edited by itself gets only the preview.
    if (page.nTemplate < 0)
        return;
    const bool bBlock = nKind == kKindBlock || nKind == kKindBlockHigh;
    const bool bWallDecor = nKind == kKindWallDecor || nKind == kKindWallFloorDecor;
    const bool bHighWall = nKind == kKindWall && m_bHighLevel;

    // Tests the template of the table row, not m_nTemplate, so the corrections made by
    // GetTemplateId do not affect the palette.
    if (m_pType && page.nTemplate != kTemplateNoPalette1 && page.nTemplate != kTemplateNoPalette2)
        SetupPalette();
    if (page.nPageFlags & kPageSecondary)
    {
        const char* pLabel = "Anim";
        if (nKind == kKindWall)
            pLabel = "Roof";
        else if (nKind == kKindDoor || nKind == kKindDoorHigh)
            pLabel = "Door";
        SetupSecondary(pLabel);
    }
    if (page.nPageFlags & kPageItemList)
        SetupSettingGroup(SettingGroup::ItemList, kGroupItemList);
    if (page.nPageFlags & kPageIdentity)
    {
        SetupIdentity();
        // A wall on the high level has an id but no script; it gets the lower wall controls at the
        // end instead.
        if (!bHighWall)
            SetupScript();
    }
    if (page.nPageFlags & kPageNpc)
        SetupSettingGroup(SettingGroup::Npc, kGroupNpc);
    if (page.nPageFlags & kPageIngredient)
        SetupSettingGroup(SettingGroup::Ingredient, kGroupIngredient);
    // Blocks and wall decorations lack the target flag in the table, so for them the type decides.
    // A hole or a teleport has the flag and gets the group whatever its type says.
    if ((page.nPageFlags & kPageTarget) || ((bBlock || bWallDecor) && HasTarget(m_pType)))
        SetupSettingGroup(SettingGroup::Target, kGroupTarget);
    // The state flag alone is not enough: a block without an animation id, or a wall decoration
    // with both frame counts at 0, gets no state control.
    if ((page.nPageFlags & kPageState) && !(bBlock && !HasAnimationId(m_pType)) &&
        !(bWallDecor && !HasAnimationFrames(m_pType)))
        SetupState(page.pStateLabel ? page.pStateLabel : "");
    // A wall decoration that moves the player has the target group in place of the text, while a
    // table has the text in either case.
    if ((nKind == kKindWallDecor && !HasTarget(m_pType)) || nKind == kKindTable)
        SetupSettingGroup(SettingGroup::Text, kGroupText);
    if (nKind == kKindTeleport || nKind == kKindPosition)
        SetupSettingGroup(SettingGroup::Arrival, kGroupArrival);
    if (page.nPageFlags & kPageDoorLock)
        SetupSettingGroup(SettingGroup::DoorLock, kGroupDoorLock);
    if (page.nPageFlags & kPageTrap)
        SetupSettingGroup(SettingGroup::Trap, kGroupTrap);
    if (page.nPageFlags & kPageTrapLevel)
        SetupSettingGroup(SettingGroup::TrapLevel, kGroupTrapLevel);
    if (page.nPageFlags & kPageStairDirection)
        SetupSettingGroup(SettingGroup::StairDirection, kGroupStairDirection);
    if (bHighWall)
        SetupLowerWall();
    // Filling waits until the last group is set up, because it goes by m_nSetupFlags and by the
    // groups in m_groups.
    FillControls();
}

void CMapObjectPropertiesDlg::SetupPreview()
{
    if (g_pMainFrame)
        g_pMainFrame->AttachGameWnd(m_pPreview, false);
    else
        m_pPreview->AttachGame(m_pGame, false);
    // This bit also makes m_nSetupFlags non-zero, which keeps OnInitDialog from setting up twice
    // even for a kind that has only the preview.
    m_nSetupFlags |= kGroupPreview;
}

// The context is synchronised first because Create reads it. A group that makes no widget is still
// kept, so it takes part in filling, checking and closing; if no group is made, its bit stays
// clear.
void CMapObjectPropertiesDlg::SetupSettingGroup(SettingGroup group, uint32_t nBit)
{
    std::unique_ptr<CPropertyGroup> pGroup = CreateSettingGroup(group);
    if (!pGroup)
        return;
    SyncContext();
    QWidget* pWidget = pGroup->Create(this, m_context);
    if (pWidget)
        m_pGroupColumn->addWidget(pWidget);
    m_groups.push_back({nBit, std::move(pGroup)});
    m_nSetupFlags |= nBit;
}

// The context holds its own copy of the object pointer, which goes stale when m_pObject changes.
void CMapObjectPropertiesDlg::SyncContext()
{
    m_context.pObject = m_pObject;
}

// Fills in the order of bits, not in the order the groups were made. A bit whose group was not set
// up is passed over, so callers can name groups that may be absent.
void CMapObjectPropertiesDlg::FillSettingGroups(std::initializer_list<uint32_t> bits)
{
    SyncContext();
    for (uint32_t nBit : bits)
        for (Group& group : m_groups)
            if (group.nBit == nBit)
                group.pGroup->Fill();
}

void CMapObjectPropertiesDlg::FillControls()
{
    if (m_nSetupFlags & kGroupPalette)
        FillPalettes();
    if (m_nSetupFlags & kGroupSecondary)
        FillSecondary();
    if (m_nSetupFlags & kGroupLowerWall)
        FillLowerWall();
    // An item pile has no identity controls, so the identity branch below does not reach its list.
    if (!m_pType && !m_bIsMonster)
        FillSettingGroups({kGroupItemList});
    if (m_nSetupFlags & kGroupIdentity)
    {
        FillIdentity();
        if (m_pType)
            FillSettingGroups({kGroupItemList, kGroupNpc, kGroupIngredient, kGroupTarget});
        if (m_nSetupFlags & kGroupScript)
        {
            FillScript();
            FillPossibleEvents();
        }
        FillSettingGroups(
            {kGroupText, kGroupArrival, kGroupDoorLock, kGroupTrap, kGroupTrapLevel, kGroupStairDirection});
    }
    if (m_bIsMonster)
        FillMonster();
}

// Rebuilds the cell that shows the object. On a surface map both coordinates are first shifted by
// 7, so cell (10, 20) becomes (17, 27); a side from 0 to 3 then moves on to the neighbour in that
// direction. A monster stands in the cell itself, so its side is ignored.
void CMapObjectPropertiesDlg::RefreshCell()
{
    if (g_pMainFrame)
        g_pMainFrame->RedrawTestView();
    if (!m_pScreen || !m_pMap)
        return;
    int x = m_nX;
    int y = m_nY;
    if (m_pMap->IsSurface())
    {
        x += kSurfaceWindowOffset;
        y += kSurfaceWindowOffset;
    }
    if (m_nSide >= 0 && m_nSide < 4 && !m_bIsMonster)
    {
        x += m_pScreen->m_dirX[m_nSide];
        y += m_pScreen->m_dirY[m_nSide];
    }
    if (m_bHighLevel)
        m_pScreen->BuildHighCell(x, y);
    else
        m_pScreen->BuildCell(x, y);
}

// Runs the checks in order and stops at the first that fails, which keeps the dialog open. The id
// and script are written only after the texts, script, id and groups have passed, so a refusal by
// one of these leaves both as they were.
bool CMapObjectPropertiesDlg::CheckOk()
{
    if (!CheckTexts(this))
        return false;
    // Without an object there is no id or script to store, so only the groups and the world are
    // checked.
    if (!m_pObject)
        return CheckGroups() && SavesAsOpened();
    if ((m_nSetupFlags & kGroupScript) && !IsUpToDate())
    {
        ShowPlainMessage("You need to compile/revert the script.");
        return false;
    }
    CEditBox* pId = GetDlgItem<CEditBox>(1060);
    const std::string id = pId ? pId->GetWindowText() : std::string();
    // The text "(unnamed)" counts as no id, and so does a missing id box.
    const bool bUnnamed = id.empty() || id == "(unnamed)";
    if (!bUnnamed)
    {
        if (!IsValidRecordId(id.c_str()))
        {
            ShowPlainMessage(InvalidRecordIdMessage(), pId);
            return false;
        }
        CMapArea* pFoundMap = nullptr;
        CWorld* pWorld = m_pMap ? m_pMap->m_pWorld : nullptr;
        const CMapObject* pFound = pWorld ? pWorld->FindMapObject(id.c_str(), pFoundMap) : nullptr;
        // The id is looked up in the whole world, not just on this map. An unchanged id finds the
        // object itself, which is allowed.
        if (pFound && pFound != m_pObject)
        {
            platform::MessageBox("Another object with the same ID already exists.", "Velmoran Editor",
                                 platform::MessageKind::Stop);
            if (pId)
                pId->setFocus();
            return false;
        }
    }
    if (!CheckGroups())
        return false;
    if (bUnnamed)
        m_pObject->Clear();
    else
        m_pObject->SetName(id.c_str());
    if (m_nSetupFlags & kGroupScript)
        m_pObject->SetScript(GetSelectedScriptId());
    // Comes after the writes, so that the check sees the world with the new id and script in it.
    return SavesAsOpened();
}

// Passes when OnInitDialog has not run, as there is then no baseline to compare with.
bool CMapObjectPropertiesDlg::SavesAsOpened()
{
    return !m_pOpenedWorld || m_pOpenedWorld->Check(this);
}

// Stops at the first group that refuses, so later groups are not asked.
bool CMapObjectPropertiesDlg::CheckGroups()
{
    SyncContext();
    for (Group& group : m_groups)
        if (!group.pGroup->CheckOnOk())
            return false;
    return true;
}

// m_bClosed is set first: it stops OnTimer from ticking the game, makes a further accept do
// nothing, and tells the destructor that the groups have had their OnClose.
void CMapObjectPropertiesDlg::CloseDialog()
{
    m_bClosed = true;
    if (m_pTimer)
        m_pTimer->stop();
    for (Group& group : m_groups)
        group.pGroup->OnClose(true);
    CEditorDlg::accept();
}

void CMapObjectPropertiesDlg::accept()
{
    if (m_bClosed || !CheckOk())
        return;
    CloseDialog();
}

// There is no way out that drops the edits: when a check fails, Esc leaves the dialog open too.
void CMapObjectPropertiesDlg::reject()
{
    // Esc and the close box do what Ok does.
    accept();
}

// The event is accepted only if the dialog did close, now or earlier; ignoring it keeps the window
// open after a failed check.
void CMapObjectPropertiesDlg::closeEvent(QCloseEvent* pEvent)
{
    accept();
    if (m_bClosed)
        pEvent->accept();
    else
        pEvent->ignore();
}
