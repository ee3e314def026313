/*
 * Lets the user manage sky types in a list and edit one of them in a dialog: kind, cloud, fog
 * colour, view distance, scrolling and one sky picture. The edit dialog writes each change
 * straight into the record it was given, so it keeps a clone and the picture state from opening
 * time to put back on Cancel. The name of the record's id is also the id of its picture, so
 * setting or deleting the picture renames the record. A record of another world is shown
 * read-only, and the handlers that would change it return early. The manager owns a new record
 * until its table has taken it.
 */
#include "editor/dialogs/media/SkyTypeDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/KeptPictures.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/media/MediaHelpers.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/imaging/VqImage.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <initializer_list>

namespace
{

using namespace sky_type_dlg;

// Upper end of the cloud scale, which starts at 0 for a clear sky; both ends get a word in the
// combo.
constexpr int kCloudy = 100;
// In percent: the combo offers 10%, 20% and so on up to 100%, ten entries.
constexpr int kViewDistanceStep = 10;

// One row of the kind table. The combo and the list column both read that table, so a kind added
// there appears in both.
struct KindName
{
    uint8_t nKind;
    const char* pName;
};

// In the order the kind combo offers them.
constexpr KindName kKinds[] = {{kSkyDaylight, "daylight"},
                               {kSkyNight, "night"},
                               {kSkyMorningEvening, "morning/evening"},
                               {kSkySpecial, "special"}};

// A kind that is not in the table gives an empty text, so its list column stays blank.
const char* KindText(uint8_t nKind)
{
    for (const KindName& kind : kKinds)
        if (kind.nKind == nKind)
            return kind.pName;
    return "";
}

// A sky picture counts as finalized unless the catalogue holds it as uploaded, palettized.
bool IsFinalizedPicture(const CNamedRef& id)
{
    // A record without a picture has nothing finalized, which also keeps OK from being accepted.
    if (id.IsEmpty())
        return false;
    // An id the catalogue does not find, or finds without data, counts as finalized. The size test
    // stands before the type test, so the blob's type is read only when a whole header is there.
    const CPicture* pPicture = g_pMainFrame->m_pGame->m_PictureCatalog.FindPicture(id.GetName());
    const bool bUploaded = pPicture && pPicture->m_pData && pPicture->m_nDataSize >= kPictureHeaderSize &&
                           PictureBlobTypeOf(pPicture->m_pData) == kPictureKindPal;
    return !bUploaded;
}

// The two entries of columns follow the id column and must agree with the column numbers in
// GetColumnText. The list's delete button uses kRemoveButton, as kDeleteButton is the picture's
// button in the edit dialog.
const ManagerLayout kSkyTypesLayout = {
    .pCaption = "Manage sky types",
    .pRecordsLabel = "Sky types:",
    .nListId = kList,
    .nAddId = kAddButton,
    .nEditId = kEditButton,
    .nDeleteId = kRemoveButton,
    .nCloneId = 0,
    .nFilterFlags = kFilterResources,
    .pIdHeading = "id",
    .columns = {{"day/spec", 100}, {"cloud", 100}},
    .pDeleteQuestion = "Are you sure you want to remove this sky type?",
    .bDeleteQuestionIcon = false,
    .nIdWidth = 120,
};

} // namespace

// Builds the controls and connects them but reads nothing from the record; OnInitDialog fills
// them. The record is not owned and must outlive the dialog.
CSkyTypeDlg::CSkyTypeDlg(QWidget* pParent, CSkyType* pSkyType, bool bNew)
    : CEditorDlg(pParent), m_pSkyType(pSkyType), m_bNew(bNew), m_cbKind(new CAutoWidthComboBox(false, this)),
      m_cbCloud(new CAutoWidthComboBox(false, this)), m_pFogSwatch(new CColorSwatch(this)),
      m_pFogText(MakeStatic(this, "", kFogText)), m_pFogSelect(MakeButton(this, "Select", kFogSelectButton)),
      m_cbViewDistance(new CAutoWidthComboBox(false, this)), m_chkScroll(new QCheckBox("Scroll sky", this)),
      m_pPreview(new CPictureCtrl(this)), m_edPictureId(new CEditBox(this)), m_edInfo(new CEditBox(this)),
      m_pSet(MakeButton(this, "Set", kSetButton)), m_pDelete(MakeButton(this, "Delete", kDeleteButton)),
      m_pFinalize(MakeButton(this, "Finalize", kFinalizeButton))
{
    setWindowTitle(" Velmoran Editor - Edit sky type");
    // Object names are the numeric control ids as decimal text.
    m_cbKind->setObjectName(QString::number(kKindCombo));
    m_cbCloud->setObjectName(QString::number(kCloudCombo));
    m_pFogSwatch->setObjectName(QString::number(kFogSwatch));
    m_pFogSwatch->setFixedSize(40, 20);
    m_cbViewDistance->setObjectName(QString::number(kViewDistanceCombo));
    m_chkScroll->setObjectName(QString::number(kScrollCheck));
    m_pPreview->setObjectName(QString::number(kPreview));
    m_pPreview->setMinimumSize(kPictureWidth + 8, kPictureHeight + 8);
    m_edPictureId->setObjectName(QString::number(kPictureIdEdit));
    m_edInfo->setObjectName(QString::number(kInfoEdit));

    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    QFormLayout* pForm = new QFormLayout;
    pForm->addRow("Kind:", m_cbKind);
    pForm->addRow("Cloud:", m_cbCloud);
    QHBoxLayout* pFog = new QHBoxLayout;
    pFog->addWidget(m_pFogSwatch);
    pFog->addWidget(m_pFogText);
    pFog->addWidget(m_pFogSelect);
    pFog->addStretch();
    pForm->addRow("Fog colour:", pFog);
    pForm->addRow("View distance:", m_cbViewDistance);
    pForm->addRow(m_chkScroll);
    pLayout->addLayout(pForm);

    QGroupBox* pPicture = new QGroupBox("Sky picture", this);
    QVBoxLayout* pPictureLayout = new QVBoxLayout(pPicture);
    pPictureLayout->addWidget(m_pPreview);
    QFormLayout* pPictureForm = new QFormLayout;
    pPictureForm->addRow("Picture ID:", m_edPictureId);
    pPictureForm->addRow("Info:", m_edInfo);
    pPictureLayout->addLayout(pPictureForm);
    QHBoxLayout* pButtons = new QHBoxLayout;
    for (QPushButton* pButton : {m_pSet, m_pDelete, m_pFinalize})
        pButtons->addWidget(pButton);
    pButtons->addStretch();
    pPictureLayout->addLayout(pButtons);
    pLayout->addWidget(pPicture);
    AddOkCancel(this, pLayout);

    // currentIndexChanged also fires when code changes a combo, so the combo handlers need
    // m_bFilling to tell filling from a user's choice.
    connect(m_cbKind, &QComboBox::currentIndexChanged, this, &CSkyTypeDlg::OnKindChanged);
    connect(m_cbCloud, &QComboBox::currentIndexChanged, this, &CSkyTypeDlg::OnCloudChanged);
    connect(m_cbViewDistance, &QComboBox::currentIndexChanged, this, &CSkyTypeDlg::OnViewDistanceChanged);
    // clicked is emitted for the user only, not for setChecked, so the box needs no such guard
    // when OnInitDialog sets it.
    connect(m_chkScroll, &QCheckBox::clicked, this, &CSkyTypeDlg::OnScrollClicked);
    connect(m_pFogSelect, &QPushButton::clicked, this, &CSkyTypeDlg::OnSelectFogColour);
    connect(m_pSet, &QPushButton::clicked, this, &CSkyTypeDlg::OnSetPicture);
    connect(m_pDelete, &QPushButton::clicked, this, &CSkyTypeDlg::OnDeletePicture);
    connect(m_pFinalize, &QPushButton::clicked, this, &CSkyTypeDlg::OnFinalize);
}

// Defined here, where KeptPictures.h is included, since destroying m_pKept needs the complete
// type.
CSkyTypeDlg::~CSkyTypeDlg() = default;

// The order matters: the read-only and finalized flags come first because the fills and the
// buttons depend on them, and the clone comes after the fills because those may write to the
// record.
bool CSkyTypeDlg::OnInitDialog()
{
    m_bReadOnly = IsOtherWorldRecord(m_pSkyType->GetId());
    m_bFinalized = IsFinalizedPicture(m_pSkyType->GetId());
    const bool bEditable = !m_bReadOnly;
    for (QWidget* pControl : std::initializer_list<QWidget*>{m_cbKind, m_cbCloud, m_pFogText, m_pFogSelect,
                                                             m_cbViewDistance, m_chkScroll})
        pControl->setEnabled(bEditable);
    m_chkScroll->setChecked(m_pSkyType->m_nScroll != 0);
    // These two boxes are for display even when the record is editable; the id changes through the
    // picture buttons.
    m_edPictureId->setEnabled(false);
    m_edInfo->setEnabled(false);
    const char* pId = m_pSkyType->GetId().GetName();
    m_edPictureId->SetText(pId);
    m_edInfo->clear();
    if (!m_pSkyType->GetId().IsEmpty())
    {
        QString info;
        CPictureUploader(this).GetInfoText(pId, info);
        m_edInfo->setText(info);
    }
    FillKinds();
    FillClouds();
    FillViewDistances();
    ShowFogColour();
    m_pPreview->UpdateRects();
    ShowPicture();
    UpdatePictureButtons();
    // The kind and cloud the combos chose for values they do not offer stay, as they were written at once.
    m_pOpened.reset(m_pSkyType->Clone());
    // Taken with the picture the record has on opening, so that reject() can compare it with the
    // one held then.
    m_pKept = std::make_unique<CKeptPictures>(m_pGame->m_PictureCatalog, PictureIds());
    return true;
}

// Without m_bFilling a record could be overwritten while the combo is filled: for a night sky,
// adding the first entry makes "daylight" current, and the handler would store that before the
// selection reads m_nDayKind. The handler is called once afterwards, so record and combo agree
// even if the stored kind is not offered.
void CSkyTypeDlg::FillKinds()
{
    m_bFilling = true;
    m_cbKind->clear();
    for (const KindName& kind : kKinds)
        ComboAddItem(m_cbKind, kind.pName, uintptr_t(kind.nKind));
    ComboSelectByData(m_cbKind, uintptr_t(m_pSkyType->m_nDayKind));
    m_bFilling = false;
    if (!m_bReadOnly)
        OnKindChanged();
}

// Offers each value from 0 to 100, reading "0 (clear)", "1" and so on to "100 (cloudy)". The
// number is kept as item data, so the added words do not affect selection. As with the kinds, the
// selected value is written back at the end unless the record is read-only.
void CSkyTypeDlg::FillClouds()
{
    m_bFilling = true;
    m_cbCloud->clear();
    for (int nCloud = 0; nCloud <= kCloudy; ++nCloud)
    {
        QString text = QString::number(nCloud);
        if (nCloud == 0)
            text += " (clear)";
        else if (nCloud == kCloudy)
            text += " (cloudy)";
        ComboAddItem(m_cbCloud, text, uintptr_t(nCloud));
    }
    ComboSelectByData(m_cbCloud, uintptr_t(m_pSkyType->m_nCloud));
    m_bFilling = false;
    if (!m_bReadOnly)
        OnCloudChanged();
}

// Unlike the kind and the cloud, the distance is not written back after filling. A stored 35
// matches no entry and stays in the record until the user picks another one.
void CSkyTypeDlg::FillViewDistances()
{
    m_bFilling = true;
    m_cbViewDistance->clear();
    for (int nPercent = kViewDistanceStep; nPercent <= 100; nPercent += kViewDistanceStep)
        ComboAddItem(m_cbViewDistance, QString("%1%").arg(nPercent), uintptr_t(nPercent));
    ComboSelectByData(m_cbViewDistance, uintptr_t(m_pSkyType->m_nViewDistance));
    m_bFilling = false;
}

// Both swatch and text come from the stored 16-bit value, so they show what is saved, which can
// differ slightly from the colour picked in the colour dialog.
void CSkyTypeDlg::ShowFogColour()
{
    m_pFogSwatch->m_crColor = WidenRgb565(m_pSkyType->m_nFogColor);
    m_pFogSwatch->update();
    m_pFogText->setText(Rgb565Text(m_pSkyType->m_nFogColor));
}

// Takes the id from the box, not from the record, so callers must update the box before calling
// this.
void CSkyTypeDlg::ShowPicture()
{
    if (m_edPictureId->text().isEmpty())
    {
        m_pPreview->SetPicture(nullptr);
    }
    else
    {
        const std::string id = m_edPictureId->GetWindowText();
        m_pPreview->SetPictureByName(id.c_str(), nullptr);
        QString info;
        CPictureUploader(this).GetInfoText(id.c_str(), info);
        m_edInfo->setText(info);
    }
    m_pPreview->update();
}

// Set needs a record without a picture, Delete one whose picture is not finalized. A finalized
// picture therefore has to be unfinalized before it can be deleted, and deleted before another can
// be set. Call this after any change of the id or of m_bFinalized.
void CSkyTypeDlg::UpdatePictureButtons()
{
    const bool bEditable = !m_bReadOnly;
    const bool bPicture = !m_pSkyType->GetId().IsEmpty();
    m_pSet->setEnabled(bEditable && !bPicture);
    m_pDelete->setEnabled(bEditable && bPicture && !m_bFinalized);
    m_pFinalize->setEnabled(bEditable && bPicture);
    m_pFinalize->setText(bPicture && m_bFinalized ? "Unfinalize" : "Finalize");
}

void CSkyTypeDlg::OnKindChanged()
{
    if (!m_bFilling && !m_bReadOnly)
        m_pSkyType->m_nDayKind = static_cast<uint8_t>(ComboGetSelData(m_cbKind));
}

void CSkyTypeDlg::OnCloudChanged()
{
    if (!m_bFilling && !m_bReadOnly)
        m_pSkyType->m_nCloud = static_cast<uint8_t>(ComboGetSelData(m_cbCloud));
}

void CSkyTypeDlg::OnViewDistanceChanged()
{
    if (!m_bFilling && !m_bReadOnly)
        m_pSkyType->m_nViewDistance = static_cast<uint8_t>(ComboGetSelData(m_cbViewDistance));
}

void CSkyTypeDlg::OnScrollClicked()
{
    // A nonzero value shows as checked, but only 0 or 1 is written: a stored 5 becomes 0 on the
    // first click and 1 on the next.
    if (!m_bReadOnly)
        m_pSkyType->m_nScroll = m_chkScroll->isChecked() ? 1 : 0;
}

void CSkyTypeDlg::OnSelectFogColour()
{
    if (m_bReadOnly)
        return;
    const QColor start = QColor::fromRgb(WidenRgb565(m_pSkyType->m_nFogColor));
    QColorDialog dialog(start, this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // The widened colour does not round back to itself: the start colour keeps the stored value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedColor().rgb() == start.rgb())
        return;
    const QColor chosen = dialog.selectedColor();
    imaging::Rgb32Pixel pixel;
    pixel.m_nRed = static_cast<uint8_t>(chosen.red());
    pixel.m_nGreen = static_cast<uint8_t>(chosen.green());
    pixel.m_nBlue = static_cast<uint8_t>(chosen.blue());
    // Reduces the colour from 8 bits per channel to 5, 6 and 5 bits, the form the record stores.
    m_pSkyType->m_nFogColor = pixel.ToRgb565();
    ShowFogColour();
}

// Works only while the record has no picture, so an existing one is never replaced unnoticed. With
// no id returned, record and controls stay as they were.
void CSkyTypeDlg::OnSetPicture()
{
    if (m_bReadOnly || !m_pSkyType->GetId().IsEmpty())
        return;
    char* pId = UploadWholePicture(this, kPictureWidth, kPictureHeight, kPictureWidth, kPictureHeight);
    if (!pId)
        return;
    m_pSkyType->GetId().SetName(pId);
    m_edPictureId->SetText(pId);
    // The returned string belongs to this method and is released only after the record and the box
    // have been given it.
    std::free(pId);
    m_bFinalized = false;
    ShowPicture();
    UpdatePictureButtons();
}

void CSkyTypeDlg::OnDeletePicture()
{
    if (m_bReadOnly)
        return;
    if (!m_edPictureId->text().isEmpty() &&
        platform::MessageBox("Are you sure you want to delete this picture?", "Velmoran Editor",
                             platform::MessageKind::YesNo) == platform::MessageButton::Yes)
    {
        // Copied before the box is cleared, as the removal still needs the id.
        const std::string id = m_edPictureId->GetWindowText();
        m_edPictureId->clear();
        CPictureUploader(this).RemovePicture(id.c_str(), false);
        m_pSkyType->GetId().SetName(nullptr);
    }
    ShowPicture();
    UpdatePictureButtons();
}

// One button serves both directions: m_bFinalized tells the helper the present state, and the
// outcome decides the new one. On kNothing the flag keeps its value.
void CSkyTypeDlg::OnFinalize()
{
    if (m_bReadOnly || m_pSkyType->GetId().IsEmpty())
        return;
    // A copy, since the removed case clears the record's name and the id must stay readable until
    // then.
    const std::string id = m_pSkyType->GetId().GetName();
    switch (ToggleWholePicture(this, id.c_str(), m_bFinalized))
    {
    case EFinalizeOutcome::kFinalized:
        m_bFinalized = true;
        break;
    case EFinalizeOutcome::kUnfinalized:
        m_bFinalized = false;
        break;
    case EFinalizeOutcome::kRemoved:
        m_edPictureId->clear();
        CPictureUploader(this).RemovePicture(id.c_str(), false);
        m_pSkyType->GetId().SetName(nullptr);
        m_bFinalized = false;
        break;
    case EFinalizeOutcome::kNothing:
        break;
    }
    ShowPicture();
    UpdatePictureButtons();
}

// A read-only record closes as rejected, so the caller sees no accepted change. Otherwise the
// dialog stays open until there is a picture and it is finalized.
void CSkyTypeDlg::accept()
{
    if (m_bReadOnly)
        return QDialog::reject();
    if (!m_bFinalized || m_pSkyType->GetId().IsEmpty())
        return ShowPlainMessage("The picture must be finalized.");
    m_pSkyType->GetId().SetName(m_edPictureId->GetWindowText().c_str());
    QDialog::accept();
}

// Undoes the edits made in place. m_pOpened is null until OnInitDialog has finished, and then
// there is nothing to put back.
void CSkyTypeDlg::reject()
{
    if (!m_bReadOnly && m_pOpened)
    {
        // Must run before CopyFrom: PictureIds() reads the id the record holds now, which the copy
        // replaces with the one from opening.
        m_pKept->GiveBack(PictureIds());
        m_pSkyType->CopyFrom(*m_pOpened);
    }
    QDialog::reject();
}

// Holds one id or none, in the list form that CKeptPictures takes both on opening and on Cancel.
std::vector<std::string> CSkyTypeDlg::PictureIds() const
{
    const CNamedRef& id = m_pSkyType->GetId();
    return id.IsEmpty() ? std::vector<std::string>() : std::vector<std::string>{id.GetName()};
}

CManageSkyTypesDlg::CManageSkyTypesDlg(QWidget* pParent)
    : CRecordManagerOf(pParent, kSkyTypesLayout, g_pMainFrame->m_pGame->m_skyTypes)
{
}

// Column 1 is the kind and any other the cloud: a night sky with cloud 40 gives "night" and "40".
QString CManageSkyTypesDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CSkyType* pSky = static_cast<const CSkyType*>(pRecord);
    return nColumn == 1 ? QString(KindText(pSky->m_nDayKind)) : QString::number(pSky->m_nCloud);
}

// On Cancel the unique_ptr destroys the new record, which never reached the table.
void CManageSkyTypesDlg::OnAdd()
{
    auto pNew = std::make_unique<CSkyType>();
    CSkyTypeDlg dlg(this, pNew.get(), true);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Kept because release() empties pNew, while the pointer is still needed to select the new row
    // or to delete the record.
    CSkyType* pAdded = pNew.get();
    // A result of 0 means the table did not take the record, so it is still owned here and must be
    // deleted.
    if (m_table.Add(pNew.release()) == 0)
    {
        delete pAdded;
        return;
    }
    FillList(pAdded);
}

void CManageSkyTypesDlg::OnEdit()
{
    CSkyType* pSky = static_cast<CSkyType*>(GetSelectedRecord());
    if (!pSky)
        return;
    CSkyTypeDlg dlg(this, pSky, false);
    // Cancel keeps the changes too.
    dlg.exec();
    // Refilled however the dialog was closed, as opening it can already replace a kind or cloud
    // that the combos do not offer.
    FillList(pSky);
}
