/*
 * Edits one fps item in a dialog, and manages the fps items of the game's item type table in a
 * list. BindFields ties each control to the record with a load and a store step, but the kind, the
 * frames and their palettes change the record while the dialog is open. OnInitDialog therefore
 * keeps the opening state, and reject gives it back. A change of type or frames refills the
 * dependent lists first and then redraws the preview. When m_bForeign is set the record belongs to
 * another world: the frame buttons are disabled and OK ends as Cancel.
 */
#include "editor/dialogs/items/FpsItemDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/dialogs/common/KeptPictures.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/PaletteDlg.h"
#include "editor/dialogs/common/PaletteRecolor.h"
#include "editor/dialogs/items/ItemClasses.h"
#include "editor/dialogs/mapobjects/FramesGroup.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SoundTable.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>

namespace
{

using namespace fps_item_dlg;

// List data is unsigned, so "no pierce" is held as the unsigned form of -1. Casting it back to
// intptr_t yields -1 again, which is the value m_nPierceFrame stores.
constexpr uintptr_t kNoPierce = static_cast<uintptr_t>(-1);
// A thrown item is drawn this far above the top of its base frame.
constexpr int kThrowLift = 10;

// The two columns here are numbered from 1 in GetColumnText, so a new or moved column needs a
// matching change there.
const ManagerLayout kFpsItemsLayout = {
    .pCaption = "Manage fps items",
    .pRecordsLabel = "Fps items:",
    .nListId = 1286,
    .nAddId = 1287,
    .nEditId = 1288,
    .nDeleteId = 1289,
    .nCloneId = 0,
    .nFilterFlags = kFilterResources,
    .pIdHeading = "id",
    .columns = {{"action", 120}, {"pics", 50}},
    .pDeleteQuestion = "Are you sure you want to remove this picture?",
    .bDeleteQuestionIcon = false,
    .nIdWidth = 80,
};

// The cast is unchecked: T has to be the widget class that MakeControl builds for the given kind.
template <class T> T* Make(QWidget* pParent, int nId, Ctl kind, const char* pLabel = "")
{
    return static_cast<T*>(MakeControl(pParent, {nId, kind, pLabel}));
}

// Selects the entry whose data text is the id; the first entry when none is or no id is given.
void SelectId(QComboBox* pCombo, const char* pId)
{
    if (pId)
        ComboSelectByText(pCombo, pId);
    else
        pCombo->setCurrentIndex(pCombo->count() > 0 ? 0 : -1);
}

// Returns the width and writes the height through pHeight. A picture missing from the catalog
// counts as 0 by 0, so callers can do arithmetic on the result without a separate test.
int PictureWidth(const CPictureCatalog& catalog, const char* pId, int* pHeight)
{
    int nWidth = 0;
    *pHeight = 0;
    if (const CPicture* pPicture = catalog.FindPicture(pId))
        catalog.GetPictureSize(pPicture, &nWidth, pHeight);
    return nWidth;
}

} // namespace

// Maps a kind that is drawn over another animation to the kind of that animation: 4 goes over 3, 6
// over 5 and 14 over 13. The result 0 means the kind has no base, and callers use it as a yes or
// no answer as well.
int GetFpsBaseKind(int nKind)
{
    switch (nKind)
    {
    case 4:
        return 3;
    case 6:
        return 5;
    case 14:
        return 13;
    default:
        return 0;
    }
}

// The controls are created first, then bound, and the signals are connected last. Filling the type
// combo selects its first entry, and with OnTypeChanged already connected that would overwrite the
// kind stored in the record before it was ever shown.
CFpsItemDlg::CFpsItemDlg(QWidget* pParent, CFpsItem* pItem, bool bCancelAllowed)
    : CRecordEditDlg(pParent, bCancelAllowed, EditRules{kIdEdit, 0, nullptr, nullptr, nullptr}),
      m_pItem(pItem), m_bCancelAllowed(bCancelAllowed), m_pFrameList(new CXListCtrl(this)),
      m_pPreview(new CPictureCtrl(this))
{
    setWindowTitle(" Velmoran Editor - Edit fps item");
    QFormLayout* pTop = new QFormLayout;
    AddRows(pTop, {{kIdEdit, Ctl::Text, "ID:"},
                   {kTypeCombo, Ctl::Combo, "Type:"},
                   {kBaseAnimCombo, Ctl::Combo, "Base animation:"}});
    m_edBaseX = Make<CEditBox>(this, kBaseXEdit, Ctl::Number);
    m_edBaseY = Make<CEditBox>(this, kBaseYEdit, Ctl::Number);
    QHBoxLayout* pPos = new QHBoxLayout;
    pPos->addWidget(m_edBaseX);
    pPos->addWidget(MakeStatic(this, "y:"));
    pPos->addWidget(m_edBaseY);
    pTop->addRow("Animation x:", pPos);
    m_pLayout->addLayout(pTop);
    m_cbType = GetDlgItem<CAutoWidthComboBox>(kTypeCombo);
    m_cbBaseAnim = GetDlgItem<CAutoWidthComboBox>(kBaseAnimCombo);
    // Kinds count from 1, and the entry's data holds the kind itself, so SelectedKind needs no
    // conversion from the list position.
    for (int nKind = 1; nKind <= kFpsAnimationKindCount; ++nKind)
        ComboAddItem(m_cbType, GetFpsAnimationKindName(nKind), uintptr_t(nKind));

    QHBoxLayout* pRow = new QHBoxLayout;
    FrameButtons buttons;
    QVBoxLayout* pFramesLayout = nullptr;
    pRow->addWidget(MakeFramesGroup(this, m_pFrameList, buttons, pFramesLayout));
    m_pAdd = buttons.pAdd;
    m_pDelete = buttons.pDelete;
    m_pFinalize = buttons.pFinalize;
    pRow->addWidget(MakePreviewGroup(this, "Preview", m_pPreview, 240, 200));
    m_pLayout->addLayout(pRow);

    QFormLayout* pFields = new QFormLayout;
    AddRows(pFields, {{kDefaultFrameCombo, Ctl::Combo, "Default frame:"},
                      {kSlideXEdit, Ctl::Number, "Slide x %:"},
                      {kSlideYEdit, Ctl::Number, "Slide y %:"},
                      {kPierceCombo, Ctl::Combo, "Pierce frame:"},
                      {kSlashCheck, Ctl::Check, "Weapon - slash frames"},
                      {kParalyzedCombo, Ctl::Combo, "Palette for the paralyzed state:"}});
    m_cbSound = Make<CAutoWidthComboBox>(this, kSoundCombo, Ctl::Combo);
    QPushButton* pTest = MakeButton(this, "Test", kTestButton);
    QHBoxLayout* pSound = new QHBoxLayout;
    pSound->addWidget(m_cbSound, 1);
    pSound->addWidget(pTest);
    pFields->addRow("Action sound:", pSound);
    m_pLayout->addLayout(pFields);
    m_cbDefaultFrame = GetDlgItem<CAutoWidthComboBox>(kDefaultFrameCombo);
    m_cbPierce = GetDlgItem<CAutoWidthComboBox>(kPierceCombo);
    m_cbParalyzed = GetDlgItem<CAutoWidthComboBox>(kParalyzedCombo);
    m_chkSlash = GetDlgItem<QCheckBox>(kSlashCheck);
    AddOkCancel(this, m_pLayout);
    BindFields();

    connect(m_cbType, &QComboBox::currentIndexChanged, this, &CFpsItemDlg::OnTypeChanged);
    // OnTypeChanged clears and refills these controls under m_bUpdating and redraws once at the
    // end; without the check, each step would draw a half-filled state.
    const auto redraw = [this]
    {
        if (!m_bUpdating && !m_bClosing)
            UpdatePreview();
    };
    connect(m_cbBaseAnim, &QComboBox::currentIndexChanged, this, redraw);
    connect(m_edBaseX, &QLineEdit::textChanged, this, redraw);
    connect(m_edBaseY, &QLineEdit::textChanged, this, redraw);
    connect(m_pFrameList, &CXListCtrl::ItemChanged, this,
            [this]
            {
                if (m_bClosing)
                    return;
                UpdateFrameButtons();
                UpdatePreview();
            });
    connect(m_pAdd, &QPushButton::clicked, this, &CFpsItemDlg::OnAddFrame);
    connect(m_pDelete, &QPushButton::clicked, this, &CFpsItemDlg::OnDeleteFrame);
    connect(m_pFinalize, &QPushButton::clicked, this, &CFpsItemDlg::OnFinalize);
    connect(pTest, &QPushButton::clicked, this, &CFpsItemDlg::OnTest);
}

// Each binding names a control, a step that loads it from the record and a step that stores it
// back. An empty load step means that another method fills the control: OnTypeChanged for the base
// animation and its offsets, FillFrameCombos for the pierce frame.
void CFpsItemDlg::BindFields()
{
    CFpsItem* pItem = m_pItem;
    // The type is stored as it is chosen.
    Bind({kTypeCombo,
          [this](QWidget*)
          {
              {
                  // The signal is blocked because it fires only when the index really changes.
                  // Calling OnTypeChanged directly afterwards runs it exactly once, even when the
                  // stored kind is the entry already selected.
                  const QSignalBlocker quiet(m_cbType);
                  ComboSelectByData(m_cbType, uintptr_t(m_pItem->m_nKind));
              }
              OnTypeChanged();
          },
          [](QWidget*) {}});
    // Asks the combo at the time of storing, so a kind without a base clears the base animation
    // and sets both offsets to 0, whatever the controls held before.
    const auto drawnOverBase = [this] { return GetFpsBaseKind(SelectedKind()) != 0; };
    Bind({kBaseAnimCombo, [](QWidget*) {},
          [=, this](QWidget*) {
              pItem->SetBaseAnimation(drawnOverBase() ? ComboGetSelPtr<const char>(m_cbBaseAnim) : nullptr);
          }});
    Bind({kBaseXEdit, [](QWidget*) {},
          [=, this](QWidget*) { pItem->m_nBaseX = drawnOverBase() ? m_edBaseX->GetLongAs<int16_t>() : 0; }});
    Bind({kBaseYEdit, [](QWidget*) {},
          [=, this](QWidget*) { pItem->m_nBaseY = drawnOverBase() ? m_edBaseY->GetLongAs<int16_t>() : 0; }});
    Bind({kDefaultFrameCombo, [this](QWidget*) { FillFrameCombos(); },
          [=, this](QWidget*)
          {
              // An unused default frame is stored as 0. The field is one byte, so larger list data
              // is capped instead of wrapping: 300 becomes 255, not 44.
              const uintptr_t nFrame = m_bDefaultFrameUsed ? ComboGetSelData(m_cbDefaultFrame) : 0;
              pItem->m_nDefaultFrame = static_cast<uint8_t>(std::min<uintptr_t>(nFrame, UINT8_MAX));
          }});
    Bind(BindLong(kSlideXEdit, pItem->m_nSlideX));
    Bind(BindLong(kSlideYEdit, pItem->m_nSlideY));
    Bind({kPierceCombo, [](QWidget*) {},
          [=, this](QWidget*)
          {
              // The signed cast turns kNoPierce into -1, which the clamp lets through. Frame
              // numbers above 127 are cut to 127 to fit the signed byte, and a kind that does not
              // use the pierce frame stores 0.
              const intptr_t nFrame = m_bPierceUsed ? static_cast<intptr_t>(ComboGetSelData(m_cbPierce)) : 0;
              pItem->m_nPierceFrame = static_cast<int8_t>(std::clamp<intptr_t>(nFrame, -1, INT8_MAX));
          }});
    Bind({kSlashCheck,
          [=, this](QWidget*)
          {
              m_chkSlash->setChecked(m_bSlashUsed && pItem->m_nSlash != 0);
              m_chkSlash->setEnabled(m_bSlashUsed);
          },
          [=, this](QWidget*) { pItem->m_nSlash = m_bSlashUsed && m_chkSlash->isChecked() ? 1 : 0; }});
    Bind({kParalyzedCombo, [this](QWidget*) { FillParalyzedPalettes(); },
          [=, this](QWidget*) { pItem->SetParalyzedPalette(ComboGetSelPtr<const char>(m_cbParalyzed)); }});
    Bind({kSoundCombo, [this](QWidget*) { FillActionSounds(); },
          [=, this](QWidget*) { pItem->SetActionSound(ComboGetSelPtr<const char>(m_cbSound)); }});
}

CItemTypeTable& CFpsItemDlg::Items() const
{
    return m_pGame->m_ItemTypeTable;
}

// Reads the kind from the combo and not from the record, because a foreign record keeps its
// m_nKind while the controls still follow the choice on screen.
int CFpsItemDlg::SelectedKind() const
{
    return static_cast<int>(ComboGetSelData(m_cbType));
}

CNamedRef& CFpsItemDlg::GetWorkId()
{
    return m_pItem->GetId();
}

// Finding the edited record itself does not count as taken, so an existing item can be stored
// under its unchanged id.
bool CFpsItemDlg::IsIdTaken(const char* pId) const
{
    const CFpsItem* pFound = Items().FindFpsItem(pId);
    return pFound && pFound != m_pItem;
}

// Defaulted here, where KeptPictures.h is included, because the unique_ptr in m_pKept needs the
// complete type to delete it.
CFpsItemDlg::~CFpsItemDlg() = default;

std::vector<std::string> CFpsItemDlg::FrameIds() const
{
    return TextsOf(m_pItem->GetFrameCount(), [this](int i) { return m_pItem->GetFrameName(i); });
}

bool CFpsItemDlg::OnInitDialog()
{
    m_bClosing = false;
    // An item that already has frames opens as finalized, so its frames are locked until the user
    // unfinalizes them. An empty item opens ready for adding.
    m_bFinalized = m_pItem->GetFrameCount() > 0;
    const int nKind = m_pItem->m_nKind;
    // These flags are read by the load steps of the bindings and by FillFrameCombos, so they have
    // to be set before the base class initialises the fields.
    m_bDefaultFrameUsed = nKind == 1 || nKind == 3 || nKind == 5 || nKind == 13;
    m_bPierceUsed = nKind == 1;
    m_bSlashUsed = nKind == 1;
    m_pFrameList->DeleteAllItems();
    m_pFrameList->setColumnCount(0);
    ListInsertColumn(m_pFrameList, Qt::AlignCenter, "pic", 0, 80);
    ListInsertColumn(m_pFrameList, Qt::AlignCenter, "data", 1, 120);
    // The layout is settled at once so that the column widths and the preview rectangles are
    // computed from the final widget sizes.
    adjustSize();
    layout()->activate();
    ListAutoSizeColumns(m_pFrameList);
    m_pPreview->UpdateRects();

    NoteOpenedWorld();
    CRecordEditDlg::OnInitDialog();
    FillFrameList(nullptr);
    KeepRecord(m_opened);
    // Notes which frame pictures and palettes the item has at opening. reject compares nothing
    // before this exists, which is why it tests m_pKept first.
    m_pKept = std::make_unique<CKeptPictures>(m_pGame->m_PictureCatalog, FrameIds(), NamesOf(*m_pItem));
    GetDlgItem(kIdEdit)->setFocus();
    return true;
}

// Writes the chosen kind to the record at once and sets up the base animation controls to match.
// Kind 4 takes a base animation but no offsets, since UpdatePreview works out its position from
// the picture sizes.
void CFpsItemDlg::OnTypeChanged()
{
    m_bUpdating = true;
    const int nKind = SelectedKind();
    if (!m_bForeign)
        m_pItem->m_nKind = static_cast<uint8_t>(nKind);
    if (GetFpsBaseKind(nKind))
    {
        const bool bOffsets = nKind != 4;
        m_cbBaseAnim->setEnabled(!m_bForeign);
        m_edBaseX->setEnabled(bOffsets && !m_bForeign);
        m_edBaseY->setEnabled(bOffsets && !m_bForeign);
        FillBaseAnimations();
    }
    else
    {
        m_cbBaseAnim->clear();
        m_cbBaseAnim->setEnabled(false);
        for (CEditBox* pEdit : {m_edBaseX, m_edBaseY})
        {
            pEdit->clear();
            pEdit->setEnabled(false);
        }
    }
    m_bUpdating = false;
    UpdatePreview();
}

// Offers the items whose kind is the base of the selected one, so for kind 6 the list holds the
// items of kind 5. The stored base animation is selected again, and the offsets are loaded from
// the record except for kind 4, whose fields are disabled.
void CFpsItemDlg::FillBaseAnimations()
{
    const int nKind = SelectedKind();
    const int nBaseKind = GetFpsBaseKind(nKind);
    m_cbBaseAnim->clear();
    if (!nBaseKind)
        return;
    for (int i = 0; i < Items().GetFpsItemCount(); ++i)
    {
        const CFpsItem* pSet = Items().GetFpsItemAt(i);
        if (pSet && pSet->m_nKind == nBaseKind)
            ComboAddItem(m_cbBaseAnim, pSet->GetId().GetName(), pSet->GetId().GetName());
    }
    SelectId(m_cbBaseAnim, m_pItem->GetBaseAnimation());
    if (nKind != 4)
    {
        m_edBaseX->SetLong(m_pItem->m_nBaseX);
        m_edBaseY->SetLong(m_pItem->m_nBaseY);
    }
}

// The default frame and pierce lists of the frames, when they apply: first the stored choice, later the
// entry chosen before.
void CFpsItemDlg::FillFrameCombos()
{
    const struct
    {
        CAutoWidthComboBox* pCombo;
        bool bUsed;
        bool bNoPierce;
        intptr_t nStored;
    } lists[] = {{m_cbDefaultFrame, m_bDefaultFrameUsed, false, m_pItem->m_nDefaultFrame},
                 {m_cbPierce, m_bPierceUsed, true, m_pItem->m_nPierceFrame}};
    for (const auto& list : lists)
    {
        list.pCombo->setEnabled(list.bUsed && !m_bForeign);
        if (!list.bUsed)
            continue;
        // Has to be read before the list is cleared. An empty list means this is the first fill,
        // so the stored number is used; a stored pierce frame of -1 widens to the same value as
        // kNoPierce and so selects "no pierce".
        const uintptr_t nSelect =
            list.pCombo->count() > 0 ? ComboGetSelData(list.pCombo) : static_cast<uintptr_t>(list.nStored);
        list.pCombo->clear();
        if (list.bNoPierce)
            ComboAddItem(list.pCombo, "no pierce", kNoPierce);
        // The text counts frames from 1 for the user while the data counts from 0 as the record
        // does, so frame 0 reads "1." followed by its name.
        for (int i = 0; i < m_pItem->GetFrameCount(); ++i)
            ComboAddItem(list.pCombo,
                         QString("%1. %2").arg(i + 1).arg(QString::fromLatin1(m_pItem->GetFrameName(i))),
                         uintptr_t(i));
        ComboSelectByData(list.pCombo, nSelect);
    }
}

// Entry 0 is the base palette that EnsureBasePalette provides. It is listed as "default" with null
// data, so choosing it stores a null palette id, while the later entries store their own names.
void CFpsItemDlg::FillParalyzedPalettes()
{
    m_cbParalyzed->clear();
    for (int i = 0; i < m_pItem->GetCount(); ++i)
    {
        const char* pId = m_pItem->GetName(i);
        if (i == 0)
            ComboAddItem(m_cbParalyzed, "default", uintptr_t(0));
        else
            ComboAddItem(m_cbParalyzed, pId, pId);
    }
    SelectId(m_cbParalyzed, m_pItem->GetParalyzedPalette());
}

void CFpsItemDlg::FillActionSounds()
{
    m_cbSound->clear();
    ComboAddItem(m_cbSound, "(none)", uintptr_t(0));
    const CGameArray<CWavSound>& sounds = m_pGame->m_sounds.GetWavSounds();
    for (int i = 0; i < sounds.GetCount(); ++i)
        if (const CWavSound* pSound = sounds.GetAt(i))
            ComboAddItem(m_cbSound, pSound->GetId().GetName(), pSound->GetId().GetName());
    SelectId(m_cbSound, m_pItem->GetActionSound());
    // An id that names no sound is dropped at once; a set of another world stays as it is.
    if (!m_bForeign)
        m_pItem->SetActionSound(ComboGetSelPtr<const char>(m_cbSound));
}

// Rebuilds the rows from the record and then refreshes what depends on them: the buttons, the
// preview and the frame combos. Each row carries the pointer to the frame name held by the record,
// so the list has to be refilled whenever the frames change, or the selection would hand out
// outdated pointers.
void CFpsItemDlg::FillFrameList(const char* pSelect)
{
    const int nNoted = m_pFrameList->GetCurSel();
    const std::string select = pSelect ? pSelect : "";
    {
        // Without the blocker every inserted row could trigger the ItemChanged handler and redraw
        // the preview from a partly built list.
        const QSignalBlocker quiet(m_pFrameList);
        m_pFrameList->DeleteAllItems();
        CPictureUploader uploader(this);
        for (int i = 0; i < m_pItem->GetFrameCount(); ++i)
        {
            const char* pId = m_pItem->GetFrameName(i);
            const int nRow =
                m_pFrameList->InsertItem(QString::fromLatin1(pId), reinterpret_cast<uintptr_t>(pId));
            QString info;
            uploader.GetInfoText(pId, info);
            m_pFrameList->SetItemText(nRow, 1, info);
        }
        const int nRows = m_pFrameList->GetItemCount();
        int nRow = -1;
        for (int i = 0; pSelect && i < nRows; ++i)
            if (m_pFrameList->GetItemText(i, 0) == QString::fromLatin1(select.c_str()))
                nRow = i;
        // With no frame to select, the cursor stays on its former row or moves to the nearest one
        // left. After deleting row 3 of four, the clamp to 0..2 selects row 2; a former -1 becomes
        // 0. An empty list keeps -1, meaning no selection.
        if (nRow < 0 && nRows > 0)
            nRow = std::clamp(nNoted, 0, nRows - 1);
        m_pFrameList->SetCurSel(nRow);
    }
    UpdateFrameButtons();
    UpdatePreview();
    FillFrameCombos();
    update();
}

// Frames can be added or deleted only while they are not finalized, and an item without frames
// always accepts new ones. The third button serves both directions, so its text follows the locked
// state.
void CFpsItemDlg::UpdateFrameButtons()
{
    if (m_bForeign)
    {
        for (QPushButton* pButton : {m_pAdd, m_pDelete, m_pFinalize})
            pButton->setEnabled(false);
        return;
    }
    const bool bFrames = m_pItem->GetFrameCount() > 0;
    const bool bLocked = bFrames && m_bFinalized;
    m_pAdd->setEnabled(!bLocked);
    m_pDelete->setEnabled(bFrames && !bLocked && m_pFrameList->GetCurSel() >= 0);
    m_pFinalize->setEnabled(bFrames);
    m_pFinalize->setText(bLocked ? "Unfinalize" : "Finalize");
}

// Shows the selected frame, laid over the first frame of the base animation when the kind has one.
// The base goes in as the picture and the frame as an overlay, so x and y are offsets relative to
// the base.
void CFpsItemDlg::UpdatePreview()
{
    const char* pFrame = ListGetSelPtr<const char>(m_pFrameList);
    if (!pFrame)
    {
        m_pPreview->SetPicture(nullptr);
        m_pPreview->update();
        return;
    }
    const int nKind = SelectedKind();
    const char* pBaseId = GetFpsBaseKind(nKind) ? ComboGetSelPtr<const char>(m_cbBaseAnim) : nullptr;
    const CFpsItem* pBase = pBaseId ? Items().FindFpsItem(pBaseId) : nullptr;
    // Without a base animation to draw over, the frame is shown alone.
    if (!pBase || pBase->GetFrameCount() == 0)
    {
        m_pPreview->SetPictureByName(pFrame, nullptr);
        m_pPreview->update();
        return;
    }
    const char* pBaseFrame = pBase->GetFrameName(0);
    m_pPreview->SetPictureByName(pBaseFrame, nullptr);
    int x = m_edBaseX->GetLongAs<int16_t>();
    int y = m_edBaseY->GetLongAs<int16_t>();
    if (nKind == 4)
    {
        const CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
        int nBaseHeight = 0;
        int nHeight = 0;
        // Aligns the right edges and lifts the frame clear of the base. With a base 120 wide and a
        // frame of 50 by 40, x is 70 and y is -50, which leaves the frame's bottom edge 10 above
        // the base. The second PictureWidth call fills nHeight, so y has to be computed after it.
        x = PictureWidth(catalog, pBaseFrame, &nBaseHeight) - PictureWidth(catalog, pFrame, &nHeight);
        y = -nHeight - kThrowLift;
    }
    m_pPreview->SetOverlayByName(pFrame, nullptr, x, y, false, 1);
    m_pPreview->update();
}

// Adds the base palette when the item has none. It runs after a frame is added and before
// recoloring, because the palette list treats entry 0 as the default; an existing list is left
// alone.
void CFpsItemDlg::EnsureBasePalette()
{
    if (m_pItem->GetCount() == 0)
        m_pItem->AddName("");
}

// Hands out copies of the names, so the ids stay usable while frames are removed from the record.
void CFpsItemDlg::GetFrameIds(CStrArray& ids) const
{
    for (int i = 0; i < m_pItem->GetFrameCount(); ++i)
        ids.Add(StrDup(m_pItem->GetFrameName(i)));
}

void CFpsItemDlg::OnAddFrame()
{
    char* pId = nullptr;
    CPictureUploader uploader(this);
    uploader.KeepAsUploaded();
    if (!uploader.Upload(&pId, 0, false, true, 1, 1, kMaxFrameSize, kMaxFrameSize, false))
        return;
    // The text is copied before AddFrame receives the pointer, so that finding the new row does
    // not depend on what happens to that string.
    const std::string id = pId;
    m_pItem->AddFrame(pId);
    EnsureBasePalette();
    FillFrameList(id.c_str());
}

void CFpsItemDlg::OnDeleteFrame()
{
    const char* pFrame = ListGetSelPtr<const char>(m_pFrameList);
    if (pFrame)
    {
        // pFrame points at the name inside the record, and RemoveFrame drops that entry, so the id
        // is copied first. The frame leaves the record only if its picture was really removed.
        const std::string id = pFrame;
        if (CPictureUploader(this).RemovePicture(id.c_str(), true))
            m_pItem->RemoveFrame(id.c_str());
    }
    FillFrameList(nullptr);
}

// Switches between the finalized and the editable state. A refused or failed Finalize, or a
// refusal by CanUnfinalize, returns with the item and the flag unchanged.
void CFpsItemDlg::OnFinalize()
{
    CStrArray ids(4);
    GetFrameIds(ids);
    CPictureUploader uploader(this);
    if (!m_bFinalized)
    {
        if (!uploader.Finalize(ids, true))
            return;
        m_bFinalized = true;
        FillFrameList(nullptr);
        EnsureBasePalette();
        // Recoloring works from the first frame and comes after the base palette is ensured, so
        // new palettes are added behind entry 0.
        if (ids.GetCount() > 0)
            RecolorPalettes(this, m_pGame, *m_pItem, ids.GetAt(0));
        update();
        return;
    }
    if (!uploader.CanUnfinalize(ids, true, false))
        return;
    if (!uploader.Unfinalize(ids))
    {
        // When the frames cannot be turned back, their pictures are removed and the record is
        // emptied too, so it does not keep names of deleted pictures. The item is then unfinalized
        // and without frames, ready for new uploads.
        CStrArray frames(4);
        GetFrameIds(frames);
        uploader.RemovePictures(frames);
        while (m_pItem->GetFrameCount() > 0)
        {
            const std::string id = m_pItem->GetFrameName(0);
            m_pItem->RemoveFrame(id.c_str());
        }
    }
    m_bFinalized = false;
    FillFrameList(nullptr);
}

void CFpsItemDlg::OnTest()
{
    PlaySelectedSound(m_cbSound);
}

bool CFpsItemDlg::CheckFields()
{
    CEditBox* pId = GetEdit(kIdEdit);
    if (!CheckFramesRecord(pId, IsIdTaken(pId->GetWindowText().c_str()),
                           "Another fps item exists with the same ID.", m_bFinalized))
        return false;
    // Set only once the checks pass, since a refused OK leaves the dialog open and its handlers
    // must go on working. From here on, signals no longer redraw the preview.
    m_bClosing = true;
    return true;
}

// Calls QDialog::reject directly for a foreign record, so neither the checks nor the store steps
// run and the caller sees a cancelled dialog.
void CFpsItemDlg::accept()
{
    if (m_bForeign)
    {
        m_bClosing = true;
        QDialog::reject();
        return;
    }
    CRecordEditDlg::accept();
}

void CFpsItemDlg::reject()
{
    if (!m_bForeign && m_pKept)
    {
        // The pictures go back first, because this step needs the frame and palette names the item
        // has now, and GiveBackRecord wipes them.
        m_pKept->GiveBack(FrameIds(), NamesOf(*m_pItem));
        GiveBackRecord(m_opened);
    }
    m_bClosing = true;
    QDialog::reject();
}

CManageFpsItemsDlg::CManageFpsItemsDlg(QWidget* pParent) : CRecordManagerDlg(pParent, kFpsItemsLayout) {}

CItemTypeTable& CManageFpsItemsDlg::Items() const
{
    return m_pGame->m_ItemTypeTable;
}

int CManageFpsItemsDlg::GetRecordCount() const
{
    return Items().GetFpsItemCount();
}

void* CManageFpsItemsDlg::GetRecordAt(int nIndex) const
{
    return Items().GetFpsItemAt(nIndex);
}

const CNamedRef& CManageFpsItemsDlg::GetRecordId(const void* pRecord) const
{
    return static_cast<const CFpsItem*>(pRecord)->GetId();
}

// The base class passes records as plain void pointers. The casts here and in the neighbouring
// methods are valid because the list is filled from GetRecordAt, which returns CFpsItem objects.
void CManageFpsItemsDlg::RemoveRecord(void* pRecord)
{
    Items().RemoveFpsItem(static_cast<CFpsItem*>(pRecord));
}

QString CManageFpsItemsDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CFpsItem* pItem = static_cast<const CFpsItem*>(pRecord);
    if (nColumn == 1)
        return QString::fromLatin1(GetFpsAnimationKindName(pItem->m_nKind));
    return QString::number(pItem->GetFrameCount());
}

// The new item belongs to this method until AddFpsItem puts it in the table, so a cancelled dialog
// has to delete it. The dialog object still exists after that delete, which means its destructor
// must not touch the record.
void CManageFpsItemsDlg::OnAdd()
{
    CFpsItem* pItem = new CFpsItem;
    CFpsItemDlg dlg(this, pItem, true);
    if (dlg.exec() != QDialog::Accepted)
    {
        delete pItem;
        return;
    }
    Items().AddFpsItem(pItem);
    FillList(pItem);
}

// The record is edited in place in the table, so nothing is added back; an accepted dialog just
// refills the list to show the new values. With no row selected nothing happens.
void CManageFpsItemsDlg::OnEdit()
{
    CFpsItem* pItem = static_cast<CFpsItem*>(GetSelectedRecord());
    if (!pItem)
        return;
    CFpsItemDlg dlg(this, pItem, false);
    if (dlg.exec() == QDialog::Accepted)
        FillList(pItem);
}

void CFpsItemDlg::KeepRecord(CKeptRecord& kept)
{
    kept.Keep(m_pGame, *m_pItem);
}

// Empties the palettes and frames before the kept state is written back, so that nothing added
// since opening remains beside it. The count is taken once, which ends the loop even if a removal
// has no effect, and each name is copied because it belongs to the entry being removed.
void CFpsItemDlg::GiveBackRecord(const CKeptRecord& kept)
{
    SetNames(*m_pItem, {});
    for (int n = m_pItem->GetFrameCount(); n > 0; --n)
        m_pItem->RemoveFrame(std::string(TextOrEmpty(m_pItem->GetFrameName(0))).c_str());
    kept.GiveBack(m_pGame, *m_pItem);
}

// A new item is not in the table yet, so the callbacks put it in for the check and take it out
// afterwards. TakeFpsItem has to leave the object alive, since the dialog still uses it and OnAdd
// adds it later.
bool CFpsItemDlg::FitsWorld()
{
    return FitsWorldInPlace(
        !m_bNew, [this] { Items().AddFpsItem(m_pItem); }, [this] { Items().TakeFpsItem(m_pItem); });
}
