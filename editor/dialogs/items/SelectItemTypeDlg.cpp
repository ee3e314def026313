/*
 * Edits a private copy of a random-fill entry or of a single item by narrowing the game's item
 * types through two combo boxes down to a list. Control runs from FillClasses through
 * OnClassChange, FillSubclasses, OnSubclassChange and FillList to OnListItemChanged, where the
 * copy takes the selected type or grade. m_pSelected carries the type along, so that each stage
 * can select it again after a refill. Chance, condition and count reach the entry only in accept.
 * ItemEntryTexts is independent of the dialog and turns an entry into column texts.
 */
#include "editor/dialogs/items/SelectItemTypeDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/items/ItemClassCombos.h"
#include "editor/dialogs/items/ItemClasses.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

using namespace select_item_type_dlg;

// Data of the "(random)" entry in both combo boxes. It must differ from every real class number,
// since IsRandomClass goes by this value alone.
constexpr uintptr_t kRandomClass = 99;
// A bit to test in m_nFlags, read only for item types of the potion class.
constexpr uint8_t kHomemadePotion = 1;

// The percentage is what the entry stores as its condition and what UpdatePreview scales the
// type's maximum by.
struct ConditionChoice
{
    const char* pText;
    uint8_t nPercent;
};
constexpr ConditionChoice kConditions[] = {
    {"broken", 9}, {"poor", 29}, {"average", 69}, {"good", 99}, {"perfect", 100}};

// The cast relies on MakeControl creating a CAutoWidthComboBox for Ctl::Combo.
CAutoWidthComboBox* AddLabelledCombo(QWidget* pParent, QFormLayout* pForm, const char* pLabel, int nId)
{
    CAutoWidthComboBox* pCombo =
        static_cast<CAutoWidthComboBox*>(MakeControl(pParent, {nId, Ctl::Combo, ""}));
    pForm->addRow(pLabel, pCombo);
    return pCombo;
}

} // namespace

// A null type id marks a random entry, while an id that the table does not know marks a missing
// type; the two must stay apart in each column.
std::array<QString, 5> ItemEntryTexts(const CItemEntry& entry, const CItemTypeTable& types)
{
    const char* pTypeId = entry.GetItemType();
    const CItemType* pType = pTypeId ? types.FindItemType(pTypeId) : nullptr;
    const bool bCondition = ShowsConditionWord(pType ? pType->m_nCategory : 0, pType ? pType->m_nSubtype : 0);
    QString id("(random)");
    QString name = QString("%1 items").arg(GetGradeName(entry.m_nAutoStyle));
    if (pTypeId)
    {
        id = QString::fromLatin1(pTypeId);
        name = pType ? QString::fromLatin1(TextOrEmpty(pType->GetName())) : QString("(missing)");
    }
    // Random and missing entries both ask ShowsConditionWord about class 0 and type 0, so the
    // second test is what gives a missing type its dash.
    return {id, name, QString::number(entry.m_nChance),
            bCondition && (pType || !pTypeId) ? GetConditionWord(entry.m_nCondition) : "-",
            QString::number(entry.m_nCount)};
}

// Without an entry the dialog starts from a default-constructed one. m_pItem stays null in this
// mode, so code that touches it has to check m_bEntryMode first.
CSelectItemTypeDlg::CSelectItemTypeDlg(QWidget* pParent, const CItemEntry* pEntry)
    : CEditorDlg(pParent), m_pEntry(std::make_unique<CItemEntry>()), m_bEntryMode(true)
{
    if (pEntry)
        m_pEntry->CopyFrom(*pEntry);
    BuildControls();
}

// A null item also sets m_bNewItem, which makes UpdatePreview show the type's full condition. A
// bare nullptr would fit both constructors equally, so a caller without an item must pass a typed
// null pointer.
CSelectItemTypeDlg::CSelectItemTypeDlg(QWidget* pParent, const CItem* pItem)
    : CEditorDlg(pParent), m_pItem(std::make_unique<CItem>()), m_bEntryMode(false), m_bNewItem(!pItem)
{
    if (pItem)
        m_pItem->CopyFrom(*pItem);
    BuildControls();
}

// Defined here because the header only declares CItemEntry and CItem, and unique_ptr needs the
// complete types to delete them.
CSelectItemTypeDlg::~CSelectItemTypeDlg() = default;

void CSelectItemTypeDlg::BuildControls()
{
    setWindowTitle(EditorCaption("Item type"));
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    QFormLayout* pClassForm = new QFormLayout;
    m_pClass = AddLabelledCombo(this, pClassForm, "Item class:", kClassId);
    m_pSubclass = AddLabelledCombo(this, pClassForm, "Item subclass:", kSubclassId);
    pLayout->addLayout(pClassForm);

    m_pList = new CXListCtrl(this);
    m_pList->setObjectName(QString::number(kListId));
    m_pList->setMinimumSize(440, 160);
    ListSetEditorFont(m_pList);
    pLayout->addWidget(m_pList);

    QHBoxLayout* pLower = new QHBoxLayout;
    QFormLayout* pEntryForm = new QFormLayout;
    m_pChance = static_cast<CAutoWidthComboBox*>(MakeControl(this, {kChanceId, Ctl::Combo, ""}));
    m_pCondition = static_cast<CAutoWidthComboBox*>(MakeControl(this, {kConditionId, Ctl::Combo, ""}));
    m_pCount = static_cast<CEditBox*>(MakeControl(this, {kCountId, Ctl::Number, ""}));
    pEntryForm->addRow(MakeStatic(this, "Chance:", kChanceLabelId), m_pChance);
    pEntryForm->addRow(MakeStatic(this, "Condition:", kConditionLabelId), m_pCondition);
    pEntryForm->addRow(MakeStatic(this, "Num:", kCountLabelId), m_pCount);
    pLower->addLayout(pEntryForm);
    m_pPicture = new CPictureCtrl(this);
    m_pPicture->setObjectName(QString::number(kPictureId));
    m_pPicture->setFixedSize(80, 80);
    pLower->addWidget(m_pPicture);
    m_pDescription = MakeStatic(this, "", kDescriptionId);
    m_pDescription->setWordWrap(true);
    m_pDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pDescription->setMinimumWidth(160);
    pLower->addWidget(m_pDescription, 1);
    pLayout->addLayout(pLower);
    AddOkCancel(this, pLayout);

    // Connected before anything is filled, so the Fill methods for these three controls must block
    // signals while they work.
    connect(m_pClass, &QComboBox::currentIndexChanged, this, [this] { OnClassChange(); });
    connect(m_pSubclass, &QComboBox::currentIndexChanged, this, [this] { OnSubclassChange(); });
    connect(m_pList, &CXListCtrl::ItemChanged, this, [this] { OnListItemChanged(); });
}

bool CSelectItemTypeDlg::OnInitDialog()
{
    // accept and reject leave this set; with it still set, the chain started by FillClasses would
    // stop at OnClassChange.
    m_bClosing = false;
    if (m_bEntryMode)
        m_pSelected = m_pGame ? m_pGame->m_ItemTypeTable.FindItemType(m_pEntry->GetItemType()) : nullptr;
    else
    {
        m_pSelected = m_pItem->m_pType;
        setWindowTitle(EditorCaption("Item"));
    }

    m_pList->DeleteAllItems();
    m_pList->setColumnCount(0);
    ListInsertColumn(m_pList, Qt::AlignCenter, "id", 0, 100);
    ListInsertColumn(m_pList, Qt::AlignCenter, "name", 1, 100);
    ListInsertColumn(m_pList, Qt::AlignCenter, "value", 2, 50);
    ListInsertColumn(m_pList, Qt::AlignCenter, "weight", 3, 50);
    adjustSize();
    layout()->activate();
    ListAutoSizeColumns(m_pList);

    for (int nId : {kChanceId, kChanceLabelId, kConditionId, kConditionLabelId, kCountId, kCountLabelId})
        GetDlgItem(nId)->setVisible(m_bEntryMode);
    m_pPicture->UpdateRects();
    // Runs the whole chain down to the preview, so m_pSelected and the list's columns must be
    // ready before it.
    FillClasses();
    FillChance();
    if (m_bEntryMode)
        m_pCount->SetLong(m_pEntry->m_nCount);
    return true;
}

bool CSelectItemTypeDlg::IsRandomClass() const
{
    // Only entry mode offers the "(random)" class, so a true result also means that m_pEntry
    // exists. FillList and OnListItemChanged rely on that when they use the entry without checking
    // the mode.
    return ComboGetSelData(m_pClass) == kRandomClass;
}

void CSelectItemTypeDlg::FillClasses()
{
    {
        // Clearing and adding entries would otherwise run the later stages on a half-filled combo
        // box. The block ends before OnClassChange is called, so the chain runs once, with the
        // final selection.
        const QSignalBlocker quiet(m_pClass);
        m_pClass->clear();
        if (m_bEntryMode)
            ComboAddItem(m_pClass, "(random)", kRandomClass);
        AddItemClassEntries(m_pClass);
        // Opens on the class of the current type; without one, on "(random)" for an entry and on
        // class 1 for an item.
        const uintptr_t nClass = m_pSelected ? m_pSelected->m_nCategory : m_bEntryMode ? kRandomClass : 1;
        ComboSelectByData(m_pClass, nClass);
    }
    OnClassChange();
}

void CSelectItemTypeDlg::OnClassChange()
{
    if (!m_bClosing)
        FillSubclasses();
}

void CSelectItemTypeDlg::FillSubclasses()
{
    {
        const QSignalBlocker quiet(m_pSubclass);
        m_pSubclass->clear();
        if (IsRandomClass())
            ComboAddItem(m_pSubclass, "(random)", kRandomClass);
        else
            AddItemTypeEntries(m_pSubclass, static_cast<int>(ComboGetSelData(m_pClass)));
        // After a change of class m_pSelected is still the type of the former class, so its
        // subtype number is looked up among the new class's subclasses.
        if (IsRandomClass() || !m_pSelected)
            m_pSubclass->setCurrentIndex(0);
        else
            ComboSelectByData(m_pSubclass, m_pSelected->m_nSubtype);
    }
    OnSubclassChange();
}

void CSelectItemTypeDlg::OnSubclassChange()
{
    if (!m_bClosing)
        FillList();
}

void CSelectItemTypeDlg::FillList()
{
    {
        const QSignalBlocker quiet(m_pList);
        m_pList->DeleteAllItems();
        if (IsRandomClass())
        {
            // The row data is the grade itself, which OnListItemChanged writes back to
            // m_nAutoStyle. In the other branch the row data is an item type pointer, so the
            // reader must check IsRandomClass before using it.
            for (int nGrade = 1; nGrade <= kHighestGrade; ++nGrade)
                m_pList->InsertItem(QString::fromLatin1(GetGradeName(nGrade)),
                                    static_cast<uintptr_t>(nGrade));
            ListSelectByData(m_pList, m_pEntry->m_nAutoStyle);
        }
        else
        {
            const uintptr_t nClass = ComboGetSelData(m_pClass);
            const uintptr_t nType = ComboGetSelData(m_pSubclass);
            const CItemTypeTable& table = m_pGame->m_ItemTypeTable;
            for (int i = 0; i < table.GetItemTypeCount(); ++i)
            {
                const CItemType* pType = table.GetItemTypeAt(i);
                if (!pType || pType->m_nCategory != nClass || pType->m_nSubtype != nType)
                    continue;
                if (pType->m_nCategory == kPotionClass && (pType->m_nFlags & kHomemadePotion))
                    continue;
                AddListRow(pType);
            }
            if (m_pList->GetItemCount() > 0)
                ListSelectByData(m_pList, reinterpret_cast<uintptr_t>(m_pSelected));
        }
    }
    // Called for an empty list too, so that the preview is cleared and item mode drops its type.
    OnListItemChanged();
}

// The row data is the type's address, which OnListItemChanged casts back, so the table's item
// types must stay in place while the list shows them.
void CSelectItemTypeDlg::AddListRow(const CItemType* pType)
{
    const int nRow = m_pList->InsertItem(QString::fromLatin1(pType->GetId().GetName()),
                                         reinterpret_cast<uintptr_t>(pType));
    m_pList->SetItemText(nRow, 1, QString::fromLatin1(pType->GetName() ? pType->GetName() : ""));
    m_pList->SetItemText(nRow, 2, QString::number(pType->GetValue(nullptr)));
    m_pList->SetItemText(nRow, 3, FormatItemWeight(pType->m_nWeight));
}

void CSelectItemTypeDlg::OnListItemChanged()
{
    if (m_bClosing)
        return;
    if (m_pList->GetCurSel() < 0)
    {
        // An empty list shows nothing. An item picks nothing, so Ok adds nothing; an entry keeps its type.
        if (!m_bEntryMode)
        {
            m_pSelected = nullptr;
            m_pItem->m_pType = nullptr;
        }
        ClearPreview();
        return;
    }
    const uintptr_t nData = ListGetSelData(m_pList, 0);
    int nClass = 0;
    int nType = 0;
    if (IsRandomClass())
    {
        // The null type id is what makes the entry random. m_pSelected is left alone, so going
        // back to a real class can still start from the last type.
        m_pEntry->SetItemType(nullptr);
        m_pEntry->m_nAutoStyle = static_cast<uint8_t>(nData);
    }
    else
    {
        m_pSelected = reinterpret_cast<const CItemType*>(nData);
        if (m_bEntryMode)
            m_pEntry->SetItemType(m_pSelected->GetId().GetName());
        else
            m_pItem->m_pType = const_cast<CItemType*>(m_pSelected);
        nClass = m_pSelected->m_nCategory;
        nType = m_pSelected->m_nSubtype;
    }
    // For a random grade both numbers are still 0, the same pair that ItemEntryTexts asks about.
    if (ShowsConditionWord(nClass, nType))
        FillCondition();
    else
        m_pCondition->clear();
    // In item mode FillCondition adds nothing, so the hidden combo box stays empty and disabled.
    m_pCondition->setEnabled(m_pCondition->count() > 0);
    UpdatePreview();
}

void CSelectItemTypeDlg::FillChance()
{
    if (!m_bEntryMode)
        return;
    m_pChance->clear();
    // Ten choices, 10 to 100 percent, which all fit the entry's eight-bit chance.
    for (int nChance = 10; nChance <= 100; nChance += 10)
        ComboAddItem(m_pChance, QString::number(nChance), static_cast<uintptr_t>(nChance));
    ComboSelectByData(m_pChance, m_pEntry->m_nChance);
}

void CSelectItemTypeDlg::FillCondition()
{
    if (!m_bEntryMode)
        return;
    m_pCondition->clear();
    for (const ConditionChoice& choice : kConditions)
        ComboAddItem(m_pCondition, choice.pText, choice.nPercent);
    // Selects the percentage stored in the entry, which changes only in accept; a choice not yet
    // confirmed gives way to it when another row is selected.
    ComboSelectByData(m_pCondition, m_pEntry->m_nCondition);
}

void CSelectItemTypeDlg::ClearPreview()
{
    m_pPicture->SetPictureByName(nullptr, nullptr);
    m_pDescription->clear();
}

void CSelectItemTypeDlg::UpdatePreview()
{
    // m_pSelected can still hold the last real type while "(random)" is chosen, so the class is
    // tested as well.
    if (!m_pSelected || IsRandomClass())
        return ClearPreview();
    // The picture comes from the base item type, but the palette from the item type itself, so
    // types sharing a base can differ in colour.
    const CBaseItemType* pBase = m_pGame->m_ItemTypeTable.FindBaseItemType(m_pSelected->GetBaseType());
    m_pPicture->SetPictureByName(pBase ? pBase->GetInventoryPicture() : nullptr,
                                 m_pSelected->GetInventoryPalette());

    int nCondition = 0;
    // Weapons with their ammunition, armour, and the tools that wear (lockpicks, alchemy and repair tools)
    // are made with a condition.
    if ((m_pSelected->m_nCategory >= kItemCategoryWeapon &&
         m_pSelected->m_nCategory <= kItemCategoryLightArmor) ||
        m_pSelected->IsWearing())
    {
        // Multiplied in 64 bits so that a large maximum cannot overflow before the division, which
        // drops the fraction: a maximum of 250 at "average" gives 250 * 69 / 100 = 172.
        if (m_bEntryMode)
            nCondition = static_cast<int>(int64_t{m_pSelected->m_nMaxCondition} *
                                          static_cast<int64_t>(ComboGetSelData(m_pCondition)) / 100);
        else
            nCondition = m_bNewItem ? m_pSelected->m_nMaxCondition : m_pItem->m_nCondition;
    }
    else if (m_pSelected->m_nCategory == kItemCategoryMagic && m_pSelected->m_nSubtype == kMagicWand)
        nCondition = kWandCondition;
    CGameString text;
    m_pSelected->FormatDescription(nullptr, nCondition, &text, false);
    // Carriage returns become newlines, at which the label breaks its lines.
    m_pDescription->setText(QString::fromLatin1(text.GetString()).replace('\r', '\n'));
}

// The type or grade is already in the copy, put there by OnListItemChanged, so only the three
// remaining entry fields are read here.
void CSelectItemTypeDlg::accept()
{
    if (m_bEntryMode)
    {
        m_pEntry->m_nChance = static_cast<uint8_t>(ComboGetSelData(m_pChance));
        m_pEntry->m_nCondition = static_cast<uint8_t>(ComboGetSelData(m_pCondition));
        m_pEntry->m_nCount = m_pCount->GetLongAs<uint8_t>();
    }
    // Set before the base class closes the dialog, so that a late change signal cannot alter the
    // copy that the opener is about to read.
    m_bClosing = true;
    CEditorDlg::accept();
}

// The copy may already hold a newly selected type at this point, so the opener must ignore it
// after a cancel.
void CSelectItemTypeDlg::reject()
{
    m_bClosing = true;
    CEditorDlg::reject();
}
