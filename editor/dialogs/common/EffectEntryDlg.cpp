/*
 * Edits one effect entry in a private working copy, with controls chosen by the usage code of the
 * entry's owner. The choices form a chain: entry type, effect kind, effect data, then values. Each
 * step fills its combo with signals blocked, selects what the working copy holds, and calls the
 * next handler itself, which writes the selection back and refills what depends on it. The value
 * step ends by reading its controls into the copy again. Typing in an edit box triggers nothing,
 * so accept() reads the boxes once more before the dialog closes.
 */
#include "editor/dialogs/common/EffectEntryDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/EffectEntryTables.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectKindTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/EffectPercent.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SpellTable.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace
{

constexpr int kUsageComboId = 1230;
constexpr int kKindComboId = 1231;
constexpr int kDataComboId = 1232;
constexpr int kValueComboId = 1233;
constexpr int kUnitComboId = 1234;
constexpr int kFirstEditId =
    1006; // value base; then value per skill, duration base, duration per skill, radius
constexpr int kValueUnitId = 1430;
constexpr int kValuePerSkillUnitId = 1431;

// Offsets from kFirstEditId and at the same time indexes into m_pEdits, so their order fixes the
// control ids: kRadius is 4 and its box has id 1010.
enum EditIndex
{
    kValueBase,
    kValuePerSkill, // the effect skill of wands and scrolls
    kDurationBase,
    kDurationPerSkill,
    kRadius,
};

constexpr int kMaxSpellDuration = 100;
constexpr int kMaxSpellDurationPerSkill = 1000; // hundredths
constexpr int kUnitPercent = 1;                 // data word of the percent unit; the exact one is 0
constexpr int kPercentPreset = 110;             // 10 percent

bool IsIn(int n, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), n) != set.end();
}

// Combo data words carry signed values.
uintptr_t Word(int nValue)
{
    // Widening through intptr_t keeps the sign: -5 becomes a word that SelectedValue casts back to
    // -5.
    return static_cast<uintptr_t>(static_cast<intptr_t>(nValue));
}

int16_t SelectedValue(const QComboBox* pCombo)
{
    // Without a combo the value is 0. A data word beyond 16 bits is clamped, not wrapped, so 40000
    // would give 32767.
    const intptr_t nValue = pCombo ? static_cast<intptr_t>(ComboGetSelData(pCombo)) : 0;
    return static_cast<int16_t>(std::clamp<intptr_t>(nValue, INT16_MIN, INT16_MAX));
}

void AddNames(QComboBox* pCombo, std::span<const char* const> names)
{
    // Starts at 1, so name 0 is not offered. The data word is the index into the names, which
    // OnDataChange stores as the sub-index.
    for (size_t i = 1; i < names.size(); ++i)
        ComboAddItem(pCombo, names[i], Word(static_cast<int>(i)));
}

// Enables the field and shows its value, or disables and empties it.
template <class TShow> void ShowField(CEditBox* pEdit, bool bEnabled, TShow show)
{
    // A usage code creates just the boxes it needs, so a field may not exist.
    if (!pEdit)
        return;
    pEdit->setEnabled(bEnabled);
    // Emptying a disabled box matters beyond its looks: it then reads back as 0, which removes a
    // number left over from the previously selected kind.
    if (bEnabled)
        show(pEdit);
    else
        pEdit->clear();
}

} // namespace

CEffectEntryDlg::CEffectEntryDlg(QWidget* pParent, const CEffect* pEntry, int nUsageCode)
    : CEditorDlg(pParent), m_pWork(std::make_unique<CEffect>()), m_nUsageCode(nUsageCode)
{
    // The defaults for the usage come first and an existing entry is copied over them; with a null
    // pEntry they remain as the new entry. pEntry itself is not changed here.
    m_pWork->InitForUsage(nUsageCode);
    if (pEntry)
        m_pWork->CopyFrom(*pEntry);

    // The entries change with the choices made, so each combo grows with its widest entry.
    auto makeCombo = [this](int nId)
    {
        // The cast relies on MakeControl creating a CAutoWidthComboBox for Ctl::Combo.
        auto* pCombo = static_cast<CAutoWidthComboBox*>(MakeControl(this, {nId, Ctl::Combo, ""}));
        pCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return pCombo;
    };
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    QFormLayout* pForm = new QFormLayout;
    pLayout->addLayout(pForm);
    const bool bSpell = nUsageCode == kUsageSpell;
    const bool bPotion = nUsageCode == kUsagePotion;
    // FillUsage tests whether this combo exists to tell the usages with a choice of entry type
    // from spells and potions.
    if (!bSpell && !bPotion)
    {
        m_pUsageCombo = makeCombo(kUsageComboId);
        pForm->addRow("Entry type:", m_pUsageCombo);
    }
    m_pKindCombo = makeCombo(kKindComboId);
    pForm->addRow("Effect:", m_pKindCombo);
    m_pDataCombo = makeCombo(kDataComboId);
    pForm->addRow("Effect data:", m_pDataCombo);
    if (bSpell)
    {
        // The two value rows name a unit id because their unit text changes with the effect kind;
        // ShowSpellValues sets it. The rows below have a fixed unit and pass 0.
        AddValueRow(pForm, "Value base:", kFirstEditId + kValueBase, "", kValueUnitId);
        AddValueRow(pForm, "Value/skill:", kFirstEditId + kValuePerSkill, "", kValuePerSkillUnitId);
        AddValueRow(pForm, "Duration base:", kFirstEditId + kDurationBase, "turn(s)", 0);
        AddValueRow(pForm, "Duration/skill:", kFirstEditId + kDurationPerSkill, "turn(s)", 0);
        AddValueRow(pForm, "Radius:", kFirstEditId + kRadius, "0 or 1 (0: one monster only)", 0);
        // With base 5, 0.25 per skill and an actual skill of 40, the final value is 5 + 40 x 0.25
        // = 15. The 0.25 is held as 25 hundredths.
        pLayout->addWidget(
            MakeStatic(this, "Final value and duration = base + actual skill x per-skill value"));
    }
    else if (bPotion)
    {
        AddValueRow(pForm, "Value:", kFirstEditId + kValueBase, nullptr, 0);
        AddValueRow(pForm, "Duration:", kFirstEditId + kDurationBase, nullptr, 0);
    }
    else
    {
        // The value and unit combos are created together, so a test of one covers both.
        m_pValueCombo = makeCombo(kValueComboId);
        m_pUnitCombo = makeCombo(kUnitComboId);
        QHBoxLayout* pRow = new QHBoxLayout;
        pRow->addWidget(m_pValueCombo);
        pRow->addWidget(m_pUnitCombo);
        pForm->addRow("Effect value:", pRow);
        if (nUsageCode == kUsageWand || nUsageCode == kUsageScroll)
            AddValueRow(pForm, "Effect skill:", kFirstEditId + kValuePerSkill, nullptr, 0);
    }
    AddOkCancel(this, pLayout);

    // Each connection is for a choice made by the user. The fill methods block these signals and
    // call the handlers directly.
    if (m_pUsageCombo)
        connect(m_pUsageCombo, &QComboBox::currentIndexChanged, this, &CEffectEntryDlg::OnUsageChange);
    connect(m_pKindCombo, &QComboBox::currentIndexChanged, this, &CEffectEntryDlg::OnKindChange);
    connect(m_pDataCombo, &QComboBox::currentIndexChanged, this, &CEffectEntryDlg::OnDataChange);
    if (m_pValueCombo)
    {
        connect(m_pValueCombo, &QComboBox::currentIndexChanged, this, &CEffectEntryDlg::ReadValues);
        connect(m_pUnitCombo, &QComboBox::currentIndexChanged, this, &CEffectEntryDlg::OnUnitChange);
    }
}

// Defaulted here, where CEffect is a complete type, as deleting the working copy requires.
CEffectEntryDlg::~CEffectEntryDlg() = default;

void CEffectEntryDlg::AddValueRow(QFormLayout* pForm, const char* pLabel, int nEditId, const char* pUnit,
                                  int nUnitId)
{
    CEditBox* pEdit = static_cast<CEditBox*>(MakeControl(this, {nEditId, Ctl::Number, ""}));
    // nEditId must be kFirstEditId plus an EditIndex, because the difference is used as an array
    // index without a check.
    m_pEdits[nEditId - kFirstEditId] = pEdit;
    if (!pUnit)
    {
        pForm->addRow(pLabel, pEdit);
        return;
    }
    QLabel* pUnitStatic = MakeStatic(this, pUnit, nUnitId);
    // Unit ids 1430 and 1431 map to slots 0 and 1; a label with id 0 is not remembered and keeps
    // its text.
    if (nUnitId != 0)
        m_pUnitStatics[nUnitId - kValueUnitId] = pUnitStatic;
    QHBoxLayout* pRow = new QHBoxLayout;
    pRow->addWidget(pEdit);
    pRow->addWidget(pUnitStatic);
    pForm->addRow(pLabel, pRow);
}

bool CEffectEntryDlg::OnInitDialog()
{
    // The caption is read here, so m_caption has to be set before exec() is called.
    setWindowTitle(EditorCaption(m_caption.toStdString()));
    FillUsage();
    return true;
}

void CEffectEntryDlg::FillUsage()
{
    if (!m_pUsageCombo)
    {
        // Spells and potions have the one mode that a new entry of theirs gets.
        CEffect fresh;
        // Overwrites the mode of an entry that was passed in, so one with another mode is brought
        // to the mode of its owner.
        m_pWork->m_nMode = fresh.InitForUsage(m_nUsageCode)->m_nMode;
        return FillKinds();
    }
    const std::span<const UsageEntry> entries = UsageEntries(m_nUsageCode);
    if (entries.empty())
        DebugHalt("CEffectEntryDlg::FillUsage: no entry types for the usage code");
    {
        // Without the blocker, clearing and refilling would run OnUsageChange, which replaces the
        // entry's kind with the default of its mode, and opening an existing entry would lose its
        // effect.
        const QSignalBlocker blocker(m_pUsageCombo);
        m_pUsageCombo->clear();
        for (const UsageEntry& entry : entries)
            ComboAddItem(m_pUsageCombo, entry.pText, Word(entry.nMode));
        ComboSelectByData(m_pUsageCombo, Word(m_pWork->m_nMode));
    }
    // An entry of a mode the owner does not offer takes the mode shown.
    if (!entries.empty())
        m_pWork->m_nMode = static_cast<uint8_t>(ComboGetSelData(m_pUsageCombo));
    // Called directly, since the blocked combo sends no signal, and not through OnUsageChange, so
    // that the entry's own kind is kept.
    FillKinds();
}

void CEffectEntryDlg::OnUsageChange()
{
    const int nMode = static_cast<int>(ComboGetSelData(m_pUsageCombo));
    m_pWork->m_nMode = static_cast<uint8_t>(nMode);
    // The kind set below is a proposal: FillKinds tries to select it, and OnKindChange then stores
    // whatever the kind combo really holds. A mode without a case proposes the current kind.
    int nKind = m_pWork->m_nKind;
    switch (nMode)
    {
    case kEffectModeOnHit:
        // A monster's hit starts out with poison, that of the other usages with a damage type.
        nKind = m_nUsageCode == kUsageMonster ? kEffectPoison : kEffectDamageType;
        break;
    case kEffectModeCastSpell:
        nKind = 0;
        break;
    case kEffectModeConstant:
        // Proposes the first kind in the table row of this usage. The bounds test guards the array
        // index.
        if (m_pGame && m_nUsageCode >= 0 && m_nUsageCode < kUsageCount)
            nKind = m_pGame->m_effectKinds.m_kinds[m_nUsageCode][0];
        break;
    case kEffectModeOnce:
        // The range test depends on the numeric order of the usage codes: those from kUsageSpell
        // to kUsageIngredient all start with restoring hit points.
        if (m_nUsageCode >= kUsageSpell && m_nUsageCode <= kUsageIngredient)
            nKind = kEffectRestoreHp;
        else if (m_nUsageCode == kUsageDisease)
            nKind = kEffectDamageAll;
        else
            DebugHalt("CEffectEntryDlg::OnUsageChange: no effect for the usage code");
        break;
    default:
        break;
    }
    m_pWork->m_nKind = static_cast<uint8_t>(nKind);
    FillKinds();
}

void CEffectEntryDlg::FillKinds()
{
    {
        // Keeps OnKindChange from running on a cleared or half-filled list, where it would
        // overwrite the kind that is still to be selected below.
        const QSignalBlocker blocker(m_pKindCombo);
        m_pKindCombo->clear();
        if (m_pGame && m_nUsageCode >= 0 && m_nUsageCode < kUsageCount)
        {
            const CEffectKindTable& table = m_pGame->m_effectKinds;
            for (int i = 0; i < table.GetListLength(m_nUsageCode); ++i)
            {
                const int nKind = table.m_kinds[m_nUsageCode][i];
                // The table holds the kinds and their modes in parallel arrays; a kind is listed
                // just when its mode equals the chosen one.
                if (table.m_modes[m_nUsageCode][i] == m_pWork->m_nMode)
                    ComboAddItem(m_pKindCombo, EffectKindListName(nKind), Word(nKind));
            }
        }
        ComboSelectByData(m_pKindCombo, Word(m_pWork->m_nKind));
    }
    // Must run even if the selected index is the same as before, because the data and value
    // controls still belong to the previous state.
    OnKindChange();
}

void CEffectEntryDlg::OnKindChange()
{
    // The combo decides, not the entry: a kind that is not offered for this usage and mode does
    // not survive this line.
    m_pWork->m_nKind = static_cast<uint8_t>(ComboGetSelData(m_pKindCombo));
    FillData();
}

void CEffectEntryDlg::FillData()
{
    {
        // Stops OnDataChange from storing a passing selection over the sub-index or argument that
        // the end of this block still needs.
        const QSignalBlocker blocker(m_pDataCombo);
        m_pDataCombo->setEnabled(true);
        m_pDataCombo->clear();
        const int nKind = m_pWork->m_nKind;
        // Effect data has two forms: a small number in m_nSubIndex, or the name of a record's id
        // held as the argument. The branches that list records clear this flag.
        bool bBySubIndex = true;
        if (nKind == kEffectFortifySkill)
            AddNames(m_pDataCombo, SkillNames());
        else if (nKind == kEffectFortifyAttribute || nKind == kEffectPermanentAttribute)
            AddNames(m_pDataCombo, AttributeNames());
        else if (nKind == kEffectDamageType)
            AddNames(m_pDataCombo, DamageTargetNames());
        else if (IsIn(nKind, {kEffectCureDisease, kEffectResistDisease, kEffectInfectDisease}))
        {
            bBySubIndex = false;
            // Without a game the list stays empty. The data word is a pointer to the id's name,
            // not a copy, and OnDataChange turns it back into a string pointer.
            for (int i = 0; m_pGame && i < m_pGame->m_diseases.GetCount(); ++i)
            {
                const CDisease* pDisease = m_pGame->m_diseases.GetAt(i);
                QString name = QString::fromLatin1(pDisease->GetName() ? pDisease->GetName() : "");
                if (nKind == kEffectResistDisease)
                    name += " resistance";
                ComboAddItem(m_pDataCombo, name, reinterpret_cast<uintptr_t>(pDisease->GetId().GetName()));
            }
        }
        else if (nKind == kEffectDamageBase)
        {
            bBySubIndex = false;
            const CMonsterTypeTable* pTable = m_pGame ? &m_pGame->m_MonsterTypeTable : nullptr;
            for (int i = 0; pTable && i < pTable->GetBaseMonsterTypeCount(); ++i)
            {
                const CBaseMonsterType* pBase = pTable->GetBaseMonsterTypeAt(i);
                ComboAddItem(m_pDataCombo, pBase->GetName(), pBase->GetId().GetName());
            }
        }
        else if (IsIn(nKind, {kEffectCastSpell, kEffectResistSpell, kEffectFortifySpell}))
        {
            // The school only prefixes the visible text; the data word is again the pointer to the
            // spell's id name.
            bBySubIndex = false;
            for (int i = 0; m_pGame && i < m_pGame->m_spells.GetCount(); ++i)
            {
                const CSpell* pSpell = m_pGame->m_spells.GetAt(i);
                // A spell of no school (or of magic items) is named alone.
                const QString school = QString::fromLatin1(SpellSchoolName(pSpell->m_nSchool));
                QString text = QString::fromLatin1(pSpell->m_pName ? pSpell->m_pName : "");
                if (!school.isEmpty())
                    text = school + ": " + text;
                ComboAddItem(m_pDataCombo, text, reinterpret_cast<uintptr_t>(pSpell->GetId().GetName()));
            }
        }
        else
            m_pDataCombo->setEnabled(false);

        if (bBySubIndex)
            ComboSelectByData(m_pDataCombo, Word(m_pWork->m_nSubIndex));
        else
            ComboSelectByText(m_pDataCombo, m_pWork->GetArgument());
    }
    OnDataChange();
}

void CEffectEntryDlg::OnDataChange()
{
    const int nKind = m_pWork->m_nKind;
    // These four kinds are the ones FillData lists by number; the next branch has those it lists
    // by id name. A kind moved between the groups has to change in both methods, or a pointer
    // would be stored as a number or the reverse.
    if (IsIn(nKind,
             {kEffectFortifySkill, kEffectFortifyAttribute, kEffectDamageType, kEffectPermanentAttribute}))
        m_pWork->m_nSubIndex = static_cast<uint8_t>(ComboGetSelData(m_pDataCombo));
    else if (IsIn(nKind, {kEffectCureDisease, kEffectResistDisease, kEffectDamageBase, kEffectCastSpell,
                          kEffectInfectDisease, kEffectResistSpell, kEffectFortifySpell}))
        m_pWork->SetArgument(reinterpret_cast<const char*>(ComboGetSelData(m_pDataCombo)));
    else if (IsIn(nKind, {12, 13, 19, 21, 26, 27, 28, 29, 30}))
        m_pDataCombo->setEnabled(false);
    else if (nKind != 57)
    {
        m_pWork->m_nSubIndex = 0;
        m_pWork->SetArgument(nullptr);
    }
    // Has to precede ShowValues, which picks its controls by m_nValueMode.
    SetValueMode();
    ShowValues();
}

void CEffectEntryDlg::SetValueMode()
{
    // The rule comes from the effect kind and the usage code together. With kValueKeep the mode
    // and list of the previous selection stay in force.
    const ValueRule& cell = ValueRuleOf(m_pWork->m_nKind, m_nUsageCode);
    if (cell.nMode == kValueFail)
        DebugHalt("CEffectEntryDlg::OnDataChange: effect kind not offered to the usage code");
    else if (cell.nMode != kValueKeep)
    {
        m_nValueMode = cell.nMode;
        m_valueList = cell.list;
    }
    // These four usages override the table's rule: a potion gets kValuePotion for every kind that
    // passes the lookup above. The rest fall through to kValueKeep, which here means no override.
    const int nForced = m_nUsageCode == kUsageSpell    ? kValueSpell
                        : m_nUsageCode == kUsagePotion ? kValuePotion
                        : m_nUsageCode == kUsageWand   ? kValueWand
                        : m_nUsageCode == kUsageScroll ? kValueScroll
                                                       : kValueKeep;
    if (nForced != kValueKeep)
    {
        m_nValueMode = nForced;
        m_valueList = {};
    }
}

bool CEffectEntryDlg::IsMonsterChance() const
{
    // Affects just the unit's caption. ShowValueList has a wider test for leaving out the plus
    // sign, which also takes in a monster's cast-spell mode.
    return m_nUsageCode == kUsageMonster && m_pWork->m_nMode == kEffectModeOnHit;
}

void CEffectEntryDlg::ShowValues()
{
    // Potions and spells come first because they have edit boxes in place of the two combos.
    if (m_nValueMode == kValuePotion)
        return ShowPotionValues();
    if (m_nValueMode == kValueSpell)
        return ShowSpellValues();
    if (!m_pValueCombo)
        return;
    CEditBox* pSkill = m_pEdits[kValuePerSkill];
    // A scroll offers no value to choose, so only its effect skill can be edited; accept() stores
    // 1 as its base value.
    if (m_nValueMode == kValueScroll)
    {
        m_pValueCombo->setEnabled(false);
        m_pUnitCombo->setEnabled(false);
        // Here m_nMagnitudePerLevel is a whole skill number, while a spell keeps hundredths in it:
        // a stored 40 shows as "40" here but as "0.40" in a spell.
        ShowField(pSkill, true, [this](CEditBox* pEdit) { pEdit->SetLong(m_pWork->m_nMagnitudePerLevel); });
        return ReadValues();
    }
    if (m_nValueMode == kValueWand)
    {
        {
            // Clearing or filling the combo would otherwise run ReadValues and replace
            // m_nMagnitudeBase before it is used to select the entry's charges.
            const QSignalBlocker valueBlocker(m_pValueCombo);
            const QSignalBlocker unitBlocker(m_pUnitCombo);
            m_pValueCombo->clear();
            for (int nCharges : WandCharges())
                ComboAddItem(m_pValueCombo, QString::asprintf("%+d", nCharges), Word(nCharges));
            ComboSelectByData(m_pValueCombo, Word(m_pWork->m_nMagnitudeBase), true);
            m_pUnitCombo->clear();
            ComboAddItem(m_pUnitCombo, "charges", uintptr_t{0});
            m_pUnitCombo->setCurrentIndex(0);
        }
        m_pValueCombo->setEnabled(true);
        m_pUnitCombo->setEnabled(true);
        ShowField(pSkill, true, [this](CEditBox* pEdit) { pEdit->SetLong(m_pWork->m_nMagnitudePerLevel); });
        return ReadValues();
    }

    {
        // Both combos are emptied silently; a signal from the unit combo would reach OnUnitChange,
        // which calls ShowValues again.
        const QSignalBlocker valueBlocker(m_pValueCombo);
        const QSignalBlocker unitBlocker(m_pUnitCombo);
        m_pValueCombo->clear();
        m_pUnitCombo->clear();
    }
    const bool bEnabled = m_nValueMode != kValueNone;
    m_pValueCombo->setEnabled(bEnabled);
    m_pUnitCombo->setEnabled(bEnabled);
    // Returns without ReadValues, so at this point the base value stays as it was.
    if (!bEnabled)
        return;
    // The mode is a set of flags, and a kind may allow exact values, percentages or both.
    const bool bExact = (m_nValueMode & kValueExact) != 0;
    const bool bPercent = (m_nValueMode & kValuePercent) != 0;
    {
        const QSignalBlocker unitBlocker(m_pUnitCombo);
        if (bExact)
            ComboAddItem(m_pUnitCombo, m_pWork->m_nMode == kEffectModeCastSpell ? "charges" : "exact",
                         uintptr_t{0});
        if (bPercent)
            ComboAddItem(m_pUnitCombo, IsMonsterChance() ? "% chance" : "percent", Word(kUnitPercent));
    }
    // With just one flag the unit is settled: exact only gives false, percent only gives true.
    // With both, the stored magnitude decides, which is how a unit picked in OnUnitChange takes
    // effect here.
    ShowValueList(!bExact || (bPercent && IsPercentMagnitude(m_pWork->m_nMagnitudeBase)));
    ReadValues();
}

void CEffectEntryDlg::ShowValueList(bool bPercent)
{
    const QSignalBlocker valueBlocker(m_pValueCombo);
    const QSignalBlocker unitBlocker(m_pUnitCombo);
    std::span<const int> values = m_valueList;
    // A rule without a list of its own uses the default list of the unit shown.
    if (values.empty())
        values = bPercent ? PercentDefaultValues() : ExactDefaultValues();
    // A monster's chances read without a sign.
    const bool bUnsigned = bPercent && m_nUsageCode == kUsageMonster &&
                           (m_pWork->m_nMode == kEffectModeOnHit || m_pWork->m_nMode == kEffectModeCastSpell);
    for (int nValue : values)
    {
        const QString text = bUnsigned ? QString::number(nValue) : QString::asprintf("%+d", nValue);
        // The text shows the plain number but the data word holds the encoded percentage, so
        // ReadValues can store the word as it is.
        ComboAddItem(m_pValueCombo, text, Word(bPercent ? EncodePercent(nValue) : nValue));
    }
    ComboSelectByData(m_pValueCombo, Word(m_pWork->m_nMagnitudeBase), true);
    // Must stay under the blocker: OnUnitChange would replace a stored percentage with
    // kPercentPreset.
    ComboSelectByData(m_pUnitCombo, Word(bPercent ? kUnitPercent : 0));
}

void CEffectEntryDlg::ShowPotionValues()
{
    const int nKind = m_pWork->m_nKind;
    bool bValue = false;
    bool bDuration = false;
    // The first group of kinds has a value and a duration, the second a value alone, and the third
    // neither. A kind in none of them is reported by DebugHalt, so a new potion effect needs a
    // place here.
    if (IsIn(nKind, {2, 5, 8, 10, 15, 16, 17, 20, 22, 33, 36, 38, 58}))
        bValue = bDuration = true;
    else if (IsIn(nKind, {3, 6, 9, 26, 56, 57}))
        bValue = true;
    else if (!IsIn(nKind, {4, 7, 12, 13, 14, 19, 55}))
        DebugHalt("CEffectEntryDlg::ShowValues: effect kind without potion fields");
    // Percent kinds are stored plus 100: 125 shows as 25 and 75 as -25. ReadPotionValues adds the
    // 100 again.
    const int nShown = m_pWork->m_nMagnitudeBase - (IsPotionPercentKind(nKind) ? 100 : 0);
    ShowField(m_pEdits[kValueBase], bValue, [nShown](CEditBox* pEdit) { pEdit->SetLong(nShown); });
    ShowField(m_pEdits[kDurationBase], bDuration,
              [this](CEditBox* pEdit) { pEdit->SetLong(m_pWork->m_nDurationBase); });
    ReadValues();
}

void CEffectEntryDlg::ShowSpellValues()
{
    const SpellFields fields = SpellFieldsOf(m_pWork->m_nKind);
    ShowField(m_pEdits[kValueBase], fields.bValue,
              [this](CEditBox* pEdit) { pEdit->SetLong(m_pWork->m_nMagnitudeBase); });
    ShowField(m_pEdits[kValuePerSkill], fields.bValue,
              [this](CEditBox* pEdit) { pEdit->SetFixed2(m_pWork->m_nMagnitudePerLevel); });
    ShowField(m_pEdits[kDurationBase], fields.bDuration,
              [this](CEditBox* pEdit) { pEdit->SetLong(m_pWork->m_nDurationBase); });
    ShowField(m_pEdits[kDurationPerSkill], fields.bDuration,
              [this](CEditBox* pEdit) { pEdit->SetFixed2(m_pWork->m_nDurationPerLevel); });
    // The field knows just 0 and 1, so a stored radius of 3 becomes 1 before it is shown.
    if (fields.bRadius)
        m_pWork->m_nRadius = std::min<uint8_t>(m_pWork->m_nRadius, 1);
    ShowField(m_pEdits[kRadius], fields.bRadius,
              [this](CEditBox* pEdit) { pEdit->SetLong(m_pWork->m_nRadius); });
    for (QLabel* pUnit : m_pUnitStatics)
    {
        if (pUnit)
            pUnit->setText(fields.pUnit);
    }
    // Reading back also applies the limits to the working copy at once: a stored duration base of
    // 150 becomes 100 as soon as the entry is shown, without any typing.
    ReadValues();
}

void CEffectEntryDlg::ReadValues()
{
    if (m_nValueMode == kValueSpell)
        ReadSpellValues();
    else if (m_nValueMode == kValuePotion)
        ReadPotionValues();
    else
        m_pWork->m_nMagnitudeBase = SelectedValue(m_pValueCombo);
}

void CEffectEntryDlg::ReadSpellValues()
{
    // The radius box exists for spells alone and is the last one the constructor adds, so its
    // presence means that all five exist.
    if (!m_pEdits[kRadius])
        return;
    m_pWork->m_nMagnitudeBase = m_pEdits[kValueBase]->GetLongAs<int16_t>();
    // "0.25" is stored as 25. A typed 400 would be 40000 hundredths and is clamped to 32767.
    m_pWork->m_nMagnitudePerLevel = m_pEdits[kValuePerSkill]->GetFixed2As<int16_t>();
    m_pWork->m_nDurationBase = static_cast<int16_t>(m_pEdits[kDurationBase]->GetLong(0, kMaxSpellDuration));
    // The limit is in hundredths, so at most 10.00 turns per skill point are kept.
    m_pWork->m_nDurationPerLevel =
        static_cast<int16_t>(m_pEdits[kDurationPerSkill]->GetFixed2(0, kMaxSpellDurationPerSkill));
    m_pWork->m_nRadius = static_cast<uint8_t>(m_pEdits[kRadius]->GetLong(0, 1));
}

void CEffectEntryDlg::ReadPotionValues()
{
    // In the percent case below, a typed 25 is stored as 125, and the typed limits -200 and 32667
    // become -100 and 32767, so adding 100 cannot leave the 16-bit range.
    if (!m_pEdits[kValueBase] || !m_pEdits[kDurationBase])
        return;
    // A percent is stored plus 100; kept within what reads back as the same percent.
    if (IsPotionPercentKind(m_pWork->m_nKind))
        m_pWork->m_nMagnitudeBase = static_cast<int16_t>(
            m_pEdits[kValueBase]->GetLong(-200, std::numeric_limits<int16_t>::max() - 100) + 100);
    else
        m_pWork->m_nMagnitudeBase = m_pEdits[kValueBase]->GetLongAs<int16_t>();
    m_pWork->m_nDurationBase = m_pEdits[kDurationBase]->GetLongAs<int16_t>();
}

void CEffectEntryDlg::OnUnitChange()
{
    // A number is not converted between the units. Percent starts at its preset, and exact starts
    // at 1 if the old magnitude was a percentage. ShowValues then rebuilds the list around the new
    // number.
    if (ComboGetSelData(m_pUnitCombo) == Word(kUnitPercent))
        m_pWork->m_nMagnitudeBase = kPercentPreset;
    else if (IsPercentMagnitude(m_pWork->m_nMagnitudeBase))
        m_pWork->m_nMagnitudeBase = 1;
    ShowValues();
}

void CEffectEntryDlg::accept()
{
    CEditBox* pSkill = m_pEdits[kValuePerSkill];
    // Scrolls and spellbooks get the fixed base 1 whatever the combos hold. The wand and scroll
    // cases use pSkill without a test, because the constructor adds that box for both.
    switch (m_nUsageCode)
    {
    case kUsageSpell:
        ReadSpellValues();
        break;
    case kUsagePotion:
        ReadPotionValues();
        break;
    case kUsageWand:
        m_pWork->m_nMagnitudeBase = SelectedValue(m_pValueCombo);
        m_pWork->m_nMagnitudePerLevel = pSkill->GetLongAs<int16_t>();
        break;
    case kUsageScroll:
        m_pWork->m_nMagnitudeBase = 1;
        m_pWork->m_nMagnitudePerLevel = pSkill->GetLongAs<int16_t>();
        break;
    case kUsageSpellbook:
        m_pWork->m_nMagnitudeBase = 1;
        break;
    default:
        m_pWork->m_nMagnitudeBase = SelectedValue(m_pValueCombo);
        break;
    }
    // Comes last, so the working copy is complete when the dialog reports acceptance.
    CEditorDlg::accept();
}
