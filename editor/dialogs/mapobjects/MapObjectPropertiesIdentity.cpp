// Identity, visibility, state and script of the map object properties dialog.
#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/ScriptSelector.h"
#include "editor/dialogs/common/TextLimits.h"
#include "editor/dialogs/mapobjects/MapObjectPropertiesDlg.h"
#include "engine/game/Game.h"
#include "engine/script/EditorScripts.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/ScriptTable.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace
{

// Control ids within the dialog. The set-up methods give them to the controls and the fill methods
// and handlers find the controls again by them through GetDlgItem, so an id must not be used twice
// in one dialog.
constexpr int kIdEdit = 1060;
constexpr int kNidEdit = 1378;
constexpr int kCreateButton = 1404;
constexpr int kDeleteButton = 1406;
constexpr int kVisibleCurrentLabel = 1390;
constexpr int kVisibleDefaultLabel = 1391;
constexpr int kVisibleCurrent = 1372;
constexpr int kVisibleDefault = 1373;
constexpr int kStateCurrentLabel = 1262;
constexpr int kStateCurrent = 1384;
constexpr int kStateDefaultLabel = 1387;
constexpr int kStateDefault = 1386;
constexpr int kEventsLabel = 1393;
constexpr int kEventsText = 1374;
// The object id field shows this many average characters: an id with its world prefix and the frame.
constexpr int kIdFieldChars = 24;

// Events a monster's object receives: hit, spell, use and die.
constexpr uint32_t kMonsterEvents = 120;
// The bits of stepon and stepoff in kEvents. FillPossibleEvents takes them out for blocks that
// stop movement.
constexpr uint32_t kStepEvents = 1 | 2;
// Lines of the possible-events text break after a comma once more characters than this were written.
constexpr int kEventLineLength = 12;

// Ties one bit of an event mask to the word shown for it.
struct EventName
{
    uint32_t nBit;
    const char* pName;
};
// The order here is the order of the words in the label, whatever order the bits were set in.
constexpr EventName kEvents[] = {{1, "stepon"},   {2, "stepoff"}, {4, "itemchange"}, {8, "hit"},
                                 {16, "spell"},   {32, "use"},    {64, "die"},       {128, "equip"},
                                 {256, "remove"}, {512, "arrive"}};

// The words of the state combos: current "on" word, default "on" word, "off" word.
struct StateWords
{
    const char* pCurrentOn;
    const char* pDefaultOn;
    const char* pOff;
};

// Picks the words by kind. The "on" words stand for a clear kObjectOff bit and the "off" word for
// a set one, so a door with the bit set reads "closed". Kinds without a case of their own read
// "on" and "off".
StateWords GetStateWords(int nKind)
{
    switch (nKind)
    {
    case kKindFlower:
    case kKindStand:
        return {"exists", "exists", "missing"};
    case kKindHole:
        return {"exist", "exists", "missing"};
    case kKindDoor:
    case kKindDoorHigh:
        return {"opened", "opened", "closed"};
    case kKindTeleport:
    case kKindWallOfForce:
    case kKindTrap:
        return {"active", "active", "inactive"};
    case kKindStair:
        return {"up", "up", "down"};
    default:
        return {"on", "on", "off"};
    }
}

// Changes one flag and keeps the others: clearing 0x04 in 0x05 leaves 0x01. The operators work on
// int, hence the cast back to a byte.
void SetBit(uint8_t& nFlags, uint8_t nBit, bool bSet)
{
    nFlags = static_cast<uint8_t>(bSet ? (nFlags | nBit) : (nFlags & ~nBit));
}

// An id without a control is passed over, so a caller may name controls that this template did not
// set up.
void SetEnabled(CEditorDlg* pDlg, std::initializer_list<int> ids, bool bEnable)
{
    for (int nId : ids)
        if (QWidget* pControl = pDlg->GetDlgItem(nId))
            pControl->setEnabled(bEnable);
}

// The item data is 1 for the "on" word and 0 for the "off" word, and the handlers compare that
// data, not the text. Refilling changes the current index and so fires the change handlers;
// callers hold m_bFilling set around it.
void FillTwoWords(QComboBox* pCombo, const char* pOn, const char* pOff)
{
    if (!pCombo)
        return;
    pCombo->clear();
    ComboAddItem(pCombo, pOn, uintptr_t{1});
    ComboAddItem(pCombo, pOff, uintptr_t{0});
}

} // namespace

// Joins the words of the set bits with commas and breaks long lines. Mask 15 gives
// "stepon,stepoff," on the first line, because 6 + 7 = 13 characters exceed 12, and
// "itemchange,hit" on the second. Mask 120 stays on one line: only 3 + 5 + 3 = 11 are counted when
// "die" is reached. An empty mask gives an empty text.
std::string CMapObjectPropertiesDlg::FormatPossibleEvents(uint32_t nMask)
{
    std::string text;
    bool bWritten = false;
    int nCount = 0;
    for (const EventName& event : kEvents)
    {
        if (!(nMask & event.nBit))
            continue;
        // The comma is written once a further word is known, so the text does not end in one, and
        // it goes before the break so that it closes the old line.
        if (bWritten)
            text += ',';
        if (nCount > kEventLineLength)
        {
            text += '\n';
            nCount = 0;
        }
        // Only the letters of the words count towards the line length; commas do not.
        text += event.pName;
        nCount += static_cast<int>(std::strlen(event.pName));
        bWritten = true;
    }
    return text;
}

// Builds rows 0 and 1 of the identity grid and puts it at the top of the group column. It has to
// run before SetupState if the state combos are to line up as row 2 of the same grid. The controls
// stay empty until FillIdentity.
void CMapObjectPropertiesDlg::SetupIdentity()
{
    QGridLayout* pGrid = new QGridLayout;
    pGrid->addWidget(MakeStatic(this, "Object ID:"), 0, 0);
    QWidget* pId = MakeControl(this, {kIdEdit, Ctl::Text, ""});
    DeclareText(pId, "Object ID");
    pId->setMinimumWidth(pId->fontMetrics().averageCharWidth() * kIdFieldChars);
    pGrid->addWidget(pId, 0, 1);
    pGrid->addWidget(MakeStatic(this, "nID:"), 0, 2);
    CEditBox* pNid = static_cast<CEditBox*>(MakeControl(this, {kNidEdit, Ctl::Text, ""}));
    // The number comes from the created map object and is what the cell or monster stores as its
    // link, so it is shown but not typed.
    pNid->setReadOnly(true);
    pGrid->addWidget(pNid, 0, 3);
    QPushButton* pCreate = MakeButton(this, "Create", kCreateButton);
    QPushButton* pDelete = MakeButton(this, "Delete", kDeleteButton);
    pGrid->addWidget(pCreate, 0, 4);
    pGrid->addWidget(pDelete, 0, 5);
    pGrid->addWidget(MakeStatic(this, "Visibility current:", kVisibleCurrentLabel), 1, 0);
    pGrid->addWidget(MakeControl(this, {kVisibleCurrent, Ctl::Combo, ""}), 1, 1);
    pGrid->addWidget(MakeStatic(this, "default:", kVisibleDefaultLabel), 1, 2);
    pGrid->addWidget(MakeControl(this, {kVisibleDefault, Ctl::Combo, ""}), 1, 3);
    m_pIdentityGrid = pGrid;
    m_pGroupColumn->insertLayout(0, pGrid);

    connect(pCreate, &QPushButton::clicked, this, [this] { OnCreate(); });
    connect(pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(GetDlgItem<QComboBox>(kVisibleCurrent), &QComboBox::currentIndexChanged, this,
            [this] { OnVisibleCurrentChange(); });
    connect(GetDlgItem<QComboBox>(kVisibleDefault), &QComboBox::currentIndexChanged, this,
            [this] { OnVisibleDefaultChange(); });
    // FillSettingGroups and the other methods go by these bits, so a bit is set once the controls
    // of its group exist.
    m_nSetupFlags |= kGroupIdentity;
}

// Adds the state combos as row 2 of the identity grid. Without an identity group it makes a grid
// of its own at the top of the column, where the unused rows 0 and 1 take no space of their own.
// The label is the state label of the kind, such as "X" giving "X current:".
void CMapObjectPropertiesDlg::SetupState(const char* pLabel)
{
    QGridLayout* pGrid = m_pIdentityGrid ? m_pIdentityGrid : new QGridLayout;
    if (!m_pIdentityGrid)
        m_pGroupColumn->insertLayout(0, pGrid);
    const QString label = QString::fromLatin1(pLabel) + " current:";
    // The temporary Latin-1 bytes live until the end of this statement, which covers the call that
    // reads them.
    pGrid->addWidget(MakeStatic(this, label.toLatin1().constData(), kStateCurrentLabel), 2, 0);
    pGrid->addWidget(MakeControl(this, {kStateCurrent, Ctl::Combo, ""}), 2, 1);
    pGrid->addWidget(MakeStatic(this, "default:", kStateDefaultLabel), 2, 2);
    pGrid->addWidget(MakeControl(this, {kStateDefault, Ctl::Combo, ""}), 2, 3);
    connect(GetDlgItem<QComboBox>(kStateCurrent), &QComboBox::currentIndexChanged, this,
            [this] { OnStateCurrentChange(); });
    connect(GetDlgItem<QComboBox>(kStateDefault), &QComboBox::currentIndexChanged, this,
            [this] { OnStateDefaultChange(); });
    m_nSetupFlags |= kGroupState;
}

// Lays out the events line, the script row and the code pane, then attaches the inherited script
// pane to the controls. The stretch of 1 lets this pane take the spare height of the group column.
void CMapObjectPropertiesDlg::SetupScript()
{
    QVBoxLayout* pPane = new QVBoxLayout;
    QHBoxLayout* pEvents = new QHBoxLayout;
    pEvents->addWidget(MakeStatic(this, "Possible events:", kEventsLabel));
    pEvents->addWidget(MakeStatic(this, "", kEventsText), 1);
    pPane->addLayout(pEvents);
    pPane->addLayout(MakeScriptPaneExRow(this));
    AddScriptPaneControls(this, pPane, "Compiled size:");
    m_pGroupColumn->addLayout(pPane, 1);
    Create(this, kScriptKindMapObject);

    // Qt calls slots in the order of connection. What the pane connects to this combo in the calls
    // above therefore runs before OnScriptSelChange, which counts on the selected script being
    // shown already.
    connect(GetDlgItem<QComboBox>(kScriptComboId), &QComboBox::currentIndexChanged, this,
            [this] { OnScriptSelChange(); });
    connect(GetDlgItem<QPushButton>(kScriptPaneNewId), &QPushButton::clicked, this,
            [this] { OnNewScript(); });
    connect(GetDlgItem<QPushButton>(kScriptPaneCloneId), &QPushButton::clicked, this,
            [this] { OnCloneScript(); });
    m_nSetupFlags |= kGroupScript;
}

// Reads the slot being edited: a face of the high or base cell for sides 0 to 3, and the block
// slot for any other side. Without the cell it returns 0, which callers take as "no object".
uint8_t CMapObjectPropertiesDlg::GetCellObjectId() const
{
    const bool bSide = m_nSide >= 0 && m_nSide < 4;
    if (m_bHighLevel)
        return m_pHighCell ? (bSide ? m_pHighCell->m_faceObjects[m_nSide] : m_pHighCell->m_nBlockObject) : 0;
    return m_pBaseCell ? (bSide ? m_pBaseCell->m_faceObjects[m_nSide] : m_pBaseCell->m_nBlockObject) : 0;
}

// Writes the slot that GetCellObjectId reads, so both must choose it in the same way. Each
// conditional yields the field itself, not a copy, and the assignment goes into the cell. Without
// the cell nothing is written.
void CMapObjectPropertiesDlg::SetCellObjectId(uint8_t nId)
{
    const bool bSide = m_nSide >= 0 && m_nSide < 4;
    if (m_bHighLevel && m_pHighCell)
        (bSide ? m_pHighCell->m_faceObjects[m_nSide] : m_pHighCell->m_nBlockObject) = nId;
    else if (!m_bHighLevel && m_pBaseCell)
        (bSide ? m_pBaseCell->m_faceObjects[m_nSide] : m_pBaseCell->m_nBlockObject) = nId;
}

// Finds the object again from the stored id and brings the members, the script host and the
// controls into line with it. The other fill methods read m_pObject, so this one has to come
// before them.
void CMapObjectPropertiesDlg::FillIdentity()
{
    // A monster carries the link to its object itself; other objects are linked from the cell.
    const uint8_t nId = m_bIsMonster ? m_pMonster->m_nLinkedObject : GetCellObjectId();
    m_pObject = nId && m_pMap ? m_pMap->FindMapObject(nId) : nullptr;
    if (m_pObject && m_pGame)
    {
        if (m_bIsMonster)
            EditorScripts(m_pGame).Host().SetEventContext(0, m_pObject, m_pMap, m_pMonster, 1);
        else
            EditorScripts(m_pGame).Host().SetEventContextEx(0, m_pObject, m_pMap, m_pBaseCell, m_pType, 0, 0,
                                                            -1, 1, 1);
    }
    // An object can only have been found through m_pMap, so the map needs no check of its own
    // here.
    m_pItemPile =
        m_pObject && m_pObject->m_nItemPile ? m_pMap->FindItemPile(m_pObject->m_nItemPile) : nullptr;
    SyncContext();

    // Filling and selecting fire currentIndexChanged. Without this flag the handlers would write
    // half-filled combos back into the object's flags.
    m_bFilling = true;
    QComboBox* pCurrent = GetDlgItem<QComboBox>(kVisibleCurrent);
    QComboBox* pDefault = GetDlgItem<QComboBox>(kVisibleDefault);
    FillTwoWords(pCurrent, "yes", "no");
    FillTwoWords(pDefault, "yes", "no");
    // The conditional applies to the whole "or" expression: with no object the combo shows "yes",
    // otherwise the bit decides. The default combo reads m_nInitialFlags in the same way.
    ComboSelectByData(pCurrent, !m_pObject || (m_pObject->m_nFlags & kObjectVisible) ? 1u : 0u);
    ComboSelectByData(pDefault, !m_pObject || (m_pObject->m_nInitialFlags & kObjectVisible) ? 1u : 0u);
    m_bFilling = false;

    CEditBox* pIdEdit = GetDlgItem<CEditBox>(kIdEdit);
    CEditBox* pNid = GetDlgItem<CEditBox>(kNidEdit);
    if (m_pObject)
    {
        const char* pName = m_pObject->GetName();
        pIdEdit->SetText(pName && pName[0] ? pName : "(unnamed)");
        pNid->SetText(std::to_string(m_pObject->m_nId).c_str());
    }
    else
    {
        pIdEdit->SetText("");
        pNid->SetText("");
    }
    // A cell id that names no object of the map leaves the controls as for no object: no handler acts on
    // a missing object.
    EnableIdentity(m_pObject != nullptr);
    // Comes last because FillState reads the m_pObject set above.
    if (m_nSetupFlags & kGroupState)
        FillState();
}

// Create is enabled exactly when there is no object, and the identity fields when there is one.
void CMapObjectPropertiesDlg::EnableIdentity(bool bHasObject)
{
    SetEnabled(
        this,
        {kIdEdit, kNidEdit, kVisibleCurrentLabel, kVisibleDefaultLabel, kVisibleCurrent, kVisibleDefault},
        bHasObject);
    // For a monster that has an object, Delete is left as it was; OnCreate enables it separately.
    // Without an object it is disabled for monsters too.
    if (!m_bIsMonster || !bHasObject)
        SetEnabled(this, {kDeleteButton}, bHasObject);
    SetEnabled(this, {kCreateButton}, !bHasObject);
}

void CMapObjectPropertiesDlg::EnableState(bool bEnable)
{
    SetEnabled(this, {kStateCurrentLabel, kStateCurrent, kStateDefaultLabel, kStateDefault}, bEnable);
}

// Fills the words for the kind and selects by kObjectOff, which is inverted: a clear bit selects
// data 1, the "on" word. A door whose m_nFlags has the bit set gets data 0, "closed". With no
// object "on" is shown and the controls are disabled.
void CMapObjectPropertiesDlg::FillState()
{
    const StateWords words = GetStateWords(GetKind());
    QComboBox* pCurrent = GetDlgItem<QComboBox>(kStateCurrent);
    QComboBox* pDefault = GetDlgItem<QComboBox>(kStateDefault);
    m_bFilling = true;
    FillTwoWords(pCurrent, words.pCurrentOn, words.pOff);
    FillTwoWords(pDefault, words.pDefaultOn, words.pOff);
    ComboSelectByData(pCurrent, !m_pObject || !(m_pObject->m_nFlags & kObjectOff) ? 1u : 0u);
    ComboSelectByData(pDefault, !m_pObject || !(m_pObject->m_nInitialFlags & kObjectOff) ? 1u : 0u);
    m_bFilling = false;
    EnableState(m_pObject != nullptr);
}

// Shows the script of the object, or disables the pane when there is no object. The flag keeps
// OnScriptSelChange from storing a script while the combo is being refilled.
void CMapObjectPropertiesDlg::FillScript()
{
    m_bFilling = true;
    if (m_pObject)
    {
        const char* pScript = m_pObject->GetScript();
        Fill(pScript);
        ShowCode();
        // An object may have no script; its id is then null or empty, and both are handled alike.
        if (!pScript || !pScript[0])
            Clear();
    }
    else
    {
        Fill(nullptr);
        DisableAll();
    }
    m_bFilling = false;
}

// Shows which events the object's script can receive. Monsters use the fixed mask; other objects
// take the mask of their kind. The label is filled even without an object, but then appears
// disabled.
void CMapObjectPropertiesDlg::FillPossibleEvents()
{
    SetEnabled(this, {kEventsLabel, kEventsText}, m_pObject != nullptr);
    uint32_t nMask = kMonsterEvents;
    if (!m_bIsMonster)
    {
        const int nKind = GetKind();
        // The game's own type table comes first; the static row of the kind serves when there is
        // no game.
        nMask = m_pGame ? m_pGame->m_MapObjectTypes.GetKindInfo(nKind).m_nEventMask
                        : CMapObjectTypes::KindRow(nKind).m_nEventMask;
        // A block that stops movement cannot be stepped on. A mask of 39 (1 + 2 + 4 + 32) becomes
        // 36 and reads "itemchange,use".
        if ((nKind == kKindBlock || nKind == kKindBlockHigh || nKind == kKindBlockAnim) && m_pType &&
            (m_pType->m_nTypeFlags & kTypeFlagBlocksMovement))
            nMask &= ~kStepEvents;
    }
    if (QLabel* pText = GetDlgItem<QLabel>(kEventsText))
        pText->setText(QString::fromLatin1(FormatPossibleEvents(nMask).c_str()));
}

// Creates an object, links it to the monster or cell by its id, and refills the groups that depend
// on it. An object already present is kept, and a failed creation leaves the dialog as it was.
void CMapObjectPropertiesDlg::OnCreate()
{
    if (m_pObject || !m_pMap)
        return;
    // Ids 1..255: with all of them in use nothing is created.
    if (m_pMap->m_MapObjects.GetCount() >= 255)
        return;
    // A monster's object gets no map position, since it is reached through the monster's link and
    // not through a cell.
    CMapObject* pObject =
        m_bIsMonster ? m_pMap->CreateMapObject(kObjectClassMonster, kObjectNoPosition, kObjectNoPosition)
                     : m_pMap->CreateMapObject(kObjectClassObject, m_nX, m_nY);
    if (!pObject)
        return;
    // Id 0 means "no object" in cells and monsters, so such an object could not be linked. It is
    // taken out of the map's list before it is deleted, so that the list keeps no pointer to freed
    // memory. Going backwards keeps the remaining indexes valid after a removal.
    if (pObject->m_nId == 0)
    {
        for (int i = m_pMap->m_MapObjects.GetCount() - 1; i >= 0; --i)
            if (m_pMap->m_MapObjects.GetAt(i) == pObject)
                m_pMap->m_MapObjects.RemoveAt(i);
        delete pObject;
        return;
    }
    // Must precede the refills below, which work on m_pObject.
    m_pObject = pObject;
    SyncContext();
    if (m_bIsMonster)
    {
        m_pMonster->m_nLinkedObject = pObject->m_nId;
        if (m_pGame)
            EditorScripts(m_pGame).Host().SetEventContext(0, pObject, m_pMap, m_pMonster, 1);
    }
    else
    {
        SetCellObjectId(pObject->m_nId);
        if (m_pGame)
            EditorScripts(m_pGame).Host().SetEventContextEx(0, pObject, m_pMap, nullptr, m_pType, 0, 0, -1, 1,
                                                            1);
    }
    GetDlgItem<CEditBox>(kIdEdit)->SetText("(unnamed)");
    GetDlgItem<CEditBox>(kNidEdit)->SetText(std::to_string(pObject->m_nId).c_str());
    EnableIdentity(true);
    // EnableIdentity leaves Delete alone for a monster with an object, so the button is enabled
    // here.
    SetEnabled(this, {kDeleteButton}, true);
    if (m_nSetupFlags & kGroupState)
        EnableState(true);
    // The groups that need an object show the new one.
    FillSettingGroups({kGroupNpc, kGroupIngredient, kGroupTarget, kGroupText, kGroupArrival, kGroupDoorLock,
                       kGroupTrap, kGroupTrapLevel});
    if (m_nSetupFlags & kGroupScript)
    {
        FillScript();
        FillPossibleEvents();
    }
    RefreshCell();
    update();
}

// Asks first, then deletes the object, drops the pointers and links to it, and refills the groups
// as for no object.
void CMapObjectPropertiesDlg::OnDelete()
{
    if (!m_pObject || !m_pMap)
        return;
    if (platform::MessageBox("Are you sure you want to delete this object?", "Velmoran Editor",
                             platform::MessageKind::Question) != platform::MessageButton::Yes)
        return;
    // The id is read while the object still exists. Both pointers are dropped straight after,
    // before any refill could follow them.
    m_pMap->DeleteMapObject(m_pObject->m_nId);
    m_pObject = nullptr;
    m_pItemPile = nullptr;
    SyncContext();
    // Takes the deleted object out of the event context that FillIdentity or OnCreate had given
    // the script host.
    if (m_pGame)
        EditorScripts(m_pGame).Host().SetEventContext(0, nullptr, nullptr, nullptr, 1);
    // The stored id goes back to 0 so that the monster or cell does not name an object that is
    // gone.
    if (m_bIsMonster)
        m_pMonster->m_nLinkedObject = 0;
    else
        SetCellObjectId(0);
    GetDlgItem<CEditBox>(kIdEdit)->SetText("");
    GetDlgItem<CEditBox>(kNidEdit)->SetText("");
    EnableIdentity(false);
    if (m_nSetupFlags & kGroupState)
        EnableState(false);
    // Unlike after Create, the item list is refilled as well, because m_pItemPile has just become
    // null.
    FillSettingGroups({kGroupItemList, kGroupNpc, kGroupIngredient, kGroupTarget, kGroupText, kGroupArrival,
                       kGroupDoorLock, kGroupTrap, kGroupTrapLevel});
    if (m_nSetupFlags & kGroupScript)
    {
        FillScript();
        FillPossibleEvents();
    }
    RefreshCell();
}

// Changes the current flags and refreshes the preview, which shows the current state.
void CMapObjectPropertiesDlg::OnVisibleCurrentChange()
{
    if (m_bFilling || !m_pObject)
        return;
    SetBit(m_pObject->m_nFlags, kObjectVisible, ComboGetSelData(GetDlgItem<QComboBox>(kVisibleCurrent)) == 1);
    RefreshCell();
}

// Changes only the initial flags, so the preview needs no refresh.
void CMapObjectPropertiesDlg::OnVisibleDefaultChange()
{
    if (m_bFilling || !m_pObject)
        return;
    SetBit(m_pObject->m_nInitialFlags, kObjectVisible,
           ComboGetSelData(GetDlgItem<QComboBox>(kVisibleDefault)) == 1);
}

// Compares with 0, not 1, because the bit means "off": choosing "closed" for a door sets
// kObjectOff.
void CMapObjectPropertiesDlg::OnStateCurrentChange()
{
    if (m_bFilling || !m_pObject)
        return;
    SetBit(m_pObject->m_nFlags, kObjectOff, ComboGetSelData(GetDlgItem<QComboBox>(kStateCurrent)) == 0);
    RefreshCell();
}

void CMapObjectPropertiesDlg::OnStateDefaultChange()
{
    if (m_bFilling || !m_pObject)
        return;
    SetBit(m_pObject->m_nInitialFlags, kObjectOff,
           ComboGetSelData(GetDlgItem<QComboBox>(kStateDefault)) == 0);
}

// The combo keeps the address of the id text as item data. A null or empty text means no script,
// and both come back as null so that callers need one test.
const char* CMapObjectPropertiesDlg::GetSelectedScriptId() const
{
    const char* pId = reinterpret_cast<const char*>(ComboGetSelData(GetDlgItem<QComboBox>(kScriptComboId)));
    return pId && pId[0] ? pId : nullptr;
}

void CMapObjectPropertiesDlg::OnNewScript()
{
    UseNewScript(OnNew());
}

void CMapObjectPropertiesDlg::OnCloneScript()
{
    UseNewScript(OnClone());
}

// Stores the script in the object first, then refills the combo from what the object now holds, so
// that the new id is listed and selected. The flag stops OnScriptSelChange from storing it a
// second time.
void CMapObjectPropertiesDlg::UseNewScript(const CScript* pScript)
{
    // A cancelled prompt changes nothing.
    if (!pScript || !m_pObject)
        return;
    m_pObject->SetScript(pScript->GetId().GetName());
    m_bFilling = true;
    Fill(m_pObject->GetScript());
    m_bFilling = false;
    if (QWidget* pEdit = GetDlgItem(kScriptEditId))
        pEdit->setFocus();
}

void CMapObjectPropertiesDlg::OnScriptSelChange()
{
    // The pane has shown the selected script already.
    if (m_bFilling || !m_pObject)
        return;
    const char* pId = GetSelectedScriptId();
    // Null is passed on when the entry without a script is chosen; the focus then stays on the
    // combo.
    m_pObject->SetScript(pId);
    if (pId)
        if (QWidget* pEdit = GetDlgItem(kScriptEditId))
            pEdit->setFocus();
}
