/*
 * Keeps one working effect entry in step with the mode, the two lists and the number field that
 * edit it. Setup copies or creates the entry and Build lays out the widgets; then the choices
 * cascade: the mode decides which kinds are listed, and the kind decides the data list and the
 * range of the strength. Where an old choice is no longer on offer, the entry is moved to one that
 * is. Commands enter through OnCommand, change the entry and refresh the needed storage, while Ok
 * and Back go to the parent, which fetches the result with GetEntry.
 */
#include "engine/screens/player/EnchantEffectForm.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/screens/player/EnchantFormParts.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectKindTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/MonsterTypeTable.h"

#include <algorithm>
#include <cstring>

using namespace enchant_parts;

namespace
{
enum EKey : uint16_t
{
    kKeyFrame = 19,
    kKeyTitle = 16,
    kKeyTypeLabel = 266,
    kKeyConstant = 267,
    kKeyStrike = 268,
    kKeyKindsLabel = 255,
    kKeyKinds = 257,
    kKeyKindsUp = 259,
    kKeyKindsDown = 260,
    kKeyDataLabel = 269,
    kKeyData = 270,
    kKeyDataUp = 271,
    kKeyDataDown = 272,
    kKeyValueLabel = 256,
    kKeyValueFrame = 263,
    kKeyValue = 258,
    kKeyValueUp = 261,
    kKeyValueDown = 262,
    kKeyValueFastUp = 264,
    kKeyValueFastDown = 265,
    kKeyNeededLabel = 247,
    kKeyNeeded = 248,
    kKeyAvailableLabel = 249,
    kKeyAvailable = 250,
    kKeyOk = 25,
    kKeyBack = 26,
};

constexpr int kUsageWeapon = 3;
constexpr int kUsageStaff = 14;
constexpr int kValueOffset = 100;

// What the data list offers for a kind. The choice ends up in the entry's argument or in its sub
// index, depending on IsIdList.
enum EDataList
{
    kDataKeep, // a kind without a row keeps the previous data list
    kDataNone,
    kDataSkills,
    kDataAttributes,
    kDataDiseases,
    kDataBaseTypes,
    kDataCreatureTypes,
};

// How the form treats one effect kind: its data list, whether a strength can be set, whether that
// strength is stored with the offset, and the largest strength shown. The smallest is 1 for every
// kind, set in KindSetup.
struct KindRow
{
    uint8_t nKind;
    EDataList data;
    bool bValue;
    bool bOffset;
    int nMax;
};

// A kind needs a row here to get a data list or an editable strength. The rows without a strength
// have a maximum of 1, the value KindSetup stores for them.
constexpr KindRow kKindRows[] = {
    {kEffectFortifySkill, kDataSkills, true, false, 50},
    {kEffectFortifyAttribute, kDataAttributes, true, false, 20},
    {kEffectFortifyHp, kDataNone, true, false, 100},
    {kEffectFortifyUnholy, kDataNone, true, false, 100},
    {kEffectFortifyMana, kDataNone, true, false, 100},
    {kEffectFeather, kDataNone, true, false, 100},
    {kEffectFortifyOutfit, kDataNone, true, false, 100},
    {kEffectFortifyAc, kDataNone, true, false, 10},
    {kEffectResistPoison, kDataNone, true, true, 100},
    {kEffectResistParalysis, kDataNone, true, true, 100},
    {kEffectResistMagic, kDataNone, true, true, 100},
    {kEffectResistDiseases, kDataNone, true, true, 100},
    {kEffectFortifyMagic, kDataNone, true, true, 100},
    {kEffectFortifyMelee, kDataNone, true, true, 100},
    {kEffectResistDisease, kDataDiseases, true, true, 100},
    {kEffectDamageBase, kDataBaseTypes, true, false, 50},
    {kEffectDamageType, kDataCreatureTypes, true, false, 50},
    {kEffectDamageAll, kDataNone, true, false, 50},
    {kEffectPoison, kDataNone, false, false, 1},
    {kEffectCurse, kDataNone, false, false, 1},
    {kEffectParalyze, kDataNone, false, false, 1},
    {kEffectDrainHp, kDataNone, false, false, 1},
    {kEffectDrainSp, kDataNone, false, false, 1},
    {kEffectInfectDisease, kDataDiseases, false, false, 1},
};

// Returns null for a kind without a row, so callers have to test the result before using it.
const KindRow* FindKindRow(int nKind)
{
    for (const KindRow& row : kKindRows)
    {
        if (row.nKind == nKind)
            return &row;
    }
    return nullptr;
}

// Diseases and base monster types are looked up by a text id, which is kept in the entry's
// argument. Skills, attributes and creature types are kept as a number in the sub index.
bool IsIdList(EDataList data)
{
    return data == kDataDiseases || data == kDataBaseTypes;
}

// Turns null into an empty string, so that the result can be passed to strcmp.
const char* TextOr(const char* pText)
{
    return pText ? pText : "";
}

// The entry names a disease or a base monster type of its kind's list that the game no longer has.
bool NamesARemovedRecord(const CGame& game, const CEffect& entry)
{
    const KindRow* pRow = FindKindRow(entry.m_nKind);
    const char* pId = entry.GetArgument();
    // Kinds without a row, kinds with numbered data and entries with no argument cannot name a
    // removed record, so they are answered before any lookup.
    if (!pRow || !IsIdList(pRow->data) || !pId || !*pId)
        return false;
    if (pRow->data == kDataDiseases)
        return !game.m_diseases.FindById(pId);
    return !game.m_MonsterTypeTable.FindBaseMonsterType(pId);
}
} // namespace

CEnchantEffectForm::CEnchantEffectForm() = default;
CEnchantEffectForm::~CEnchantEffectForm() = default;

// With an entry given, the form edits a copy and the caller's entry stays as it was; without one,
// a new entry is initialized for the usage. The entry, the storage and the usage must be set
// before Build, which reads all three.
void CEnchantEffectForm::Setup(CEffect* pEntry, int32_t nAvailable, CNpcType* pEnchanter, int32_t nUsage)
{
    m_pEntry = std::make_unique<CEffect>();
    if (pEntry)
        m_pEntry->CopyFrom(*pEntry);
    else
        m_pEntry->InitForUsage(nUsage);
    m_nAvailable = nAvailable;
    m_pEnchanter = pEnchanter;
    m_nUsage = nUsage;
    Build();
    Invalidate();
    ResetInputTick();
}

void CEnchantEffectForm::Build()
{
    StartCentredBuild(*this, kLayoutFormEnchantEffect);
    // Reposition calls Build too, and nothing forces a Setup before it. The steps further down use
    // the entry without a test, so one has to exist here.
    if (!m_pEntry)
        m_pEntry = std::make_unique<CEffect>();
    auto place = [this](CGameWidget& widget, int nKey)
    { return PlaceWidget(widget, kLayoutFormEnchantEffect, nKey); };
    auto label = [&](CGameLabel& widget, int nKey, const char* pText)
    {
        place(widget, nKey);
        SetupTextLabel(widget, pText);
    };

    PlaceDialogFrame(place, m_pGame, m_frame, kKeyFrame);
    PlaceTitle(place, m_title, kKeyTitle, "Enchant entry");

    // Weapons and staves have a choice of mode. For other usages the type row is placed but
    // hidden, and the entry keeps the mode it came with.
    const bool bModes = m_nUsage == kUsageWeapon || m_nUsage == kUsageStaff;
    label(m_typeLabel, kKeyTypeLabel, "Type:");
    place(m_constant, kKeyConstant);
    m_constant.Setup("Constant", kKeyConstant, 1, kTextColour, 0xFFFF, kTextBackground, 0);
    place(m_strike, kKeyStrike);
    m_strike.Setup("Strike", kKeyStrike, 1, kTextColour, 0xFFFF, kTextBackground, 0);
    if (!bModes)
        ShowWidgets({&m_typeLabel, &m_constant, &m_strike}, 0);

    label(m_kindsLabel, kKeyKindsLabel, "Enchant types:");
    place(m_kinds, kKeyKinds);
    SetupList(m_kinds);
    PlaceArrows(place, m_pGame, m_kindsUp, kKeyKindsUp, m_kindsDown, kKeyKindsDown);

    label(m_dataLabel, kKeyDataLabel, "Enchant data:");
    place(m_data, kKeyData);
    SetupList(m_data);
    // KindSetup leaves the data list alone for a kind without a row, so the list has to start out
    // empty.
    m_data.ResetContent();
    PlaceArrows(place, m_pGame, m_dataUp, kKeyDataUp, m_dataDown, kKeyDataDown);

    label(m_valueLabel, kKeyValueLabel, "Value:");
    PlaceNumberField(place, m_pGame, m_valueFrame, kKeyValueFrame, m_value, kKeyValue);
    PlaceArrows(place, m_pGame, m_valueUp, kKeyValueUp, m_valueDown, kKeyValueDown);
    PlaceFastArrows(place, m_pGame, m_valueFastUp, kKeyValueFastUp, m_valueFastDown, kKeyValueFastDown);

    PlaceLabelAndValue(place, m_neededLabel, kKeyNeededLabel, "Needed enchant storage:", m_needed,
                       kKeyNeeded);
    PlaceLabelAndValue(place, m_availableLabel, kKeyAvailableLabel,
                       "Available enchant storage:", m_availableValue, kKeyAvailable);
    PlaceOkBack(place, m_pGame, m_ok, kKeyOk, m_back, kKeyBack);

    // Has to come after the placing above, since it fills the lists and shows or hides the data
    // and value rows.
    UsageModeStep();
    CGameString text;
    text.Format("%d", m_nAvailable);
    SetGlyphText(m_availableValue, text);
    UpdateNeeded();
    m_bReady = 1;
}

// Top of the cascade: it marks the entry's mode, then FillKinds lists the kinds of that mode and
// goes on to KindSetup. Callers refresh the needed storage afterwards, as the kind may have
// changed.
void CEnchantEffectForm::UsageModeStep()
{
    m_constant.SetChecked(m_pEntry->m_nMode == kEffectModeConstant ? 1 : 0);
    m_strike.SetChecked(m_pEntry->m_nMode == kEffectModeOnHit ? 1 : 0);
    FillKinds();
}

void CEnchantEffectForm::FillKinds()
{
    m_kinds.ResetContent();
    if (m_pGame && m_nUsage >= 0 && m_nUsage < kUsageCount)
    {
        const CEffectKindTable& table = m_pGame->m_effectKinds;
        // The kinds of a usage end at the first 0 or after kListSize places. m_modes runs parallel
        // to m_kinds, so the same index tells which mode a kind is listed under.
        for (int i = 0; i < CEffectKindTable::kListSize && table.m_kinds[m_nUsage][i] != 0; ++i)
        {
            if (table.m_modes[m_nUsage][i] == m_pEntry->m_nMode)
                m_kinds.AddString(table.m_kinds[m_nUsage][i], table.GetName(table.m_kinds[m_nUsage][i]));
        }
    }
    m_kinds.UpdateLayout(0);
    m_kinds.SelectByValue(m_pEntry->m_nKind);
    // The entry's kind may not exist in the current mode. The first kind listed is then selected
    // and written to the entry; while nothing is selected, the entry keeps its kind.
    if (m_kinds.m_items.GetCount() > 0 && m_kinds.GetSelectedValue() != m_pEntry->m_nKind)
        m_kinds.SetSelection(0);
    if (m_kinds.m_nSelection >= 0)
        m_pEntry->m_nKind = static_cast<uint8_t>(m_kinds.GetSelectedValue());
    // Runs even if the kind stayed the same, because Build has just emptied the data list when it
    // comes through here.
    KindSetup();
    UpdatePageButtons(m_kinds, m_kindsUp, m_kindsDown);
    UpdatePageButtons(m_data, m_dataUp, m_dataDown);
}

// Fits the data row, the range and the entry itself to the entry's kind. The defaults come first,
// so a kind without a row keeps its data list, shows no value and ends with a strength of 1. The
// page buttons of the data list are not updated here; each caller does that afterwards.
void CEnchantEffectForm::KindSetup()
{
    m_bHasData = 0;
    m_bValueShown = 0;
    m_bOffsetValue = 0;
    m_nMinValue = 1;
    m_nMaxValue = 100;
    const KindRow* pRow = FindKindRow(m_pEntry->m_nKind);
    const EDataList data = pRow ? pRow->data : kDataKeep;
    if (pRow)
    {
        m_bValueShown = pRow->bValue ? 1 : 0;
        m_bOffsetValue = pRow->bOffset ? 1 : 0;
        m_nMaxValue = pRow->nMax;
    }

    if (data == kDataNone)
    {
        m_data.ResetContent();
        ShowDataRow(0);
        // Clears what an earlier kind left behind, so that the entry does not carry data its new
        // kind has no list for.
        m_pEntry->SetArgument(nullptr);
        m_pEntry->m_nSubIndex = 0;
    }
    else if (data != kDataKeep)
    {
        m_bHasData = 1;
        m_data.ResetContent();
        if (m_pGame)
        {
            switch (data)
            {
            case kDataSkills:
                for (int i = 1; i <= kSkillCount; ++i)
                    m_data.AddString(i, TextOr(m_pGame->m_skills.GetName(i)));
                break;
            case kDataAttributes:
                for (int i = 1; i <= kAttributeCount; ++i)
                    m_data.AddString(i, TextOr(m_pGame->m_attributes.GetName(i)));
                break;
            case kDataCreatureTypes:
                // These numbers are stored in the entry's sub index, so a number and its caption
                // have to stay together.
                m_data.AddString(1, "Humanoids");
                m_data.AddString(2, "Creatures");
                m_data.AddString(3, "Undeads");
                break;
            case kDataDiseases:
                for (int i = 0; i < m_pGame->m_diseases.GetCount(); ++i)
                {
                    const CDisease* pDisease = m_pGame->m_diseases.GetAt(i);
                    // Only diseases marked as enchantable are offered. An entry that names another
                    // one is moved to the first of the list further down.
                    if (pDisease->m_bEnchantable)
                        m_data.AddItem(pDisease->GetId().GetName(), TextOr(pDisease->GetName()), 0);
                }
                break;
            case kDataBaseTypes:
                for (int i = 0; i < m_pGame->m_MonsterTypeTable.GetBaseMonsterTypeCount(); ++i)
                {
                    const CBaseMonsterType* pBase = m_pGame->m_MonsterTypeTable.GetBaseMonsterTypeAt(i);
                    if (pBase && pBase->m_nKind != kMonsterKindCityNpc)
                        m_data.AddItem(pBase->GetId().GetName(), TextOr(pBase->GetName()), 0);
                }
                break;
            default:
                break;
            }
        }
        m_data.UpdateLayout(0);
        if (IsIdList(data))
        {
            // Tries to keep the entry's id. If the list lacks it, the first record is selected,
            // and the argument is then written back from the selection so that list and entry
            // agree.
            m_data.SelectByKey(TextOr(m_pEntry->GetArgument()));
            if (m_data.m_items.GetCount() > 0 &&
                strcmp(m_data.GetSelectedKey(), TextOr(m_pEntry->GetArgument())))
                m_data.SetSelection(0);
            m_pEntry->SetArgument(m_data.GetSelectedKey());
            m_pEntry->m_nSubIndex = 0;
        }
        else
        {
            // The same for numbered data. With a sub index of 7 left from another kind, the three
            // creature types have no match, so the first is selected and the sub index becomes 1.
            m_data.SelectByValue(m_pEntry->m_nSubIndex);
            if (m_data.m_items.GetCount() > 0 && m_data.GetSelectedValue() != m_pEntry->m_nSubIndex)
                m_data.SetSelection(0);
            m_pEntry->m_nSubIndex = static_cast<uint8_t>(m_data.GetSelectedValue());
            m_pEntry->SetArgument(nullptr);
        }
        m_data.ScrollToSelection();
        ShowDataRow(1);
    }

    // Takes the offset off before the range is applied, then adds it again if the new kind uses
    // it. A stored 125 becomes 25: a kind with a maximum of 20 and no offset stores 20, while an
    // offset kind with a maximum of 100 stores 125 again. Exactly 100 is left alone, as it is a
    // full strength without offset; the lowest offset value is 101.
    int nValue = m_pEntry->m_nMagnitudeBase;
    if (nValue > kValueOffset)
        nValue -= kValueOffset;
    nValue = std::clamp(nValue, m_nMinValue, m_nMaxValue);
    m_pEntry->m_nMagnitudeBase = static_cast<int16_t>(nValue + (m_bOffsetValue ? kValueOffset : 0));
    ShowValueRow(m_bValueShown);
    if (m_bValueShown)
        ShowValue();
    else
        m_pEntry->m_nMagnitudeBase = 1;
}

void CEnchantEffectForm::ShowDataRow(int bShow)
{
    ShowWidgets({&m_dataLabel, &m_data, &m_dataUp, &m_dataDown}, bShow);
}

void CEnchantEffectForm::ShowValueRow(int bShow)
{
    ShowWidgets(
        {&m_valueLabel, &m_value, &m_valueFrame, &m_valueUp, &m_valueDown, &m_valueFastUp, &m_valueFastDown},
        bShow);
}

// Undoes the offset that KindSetup and ChangeValue add. The result is right only while
// m_bOffsetValue belongs to the entry's current kind, so KindSetup has to follow every change of
// kind.
int CEnchantEffectForm::ShownValue() const
{
    return m_pEntry->m_nMagnitudeBase - (m_bOffsetValue ? kValueOffset : 0);
}

void CEnchantEffectForm::ShowValue()
{
    ShowNumber(m_value, ShownValue(), m_nMinValue, m_nMaxValue, {&m_valueUp, &m_valueFastUp},
               {&m_valueDown, &m_valueFastDown});
}

void CEnchantEffectForm::ChangeValue(int nDelta)
{
    // The range applies to the shown value, so the offset is added after the clamp. For an offset
    // kind with a maximum of 100, a stored 195 is shown as 95; a step of 10 gives 105, which is
    // cut to 100 and stored as 200.
    const int nValue = std::clamp(ShownValue() + nDelta, m_nMinValue, m_nMaxValue);
    m_pEntry->m_nMagnitudeBase = static_cast<int16_t>(nValue + (m_bOffsetValue ? kValueOffset : 0));
    ShowValue();
    UpdateNeeded();
    Invalidate();
}

void CEnchantEffectForm::ChooseKind()
{
    // Choosing the current kind again returns early, so the data list is not refilled for nothing.
    if (m_kinds.m_nSelection < 0 || m_kinds.GetSelectedValue() == m_pEntry->m_nKind)
        return;
    m_pEntry->m_nKind = static_cast<uint8_t>(m_kinds.GetSelectedValue());
    KindSetup();
    UpdatePageButtons(m_data, m_dataUp, m_dataDown);
    UpdateNeeded();
    Invalidate();
}

void CEnchantEffectForm::ChooseData()
{
    if (m_data.m_nSelection < 0)
        return;
    const KindRow* pRow = FindKindRow(m_pEntry->m_nKind);
    const bool bIds = pRow && IsIdList(pRow->data);
    const bool bSameValue = m_data.GetSelectedValue() == m_pEntry->m_nSubIndex;
    // For an id list the choice lives in the argument, so the keys must match as well before the
    // command is ignored. For a numbered list the sub index is enough.
    if (bSameValue && (!bIds || strcmp(m_data.GetSelectedKey(), TextOr(m_pEntry->GetArgument())) == 0))
        return;
    m_pEntry->m_nSubIndex = static_cast<uint8_t>(m_data.GetSelectedValue());
    m_pEntry->SetArgument(m_data.GetSelectedKey());
    UpdateNeeded();
    Invalidate();
}

// Computes the storage from the working entry, so it has to run after the mode, kind, data or
// strength has been changed, not before.
void CEnchantEffectForm::UpdateNeeded()
{
    CGameString text;
    text.Format("%d", NeededStorage(m_pGame, *m_pEntry, m_nUsage));
    SetGlyphText(m_needed, text);
}

int CEnchantEffectForm::OnCommand(uint16_t nCommand)
{
    if (!m_pEntry)
        return 0;
    // A record of the list that the editor removed meanwhile leaves it, which is built again, and Ok does
    // nothing else.
    if (nCommand == kKeyOk && m_pGame && NamesARemovedRecord(*m_pGame, *m_pEntry))
    {
        // If the list still has records, the entry takes the first of them. The user sees the
        // replacement and has to press Ok again to accept it.
        KindSetup();
        UpdatePageButtons(m_data, m_dataUp, m_dataDown);
        Invalidate();
        return 0;
    }
    switch (nCommand)
    {
    case kKeyOk:
    case kKeyBack:
        // The form does not close itself. The parent ends it and, after Ok, copies the working
        // entry.
        return m_pParent ? m_pParent->OnCommand(nCommand) : 0;
    case kKeyKinds:
        ChooseKind();
        break;
    case kKeyKindsUp:
    case kKeyKindsDown:
        TurnPage(m_kinds, nCommand == kKeyKindsUp, m_kindsUp, m_kindsDown);
        break;
    case kKeyValueUp:
        ChangeValue(1);
        break;
    case kKeyValueDown:
        ChangeValue(-1);
        break;
    case kKeyValueFastUp:
        ChangeValue(10);
        break;
    case kKeyValueFastDown:
        ChangeValue(-10);
        break;
    case kKeyConstant:
    case kKeyStrike:
    {
        const uint8_t nMode = nCommand == kKeyConstant ? kEffectModeConstant : kEffectModeOnHit;
        // Pressing the active mode again changes nothing. After a real change the kind survives if
        // the new mode lists it too.
        if (m_pEntry->m_nMode != nMode)
        {
            m_pEntry->m_nMode = nMode;
            UsageModeStep();
            // The kind may have changed with the mode: the needed storage follows at once.
            UpdateNeeded();
            Invalidate();
        }
        break;
    }
    case kKeyData:
        ChooseData();
        break;
    case kKeyDataUp:
    case kKeyDataDown:
        TurnPage(m_data, nCommand == kKeyDataUp, m_dataUp, m_dataDown);
        // Takes over the selection in case the page turn moved it; if it did not move, ChooseData
        // returns without a change.
        ChooseData();
        break;
    default:
        break;
    }
    return 0;
}
