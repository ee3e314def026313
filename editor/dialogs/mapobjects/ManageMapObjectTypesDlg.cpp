/*
 * Lists the map object types of one family and lets the user add, edit and delete them beside a
 * picture preview. The list itself is run by the base manager dialog, which reads the records
 * through the overrides here. m_nFamily ties the parts together, since GetRecordAt hides the types
 * of other kinds. Choosing a family stores its kind and refills the list, and a change of the
 * current row redraws the preview. A new type joins the catalogue only when its own dialog is
 * accepted.
 */
#include "editor/dialogs/mapobjects/ManageMapObjectTypesDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/mapobjects/MapObjectTypeDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/World.h"
#include "engine/world/WorldList.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

using namespace manage_map_object_types_dlg;

constexpr int kPreviewSize = 200;

// The three columns after the id are numbered 1 to 3 in GetColumnText, whose default case is the
// palettes, so a new order here needs the same change there. The clone id of 0 goes with the empty
// OnClone of the class.
const ManagerLayout kMapObjectTypesLayout = {
    .pCaption = "Base Map Object Types",
    .pRecordsLabel = "Base map object types for the selected family:",
    .nListId = kList,
    .nAddId = kAddButton,
    .nEditId = kEditButton,
    .nDeleteId = kDeleteButton,
    .nCloneId = 0,
    .nFilterFlags = kFilterResources,
    .pIdHeading = "id",
    .columns = {{"name", 120}, {"pictures", 59}, {"palettes", 59}},
    .pDeleteQuestion = "Are you sure you want to delete this map object type?",
    .bDeleteQuestionIcon = false,
    .nIdWidth = 120,
    .pRecordNoun = "map object type",
};

// An empty name list and an empty first name both give null, so the preview sees one value for "no
// palette".
const char* PaletteOf(const CMapObjectType& type)
{
    const char* pId = type.GetCount() > 0 ? type.GetName(0) : nullptr;
    return pId && *pId ? pId : nullptr;
}

const char* FirstPictureOf(const CMapObjectType& type)
{
    const CPictureName* pSlot = type.GetFirstPicture();
    return pSlot ? pSlot->m_pName : nullptr;
}

} // namespace

CManageMapObjectTypesDlg::CManageMapObjectTypesDlg(QWidget* pParent)
    : CRecordManagerDlg(pParent, kMapObjectTypesLayout),
      m_pFamily(static_cast<CAutoWidthComboBox*>(MakeControl(this, {kFamilyCombo, Ctl::Combo, ""}))),
      m_pPreview(new CPictureCtrl(this))
{
    QFormLayout* pFamilyRow = new QFormLayout;
    pFamilyRow->addRow("Object family:", m_pFamily);
    // Below the world filter, above the list.
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, pFamilyRow);
    m_pPreview->setObjectName(QString::number(kPreview));
    m_pPreview->setMinimumSize(kPreviewSize, kPreviewSize);
    m_pExtra->addWidget(MakeStatic(this, "Base map object type preview:"));
    m_pExtra->addWidget(m_pPreview);
}

CMapObjectTypes& CManageMapObjectTypesDlg::Types() const
{
    return m_pGame->m_MapObjectTypes;
}

// The old connection is dropped before the combo is emptied and refilled, so neither step runs
// OnFamilyChanged on a half-filled list of families. m_nFamily is set before the base initialises,
// because until then it is 0 and GetRecordAt would filter by that kind.
bool CManageMapObjectTypesDlg::OnInitDialog()
{
    disconnect(m_pFamily, nullptr, this, nullptr);
    m_pFamily->clear();
    for (int nKind = kMapObjectKindFirst; nKind <= kMapObjectKindLast; ++nKind)
        ComboAddItem(m_pFamily, CMapObjectTypes::KindRow(nKind).m_pLabel, uintptr_t(nKind));
    m_pFamily->setCurrentIndex(0);
    m_nFamily = kMapObjectKindFirst;
    m_pPreview->UpdateRects();
    CRecordManagerDlg::OnInitDialog();
    OnFamilyChanged();
    connect(m_pFamily, &QComboBox::currentIndexChanged, this, &CManageMapObjectTypesDlg::OnFamilyChanged);
    return true;
}

void CManageMapObjectTypesDlg::FillList(bool bKeepPosition)
{
    // The current row is dropped with the list's signals blocked, so that this step does not run
    // OnListItemChanged for a row that is about to go.
    if (!bKeepPosition)
    {
        const QSignalBlocker quiet(m_pList);
        m_pList->SetCurSel(-1);
    }
    CRecordManagerDlg::FillList(nullptr);
}

int CManageMapObjectTypesDlg::GetRecordCount() const
{
    return Types().GetCount();
}

// nIndex runs over the whole catalogue, not over the family: with five types of which two belong
// to the family, indices 0 to 4 are valid and three of them give null.
void* CManageMapObjectTypesDlg::GetRecordAt(int nIndex) const
{
    CMapObjectType* pType = Types().GetAt(nIndex);
    return pType && pType->m_nKind == m_nFamily ? pType : nullptr;
}

const CNamedRef& CManageMapObjectTypesDlg::GetRecordId(const void* pRecord) const
{
    return static_cast<const CMapObjectType*>(pRecord)->GetId();
}

void CManageMapObjectTypesDlg::RemoveRecord(void* pRecord)
{
    Types().DeleteType(static_cast<CMapObjectType*>(pRecord));
}

bool CManageMapObjectTypesDlg::GetHeldThing(const void* pRecord, HeldThing& thing) const
{
    thing = static_cast<const CMapObjectType*>(pRecord);
    return true;
}

QString CManageMapObjectTypesDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CMapObjectType* pType = static_cast<const CMapObjectType*>(pRecord);
    switch (nColumn)
    {
    case 1:
        return QString::fromLatin1(TextOrEmpty(pType->m_pName));
    case 2:
        return QString::number(pType->CountPictures());
    default:
        return QString::number(pType->GetCount());
    }
}

void CManageMapObjectTypesDlg::OnListItemChanged()
{
    CRecordManagerDlg::OnListItemChanged();
    UpdatePreview(static_cast<const CMapObjectType*>(GetSelectedRecord()));
}

void CManageMapObjectTypesDlg::UpdatePreview(const CMapObjectType* pType)
{
    if (!pType)
    {
        m_pPreview->SetPicture(nullptr);
        m_pPreview->update();
        return;
    }
    // Set on each call, to false as well, because the control keeps the flag from the type shown
    // before.
    m_pPreview->m_bTransposed = pType->m_nKind == kKindWall || pType->m_nKind == kKindWallLine;
    m_pPreview->SetPictureByName(FirstPictureOf(*pType), PaletteOf(*pType));
    // The overlay needs both an animation id on the type and the additional animation flag on its
    // kind. If either is lacking, or the id finds no type, the base picture stands alone.
    const CMapObjectType* pAnimation =
        pType->m_pAnimationId &&
                (Types().GetKindInfo(pType->m_nKind).m_nCatalogueFlags & kCatAdditionalAnimation)
            ? Types().FindType(pType->m_pAnimationId)
            : nullptr;
    if (pAnimation)
    {
        const bool bDoor = pType->m_nKind == kKindDoor || pType->m_nKind == kKindDoorHigh;
        m_pPreview->SetOverlayByName(FirstPictureOf(*pAnimation), nullptr, pType->m_values[0],
                                     pType->m_values[1], bDoor, 0);
    }
    m_pPreview->update();
}

void CManageMapObjectTypesDlg::OnFamilyChanged()
{
    // The item data holds the kind, so the row number of the combo does not matter.
    m_nFamily = static_cast<int>(ComboGetSelData(m_pFamily));
    m_pPreview->SetPicture(nullptr);
    FillList(false);
}

// Until AddType the new type belongs to this method, so each way out before it must delete the
// type. The palettes go first, as RemovePalettes needs the living object to find them.
void CManageMapObjectTypesDlg::OnAdd()
{
    CMapObjectType* pType = Types().CreateType(m_nFamily, true);
    if (!pType)
        return;
    CMapObjectTypeDlg dlg(this, pType, true);
    if (dlg.exec() != QDialog::Accepted)
    {
        // The dialog saw to its pictures; the palettes made while it ran leave the catalogue with it.
        pType->RemovePalettes(&m_pGame->m_PictureCatalog);
        delete pType;
        return;
    }
    Types().AddType(pType);
    FillList(false);
}

// The dialog works on the catalogue's own record, so its result is not looked at: the rows are
// rebuilt after any close, with the position kept.
void CManageMapObjectTypesDlg::OnEdit()
{
    CMapObjectType* pType = static_cast<CMapObjectType*>(GetSelectedRecord());
    if (!pType)
        return;
    CMapObjectTypeDlg dlg(this, pType, false);
    dlg.exec();
    FillList(true);
}

// The type may still be there after the base has run, so the count before and after tells whether
// it went. Only then is the list refilled from a fresh position.
void CManageMapObjectTypesDlg::OnDelete()
{
    const int nBefore = Types().GetCount();
    CRecordManagerDlg::OnDelete();
    if (Types().GetCount() != nBefore)
        FillList(false);
}
