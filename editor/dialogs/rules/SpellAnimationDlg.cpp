/*
 * Edits a spell animation on a working copy and manages the pictures its frames name. Picture
 * uploads, removals and finalizing act on the catalogue at once, while the frame list changes in
 * the working copy, so a cancel does not bring pictures back; the manager then takes missing
 * frames out of the real record. The flag m_bFinalized steers the dialog: it locks Add and Remove,
 * and OK is refused while it is off. After a change to the frames, FillFrames rebuilds the rows,
 * which leads on to the preview and the buttons.
 */
#include "editor/dialogs/rules/SpellAnimationDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/FinalizeToggle.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/imaging/PictureCatalog.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <iterator>
#include <string>

namespace
{

using namespace spell_anim_dlg;

// The index is the type's value; 0 is no type and has an empty name.
constexpr const char* kTypeNames[] = {"", "move", "move and target", "target", "self"};

const ManagerLayout kSpellAnimsLayout = {
    .pCaption = "Manage spell effects",
    .pRecordsLabel = "Spell effects:",
    .nListId = 1265,
    .nAddId = 1266,
    .nEditId = 1267,
    .nDeleteId = 1268,
    .nCloneId = 0,
    .nFilterFlags = kFilterResources | kFilterBase,
    .pIdHeading = "id",
    .columns = {{"type", 80}, {"frames", 80}},
    .pDeleteQuestion = "Are you sure you want to delete this spell effect?",
    .bDeleteQuestionIcon = true,
    .nIdWidth = 120,
};

CSpellAnimTable& EditorSpellAnims()
{
    return g_pMainFrame->m_pGame->m_spellAnims;
}

// Frames whose pictures are no longer in the catalogue are taken out of the animation.
void DropMissingFrames(CSpellAnim& anim, const CPictureCatalog& catalog)
{
    // Walks down from the last frame, so that a removal does not make the loop step over one.
    for (int i = anim.GetFrameCount() - 1; i >= 0; --i)
    {
        // A copy, because RemoveFrame gets the id while it takes out the frame that holds the
        // text. A null id is treated as empty.
        const std::string id = anim.GetFrame(i) ? anim.GetFrame(i) : "";
        if (!catalog.FindPicture(id.c_str()))
            anim.RemoveFrame(id.c_str());
    }
}

} // namespace

const char* SpellAnimTypeName(int nType)
{
    // Both ends are checked: -1 and 5 give "", 4 gives "self".
    return nType >= 0 && nType < static_cast<int>(std::size(kTypeNames)) ? kTypeNames[nType] : "";
}

// An existing animation's pictures count as finalized from the start, a new one's do not. The
// record rules name no field for the name and no messages of their own.
CSpellAnimDlg::CSpellAnimDlg(QWidget* pParent, const CSpellAnim* pAnim, bool bNew)
    : CRecordEditDlgOf(pParent, EditorSpellAnims(), pAnim, bNew,
                       EditRules{kIdEdit, 0, nullptr, nullptr, nullptr}),
      m_bFinalized(!bNew), m_pFrameList(new CXListCtrl(this, false)), m_pPreview(new CPictureCtrl(this))
{
    setWindowTitle(" Velmoran Editor - Spell effect");
    QFormLayout* pTop = new QFormLayout;
    AddRows(pTop, {{kIdEdit, Ctl::Text, "id:"}, {kTypeCombo, Ctl::Combo, "type:"}});
    m_pLayout->addLayout(pTop);
    m_pType = GetDlgItem<CAutoWidthComboBox>(kTypeCombo);
    // The entry's data word is the type's value, which the binding reads and selects by; the
    // nameless 0 is not offered.
    for (uintptr_t nType = kSpellAnimMove; nType <= kSpellAnimSelf; ++nType)
        ComboAddItem(m_pType, kTypeNames[nType], nType);
    Bind(BindComboData(kTypeCombo, m_pWork->m_nType));

    // The frame list over its buttons, the preview beside them.
    QGroupBox* pFrames = new QGroupBox("Frames", this);
    QGridLayout* pGrid = new QGridLayout(pFrames);
    m_pFrameList->setObjectName(QString::number(kFrameList));
    m_pFrameList->setMinimumSize(320, 160);
    ListSetEditorFont(m_pFrameList);
    pGrid->addWidget(m_pFrameList, 0, 0, 1, 3);
    m_pAdd = MakeButton(this, "Add", kAddButton);
    m_pRemove = MakeButton(this, "Remove", kRemoveButton);
    m_pFinalize = MakeButton(this, "Finalize", kFinalizeButton);
    int nColumn = 0;
    for (QPushButton* pButton : {m_pAdd, m_pRemove, m_pFinalize})
        pGrid->addWidget(pButton, 1, nColumn++);
    m_pPreview->setObjectName(QString::number(kPreview));
    m_pPreview->setMinimumSize(160, 160);
    QHBoxLayout* pRow = new QHBoxLayout;
    pRow->addWidget(pFrames);
    pRow->addWidget(m_pPreview);
    m_pLayout->addLayout(pRow);
    AddOkCancel(this, m_pLayout);

    connect(m_pType, &QComboBox::currentIndexChanged, this, &CSpellAnimDlg::OnTypeChanged);
    connect(m_pFrameList, &CXListCtrl::ItemChanged, this, &CSpellAnimDlg::OnFrameSelChanged);
    connect(m_pAdd, &QPushButton::clicked, this, &CSpellAnimDlg::OnAddFrame);
    connect(m_pRemove, &QPushButton::clicked, this, &CSpellAnimDlg::OnRemoveFrame);
    connect(m_pFinalize, &QPushButton::clicked, this, &CSpellAnimDlg::OnFinalize);
}

bool CSpellAnimDlg::OnInitDialog()
{
    // Set again here, so that each initialisation starts from the same state as the constructor.
    m_bFinalized = !m_bNew;
    {
        // Keeps OnFrameSelChanged from running while the columns are being rebuilt.
        const QSignalBlocker quiet(m_pFrameList);
        m_pFrameList->DeleteAllItems();
        m_pFrameList->setColumnCount(0);
        ListInsertColumn(m_pFrameList, Qt::AlignCenter, "name", 0, 50);
        ListInsertColumn(m_pFrameList, Qt::AlignCenter, "picture", 1, 144);
        ListInsertColumn(m_pFrameList, Qt::AlignCenter, "data", 2, 120);
    }
    // The layout has to settle first: the column widths and the preview's rectangles are worked
    // out from the final sizes.
    adjustSize();
    layout()->activate();
    ListAutoSizeColumns(m_pFrameList);
    m_pPreview->UpdateRects();

    CRecordEditDlg::OnInitDialog();
    // Called by hand, because the combo box signals nothing when the selected entry was current
    // already, and the working copy must still take the type shown.
    OnTypeChanged();
    FillFrames(nullptr);
    GetDlgItem(kIdEdit)->setFocus();
    return true;
}

// Each row's data is the id pointer got from the working copy. It goes stale when that frame is
// removed, so whatever changes the frames has to call this method afterwards.
void CSpellAnimDlg::FillFrames(const char* pSelectId)
{
    const int nRemembered = m_pFrameList->GetCurSel();
    {
        const QSignalBlocker quiet(m_pFrameList);
        m_pFrameList->DeleteAllItems();
        CPictureUploader uploader(this);
        for (int i = 0; i < m_pWork->GetFrameCount(); ++i)
        {
            const char* pId = m_pWork->GetFrame(i);
            // The first column counts from 1: frame 0 is shown as "1".
            const int nRow =
                m_pFrameList->InsertItem(QString::number(i + 1), reinterpret_cast<uintptr_t>(pId));
            QString info;
            uploader.GetInfoText(pId, info);
            m_pFrameList->SetItemText(nRow, 1, QString::fromLatin1(pId ? pId : ""));
            m_pFrameList->SetItemText(nRow, 2, info);
        }
        if (pSelectId)
            ListSelectByText(m_pFrameList, pSelectId);
        else
            m_pFrameList->SetCurSel(nRemembered < 0 && m_pFrameList->GetItemCount() > 0 ? 0 : nRemembered);
    }
    // The signals were blocked above, so the preview and the buttons are brought up to date by a
    // direct call.
    OnFrameSelChanged();
}

void CSpellAnimDlg::OnFrameSelChanged()
{
    m_pPreview->SetPictureByName(ListGetSelPtr<const char>(m_pFrameList), nullptr);
    m_pPreview->update();
    UpdateFrameButtons();
}

// Finalized pictures lock the frame list, but just while there are frames: an existing animation
// without any still allows Add. A new dialog starts with Add alone; the first upload enables
// Finalize, and finalizing disables Add and Remove and turns the caption to "Unfinalize".
void CSpellAnimDlg::UpdateFrameButtons()
{
    const bool bFrames = m_pWork->GetFrameCount() > 0;
    const bool bLocked = bFrames && m_bFinalized;
    m_pAdd->setEnabled(!m_bForeign && !bLocked);
    m_pRemove->setEnabled(!m_bForeign && !bLocked && m_pFrameList->GetCurSel() >= 0);
    m_pFinalize->setEnabled(!m_bForeign && bFrames);
    m_pFinalize->setText(bLocked ? "Unfinalize" : "Finalize");
}

void CSpellAnimDlg::OnTypeChanged()
{
    // An animation of another world keeps its type, whatever the combo box shows.
    if (!m_bForeign)
        m_pWork->m_nType = static_cast<uint8_t>(ComboGetSelData(m_pType));
}

void CSpellAnimDlg::OnAddFrame()
{
    // The same condition under which UpdateFrameButtons disables Add.
    if (m_bForeign || (m_bFinalized && m_pWork->GetFrameCount() > 0))
        return;
    // Receives the new picture's id from Upload; this method has to free it, after FillFrames has
    // used it to select the new row.
    char* pId = nullptr;
    CPictureUploader uploader(this);
    uploader.KeepAsUploaded();
    if (!uploader.Upload(&pId, 0, false, true, 0, 0, kMaxFrameSize, kMaxFrameSize, false))
        return;
    m_pWork->AddFrame(pId);
    // A picture just uploaded is raw, whatever the others were.
    m_bFinalized = false;
    FillFrames(pId);
    std::free(pId);
}

void CSpellAnimDlg::OnRemoveFrame()
{
    const char* pSelected = ListGetSelPtr<const char>(m_pFrameList);
    if (m_bForeign || !pSelected || (m_bFinalized && m_pWork->GetFrameCount() > 0))
        return;
    // The selected pointer belongs to a frame's text, so a copy is needed that survives the
    // removal of that frame.
    const std::string id = pSelected;
    // The frame goes only when the picture was really removed; otherwise the two would no longer
    // agree.
    if (CPictureUploader(this).RemovePicture(id.c_str(), true))
        m_pWork->RemoveFrame(id.c_str());
    FillFrames(nullptr);
}

// Null ids are skipped, so the result can be shorter than the frame list.
void CSpellAnimDlg::GetFrameIds(CStrArray& ids) const
{
    for (int i = 0; i < m_pWork->GetFrameCount(); ++i)
        if (const char* pId = m_pWork->GetFrame(i))
            ids.Add(StrDup(pId));
}

// Switches between finalized and not, depending on m_bFinalized. The outcome kNothing leaves
// frames, flag and rows as they were.
void CSpellAnimDlg::OnFinalize()
{
    if (m_bForeign || m_pWork->GetFrameCount() == 0)
        return;
    CStrArray ids(4);
    GetFrameIds(ids);
    switch (ToggleFinalized(this, ids, m_bFinalized, m_pOriginal))
    {
    case EFinalizeOutcome::kNothing:
        return;
    case EFinalizeOutcome::kFinalized:
        m_bFinalized = true;
        break;
    // Ends unfinalized and without frames, so OK is refused until new frames are uploaded and
    // finalized. Each id is copied before the call because frame 0 owns the text.
    case EFinalizeOutcome::kRemoved:
        // The pictures are gone from the catalogue; so are the frames that named them.
        while (m_pWork->GetFrameCount() > 0)
            m_pWork->RemoveFrame(std::string(m_pWork->GetFrame(0)).c_str());
        [[fallthrough]];
    case EFinalizeOutcome::kUnfinalized:
        m_bFinalized = false;
        break;
    }
    FillFrames(nullptr);
}

// An existing animation without frames passes, since its flag starts as true; a new one has to be
// given frames and finalized first.
bool CSpellAnimDlg::CheckFields()
{
    if (m_bFinalized)
        return true;
    ShowPlainMessage("The pictures must be finalized.");
    return false;
}

CManageSpellAnimsDlg::CManageSpellAnimsDlg(QWidget* pParent)
    : CRecordManagerOf(pParent, kSpellAnimsLayout, g_pMainFrame->m_pGame->m_spellAnims)
{
}

// A null result means that the dialog was cancelled, a null pRecord that the animation is new.
std::unique_ptr<CSpellAnim> CManageSpellAnimsDlg::RunEditDlg(CSpellAnim* pRecord)
{
    std::unique_ptr<CSpellAnim> pResult = RunEditDlgOf<CSpellAnimDlg>(this, pRecord);
    if (pResult && !pRecord)
        pResult->AddName(""); // the base palette, so that palettes can be made at once
    // A cancelled edit may have removed pictures that the record names; a record of another world
    // cannot have lost any and is left alone.
    const char* pId = pRecord ? pRecord->GetId().GetName() : nullptr;
    if (!pResult && pId && !IsOtherWorldId(pId))
        DropMissingFrames(*pRecord, m_pGame->m_PictureCatalog);
    return pResult;
}

QString CManageSpellAnimsDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CSpellAnim& anim = *static_cast<const CSpellAnim*>(pRecord);
    // Column 1 is the type, column 2 the number of frames.
    return nColumn == 1 ? QString(SpellAnimTypeName(anim.m_nType)) : QString::number(anim.GetFrameCount());
}

bool CManageSpellAnimsDlg::CanDelete(const void* pRecord) const
{
    // Whatever the filter shows; an animation of another world would come back at the next load.
    return !IsOtherWorldRecord(GetRecordId(pRecord));
}
