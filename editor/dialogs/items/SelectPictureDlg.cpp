/*
 * Offers the ids of the game's base item picture sets of one kind and returns the chosen id as a
 * string. OnInitDialog fills the combo box, each entry carrying a pointer to its id text, and
 * OnSelChange uses that text as the picture name for the preview. accept copies the text into
 * m_selectedId, so the opener does not depend on the pointer.
 */
#include "editor/dialogs/items/SelectPictureDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "engine/game/Game.h"
#include "engine/world/ItemTypeTable.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr int kIdComboId = 1226;
constexpr int kPreviewId = 1059;
constexpr int kPreviewSize = 110;

} // namespace

CSelectPictureDlg::CSelectPictureDlg(QWidget* pParent, int nPictureKind)
    : CEditorDlg(pParent), m_nPictureKind(nPictureKind), m_pIds(new CAutoWidthComboBox(true, this)),
      m_pPreview(new CPictureCtrl(this))
{
    setWindowTitle(EditorCaption("Select picture"));
    m_pIds->setObjectName(QString::number(kIdComboId));
    m_pPreview->setObjectName(QString::number(kPreviewId));
    m_pPreview->setFixedSize(kPreviewSize, kPreviewSize);
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    QFormLayout* pForm = new QFormLayout;
    pForm->addRow("ID:", m_pIds);
    pForm->addRow("Picture:", m_pPreview);
    pLayout->addLayout(pForm);
    AddOkCancel(this, pLayout);
    // activated fires only when the user picks an entry, so filling the combo box in OnInitDialog
    // needs no signal blocking.
    connect(m_pIds, &QComboBox::activated, this, [this] { OnSelChange(); });
}

bool CSelectPictureDlg::OnInitDialog()
{
    m_pPreview->UpdateRects();
    m_pIds->clear();
    if (m_pGame)
    {
        const CItemTypeTable& items = m_pGame->m_ItemTypeTable;
        for (int i = 0; i < items.GetBaseItemPictureCount(); ++i)
        {
            const CBaseItemPicture* pSet = items.GetBaseItemPictureAt(i);
            // A set with an empty id is left out, because an empty m_selectedId stands for no
            // choice.
            if (pSet && pSet->m_nInventory == m_nPictureKind && !pSet->GetId().IsEmpty())
                ComboAddItem(m_pIds, pSet->GetId().GetName(), pSet->GetId().GetName());
        }
    }
    if (m_pIds->count() > 0)
        m_pIds->setCurrentIndex(0);
    // Without a set of the kind there is nothing to choose.
    GetDlgItem<QPushButton>(1)->setEnabled(m_pIds->count() > 0);
    // Setting the index in code does not emit activated, so the first picture needs this call.
    OnSelChange();
    return true;
}

void CSelectPictureDlg::OnSelChange()
{
    m_pPreview->SetPictureByName(reinterpret_cast<const char*>(ComboGetSelDataSafe(m_pIds)), nullptr);
}

void CSelectPictureDlg::accept()
{
    const char* pId = reinterpret_cast<const char*>(ComboGetSelDataSafe(m_pIds));
    // A std::string must not be built from a null pointer, so no selection becomes an empty id.
    m_selectedId = pId ? pId : "";
    QDialog::accept();
}
