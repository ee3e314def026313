/*
 * Lets the user choose the picture format and number of colors for finalizing, and shows what the
 * largest source picture would then take. The largest width and height must be set before
 * OnInitDialog, which builds its texts and the first estimate from them. A change of format
 * refills the colors, and each change of either choice renews the estimate. While the dialog is
 * open the combos hold the current choice; accept copies it into m_nFormat and m_nColors, unless
 * the estimate is too large.
 */
#include "editor/dialogs/common/FinalizePicturesDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Image/UploadReader.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/ListHelpers.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// Stored as item data in the format combo and passed on to EstimateSize and PictureTypeName.
constexpr int kFormatVq8 = 1;
constexpr int kFormatVq16 = 2;
constexpr int kVq8Colors = 256;
constexpr int kVq16FirstColors = 512;
constexpr int kVq16LastColors = 8192;

} // namespace

CFinalizePicturesDlg::CFinalizePicturesDlg(QWidget* pParent) : CEditorDlg(pParent)
{
    setWindowTitle("Velmoran Editor - Finalize pictures");
    QFormLayout* pForm = new QFormLayout;
    AddControlRows(this, pForm,
                   {{1006, Ctl::Text, "Largest source picture:"},
                    {1052, Ctl::Combo, "Target format/colors:"},
                    {1053, Ctl::Combo, ""},
                    {1007, Ctl::Text, "Target picture size:"}});
    // The controls exist only after AddControlRows, so they are looked up by id here.
    m_edLargest = GetDlgItem<CEditBox>(1006);
    m_cbFormat = GetDlgItem<CAutoWidthComboBox>(1052);
    m_cbColors = GetDlgItem<CAutoWidthComboBox>(1053);
    m_edTarget = GetDlgItem<CEditBox>(1007);
    QLabel* pExplanation =
        MakeStatic(this, "VQ8: the default target type - smallest size (less than gif), although "
                         "the picture loses detail.\nVQ16: at least twice as large as VQ8. Some "
                         "pictures cannot be stored as VQ16, because of the 64KB size limit.");
    pExplanation->setWordWrap(true);
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    pLayout->addLayout(pForm);
    pLayout->addWidget(pExplanation);
    AddOkCancel(this, pLayout);
    // Qt emits activated only when the user picks an item, not when code selects one. FillColors
    // can thus fill and select freely, but has to call UpdateTargetSize itself.
    connect(m_cbFormat, &QComboBox::activated, this, &CFinalizePicturesDlg::OnFormatSelChange);
    connect(m_cbColors, &QComboBox::activated, this, &CFinalizePicturesDlg::OnColorsSelChange);
}

bool CFinalizePicturesDlg::OnInitDialog()
{
    m_edLargest->setEnabled(false);
    // A 640 by 480 picture shows as "PAL 640x480, 307200 pixels".
    m_edLargest->setText(QString::asprintf("PAL %ux%u, %u pixels", static_cast<unsigned>(m_nLargestWidth),
                                           static_cast<unsigned>(m_nLargestHeight),
                                           static_cast<unsigned>(m_nLargestWidth * m_nLargestHeight)));
    m_nFormat = kFormatVq8;
    m_nColors = kVq16FirstColors;
    m_edTarget->setEnabled(false);
    m_cbFormat->clear();
    ComboAddItem(m_cbFormat, "VQ8", kFormatVq8);
    ComboAddItem(m_cbFormat, "VQ16", kFormatVq16);
    // The format must be selected before FillColors, whose estimate reads it from the combo.
    ComboSelectByData(m_cbFormat, m_nFormat);
    FillColors();
    return true;
}

void CFinalizePicturesDlg::OnFormatSelChange()
{
    m_nFormat = static_cast<int>(ComboGetSelData(m_cbFormat));
    FillColors();
}

void CFinalizePicturesDlg::OnColorsSelChange()
{
    UpdateTargetSize();
}

void CFinalizePicturesDlg::FillColors()
{
    m_cbColors->clear();
    if (m_nFormat == kFormatVq8)
    {
        // VQ8 has a single color count, so it is shown but cannot be changed.
        ComboAddItem(m_cbColors, QString::number(kVq8Colors), kVq8Colors);
        m_nColors = kVq8Colors;
        m_cbColors->setEnabled(false);
        ComboSelectByData(m_cbColors, kVq8Colors);
    }
    else
    {
        m_cbColors->setEnabled(true);
        // Doubling offers 512, 1024, 2048, 4096 and 8192.
        for (int n = kVq16FirstColors; n <= kVq16LastColors; n *= 2)
            ComboAddItem(m_cbColors, QString::number(n), n);
        // Coming from VQ8, m_nColors is 256, which this list lacks, so the selection starts at
        // 512.
        if (m_nColors == kVq8Colors)
            m_nColors = kVq16FirstColors;
        ComboSelectByData(m_cbColors, m_nColors);
    }
    UpdateTargetSize();
}

// Reads the combos and not the members, because m_nColors does not follow a new color choice until
// accept.
uint32_t CFinalizePicturesDlg::SelectedEstimate() const
{
    return EstimateSize(static_cast<int>(ComboGetSelData(m_cbFormat)),
                        static_cast<int>(ComboGetSelData(m_cbColors)), m_nLargestWidth, m_nLargestHeight);
}

void CFinalizePicturesDlg::UpdateTargetSize()
{
    const int nFormat = static_cast<int>(ComboGetSelData(m_cbFormat));
    const uint32_t nEstimate = SelectedEstimate();
    // Only VQ16 shows its color count, as in "[1024]", since that of VQ8 is fixed.
    const QString colors = nFormat == kFormatVq16
                               ? QString::asprintf("[%u]", static_cast<unsigned>(ComboGetSelData(m_cbColors)))
                               : QString();
    m_edTarget->setText(QString::asprintf("%s%s %u bytes%s", PictureTypeName(nFormat),
                                          colors.toLatin1().constData(), nEstimate,
                                          nEstimate > kMaxFinalizedSize ? " INVALID" : ""));
}

// An estimate above the limit keeps the dialog open with the members unchanged; one exactly at the
// limit passes.
void CFinalizePicturesDlg::accept()
{
    if (SelectedEstimate() > kMaxFinalizedSize)
    {
        ShowPlainMessage("Invalid size, >64000");
        return;
    }
    m_nFormat = static_cast<int>(ComboGetSelData(m_cbFormat));
    m_nColors = static_cast<int>(ComboGetSelData(m_cbColors));
    CEditorDlg::accept();
}
