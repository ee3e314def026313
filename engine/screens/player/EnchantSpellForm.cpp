/*
 * Runs a dialog in which one cast-spell effect is tuned and its storage cost is kept in view.
 * Setup copies the caller's entry into m_pEntry, and from then on the handlers write to that copy
 * and redraw from it, so it is the single source for the spell id, the charges and the skill
 * level. A command changes the entry, refreshes the matching number and ends in UpdateNeeded. OK
 * and Back are handed to the parent form, which can fetch the result with GetEntry. Setup has to
 * come first: until it has run, Reposition and OnCommand do nothing.
 */
#include "engine/screens/player/EnchantSpellForm.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/player/EnchantFormParts.h"
#include "engine/world/EffectList.h"
#include "engine/world/SpellTable.h"

#include <algorithm>
#include <cstring>

using namespace enchant_parts;

namespace
{
// The numbers serve twice: as item keys when a widget is placed from the layout, and as the
// command values that OnCommand switches on. OK and Back also reach the parent under these values,
// so the parent must use the same ones.
enum EKey : uint16_t
{
    kKeyFrame = 19,
    kKeyTitle = 16,
    kKeySpellsLabel = 236,
    kKeySpells = 215,
    kKeySpellsUp = 241,
    kKeySpellsDown = 242,
    kKeyChargesLabel = 237,
    kKeyChargesFrame = 251,
    kKeyCharges = 239,
    kKeyChargesUp = 243,
    kKeyChargesDown = 244,
    kKeySkillLabel = 238,
    kKeySkillFrame = 252,
    kKeySkill = 240,
    kKeySkillUp = 245,
    kKeySkillDown = 246,
    kKeySkillFastUp = 253,
    kKeySkillFastDown = 254,
    kKeyNeededLabel = 247,
    kKeyNeeded = 248,
    kKeyAvailableLabel = 249,
    kKeyAvailable = 250,
    kKeyOk = 25,
    kKeyBack = 26,
};

// FillSpells walks the player's spell lists by school number over this closed range.
constexpr int kFirstSchool = 1;
constexpr int kLastSchool = 6;
constexpr int kMaxCharges = 100;
constexpr int kMaxSkill = 100;
constexpr int kSkillStep = 10;
} // namespace

// Constructor and destructor are defined here because the header only declares CEffect, and
// unique_ptr needs the complete type to delete it.
CEnchantSpellForm::CEnchantSpellForm() = default;
CEnchantSpellForm::~CEnchantSpellForm() = default;

void CEnchantSpellForm::Setup(CEffect* pEntry, int32_t nAvailable, CNpcType* pEnchanter, int32_t bScroll)
{
    // A fresh entry each time, so nothing of the previous use survives; with a null pEntry the
    // dialog starts from a default one. Pointers from an earlier GetEntry end here.
    m_pEntry = std::make_unique<CEffect>();
    if (pEntry)
        m_pEntry->CopyFrom(*pEntry);
    m_nAvailable = nAvailable;
    m_pEnchanter = pEnchanter;
    // Must be set before Build, which hides the charges row for a scroll and computes the needed
    // storage by this flag.
    m_bScroll = bScroll ? 1 : 0;
    m_pEntry->m_nMode = kEffectModeCastSpell;
    m_pEntry->m_nKind = kEffectCastSpell;
    // For a cast-spell entry the base magnitude holds the charges and the magnitude per level
    // holds the skill. Both are raised to at least 1, the lower bound of the two number fields, so
    // a new entry opens at 1 and 1.
    m_pEntry->m_nMagnitudeBase = std::max<int16_t>(m_pEntry->m_nMagnitudeBase, 1);
    m_pEntry->m_nMagnitudePerLevel = std::max<int16_t>(m_pEntry->m_nMagnitudePerLevel, 1);
    // Needs m_pEntry: Build ends in FillSpells, which reads the entry's spell id to choose the
    // row.
    Build();
    m_pEntry->SetArgument(m_spells.GetSelectedKey());
    if (!m_bScroll)
        ShowCharges();
    ShowSkill();
    UpdateNeeded();
    Invalidate();
    ResetInputTick();
}

void CEnchantSpellForm::Reposition()
{
    // Before the first Setup there is no entry, and Build would dereference it.
    if (!m_pEntry)
        return;
    // Build refills the list and chooses the row anew, so the selection and the visibility of the
    // skill row are saved first and put back afterwards.
    const int nSelection = m_spells.m_nSelection;
    const int bSkillShown = m_skill.IsVisible() ? 1 : 0;
    Build();
    ShowSkillRows(bSkillShown);
    m_spells.SetSelection(nSelection);
    m_spells.ScrollToSelection();
    // The entry is taken from the restored row again, because FillSpells has meanwhile written its
    // own choice into it.
    m_pEntry->SetArgument(m_spells.GetSelectedKey());
    if (!m_bScroll)
        ShowCharges();
    ShowSkill();
    UpdateNeeded();
    // A dialog open on top of this one has to follow the new position too.
    if (m_pModal)
        m_pModal->Reposition();
}

void CEnchantSpellForm::Build()
{
    StartCentredBuild(*this, kLayoutFormEnchantSpell);
    auto place = [this](CGameWidget& widget, int nKey)
    { return PlaceWidget(widget, kLayoutFormEnchantSpell, nKey); };
    auto label = [&](CGameLabel& widget, int nKey, const char* pText)
    {
        place(widget, nKey);
        SetupTextLabel(widget, pText);
    };

    PlaceDialogFrame(place, m_pGame, m_frame, kKeyFrame);
    PlaceTitle(place, m_title, kKeyTitle, "Enchant entry");
    label(m_spellsLabel, kKeySpellsLabel, "Spells:");
    place(m_spells, kKeySpells);
    SetupList(m_spells);
    PlaceArrows(place, m_pGame, m_spellsUp, kKeySpellsUp, m_spellsDown, kKeySpellsDown);

    label(m_chargesLabel, kKeyChargesLabel, "Charges:");
    PlaceNumberField(place, m_pGame, m_chargesFrame, kKeyChargesFrame, m_charges, kKeyCharges);
    PlaceArrows(place, m_pGame, m_chargesUp, kKeyChargesUp, m_chargesDown, kKeyChargesDown);
    // The widgets are placed in either case and then hidden for a scroll, which has no charges to
    // set.
    if (m_bScroll)
        ShowWidgets({&m_chargesLabel, &m_chargesFrame, &m_charges, &m_chargesUp, &m_chargesDown}, 0);

    label(m_skillLabel, kKeySkillLabel, "Skill:");
    PlaceNumberField(place, m_pGame, m_skillFrame, kKeySkillFrame, m_skill, kKeySkill);
    PlaceArrows(place, m_pGame, m_skillUp, kKeySkillUp, m_skillDown, kKeySkillDown);
    PlaceFastArrows(place, m_pGame, m_skillFastUp, kKeySkillFastUp, m_skillFastDown, kKeySkillFastDown);

    PlaceLabelAndValue(place, m_neededLabel, kKeyNeededLabel, "Needed enchant storage:", m_needed,
                       kKeyNeeded);
    PlaceLabelAndValue(place, m_availableLabel, kKeyAvailableLabel,
                       "Available enchant storage:", m_availableValue, kKeyAvailable);
    PlaceOkBack(place, m_pGame, m_ok, kKeyOk, m_back, kKeyBack);

    // Comes after the labels and arrows are placed, since it writes the storage values, updates
    // the page buttons and shows or hides the skill row.
    FillSpells();
    m_bReady = 1;
}

void CEnchantSpellForm::FillSpells()
{
    m_spells.ResetContent();
    const CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    // The player is tested in the loop condition, so without a game or player the list just stays
    // empty.
    for (int nSchool = kFirstSchool; pPlayer && nSchool <= kLastSchool; ++nSchool)
    {
        const CGameArray<CSpell>* pList = pPlayer->GetSpellList(nSchool);
        for (int i = 0; pList && i < pList->GetCount(); ++i)
        {
            const CSpell* pSpell = pList->GetAt(i);
            // The row key is the spell id, which later goes into the entry as its argument; the
            // name is only what the player reads.
            m_spells.AddItem(pSpell->GetId().GetName(), pSpell->m_pName ? pSpell->m_pName : "", 0);
        }
    }
    m_spells.UpdateLayout(0);
    const char* pArgument = m_pEntry->GetArgument();
    m_spells.SelectByKey(pArgument ? pArgument : "");
    // If the entry names no spell, or one that is not in the list, the first row is taken. An
    // entry for a spell the player has lost thus moves to row 0, while an empty list is left
    // without this fallback.
    if (m_spells.m_items.GetCount() > 0 && (!pArgument || strcmp(m_spells.GetSelectedKey(), pArgument) != 0))
        m_spells.SetSelection(0);
    m_pEntry->SetArgument(m_spells.GetSelectedKey());
    m_spells.ScrollToSelection();
    TakeSpell();
    UpdatePageButtons(m_spells, m_spellsUp, m_spellsDown);
    CGameString text;
    text.Format("%u", m_nAvailable);
    SetGlyphText(m_availableValue, text);
}

void CEnchantSpellForm::TakeSpell()
{
    m_pEntry->SetArgument(m_spells.GetSelectedKey());
    // The entry holds only an id, so the record is looked up to learn whether the skill matters.
    // The skill row is hidden otherwise, but the stored level stays in the entry.
    const CSpell* pSpell = m_pGame ? m_pGame->m_spells.FindById(m_pEntry->GetArgument()) : nullptr;
    ShowSkillRows(pSpell && pSpell->DependsOnSkill() ? 1 : 0);
    UpdateNeeded();
}

void CEnchantSpellForm::ShowSkillRows(int bShow)
{
    ShowWidgets(
        {&m_skillLabel, &m_skillFrame, &m_skill, &m_skillUp, &m_skillDown, &m_skillFastUp, &m_skillFastDown},
        bShow);
}

void CEnchantSpellForm::ShowCharges()
{
    ShowNumber(m_charges, m_pEntry->m_nMagnitudeBase, 1, kMaxCharges, {&m_chargesUp}, {&m_chargesDown});
}

void CEnchantSpellForm::ShowSkill()
{
    ShowNumber(m_skill, m_pEntry->m_nMagnitudePerLevel, 1, kMaxSkill, {&m_skillUp, &m_skillFastUp},
               {&m_skillDown, &m_skillFastDown});
}

void CEnchantSpellForm::ChangeCharges(int nDelta)
{
    if (m_bScroll)
        return;
    // The sum is clamped as an int before it is narrowed to 16 bits: 100 + 1 gives 100, and 1 - 1
    // gives 1.
    m_pEntry->m_nMagnitudeBase =
        static_cast<int16_t>(std::clamp(m_pEntry->m_nMagnitudeBase + nDelta, 1, kMaxCharges));
    ShowCharges();
    UpdateNeeded();
}

void CEnchantSpellForm::ChangeSkill(int nLevel)
{
    // Takes the new level itself, not a difference as ChangeCharges does, so that the fast arrows
    // can name an end of the range directly.
    m_pEntry->m_nMagnitudePerLevel = static_cast<int16_t>(std::clamp(nLevel, 1, kMaxSkill));
    ShowSkill();
    UpdateNeeded();
}

void CEnchantSpellForm::UpdateNeeded()
{
    CGameString text;
    // The usage tells NeededStorage whether the entry is priced for a scroll or a wand, so this
    // must run again after each change to the spell, the charges or the skill.
    text.Format("%u", NeededStorage(m_pGame, *m_pEntry, m_bScroll ? kUsageScroll : kUsageWand));
    SetGlyphText(m_needed, text);
    Invalidate();
}

int CEnchantSpellForm::OnCommand(uint16_t nCommand)
{
    if (!m_pEntry)
        return 0;
    const int nLevel = m_pEntry->m_nMagnitudePerLevel;
    switch (nCommand)
    {
    case kKeyOk:
    {
        const char* pArgument = m_pEntry->GetArgument();
        // A spell that the player no longer knows (the test player dialog took it away) leaves the list,
        // which is built again, and nothing else happens.
        if (pArgument && *pArgument && m_pGame &&
            !m_pGame->GetPlayer()->KnowsSpellRecord(m_pGame->m_spells.FindById(pArgument)))
        {
            FillSpells();
            Invalidate();
            return 0;
        }
        // With no spell in the entry there is nothing to enchant, so OK is reported to the parent
        // as Back.
        return m_pParent ? m_pParent->OnCommand(pArgument && *pArgument ? kKeyOk : kKeyBack) : 0;
    }
    case kKeyBack:
        return m_pParent ? m_pParent->OnCommand(kKeyBack) : 0;
    case kKeySpells:
        TakeSpell();
        break;
    case kKeySpellsUp:
    case kKeySpellsDown:
        TurnPage(m_spells, nCommand == kKeySpellsUp, m_spellsUp, m_spellsDown);
        // The page turn may leave another row selected, so the entry is read from the list again.
        TakeSpell();
        break;
    case kKeyChargesUp:
        ChangeCharges(1);
        break;
    case kKeyChargesDown:
        ChangeCharges(-1);
        break;
    case kKeySkillUp:
        ChangeSkill(nLevel + 1);
        break;
    case kKeySkillDown:
        ChangeSkill(nLevel - 1);
        break;
    case kKeySkillFastUp:
        // Steps by 10 and stops at the end: 85 goes to 95, 95 goes to 100. From 1 it reaches 11,
        // not 10.
        ChangeSkill(nLevel > kMaxSkill - kSkillStep ? kMaxSkill : nLevel + kSkillStep);
        break;
    case kKeySkillFastDown:
        // The same downwards: 15 goes to 5, while 10 or less goes to 1, never to 0.
        ChangeSkill(nLevel <= kSkillStep ? 1 : nLevel - kSkillStep);
        break;
    default:
        break;
    }
    return 0;
}
