/*
 * Builds, fills and operates three sub-pages of the inventory screen, each a list with a text
 * panel beside it. The Fill methods load a list from the player, then show the description of the
 * selected row and set the page buttons, in that order. OnStatusListCommand takes the commands of
 * all three pages and finds the page by its table of keys. The effects page is further steered by
 * m_nEffectsFilter, which decides both the rows and the lines of text under a row, so a change of
 * filter goes through SetEffectFilter. Its rows are keyed by effect list number or by disease id,
 * and the description has to tell the two apart.
 */
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/ItemTypeTable.h"

#include <cstdlib>

namespace
{

// Keys of a list sub-page in the order they are added: caption, list frame, list, list up, list down,
// description frame, description, description back, description forward.
enum EListPageKey
{
    kCaption,
    kListFrame,
    kList,
    kListUp,
    kListDown,
    kTextFrame,
    kText,
    kTextBack,
    kTextForward,
    kListPageKeyCount,
};
// The three tables must keep the order of EListPageKey, and no number may occur twice, because a
// command is matched to its page by number alone. They cover 520 to 528, 511 to 519 and 498 to
// 506, and the filter row lies between with 507 to 510.
constexpr int kAbilityKeys[kListPageKeyCount] = {523, 521, 522, 524, 525, 528, 520, 526, 527};
constexpr int kDiseaseKeys[kListPageKeyCount] = {513, 511, 512, 516, 517, 514, 515, 518, 519};
constexpr int kEffectKeys[kListPageKeyCount] = {502, 500, 501, 503, 504, 498, 499, 505, 506};

constexpr int kKeyShowLabel = 510;
// The filter bullets by filter: dynamic, constant, all.
constexpr uint16_t kFilterKeys[3] = {508, 507, 509};
// The first index is 1 when IsSmallKind holds and picks the shorter captions; the second is the
// filter number, as in kFilterKeys.
constexpr const char* kFilterTexts[2][3] = {{"Dynamic only", "Constant only", "All effects"},
                                            {"Dynamic", "Constant", "All"}};
// These values are also the indexes into kFilterKeys, kFilterTexts and the bullets, so they must
// stay 0, 1 and 2 in this order.
constexpr uint32_t kFilterDynamic = 0;
constexpr uint32_t kFilterConstant = 1;
constexpr uint32_t kFilterAll = 2;

constexpr uint16_t kArrowBackPictures = 3220;
constexpr uint16_t kArrowForwardPictures = 3222;
constexpr uint16_t kFrameSet3190 = 3190;
constexpr uint32_t kListBackground = 0x000F14;
constexpr uint32_t kHeadingColour = 0xFFFFFF;
constexpr uint32_t kCaptionColour = 0xC8C8C8;
constexpr uint32_t kCaptionBackground = 0x161616;
constexpr uint32_t kLightText = 0xB4BEC8;
constexpr uint32_t kPaleText = 0xC8C8C8;
constexpr uint32_t kBulletColour = 0xFFFFFF;
constexpr uint32_t kBulletHighlight = 0x96FFFF;
constexpr uint32_t kBulletBackground = 0x585858;
constexpr int kPanelMargin = 2;

// The player's effect lists are numbered from 1, which leaves 0 free as the "no list" answer of
// KindOfKey.
constexpr int kFirstEffectList = 1;
constexpr int kLastEffectList = 24;

// Together with IsDynamicSource this splits the six source kinds into two groups of three without
// overlap. An entry of some other kind would pass only the filter for all effects.
bool IsConstantSource(int nSourceKind)
{
    return nSourceKind == kEffectSourceEquipment || nSourceKind == kEffectSourceDisease ||
           nSourceKind == kEffectSourceAbility;
}

// Also decides in DescribeEffectEntries whether an entry's remaining rounds are printed.
bool IsDynamicSource(int nSourceKind)
{
    return nSourceKind == kEffectSourceItem || nSourceKind == kEffectSourceSpell ||
           nSourceKind == kEffectSourceOther;
}

// Used both to decide which rows are listed and to pick the lines of a description, so a listed
// row has at least one line to show.
bool PassesFilter(const CPlayerEffect& entry, uint32_t nFilter)
{
    if (nFilter == kFilterDynamic)
        return IsDynamicSource(entry.m_nSourceKind);
    if (nFilter == kFilterConstant)
        return IsConstantSource(entry.m_nSourceKind);
    return true;
}

// The effect texts of an ability or a disease at level 0, one per line, digits in the first glyph set.
void DescribeEffects(CGame* pGame, const CEffectOwner& owner, int nUsage, CGameString& text)
{
    text.Empty();
    for (int i = 0; i < owner.GetEffectCount(); ++i)
    {
        const CEffect* pEffect = owner.GetEffect(i);
        if (!pEffect)
            continue;
        CGameString line;
        pEffect->GetText(pGame, nUsage, 0, &line, false, false);
        // The separator goes in front of each later text, so there is no break after the last one.
        // DescribeEffectEntries does it the other way and ends each line with a break.
        if (i > 0)
            text.Append("\r");
        text.Append(line.GetString());
    }
    // Done once over the finished text; callers must not expect plain digits in it afterwards.
    FormatNumberGlyphs(text);
}

// Percentages above 100 and below -100 are stored 100 away from what they mean.
int ShownValue(int nValue)
{
    // Examples: 150 is shown as 50 and -130 as -30, while 100 and -100 lie on the border and stay
    // as they are.
    if (nValue < -100)
        return nValue + 100;
    if (nValue > 100)
        return nValue - 100;
    return nValue;
}

// The name, or the placeholder after reporting the missing record.
const char* NameOrUnknown(const char* pName, const char* pUnknown)
{
    if (pName)
        return pName;
    // The placeholder doubles as the report text, so the halt and the screen name the same kind of
    // missing record.
    DebugHalt(pUnknown);
    return pUnknown;
}

// 1..24 for a key that is a kind number, else 0.
int KindOfKey(const char* pKey)
{
    // Testing for a digit first rejects the blanks and signs that strtol would accept.
    if (!pKey || *pKey < '0' || *pKey > '9')
        return 0;
    char* pEnd = nullptr;
    const long nKind = std::strtol(pKey, &pEnd, 10);
    // The whole key must be the number: "7" gives 7, but "7a", "0" and "25" give 0. A number too
    // long for strtol comes back as the largest long and is rejected by the upper bound.
    if (*pEnd != 0 || nKind < kFirstEffectList || nKind > kLastEffectList)
        return 0;
    return static_cast<int>(nKind);
}

} // namespace

// Building

void CInventoryScreen::BuildStatusListPage(CStatusListPage& page, const int* pKeys, const char* pCaption,
                                           uint32_t nListColour, uint32_t nBodyColour)
{
    // Here and below, a widget is set up only when Place succeeds for its key, so one that could
    // not be placed is skipped and the rest of the page is still built.
    if (Place(page.m_caption, pKeys[kCaption]))
        page.m_caption.Setup(pCaption, kLabelLeft, 1, kCaptionColour, kCaptionBackground);
    if (Place(page.m_listFrame, pKeys[kListFrame]))
        page.m_listFrame.SetFrame(CFramePieces{UiPictures(m_pGame, kFrameSet3190)}, 0, 0, kFrameSidesAll);
    if (Place(page.m_list, pKeys[kList]))
    {
        // The list and its text panel share one background colour; the text colours come from the
        // caller, as they differ between the pages.
        page.m_list.SetFont(1, nListColour, kListBackground, nullptr);
        page.m_list.m_bBackground = 1;
        page.m_list.m_bFrame = 1;
    }
    if (Place(page.m_listUp, pKeys[kListUp]))
        SetPictures(page.m_listUp, kArrowBackPictures, 0, 1);
    if (Place(page.m_listDown, pKeys[kListDown]))
        SetPictures(page.m_listDown, kArrowForwardPictures, 0, 1);
    if (Place(page.m_textFrame, pKeys[kTextFrame]))
        page.m_textFrame.SetFrame(CFramePieces{UiPictures(m_pGame, kFrameSet3190)}, 0, 0, kFrameSidesAll);
    if (Place(page.m_text, pKeys[kText]))
    {
        page.m_text.Setup(2, kHeadingColour, 1, nBodyColour, kListBackground, 1, kPanelMargin, kPanelMargin,
                          kHeadingColour, kHeadingColour);
        page.m_text.m_bTwoLineHeading = 0;
    }
    if (Place(page.m_textBack, pKeys[kTextBack]))
        SetPictures(page.m_textBack, kArrowBackPictures, 0, 1);
    if (Place(page.m_textForward, pKeys[kTextForward]))
        SetPictures(page.m_textForward, kArrowForwardPictures, 0, 1);
}

void CInventoryScreen::BuildAbilitiesPage()
{
    BuildStatusListPage(m_abilitiesPage, kAbilityKeys, "Abilities:", kLightText, kLightText);
}

void CInventoryScreen::BuildDiseasesPage()
{
    BuildStatusListPage(m_diseasesPage, kDiseaseKeys, "Diseases:", kLightText, kPaleText);
}

void CInventoryScreen::BuildEffectsPage()
{
    BuildStatusListPage(m_effectsPage, kEffectKeys, "Active effects:", kPaleText, kPaleText);
    if (Place(m_effectsShowLabel, kKeyShowLabel))
        m_effectsShowLabel.Setup("Show:", kLabelLeft, 1, kCaptionColour, kCaptionBackground);
    // Chooses the caption row for the bullets, long for 0 and short for 1.
    const int nKind = IsSmallKind() ? 1 : 0;
    for (uint32_t i = 0; i < 3; ++i)
    {
        CGameBulletItem& bullet = m_effectFilterBullets[i];
        if (Place(bullet, kFilterKeys[i]))
            bullet.Setup(kFilterTexts[nKind][i], kFilterKeys[i], 1, kBulletColour, kBulletHighlight,
                         kBulletBackground, 0);
        // The marks are set from the stored filter, which building does not change, so the
        // player's choice outlives a rebuild of the page.
        bullet.SetChecked(i == m_nEffectsFilter);
    }
}

// Page buttons

void CInventoryScreen::UpdateStatusListButtons(CStatusListPage& page)
{
    // Call this after anything that scrolls or refills the list, since the arrows do not follow by
    // themselves.
    const CGameListBox& list = page.m_list;
    page.m_listUp.Enable(list.m_nFirstShown != 0);
    // The sum is made in 64 bits so that it cannot overflow. With 8 rows a page and 10 items, Down
    // is on at first row 0 (8 < 10) and off at first row 2 (10 < 10 fails).
    page.m_listDown.Enable(int64_t{list.m_nFirstShown} + list.m_nRowsPerPage < list.m_items.GetCount());
}

void CInventoryScreen::UpdateStatusTextButtons(CStatusListPage& page)
{
    const CGameTextPanel& text = page.m_text;
    page.m_textBack.Enable(text.m_nCurrentPage > 0);
    // Pages count from 0: of three pages, page 2 is the last, as 3 < 3 fails. A text without pages
    // turns both buttons off.
    page.m_textForward.Enable(text.m_nCurrentPage + 1 < text.m_pages.GetCount());
}

// Returns true when the command belongs to one of these pages, even if it changed nothing, and
// false when it matches none of their keys.
bool CInventoryScreen::OnStatusListCommand(uint16_t nCommand)
{
    for (uint32_t i = 0; i < 3; ++i)
    {
        if (nCommand == kFilterKeys[i])
        {
            SetEffectFilter(i);
            return true;
        }
    }
    // Joins each page with its keys and the method that describes its selected row, so one loop
    // serves all three. The page is held by reference, so the actions below work on the screen's
    // own widgets.
    struct ListPage
    {
        CStatusListPage& page;
        const int* pKeys;
        void (CInventoryScreen::*pDescribe)();
    };
    const ListPage pages[] = {{m_abilitiesPage, kAbilityKeys, &CInventoryScreen::ShowAbilityDescription},
                              {m_diseasesPage, kDiseaseKeys, &CInventoryScreen::ShowDiseaseDescription},
                              {m_effectsPage, kEffectKeys, &CInventoryScreen::ShowEffectDescription}};
    for (const ListPage& entry : pages)
    {
        CStatusListPage& page = entry.page;
        // The list's own key arrives as a command when a row is chosen, and the text beside it
        // must then follow.
        if (nCommand == entry.pKeys[kList])
        {
            (this->*entry.pDescribe)();
        }
        else if (nCommand == entry.pKeys[kListUp] || nCommand == entry.pKeys[kListDown])
        {
            if (nCommand == entry.pKeys[kListUp])
                page.m_list.PageUp();
            else
                page.m_list.PageDown();
            // After scrolling, the arrows are set for the new first row, and the description is
            // written again in case the selection moved along.
            UpdateStatusListButtons(page);
            (this->*entry.pDescribe)();
        }
        else if (nCommand == entry.pKeys[kTextBack] || nCommand == entry.pKeys[kTextForward])
        {
            const int nPage = page.m_text.m_nCurrentPage + (nCommand == entry.pKeys[kTextBack] ? -1 : 1);
            // A step before page 0 or past the last page is dropped; the buttons are refreshed
            // either way.
            if (nPage >= 0 && nPage < page.m_text.m_pages.GetCount())
            {
                page.m_text.m_nCurrentPage = nPage;
                page.m_text.Invalidate();
            }
            UpdateStatusTextButtons(page);
        }
        else
        {
            // Not a key of this page, so the next one is tried; the other branches fall through to
            // the return below.
            continue;
        }
        return true;
    }
    return false;
}

// Abilities and diseases

void CInventoryScreen::FillAbilityList()
{
    CGameListBox& list = m_abilitiesPage.m_list;
    list.ResetContent();
    if (m_pGame)
    {
        const CGameArray<CAbility>& abilities = m_pGame->GetPlayer()->m_abilities;
        for (int i = 0; i < abilities.GetCount(); ++i)
        {
            // The id is the row key and the name the visible text. The description is later looked
            // up by this id.
            if (const CAbility* pAbility = abilities.GetAt(i))
                list.AddItem(pAbility->GetId().GetName(), TextOrEmpty(pAbility->GetName()), 0);
        }
    }
    // The layout is updated before the description and the buttons, which read the selection, the
    // first row and the rows per page from the list.
    list.UpdateLayout(0);
    ShowAbilityDescription();
    UpdateStatusListButtons(m_abilitiesPage);
}

void CInventoryScreen::FillDiseaseList()
{
    CGameListBox& list = m_diseasesPage.m_list;
    list.ResetContent();
    if (m_pGame)
    {
        const CGameArray<CDisease>& diseases = m_pGame->GetPlayer()->m_diseases;
        for (int i = 0; i < diseases.GetCount(); ++i)
        {
            if (const CDisease* pDisease = diseases.GetAt(i))
                list.AddItem(pDisease->GetId().GetName(), TextOrEmpty(pDisease->GetName()), 0);
        }
    }
    // The same closing order as in FillAbilityList: layout, description, list buttons.
    list.UpdateLayout(0);
    ShowDiseaseDescription();
    UpdateStatusListButtons(m_diseasesPage);
}

void CInventoryScreen::ShowAbilityDescription()
{
    CGameString text;
    const char* pHeading = "";
    const CGameListBox& list = m_abilitiesPage.m_list;
    // The record comes from the game's ability table by id, not from the player's array that
    // filled the list. With no selected row or no such record, the heading and the text stay
    // empty, which clears the panel.
    const CAbility* pAbility =
        m_pGame && list.m_nSelection >= 0 ? m_pGame->m_abilities.FindById(list.GetSelectedKey()) : nullptr;
    if (pAbility)
    {
        DescribeEffects(m_pGame, *pAbility, kUsageAbility, text);
        pHeading = TextOrEmpty(pAbility->GetName());
    }
    m_abilitiesPage.m_text.SetText(pHeading, text.GetString(), 0, 0);
    // New text can have another number of pages, so its buttons are set again after SetText.
    UpdateStatusTextButtons(m_abilitiesPage);
}

void CInventoryScreen::ShowDiseaseDescription()
{
    CGameString text;
    const char* pHeading = "";
    const CGameListBox& list = m_diseasesPage.m_list;
    // Works like ShowAbilityDescription, with the game's disease table and the usage for diseases.
    const CDisease* pDisease =
        m_pGame && list.m_nSelection >= 0 ? m_pGame->m_diseases.FindById(list.GetSelectedKey()) : nullptr;
    if (pDisease)
    {
        DescribeEffects(m_pGame, *pDisease, kUsageDisease, text);
        pHeading = TextOrEmpty(pDisease->GetName());
    }
    m_diseasesPage.m_text.SetText(pHeading, text.GetString(), 0, 0);
    UpdateStatusTextButtons(m_diseasesPage);
}

// Active effects

void CInventoryScreen::SetEffectFilter(uint32_t nFilter)
{
    // An unknown filter number falls back to dynamic, so the stored value is always a valid index
    // for the bullets.
    m_nEffectsFilter = nFilter <= kFilterAll ? nFilter : kFilterDynamic;
    for (uint32_t i = 0; i < 3; ++i)
        m_effectFilterBullets[i].SetChecked(i == m_nEffectsFilter);
    // The rows depend on the filter, so the list is filled again, which also renews the
    // description and the buttons.
    FillEffectList();
}

void CInventoryScreen::FillEffectList()
{
    CGameListBox& list = m_effectsPage.m_list;
    list.ResetContent();
    if (m_pGame)
    {
        const CPlayer* pPlayer = m_pGame->GetPlayer();
        for (int nList = kFirstEffectList; nList <= kLastEffectList; ++nList)
        {
            const CGameArray<CPlayerEffect>* pEntries = pPlayer->GetEffectList(nList);
            bool bListed = false;
            // Stops at the first entry that passes: a row stands for a whole effect list, however
            // many entries it has, and lists without a passing entry get no row.
            for (int i = 0; pEntries && i < pEntries->GetCount() && !bListed; ++i)
            {
                const CPlayerEffect* pEntry = pEntries->GetAt(i);
                bListed = pEntry && PassesFilter(*pEntry, m_nEffectsFilter);
            }
            if (!bListed)
                continue;
            CGameString key;
            // The list number is written as plain digits, which KindOfKey turns back into a
            // number: list 7 gets the key "7".
            key.Format("%u", static_cast<uint32_t>(nList));
            list.AddItem(key.GetString(), pPlayer->GetEffectListName(nList), 0);
        }
        // Diseases count as a constant source, so they get rows of their own under the constant
        // filter and the filter for all, after the effect lists.
        if (m_nEffectsFilter != kFilterDynamic)
        {
            for (int i = 0; i < pPlayer->m_diseases.GetCount(); ++i)
            {
                if (const CDisease* pDisease = pPlayer->m_diseases.GetAt(i))
                    list.AddItem(pDisease->GetId().GetName(), TextOrEmpty(pDisease->GetName()), 0);
            }
        }
    }
    list.UpdateLayout(0);
    ShowEffectDescription();
    UpdateStatusListButtons(m_effectsPage);
}

void CInventoryScreen::ShowEffectDescription()
{
    CGameTextPanel& panel = m_effectsPage.m_text;
    const CGameListBox& list = m_effectsPage.m_list;
    if (!m_pGame || list.m_nSelection < 0)
    {
        // Without a selected row, as in an empty list, the panel is cleared so that no old text
        // remains.
        panel.SetText("", "", 0, 0);
        UpdateStatusTextButtons(m_effectsPage);
        return;
    }
    const char* pKey = list.GetSelectedKey();
    CGameString text;
    // Mirrors the condition in FillEffectList: disease rows exist only under these filters. The
    // disease table is asked first, so a disease whose id looked like a number would win over the
    // effect list of that number.
    if (m_nEffectsFilter != kFilterDynamic)
    {
        if (const CDisease* pDisease = m_pGame->m_diseases.FindById(pKey))
        {
            DescribeEffects(m_pGame, *pDisease, kUsageDisease, text);
            panel.SetText(TextOrEmpty(pDisease->GetName()), text.GetString(), 0, 0);
            UpdateStatusTextButtons(m_effectsPage);
            return;
        }
    }
    // 0 means the key is no list number; the heading and the text then stay empty.
    const int nList = KindOfKey(pKey);
    if (nList != 0)
        DescribeEffectEntries(nList, text);
    // DescribeEffectEntries leaves its digits plain, so they are converted here. The disease
    // branch above has returned by now, and its text was already converted in DescribeEffects.
    FormatNumberGlyphs(text);
    panel.SetText(nList != 0 ? m_pGame->GetPlayer()->GetEffectListName(nList) : "", text.GetString(), 0, 0);
    UpdateStatusTextButtons(m_effectsPage);
}

void CInventoryScreen::DescribeEffectEntries(int nList, CGameString& text) const
{
    text.Empty();
    if (!m_pGame)
        return;
    CGame* pGame = m_pGame;
    const CPlayer* pPlayer = pGame->GetPlayer();
    const CGameArray<CPlayerEffect>* pEntries = pPlayer->GetEffectList(nList);
    for (int i = 0; pEntries && i < pEntries->GetCount(); ++i)
    {
        const CPlayerEffect* pEntry = pEntries->GetAt(i);
        // The same test that decided about the row, so entries hidden by the filter are missing
        // from the text as well.
        if (!pEntry || !PassesFilter(*pEntry, m_nEffectsFilter))
            continue;
        const int nValue = pEntry->m_nMagnitude;
        // Point values are printed from nValue as stored, percentages from nShown with the offset
        // of 100 taken off. A new case must pick the one that fits its unit.
        const int nShown = ShownValue(nValue);
        const char* pArgument = pEntry->GetText();
        // Each case writes only the effect itself; duration and source are added after the switch.
        // For resist magic with a stored 120, three rounds left and a spell named Ward, the line
        // becomes "+20%, 3 rounds, (Ward spell)".
        switch (pEntry->m_nList)
        {
        case kEffectListFortifySkill:
        {
            const int nSkill = pEntry->m_nKey;
            // Skills are numbered from 1, and the range is checked before the table is asked. A
            // number outside it leaves the name null, which is reported and shown as "unknown
            // skill".
            const char* pName =
                nSkill >= 1 && nSkill <= kStatusSkillRows ? pGame->m_skills.GetName(nSkill) : nullptr;
            text.AppendFormat("%+d %s", nValue, NameOrUnknown(pName, "unknown skill"));
            break;
        }
        case kEffectListFortifyAttribute:
        {
            const int nAttribute = pEntry->m_nKey;
            // The same check with the number of attributes as the upper bound.
            const char* pName = nAttribute >= 1 && nAttribute <= kStatusAttributeCount
                                    ? pGame->m_attributes.GetName(nAttribute)
                                    : nullptr;
            text.AppendFormat("%+d %s", nValue, NameOrUnknown(pName, "unknown attribute"));
            break;
        }
        case kEffectListFortifyHp:
        case kEffectListFortifyUnholy:
        case kEffectListFortifyMana:
        case kEffectListFortifyAc:
        case kEffectListFeather:
        case kEffectListFortifyOutfit:
            // The sign is always printed, so 5 appears as "+5" and -3 as "-3".
            text.AppendFormat("%+d", nValue);
            break;
        case kEffectListResistPoison:
        case kEffectListResistParalysis:
        case kEffectListResistMagic:
        case kEffectListResistDiseases:
        case kEffectListFortifyMagic:
        case kEffectListFortifyMelee:
            text.AppendFormat("%+d%%", nShown);
            break;
        case kEffectListResistDisease:
        {
            // These entries carry the id of a disease as their text, not a number in m_nKey; a
            // missing record becomes the placeholder.
            const CDisease* pDisease = pGame->m_diseases.FindById(pArgument);
            text.AppendFormat("%+d%% %s", nShown,
                              NameOrUnknown(pDisease ? pDisease->GetName() : nullptr, "unknown disease"));
            break;
        }
        case kEffectListResistSpell:
        case kEffectListFortifySpell:
        {
            // Here the entry's text is the id of a spell.
            const CSpell* pSpell = pGame->m_spells.FindById(pArgument);
            text.AppendFormat("%+d%% %s", nShown,
                              NameOrUnknown(pSpell ? pSpell->m_pName : nullptr, "unknown spell"));
            break;
        }
        case kEffectListMagicImmunity:
            // Immunity, like paralysis and curse below, is printed without its magnitude.
            text.Append("Immunity");
            break;
        case kEffectListDetectSecrets:
            text.Append("Detect secrets");
            break;
        case kEffectListAlcoholic:
            text.AppendFormat("%u%%", static_cast<uint32_t>(nShown));
            break;
        case kEffectListParalysis:
            text.Append("Paralysis");
            break;
        case kEffectListCurse:
            text.Append("Curse");
            break;
        case kEffectListPoison:
        case kEffectListDamage:
            // The minus sign is part of the format, so the stored sign is dropped first: 4 and -4
            // both give "-4 hp/turn".
            text.AppendFormat("-%u hp/turn", static_cast<uint32_t>(std::abs(nValue)));
            break;
        default:
            // After the report the entry still gets its source and its line break, so the other
            // lines are not disturbed.
            DebugHalt("CInventoryScreen::DescribeEffectEntries: effect kind out of range");
            break;
        }

        const int nSourceKind = pEntry->m_nSourceKind;
        // Rounds are printed only for dynamic sources and only when some are left; constant
        // effects show no duration. One round gives ", 1 round", two give ", 2 rounds".
        if (pEntry->m_nDuration != 0 && IsDynamicSource(nSourceKind))
            text.AppendFormat(", %u round%s", static_cast<uint32_t>(pEntry->m_nDuration),
                              pEntry->m_nDuration == 1 ? "" : "s");
        // The pointer is untyped, and m_nSourceKind alone says what it points to: an item type for
        // equipment and items, otherwise a spell, a disease or an ability. The casts below are
        // valid only while whoever adds an entry sets both fields to match.
        const void* pSource = pEntry->m_pSource;
        switch (nSourceKind)
        {
        case kEffectSourceEquipment:
            text.AppendFormat(
                ", (%s)", TextOrEmpty(pSource ? static_cast<const CItemType*>(pSource)->GetName() : nullptr));
            break;
        case kEffectSourceItem:
            text.AppendFormat(
                ", (%s potion)",
                TextOrEmpty(pSource ? static_cast<const CItemType*>(pSource)->GetName() : nullptr));
            break;
        case kEffectSourceSpell:
            text.AppendFormat(", (%s spell)",
                              TextOrEmpty(pSource ? static_cast<const CSpell*>(pSource)->m_pName : nullptr));
            break;
        case kEffectSourceDisease:
            text.AppendFormat(
                ", (%s disease)",
                TextOrEmpty(pSource ? static_cast<const CDisease*>(pSource)->GetName() : nullptr));
            break;
        case kEffectSourceAbility:
            text.AppendFormat(
                ", (%s ability)",
                TextOrEmpty(pSource ? static_cast<const CAbility*>(pSource)->GetName() : nullptr));
            break;
        case kEffectSourceOther:
            // This source has nothing to name, so the line ends after the value and the rounds.
            break;
        default:
            DebugHalt("CInventoryScreen::DescribeEffectEntries: source kind out of range");
            break;
        }
        // Ends the entry's line, the last one included.
        text.Append("\r");
    }
}
