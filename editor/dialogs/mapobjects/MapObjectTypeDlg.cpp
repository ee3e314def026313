/*
 * Builds and runs the editor of one map object type, which works directly on the live type and so
 * has to be able to undo. The constructor picks a layout from the kind and creates the controls;
 * OnInitDialog then derives the state flags, fills the lists and takes a snapshot of the record
 * and its pictures. OK goes through CheckFields, which stores the kind's fields once nothing is
 * left to refuse. Cancel puts the snapshot back, pictures first and record second. The catalogue
 * flags, copied once from the type, steer the frame rules throughout.
 */
#include "editor/dialogs/mapobjects/MapObjectTypeDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/KeptPictures.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/game/Game.h"
#include "engine/world/MapObjectTypes.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

using namespace map_object_type_dlg;

// These layouts get special treatment: 180 serves kinds beyond the table, 210 is built without the
// palette group, and 235 has shorter hints beside the id and the name.
constexpr int kTemplateFallback = 180;
constexpr int kTemplateMasks = 210;
constexpr int kTemplateTree = 235;

// The layout of each kind byte 0..43; a kind above 43 takes the fallback.
constexpr int kTemplateOfKind[kMapObjectKindLast + 1] = {
    180, 216, 210, 216, 279, 209, 209, 226, 227, 268, 241, 237, 240, 236, 240,
    271, 239, 247, 240, 237, 215, 209, 215, 211, 209, 238, 235, 209, 239, 209,
    209, 237, 237, 242, 209, 237, 209, 282, 265, 209, 262, 226, 237, 283};

// Slot-count codes whose first four frames are checked one by one on OK.
constexpr uint32_t kCatCheckedSlotCodes = kCatSlots2 | kCatSlots3 | kCatSlots4 | kCatSlots5 | kCatSlots8;
// Entry i belongs to picture slot i and to message i in the array below, so the two arrays must
// keep the same order and length.
constexpr uint32_t kCatNeedFrame[] = {kCatNeedFirst, kCatNeedSecond, kCatNeedThird, kCatNeedFourth};
constexpr const char* kNeedFrameMessages[] = {
    "You need to set the 1st frame.", "You need to set the 2nd frame.", "You need to set the 3rd frame.",
    "You need to set the 4th frame."};

// Setting the layout reparents its widgets from the dialog to the group box. Searches for them
// from the dialog must therefore be recursive, as findChildren is by default.
QGroupBox* Group(QWidget* pParent, const char* pTitle, QLayout* pContent)
{
    QGroupBox* pGroup = new QGroupBox(pTitle, pParent);
    pGroup->setLayout(pContent);
    return pGroup;
}

} // namespace

// The type must not be null, as its flags and kind are read in the initializer list. The table
// comes from the game, or from the type itself when there is no game.
CMapObjectTypeDlg::CMapObjectTypeDlg(QWidget* pParent, CMapObjectType* pType, bool bNew)
    : CRecordEditDlg(pParent, bNew,
                     EditRules{kIdEdit, 0, "Every map object type needs ID.",
                               "Another map object type with the same ID already exists.", nullptr}),
      m_pType(pType), m_pTypes(m_pGame ? &m_pGame->m_MapObjectTypes : pType->m_pTypes),
      m_nCatalogueFlags(pType->m_nCatalogueFlags), m_nTemplate(GetTemplateId(pType->m_nKind)),
      m_pFrameList(new CXListCtrl(this, false)), m_pPreview(new CPictureCtrl(this))
{
    setWindowTitle(EditorCaption("Base Map Object Type"));
    m_pLayout->addLayout(BuildIdRows());
    QHBoxLayout* pPictures = new QHBoxLayout;
    pPictures->addWidget(BuildFrameGroup(), 1);
    // With the mask layout m_pPaletteList stays null, which is why OnInitDialog tests it before
    // each use.
    if (m_nTemplate != kTemplateMasks)
        pPictures->addWidget(BuildPaletteGroup());
    pPictures->addWidget(BuildPreviewGroup());
    m_pLayout->addLayout(pPictures);
    BuildKindControls(m_pLayout);
    AddOkCancel(this, m_pLayout);
    Bind(BindText(kNameEdit, m_pType->m_pName));
    // Connecting comes last because the kind's controls must have been built by then.
    ConnectKindControls();
}

// A kind byte can reach 255 but the table ends at 43, so the range is checked before indexing.
// Kind 2 gives 210, kind 26 gives 235 and kind 44 falls back to 180.
int CMapObjectTypeDlg::GetTemplateId(uint8_t nKind)
{
    return nKind <= kMapObjectKindLast ? kTemplateOfKind[nKind] : kTemplateFallback;
}

QLayout* CMapObjectTypeDlg::BuildIdRows()
{
    const bool bShort = m_nTemplate == kTemplateTree;
    QFormLayout* pForm = new QFormLayout;
    for (auto [nId, pLabel, pHint] :
         {std::tuple{kIdEdit, "id of the map object type:",
                     bShort ? "unique identifier" : "unique identifier of the map object type"},
          std::tuple{kNameEdit, "name of the map object type:",
                     bShort ? "display name" : "will be dispalyed in the object type selection list"}})
    {
        QHBoxLayout* pRow = new QHBoxLayout;
        QWidget* pBox = MakeControl(this, {nId, Ctl::Text, ""});
        DeclareText(pBox, LabelOfRow(pLabel));
        pRow->addWidget(pBox, 1);
        pRow->addWidget(MakeStatic(this, pHint));
        pForm->addRow(pLabel, pRow);
    }
    return pForm;
}

QWidget* CMapObjectTypeDlg::BuildFrameGroup()
{
    QVBoxLayout* pColumn = new QVBoxLayout;
    // The list is not made by MakeControl, so its id is set here by hand as the object name.
    // SetReadOnly also tells controls apart by that name.
    m_pFrameList->setObjectName(QString::number(kFrameList));
    m_pFrameList->setMinimumSize(300, 160);
    pColumn->addWidget(m_pFrameList, 1);
    QHBoxLayout* pButtons = new QHBoxLayout;
    m_pSet = MakeButton(this, "Set", kSetButton);
    m_pRemove = MakeButton(this, "Remove", kRemoveButton);
    m_pFinalize = MakeButton(this, "Finalize", kFinalizeButton);
    for (QPushButton* pButton : {m_pSet, m_pRemove, m_pFinalize})
        pButtons->addWidget(pButton);
    pColumn->addLayout(pButtons);
    pColumn->addWidget(MakeStatic(this, "Picture frames with * at in the name must be set."));
    QLabel* pDescription = MakeStatic(this, "", kDescription);
    pDescription->setWordWrap(true);
    pColumn->addWidget(pDescription);

    connect(m_pFrameList, &CXListCtrl::ItemChanged, this, &CMapObjectTypeDlg::OnFrameChanged);
    connect(m_pSet, &QPushButton::clicked, this, &CMapObjectTypeDlg::OnSetFrame);
    connect(m_pRemove, &QPushButton::clicked, this, &CMapObjectTypeDlg::OnRemoveFrame);
    connect(m_pFinalize, &QPushButton::clicked, this, &CMapObjectTypeDlg::OnFinalize);
    return Group(this, "Frames", pColumn);
}

QWidget* CMapObjectTypeDlg::BuildPaletteGroup()
{
    m_pPaletteList = new CXListCtrl(this, false);
    m_pPaletteList->setObjectName(QString::number(kPaletteList));
    m_pPaletteList->setMinimumSize(180, 120);
    QVBoxLayout* pColumn = new QVBoxLayout;
    pColumn->addWidget(m_pPaletteList, 1);
    QHBoxLayout* pButtons = new QHBoxLayout;
    // The order of this table is tied to the control ids and to the button array: button i gets
    // kAddPalette + i. Index 2, for instance, is Delete with id 1003, which equals kDeletePalette.
    const std::pair<const char*, void (CMapObjectTypeDlg::*)()> buttons[] = {
        {"Add", &CMapObjectTypeDlg::OnAddPalette},
        {"Edit", &CMapObjectTypeDlg::OnEditPalette},
        {"Delete", &CMapObjectTypeDlg::OnDeletePalette},
        {"Clone", &CMapObjectTypeDlg::OnClonePalette}};
    for (int i = 0; i < 4; ++i)
    {
        m_pPaletteButtons[i] = MakeButton(this, buttons[i].first, kAddPalette + i);
        pButtons->addWidget(m_pPaletteButtons[i]);
        connect(m_pPaletteButtons[i], &QPushButton::clicked, this, buttons[i].second);
    }
    pColumn->addLayout(pButtons);
    connect(m_pPaletteList, &CXListCtrl::ItemChanged, this, &CMapObjectTypeDlg::OnPaletteChanged);
    return Group(this, "Palettes", pColumn);
}

QWidget* CMapObjectTypeDlg::BuildPreviewGroup()
{
    m_pPreview->setObjectName(QString::number(kPreview));
    m_pPreview->setMinimumSize(240, 240);
    QVBoxLayout* pColumn = new QVBoxLayout;
    pColumn->addWidget(m_pPreview, 1);
    return Group(this, "Frame picture", pColumn);
}

// The kind's catalogue flags decide this, not the layout number.
bool CMapObjectTypeDlg::IsMaskKind() const
{
    return (m_nCatalogueFlags & kCatSlots47) != 0;
}

bool CMapObjectTypeDlg::HasPictures() const
{
    return (m_nCatalogueFlags & kCatNoPicture) == 0;
}

bool CMapObjectTypeDlg::IsAnimationKind() const
{
    return (m_nCatalogueFlags & kCatAnimationFrames) != 0;
}

// Hands the base class the live id of the type, not a copy.
CNamedRef& CMapObjectTypeDlg::GetWorkId()
{
    return m_pType->GetId();
}

// An existing type finds itself under its own id, so a match with m_pType does not count as taken.
bool CMapObjectTypeDlg::IsIdTaken(const char* pId) const
{
    const CMapObjectType* pFound = m_pTypes ? m_pTypes->FindType(pId) : nullptr;
    return pFound && pFound != m_pType;
}

// Defined here rather than in the header because m_pKept needs the complete CKeptPictures, which
// the header merely declares.
CMapObjectTypeDlg::~CMapObjectTypeDlg() = default;

bool CMapObjectTypeDlg::OnInitDialog()
{
    const uint8_t nKind = m_pType->m_nKind;
    // A new type has to be finalized before OK is accepted, unless it is of a mask kind, which has
    // its Finalize button hidden.
    m_bFinalized = !m_bNew || IsMaskKind();
    // A stair counts as door-like too, so m_bDoorLike alone doesn't tell the two apart.
    m_bDoorLike = nKind == kKindDoor || nKind == kKindDoorHigh || nKind == kKindStair;
    m_bStair = nKind == kKindStair;

    // Resetting the rows and columns can send item notifications, and they are ignored while this
    // flag is set.
    m_bFilling = true;
    m_pFrameList->DeleteAllItems();
    m_pFrameList->setColumnCount(0);
    m_pFrameList->setSelectionMode(QAbstractItemView::SingleSelection);
    ListSetEditorFont(m_pFrameList);
    ListInsertColumn(m_pFrameList, Qt::AlignCenter, "name", 0, 50);
    ListInsertColumn(m_pFrameList, Qt::AlignCenter, "picid", 1, 125);
    ListInsertColumn(m_pFrameList, Qt::AlignCenter, "data", 2, 120);
    adjustSize();
    // Activating the layout gives the list its real width before the columns are sized to it.
    layout()->activate();
    ListAutoSizeColumns(m_pFrameList);
    m_bFilling = false;

    if (IsAnimationKind())
        m_pSet->setText("Add");
    if (IsMaskKind())
        m_pFinalize->setVisible(false);
    m_bTransposed = (m_nCatalogueFlags & kCatStoredFlipped) != 0;
    m_bSinglePicture = m_pTypes && m_pTypes->GetKindInfo(nKind).m_nFrameCount == 1;
    m_pPreview->UpdateRects();
    m_pPreview->m_bTransposed = m_bTransposed;
    if (!IsMaskKind() && m_pPaletteList)
        Init(this, m_pPaletteList, m_pPaletteButtons[0], m_pPaletteButtons[1], m_pPaletteButtons[2],
             m_pPaletteButtons[3], m_pType, kMapObjectType);

    // Works out whether the type is of another world, shows the id and the name.
    NoteOpenedWorld();
    CRecordEditDlg::OnInitDialog();
    FillFrameList();
    if (!IsMaskKind() && m_pPaletteList)
        FillPalettes();
    FillAnimationCombo();
    FillInnerDoorCombo();
    FillTeleportAnimCombo();
    FillIngredientCombo();
    FillSoundCombos();
    FillPositionCombo();
    FillWallPositionCombos();
    FillSidePositionCombos();
    ShowCorrection();
    ShowTeleportBottom();
    // The snapshot is taken before the user can change anything. Edits go straight into the type,
    // so this is the state that Cancel returns to.
    KeepRecord(m_opened);
    m_pKept = std::make_unique<CKeptPictures>(m_pGame->m_PictureCatalog, SlotIds(), NamesOf(*m_pType));

    // Disabling comes after the fills, and m_bForeign is known by now from NoteOpenedWorld.
    if (m_bForeign)
        SetReadOnly();
    GetDlgItem(kIdEdit)->setFocus();
    return true;
}

void CMapObjectTypeDlg::SetReadOnly()
{
    for (QWidget* pWidget : findChildren<QWidget*>())
    {
        // The frame and palette lists match none of these classes, so they stay enabled and their
        // rows can still be looked through.
        const bool bControl = qobject_cast<QLineEdit*>(pWidget) || qobject_cast<QComboBox*>(pWidget) ||
                              qobject_cast<QAbstractButton*>(pWidget) || qobject_cast<QLabel*>(pWidget);
        if (bControl && pWidget->objectName() != "1")
            pWidget->setEnabled(false);
    }
}

// Stops at the first rule that fails and shows its message. The comma expression shows the message
// and then yields false.
bool CMapObjectTypeDlg::CheckFrames()
{
    const int nPictures = m_pType->CountPictures();
    if (nPictures == 0 && HasPictures())
        return ShowPlainMessage("You need to upload the picture(s)."), false;
    if (IsAnimationKind() && m_pType->GetPictureSlotCount() == 0)
        return ShowPlainMessage("You need to have animation frames."), false;
    // CountPictures counts filled slots, so 46 pictures out of 47 are refused.
    if (IsMaskKind() && nPictures < kMaskSlots)
        return ShowPlainMessage("You need to set all 47 frames."), false;
    if (m_nCatalogueFlags & kCatCheckedSlotCodes)
    {
        for (int i = 0; i < 4; ++i)
        {
            // A slot is tested only if its flag is set, and a null name means it is empty. With
            // the flags for the first and third frame set and slot 2 empty, the loop passes i = 0
            // and 1 and stops at i = 2 with the message for the 3rd frame.
            if ((m_nCatalogueFlags & kCatNeedFrame[i]) && !m_pType->GetPictureName(i))
                return ShowPlainMessage(kNeedFrameMessages[i]), false;
        }
    }
    return true;
}

// The checks run from finalizing to the name and then the frames. A failure returns before
// StoreKindFields, so the fields that wait for OK are still unwritten.
bool CMapObjectTypeDlg::CheckFields()
{
    if (!IsMaskKind() && HasPictures() && !m_bFinalized)
        return ShowPlainMessage("The picture(s) must be finalized."), false;
    CEditBox* pName = GetEdit(kNameEdit);
    if (pName->GetCleanText().empty())
        return ShowPlainMessage("Every map object type needs name.", pName), false;
    if (!CheckFrames())
        return false;
    // Every check passed: the kind's fields go in before the base stores the id and the name.
    StoreKindFields();
    return true;
}

void CMapObjectTypeDlg::accept()
{
    // For a type of another world, OK stores nothing. It calls the reject() of QDialog directly,
    // so the dialog closes with a rejected result and skips this class's own restoring reject().
    if (m_bForeign)
    {
        if (m_pGame)
            m_pGame->RebuildPictureIndexes();
        QDialog::reject();
        return;
    }
    CRecordEditDlg::accept();
    // The base accept() may refuse and leave the dialog open, so the result is tested before the
    // indexes are rebuilt.
    if (result() == QDialog::Accepted && m_pGame)
        m_pGame->RebuildPictureIndexes();
}

void CMapObjectTypeDlg::reject()
{
    // m_pKept is null until OnInitDialog has taken the snapshot, and without one there is nothing
    // to restore.
    if (!m_bForeign && m_pKept)
    {
        // The pictures go first because this call needs the slot ids and names the type holds now.
        // GiveBackRecord wipes both before it restores the record.
        m_pKept->GiveBack(SlotIds(), NamesOf(*m_pType));
        GiveBackRecord(m_opened);
        if (m_pGame)
            m_pGame->RebuildPictureIndexes();
    }
    QDialog::reject();
}

// The result has one entry per slot, empty ones included, so the position in the vector is the
// slot number.
std::vector<std::string> CMapObjectTypeDlg::SlotIds() const
{
    return TextsOf(m_pType->GetPictureSlotCount(), [this](int i) { return m_pType->GetPictureName(i); });
}

void CMapObjectTypeDlg::KeepRecord(CKeptRecord& kept)
{
    kept.Keep(m_pGame, *m_pType);
}

void CMapObjectTypeDlg::GiveBackRecord(const CKeptRecord& kept)
{
    // The current names and slots are removed first, so that entries made since the dialog opened
    // don't survive next to the restored ones.
    SetNames(*m_pType, {});
    m_pType->DeleteAllPictureSlots();
    // The type's kind, written first, is its table's to read.
    kept.GiveBack(m_pGame, *m_pType, 1);
}

// The first argument is true for a type that already existed when the dialog opened. The two
// callbacks add the type to the table and take it out again, so the shared helper needs to know
// nothing about this table.
bool CMapObjectTypeDlg::FitsWorld()
{
    return FitsWorldInPlace(
        !m_bNew, [this] { m_pTypes->AddType(m_pType); }, [this] { m_pTypes->TakeType(m_pType); });
}
