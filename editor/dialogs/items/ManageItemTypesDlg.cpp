/*
 * Manages the item types of one class and type at a time, as a list with two previews. The combos
 * set m_nActiveClass and m_nActiveType, GetRecordAt filters the table by them, and GetColumnText
 * supplies the cells. Add and Edit run CItemTypeDlg and copy its working copy into a record after
 * OK, so a cancelled dialog leaves the table as it was. The two active numbers must be set before
 * the list is filled, which is why OnInitDialog calls the base class last.
 */
#include "editor/dialogs/items/ManageItemTypesDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/items/ItemClassCombos.h"
#include "editor/dialogs/items/ItemClasses.h"
#include "editor/dialogs/items/ItemTypeDlg.h"
#include "editor/dialogs/items/SelectBaseItemTypeDlg.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/world/EffectList.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

constexpr int kClassId = 1089;
constexpr int kTypeId = 1090;
constexpr int kInventoryPreviewId = 1100;
constexpr int kDroppedPreviewId = 1427;
constexpr int kPotionClass = 8;
constexpr uint8_t kHomemadePotion = 1;
// The id's 180 and the ten column widths in kItemTypesLayout, 700 together, make 880, so 20 are
// left over. A further column needs a larger number.
constexpr int kListWidth = 900; // room for the nominal widths of the eleven columns

// Starts at 1 because column 0 is the id. The order must match the columns in kItemTypesLayout, or
// texts would appear under the wrong headings.
enum Column
{
    kName = 1,
    kType,
    kValue,
    kWeight,
    kEnchant,
    kEnchanted,
    kQuality,
    kPalette,
    kAuto,
    kOutfit,
};

const ManagerLayout kItemTypesLayout = {
    .pCaption = "Manage Item Types",
    .pRecordsLabel = "Item type objects for the selected class/type:",
    .nListId = 1083,
    .nAddId = 1096,
    .nEditId = 1097,
    .nDeleteId = 1098,
    .nCloneId = 1099,
    .nFilterFlags = kFilterBase,
    .pIdHeading = "id",
    .columns = {{"name", 180},
                {"type", 60},
                {"value", 60},
                {"weight", 50},
                {"enchant", 50},
                {"enchanted", 60},
                {"quality", 60},
                {"pal", 60},
                {"auto", 60},
                {"outfit", 60}},
    .pDeleteQuestion = "Are you sure you want to delete this item type?",
    .bDeleteQuestionIcon = true,
    .nIdWidth = 180,
};

CPictureCtrl* MakePreview(QWidget* pParent, int nId)
{
    CPictureCtrl* pPreview = new CPictureCtrl(pParent);
    pPreview->setObjectName(QString::number(nId));
    pPreview->setFixedSize(80, 80);
    return pPreview;
}

CAutoWidthComboBox* AddCombo(QWidget* pParent, QFormLayout* pForm, int nId, const char* pLabel)
{
    CAutoWidthComboBox* pCombo =
        static_cast<CAutoWidthComboBox*>(MakeControl(pParent, {nId, Ctl::Combo, ""}));
    pForm->addRow(pLabel, pCombo);
    return pCombo;
}

} // namespace

// The main frame and its game must exist before this dialog is created, as the records come from
// that game's item type table.
CManageItemTypesDlg::CManageItemTypesDlg(QWidget* pParent)
    : CRecordManagerOf(pParent, kItemTypesLayout, m_records),
      m_records(g_pMainFrame->m_pGame->m_ItemTypeTable),
      m_pInventoryPreview(MakePreview(this, kInventoryPreviewId)),
      m_pDroppedPreview(MakePreview(this, kDroppedPreviewId))
{
    m_pList->setMinimumWidth(kListWidth);
    // The class and type choice goes under the world filter, above the list.
    QFormLayout* pChoice = new QFormLayout;
    m_pClass = AddCombo(this, pChoice, kClassId, "Active item class:");
    m_pType = AddCombo(this, pChoice, kTypeId, "Active item type:");
    // The cast holds as long as the base dialog's outermost layout is a QVBoxLayout; index 1 is
    // the place after its first item.
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, pChoice);

    QHBoxLayout* pPreviews = new QHBoxLayout;
    pPreviews->addWidget(MakeStatic(this, "Selected item type's"));
    pPreviews->addWidget(m_pInventoryPreview);
    pPreviews->addWidget(m_pDroppedPreview);
    pPreviews->addStretch();
    m_pExtra->addLayout(pPreviews);
    QLabel* pHint = MakeStatic(this, "Every Item Type blongs to a Base Item Type, and doesn't contain bitmap "
                                     "information - but it takes that from the parent Base Item Type.");
    pHint->setWordWrap(true);
    m_pExtra->addWidget(pHint);
}

bool CManageItemTypesDlg::OnInitDialog()
{
    // Old connections are dropped first: filling the combos would otherwise call the handlers
    // halfway through, and a second run of this method would connect them twice.
    disconnect(m_pClass, nullptr, this, nullptr);
    disconnect(m_pType, nullptr, this, nullptr);
    // Spells and other records the effects cost by may have changed since the types were priced.
    m_pGame->m_ItemTypeTable.RecalculatePrices();
    m_pBaseItemType = nullptr;
    m_pInventoryPreview->UpdateRects();
    m_pDroppedPreview->UpdateRects();
    m_nActiveClass = 1;
    m_nActiveType = 1;
    m_pClass->clear();
    AddItemClassEntries(m_pClass);
    ComboSelectByData(m_pClass, m_nActiveClass);
    FillTypes();
    // Connected after both combos are filled and selected, so that from here on the handlers
    // answer to real changes of the choice.
    connect(m_pClass, &QComboBox::currentIndexChanged, this, [this] { OnClassChanged(); });
    connect(m_pType, &QComboBox::currentIndexChanged, this, [this] { OnTypeChanged(); });
    // Comes last because GetRecordAt depends on the active class and type set above.
    return CRecordManagerOf::OnInitDialog();
}

void CManageItemTypesDlg::FillTypes()
{
    // Clearing and refilling emit currentIndexChanged, and OnTypeChanged would then rebuild the
    // list from a half-filled combo. The blocker ends with this method.
    const QSignalBlocker quiet(m_pType);
    m_pType->clear();
    AddItemTypeEntries(m_pType, m_nActiveClass);
    ComboSelectByData(m_pType, m_nActiveType);
}

void CManageItemTypesDlg::OnClassChanged()
{
    m_nActiveClass = static_cast<int>(ComboGetSelData(m_pClass));
    // A type number has meaning within its class alone, so a new class starts again at type 1.
    m_nActiveType = 1;
    FillTypes();
    // FillTypes keeps the combo silent, so the list has to be refreshed by this direct call.
    OnTypeChanged();
}

void CManageItemTypesDlg::OnTypeChanged()
{
    // Read back from the combo, so the active type is what is really selected there and not merely
    // what was asked for.
    m_nActiveType = static_cast<int>(ComboGetSelData(m_pType));
    FillList(nullptr);
}

void* CManageItemTypesDlg::GetRecordAt(int nIndex) const
{
    // Null stands for an empty slot as well as for a record of another class or type. With class 8
    // and type 1 active, a record of class 8 and type 2 gives null.
    CItemType* pType = m_records.GetAt(nIndex);
    return pType && pType->m_nCategory == m_nActiveClass && pType->m_nSubtype == m_nActiveType ? pType
                                                                                               : nullptr;
}

QString CManageItemTypesDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CItemType* p = static_cast<const CItemType*>(pRecord);
    switch (nColumn)
    {
    case kName:
        return QString::fromLatin1(p->GetName() ? p->GetName() : "");
    case kType:
    {
        // The active class and type can stand in for the record's own, since GetRecordAt lets
        // through just records that match them.
        QString text = QString::fromLatin1(GetItemTypeName(m_nActiveClass, m_nActiveType));
        // Tests a single bit: flags 5 contain bit 1 and add the mark, flags 4 do not. In other
        // classes the bit is ignored here.
        if (m_nActiveClass == kPotionClass && (p->m_nFlags & kHomemadePotion))
            text += "(H)";
        return text;
    }
    // An effect list replaces the storage in the sum: value 300 with an effect price of 200 shows
    // 500, even if the storage is 80. Without a list the same item shows 380.
    case kValue:
        // The final price; the sum wraps as the stored 32 bits do.
        return QString::number(p->m_nValue + (p->m_pEffects
                                                  ? static_cast<uint32_t>(p->m_pEffects->m_nPriceValue)
                                                  : uint32_t{p->m_nEnchantStorage}));
    case kWeight:
        return FormatItemWeight(p->m_nWeight);
    case kEnchant:
        return QString::number(p->m_nEnchantStorage);
    case kEnchanted:
        // The mark depends on the list being there, not on its length, so a list without entries
        // also shows x.
        return p->m_pEffects ? "x" : "-";
    case kQuality:
        return QString::number(p->m_nMaxCondition);
    case kPalette:
    {
        // An empty id and an id the catalogue does not know both show as def. A palette found
        // without a display name falls back to its id.
        const char* pId = p->GetInventoryPalette();
        const CPalette* pPalette = pId && *pId ? m_pGame->m_PictureCatalog.FindPalette(pId) : nullptr;
        if (!pPalette)
            return "def";
        return QString::fromLatin1(pPalette->m_pName ? pPalette->m_pName : pPalette->GetName());
    }
    case kAuto:
        return QString::fromLatin1(GetGradeName(p->m_nAutoStyle));
    case kOutfit:
        return QString::number(p->m_nOutfit);
    }
    return QString();
}

void CManageItemTypesDlg::OnListItemChanged()
{
    // The base class handles the change first; the preview then reads the selection afresh.
    CRecordManagerOf::OnListItemChanged();
    ShowPreview();
}

void CManageItemTypesDlg::ShowPreview()
{
    const CItemType* pType = static_cast<const CItemType*>(GetSelectedRecord());
    // With no selected row, or a base type that is not found, both previews are given a null
    // picture name instead of keeping the previous item's.
    const CBaseItemType* pBase =
        pType ? m_pGame->m_ItemTypeTable.FindBaseItemType(pType->GetBaseType()) : nullptr;
    m_pInventoryPreview->SetPictureByName(pBase ? pBase->GetInventoryPicture() : nullptr,
                                          pType ? pType->GetInventoryPalette() : nullptr);
    m_pDroppedPreview->SetPictureByName(pBase ? pBase->GetDroppedPicture() : nullptr, nullptr);
}

void CManageItemTypesDlg::OnAdd()
{
    CSelectBaseItemTypeDlg picker(this, m_nActiveClass, m_nActiveType);
    if (picker.exec() != QDialog::Accepted || !picker.m_pChosen)
        return;
    m_pBaseItemType = picker.m_pChosen;
    // A null item type tells the dialog that there is no record yet to start from.
    CItemTypeDlg dlg(this, m_pBaseItemType, nullptr);
    if (dlg.exec() != QDialog::Accepted)
        return;
    CItemType* pNew = new CItemType;
    // The order matters: the defaults of the base type come first, so that the values entered in
    // the dialog overwrite them.
    pNew->InitFromBaseType(m_pBaseItemType, m_pGame);
    pNew->CopyFrom(*dlg.m_pWork);
    // Set after the copy, so the owner is the game whatever CopyFrom brought along. The record
    // joins the table once it is complete.
    pNew->SetOwner(m_pGame);
    m_records.Add(pNew);
    FillList(pNew);
}

void CManageItemTypesDlg::OnEdit()
{
    CItemType* pType = static_cast<CItemType*>(GetSelectedRecord());
    if (!pType)
        return;
    m_pBaseItemType = m_pGame->m_ItemTypeTable.FindBaseItemType(pType->GetBaseType());
    CItemTypeDlg dlg(this, m_pBaseItemType, pType);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The record is changed in place, so its address and its position in the table stay the same.
    pType->CopyFrom(*dlg.m_pWork);
    pType->SetOwner(m_pGame);
    FillList(pType);
}
