/*
 * Edits one base item type and, in a second dialog, manages the list of them. The edit dialog
 * writes class, type, pictures and animation into the record as soon as the user picks them, while
 * the id, the numbers and the quality are stored at OK. OnInitDialog therefore keeps the opened
 * values, and reject puts them back and removes picture sets added in between. At OK the id is
 * checked, the rename carried to its holders and the world tried before the rest is stored. A
 * record of another world is shown with its fields disabled, and OK then acts as Cancel.
 */
#include "editor/dialogs/items/BaseItemTypeDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/EditorHolds.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/common/RecordKinds.h"
#include "editor/dialogs/common/TextLimits.h"
#include "editor/dialogs/items/BaseItemPicturesDlg.h"
#include "editor/dialogs/items/ItemClassCombos.h"
#include "editor/dialogs/items/ItemClasses.h"
#include "editor/dialogs/items/ManageItemTypesDlg.h"
#include "editor/dialogs/items/SelectPictureDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ItemTypeTable.h"
#include "platform/MessageBox.h"

#include <QBrush>
#include <QColor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace
{

using namespace base_item_type_dlg;

bool IsArmor(int nClass)
{
    return nClass == kItemCategoryHeavyArmor || nClass == kItemCategoryLightArmor;
}

// Weapons and armour wear, so their maximum condition is chosen.
bool HasQuality(int nClass)
{
    return nClass == kClassWeapon || IsArmor(nClass);
}

// The data word of an animation entry is the name pointer of its FPS item, as FillAnimations put
// it there. It is not a copy, so it is good while that item stays in the table.
const char* SelectedText(const QComboBox* pCombo)
{
    return reinterpret_cast<const char*>(ComboGetSelDataSafe(pCombo));
}

// The ids of one picture kind: preview, name static, Upload and Select.
struct PictureGroupIds
{
    const char* pTitle;
    int nPreview;
    int nName;
    int nUpload;
    int nSelect;
};

// The preview and the buttons carry their control numbers so that the constructor can find the
// buttons by id and connect them; the caller keeps the preview pointer itself.
QGroupBox* MakePictureGroup(QWidget* pOwner, const PictureGroupIds& ids, CPictureCtrl* pPreview, int nSize)
{
    QGroupBox* pGroup = new QGroupBox(ids.pTitle, pOwner);
    pPreview->setObjectName(QString::number(ids.nPreview));
    pPreview->setFixedSize(nSize, nSize);
    QVBoxLayout* pButtons = new QVBoxLayout;
    pButtons->addWidget(MakeStatic(pOwner, "", ids.nName));
    pButtons->addWidget(MakeButton(pOwner, "Upload", ids.nUpload));
    pButtons->addWidget(MakeButton(pOwner, "Select", ids.nSelect));
    pButtons->addStretch();
    QHBoxLayout* pRow = new QHBoxLayout(pGroup);
    pRow->addWidget(pPreview);
    pRow->addLayout(pButtons);
    return pGroup;
}

const PictureGroupIds kInventoryIds = {"Inventory picture", 1084, 1093, 1086, 1091};
const PictureGroupIds kDropIds = {"Drop picture", 1085, 1094, 1072, 1092};

} // namespace

CBaseItemTypeDlg::CBaseItemTypeDlg(QWidget* pParent, CBaseItemType* pRecord)
    : CEditorDlg(pParent), m_pRecord(pRecord), m_pInventoryPreview(new CPictureCtrl(this)),
      m_pDropPreview(new CPictureCtrl(this))
{
    setWindowTitle(" " + EditorCaption("Base item type"));
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    QFormLayout* pIdRow = new QFormLayout;
    AddControlRows(this, pIdRow, {{kIdId, Ctl::Text, "id of the base type:"}});
    pLayout->addLayout(pIdRow);

    QHBoxLayout* pColumns = new QHBoxLayout;
    QGroupBox* pStats = new QGroupBox("Stats for the base item type", this);
    AddControlRows(this, new QFormLayout(pStats),
                   {{kClassId, Ctl::Combo, "Class:"},
                    {kTypeId, Ctl::Combo, "Type:"},
                    {kValueId, Ctl::Number, "Value:"},
                    {kWeightId, Ctl::Number, "Weight:"},
                    {kEnchantId, Ctl::Number, "Enchant:"},
                    {kMinDamageId, Ctl::Number, "Min damage:"},
                    {kMaxDamageId, Ctl::Number, "Max damage:"},
                    {kAcId, Ctl::Number, "Ac:"},
                    {kQualityId, Ctl::Combo, "Quality:"}});
    pColumns->addWidget(pStats);
    QVBoxLayout* pPictures = new QVBoxLayout;
    // The frame is 50 + 10 = 60 pixels on a side, so a 50 x 50 inventory picture fits with some
    // room around it.
    pPictures->addWidget(
        MakePictureGroup(this, kInventoryIds, m_pInventoryPreview, kInventoryPictureSize + 10));
    pPictures->addWidget(MakePictureGroup(this, kDropIds, m_pDropPreview, kDropPreviewSize));
    QGroupBox* pFps = new QGroupBox("FPS animation", this);
    AddControlRows(this, new QFormLayout(pFps), {{kAnimationId, Ctl::Combo, "Animation ID:"}});
    pPictures->addWidget(pFps);
    pColumns->addLayout(pPictures);
    pLayout->addLayout(pColumns);
    AddOkCancel(this, pLayout);

    // These lookups go by control number and so must follow the rows and groups that create the
    // controls.
    m_pId = GetDlgItem<CEditBox>(kIdId);
    m_pClass = GetDlgItem<CAutoWidthComboBox>(kClassId);
    m_pType = GetDlgItem<CAutoWidthComboBox>(kTypeId);
    m_pValue = GetDlgItem<CEditBox>(kValueId);
    m_pWeight = GetDlgItem<CEditBox>(kWeightId);
    m_pEnchant = GetDlgItem<CEditBox>(kEnchantId);
    m_pMinDamage = GetDlgItem<CEditBox>(kMinDamageId);
    m_pMaxDamage = GetDlgItem<CEditBox>(kMaxDamageId);
    m_pAc = GetDlgItem<CEditBox>(kAcId);
    m_pQuality = GetDlgItem<CAutoWidthComboBox>(kQualityId);
    m_pInventoryName = GetDlgItem<QLabel>(kInventoryIds.nName);
    m_pDropName = GetDlgItem<QLabel>(kDropIds.nName);
    m_pAnimation = GetDlgItem<CAutoWidthComboBox>(kAnimationId);

    // Only a choice by the user sends activated. Where code selects an entry, as OnInitDialog does
    // for the class, the handler has to be called by hand.
    connect(m_pClass, &QComboBox::activated, this, [this] { OnClassChanged(); });
    connect(m_pType, &QComboBox::activated, this, [this] { OnTypeChanged(); });
    connect(m_pAnimation, &QComboBox::activated, this, [this] { OnAnimationChanged(); });
    const auto onClick = [this](int nId, void (CBaseItemTypeDlg::*handler)())
    { connect(GetDlgItem<QPushButton>(nId), &QPushButton::clicked, this, handler); };
    onClick(kInventoryIds.nUpload, &CBaseItemTypeDlg::OnUploadInventory);
    onClick(kInventoryIds.nSelect, &CBaseItemTypeDlg::OnSelectInventory);
    onClick(kDropIds.nUpload, &CBaseItemTypeDlg::OnUploadDrop);
    onClick(kDropIds.nSelect, &CBaseItemTypeDlg::OnSelectDrop);
}

CItemTypeTable& CBaseItemTypeDlg::Items() const
{
    return m_pGame->m_ItemTypeTable;
}

// The one gate for enabling fields: whatever a caller asks for, a field of another world's record
// stays disabled. m_bForeign must be set before the first call.
void CBaseItemTypeDlg::EnableField(QWidget* pControl, bool bEnabled)
{
    pControl->setEnabled(bEnabled && !m_bForeign);
}

// Returns copies of the ids, so a caller can remove sets from the table while it walks through the
// result.
std::set<std::string> CBaseItemTypeDlg::PictureSetIds() const
{
    std::set<std::string> ids;
    for (int i = 0; i < Items().GetBaseItemPictureCount(); ++i)
        ids.insert(TextOrEmpty(Items().GetBaseItemPictureAt(i)->GetId().GetName()));
    return ids;
}

bool CBaseItemTypeDlg::OnInitDialog()
{
    // The opened values are taken before anything else, because the handlers called further down
    // already write to the record.
    m_nOpenedCategory = m_pRecord->m_nCategory;
    m_nOpenedSubtype = m_pRecord->m_nSubtype;
    m_openedInventory = TextOrEmpty(m_pRecord->GetInventoryPicture());
    m_openedDropped = TextOrEmpty(m_pRecord->GetDroppedPicture());
    m_openedFpsItem = TextOrEmpty(m_pRecord->GetFpsItem());
    m_openedSets = PictureSetIds();
    const CNamedRef& id = m_pRecord->GetId();
    m_bForeign = IsOtherWorldRecord(id);
    m_bHasAnimation = HasFpsAnimation(m_pRecord->m_nCategory, m_pRecord->m_nSubtype);
    std::string idText = TextOrEmpty(id.GetName());
    // The prefix of the world is applied to the shown text of an own record; the record's id
    // itself does not change before OK.
    if (!m_bForeign)
        ApplyWorldPrefix(idText);
    m_pId->SetText(idText.c_str());
    m_pInventoryPreview->UpdateRects();
    m_pDropPreview->UpdateRects();
    for (QWidget* pControl :
         std::initializer_list<QWidget*>{m_pId, m_pClass, m_pType, m_pValue, m_pWeight, m_pEnchant})
        EnableField(pControl, true);
    for (const PictureGroupIds* pIds : {&kInventoryIds, &kDropIds})
    {
        EnableField(GetDlgItem(pIds->nUpload), true);
        EnableField(GetDlgItem(pIds->nSelect), true);
    }
    if (m_bHasAnimation)
        FillAnimations();
    else
        EnableField(m_pAnimation, false);
    FillQuality();
    m_pClass->clear();
    AddItemClassEntries(m_pClass);
    ComboSelectByData(m_pClass, m_pRecord->m_nCategory);
    // Selecting the class by code sends no signal, so this call fills the type list, the numbers,
    // the animations and the quality for the record's class.
    OnClassChanged();
    ShowPictures();
    m_pId->setFocus();
    return true;
}

// Stores the class at once and rebuilds what depends on it: the type list, the fields that the
// class uses, the animations and the quality.
void CBaseItemTypeDlg::OnClassChanged()
{
    const int nClass = static_cast<int>(ComboGetSelData(m_pClass));
    if (!m_bForeign)
    {
        // Types are numbered within their class, so another class starts again at type 1. Picking
        // the same class once more keeps the type.
        if (nClass != m_pRecord->m_nCategory)
            m_pRecord->m_nSubtype = 1;
        m_pRecord->m_nCategory = static_cast<uint8_t>(nClass);
    }
    m_pType->clear();
    AddItemTypeEntries(m_pType, nClass);
    ComboSelectByData(m_pType, m_pRecord->m_nSubtype);
    // The record's value is an unsigned 32-bit number but the box takes a signed one: 3000000000
    // is shown as 2147483647, where a plain cast would show -1294967296.
    m_pValue->SetLong(static_cast<int32_t>(std::min<uint32_t>(m_pRecord->m_nValue, INT32_MAX)));
    m_pWeight->SetFixed2(m_pRecord->m_nWeight);
    m_pEnchant->SetLong(m_pRecord->m_nEnchantStorage);
    m_bHasAnimation = HasFpsAnimation(nClass, m_pRecord->m_nSubtype);
    ShowStat(m_pAc, IsArmor(nClass), m_pRecord->m_nArmorClass);
    ShowStat(m_pMinDamage, nClass == kClassWeapon, m_pRecord->m_nMinDamage);
    ShowStat(m_pMaxDamage, nClass == kClassWeapon, m_pRecord->m_nMaxDamage);
    if (m_bHasAnimation)
        FillAnimations();
    else
    {
        m_pAnimation->clear();
        EnableField(m_pAnimation, false);
    }
    // A class without quality gets an empty, disabled box, and OK then leaves the record's maximum
    // condition as it is.
    if (HasQuality(nClass))
        FillQuality();
    else
        m_pQuality->clear();
    EnableField(m_pQuality, HasQuality(nClass));
}

// A number that the class does not use shows "-" in a disabled box. OK must not read it as a
// number, which is why accept stores 0 for such fields by class.
void CBaseItemTypeDlg::ShowStat(CEditBox* pEdit, bool bUsed, uint16_t nValue)
{
    if (bUsed)
        pEdit->SetLong(nValue);
    else
        pEdit->SetText("-");
    EnableField(pEdit, bUsed);
}

void CBaseItemTypeDlg::OnTypeChanged()
{
    if (!m_bForeign)
        m_pRecord->m_nSubtype = static_cast<uint8_t>(ComboGetSelData(m_pType));
    // accept reads this flag to decide whether the record keeps an animation, so it has to follow
    // the type. The combo box itself is enabled or disabled in FillAnimations.
    m_bHasAnimation = HasFpsAnimation(m_pRecord->m_nCategory, m_pRecord->m_nSubtype);
    FillAnimations();
}

// Offers the FPS items whose kind fits the record's class and type, so both must be stored in the
// record before the call. Kind 0 means that there is no animation and leaves the box empty and
// disabled.
void CBaseItemTypeDlg::FillAnimations()
{
    m_pAnimation->clear();
    const int nKind = GetFpsAnimationKind(m_pRecord->m_nCategory, m_pRecord->m_nSubtype);
    if (nKind != 0)
    {
        const CItemTypeTable& items = Items();
        for (int i = 0; i < items.GetFpsItemCount(); ++i)
        {
            const CFpsItem* pAnimation = items.GetFpsItemAt(i);
            if (pAnimation && pAnimation->m_nKind == nKind && !pAnimation->GetId().IsEmpty())
                ComboAddItem(m_pAnimation, pAnimation->GetId().GetName(), pAnimation->GetId().GetName());
        }
        // The record's animation is read here, before OnAnimationChanged at the end overwrites it
        // with the box's selection.
        ComboSelectByText(m_pAnimation, TextOrEmpty(m_pRecord->GetFpsItem()));
    }
    EnableField(m_pAnimation, nKind != 0);
    // The record takes over what the box now shows, so an animation that belonged to the former
    // type is not left in it unseen.
    OnAnimationChanged();
}

void CBaseItemTypeDlg::OnAnimationChanged()
{
    if (!m_bForeign)
        m_pRecord->SetFpsItem(SelectedText(m_pAnimation));
}

// Each entry carries the condition value as its data word, so OK reads the number back without
// parsing text.
void CBaseItemTypeDlg::FillQuality()
{
    m_pQuality->clear();
    for (const uint16_t nValue : GetMaxConditionValues())
        ComboAddItem(m_pQuality, QString::number(nValue), uintptr_t(nValue));
    ComboSelectByData(m_pQuality, m_pRecord->m_nMaxCondition);
}

void CBaseItemTypeDlg::ShowPictures()
{
    const char* pInventory = m_pRecord->GetInventoryPicture();
    const char* pDropped = m_pRecord->GetDroppedPicture();
    m_pInventoryName->setText(QString::fromLatin1(TextOrEmpty(pInventory)));
    m_pInventoryPreview->SetPictureByName(pInventory, nullptr);
    m_pDropName->setText(QString::fromLatin1(TextOrEmpty(pDropped)));
    m_pDropPreview->SetPictureByName(pDropped, nullptr);
}

// The record changes at once and the previews follow from it; Cancel brings the former picture
// back through the ids kept at opening.
void CBaseItemTypeDlg::SetPicture(bool bInventory, const char* pId)
{
    if (bInventory)
        m_pRecord->SetInventoryPicture(pId);
    else
        m_pRecord->SetDroppedPicture(pId);
    ShowPictures();
}

void CBaseItemTypeDlg::Upload(bool bInventory)
{
    if (m_bForeign)
        return;
    CPictureUploader uploader(this);
    char* pName = nullptr;
    if (!UploadBaseItemPicture(uploader, bInventory, kMaxDropWidth, kMaxDropHeight, &pName, false))
        return;
    // The set enters the game's table right away, before OK. If the dialog is cancelled, reject
    // finds it missing from m_openedSets and removes it.
    const CBaseItemPicture* pSet = FindOrAddBaseItemPicture(Items(), pName, bInventory);
    std::free(pName);
    // The set's own id is used here, as the uploader's name has just been freed.
    SetPicture(bInventory, pSet->GetId().GetName());
}

void CBaseItemTypeDlg::Select(bool bInventory)
{
    if (m_bForeign)
        return;
    CSelectPictureDlg dlg(this, bInventory ? 1 : 0);
    if (dlg.exec() != QDialog::Accepted || dlg.m_selectedId.empty())
        return;
    // The selection dialog hands back just an id, so the set is looked up in the table; when it is
    // not found the record keeps its picture.
    if (const CBaseItemPicture* pSet = Items().FindBaseItemPicture(dlg.m_selectedId.c_str()))
        SetPicture(bInventory, pSet->GetId().GetName());
}

void CBaseItemTypeDlg::OnUploadInventory()
{
    Upload(true);
}

void CBaseItemTypeDlg::OnSelectInventory()
{
    Select(true);
}

void CBaseItemTypeDlg::OnUploadDrop()
{
    Upload(false);
}

void CBaseItemTypeDlg::OnSelectDrop()
{
    Select(false);
}

// The steps go from harmless to lasting: the checks of id and texts change nothing, the rename and
// the try on the world can be taken back, and the fields are stored when nothing can refuse any
// more. Each refusal returns with the dialog still open, so the user can correct the entry.
void CBaseItemTypeDlg::accept()
{
    if (m_bForeign)
        return reject();
    const std::string id = m_pId->GetWindowText();
    if (!IsValidRecordId(id.c_str()))
        return ShowPlainMessage(InvalidRecordIdMessage(), m_pId);
    const CBaseItemType* pFound = Items().FindBaseItemType(id.c_str());
    // Finding the record itself is no clash: that is the usual case when an existing type is
    // confirmed with its id unchanged.
    if (pFound && pFound != m_pRecord)
    {
        platform::MessageBox("Another base item type exists with the same ID.", "Velmoran Editor",
                             platform::MessageKind::Stop);
        m_pId->setFocus();
        return;
    }
    if (!CheckTexts(this))
        return;
    const std::string openedId = TextOrEmpty(m_pRecord->GetId().GetName());
    constexpr int nKind = kRecordReferenceKind<CBaseItemType>;
    // The state of the world must be noted before CarryRename changes the holders' records, or the
    // later check would compare the renamed world with itself. With an unchanged id there is
    // nothing to compare, so the optional stays empty.
    std::optional<CWorldFitBaseline> beforeRename;
    if (openedId != id)
        beforeRename.emplace();
    if (!CarryRename(*m_pGame, nKind, openedId.c_str(), id.c_str()))
        return m_pId->setFocus();
    // The holders' records take the new id for the try too, and give it back when the world refuses it.
    if (!RecordFitsWorld(id) || (beforeRename && !beforeRename->Check(this)))
    {
        CarryRename(*m_pGame, nKind, id.c_str(), openedId.c_str());
        return;
    }
    CBaseItemType& record = *m_pRecord;
    record.GetId().SetName(id.c_str());
    record.m_nValue = static_cast<uint32_t>(m_pValue->GetLong(0, std::numeric_limits<int32_t>::max()));
    record.m_nEnchantStorage = m_pEnchant->GetLongAs<uint16_t>();
    record.m_nWeight = m_pWeight->GetFixed2As<uint16_t>();
    // The class was stored when the user picked it, so the record is asked here and not the combo
    // box.
    const int nClass = record.m_nCategory;
    // Numbers that the class does not use become 0, so a weapon turned into armour does not keep
    // its old damage.
    record.m_nMinDamage = nClass == kClassWeapon ? m_pMinDamage->GetLongAs<uint16_t>() : 0;
    record.m_nMaxDamage = nClass == kClassWeapon ? m_pMaxDamage->GetLongAs<uint16_t>() : 0;
    record.m_nArmorClass = IsArmor(nClass) ? m_pAc->GetLongAs<uint16_t>() : 0;
    // Null takes the animation away from a type that has none.
    record.SetFpsItem(m_bHasAnimation ? SelectedText(m_pAnimation) : nullptr);
    if (HasQuality(nClass) && m_pQuality->count() > 0)
        record.m_nMaxCondition = static_cast<uint16_t>(ComboGetSelData(m_pQuality));
    QDialog::accept();
}

// Tries the record under its new id and restores the former state, whatever the answer; accept
// stores the id for good afterwards. CheckWorldFits tells the user why when it returns false.
bool CBaseItemTypeDlg::RecordFitsWorld(const std::string& id)
{
    // A new record joins the table after OK: it is tried there under the id.
    CNamedRef& recordId = m_pRecord->GetId();
    const std::string keptId = TextOrEmpty(recordId.GetName());
    // The pointers are compared because the lookup goes by id: a new record without an id, or one
    // whose id names another record, must not count as being in the table.
    const bool bInTable = Items().FindBaseItemType(keptId.c_str()) == m_pRecord;
    return CheckWorldFits(
        this,
        [&]
        {
            recordId.SetName(id.c_str());
            if (!bInTable)
                Items().AddBaseItemType(m_pRecord);
        },
        [&]
        {
            // Undone in reverse order: the record leaves the table under the id with which it
            // joined. It must be taken out and not deleted, since the dialog and its caller go on
            // using it.
            if (!bInTable)
                Items().TakeBaseItemType(m_pRecord);
            // An empty text stands for a record that had no id, and null gives that state back.
            recordId.SetName(keptId.empty() ? nullptr : keptId.c_str());
        });
}

// Puts back what the pickers stored at once. The id and the numbers need nothing, as they are
// first written at OK.
void CBaseItemTypeDlg::reject()
{
    if (!m_bForeign)
    {
        m_pRecord->m_nCategory = m_nOpenedCategory;
        m_pRecord->m_nSubtype = m_nOpenedSubtype;
        m_pRecord->SetInventoryPicture(m_openedInventory.c_str());
        m_pRecord->SetDroppedPicture(m_openedDropped.c_str());
        m_pRecord->SetFpsItem(m_openedFpsItem.c_str());
        // The record has its former pictures again by now, so it no longer names a set that is
        // removed here. Sets that were there when the dialog opened stay, even if they were
        // selected in between.
        for (const std::string& set : PictureSetIds())
            if (!m_openedSets.count(set))
                Items().RemoveBaseItemPicture(set.c_str());
    }
    QDialog::reject();
}

namespace
{

const QColor kUnknownTypeColor(255, 0, 0);

const ManagerLayout kBaseTypesLayout = {
    .pCaption = "Manage base item types",
    .pRecordsLabel = "Base Item Types:",
    .nListId = 1077,
    .nAddId = 1078,
    .nEditId = 1079,
    .nDeleteId = 1082,
    .nCloneId = 0,
    .nFilterFlags = kFilterResources,
    .pIdHeading = "id",
    .columns = {{"class", 60},
                {"type", 60},
                {"value", 50},
                {"weight", 50},
                {"enchant", 50},
                {"damage", 50},
                {"ac", 40}},
    .pDeleteQuestion = "Are you sure you want to delete this base item type?",
    .bDeleteQuestionIcon = true,
    .pRecordNoun = "base item type",
};

// The values are column numbers of the list and must keep the order of the layout's columns above.
// They start at 1 because column 0 is the id.
enum EBaseTypeColumn
{
    kColumnClass = 1,
    kColumnType,
    kColumnValue,
    kColumnWeight,
    kColumnEnchant,
    kColumnDamage,
    kColumnAc,
};

} // namespace

CManageBaseItemTypesDlg::CManageBaseItemTypesDlg(QWidget* pParent)
    : CRecordManagerDlg(pParent, kBaseTypesLayout),
      m_pShowOnly(static_cast<CAutoWidthComboBox*>(MakeControl(this, {kShowOnlyId, Ctl::Combo, ""}))),
      m_pItemTypes(MakeButton(this, "Item types", kItemTypesId))
{
    QFormLayout* pShowOnly = new QFormLayout;
    pShowOnly->addRow("Show only:", m_pShowOnly);
    m_pExtra->addLayout(pShowOnly);
    m_pExtra->addWidget(m_pItemTypes, 0, Qt::AlignLeft);
    m_pExtra->addWidget(MakeStatic(this, "Every Base Item Type contains bitmap information for the item "
                                         "'family', and hints for its Item Types' attributes."));
    // The data word 0 stands for no class filter, which is how GetRecordAt reads it.
    ComboAddItem(m_pShowOnly, "all", uintptr_t(0));
    AddItemClassEntries(m_pShowOnly);
    connect(m_pShowOnly, &QComboBox::activated, this, [this] { OnShowOnlyChanged(); });
    connect(m_pItemTypes, &QPushButton::clicked, this, [this] { OnItemTypes(); });
}

bool CManageBaseItemTypesDlg::OnInitDialog()
{
    // Filter and box are reset together, before the base class runs, so that a list built there
    // starts with all classes.
    m_nShowOnlyClass = 0;
    ComboSelectByData(m_pShowOnly, uintptr_t(0));
    return CRecordManagerDlg::OnInitDialog();
}

CItemTypeTable& CManageBaseItemTypesDlg::Items() const
{
    return m_pGame->m_ItemTypeTable;
}

int CManageBaseItemTypesDlg::GetRecordCount() const
{
    return Items().GetBaseItemTypeCount();
}

void* CManageBaseItemTypesDlg::GetRecordAt(int nIndex) const
{
    CBaseItemType* pType = Items().GetBaseItemTypeAt(nIndex);
    // Null keeps a type of another class out of the list: with the weapon class chosen, an armour
    // type's index gives null although it is in the table.
    return pType && (m_nShowOnlyClass == 0 || pType->m_nCategory == m_nShowOnlyClass) ? pType : nullptr;
}

const CNamedRef& CManageBaseItemTypesDlg::GetRecordId(const void* pRecord) const
{
    return static_cast<const CBaseItemType*>(pRecord)->GetId();
}

bool CManageBaseItemTypesDlg::GetHeldThing(const void* pRecord, HeldThing& thing) const
{
    thing = static_cast<const CBaseItemType*>(pRecord);
    return true;
}

void CManageBaseItemTypesDlg::RemoveRecord(void* pRecord)
{
    Items().RemoveBaseItemType(static_cast<CBaseItemType*>(pRecord));
}

QString CManageBaseItemTypesDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CBaseItemType& type = *static_cast<const CBaseItemType*>(pRecord);
    switch (nColumn)
    {
    case kColumnClass:
        return GetItemClassName(type.m_nCategory);
    case kColumnType:
        return GetItemTypeName(type.m_nCategory, type.m_nSubtype);
    case kColumnValue:
        return QString::number(type.m_nValue);
    case kColumnWeight:
        return FormatItemWeight(type.m_nWeight);
    case kColumnEnchant:
        return QString::number(type.m_nEnchantStorage);
    case kColumnDamage:
        // Smallest and largest damage share a column: 2 and 8 show as "2/8".
        return QString("%1/%2").arg(type.m_nMinDamage).arg(type.m_nMaxDamage);
    case kColumnAc:
        return QString::number(type.m_nArmorClass);
    default:
        return QString();
    }
}

void CManageBaseItemTypesDlg::OnListItemChanged()
{
    CRecordManagerDlg::OnListItemChanged();
    m_pItemTypes->setEnabled(GetSelectedRecord() != nullptr);
    // Every rebuild of the rows ends here: unknown type names show in red.
    for (int nRow = 0; nRow < m_pList->GetItemCount(); ++nRow)
    {
        // Known names are set to black explicitly, so a cell that was red before does not stay red
        // when its type has become known.
        if (QTableWidgetItem* pCell = m_pList->item(nRow, kColumnType))
            pCell->setForeground(pCell->text() == "?" ? QBrush(kUnknownTypeColor) : QBrush(Qt::black));
    }
}

void CManageBaseItemTypesDlg::OnAdd()
{
    // The pointer owns the new record while the dialog is open and deletes it after Cancel. It is
    // declared before the dialog, which holds a raw pointer to the record and so is destroyed
    // first.
    auto pNew = std::make_unique<CBaseItemType>();
    CBaseItemTypeDlg dlg(this, pNew.get());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Ownership passes to the table here. The dialog's own try on the world has already taken the
    // record out again, so it is not added twice.
    CBaseItemType* pAdded = pNew.release();
    Items().AddBaseItemType(pAdded);
    FillList(pAdded);
}

void CManageBaseItemTypesDlg::OnEdit()
{
    CBaseItemType* pType = static_cast<CBaseItemType*>(GetSelectedRecord());
    if (!pType)
        return;
    CBaseItemTypeDlg dlg(this, pType);
    // The result is not needed: the dialog works on the record in place, and its reject puts the
    // opened values back.
    dlg.exec();
    // Class, type, pictures and animation change at once, so the row is shown again after Cancel too.
    FillList(pType);
}

void CManageBaseItemTypesDlg::OnItemTypes()
{
    if (!GetSelectedRecord())
        return;
    CManageItemTypesDlg dlg(this);
    dlg.exec();
}

void CManageBaseItemTypesDlg::OnShowOnlyChanged()
{
    // The member is updated before the list is rebuilt, because GetRecordAt filters by it and not
    // by the combo box.
    m_nShowOnlyClass = static_cast<int>(ComboGetSelData(m_pShowOnly));
    FillList(nullptr);
}
