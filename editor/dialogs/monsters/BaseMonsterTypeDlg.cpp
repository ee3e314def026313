/*
 * Edits one base monster type or base city npc type directly in the record it is given, not in a
 * working copy. The constructor builds the controls that suit the kind and registers bindings that
 * carry values between widgets and record. OnInitDialog then fills the frame list and takes a
 * snapshot of the record and its pictures. Frame commands, finalizing and the bottom correction
 * change the record while the dialog is open, so reject has to give that snapshot back.
 * m_bFinalized locks the frame buttons and is required for OK; m_bForeign marks a record that must
 * stay as it is.
 */
#include "editor/dialogs/monsters/BaseMonsterTypeDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/dialogs/common/KeptPictures.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/PaletteDlg.h"
#include "editor/dialogs/common/PaletteRecolor.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SoundTable.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace
{

using namespace base_monster_type_dlg;

// The one kind of fps item that FillThrowFpsCombo offers for the throw attack.
constexpr uint8_t kFpsMonsterThrow = 12;
// Creature slots that OK needs: "*step 1", "*stand" and "*attack".
constexpr int kNeededCreatureSlots[] = {0, 1, 3};

// The position of a name is the number of its picture slot, and kNeededCreatureSlots counts in the
// same order. Moving a name would put it beside another slot's picture.
constexpr const char* kCreatureSlots[kMonsterFrameSlots] = {"*step 1",  "*stand", "step 2", "*attack",
                                                            "attack 2", "damage", "*face"};
constexpr const char* kCityNpcSlots[kCityNpcFrameSlots] = {"*back1", "*back2", "*back3", "*side1", "*side2",
                                                           "*side3", "*forw1", "*forw2", "*forw3", "*face"};

// The stat multipliers in stored order.
constexpr CtlRow kStatRows[kMonsterStatCount] = {
    {1016, Ctl::Number, "Min damage:"}, {1017, Ctl::Number, "Max damage:"}, {1018, Ctl::Number, "AC:"},
    {1019, Ctl::Number, "HP:"},         {1020, Ctl::Number, "XP:"},         {1023, Ctl::Number, "Str:"},
    {1024, Ctl::Number, "Dex:"},        {1025, Ctl::Number, "End:"},        {1021, Ctl::Number, "Int:"},
    {1027, Ctl::Number, "Per:"}};

using TextGetter = const char* (CBaseMonsterType::*)() const;
using TextSetter = void (CBaseMonsterType::*)(const char*);

// Ties one stored sound of the record to its combo box, its Test button and its accessors. Both
// kinds of type use the same four stored sounds under different labels: what is "Hurt:" for a
// creature is "Ambient2:" for a city npc.
struct SoundField
{
    int nCombo;
    int nTest;
    const char* pCreatureLabel;
    const char* pCityNpcLabel;
    TextGetter get;
    TextSetter set;
};

// The index into this table is the nSound that FillSoundCombo, StoreSound and OnTestSound take,
// and also the index into m_cbSounds.
constexpr SoundField kSounds[CBaseMonsterTypeDlg::kSoundCount] = {
    {1057, 1070, "Attack:", "Ambient1:", &CBaseMonsterType::GetAttackSound,
     &CBaseMonsterType::SetAttackSound},
    {1058, 1072, "Hurt:", "Ambient2:", &CBaseMonsterType::GetHurtSound, &CBaseMonsterType::SetHurtSound},
    {1059, 1077, "Die:", "Ambient3:", &CBaseMonsterType::GetDieSound, &CBaseMonsterType::SetDieSound},
    {1067, 1075, "Ambient:", "Ambient4:", &CBaseMonsterType::GetAmbientSound,
     &CBaseMonsterType::SetAmbientSound}};

CAutoWidthComboBox* MakeCombo(QWidget* pParent, int nId, bool bSorted)
{
    CAutoWidthComboBox* pCombo = new CAutoWidthComboBox(bSorted, pParent);
    pCombo->setObjectName(QString::number(nId));
    return pCombo;
}

// An edit of one of the record's texts, stored cleaned on OK.
CtlBinding BindRecordText(int nId, CBaseMonsterType* pRecord, TextGetter get, TextSetter set)
{
    // The lambdas keep the record pointer, so the record has to outlive the dialog.
    return {nId, [=](QWidget* p) { static_cast<CEditBox*>(p)->SetText((pRecord->*get)()); },
            [=](QWidget* p) { (pRecord->*set)(static_cast<CEditBox*>(p)->GetCleanText().c_str()); }};
}

// A check box for a 0/1 byte; an indeterminate box counts as ticked.
CtlBinding BindFlagByte(int nId, uint8_t& field)
{
    // Holds a reference into the record, so the byte must stay at its address for as long as the
    // binding exists.
    return {nId, [&field](QWidget* p) { static_cast<QCheckBox*>(p)->setChecked(field != 0); },
            [&field](QWidget* p)
            { field = static_cast<QCheckBox*>(p)->checkState() != Qt::Unchecked ? 1 : 0; }};
}

// A combo box whose selection's data word is a record id text, stored as a copy (null for none).
CtlBinding BindSelectedId(int nId, CBaseMonsterType* pRecord, TextSetter set)
{
    // Nothing is filled here: the entries depend on other fields, so the user of this binding has
    // to fill the combo itself, as FillThrowFpsCombo does.
    return {nId, [](QWidget*) {},
            [=](QWidget* p) { (pRecord->*set)(ComboGetSelPtr<const char>(static_cast<QComboBox*>(p))); }};
}

// Selects the entry whose data text is the id; the first entry when none is.
void SelectId(QComboBox* pCombo, const char* pId)
{
    // A null id takes index 0, or -1 when the combo has no entries.
    if (pId)
        ComboSelectByText(pCombo, pId);
    else
        pCombo->setCurrentIndex(pCombo->count() > 0 ? 0 : -1);
}

} // namespace

// An existing record starts out as finalized and a new one as not finalized. The order of the
// build steps matters: BindCreatureFields comes last because it looks up combo boxes that
// BuildFrameControls creates.
CBaseMonsterTypeDlg::CBaseMonsterTypeDlg(QWidget* pParent, CBaseMonsterType* pRecord, bool bNew)
    : CRecordEditDlg(pParent, bNew,
                     EditRules{kIdEdit, 0, "Every base monster type needs ID.",
                               "Another base monster type with the same ID already exists.", nullptr}),
      m_pBaseType(pRecord), m_bFinalized(!bNew), m_pFrameList(new CXListCtrl(this, false)),
      m_pPreview(new CPictureCtrl(this))
{
    const bool bCityNpc = IsCityNpc();
    setWindowTitle(bCityNpc ? " Velmoran Editor - Base city npc type"
                            : " Velmoran Editor - Base monster type");

    QFormLayout* pTop = new QFormLayout;
    QHBoxLayout* pIdRow = new QHBoxLayout;
    pIdRow->addWidget(MakeControl(this, {kIdEdit, Ctl::Text, ""}));
    pIdRow->addWidget(MakeStatic(this, "must be unique."));
    pTop->addRow(bCityNpc ? "id of the base type:" : "ID of the base type:", pIdRow);
    AddControlRows(this, pTop,
                   {{kNameEdit, Ctl::Text, bCityNpc ? "name of the base type:" : "Name of the base type:"},
                    {kPluralEdit, Ctl::Text, "Plural:"}});
    m_pLayout->addLayout(pTop);
    Bind(BindRecordText(kNameEdit, pRecord, &CBaseMonsterType::GetName, &CBaseMonsterType::SetName));
    Bind(BindRecordText(kPluralEdit, pRecord, &CBaseMonsterType::GetPlural, &CBaseMonsterType::SetPlural));
    // A city npc gets no kind combo. The kind decides the slots, the labels and which controls
    // exist, and all of that is laid out once, here.
    if (!bCityNpc)
    {
        CAutoWidthComboBox* pKind = MakeCombo(this, kKindCombo, true);
        // The number is the kind as stored in the record. The combo is created as a sorted one, so
        // the position of an entry must not be taken for the kind.
        ComboAddItem(pKind, "humanoid", uintptr_t(1));
        ComboAddItem(pKind, "creature", uintptr_t(2));
        ComboAddItem(pKind, "undead", uintptr_t(3));
        pTop->addRow("Type:", pKind);
        Bind(BindComboData(kKindCombo, pRecord->m_nKind));
        BuildCreatureControls();
    }
    BuildFrameControls();
    BuildSoundControls();
    AddOkCancel(this, m_pLayout);
    if (!bCityNpc)
        BindCreatureFields();
}

void CBaseMonsterTypeDlg::BuildCreatureControls()
{
    m_pLayout->addWidget(
        MakeStatic(this, "Stats for this base monster type: (will be multiplied by the monster level)"));
    QHBoxLayout* pStats = new QHBoxLayout;
    QFormLayout* pColumns[2] = {new QFormLayout, new QFormLayout};
    // Even indexes go to the left column and odd ones to the right: Min damage (0) stands beside
    // Max damage (1), AC (2) beside HP (3).
    for (int i = 0; i < kMonsterStatCount; ++i)
        AddControlRows(this, pColumns[i % 2], {kStatRows[i]});
    pStats->addLayout(pColumns[0]);
    pStats->addLayout(pColumns[1]);
    m_pLayout->addLayout(pStats);
    m_pLayout->addWidget(MakeStatic(
        this,
        "Changing these value won't modify the existing monster types! But will be defaults for new types."));
}

void CBaseMonsterTypeDlg::BuildFrameControls()
{
    QHBoxLayout* pRow = new QHBoxLayout;
    QGroupBox* pFrames = new QGroupBox("Frames", this);
    QVBoxLayout* pFramesLayout = new QVBoxLayout(pFrames);
    m_pFrameList->setParent(pFrames);
    m_pFrameList->setObjectName(QString::number(kFrameList));
    m_pFrameList->setMinimumSize(300, 160);
    pFramesLayout->addWidget(m_pFrameList);
    QHBoxLayout* pButtons = new QHBoxLayout;
    m_pSet = MakeButton(pFrames, "Set", kSetButton);
    m_pRemove = MakeButton(pFrames, "Remove", kRemoveButton);
    m_pFinalize = MakeButton(pFrames, "Finalize", kFinalizeButton);
    for (QPushButton* pButton : {m_pSet, m_pRemove, m_pFinalize})
        pButtons->addWidget(pButton);
    pFramesLayout->addLayout(pButtons);
    pRow->addWidget(pFrames);

    QGroupBox* pPicture = new QGroupBox("Frame picture", this);
    QVBoxLayout* pPictureLayout = new QVBoxLayout(pPicture);
    m_pPreview->setParent(pPicture);
    m_pPreview->setObjectName(QString::number(kPreview));
    m_pPreview->setMinimumSize(200, 200);
    pPictureLayout->addWidget(m_pPreview);
    pRow->addWidget(pPicture);
    m_pLayout->addLayout(pRow);

    const bool bCityNpc = IsCityNpc();
    QGroupBox* pExtra = new QGroupBox(bCityNpc ? "Correction" : "Additional information", this);
    QFormLayout* pExtraForm = new QFormLayout(pExtra);
    if (!bCityNpc)
    {
        // Made only for creature kinds, which is why FillParalyzedPaletteCombo tests the pointer
        // first.
        m_cbParalyzed = MakeCombo(pExtra, kParalyzedCombo, false);
        pExtraForm->addRow("Palette for the paralyzed state:", m_cbParalyzed);
    }
    QHBoxLayout* pBottom = new QHBoxLayout;
    m_edBottom = static_cast<CEditBox*>(MakeControl(pExtra, {kBottomEdit, Ctl::Number, ""}));
    pBottom->addWidget(m_edBottom);
    pBottom->addWidget(MakeStatic(pExtra, "px"));
    pExtraForm->addRow("Diff between the real bottom and the picture height:", pBottom);
    if (!bCityNpc)
    {
        AddControlRows(pExtra, pExtraForm,
                       {{kAltitudeCombo, Ctl::Combo, "Monster is flying:"},
                        {kAttackModeCombo, Ctl::Combo, "Attack mode:"},
                        {kThrowFpsCombo, Ctl::Combo, "Throw fps:"},
                        {kWideCheck, Ctl::Check, "Wide monster"},
                        {kTallCheck, Ctl::Check, "Tall monster"}});
        // Looked up only after AddControlRows has made them. FillThrowFpsCombo reads the attack
        // mode combo and fills the other.
        m_cbAttackMode = GetDlgItem<CAutoWidthComboBox>(kAttackModeCombo);
        m_cbThrowFps = GetDlgItem<CAutoWidthComboBox>(kThrowFpsCombo);
    }
    m_pLayout->addWidget(pExtra);

    connect(m_pFrameList, &CXListCtrl::ItemChanged, this, &CBaseMonsterTypeDlg::OnFrameChanged);
    connect(m_pSet, &QPushButton::clicked, this, &CBaseMonsterTypeDlg::OnSetFrame);
    connect(m_pRemove, &QPushButton::clicked, this, &CBaseMonsterTypeDlg::OnRemoveFrame);
    connect(m_pFinalize, &QPushButton::clicked, this, &CBaseMonsterTypeDlg::OnFinalize);
    connect(m_edBottom, &QLineEdit::textChanged, this, &CBaseMonsterTypeDlg::OnBottomChanged);
    // The bottom correction is stored as it is typed; the binding only fills and disables it.
    Bind({kBottomEdit,
          [this](QWidget* p) { static_cast<CEditBox*>(p)->SetLong(m_pBaseType->m_nBottomCorrection); },
          [](QWidget*) {}});
}

void CBaseMonsterTypeDlg::BuildSoundControls()
{
    QGroupBox* pGroup = new QGroupBox("Sounds", this);
    QFormLayout* pForm = new QFormLayout(pGroup);
    for (int i = 0; i < kSoundCount; ++i)
    {
        const SoundField& field = kSounds[i];
        m_cbSounds[i] = MakeCombo(pGroup, field.nCombo, true);
        QPushButton* pTest = MakeButton(pGroup, "Test", field.nTest);
        QHBoxLayout* pRow = new QHBoxLayout;
        pRow->addWidget(m_cbSounds[i], 1);
        pRow->addWidget(pTest);
        pForm->addRow(IsCityNpc() ? field.pCityNpcLabel : field.pCreatureLabel, pRow);
        // The index is captured by value, since the click comes long after the loop variable is
        // gone.
        connect(pTest, &QPushButton::clicked, this, [this, i] { OnTestSound(i); });
        Bind({field.nCombo, [this, i](QWidget*) { FillSoundCombo(i); },
              [this, i](QWidget*) { StoreSound(i); }});
    }
    m_pLayout->addWidget(pGroup);
}

// Binds the fields that a city npc dialog has no controls for, and fills the combo boxes whose
// entries are fixed. It must not run for a city npc, because the combo boxes it looks up do not
// exist there.
void CBaseMonsterTypeDlg::BindCreatureFields()
{
    CBaseMonsterType* pRecord = m_pBaseType;
    // Row and stored multiplier share the index, not the control id: Int has id 1021 but index 8,
    // after End with id 1025 and index 7.
    for (int i = 0; i < kMonsterStatCount; ++i)
        Bind(BindFixed2(kStatRows[i].nId, pRecord->m_nStatHints[i]));

    Bind({kParalyzedCombo, [this](QWidget*) { FillParalyzedPaletteCombo(); },
          [pRecord](QWidget* p)
          { pRecord->SetParalysedPalette(ComboGetSelPtr<const char>(static_cast<QComboBox*>(p))); }});

    QComboBox* pAltitude = GetDlgItem<QComboBox>(kAltitudeCombo);
    // The value 1 means that the monster does not fly, so the altitudes offered start at 2.
    ComboAddItem(pAltitude, "isn't", uintptr_t(1));
    for (int n = 2; n <= kMaxAltitude; ++n)
        ComboAddItem(pAltitude, QString("altitude: %1/31").arg(n), uintptr_t(n));
    Bind(BindComboData(kAltitudeCombo, pRecord->m_nAltitude));

    ComboAddItem(m_cbAttackMode, "melee", uintptr_t(kAttackMelee));
    ComboAddItem(m_cbAttackMode, "throw", uintptr_t(kAttackThrow));
    ComboAddItem(m_cbAttackMode, "spell", uintptr_t(kAttackSpell));
    ComboAddItem(m_cbAttackMode, "melee/spell", uintptr_t(kAttackMeleeSpell));
    // Filling calls FillThrowFpsCombo itself, because Qt sends no currentIndexChanged when the
    // index stays the same. If melee is current already and the record says melee, the signal
    // alone would leave the throw combo as it was.
    Bind({kAttackModeCombo,
          [this](QWidget* p)
          {
              ComboSelectByData(static_cast<QComboBox*>(p), uintptr_t(m_pBaseType->m_nAttackMode));
              FillThrowFpsCombo();
          },
          [pRecord](QWidget* p)
          { pRecord->m_nAttackMode = static_cast<uint8_t>(ComboGetSelData(static_cast<QComboBox*>(p))); }});
    // When the mode is not throw, the combo has been cleared and has no selection, so storing it
    // sets the throw item to null.
    Bind(BindSelectedId(kThrowFpsCombo, pRecord, &CBaseMonsterType::SetThrowItem));
    connect(m_cbAttackMode, &QComboBox::currentIndexChanged, this, &CBaseMonsterTypeDlg::FillThrowFpsCombo);

    Bind(BindFlagByte(kWideCheck, pRecord->m_nWide));
    Bind(BindFlagByte(kTallCheck, pRecord->m_nTall));
}

bool CBaseMonsterTypeDlg::IsCityNpc() const
{
    return m_pBaseType->m_nKind == kMonsterKindCityNpc;
}

CNamedRef& CBaseMonsterTypeDlg::GetWorkId()
{
    return m_pBaseType->GetId();
}

// The lookup can find the edited record itself, since that may already be in the table; only a
// different record with the id counts as taken.
bool CBaseMonsterTypeDlg::IsIdTaken(const char* pId) const
{
    const CBaseMonsterType* pFound = m_pGame ? m_pGame->m_MonsterTypeTable.FindBaseMonsterType(pId) : nullptr;
    return pFound && pFound != m_pBaseType;
}

// Defined here, where CKeptPictures is a complete type, which the unique pointer m_pKept needs in
// order to delete it.
CBaseMonsterTypeDlg::~CBaseMonsterTypeDlg() = default;

// Reads the slots afresh at each call: OnInitDialog passes on the pictures present at opening,
// reject those present at cancelling.
std::vector<std::string> CBaseMonsterTypeDlg::SlotIds() const
{
    return TextsOf(m_pBaseType->GetSlotCount(), [this](int i) { return m_pBaseType->GetPictureSlot(i); });
}

bool CBaseMonsterTypeDlg::OnInitDialog()
{
    m_bFinalized = !m_bNew;
    // Keeps OnFrameChanged quiet while the list is emptied and its columns are set up.
    m_bFilling = true;
    m_pFrameList->DeleteAllItems();
    // Drops the old columns, so that a second initialization does not add the three again.
    m_pFrameList->setColumnCount(0);
    ListInsertColumn(m_pFrameList, Qt::AlignCenter, "name", 0, 50);
    ListInsertColumn(m_pFrameList, Qt::AlignCenter, "picture", 1, 120);
    ListInsertColumn(m_pFrameList, Qt::AlignCenter, "data", 2, 100);
    // The layout has to run before the columns are sized, because the list has its real width only
    // after that.
    adjustSize();
    layout()->activate();
    ListAutoSizeColumns(m_pFrameList);
    m_bFilling = false;
    m_pPreview->UpdateRects();

    NoteOpenedWorld();
    CRecordEditDlg::OnInitDialog();
    FillFrameList();
    // Both snapshots are taken before the user can press a button. They are what reject returns
    // to, so a step that edits frames or palettes must not be placed above them.
    KeepRecord(m_opened);
    m_pKept = std::make_unique<CKeptPictures>(m_pGame->m_PictureCatalog, SlotIds(), NamesOf(*m_pBaseType));
    GetDlgItem(kIdEdit)->setFocus();
    return true;
}

// Rebuilds all rows from the record and ends by refreshing preview and buttons. Callers therefore
// have to set m_bFinalized before the call, not after it.
void CBaseMonsterTypeDlg::FillFrameList()
{
    // Read before the rows are deleted, as the selection goes with them. With nothing selected
    // this is -1, and the rebuilt list selects row 0.
    const int nNoted = m_pFrameList->GetCurSel();
    m_bFilling = true;
    m_pFrameList->DeleteAllItems();
    const bool bCityNpc = IsCityNpc();
    // The smaller count wins, so that a record with more slots than there are names does not read
    // past the end of the name array.
    const int nSlots =
        std::min(m_pBaseType->GetSlotCount(), bCityNpc ? kCityNpcFrameSlots : kMonsterFrameSlots);
    CPictureUploader uploader(this);
    for (int nSlot = 0; nSlot < nSlots; ++nSlot)
    {
        const int nRow = m_pFrameList->InsertItem(bCityNpc ? kCityNpcSlots[nSlot] : kCreatureSlots[nSlot],
                                                  uintptr_t(nSlot));
        const char* pId = m_pBaseType->GetPictureSlot(nSlot);
        QString info = "-";
        if (pId)
            uploader.GetInfoText(pId, info);
        m_pFrameList->SetItemText(nRow, 1, pId ? QString::fromLatin1(pId) : QString("-"));
        m_pFrameList->SetItemText(nRow, 2, info);
    }
    // Selecting while m_bFilling is still set raises no refresh; the single call below does it
    // once, with all rows in place.
    m_pFrameList->SetCurSel(nNoted >= 0 && nNoted < nSlots ? nNoted : 0);
    m_bFilling = false;
    OnFrameChanged();
}

void CBaseMonsterTypeDlg::OnFrameChanged()
{
    if (m_bFilling)
        return;
    const int nRow = m_pFrameList->GetCurSel();
    // The slot number comes from the row's data. An empty slot, like no selection, passes null to
    // the preview.
    const char* pId =
        nRow >= 0 ? m_pBaseType->GetPictureSlot(static_cast<int>(m_pFrameList->GetItemData(nRow))) : nullptr;
    m_pPreview->SetGuideLine(m_pBaseType->m_nBottomCorrection, false);
    m_pPreview->SetPictureByName(pId, nullptr);
    m_pPreview->update();
    UpdateFrameButtons();
}

// Works out the three buttons from the record, the selected row and m_bFinalized. With a finalized
// set of pictures, Set and Remove are off and the third button reads "Unfinalize"; after
// unfinalizing, they are on again and it reads "Finalize".
void CBaseMonsterTypeDlg::UpdateFrameButtons()
{
    const bool bEditable = !m_bForeign;
    const int nRow = m_pFrameList->GetCurSel();
    const bool bRowHoldsPicture =
        nRow >= 0 && m_pBaseType->GetPictureSlot(static_cast<int>(m_pFrameList->GetItemData(nRow)));
    const bool bAnyPicture = m_pBaseType->CountFrames() > 0;
    // Being finalized locks nothing while there are no pictures: an existing record without frames
    // starts with m_bFinalized set and must still accept its first one.
    const bool bLocked = bAnyPicture && m_bFinalized;
    m_pSet->setEnabled(bEditable && !bLocked && nRow >= 0);
    m_pRemove->setEnabled(bEditable && !bLocked && bRowHoldsPicture);
    m_pFinalize->setEnabled(bEditable && bAnyPicture);
    m_pFinalize->setText(bLocked ? "Unfinalize" : "Finalize");
}

// The record's list of names holds its palette ids. An empty id is the entry that
// FillParalyzedPaletteCombo shows as "default", and this makes sure that the list has at least one
// entry.
void CBaseMonsterTypeDlg::EnsureBasePalette()
{
    if (m_pBaseType->GetCount() == 0)
        m_pBaseType->AddName("");
}

void CBaseMonsterTypeDlg::OnSetFrame()
{
    const int nRow = m_pFrameList->GetCurSel();
    if (nRow < 0)
        return;
    CPictureUploader uploader(this);
    char* pId = nullptr;
    if (!uploader.Upload(&pId, 0, false, true, 0, 0, kMaxFrameSize, kMaxFrameSize, false))
        return;
    m_pBaseType->SetPictureSlot(static_cast<int>(m_pFrameList->GetItemData(nRow)), pId);
    // The uploader hands the id text over to this method, which releases it once the slot has been
    // set.
    std::free(pId);
    // A picture just uploaded is not finalized, whatever the others are.
    m_bFinalized = false;
    EnsureBasePalette();
    FillFrameList();
    setFocus();
}

void CBaseMonsterTypeDlg::OnRemoveFrame()
{
    const int nRow = m_pFrameList->GetCurSel();
    const int nSlot = nRow >= 0 ? static_cast<int>(m_pFrameList->GetItemData(nRow)) : -1;
    const char* pId = nSlot >= 0 ? m_pBaseType->GetPictureSlot(nSlot) : nullptr;
    // The slot is cleared only when the uploader reports the picture as removed; otherwise it
    // keeps its id. The list is refilled in both cases.
    if (pId && CPictureUploader(this).RemovePicture(pId, true))
        m_pBaseType->SetPictureSlot(nSlot, nullptr);
    FillFrameList();
}

// Adds a copy of each id and leaves out empty slots, so a position in the result is not a slot
// number: with only slots 0 and 3 filled, slot 3's id is at position 1.
void CBaseMonsterTypeDlg::GetFrameIds(CStrArray& ids) const
{
    for (int nSlot = 0; nSlot < m_pBaseType->GetSlotCount(); ++nSlot)
        if (const char* pId = m_pBaseType->GetPictureSlot(nSlot))
            ids.Add(StrDup(pId));
}

// Switches between the finalized and the editable state, depending on m_bFinalized. A refusal by
// CanUnfinalize leaves everything as it is; a failed Finalize leaves the flag unset and the frames
// editable.
void CBaseMonsterTypeDlg::OnFinalize()
{
    CStrArray ids(4);
    GetFrameIds(ids);
    CPictureUploader uploader(this);
    if (m_bFinalized)
    {
        if (!uploader.CanUnfinalize(ids, true, true))
            return;
        // On failure every slot is emptied. The flag is cleared all the same, so the user can set
        // the frames anew.
        if (!uploader.Unfinalize(ids, m_pBaseType))
        {
            for (int nSlot = 0; nSlot < m_pBaseType->GetSlotCount(); ++nSlot)
                m_pBaseType->SetPictureSlot(nSlot, nullptr);
        }
        m_bFinalized = false;
        FillFrameList();
    }
    else if (uploader.Finalize(ids, true))
    {
        // Set before FillFrameList, which ends in UpdateFrameButtons and reads the flag there.
        m_bFinalized = true;
        FillFrameList();
        // The palette list needs its base entry before RecolorPalettes works on it; the first
        // filled slot supplies the picture for that.
        EnsureBasePalette();
        if (ids.GetCount() > 0)
            RecolorPalettes(this, m_pGame, *m_pBaseType, ids.GetAt(0));
    }
    // The palettes may have changed above, and the combo's data words point at the old id texts,
    // so it is rebuilt.
    FillParalyzedPaletteCombo();
    update();
}

void CBaseMonsterTypeDlg::OnBottomChanged()
{
    // Typing is the only moment this value is stored, so the test here is what keeps another
    // world's record unchanged.
    if (m_bForeign)
        return;
    m_pBaseType->m_nBottomCorrection = m_edBottom->GetLongAs<uint8_t>();
    m_pPreview->SetGuideLine(m_pBaseType->m_nBottomCorrection, false);
    m_pPreview->update();
}

void CBaseMonsterTypeDlg::FillParalyzedPaletteCombo()
{
    if (!m_cbParalyzed)
        return;
    m_cbParalyzed->clear();
    for (int i = 0; i < m_pBaseType->GetCount(); ++i)
    {
        const char* pId = m_pBaseType->GetName(i);
        // An empty id and an id that the catalog does not know are both listed as "default".
        const CPalette* pPalette = pId && *pId ? m_pGame->m_PictureCatalog.FindPalette(pId) : nullptr;
        const QString text = pPalette
                                 ? QString("%1 (%2)").arg(QString::fromLatin1(TextOrEmpty(pPalette->m_pName)),
                                                          QString::fromLatin1(pId))
                                 : QString("default");
        // The data word is the pointer that GetName returned, not a copy made here. The combo has
        // to be refilled after a change to the record's palette list.
        ComboAddItem(m_cbParalyzed, text, reinterpret_cast<uintptr_t>(pId));
    }
    SelectId(m_cbParalyzed, m_pBaseType->GetParalysedPalette());
}

// Runs when the attack mode is filled and whenever the user changes it. It goes by the mode shown
// in the combo, not the stored one, which is written only on OK.
void CBaseMonsterTypeDlg::FillThrowFpsCombo()
{
    if (!m_cbThrowFps)
        return;
    m_cbThrowFps->clear();
    if (ComboGetSelData(m_cbAttackMode) != kAttackThrow)
    {
        m_cbThrowFps->setEnabled(false);
        return;
    }
    // This runs again on each change of mode, so it has to respect m_bForeign itself, or it would
    // enable the combo for another world's record.
    m_cbThrowFps->setEnabled(!m_bForeign);
    const CItemTypeTable& items = m_pGame->m_ItemTypeTable;
    for (int i = 0; i < items.GetFpsItemCount(); ++i)
    {
        const CFpsItem* pItem = items.GetFpsItemAt(i);
        if (pItem && pItem->m_nKind == kFpsMonsterThrow)
            ComboAddItem(m_cbThrowFps, pItem->GetId().GetName(), pItem->GetId().GetName());
    }
    SelectId(m_cbThrowFps, m_pBaseType->GetThrowItem());
}

void CBaseMonsterTypeDlg::FillSoundCombo(int nSound)
{
    CAutoWidthComboBox* pCombo = m_cbSounds[nSound];
    pCombo->clear();
    // The data word 0 reads back as a null id, so choosing this entry clears the sound in the
    // record.
    ComboAddItem(pCombo, "(none)", uintptr_t(0));
    const CGameArray<CWavSound>& sounds = m_pGame->m_sounds.GetWavSounds();
    for (int i = 0; i < sounds.GetCount(); ++i)
        if (const CWavSound* pSound = sounds.GetAt(i))
            ComboAddItem(pCombo, pSound->GetId().GetName(), pSound->GetId().GetName());
    const TextGetter get = kSounds[nSound].get;
    const char* pId = (m_pBaseType->*get)();
    SelectId(pCombo, pId);
    // SelectId can leave some other entry selected when the id is null or names no sound.
    // Comparing the selected id with the wanted one catches this, and "(none)" is taken instead of
    // a sound that the record never named.
    const char* pSelected = ComboGetSelPtr<const char>(pCombo);
    if (!pId || !pSelected || StrCmp(pSelected, pId) != 0)
        ComboSelectByData(pCombo, uintptr_t(0));
    // An id that no longer names a sound is dropped at once; a record of another world stays as it is.
    if (!m_bForeign)
        StoreSound(nSound);
}

void CBaseMonsterTypeDlg::StoreSound(int nSound)
{
    const TextSetter set = kSounds[nSound].set;
    (m_pBaseType->*set)(ComboGetSelPtr<const char>(m_cbSounds[nSound]));
}

void CBaseMonsterTypeDlg::OnTestSound(int nSound)
{
    // Plays what the combo shows, so a sound can be heard before OK stores it.
    PlaySelectedSound(m_cbSounds[nSound]);
}

bool CBaseMonsterTypeDlg::HasNeededFrames() const
{
    if (IsCityNpc())
        return m_pBaseType->CountFrames() >= kCityNpcFrameSlots;
    // The slot number is checked against the record's slot count before the slot is read. With
    // slots 0, 1 and 3 filled the test passes, whatever the others hold.
    return std::all_of(std::begin(kNeededCreatureSlots), std::end(kNeededCreatureSlots),
                       [this](int nSlot)
                       { return nSlot < m_pBaseType->GetSlotCount() && m_pBaseType->GetPictureSlot(nSlot); });
}

// Stops at the first rule that fails and reports only that one. The lambda returns false, so a
// check can show its message, move the focus and refuse in one statement.
bool CBaseMonsterTypeDlg::CheckFields()
{
    const auto refuse = [](const char* pMessage, QWidget* pFocus)
    {
        ShowPlainMessage(pMessage, pFocus);
        return false;
    };
    if (!HasNeededFrames())
        return refuse(
            IsCityNpc()
                ? "A city npc type needs exactly 9 frames."
                : "Every base monster type needs at least \"step1\", \"stand\" and \"attack\" frames.",
            nullptr);
    if (!m_bFinalized)
        return refuse("The pictures must be finalized.", nullptr);
    // Looks at the edit and not at the record, and cleans the text as the binding does when
    // storing it. A text that cleans to nothing is thus refused here.
    if (GetEdit(kNameEdit)->GetCleanText().empty())
        return refuse("Every base monster type needs name.", GetEdit(kNameEdit));
    if (GetEdit(kPluralEdit)->GetCleanText().empty())
        return refuse("Every base monster type needs plural name.", GetEdit(kPluralEdit));
    return true;
}

// Each monster type has an attack mode of its own, so a change in the base type has to be written
// to all types that name it as their base. Empty table entries are skipped.
void CBaseMonsterTypeDlg::PassAttackModeOn()
{
    CMonsterTypeTable& table = m_pGame->m_MonsterTypeTable;
    const char* pId = m_pBaseType->GetId().GetName();
    for (int i = 0; i < table.GetMonsterTypeCount(); ++i)
    {
        CMonsterType* pType = table.GetMonsterTypeAt(i);
        if (pType && StrCmp(pType->GetBaseTypeId(), pId) == 0)
            pType->m_nAttackKind = m_pBaseType->m_nAttackMode;
    }
}

void CBaseMonsterTypeDlg::accept()
{
    if (m_bForeign && m_pGame)
        m_pGame->RebuildPictureIndexes();
    CRecordEditDlg::accept();
    // The base class may refuse the OK and leave the dialog open; only an accepted result may
    // reach the monster types. By then the record holds its new attack mode.
    if (!m_bForeign && result() == QDialog::Accepted)
        PassAttackModeOn();
}

void CBaseMonsterTypeDlg::reject()
{
    if (!m_bForeign && m_pKept)
    {
        // The pictures go first: SlotIds and NamesOf must still read the edited record, which
        // GiveBackRecord then overwrites. m_pKept is null until OnInitDialog has run, so there is
        // nothing to give back before that.
        m_pKept->GiveBack(SlotIds(), NamesOf(*m_pBaseType));
        GiveBackRecord(m_opened);
    }
    QDialog::reject();
}

void CBaseMonsterTypeDlg::KeepRecord(CKeptRecord& kept)
{
    kept.Keep(m_pGame, *m_pBaseType);
}

void CBaseMonsterTypeDlg::GiveBackRecord(const CKeptRecord& kept)
{
    // Empties the palette list, so that GiveBack starts without the names added while the dialog
    // was open.
    SetNames(*m_pBaseType, {});
    kept.GiveBack(m_pGame, *m_pBaseType);
}

bool CBaseMonsterTypeDlg::FitsWorld()
{
    CMonsterTypeTable& table = m_pGame->m_MonsterTypeTable;
    // An existing record is edited where it stands in the table, which the first argument tells.
    // The two callbacks let the check put a record into the table and take it out again.
    return FitsWorldInPlace(
        !m_bNew, [&] { table.AddBaseMonsterType(m_pBaseType); },
        [&] { table.TakeBaseMonsterType(m_pBaseType); });
}
