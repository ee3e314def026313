/*
 * Edits one monster type, either a creature or a city NPC, on a private working copy that the
 * opener reads after OK. The base type's kind picks which of two control sets is built; the
 * bindings then move most values between controls and copy. Level, automatic stats, NPC and
 * palette bypass the bindings and are written to the copy as they change. Controls must be built
 * before they are bound or connected, and OnInitDialog fills them with signals held back where a
 * handler would run too early. NPC types edited or created from here go into the game's table at
 * once.
 */
#include "editor/dialogs/monsters/MonsterTypeDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/EffectEntryList.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/monsters/ManageMonsterTypesDlg.h"
#include "editor/dialogs/npc/NpcTypeDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace
{

constexpr int kIdCtl = 1060;
constexpr int kNameCtl = 1007;
constexpr int kLevelCtl = 1022;
constexpr int kKindCtl = 1052;
constexpr int kEssentialCtl = 1054;
constexpr int kAggressiveCtl = 1055;
constexpr int kTeleportCtl = 1066;
constexpr int kNpcCtl = 1057;
constexpr int kEditNpcCtl = 1408;
constexpr int kNewNpcCtl = 1410;
constexpr int kAutoStatsCtl = 1045;
constexpr int kAttackModeCtl = 1467;
constexpr int kPaletteListCtl = 1011;
constexpr int kNewPaletteCtl = 1001;
constexpr int kModifyPaletteCtl = 1002;
constexpr int kDeletePaletteCtl = 1003;
constexpr int kClonePaletteCtl = 1004;
constexpr int kPreviewCtl = 1059;
constexpr int kItemListCtl = 1027;
constexpr int kAddItemCtl = 1028;
constexpr int kEditItemCtl = 1029;
constexpr int kRemoveItemCtl = 1030;
constexpr int kCloneItemCtl = 1037;
constexpr int kStandCtl = 1587;
constexpr int kPerceptionCtl = 1008;
constexpr EffectListIds kEffectIds = {1031, 1032, 1033, 1034, 1036};

constexpr int kMonsterTypeUsage = 1;
constexpr int kPaletteDialogFourFrames = 0;
constexpr int kMaxPerception = 100;
// These bits share m_nFlags with the essential and aggressive flags, so a new flag needs a bit
// that none of them uses.
constexpr uint8_t kFlagAutoStats = 0x08;
constexpr uint8_t kFlagStandStill = 0x10;
constexpr uint8_t kFlagTeleport = 0x20;
// A city NPC's palette frames: "*back1", "*side1", "*forw1", "*forw2"; its picture is "*forw1".
constexpr std::array<int, 4> kCityNpcPaletteSlots = {0, 3, 6, 7};
constexpr int kCityNpcPictureSlot = 6;
// The slots that a creature's frames and a proposed palette id come from.
constexpr int kCreatureFrameSlots = 7;

// The stat edits in the order of the stats.
constexpr std::array<CtlRow, kMonsterStatCount> kStatRows = {{{1046, Ctl::Number, "Mindam:"},
                                                              {1047, Ctl::Number, "Maxdam:"},
                                                              {1048, Ctl::Number, "AC:"},
                                                              {1049, Ctl::Number, "HP:"},
                                                              {1050, Ctl::Number, "XP:"},
                                                              {1061, Ctl::Number, "Str:"},
                                                              {1062, Ctl::Number, "Dex:"},
                                                              {1063, Ctl::Number, "End:"},
                                                              {1051, Ctl::Number, "Int:"},
                                                              {1064, Ctl::Number, "Per:"}}};

struct Choice
{
    uint8_t nValue;
    const char* pText;
};
// The creature controls pick entries by position and offer the first three, so the order matters.
// The fourth is there for GetMonsterKindName, since a city NPC has no kind combo.
constexpr Choice kKinds[] = {{1, "humanoid"}, {2, "creature"}, {3, "undead"}, {4, "city npc"}};
constexpr Choice kAttackModes[] = {{1, "melee"}, {2, "throw"}, {3, "spell"}, {4, "melee/spell"}};

const EditRules kRules = {
    .nIdCtl = kIdCtl,
    .nNameCtl = kNameCtl,
    .pEmptyId = "The ID mustn't be empty.",
    .pDuplicateId = "Another monster type already exists with the same ID.",
};

// The slot's picture id; null for an empty slot and outside the base type's slots.
const char* SlotPicture(const CBaseMonsterType* pBase, int nSlot)
{
    return pBase && nSlot < pBase->GetSlotCount() ? pBase->GetPictureSlot(nSlot) : nullptr;
}

QGroupBox* MakeGroup(QWidget* pParent, const char* pTitle, QLayout* pContent)
{
    // setLayout gives the layout to the group box, which also becomes the parent of the widgets
    // placed in it.
    QGroupBox* pGroup = new QGroupBox(pTitle, pParent);
    pGroup->setLayout(pContent);
    return pGroup;
}

// A list with its buttons in a row below it.
QVBoxLayout* ListWithButtons(QWidget* pList, std::initializer_list<QPushButton*> buttons)
{
    QVBoxLayout* pColumn = new QVBoxLayout;
    pColumn->addWidget(pList);
    QHBoxLayout* pRow = new QHBoxLayout;
    for (QPushButton* pButton : buttons)
        pRow->addWidget(pButton);
    pColumn->addLayout(pRow);
    return pColumn;
}

void AddChoices(QComboBox* pCombo, std::initializer_list<Choice> choices)
{
    for (const Choice& choice : choices)
        ComboAddItem(pCombo, choice.pText, uintptr_t(choice.nValue));
}

} // namespace

// Also supplies the type column of the monster type manager. A kind that isn't in the table gives
// an empty text.
const char* GetMonsterKindName(int nKind)
{
    for (const Choice& kind : kKinds)
    {
        if (kind.nValue == nKind)
            return kind.pText;
    }
    return "";
}

// A null pMonsterType means a new record. The original is never written here; it is kept to tell
// the record from others in the id check and the world check.
CMonsterTypeDlg::CMonsterTypeDlg(QWidget* pParent, const CBaseMonsterType* pBaseType,
                                 const CMonsterType* pMonsterType)
    : CRecordEditDlg(pParent, pMonsterType == nullptr, kRules), m_pBaseType(pBaseType),
      m_pWork(std::make_unique<CMonsterType>()), m_pOriginal(pMonsterType),
      m_bCityNpc(pBaseType && pBaseType->m_nKind == kMonsterKindCityNpc),
      m_pPaletteList(new CXListCtrl(this, false)), m_pItemList(new CXListCtrl(this, false)),
      m_pPreview(new CPictureCtrl(this)), m_pNpcCombo(new CAutoWidthComboBox(true, this))
{
    // Owner and base type are in place before the contents are copied in. A new type skips the
    // copy and starts from the defaults of CMonsterType.
    m_pWork->SetOwner(CEditorDlg::m_pGame);
    if (pBaseType)
        m_pWork->SetBaseType(pBaseType);
    if (pMonsterType)
        m_pWork->CopyFrom(*pMonsterType);
    setWindowTitle(m_bCityNpc ? " Velmoran Editor - City npc type" : " Velmoran Editor - Monster type");
    m_pPaletteList->setObjectName(QString::number(kPaletteListCtl));
    m_pItemList->setObjectName(QString::number(kItemListCtl));
    m_pPreview->setObjectName(QString::number(kPreviewCtl));
    m_pPreview->setMinimumSize(120, 120);
    m_pNpcCombo->setObjectName(QString::number(kNpcCtl));
    // The bindings and the button connections below look controls up by id, so one of the two sets
    // has to exist by then. Both sets contain all the buttons connected below.
    if (m_bCityNpc)
        BuildCityNpcControls();
    else
        BuildCreatureControls();
    AddOkCancel(this, m_pLayout);
    BindFields();

    // The loop appends "id" and "name" as columns 0 and 1, which is why the next three are
    // inserted at 2, 3 and 4.
    for (const char* pHeading : {"id", "name"})
        ListInsertColumn(m_pItemList, Qt::AlignCenter, pHeading, m_pItemList->columnCount(), 100);
    ListInsertColumn(m_pItemList, Qt::AlignCenter, "%", 2, 30);
    ListInsertColumn(m_pItemList, Qt::AlignCenter, "cond", 3, 50);
    ListInsertColumn(m_pItemList, Qt::AlignCenter, "count", 4, 40);

    connect(m_pPaletteList, &CXListCtrl::ItemChanged, this, [this] { OnPaletteChanged(); });
    connect(m_pItemList, &CXListCtrl::ItemChanged, this, [this] { UpdateItemButtons(); });
    connect(m_pNpcCombo, &QComboBox::currentIndexChanged, this, [this] { OnNpcChanged(); });
    // Delete and Clone are not in this table because they call the palette list's own actions
    // directly and need a follow-up step, which the lambdas below add.
    const std::pair<int, void (CMonsterTypeDlg::*)()> handlers[] = {
        {kNewPaletteCtl, &CMonsterTypeDlg::OnNewPalette},
        {kModifyPaletteCtl, &CMonsterTypeDlg::OnModifyPalette},
        {kAddItemCtl, &CMonsterTypeDlg::OnAddItem},
        {kEditItemCtl, &CMonsterTypeDlg::OnEditItem},
        {kRemoveItemCtl, &CMonsterTypeDlg::OnRemoveItem},
        {kCloneItemCtl, &CMonsterTypeDlg::OnCloneItem},
        {kEditNpcCtl, &CMonsterTypeDlg::OnEditNpc},
        {kNewNpcCtl, &CMonsterTypeDlg::OnNewNpc},
    };
    for (const auto& [nId, handler] : handlers)
        connect(GetDlgItem<QPushButton>(nId), &QPushButton::clicked, this, handler);
    connect(GetDlgItem<QPushButton>(kDeletePaletteCtl), &QPushButton::clicked, this,
            [this]
            {
                // The list then shows the monster type's palette again, or the base palette once it is gone.
                const std::string chosen = TextOrEmpty(m_pWork->GetPaletteId());
                // The id was copied into a string first: if the deletion moves the list's current
                // row, OnPaletteChanged writes another palette id into the working copy.
                OnDelete();
                // Fill selects the remembered palette, and AfterPaletteAction then brings the
                // working copy and the preview in line with what the list really shows.
                Fill(chosen.c_str());
                AfterPaletteAction();
            });
    connect(GetDlgItem<QPushButton>(kClonePaletteCtl), &QPushButton::clicked, this,
            [this]
            {
                OnClone();
                AfterPaletteAction();
            });
}

CMonsterTypeDlg::~CMonsterTypeDlg() = default;

QLayout* CMonsterTypeDlg::BuildNpcRow()
{
    QHBoxLayout* pRow = new QHBoxLayout;
    pRow->addWidget(MakeStatic(this, "NPC:"));
    pRow->addWidget(m_pNpcCombo, 1);
    pRow->addWidget(MakeButton(this, "Edit NPC", kEditNpcCtl));
    pRow->addWidget(MakeButton(this, "New NPC", kNewNpcCtl));
    return pRow;
}

QLayout* CMonsterTypeDlg::BuildPictureAndPalettes()
{
    QHBoxLayout* pRow = new QHBoxLayout;
    if (m_bCityNpc)
    {
        QVBoxLayout* pPicture = new QVBoxLayout;
        pPicture->addWidget(m_pPreview);
        pRow->addWidget(MakeGroup(this, "Picture", pPicture));
    }
    else
    {
        QVBoxLayout* pPicture = new QVBoxLayout;
        pPicture->addWidget(MakeStatic(this, "Monster type picture:"));
        pPicture->addWidget(m_pPreview, 1);
        pRow->addLayout(pPicture);
    }
    pRow->addWidget(MakeGroup(this, "Palette",
                              ListWithButtons(m_pPaletteList, {MakeButton(this, "Add", kNewPaletteCtl),
                                                               MakeButton(this, "Edit", kModifyPaletteCtl),
                                                               MakeButton(this, "Delete", kDeletePaletteCtl),
                                                               MakeButton(this, "Clone", kClonePaletteCtl)})),
                    1);
    return pRow;
}

QWidget* CMonsterTypeDlg::BuildItems()
{
    QVBoxLayout* pItems = ListWithButtons(
        m_pItemList, {MakeButton(this, "Add", kAddItemCtl), MakeButton(this, "Edit", kEditItemCtl),
                      MakeButton(this, "Remove", kRemoveItemCtl), MakeButton(this, "Clone", kCloneItemCtl)});
    // Only the city NPC version explains the list as loot for stealing; the list and its buttons
    // are the same for both.
    if (m_bCityNpc)
        pItems->addWidget(MakeStatic(this, "These items can be stolen from the *walking* city npc.\n"));
    return MakeGroup(this, "Items", pItems);
}

void CMonsterTypeDlg::AddIdentityRows(QFormLayout* pForm, const char* pIdLabel, const char* pIdNote,
                                      const char* pNameLabel)
{
    AddRows(pForm, {{kIdCtl, Ctl::Text, pIdLabel}});
    QLabel* pNote = MakeStatic(this, pIdNote);
    pNote->setWordWrap(true);
    pForm->addRow(pNote);
    AddRows(pForm, {{kNameCtl, Ctl::Text, pNameLabel}});
    pForm->addRow(MakeStatic(this, "name: to be displayed in the game."));
}

// pRight may already hold groups, which then stand above the picture and the items: creatures put
// their spells there, city NPCs pass an empty column. The stretch keeps the left groups at the top
// when the right side is taller.
void CMonsterTypeDlg::PlaceColumns(QVBoxLayout* pLeft, QVBoxLayout* pRight)
{
    pLeft->addStretch();
    pRight->addLayout(BuildPictureAndPalettes());
    pRight->addWidget(BuildItems());
    QHBoxLayout* pColumns = new QHBoxLayout;
    pColumns->addLayout(pLeft);
    pColumns->addLayout(pRight, 1);
    m_pLayout->addLayout(pColumns);
}

void CMonsterTypeDlg::BuildCreatureControls()
{
    QFormLayout* pBase = new QFormLayout;
    AddIdentityRows(
        pBase, "id of the monster type:",
        "id: unique identifier of this monster type, can't contain spaces.The monster can be created "
        "(or re-created) by this id.",
        "name of the monster type:");
    AddRows(pBase, {{kLevelCtl, Ctl::Number, "Level:"}});
    CAutoWidthComboBox* pKind = new CAutoWidthComboBox(true, this);
    pKind->setObjectName(QString::number(kKindCtl));
    // "city npc" is left out, as that kind follows from the base type and is set in done().
    AddChoices(pKind, {kKinds[0], kKinds[1], kKinds[2]});
    pBase->addRow("Type:", pKind);
    AddRows(pBase, {{kEssentialCtl, Ctl::Check, "Essential"},
                    {kAggressiveCtl, Ctl::Check, "Agressive"},
                    {kTeleportCtl, Ctl::Check, "Can teleport"}});

    QVBoxLayout* pStats = new QVBoxLayout;
    pStats->addWidget(MakeControl(this, {kAutoStatsCtl, Ctl::Check, "Auto calculate stats"}));
    QHBoxLayout* pStatColumns = new QHBoxLayout;
    QFormLayout* pStatForms[2] = {new QFormLayout, new QFormLayout};
    // Splits the rows into two columns of equal size. With the ten rows listed, i * 2 / 10 is 0
    // for i from 0 to 4 (Mindam to XP) and 1 for i from 5 to 9 (Str to Per).
    for (size_t i = 0; i < kStatRows.size(); ++i)
        pStatForms[i * 2 / kStatRows.size()]->addRow(kStatRows[i].pLabel, MakeControl(this, kStatRows[i]));
    pStatColumns->addLayout(pStatForms[0]);
    pStatColumns->addLayout(pStatForms[1]);
    pStats->addLayout(pStatColumns);
    QFormLayout* pAttack = new QFormLayout;
    AddRows(pAttack, {{kAttackModeCtl, Ctl::Combo, "Attack mode:"}});
    AddChoices(GetDlgItem<QComboBox>(kAttackModeCtl),
               {kAttackModes[0], kAttackModes[1], kAttackModes[2], kAttackModes[3]});
    pStats->addLayout(pAttack);

    QVBoxLayout* pLeft = new QVBoxLayout;
    pLeft->addWidget(MakeGroup(this, "Base info", pBase));
    pLeft->addWidget(MakeGroup(this, "Additional information", BuildNpcRow()));
    pLeft->addWidget(MakeGroup(this, "Stats", pStats));

    // Created for creatures only. OnInitDialog tests this pointer before it touches the effect
    // list or the automatic stats check box.
    m_pEffects = new CEffectEntryList(this, kEffectIds, kMonsterTypeUsage);
    connect(m_pEffects, &CEffectEntryList::EntriesChanged, this, [this] { OnEffectsChanged(); });
    QVBoxLayout* pRight = new QVBoxLayout;
    pRight->addWidget(
        MakeGroup(this, "Spells/abilities",
                  ListWithButtons(m_pEffects->GetList(), {m_pEffects->GetButton(kEffectIds.nAdd),
                                                          m_pEffects->GetButton(kEffectIds.nEdit),
                                                          m_pEffects->GetButton(kEffectIds.nRemove),
                                                          m_pEffects->GetButton(kEffectIds.nClone)})));
    PlaceColumns(pLeft, pRight);

    // textChanged also fires when code sets the text, so OnInitDialog blocks it while it loads the
    // level.
    connect(GetEdit(kLevelCtl), &QLineEdit::textChanged, this, [this] { OnLevelChanged(); });
    // clicked fires for the user's clicks but not for setChecked, so loading the check box in
    // OnInitDialog doesn't recalculate the stats early.
    connect(GetCheck(kAutoStatsCtl), &QCheckBox::clicked, this, [this] { ApplyAutoStats(); });
}

// Builds no kind, level, stat, attack or spell controls, so code that looks those up has to leave
// early for a city NPC, as ApplyAutoStats and OnLevelChanged do.
void CMonsterTypeDlg::BuildCityNpcControls()
{
    QFormLayout* pNpc = new QFormLayout;
    AddIdentityRows(pNpc, "id of the city npc type:",
                    "id: unique identifier of this city npc type, can't contain spaces.The city npc can be "
                    "created (or re-created) by this id.",
                    "name of the city npc type:");
    pNpc->addRow(BuildNpcRow());

    QFormLayout* pOther = new QFormLayout;
    AddRows(pOther, {{kStandCtl, Ctl::Check, "Stand at the position"},
                     {kPerceptionCtl, Ctl::Number, "Perception skill of the npc to avoid stealing:"}});

    QVBoxLayout* pLeft = new QVBoxLayout;
    pLeft->addWidget(MakeGroup(this, "NPC", pNpc));
    pLeft->addWidget(MakeGroup(this, "Other info", pOther));
    PlaceColumns(pLeft, new QVBoxLayout);
}

void CMonsterTypeDlg::BindFields()
{
    // The lambdas keep this reference for as long as the dialog lives, so m_pWork must not be
    // pointed at another object after binding. In each pair the first function loads the control
    // and the second stores its value.
    CMonsterType& work = *m_pWork;
    Bind({kNameCtl, [&work](QWidget* p) { static_cast<CEditBox*>(p)->SetText(work.GetName()); },
          [&work](QWidget* p) { work.SetName(static_cast<CEditBox*>(p)->GetCleanText().c_str()); }});
    if (m_bCityNpc)
    {
        Bind(BindBit(kStandCtl, work.m_nFlags, kFlagStandStill));
        Bind({kPerceptionCtl, [&work](QWidget* p) { static_cast<CEditBox*>(p)->SetLong(work.m_nStealGuard); },
              [&work](QWidget* p) {
                  // The range 0 to 100 passed to GetLong fits into the byte that the value is cast
                  // to.
                  work.m_nStealGuard =
                      static_cast<uint8_t>(static_cast<CEditBox*>(p)->GetLong(0, kMaxPerception));
              }});
        // The fields bound below have no controls in the city NPC version.
        return;
    }
    // Level and the automatic stats flag are not bound here: OnLevelChanged and ApplyAutoStats
    // write them to the working copy, and OnInitDialog loads their controls.
    Bind(BindComboData(kKindCtl, work.m_nKind));
    Bind(BindBit(kEssentialCtl, work.m_nFlags, kMonsterTypeEssential));
    Bind(BindBit(kAggressiveCtl, work.m_nFlags, kMonsterTypeAggressive));
    Bind(BindBit(kTeleportCtl, work.m_nFlags, kFlagTeleport));
    for (size_t i = 0; i < kStatRows.size(); ++i)
        Bind(BindLong(kStatRows[i].nId, work.m_nStats[i]));
    Bind(BindComboData(kAttackModeCtl, work.m_nAttackKind));
}

// Runs in a fixed order: the bound fields first, then the NPC combo and effects, then the layout
// sizes, then the palette and item lists that depend on those sizes, and the level with its stats
// last. Controls are disabled throughout when m_bForeign is set.
bool CMonsterTypeDlg::OnInitDialog()
{
    LoadEffects();
    CRecordEditDlg::OnInitDialog();
    m_pNpcCombo->setEnabled(!m_bForeign);
    GetDlgItem(kNewNpcCtl)->setEnabled(!m_bForeign);
    FillNpcCombo();
    if (m_pEffects)
    {
        // Only the mark is set here. The stats follow at the end, once the level edit holds its
        // value.
        GetCheck(kAutoStatsCtl)->setChecked((m_pWork->m_nFlags & kFlagAutoStats) != 0);
        GetCheck(kAutoStatsCtl)->setEnabled(!m_bForeign);
        m_pEffects->SetReadOnly(m_bForeign);
        m_pEffects->FillEntries(nullptr);
        // horizontalHeaderItem returns null for a column without a header item, hence the test.
        if (QTableWidgetItem* pHeading = m_pEffects->GetList()->horizontalHeaderItem(1))
            pHeading->setText("value");
    }
    // The lists get their sizes from the layout before their columns are fitted to them.
    adjustSize();
    // Makes the layout take effect now instead of with a later event, so the preview and the
    // columns are measured at their real sizes.
    layout()->activate();
    m_pPreview->UpdateRects();
    // The palette handling wants a base type it can change, while this dialog holds it as const,
    // hence the cast.
    Init(this, m_pPaletteList, GetDlgItem<QPushButton>(kNewPaletteCtl),
         GetDlgItem<QPushButton>(kModifyPaletteCtl), GetDlgItem<QPushButton>(kDeletePaletteCtl),
         GetDlgItem<QPushButton>(kClonePaletteCtl), const_cast<CBaseMonsterType*>(m_pBaseType), kMonsterType);
    // The working copy is private to this dialog, so a palette renamed from here has to be renamed
    // in it explicitly or it would keep the old id.
    m_onRenamed = [this](const char* pOldId, const char* pNewId) { RenamePalette(*m_pWork, pOldId, pNewId); };
    Fill(TextOrEmpty(m_pWork->GetPaletteId()));
    // Called directly so that the preview and the buttons are right even if filling the list sent
    // no change notification.
    OnPaletteChanged();
    ListAutoSizeColumns(m_pItemList);
    FillItemList(nullptr);
    if (!m_bCityNpc)
    {
        CEditBox* pLevel = GetEdit(kLevelCtl);
        {
            // Without the blocker, setting the text would run OnLevelChanged and, with automatic
            // stats on, calculate them once here and again below.
            const QSignalBlocker quiet(pLevel);
            pLevel->SetLong(m_pWork->m_nLevel);
        }
        pLevel->setEnabled(!m_bForeign);
        // Needed with automatic stats off too, because it also fills the stat edits and enables or
        // disables them. With them on, the stats are calculated anew from the base type's present
        // hints, so they can differ from the stored ones as soon as the dialog opens.
        ApplyAutoStats();
    }
    return true;
}

void CMonsterTypeDlg::done(int nResult)
{
    // From here on OnPaletteChanged returns at once, so list notifications during closing can't
    // change the chosen palette.
    m_bBusy = true;
    // A city NPC has no kind control to store this value, so it is written just before the dialog
    // closes with OK.
    if (nResult == QDialog::Accepted && m_bCityNpc)
        m_pWork->m_nKind = kMonsterKindCityNpc;
    CRecordEditDlg::done(nResult);
}

CNamedRef& CMonsterTypeDlg::GetWorkId()
{
    return m_pWork->GetId();
}

bool CMonsterTypeDlg::IsIdTaken(const char* pId) const
{
    const CMonsterType* pFound = CEditorDlg::m_pGame->m_MonsterTypeTable.FindMonsterType(pId);
    // Keeping its own id is no clash for an edited record. For a new one m_pOriginal is null, so
    // any type found under the id counts as taken.
    return pFound && pFound != m_pOriginal;
}

QCheckBox* CMonsterTypeDlg::GetCheck(int nId) const
{
    return GetDlgItem<QCheckBox>(nId);
}

// Brings the stats, the flag and the stat edits into agreement with the check box. Turning it off
// keeps the last calculated numbers as a starting point for editing by hand.
void CMonsterTypeDlg::ApplyAutoStats()
{
    if (m_bCityNpc)
        return;
    const bool bAuto = GetCheck(kAutoStatsCtl)->checkState() != Qt::Unchecked;
    if (bAuto)
    {
        const int64_t nLevel = GetEdit(kLevelCtl)->GetLongAs<uint8_t>();
        for (int i = 0; i < kMonsterStatCount; ++i)
        {
            // A hint is the stat gain for each level in hundredths. Level 7 with a hint of 250
            // gives 1750 / 100 = 17, the fraction being dropped. The product is formed in 64 bits
            // and capped at 65535 before it goes into the 16-bit stat. Without a base type the
            // stat is 0.
            const int64_t nStat = m_pBaseType ? nLevel * m_pBaseType->m_nStatHints[i] / 100 : 0;
            m_pWork->m_nStats[i] = static_cast<uint16_t>(std::min<int64_t>(nStat, UINT16_MAX));
        }
        m_pWork->m_nFlags |= kFlagAutoStats;
    }
    else
        m_pWork->m_nFlags &= static_cast<uint8_t>(~kFlagAutoStats);
    for (int i = 0; i < kMonsterStatCount; ++i)
    {
        CEditBox* pEdit = GetEdit(kStatRows[i].nId);
        // The edits are bound to the same stats, so they must show the calculated numbers;
        // otherwise storing the fields would put old values back.
        pEdit->SetLong(m_pWork->m_nStats[i]);
        pEdit->setEnabled(!bAuto && !m_bForeign);
    }
}

// Stores the level as it is typed, since no binding does so. Stats entered by hand stay as they
// are; automatic ones follow each change.
void CMonsterTypeDlg::OnLevelChanged()
{
    if (m_bCityNpc)
        return;
    m_pWork->m_nLevel = GetEdit(kLevelCtl)->GetLongAs<uint8_t>();
    if (GetCheck(kAutoStatsCtl)->checkState() != Qt::Unchecked)
        ApplyAutoStats();
}

void CMonsterTypeDlg::FillNpcCombo()
{
    {
        // Held back while the combo is rebuilt, because clearing it or adding the first entry
        // would run OnNpcChanged and overwrite the NPC id that is still needed below.
        const QSignalBlocker quiet(m_pNpcCombo);
        m_pNpcCombo->clear();
        ComboAddItem(m_pNpcCombo, "(none)", uintptr_t(0));
        const CNpcTypeTable& npcTypes = CEditorDlg::m_pGame->m_npcTypes;
        for (int i = 0; i < npcTypes.GetCount(); ++i)
        {
            const CNpcType* pNpc = npcTypes.GetAt(i);
            const QString text = QString::fromLatin1(TextOrEmpty(pNpc->m_pName)) + " (" +
                                 QString::fromLatin1(TextOrEmpty(pNpc->GetId().GetName())) + ")";
            // The entry's data is the address of the NPC type's id text, not a copy. The combo
            // must therefore be filled again after an NPC type has been edited, as OnEditNpc does.
            ComboAddItem(m_pNpcCombo, text, reinterpret_cast<uintptr_t>(pNpc->GetId().GetName()));
        }
        // An NPC type id that names no NPC type shows "(none)", wherever the combo sorts it.
        const char* pNpcId = m_pWork->GetNpcTypeId();
        if (pNpcId && npcTypes.FindById(pNpcId))
            ComboSelectByText(m_pNpcCombo, pNpcId);
        else
            ComboSelectByData(m_pNpcCombo, uintptr_t(0));
    }
    // Writes the shown choice back to the working copy. An id that names no NPC type shows as
    // "(none)" and so is replaced by null here.
    OnNpcChanged();
}

void CMonsterTypeDlg::OnNpcChanged()
{
    // The entry "(none)" carries 0, which becomes a null pointer: it clears the NPC id and turns
    // "Edit NPC" off.
    const char* pNpcId = reinterpret_cast<const char*>(ComboGetSelData(m_pNpcCombo));
    m_pWork->SetNpcTypeId(pNpcId);
    GetDlgItem(kEditNpcCtl)->setEnabled(pNpcId && !m_bForeign);
}

void CMonsterTypeDlg::OnEditNpc()
{
    const char* pNpcId = reinterpret_cast<const char*>(ComboGetSelData(m_pNpcCombo));
    CNpcType* pNpc = pNpcId ? CEditorDlg::m_pGame->m_npcTypes.FindById(pNpcId) : nullptr;
    if (!pNpc)
        return;
    CNpcTypeDlg dlg(this, pNpc);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The changes go into the game's own NPC type as soon as the inner dialog is accepted, not
    // into this dialog's working copy.
    pNpc->CopyFrom(*dlg.m_pWork);
    // The edit may have changed the id, so the working copy takes it again before the combo is
    // rebuilt and looks it up.
    m_pWork->SetNpcTypeId(pNpc->GetId().GetName());
    FillNpcCombo();
}

void CMonsterTypeDlg::OnNewNpc()
{
    CNpcTypeDlg dlg(this, nullptr);
    if (dlg.exec() != QDialog::Accepted)
        return;
    CNpcType* pNpc = new CNpcType;
    pNpc->CopyFrom(*dlg.m_pWork);
    // The table receives the raw pointer, and the new NPC type is in it before this dialog is
    // closed. It has to be added before FillNpcCombo, which lists and selects only what the table
    // holds.
    CEditorDlg::m_pGame->m_npcTypes.Add(pNpc);
    m_pWork->SetNpcTypeId(pNpc->GetId().GetName());
    FillNpcCombo();
}

void CMonsterTypeDlg::OnPaletteChanged()
{
    if (m_bBusy)
        return;
    // With no palette selected the working copy keeps its palette id; the preview is refreshed in
    // both cases.
    if (const char* pPaletteId = GetSelected())
        m_pWork->SetPaletteId(pPaletteId);
    ShowPicture();
    for (int nId : {kNewPaletteCtl, kModifyPaletteCtl, kDeletePaletteCtl, kClonePaletteCtl})
        GetDlgItem(nId)->setEnabled(!m_bForeign);
}

void CMonsterTypeDlg::AfterPaletteAction()
{
    // The palette actions can change the selection or the selected palette itself, so the working
    // copy, preview and buttons are brought up to date as if a row had been chosen.
    OnPaletteChanged();
}

// Gathers what the palette dialog needs: the pictures to show and an id to suggest. A city NPC
// adds one entry for each of its four listed slots, in that order; a creature adds only the filled
// ones among slots 0 to 6.
void CMonsterTypeDlg::CollectPaletteFrames(CStrArray& frames, std::string& proposedId) const
{
    if (m_bCityNpc)
    {
        for (int nSlot : kCityNpcPaletteSlots)
            frames.Add(StrDup(SlotPicture(m_pBaseType, nSlot)));
    }
    else
    {
        for (int nSlot = 0; nSlot < kCreatureFrameSlots; ++nSlot)
        {
            if (const char* pPicture = SlotPicture(m_pBaseType, nSlot))
                frames.Add(StrDup(pPicture));
        }
    }
    proposedId.clear();
    // The first filled slot among 0 to 6 gives the suggestion, for city NPCs as well, and the loop
    // stops there. If slots 0 and 1 are empty and slot 2 holds "wolf3", the proposed id is "wolf3"
    // before the world prefix is applied.
    for (int nSlot = 0; nSlot < kCreatureFrameSlots && proposedId.empty(); ++nSlot)
        proposedId = TextOrEmpty(SlotPicture(m_pBaseType, nSlot));
    ApplyWorldPrefix(proposedId);
}

void CMonsterTypeDlg::OnNewPalette()
{
    CStrArray frames(4);
    std::string proposedId;
    CollectPaletteFrames(frames, proposedId);
    // The shared palette code opens its dialog with these frames and the proposed id. What it
    // leaves selected in the list reaches the working copy through the next call.
    OnNew(proposedId.c_str(), frames, false, kPaletteDialogFourFrames);
    AfterPaletteAction();
}

void CMonsterTypeDlg::OnModifyPalette()
{
    CStrArray frames(4);
    std::string proposedId;
    CollectPaletteFrames(frames, proposedId);
    OnModify(proposedId.c_str(), frames, false, kPaletteDialogFourFrames);
    AfterPaletteAction();
}

// Draws the base type's picture in the colours of the selected palette. A city NPC uses one fixed
// slot, a creature its first picture, and without a base type the picture name is null.
void CMonsterTypeDlg::ShowPicture()
{
    const char* pPicture = nullptr;
    if (m_bCityNpc)
        pPicture = SlotPicture(m_pBaseType, kCityNpcPictureSlot);
    else if (m_pBaseType)
        pPicture = m_pBaseType->GetFirstPicture();
    const char* pPaletteId = GetSelected();
    // A missing and an empty palette id are both passed as null, so SetPictureByName has a single
    // case for "no palette".
    m_pPreview->SetPictureByName(pPicture, pPaletteId && *pPaletteId ? pPaletteId : nullptr);
}

bool CMonsterTypeDlg::FitsWorld()
{
    // The adapter has no state, so a local one reaches the same table as the manager's.
    // m_pOriginal is null for a new type.
    CMonsterTypeRecords records;
    return WorkingCopyFitsWorld(this, records, m_pOriginal, *m_pWork);
}
