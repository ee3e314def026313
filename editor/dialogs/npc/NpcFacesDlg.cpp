/*
 * Manages the NPC face records together with their pictures. Adding a face uploads a picture of
 * the fixed size and makes a record under its name; removing one takes out both. Selecting a row
 * drives the preview, the Delete button and the player-face box, and a click on that box writes
 * straight into the selected record, with no OK step in between.
 */
#include "editor/dialogs/npc/NpcFacesDlg.h"

#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

#include <cstdlib>

namespace
{

constexpr int kFaceSize = 50;
constexpr int kPreviewId = 1059;
constexpr int kPlayerFaceId = 1429;

// No Edit and no Clone: a face is its picture.
const ManagerLayout kFacesLayout = {
    .pCaption = "NPC faces",
    .pRecordsLabel = "The npc face pictures must be exactly 50x50 pixels.",
    .nListId = 1076,
    .nAddId = 1073,
    .nEditId = 0,
    .nDeleteId = 1075,
    .nCloneId = 0,
    .nFilterFlags = kFilterResources | kFilterBase,
    .pIdHeading = "pic",
    .columns = {{"data", 120}},
    .pDeleteQuestion = "Are you sure you want to delete the selected npc face?",
    .bDeleteQuestionIcon = false,
};

} // namespace

CManageNpcFacesDlg::CManageNpcFacesDlg(QWidget* pParent)
    : CRecordManagerOf(pParent, kFacesLayout, g_pMainFrame->m_pGame->m_npcFaces),
      m_pPlayerFace(
          static_cast<QCheckBox*>(MakeControl(this, {kPlayerFaceId, Ctl::Check, "This is a player face"}))),
      m_pPreview(new CPictureCtrl(this))
{
    m_pPreview->setObjectName(QString::number(kPreviewId));
    m_pPreview->setFixedSize(kFaceSize + 10, kFaceSize + 10);
    QHBoxLayout* pRow = new QHBoxLayout;
    pRow->addWidget(m_pPlayerFace);
    pRow->addStretch();
    pRow->addWidget(m_pPreview);
    m_pExtra->addLayout(pRow);
    // Connected to clicked, not toggled: setChecked in OnListItemChanged does not emit clicked, so
    // merely selecting a face does not write its flag.
    connect(m_pPlayerFace, &QCheckBox::clicked, this, [this] { OnPlayerFaceClicked(); });
}

bool CManageNpcFacesDlg::OnInitDialog()
{
    m_pPreview->UpdateRects();
    return CRecordManagerOf::OnInitDialog();
}

void CManageNpcFacesDlg::OnListItemChanged()
{
    const CNpcFace* pFace = static_cast<const CNpcFace*>(GetSelectedRecord());
    if (!pFace)
    {
        m_pDelete->setEnabled(false);
        return;
    }
    const char* pId = pFace->GetId().GetName();
    m_pPreview->SetPictureByName(pId, nullptr);
    // The world is judged from the id itself, so a face of another world can be looked at, but
    // neither deleted nor flagged.
    const bool bOwnWorld = !IsOtherWorldId(pId);
    m_pDelete->setEnabled(bOwnWorld);
    m_pPlayerFace->setEnabled(bOwnWorld);
    m_pPlayerFace->setChecked(pFace->m_bPlayerFace != 0);
}

void CManageNpcFacesDlg::OnAdd()
{
    CPictureUploader uploader(this);
    char* pName = nullptr;
    // A failed or cancelled upload returns before a record is made, so no face is left without its
    // picture.
    if (!uploader.Upload(&pName, 0, false, false, kFaceSize, kFaceSize, kFaceSize, kFaceSize, false))
        return;
    CNpcFace* pFace = new CNpcFace;
    pFace->GetId().SetNameText(pName);
    // The name buffer filled in by the uploader is released here with std::free, after the record
    // has been given its id.
    std::free(pName);
    m_table.Add(pFace);
    FillList(pFace);
    setFocus();
}

void CManageNpcFacesDlg::OnPlayerFaceClicked()
{
    if (CNpcFace* pFace = static_cast<CNpcFace*>(GetSelectedRecord()))
        pFace->m_bPlayerFace = m_pPlayerFace->isChecked() ? 1 : 0;
}

QString CManageNpcFacesDlg::GetColumnText(const void* pRecord, int) const
{
    // The uploader wants a non-const parent widget, while this method is const; the cast only
    // bridges that.
    CPictureUploader uploader(const_cast<CManageNpcFacesDlg*>(this));
    QString text;
    uploader.GetInfoText(static_cast<const CNpcFace*>(pRecord)->GetId().GetName(), text);
    return text;
}

void CManageNpcFacesDlg::RemoveRecord(void* pRecord)
{
    CNpcFace* pFace = static_cast<CNpcFace*>(pRecord);
    // The picture goes first because its name is read from the record, which may not be used once
    // it has left the table.
    m_pGame->m_PictureCatalog.RemovePicture(pFace->GetId().GetName());
    m_table.Remove(pFace);
}
