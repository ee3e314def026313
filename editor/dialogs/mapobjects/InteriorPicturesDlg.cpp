/*
 * Lets the user edit interior pictures: a manager lists the records and opens an edit dialog that
 * works on a copy. The edit dialog shows the copy's frames as list rows whose data points at the
 * frame parts; after a change the rows are rebuilt, then the fields, buttons and preview follow
 * the selected row. Two counters steer that path: m_nBusy mutes handlers while the dialog itself
 * changes controls, and m_nTyping protects the field being typed in. Uploading and finalizing act
 * on the shared picture catalogue at once, so cancelling has to undo work there, and the manager
 * compares picture names before and after an edit to drop those no longer used.
 */
#include "editor/dialogs/mapobjects/InteriorPicturesDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/mapobjects/FramesGroup.h"
#include "editor/dialogs/media/MediaHelpers.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/SoundTable.h"
#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace interior_picture_dlg;

// The order of the columns is tied to GetColumnText, which answers index 2 with the number of
// frames and other indexes with the picture of the base frame.
const ManagerLayout kInteriorLayout = {
    .pCaption = "Manage interior pictures",
    .pRecordsLabel = "Interior pictures:",
    .nListId = 1226,
    .nAddId = 1296,
    .nEditId = 1297,
    .nDeleteId = 1298,
    .nCloneId = 0,
    .nFilterFlags = kFilterResources,
    .pIdHeading = "id",
    .columns = {{"base frames", 120}, {"#frames", 80}},
    .pDeleteQuestion = "Are you sure you want to remove this picture?",
    .bDeleteQuestionIcon = false,
    .nIdWidth = 80,
};

// Both dialogs call this while constructing their base class, so the main frame and its game must
// exist before either dialog is created.
CInteriorPictureTable& InteriorTable()
{
    return g_pMainFrame->m_pGame->m_interiorPictures;
}

// The cast is unchecked: it relies on MakeControl building a CEditBox for Ctl::Number.
CEditBox* MakeEdit(QWidget* pParent, int nId)
{
    return static_cast<CEditBox*>(MakeControl(pParent, {nId, Ctl::Number, ""}));
}

} // namespace

// The frame list and the preview are created in the initializer list because the group helpers in
// the body only place controls that already exist. Signals are connected last, when the controls
// their handlers touch are there.
CInteriorPictureDlg::CInteriorPictureDlg(QWidget* pParent, const CInteriorPicture* pRecord, bool bNew)
    : CRecordEditDlgOf(pParent, InteriorTable(), pRecord, bNew,
                       EditRules{kIdEdit, 0, nullptr, nullptr, nullptr}),
      m_pFrameList(new CXListCtrl(this, false)), m_pPreview(new CPictureCtrl(this))
{
    setWindowTitle(" Velmoran Editor - Edit interior picture");
    QFormLayout* pTop = new QFormLayout;
    AddRows(pTop, {{kIdEdit, Ctl::Text, "ID:"}});
    m_pLayout->addLayout(pTop);

    QHBoxLayout* pRow = new QHBoxLayout;
    QVBoxLayout* pLeft = new QVBoxLayout;
    FrameButtons buttons;
    QVBoxLayout* pFramesLayout = nullptr;
    QGroupBox* pFrames = MakeFramesGroup(this, m_pFrameList, buttons, pFramesLayout);
    m_pAdd = buttons.pAdd;
    m_pDelete = buttons.pDelete;
    m_pFinalize = buttons.pFinalize;
    // The text spells out the size held in kBaseSize, so the two have to be changed together.
    QLabel* pRule = MakeStatic(pFrames, "The first frame will be the base (all other frames will be drawn on "
                                        "that). The base must be 240x240 pixels (others: up to 240x240).");
    pRule->setWordWrap(true);
    pFramesLayout->addWidget(pRule);
    pLeft->addWidget(pFrames);

    QGroupBox* pFrame = new QGroupBox("Frame", this);
    QFormLayout* pFrameForm = new QFormLayout(pFrame);
    m_edPosX = MakeEdit(pFrame, kPosXEdit);
    m_edPosY = MakeEdit(pFrame, kPosYEdit);
    m_edDelay = MakeEdit(pFrame, kDelayEdit);
    pFrameForm->addRow("Frame Pos X:", m_edPosX);
    pFrameForm->addRow("Pos Y:", m_edPosY);
    QHBoxLayout* pDelay = new QHBoxLayout;
    pDelay->addWidget(m_edDelay);
    pDelay->addWidget(MakeStatic(pFrame, "1/100 seconds"));
    pFrameForm->addRow("Frame Delay:", pDelay);
    pLeft->addWidget(pFrame);

    QGroupBox* pMusic = new QGroupBox("Music", this);
    QFormLayout* pMusicForm = new QFormLayout(pMusic);
    m_cbMusic = static_cast<CAutoWidthComboBox*>(MakeControl(pMusic, {kMusicCombo, Ctl::Combo, ""}));
    QHBoxLayout* pMusicRow = new QHBoxLayout;
    pMusicRow->addWidget(m_cbMusic, 1);
    QPushButton* pTest = MakeButton(pMusic, "Test", kTestButton);
    QPushButton* pStop = MakeButton(pMusic, "Stop", kStopButton);
    pMusicRow->addWidget(pTest);
    pMusicRow->addWidget(pStop);
    pMusicForm->addRow("Interior music:", pMusicRow);
    pLeft->addWidget(pMusic);
    pRow->addLayout(pLeft);

    // The preview area is 10 pixels larger than a base frame in both directions: 240 + 10 = 250.
    pRow->addWidget(MakePreviewGroup(this, "Frame picture (base+anim frame)", m_pPreview, kBaseSize + 10,
                                     kBaseSize + 10));
    m_pLayout->addLayout(pRow);
    AddOkCancel(this, m_pLayout);

    // The music is read from the combo on OK; the fill drops an id that no music carries.
    Bind({kMusicCombo, [this](QWidget*) { FillMusicCombo(); },
          [this](QWidget*) { m_pWork->SetMusic(ComboGetSelPtr<const char>(m_cbMusic)); }});

    // QLineEdit emits textChanged for changes made by code as well as by typing, so the three
    // field handlers depend on m_nBusy to tell the two apart.
    connect(m_pFrameList, &CXListCtrl::ItemChanged, this, &CInteriorPictureDlg::OnFrameChanged);
    connect(m_pAdd, &QPushButton::clicked, this, &CInteriorPictureDlg::OnAddFrame);
    connect(m_pDelete, &QPushButton::clicked, this, &CInteriorPictureDlg::OnDeleteFrame);
    connect(m_pFinalize, &QPushButton::clicked, this, &CInteriorPictureDlg::OnFinalize);
    connect(m_edPosX, &QLineEdit::textChanged, this, &CInteriorPictureDlg::OnFramePosXChanged);
    connect(m_edPosY, &QLineEdit::textChanged, this, &CInteriorPictureDlg::OnFramePosYChanged);
    connect(m_edDelay, &QLineEdit::textChanged, this, &CInteriorPictureDlg::OnFrameDelayChanged);
    connect(pTest, &QPushButton::clicked, this, &CInteriorPictureDlg::OnTestMusic);
    connect(pStop, &QPushButton::clicked, this, &CInteriorPictureDlg::OnStopMusic);
}

// Sets up the empty controls first, lets the base class fill the bound ones, and only then builds
// the frame rows from the working copy.
bool CInteriorPictureDlg::OnInitDialog()
{
    // The finalized state is not read from the pictures: a record that already has frames is taken
    // as finalized, an empty one as not.
    m_bFinalized = m_pWork->GetPartCount() > 0;
    m_bPicturesChanged = false;
    m_nTyping = 0;
    // Clearing the fields and the list below can raise change signals; the count keeps their
    // handlers from acting until the columns exist.
    m_nBusy = 1;
    for (CEditBox* pEdit : {m_edPosX, m_edPosY, m_edDelay})
    {
        pEdit->clear();
        pEdit->setEnabled(false);
    }
    m_pFrameList->DeleteAllItems();
    m_pFrameList->setColumnCount(0);
    // FillFrameList writes its texts by these column indexes, 0 to 3, so a column added or moved
    // here must be matched there.
    ListInsertColumn(m_pFrameList, Qt::AlignCenter, "pic id", 0, 100);
    ListInsertColumn(m_pFrameList, Qt::AlignCenter, "data", 1, 100);
    ListInsertColumn(m_pFrameList, Qt::AlignCenter, "pos x,y", 2, 60);
    ListInsertColumn(m_pFrameList, Qt::AlignCenter, "delay", 3, 40);
    // The layout is settled first, so that the column widths and the preview rectangles are worked
    // out from the final sizes.
    adjustSize();
    layout()->activate();
    ListAutoSizeColumns(m_pFrameList);
    m_pPreview->UpdateRects();
    m_nBusy = 0;

    CRecordEditDlgOf::OnInitDialog();
    // Done after the base class has initialized, so that this is the last word on the button and
    // reject() stays within reach.
    if (QPushButton* pCancel = GetDlgItem<QPushButton>(kCancelButton))
        pCancel->setEnabled(true);
    FillFrameList(nullptr);
    GetDlgItem(kIdEdit)->setFocus();
    return true;
}

// Reads the combo back after filling it, so that the working copy holds what the combo shows and
// not an id that could not be selected.
void CInteriorPictureDlg::FillMusicCombo()
{
    ::FillMusicCombo(m_cbMusic, m_pGame, m_pWork->GetMusic());
    m_pWork->SetMusic(ComboGetSelPtr<const char>(m_cbMusic));
}

// The pointer comes from the row's data, stored by FillFrameList. It is valid only as long as that
// part exists, so the rows must be rebuilt after a part is removed.
CInteriorPicturePart* CInteriorPictureDlg::SelectedPart() const
{
    return ListGetSelPtr<CInteriorPicturePart>(m_pFrameList);
}

void CInteriorPictureDlg::FillFrameList(const CInteriorPicturePart* pSelect)
{
    ++m_nBusy;
    // The row has to be noted before the list is emptied, as it is the fallback when pSelect is
    // null or not found.
    const int nNoted = m_pFrameList->GetCurSel();
    m_pFrameList->DeleteAllItems();
    CPictureUploader uploader(this);
    int nSelectRow = -1;
    for (int i = 0; i < m_pWork->GetPartCount(); ++i)
    {
        const CInteriorPicturePart* pPart = m_pWork->GetPart(i);
        const int nRow = m_pFrameList->InsertItem(QString::fromLatin1(pPart->GetPicture()),
                                                  reinterpret_cast<uintptr_t>(pPart));
        QString info;
        uploader.GetInfoText(pPart->GetPicture(), info);
        m_pFrameList->SetItemText(nRow, 1, info);
        m_pFrameList->SetItemText(nRow, 2, QString("%1,%2").arg(pPart->m_nX).arg(pPart->m_nY));
        m_pFrameList->SetItemText(nRow, 3, QString::number(pPart->m_nDelay));
        if (pPart == pSelect)
            nSelectRow = nRow;
    }
    const int nRows = m_pFrameList->GetItemCount();
    // The noted row is clamped to the rows that are left: with row 2 of three deleted, two rows
    // remain and clamp(2, 0, 1) gives 1. A former selection of -1 becomes row 0, and an empty list
    // keeps -1.
    if (nSelectRow < 0 && nRows > 0)
        nSelectRow = std::clamp(nNoted, 0, nRows - 1);
    m_pFrameList->SetCurSel(nSelectRow);
    UpdatePreview();
    --m_nBusy;
    // Called after the count is lowered again, because OnFrameChanged returns at once while the
    // dialog is busy.
    OnFrameChanged();
}

// Brings fields, buttons and preview in line with the selected row. It serves both the list's own
// signal and the end of FillFrameList.
void CInteriorPictureDlg::OnFrameChanged()
{
    if (m_nBusy)
        return;
    // SetLong and clear() below trigger the field handlers; with the count raised they leave the
    // part alone instead of writing the shown values back.
    ++m_nBusy;
    // While the user types, the rebuild of the rows ends up here too. Filling the fields then
    // would replace the text under the cursor, so only the buttons and the preview are refreshed.
    if (!m_nTyping)
    {
        const CInteriorPicturePart* pPart = SelectedPart();
        if (!pPart)
        {
            for (CEditBox* pEdit : {m_edPosX, m_edPosY, m_edDelay})
            {
                pEdit->clear();
                pEdit->setEnabled(false);
            }
        }
        else
        {
            // Row 0 is the base that the others are drawn on, so its position cannot be edited;
            // its delay can.
            const bool bOverBase = m_pFrameList->GetCurSel() > 0 && !m_bForeign;
            m_edPosX->setEnabled(bOverBase);
            m_edPosY->setEnabled(bOverBase);
            m_edDelay->setEnabled(!m_bForeign);
            m_edPosX->SetLong(pPart->m_nX);
            m_edPosY->SetLong(pPart->m_nY);
            m_edDelay->SetLong(pPart->m_nDelay);
        }
    }
    UpdateButtons();
    UpdatePreview();
    --m_nBusy;
}

// Shared by the X, Y and delay handlers, which pass their edit box and a pointer to the matching
// member of the part.
void CInteriorPictureDlg::OnFrameFieldChanged(CEditBox* pEdit, uint16_t CInteriorPicturePart::*pField)
{
    CInteriorPicturePart* pPart = SelectedPart();
    // Filling the fields shows the part's own values; a read-only record keeps its parts as they are.
    if (!pPart || m_nBusy || m_bForeign)
        return;
    pPart->*pField = pEdit->GetLongAs<uint16_t>();
    // Must be raised before the rebuild, since FillFrameList finishes by calling OnFrameChanged.
    ++m_nTyping;
    FillFrameList(pPart);
    --m_nTyping;
}

void CInteriorPictureDlg::OnFramePosXChanged()
{
    OnFrameFieldChanged(m_edPosX, &CInteriorPicturePart::m_nX);
}

void CInteriorPictureDlg::OnFramePosYChanged()
{
    OnFrameFieldChanged(m_edPosY, &CInteriorPicturePart::m_nY);
}

void CInteriorPictureDlg::OnFrameDelayChanged()
{
    OnFrameFieldChanged(m_edDelay, &CInteriorPicturePart::m_nDelay);
}

void CInteriorPictureDlg::UpdateButtons()
{
    const bool bParts = m_pWork->GetPartCount() > 0;
    // Finalized frames can be neither added to nor deleted until they are unfinalized. The lock
    // needs at least one frame, so an empty record can still get its base.
    const bool bLocked = bParts && m_bFinalized;
    // A foreign record is read-only, so the three buttons are switched off whatever the state of
    // its frames.
    if (m_bForeign)
    {
        for (QPushButton* pButton : {m_pAdd, m_pDelete, m_pFinalize})
            pButton->setEnabled(false);
        return;
    }
    m_pAdd->setEnabled(!bLocked);
    m_pDelete->setEnabled(bParts && !bLocked && m_pFrameList->GetCurSel() >= 0);
    m_pFinalize->setEnabled(bParts);
    m_pFinalize->setText(bLocked ? "Unfinalize" : "Finalize");
}

// Part 0 is drawn as the base, and a selected later frame is laid over it at its X and Y. With row
// 0 selected there is no overlay, and the base's own position plays no part.
void CInteriorPictureDlg::UpdatePreview()
{
    if (m_pWork->GetPartCount() == 0)
    {
        m_pPreview->SetPicture(nullptr);
        m_pPreview->update();
        return;
    }
    m_pPreview->SetPictureByName(m_pWork->GetPart(0)->GetPicture(), nullptr);
    const CInteriorPicturePart* pPart = SelectedPart();
    if (pPart && m_pFrameList->GetCurSel() > 0)
        m_pPreview->SetOverlayByName(pPart->GetPicture(), nullptr, pPart->m_nX, pPart->m_nY, false, 0);
    m_pPreview->update();
}

// Called before each change that touches the catalogue; reject() reads the flag to decide whether
// an existing record needs its pictures restored.
void CInteriorPictureDlg::NotePictureChange()
{
    m_bPicturesChanged = true;
}

// Puts the bytes saved by OnFinalize back into the catalogue pictures, then strips the working
// copy of its frames. After this the working copy is empty, so it is only fit for the way out.
void CInteriorPictureDlg::GiveBackPictures()
{
    CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    for (const KeptPicture& kept : m_keptPictures)
    {
        CPicture* pPicture = catalog.FindPicture(kept.id.c_str());
        // A picture that has left the catalogue since its data was saved is passed over; it is not
        // created again.
        if (!pPicture)
            continue;
        // The old buffer is released with free and the new one comes from malloc, which keeps the
        // picture's data with one allocator. Data and size are both set before the index is
        // updated from the picture.
        std::free(pPicture->m_pData);
        pPicture->m_pData = static_cast<uint8_t*>(std::malloc(kept.data.size()));
        std::copy(kept.data.begin(), kept.data.end(), pPicture->m_pData);
        pPicture->m_nDataSize = static_cast<uint32_t>(kept.data.size());
        catalog.UpdatePictureIndex(pPicture);
    }
    m_keptPictures.clear();
    // The frames go; a picture that a record of the table names stays.
    m_pWork->RemoveAllParts(m_pGame);
}

void CInteriorPictureDlg::OnAddFrame()
{
    const bool bBase = m_pWork->GetPartCount() == 0;
    // For the base, minimum and maximum are both 240, which forces exactly 240x240. With a frame
    // already present the limits are 10 and 240.
    const int nMin = bBase ? kBaseSize : kMinFrameSize;
    char* pId = nullptr;
    if (!CPictureUploader(this).Upload(&pId, 0, false, true, nMin, nMin, kBaseSize, kBaseSize, false))
        return;
    // Reached only after a successful upload, so a cancelled one leaves the flag, the parts and
    // the list untouched.
    NotePictureChange();
    CInteriorPicturePart* pPart = new CInteriorPicturePart;
    pPart->SetPicture(pId);
    // Upload hands over the name buffer, so it is freed here once SetPicture has read it. The new
    // part goes to the working copy and is not deleted here.
    std::free(pId);
    m_pWork->AddPart(pPart);
    FillFrameList(pPart);
}

void CInteriorPictureDlg::OnDeleteFrame()
{
    CInteriorPicturePart* pPart = SelectedPart();
    if (!pPart)
        return;
    if (platform::MessageBox("Are you sure you want to delete this frame?", "Velmoran Editor",
                             platform::MessageKind::YesNo) == platform::MessageButton::No)
        return;
    NotePictureChange();
    m_pWork->RemovePart(m_pGame, pPart);
    // The part is gone, so there is none to select; the list falls back to the row at the same
    // place.
    FillFrameList(nullptr);
}

// One button works both ways: it unfinalizes when m_bFinalized is set and finalizes otherwise.
// Either way the rows are rebuilt, because their data text describes the stored pictures.
void CInteriorPictureDlg::OnFinalize()
{
    // The names are duplicated, so the list does not depend on the parts, which may be removed
    // further down.
    CStrArray ids(4);
    for (int i = 0; i < m_pWork->GetPartCount(); ++i)
        ids.Add(StrDup(m_pWork->GetPart(i)->GetPicture()));
    CPictureUploader uploader(this);
    if (m_bFinalized)
    {
        // Two questions are put: the answer to the first decides whether the picture data is saved
        // for Cancel, the answer to the second whether to go on at all.
        const bool bKeeps = uploader.CanUnfinalize(ids, false, false);
        if (!uploader.CanUnfinalize(ids, true, false))
            return;
        NotePictureChange();
        // The data must be saved before Unfinalize runs. Only the first save counts: after
        // unfinalizing and finalizing again, the catalogue no longer holds the state the dialog
        // started from. A new record saves nothing, since its cancel simply removes the frames.
        if (bKeeps && !m_bNew && m_keptPictures.empty())
        {
            for (int i = 0; i < ids.GetCount(); ++i)
            {
                const CPicture* pPicture = m_pGame->m_PictureCatalog.FindPicture(ids.GetAt(i));
                if (pPicture && pPicture->m_pData)
                    m_keptPictures.push_back(
                        {ids.GetAt(i),
                         std::vector<uint8_t>(pPicture->m_pData, pPicture->m_pData + pPicture->m_nDataSize)});
            }
        }
        // When Unfinalize reports failure the frames are dropped from the working copy, and the
        // user starts again with an empty list.
        if (!uploader.Unfinalize(ids, m_pOriginal))
            m_pWork->RemoveAllParts(m_pGame);
        m_bFinalized = false;
        FillFrameList(nullptr);
    }
    else if (uploader.Finalize(ids, false))
    {
        NotePictureChange();
        m_bFinalized = true;
        FillFrameList(nullptr);
    }
}

void CInteriorPictureDlg::OnTestMusic()
{
    PlayComboMusic(m_pGame, m_cbMusic);
}

void CInteriorPictureDlg::OnStopMusic()
{
    StopSoundAndMusic(m_pGame);
}

// Checks the id and the finalized state together through CheckFramesRecord. A refusal returns
// before the busy count is touched, so the dialog stays usable for a correction.
bool CInteriorPictureDlg::CheckFields()
{
    CEditBox* pId = GetEdit(kIdEdit);
    if (!CheckFramesRecord(pId, IsIdTaken(pId->GetWindowText().c_str()),
                           "Another interior picture exists with the same ID.", m_bFinalized))
        return false;
    // Never lowered again: once the check has passed, late signals from the list or the fields are
    // to be ignored.
    ++m_nBusy;
    return true;
}

void CInteriorPictureDlg::reject()
{
    // Cancel, Escape and the close box always close: a new record's uploads go, an existing record gets its
    // pictures back.
    if (m_bNew)
        m_pWork->RemoveAllParts(m_pGame);
    else if (m_bPicturesChanged)
        GiveBackPictures();
    // The rows still point at parts that may just have been removed, so the list's handler must
    // stay quiet while the dialog closes.
    ++m_nBusy;
    QDialog::reject();
}

CManageInteriorPicturesDlg::CManageInteriorPicturesDlg(QWidget* pParent)
    : CRecordManagerOf(pParent, kInteriorLayout, InteriorTable())
{
}

QString CManageInteriorPicturesDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CInteriorPicture* pPicture = static_cast<const CInteriorPicture*>(pRecord);
    if (nColumn == 2)
        return QString::number(pPicture->GetPartCount());
    // A record without frames has no base to name and shows a dash.
    return pPicture->GetPartCount() > 0 ? QString::fromLatin1(pPicture->GetPart(0)->GetPicture())
                                        : QString("-");
}

std::unique_ptr<CInteriorPicture> CManageInteriorPicturesDlg::RunEditDlg(CInteriorPicture* pRecord)
{
    return RunEditDlgOf<CInteriorPictureDlg>(this, pRecord);
}

// Wraps the normal edit with a clean-up of the catalogue: the names used before are noted, the
// edit runs, and names that are no longer used are removed.
void CManageInteriorPicturesDlg::OnEdit()
{
    // The pointer is used again after the edit, so this needs the record to be changed in place
    // rather than replaced by another object.
    const CInteriorPicture* pRecord = static_cast<const CInteriorPicture*>(GetSelectedRecord());
    if (!pRecord)
        return;
    // Held as strings of their own, because the parts that supply the names may be gone after the
    // edit. If the record named a, b and c and now names a and c, b is removed unless another
    // record of the table uses it.
    std::vector<std::string> before;
    for (int i = 0; i < pRecord->GetPartCount(); ++i)
        if (const char* pPicture = pRecord->GetPart(i)->GetPicture())
            before.emplace_back(pPicture);
    CRecordManagerOf::OnEdit();
    // Frames deleted in the dialog kept their pictures while the record still named them.
    for (const std::string& picture : before)
        if (!m_table.UsesPicture(picture.c_str()))
            m_pGame->m_PictureCatalog.RemovePicture(picture.c_str());
    // Pictures that Unfinalize deleted are gone whatever closed the dialog: the record names none of them.
    auto* pEdited = const_cast<CInteriorPicture*>(pRecord);
    // Runs from the last part to the first, since removing one moves up those behind it and a
    // forward loop would skip the next.
    for (int i = pEdited->GetPartCount() - 1; i >= 0; --i)
    {
        CInteriorPicturePart* pPart = pEdited->GetPart(i);
        if (pPart->GetPicture() && !m_pGame->m_PictureCatalog.FindPicture(pPart->GetPicture()))
            pEdited->RemovePart(nullptr, pPart);
    }
}
