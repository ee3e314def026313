/*
 * Builds and runs the enchant part of the item type dialog: a check box, the storage number, the
 * entry list and two computed sums. Edits go straight into m_pWork, and UpdateValues then works
 * the sums out from it. Whether an item must, may or cannot be enchanted follows from its usage
 * code, category and subtype; InitEnchantSection turns that into the starting state and
 * OnEnchantedClicked follows the box afterwards. The group has to be built before
 * InitEnchantSection runs, because that looks up its controls and attaches the effect list to
 * m_pEntries.
 */
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/EffectEntryList.h"
#include "editor/dialogs/items/ItemTypeDlg.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemTypeTable.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace
{

constexpr uint8_t kItemClassAccessory = 4;
constexpr uint8_t kItemClassPotion = 8;
constexpr uint8_t kMagicBlankScroll = 3;
constexpr uint8_t kMagicEmptyWand = 5;

constexpr int kEnchantedId = 1100;
constexpr int kStorageId = 1090;
constexpr int kEnchantValueId = 1092;
constexpr int kFinalId = 1093;
constexpr int kValueId = 1087;
constexpr EffectListIds kEntryIds{1012, 1038, 1040, 1039, 1042};

// The most entries an item of the usage code may carry, with the message that refuses one more.
struct EntryLimit
{
    int nUsage;
    int nMax;
    const char* pMessage;
};

// A usage code without a row here has no limit, since CanAppendEffect then falls through to true.
// The maximum is compared with the entries already present: a potion with 2 effects may take a
// third, one with 3 is refused.
constexpr EntryLimit kEntryLimits[] = {
    {kUsagePotion, 3, "A potion cannot have more than 3 effects."},
    {kUsageIngredient, 3, "An alchemy ingredient must have exactly 3 effects."},
    {kUsageWand, 1, "A wand cannot contain more than 1 spells"},
    {kUsageScroll, 1, "A scroll cannot contain more than 1 spells"},
    {kUsageSpellbook, 1, "A spellbook cannot contain more than 1 spells"},
    {kUsageBook, 1, "A book can only have 1 effect, only +1 fortify skill"},
};

// The entry list gets this as its m_typeText callback; a mode outside the four cases gives an
// empty text.
QString ModeName(const CEffect& effect)
{
    switch (effect.m_nMode)
    {
    case kEffectModeOnHit:
        return "when strikes";
    case kEffectModeCastSpell:
        return "when used";
    case kEffectModeConstant:
        return "constant";
    case kEffectModeOnce:
        return "effect";
    default:
        return QString();
    }
}

} // namespace

QGroupBox* CItemTypeDlg::MakeEnchantGroup()
{
    QGroupBox* pGroup = new QGroupBox("Enchant", this);
    QVBoxLayout* pBox = new QVBoxLayout(pGroup);
    QFormLayout* pTop = new QFormLayout;
    AddRows(pTop, {{kEnchantedId, Ctl::Check, "Enchanted"},
                   {kStorageId, Ctl::Number, "Enchantable storage in the item:"}});
    pBox->addLayout(pTop);

    m_pEntries = new CEffectEntryList(this, kEntryIds, m_nUsage);
    // The callback counts the entries of m_pWork at the moment it is called, so a list created
    // later by ticking the box is counted too.
    m_pEntries->m_canAppend = [this] { return CanAppendEffect(); };
    m_pEntries->m_typeText = ModeName;
    m_pEntries->m_removeQuestion = "Are you sure you want to remove this enchant entry?";
    m_pEntries->m_bShortText = true;
    pBox->addWidget(m_pEntries->GetList(), 1);
    QHBoxLayout* pButtons = new QHBoxLayout;
    for (int nId : {kEntryIds.nAdd, kEntryIds.nEdit, kEntryIds.nRemove, kEntryIds.nClone})
        pButtons->addWidget(m_pEntries->GetButton(nId));
    pBox->addLayout(pButtons);

    QFormLayout* pSums = new QFormLayout;
    pSums->addRow(MakeStatic(this, "Enchant value:", 1101),
                  MakeControl(this, {kEnchantValueId, Ctl::Number, ""}));
    pSums->addRow(MakeStatic(this, "Final:", 1103), MakeControl(this, {kFinalId, Ctl::Number, ""}));
    pBox->addLayout(pSums);
    pBox->addWidget(MakeStatic(this,
                               "The final value will be:\nvalue+enchant value\n(if enchanted), value + \n"
                               "enchant storage (if not)"));

    connect(GetDlgItem<QCheckBox>(kEnchantedId), &QCheckBox::clicked, this,
            &CItemTypeDlg::OnEnchantedClicked);
    // The value edit is not made in this group, so it must already exist under its id when this
    // method runs.
    connect(GetEdit(kValueId), &QLineEdit::textChanged, this, &CItemTypeDlg::OnValueChanged);
    connect(GetEdit(kStorageId), &QLineEdit::textChanged, this, &CItemTypeDlg::OnStorageChanged);
    connect(m_pEntries->GetList(), &CXListCtrl::ItemChanged, this, &CItemTypeDlg::OnEffectSelChanged);
    // A change to the entries can alter the price, so the sums are redone before the buttons
    // follow the selection.
    connect(m_pEntries, &CEffectEntryList::EntriesChanged, this,
            [this]
            {
                UpdateValues();
                OnEffectSelChanged();
            });
    return pGroup;
}

// Wands and scrolls are obliged to carry effects unless the subtype is the empty wand or the blank
// scroll. For a true result InitEnchantSection creates a missing effect list and locks the box.
bool CItemTypeDlg::MustBeEnchanted() const
{
    switch (m_nUsage)
    {
    case kUsagePotion:
    case kUsageIngredient:
    case kUsageSpellbook:
        return true;
    case kUsageWand:
        return m_pWork->m_nSubtype != kMagicEmptyWand;
    case kUsageScroll:
        return m_pWork->m_nSubtype != kMagicBlankScroll;
    default:
        return false;
    }
}

// Asked after MustBeEnchanted has said no. A true result locks the box but removes nothing: an
// effect list that already exists stays, and the box still shows it.
bool CItemTypeDlg::CannotBeEnchanted() const
{
    return m_nUsage == kUsageNone ||
           (m_pWork->m_nCategory == kItemCategoryMagic &&
            (m_pWork->m_nSubtype == kMagicBlankScroll || m_pWork->m_nSubtype == kMagicEmptyWand));
}

// Weapons, armour, accessories, blank scrolls and wands keep an enchantable storage of their own.
bool CItemTypeDlg::HasStorageChoice() const
{
    // Both ranges include their ends: a magic item of subtype 3, 4 or 5 passes, one of subtype 2
    // or 6 does not.
    const int nClass = m_pWork->m_nCategory;
    return (nClass >= kItemCategoryWeapon && nClass <= kItemClassAccessory) ||
           (nClass == kItemCategoryMagic && m_pWork->m_nSubtype >= kMagicBlankScroll &&
            m_pWork->m_nSubtype <= kMagicEmptyWand);
}

// Not a silent query: a refusal shows its message here, so call it just when an entry is about to
// be added. A missing effect list counts as zero entries.
bool CItemTypeDlg::CanAppendEffect() const
{
    const int nCount = m_pWork->m_pEffects ? m_pWork->m_pEffects->GetCount() : 0;
    for (const EntryLimit& limit : kEntryLimits)
    {
        if (limit.nUsage == m_nUsage && nCount >= limit.nMax)
        {
            ShowPlainMessage(limit.pMessage);
            return false;
        }
    }
    return true;
}

// Reads the box, not m_pEffects. The two can differ, because unticking leaves the effect list on
// the working copy; UpdateValues therefore tests both.
bool CItemTypeDlg::IsEnchanted() const
{
    return GetDlgItem<QCheckBox>(kEnchantedId)->isChecked();
}

void CItemTypeDlg::InitEnchantSection()
{
    QCheckBox* pEnchanted = GetDlgItem<QCheckBox>(kEnchantedId);
    bool bBoxEnabled = !m_bForeign;
    if (MustBeEnchanted())
    {
        if (!m_pWork->m_pEffects)
            m_pWork->m_pEffects = new CEffectList;
        bBoxEnabled = false;
    }
    else if (CannotBeEnchanted())
        bBoxEnabled = false;
    // Read after the branch above, so that a list just created for an obliged item ticks the box.
    const bool bEnchanted = m_pWork->m_pEffects != nullptr;
    // setChecked does not emit clicked, so OnEnchantedClicked stays out of this and the steps
    // below set the state themselves.
    pEnchanted->setChecked(bEnchanted);
    pEnchanted->setEnabled(bBoxEnabled);
    GetDlgItem(kStorageId)->setEnabled(HasStorageChoice() && !bEnchanted && !m_bForeign);
    GetDlgItem(kEnchantValueId)->setEnabled(false);
    GetDlgItem(kFinalId)->setEnabled(false);
    m_pEntries->SetUsageCode(m_nUsage);
    m_pEntries->Attach(m_pWork->m_pEffects);
    RefreshEffects(nullptr);
    EnableEntryList(bEnchanted);
}

// The list and its buttons follow the box; a record of another world stays read-only.
void CItemTypeDlg::EnableEntryList(bool bEnchanted)
{
    m_pEntries->GetList()->setEnabled(bEnchanted);
    m_pEntries->SetReadOnly(!bEnchanted || m_bForeign);
    m_pEntries->UpdateEntryButtons();
    // Runs after UpdateEntryButtons so that the stricter rules for Edit, Remove and Clone have the
    // last word.
    OnEffectSelChanged();
}

void CItemTypeDlg::RefreshEffects(const CEffect* pSelect)
{
    m_pEntries->FillEntries(pSelect);
    UpdateValues();
    OnEffectSelChanged();
}

void CItemTypeDlg::UpdateValues()
{
    // setText emits textChanged, which would lead back into OnStorageChanged and overwrite the
    // stored number with the displayed one. The flag stops that, and its former value is restored
    // so that a caller that had already set it stays covered.
    const bool bWasInitialising = m_bInitialising;
    m_bInitialising = true;
    // Widened to 64 bits so that the sums below cannot overflow: 2147483647 plus a price of 10 is
    // shown as 2147483657.
    const int64_t nValue = m_pWork->m_nValue;
    if (m_pWork->m_nCategory == kItemClassPotion)
    {
        // A potion gets no surcharge: storage and effect price are cleared in the working copy,
        // and the final value is the plain value.
        m_pWork->m_nEnchantStorage = 0;
        if (m_pWork->m_pEffects)
            m_pWork->m_pEffects->m_nPriceValue = 0;
        GetEdit(kStorageId)->setText("");
        GetEdit(kEnchantValueId)->setText("");
        GetEdit(kFinalId)->setText(QString::number(nValue));
    }
    else if (IsEnchanted() && m_pWork->m_pEffects)
    {
        int nCost = 0;
        int nPrice = 0;
        // The cost goes to the storage field, but just the price enters the sum: value 100 with a
        // price of 250 gives 350, whatever the cost is.
        m_pWork->StoreEffectCosts(m_pGame, m_nUsage, nCost, nPrice);
        GetEdit(kStorageId)->SetLong(nCost);
        GetEdit(kEnchantValueId)->SetLong(nPrice);
        GetEdit(kFinalId)->setText(QString::number(nValue + nPrice));
    }
    else
    {
        // Without enchantment the storage itself is added: value 100 and storage 40 give 140. The
        // storage field is not rewritten here, so text being typed into it is left alone.
        GetEdit(kEnchantValueId)->SetLong(0);
        GetEdit(kFinalId)->setText(QString::number(nValue + m_pWork->m_nEnchantStorage));
    }
    m_bInitialising = bWasInitialising;
}

void CItemTypeDlg::OnValueChanged()
{
    if (m_bInitialising)
        return;
    m_pWork->m_nValue = GetEdit(kValueId)->GetLong(0, std::numeric_limits<int32_t>::max());
    UpdateValues();
}

void CItemTypeDlg::OnStorageChanged()
{
    if (m_bInitialising)
        return;
    m_pWork->m_nEnchantStorage = GetEdit(kStorageId)->GetLongAs<uint16_t>();
    UpdateValues();
}

void CItemTypeDlg::OnEnchantedClicked()
{
    const bool bChecked = IsEnchanted();
    // Items without a storage choice keep the field disabled, as InitEnchantSection left it.
    if (HasStorageChoice())
        GetDlgItem(kStorageId)->setEnabled(!bChecked);
    // An existing list is reused, so unticking and ticking the box again brings the earlier
    // entries back. A new one must be attached before RefreshEffects fills the rows from it.
    if (bChecked && !m_pWork->m_pEffects)
    {
        m_pWork->m_pEffects = new CEffectList;
        m_pEntries->Attach(m_pWork->m_pEffects);
    }
    RefreshEffects(nullptr);
    EnableEntryList(bChecked);
}

// Edit and Remove need a checked box and a selected row; Clone is never offered.
void CItemTypeDlg::OnEffectSelChanged()
{
    if (m_bClosing)
        return;
    const bool bRow = IsEnchanted() && !m_bForeign && m_pEntries->GetSelected() != nullptr;
    m_pEntries->GetButton(kEntryIds.nEdit)->setEnabled(bRow);
    m_pEntries->GetButton(kEntryIds.nRemove)->setEnabled(bRow);
    m_pEntries->GetButton(kEntryIds.nClone)->setEnabled(false);
}
