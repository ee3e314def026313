/*
 * Edits one item type through a private working copy, m_pWork, while the caller's record is kept
 * as a const pointer for comparison. The constructor fills the copy, builds the controls to suit
 * its class and binds them to the copy's fields. OnInitDialog then fills the combos, runs the base
 * class's initialisation and sets up the enchantment and picture sections. The class decides which
 * stats, flags and lists apply, and the same small predicates serve the bindings, the combos and
 * the enabling of controls, so these stay in step.
 */
#include "editor/dialogs/items/ItemTypeDlg.h"

#include "editor/dialogs/common/EffectEntryList.h"
#include "editor/dialogs/items/ItemClasses.h"
#include "editor/dialogs/items/ManageItemTypesDlg.h"
#include "engine/game/Game.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellTable.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

#include <limits>

namespace
{

constexpr uint8_t kScriptTypeItem = 1;
constexpr uint8_t kItemClassAccessory = 4;
constexpr uint8_t kItemClassPotion = 8;
constexpr uint8_t kItemClassComestible = 14;
constexpr uint8_t kKeyLockpick = 2;
constexpr uint8_t kFlagHomemade = 1;
constexpr uint8_t kFlagLightWeapon = 2;
constexpr uint8_t kFlagEssential = 4;
constexpr uint8_t kFlagRotten = 8;
constexpr uint8_t kFlagUnusable = 16;
constexpr int kHighestOutfit = 10;
constexpr int kHighestRandomChance = 10;

const EditRules kRules{1060, 1007, nullptr, "Another item type already exists with the same ID.",
                       "The name mustn't be empty."};

// The special check box 1447 of a class: its caption and flag bit; none for most classes.
struct SpecialFlag
{
    const char* pCaption;
    uint8_t nBit;
};

// One check box serves three classes, each with a different bit of m_nFlags. The entries are
// static, so the returned pointer stays valid.
const SpecialFlag* GetSpecialFlag(int nClass)
{
    static constexpr SpecialFlag kLight{"This is a light weapon (weight<10.00)", kFlagLightWeapon};
    static constexpr SpecialFlag kHomemade{"This is a homemade potion", kFlagHomemade};
    static constexpr SpecialFlag kRottenFood{"This is rotten food", kFlagRotten};
    switch (nClass)
    {
    case kItemCategoryWeapon:
        return &kLight;
    case kItemClassPotion:
        return &kHomemade;
    case kItemClassComestible:
        return &kRottenFood;
    default:
        return nullptr;
    }
}

bool HasQuality(int nClass, int nType)
{
    // Among keys, just the lockpick has a quality. FillChoiceCombos and UpdateEnabled both ask
    // here, so a greyed quality combo is also the one that holds the single "none" entry.
    return nClass == kItemCategoryWeapon || nClass == kItemCategoryHeavyArmor ||
           nClass == kItemCategoryLightArmor || nClass == kItemCategoryAlchemy ||
           (nClass == kItemCategoryKey && nType == kKeyLockpick) || nClass == kItemCategoryRepair;
}

bool IsArmour(int nClass)
{
    return nClass == kItemCategoryHeavyArmor || nClass == kItemCategoryLightArmor;
}

// Weapons, armour and accessories have outfit and alignment.
bool IsWearable(int nClass)
{
    // The range test counts on weapons, the two armours and accessories having consecutive class
    // numbers.
    return nClass >= kItemCategoryWeapon && nClass <= kItemClassAccessory;
}

// A 16-bit stat that only some classes use: "-" and 0 for the others.
CtlBinding BindClassStat(int nId, uint16_t& field, bool bUsed)
{
    // The lambdas hold a reference to the field, so the record must outlive the binding, while
    // bUsed is fixed when the binding is made. For an unused stat the store writes 0 without
    // reading the edit, whose text is then "-" and not a number.
    return {nId,
            [&field, bUsed](QWidget* p)
            {
                CEditBox* pEdit = static_cast<CEditBox*>(p);
                bUsed ? pEdit->SetLong(field) : pEdit->setText("-");
            },
            [&field, bUsed](QWidget* p)
            { field = bUsed ? static_cast<CEditBox*>(p)->GetLongAs<uint16_t>() : 0; }};
}

void AddNumberEntries(QComboBox* pCombo, int nFirst, int nLast)
{
    // Both ends are included: 0 to 10 adds eleven entries.
    for (int i = nFirst; i <= nLast; ++i)
        ComboAddItem(pCombo, QString::number(i), uintptr_t(i));
}

} // namespace

CItemTypeDlg::CItemTypeDlg(QWidget* pParent, const CBaseItemType* pBaseItemType, const CItemType* pItemType)
    : CRecordEditDlg(pParent, pItemType == nullptr, kRules), m_pWork(std::make_unique<CItemType>()),
      m_pOriginal(pItemType), m_pBaseType(pBaseItemType)
{
    // The base type goes in first and the existing item type second, so that where both set a
    // value, the item type's own wins.
    if (pBaseItemType)
        m_pWork->InitFromBaseType(pBaseItemType, m_pGame);
    if (pItemType)
        m_pWork->CopyFrom(*pItemType);
    m_nUsage = m_pWork->GetEffectUsage();
    // The base type's class takes precedence over the copy's, as it does for the names shown in
    // OnInitDialog.
    const int nClass = pBaseItemType ? pBaseItemType->m_nCategory : m_pWork->m_nCategory;
    m_nTemplateId = nClass == kItemClassPotion ? kItemTypePotionTemplate : kItemTypeTemplate;
    setWindowTitle(EditorCaption("Item type"));

    m_pLayout->addWidget(MakeIdentity());
    QHBoxLayout* pColumns = new QHBoxLayout;
    QVBoxLayout* pLeft = new QVBoxLayout;
    pLeft->addWidget(MakeBaseInfo());
    pLeft->addWidget(MakeStats());
    if (m_nTemplateId == kItemTypePotionTemplate)
    {
        QGroupBox* pPotion = new QGroupBox("Potion effect", this);
        QFormLayout* pForm = new QFormLayout(pPotion);
        // Control 1058 is made here for potions alone. FillChoiceCombos relies on this, taking a
        // failed lookup of it to mean that there is no potion list to fill.
        AddRows(pForm, {{1058, Ctl::Combo, "Potion effect spell type:"}});
        pLeft->addWidget(pPotion);
    }
    QGroupBox* pDescription = new QGroupBox("Item description", this);
    QFormLayout* pDescriptionForm = new QFormLayout(pDescription);
    AddRows(pDescriptionForm, {{1008, Ctl::Text, ""}});
    DeclareText(GetDlgItem(1008), "Item description");
    pLeft->addWidget(pDescription);
    QFormLayout* pChecks = new QFormLayout;
    AddRows(pChecks, {{1054, Ctl::Check, "Essential item (cannot be sold)"},
                      {1055, Ctl::Check, "Cannot be used"},
                      {1447, Ctl::Check, "This is a light weapon"}});
    // Hidden until UpdateEnabled shows it with the caption for the class; classes without a
    // special flag leave it hidden.
    GetDlgItem(1447)->setVisible(false);
    pLeft->addLayout(pChecks);
    pLeft->addStretch();
    pColumns->addLayout(pLeft);
    pColumns->addWidget(MakeEnchantGroup());
    pColumns->addWidget(MakePicturesGroup());
    m_pFpsGroup = MakeFpsGroup();
    pColumns->addWidget(m_pFpsGroup);
    m_pLayout->addLayout(pColumns);
    AddOkCancel(this, m_pLayout);
    // BindFields reads m_nTemplateId and the working copy's class, so both must be settled by now.
    BindFields();
}

CItemTypeDlg::~CItemTypeDlg() = default;

QWidget* CItemTypeDlg::MakeIdentity()
{
    QWidget* pBox = new QWidget(this);
    QFormLayout* pForm = new QFormLayout(pBox);
    pForm->setContentsMargins(0, 0, 0, 0);
    AddRows(pForm, {{1060, Ctl::Text, "iid of the item type:"}});
    pForm->addRow(MakeStatic(this,
                             "id: unique identifier of this item type, can't contain spaces.The item can "
                             "be created (or re-created) by this id."));
    AddRows(pForm, {{1007, Ctl::Text, "name of the item type:"}});
    pForm->addRow(MakeStatic(this, "name: to be displayed in the game."));
    return pBox;
}

QGroupBox* CItemTypeDlg::MakeBaseInfo()
{
    QGroupBox* pGroup = new QGroupBox("Base info", this);
    QFormLayout* pForm = new QFormLayout(pGroup);
    AddRows(pForm, {{1089, Ctl::Text, "Class:"}, {1052, Ctl::Text, "Type:"}});
    pForm->addRow("Script:", MakeScriptSelectorRow(this));
    return pGroup;
}

QGroupBox* CItemTypeDlg::MakeStats()
{
    QGroupBox* pGroup = new QGroupBox("Stats", this);
    QFormLayout* pForm = new QFormLayout(pGroup);
    AddRows(pForm, {{1087, Ctl::Number, "Value:"},
                    {1088, Ctl::Number, "Weight:"},
                    {1046, Ctl::Number, "Min damage:"},
                    {1047, Ctl::Number, "Max damage:"},
                    {1048, Ctl::Number, "Ac:"},
                    {1049, Ctl::Combo, "Quality:"},
                    {1050, Ctl::Combo, "Auto style:"},
                    {1057, Ctl::Combo, "Rnd chance:"},
                    {1053, Ctl::Combo, "Outfit:"},
                    {1051, Ctl::Combo, "Alignment:"}});
    return pGroup;
}

void CItemTypeDlg::BindFields()
{
    // The bindings keep references into *m_pWork, so its contents may change while the dialog
    // lives, but the object itself must not be replaced.
    CItemType& work = *m_pWork;
    const int nClass = work.m_nCategory;
    Bind({1007, [&work](QWidget* p) { static_cast<CEditBox*>(p)->SetText(work.GetName()); },
          [&work](QWidget* p) { work.SetName(static_cast<CEditBox*>(p)->GetWindowText().c_str()); }});
    Bind({1008, [&work](QWidget* p) { static_cast<CEditBox*>(p)->SetText(work.GetDescription()); },
          [&work](QWidget* p) { work.SetDescription(static_cast<CEditBox*>(p)->GetCleanText().c_str()); }});
    // The load half is empty because CScriptSelector::Init receives the current script in
    // OnInitDialog. The store half reads the selected entry's data word as a pointer to the
    // script's name.
    Bind({kScriptComboId, [](QWidget*) {},
          [&work](QWidget* p)
          { work.SetScript(reinterpret_cast<const char*>(ComboGetSelData(static_cast<QComboBox*>(p)))); }});
    // The value field is written by the enchant section; a negative or too large price is clamped.
    Bind({1087, [](QWidget*) {},
          [&work](QWidget* p)
          { work.m_nValue = static_cast<CEditBox*>(p)->GetLong(0, std::numeric_limits<int32_t>::max()); }});
    Bind(BindFixed2(1088, work.m_nWeight));
    Bind(BindClassStat(1046, work.m_nMinDamage, nClass == kItemCategoryWeapon));
    Bind(BindClassStat(1047, work.m_nMaxDamage, nClass == kItemCategoryWeapon));
    Bind(BindClassStat(1048, work.m_nArmorClass, IsArmour(nClass)));
    Bind(BindComboData(1049, work.m_nMaxCondition));
    Bind(BindComboData(1050, work.m_nAutoStyle));
    Bind(BindComboData(1057, work.m_nRandomChance));
    Bind(BindComboData(1053, work.m_nOutfit));
    Bind(BindComboData(1051, work.m_nAlignment));
    // For classes without a special flag the box is not bound at all, so the hidden control has no
    // effect on m_nFlags.
    if (const SpecialFlag* pSpecial = GetSpecialFlag(nClass))
        Bind(BindBit(1447, work.m_nFlags, pSpecial->nBit));
    Bind(BindBit(1054, work.m_nFlags, kFlagEssential));
    Bind(BindBit(1055, work.m_nFlags, kFlagUnusable));
    if (m_nTemplateId == kItemTypePotionTemplate)
        Bind({1058,
              [&work](QWidget* p) { ComboSelectByText(static_cast<QComboBox*>(p), work.GetPotionSpell()); },
              [&work](QWidget* p) {
                  // The data word is the spell's name pointer put there by FillChoiceCombos, or
                  // null for "(none)".
                  work.SetPotionSpell(
                      reinterpret_cast<const char*>(ComboGetSelData(static_cast<QComboBox*>(p))));
              }});
    Bind({1100, [](QWidget*) {},
          [&work](QWidget* p)
          {
              // Clearing this box drops the effects when the fields are stored. The list belongs
              // to the working copy, so it is deleted here, and the pointer is reset so that
              // nothing follows it afterwards; CheckFields treats null like an empty list.
              if (static_cast<QCheckBox*>(p)->isChecked())
                  return;
              delete work.m_pEffects;
              work.m_pEffects = nullptr;
          }});
}

// An entry has to be in its combo before a binding can select it, so this runs ahead of the base
// OnInitDialog. Each combo is cleared first, which keeps a repeated call from doubling the
// entries.
void CItemTypeDlg::FillChoiceCombos()
{
    const int nClass = m_pWork->m_nCategory;
    QComboBox* pQuality = GetDlgItem<QComboBox>(1049);
    pQuality->clear();
    if (HasQuality(nClass, m_pWork->m_nSubtype))
    {
        for (uint16_t nValue : GetMaxConditionValues())
            ComboAddItem(pQuality, QString::number(nValue), uintptr_t(nValue));
    }
    else
        ComboAddItem(pQuality, "none", uintptr_t{0});

    if (QComboBox* pPotion = GetDlgItem<QComboBox>(1058))
    {
        pPotion->clear();
        ComboAddItem(pPotion, "(none)", uintptr_t{0});
        const CSpellTable& spells = m_pGame->m_spells;
        for (int i = 0; i < spells.GetCount(); ++i)
        {
            const CSpell* pSpell = spells.GetAt(i);
            // Just the spells cast on oneself are offered. Text and data word both come from the
            // spell's own name; the data word is a bare pointer, so the spell must stay in the
            // table as long as the entry is in use.
            if (pSpell->m_nTargetMode == kSpellTargetSelf)
                ComboAddItem(pPotion, pSpell->GetId().GetName(), pSpell->GetId().GetName());
        }
    }

    QComboBox* pStyle = GetDlgItem<QComboBox>(1050);
    pStyle->clear();
    for (int i = 0; i <= kHighestGrade; ++i)
        ComboAddItem(pStyle, GetGradeName(i), uintptr_t(i));
    QComboBox* pChance = GetDlgItem<QComboBox>(1057);
    pChance->clear();
    // The chance starts at 1, unlike style, outfit and alignment, which start at 0.
    AddNumberEntries(pChance, 1, kHighestRandomChance);

    QComboBox* pOutfit = GetDlgItem<QComboBox>(1053);
    QComboBox* pAlignment = GetDlgItem<QComboBox>(1051);
    pOutfit->clear();
    pAlignment->clear();
    // For other classes both lists stay empty, and UpdateEnabled greys the two combos by the same
    // test.
    if (IsWearable(nClass))
    {
        AddNumberEntries(pOutfit, 0, kHighestOutfit);
        for (int i = 0; i <= kHighestAlignment; ++i)
            ComboAddItem(pAlignment, GetAlignmentName(i), uintptr_t(i));
    }
}

bool CItemTypeDlg::OnInitDialog()
{
    // Undoes the mark SetClosing leaves, in case the dialog is initialised again.
    m_bClosing = false;
    m_nUsage = m_pWork->GetEffectUsage();
    FillChoiceCombos();
    CScriptSelector::Init(this, kScriptTypeItem, m_pWork->GetScript());
    CRecordEditDlg::OnInitDialog();

    const int nClass = m_pBaseType ? m_pBaseType->m_nCategory : m_pWork->m_nCategory;
    const int nType = m_pBaseType ? m_pBaseType->m_nSubtype : m_pWork->m_nSubtype;
    GetEdit(1089)->SetText(GetItemClassName(nClass));
    GetEdit(1052)->SetText(GetItemTypeName(nClass, nType));
    if (m_bForeign)
    {
        for (int nId : {kScriptEditButtonId, kScriptNewButtonId, kScriptCloneButtonId})
            GetDlgItem(nId)->setEnabled(false);
    }

    InitEnchantSection();
    // The flag is raised around these writes so that code watching the fields can tell them from
    // typing. They come after InitEnchantSection so that the copy's stored numbers replace
    // whatever that section put in the two fields. Potions show an empty storage field instead of
    // a number.
    m_bInitialising = true;
    if (m_pWork->m_nCategory == kItemClassPotion)
        GetEdit(1090)->setText("");
    else
        GetEdit(1090)->SetLong(m_pWork->m_nEnchantStorage);
    GetEdit(1087)->SetLong(static_cast<int32_t>(m_pWork->m_nValue));
    m_bInitialising = false;

    InitPictureSection();
    return true;
}

// Class and type are for display and stay disabled. The other tests repeat the conditions used in
// BindFields: a weapon's damage edits are enabled and stored, while for armour they show "-", are
// greyed and store 0.
void CItemTypeDlg::UpdateEnabled()
{
    const int nClass = m_pWork->m_nCategory;
    GetDlgItem(1089)->setEnabled(false);
    GetDlgItem(1052)->setEnabled(false);
    GetDlgItem(1046)->setEnabled(nClass == kItemCategoryWeapon);
    GetDlgItem(1047)->setEnabled(nClass == kItemCategoryWeapon);
    GetDlgItem(1048)->setEnabled(IsArmour(nClass));
    GetDlgItem(1049)->setEnabled(HasQuality(nClass, m_pWork->m_nSubtype));
    GetDlgItem(1053)->setEnabled(IsWearable(nClass));
    GetDlgItem(1051)->setEnabled(IsWearable(nClass));
    QCheckBox* pSpecial = GetDlgItem<QCheckBox>(1447);
    const SpecialFlag* pFlag = GetSpecialFlag(nClass);
    pSpecial->setVisible(pFlag != nullptr);
    if (pFlag)
        pSpecial->setText(pFlag->pCaption);
}

CNamedRef& CItemTypeDlg::GetWorkId()
{
    return m_pWork->GetId();
}

bool CItemTypeDlg::IsIdTaken(const char* pId) const
{
    const CItemType* pFound = m_pGame->m_ItemTypeTable.FindItemType(pId);
    // An edited item type that keeps its id finds itself in the table, which is no clash. For a
    // new one m_pOriginal is null, so any hit counts as taken.
    return pFound && pFound != m_pOriginal;
}

bool CItemTypeDlg::CheckFields()
{
    // Passes when no enchantment is demanded or at least one effect is present. The null test must
    // precede the count, since an item type without effects may have no list.
    if (!MustBeEnchanted() || (m_pWork->m_pEffects && m_pWork->m_pEffects->GetCount() > 0))
        return true;
    std::string message = "Must be enchanted.";
    if (m_nUsage == kUsagePotion)
        message += "Homemade potions: the right enchantment is needed, with 0 values.";
    ShowPlainMessage(message);
    return false;
}

void CItemTypeDlg::accept()
{
    CRecordEditDlg::accept();
    // The base class can turn the input down and leave the dialog open, so the closing marks are
    // set only once the result is Accepted. Setting them earlier would leave both panels marked
    // busy in a dialog still in use.
    if (result() == QDialog::Accepted)
        SetClosing();
}

void CItemTypeDlg::reject()
{
    // Cancelling has no such condition: the marks are set whatever the result.
    CRecordEditDlg::reject();
    SetClosing();
}

void CItemTypeDlg::SetClosing()
{
    // Marks the dialog and both picture panels together, so that work checking any of these flags
    // can stop while the dialog goes away.
    m_bClosing = true;
    m_inventoryPanel.m_bBusy = true;
    m_fpsPanel.m_bBusy = true;
}

bool CItemTypeDlg::FitsWorld()
{
    // The adapter wraps the game's table for this one call. The original is passed along with the
    // copy and is null for a new item type.
    CItemTypeRecords records(m_pGame->m_ItemTypeTable);
    return WorkingCopyFitsWorld(this, records, m_pOriginal, *m_pWork);
}
