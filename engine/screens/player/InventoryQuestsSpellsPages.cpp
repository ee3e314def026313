/*
 * Fills and runs the quests page and the spells page of the inventory screen. Both work alike: a
 * build method places the controls and then fills a list, each row carrying a text key, and the
 * key of the selected row is looked up again to write the description panel. Filling a list ends
 * by refreshing the description and the arrow buttons, so these follow the rows. The quest filter
 * and the spell school are held in the screen object and decide which rows are added. Commands
 * arrive through one handler per page, which changes the selection, the scroll position, the text
 * page or the filter and then refreshes what depends on it.
 */
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/screens/player/SpellForm.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/ZaredTable.h"

#include <cstdlib>

namespace
{

// The quests page.
constexpr int kKeyQuestsTitle = 333;
constexpr int kKeyZaredListFrame = 334;
constexpr uint16_t kZaredList = 335;
constexpr int kKeyZaredTextTitle = 336;
constexpr int kKeyZaredTextFrame = 337;
constexpr int kKeyZaredText = 338;
constexpr uint16_t kZaredListUp = 339;
constexpr uint16_t kZaredListDown = 340;
constexpr uint16_t kZaredTextBack = 341;
constexpr uint16_t kZaredTextForward = 342;
constexpr int kKeyZaredShow = 343;
// The four filter buttons have consecutive ids, so a button's id minus this one is its filter
// value.
constexpr uint16_t kFirstZaredFilter = 344;
constexpr uint16_t kLastZaredFilter = 347;
constexpr int kKeyQuestsPanel = 348;
constexpr uint16_t kQuestsPanelFrames = 3030;
constexpr uint16_t kZaredIcons = 3300; // solved, failed, active
constexpr int kZaredIconCount = 3;
constexpr int kZaredIconWidth = 20;
// These index the pictures of kZaredIcons, so they must keep the order solved, failed, active.
constexpr uint8_t kIconSolved = 0;
constexpr uint8_t kIconFailed = 1;
constexpr uint8_t kIconActive = 2;
// A filter value is also the index into kFilterTexts and m_zaredFilters. It is written to the
// saved state as well, so renumbering would change what older saves mean.
constexpr uint32_t kFilterAll = 0;
constexpr uint32_t kFilterActive = 1;
constexpr uint32_t kFilterSolved = 2;
constexpr uint32_t kFilterFailed = 3;
constexpr const char* kFilterTexts[4] = {"All", "Active", "Solved", "Failed"};

// The spells page.
constexpr int kKeySpellsPanel = 207;
constexpr int kKeySpellsTitle = 349;
constexpr int kKeySpellListFrame = 350;
constexpr int kKeySpellTextFrame = 351;
constexpr int kKeySpellText = 352;
constexpr int kKeySchoolName = 353;
constexpr int kKeySpellTextTitle = 568;
constexpr uint16_t kSpellTextBack = 241;
constexpr uint16_t kSpellTextForward = 242;
constexpr uint16_t kSpellsPanelFrames = 3039;
constexpr uint16_t kFirstSchoolTab = 3310; // pairs 3310/3311 .. 3322/3323

constexpr uint16_t kListFrames = 3190;
constexpr uint16_t kPageUpPictures = 3330;
constexpr uint16_t kPageDownPictures = 3332;
constexpr uint32_t kAlignLeft = 1;
constexpr uint32_t kAltHeading = 0xFFFFFF;
constexpr uint32_t kTextBack = 0x000A14;
constexpr uint32_t kListBack = 0x00141E;
constexpr int kTextMargin = 2;

constexpr uint32_t kQuestsLabel = 0x293052;
constexpr uint32_t kQuestsDark = 0x151C20;
constexpr uint32_t kQuestsBack = 0x5A8A87;
constexpr uint32_t kSpellsLabel = 0x000078;
constexpr uint32_t kSpellsBack = 0x6F87AB;

// Both description panels get the same fonts and margins here and differ just in the two colours
// passed in.
void SetUpTextPanel(CGameTextPanel& panel, uint32_t nHeadingColour, uint32_t nBodyColour)
{
    panel.Setup(2, nHeadingColour, 1, nBodyColour, kTextBack, 1, kTextMargin, kTextMargin, kAltHeading,
                kAltHeading);
    panel.m_bTwoLineHeading = 0;
}

void SetUpList(CGameListBox& list, uint32_t nTextColour)
{
    list.SetFont(1, nTextColour, kListBack, nullptr);
    list.m_bBackground = 1;
    list.m_bFrame = 0;
}

// The text in the font's first set of number glyphs, appended to the body.
void AppendGlyphs(CGameString& body, const char* pPrefix, CGameString& text)
{
    // The conversion works in place, so the caller's string is changed too and has to be assigned
    // anew before it is reused. Converting just this piece leaves what is already in the body,
    // such as a spell's description, in its ordinary characters.
    FormatNumberGlyphs(text);
    body.Append(pPrefix);
    body.Append(text.GetString());
}

} // namespace

// The quests page

void CInventoryScreen::BuildQuestsPage()
{
    // The page's panel first, so that the list and its buttons are drawn over it.
    if (Place(m_questsPanel, kKeyQuestsPanel))
    {
        m_questsPanel.SetFrame(UiPictures(m_pGame, kQuestsPanelFrames));
        m_questsPanel.m_bTransparent = 1;
    }
    if (Place(m_questsTitle, kKeyQuestsTitle))
        m_questsTitle.Setup("Quests", kAlignLeft, 2, kQuestsLabel, kQuestsBack);
    if (Place(m_zaredListFrame, kKeyZaredListFrame))
        m_zaredListFrame.SetFrame(CFramePieces{UiPictures(m_pGame, kListFrames)}, 0, 0, kFrameSidesAll);
    if (Place(m_zaredList, kZaredList))
    {
        SetUpList(m_zaredList, 0xAAAAB4);
        // The third argument of AddItem in FillZaredList picks one of these three pictures for a
        // row.
        m_zaredList.SetIconColumn(kZaredIconWidth, UiPictures(m_pGame, kZaredIcons), kZaredIconCount);
    }
    if (Place(m_zaredListUp, kZaredListUp))
        SetPictures(m_zaredListUp, kPageUpPictures, 0, 1);
    if (Place(m_zaredListDown, kZaredListDown))
        SetPictures(m_zaredListDown, kPageDownPictures, 0, 1);
    if (Place(m_zaredTextTitle, kKeyZaredTextTitle))
        m_zaredTextTitle.Setup("Description:", kAlignLeft, 1, kQuestsDark, kQuestsBack);
    if (Place(m_zaredTextFrame, kKeyZaredTextFrame))
        m_zaredTextFrame.SetFrame(CFramePieces{UiPictures(m_pGame, kListFrames)}, 0, 0, kFrameSidesAll);
    if (Place(m_zaredText, kKeyZaredText))
        SetUpTextPanel(m_zaredText, 0xE6F0FF, 0xAAB4BE);
    if (Place(m_zaredTextBack, kZaredTextBack))
        SetPictures(m_zaredTextBack, kPageUpPictures, 0, 1);
    if (Place(m_zaredTextForward, kZaredTextForward))
        SetPictures(m_zaredTextForward, kPageDownPictures, 0, 1);
    if (Place(m_zaredShowLabel, kKeyZaredShow))
        m_zaredShowLabel.Setup("Show:", kAlignLeft, 1, kQuestsLabel, kQuestsBack);
    // Button i gets id 344 + i, text i and filter value i. The check mark is set whether or not
    // Place succeeded, so the button objects agree with m_nZaredFilter in either case.
    for (uint16_t i = 0; i < 4; ++i)
    {
        CGameBulletItem& bullet = m_zaredFilters[i];
        if (Place(bullet, kFirstZaredFilter + i))
            bullet.Setup(kFilterTexts[i], kFirstZaredFilter + i, 1, 0x2D2D2D, 0x96F0FF, kQuestsBack, 0);
        bullet.SetChecked(m_nZaredFilter == i);
    }
    // This comes last because it writes to the list, the text panel and the arrow buttons, which
    // must have been set up by then.
    FillZaredList();
}

// Rebuilds the rows from the player's quest entries and the current filter. The row key is the
// entry's name, which ShowZaredDescription uses to find the record again, so the row number need
// not match the position in m_quests. Without a game the list stays empty, the description is
// blank and both list arrows are disabled.
void CInventoryScreen::FillZaredList()
{
    m_zaredList.ResetContent();
    if (m_pGame)
    {
        const CGameArray<CPlayerZared>& quests = m_pGame->GetPlayer()->m_quests;
        for (int i = 0; i < quests.GetCount(); ++i)
        {
            const CPlayerZared* pEntry = quests.GetAt(i);
            // A zared whose record is gone has no title or text to show: it is left out.
            const CZared* pZared = pEntry ? m_pGame->m_quests.FindById(pEntry->GetName()) : nullptr;
            if (!pZared)
                continue;
            // An entry counts as active until one of the two state bits says otherwise. With
            // filter 2 (Solved), an active entry starts with bShown false, fails the test against
            // filter 1 and is left out; with filter 0 bShown is true from the start.
            uint8_t nIcon = kIconActive;
            bool bShown = m_nZaredFilter == kFilterAll;
            // Solved is tested before failed, so an entry with both bits set gets the solved icon
            // and is missing from the Failed view.
            if (pEntry->m_nState & kZaredSolved)
            {
                nIcon = kIconSolved;
                bShown = bShown || m_nZaredFilter == kFilterSolved;
            }
            else if (pEntry->m_nState & kZaredFailed)
            {
                nIcon = kIconFailed;
                bShown = bShown || m_nZaredFilter == kFilterFailed;
            }
            else
                bShown = bShown || m_nZaredFilter == kFilterActive;
            if (bShown)
                m_zaredList.AddItem(pEntry->GetName(), pZared->GetTitle() ? pZared->GetTitle() : "", nIcon);
        }
    }
    // The layout is settled once all rows are in, because the arrow buttons below depend on the
    // first shown row, the rows per page and the number of items.
    m_zaredList.UpdateLayout(0);
    ShowZaredDescription();
    UpdateListButtons(m_zaredList, m_zaredListUp, m_zaredListDown);
}

// Also runs when nothing is selected or the record is not found: both strings are then empty,
// which replaces the text of the previous selection.
void CInventoryScreen::ShowZaredDescription()
{
    const CZared* pZared = nullptr;
    // A negative selection means no row, so no key is asked for.
    if (m_pGame && m_zaredList.m_nSelection >= 0)
        pZared = m_pGame->m_quests.FindById(m_zaredList.GetSelectedKey());
    const char* pTitle = pZared && pZared->GetTitle() ? pZared->GetTitle() : "";
    const char* pText = pZared && pZared->GetDescription() ? pZared->GetDescription() : "";
    m_zaredText.SetText(pTitle, pText, 0, 0);
    // New text can have another number of pages, so the page arrows are worked out again after
    // SetText.
    UpdateTextButtons(m_zaredText, m_zaredTextBack, m_zaredTextForward);
}

// A value above 3 leaves the current filter as it was; the marks and the list are refreshed in
// both cases.
void CInventoryScreen::SetZaredFilter(uint32_t nFilter)
{
    if (nFilter > kFilterFailed)
        DebugHalt("CInventoryScreen::SetZaredFilter: no such filter");
    else
        m_nZaredFilter = nFilter;
    // Comparing all four with the one stored value leaves exactly one button checked.
    for (uint32_t i = 0; i < 4; ++i)
        m_zaredFilters[i].SetChecked(m_nZaredFilter == i);
    FillZaredList();
    ShowZaredDescription();
}

// Returns 0 for any command, including those it does not know, which are ignored.
int CInventoryScreen::OnQuestsCommand(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kZaredList:
        ShowZaredDescription();
        break;
    case kZaredListUp:
    case kZaredListDown:
        if (nCommand == kZaredListUp)
            m_zaredList.PageUp();
        else
            m_zaredList.PageDown();
        // The arrows depend on the first shown row, so they are refreshed after the paging.
        UpdateListButtons(m_zaredList, m_zaredListUp, m_zaredListDown);
        ShowZaredDescription();
        break;
    case kZaredTextBack:
    case kZaredTextForward:
        TurnTextPage(m_zaredText, nCommand == kZaredTextBack ? -1 : 1);
        UpdateTextButtons(m_zaredText, m_zaredTextBack, m_zaredTextForward);
        break;
    default:
        // Command 346 gives 346 - 344 = 2, the Solved filter.
        if (nCommand >= kFirstZaredFilter && nCommand <= kLastZaredFilter)
            SetZaredFilter(nCommand - kFirstZaredFilter);
        break;
    }
    return 0;
}

// The spells page

void CInventoryScreen::BuildSpellsPage()
{
    // Placed first for the same reason as the panel of the quests page: what follows is drawn over
    // it.
    if (Place(m_spellsPanel, kKeySpellsPanel))
    {
        m_spellsPanel.SetFrame(UiPictures(m_pGame, kSpellsPanelFrames));
        m_spellsPanel.m_bTransparent = 1;
    }
    if (Place(m_spellsTitle, kKeySpellsTitle))
        m_spellsTitle.Setup("Spells", kAlignLeft, 2, kSpellsLabel, kSpellsBack);
    if (Place(m_spellListFrame, kKeySpellListFrame))
        m_spellListFrame.SetFrame(CFramePieces{UiPictures(m_pGame, kListFrames)}, 0, 0, kFrameSidesAll);
    if (Place(m_spellList, kSpellBookList))
        SetUpList(m_spellList, 0x6496C8);
    if (Place(m_spellListUp, kSpellBookPageUp))
        SetPictures(m_spellListUp, kPageUpPictures, 0, 1);
    if (Place(m_spellListDown, kSpellBookPageDown))
        SetPictures(m_spellListDown, kPageDownPictures, 0, 1);
    if (Place(m_spellTextTitle, kKeySpellTextTitle))
        m_spellTextTitle.Setup("Description:", kAlignLeft, 1, kSpellsLabel, kSpellsBack);
    if (Place(m_spellTextFrame, kKeySpellTextFrame))
        m_spellTextFrame.SetFrame(CFramePieces{UiPictures(m_pGame, kListFrames)}, 0, 0, kFrameSidesAll);
    if (Place(m_spellText, kKeySpellText))
        SetUpTextPanel(m_spellText, 0x9BFFFF, 0x8CAABE);
    if (Place(m_spellTextBack, kSpellTextBack))
        SetPictures(m_spellTextBack, kPageUpPictures, 0, 1);
    if (Place(m_spellTextForward, kSpellTextForward))
        SetPictures(m_spellTextForward, kPageDownPictures, 0, 1);
    for (uint16_t i = 0; i < kSpellBookSchoolCount; ++i)
    {
        // Each tab owns two consecutive picture records, hence the step of 2: tab 2 starts at 3310
        // + 4 = 3314.
        if (Place(m_schoolTabs[i], kSpellBookFirstTab + i))
            SetPictures(m_schoolTabs[i], kFirstSchoolTab + 2 * i, 0, 0);
    }
    // The text stays empty here because FillSpellList writes the name of the current school.
    if (Place(m_schoolName, kKeySchoolName))
        m_schoolName.Setup("", kAlignLeft, 1, kSpellsLabel, kSpellsBack);
    FillSpellList();
}

// Refresh calls this before it rebuilds the page, since FillSpellList empties the list and then
// selects the row remembered here.
void CInventoryScreen::KeepSpellsSelection()
{
    m_nSpellRowToSelect = m_spellList.m_nSelection;
}

// Rebuilds the rows for m_nSpellSchool and restores the row in m_nSpellRowToSelect, which must
// have been set beforehand. Spell rows are keyed by spell id, while the magic items page has its
// keys read back as backpack positions, so FormatSpellDescription must branch on the same school
// value.
void CInventoryScreen::FillSpellList()
{
    // Schools count from 1 and tabs from 0: school 3 checks tab 2.
    for (uint32_t i = 0; i < kSpellBookSchoolCount; ++i)
        m_schoolTabs[i].SetChecked(m_nSpellSchool == i + 1);
    m_schoolName.SetText(m_pGame ? m_pGame->m_spells.GetSchoolName(static_cast<int>(m_nSpellSchool)) : "");
    Invalidate();

    m_spellList.ResetContent();
    if (m_pGame && m_nSpellSchool == kSpellBookMagicItems)
        FillMagicItemRows(m_pGame, m_spellList, true);
    else if (m_pGame)
    {
        // Every known spell, whatever the race may cast.
        if (const CGameArray<CSpell>* pSpells = m_pGame->GetPlayer()->GetSpellList(m_nSpellSchool))
        {
            for (int i = 0; i < pSpells->GetCount(); ++i)
            {
                // Empty entries are skipped, so a row number can be lower than the index in the
                // spell list; the key, not the row, identifies the spell.
                const CSpell* pSpell = pSpells->GetAt(i);
                if (pSpell)
                    m_spellList.AddItem(pSpell->GetId().GetName(), pSpell->m_pName ? pSpell->m_pName : "", 0);
            }
        }
    }
    m_spellList.UpdateLayout(0);
    // The row can be selected once the rows exist. The description reads that selection and the
    // arrows read the final scroll position, so both come afterwards.
    m_spellList.SetSelection(m_nSpellRowToSelect);
    ShowSpellDescription();
    UpdateListButtons(m_spellList, m_spellListUp, m_spellListDown);
}

// Turns a tab id into a school number and refills the list. With an id outside the tab range
// nSchool keeps the current school, so the same list is filled again with its row kept.
void CInventoryScreen::SelectSpellSchool(uint16_t nTabId)
{
    uint32_t nSchool = m_nSpellSchool;
    if (nTabId < kSpellBookFirstTab || nTabId > kSpellBookLastTab)
        DebugHalt("CInventoryScreen::SelectSpellSchool: no such tab");
    else
        nSchool = nTabId - kSpellBookFirstTab + 1u;
    // Tapping the current tab keeps the selected row; another school starts at its first row. The
    // comparison needs the old school, so it stands before the assignment below.
    m_nSpellRowToSelect = nSchool == m_nSpellSchool ? m_spellList.m_nSelection : 0;
    m_nSpellSchool = nSchool;
    FillSpellList();
}

void CInventoryScreen::ShowSpellDescription()
{
    CGameString heading;
    CGameString body;
    FormatSpellDescription(heading, body);
    m_spellText.SetText(heading.GetString(), body.GetString(), 0, 0);
    UpdateTextButtons(m_spellText, m_spellTextBack, m_spellTextForward);
}

// Builds the text in two ways that meet at the end. For a magic item the heading is the item's
// name, the body starts with its effect text, and the spell and level come from its first effect.
// For a known spell the heading and body are its name and description, and the level is the
// player's skill in its school. Both then add the spell's effects at that level. If no row is
// selected, both strings stay empty.
void CInventoryScreen::FormatSpellDescription(CGameString& heading, CGameString& body) const
{
    heading.Assign("");
    body.Assign("");
    CGameString text;
    const CSpell* pSpell = nullptr;
    int nLevel = 0;
    const bool bItem = m_nSpellSchool == kSpellBookMagicItems;
    const char* pKey = m_spellList.m_nSelection >= 0 ? m_spellList.GetSelectedKey() : "";
    if (m_pGame && pKey && *pKey && bItem)
    {
        const CItemPile& backpack = m_pGame->GetPlayer()->m_backpack;
        char* pEnd = nullptr;
        // The whole key must be a number within the backpack: "12" gives 12, while "12a" stops at
        // the a and gives no item. An empty key would parse as 0 and pick the first item, which
        // the *pKey test above prevents.
        const unsigned long nIndex = std::strtoul(pKey, &pEnd, 10);
        CItem* pItem = !*pEnd && nIndex < static_cast<unsigned long>(backpack.GetItemCount())
                           ? backpack.GetItem(static_cast<int>(nIndex))
                           : nullptr;
        if (pItem && pItem->m_pType)
        {
            pItem->m_pType->FormatName(pItem, &heading, false);
            // An item without a spell list shows just its name.
            if (const CEffectList* pList = MagicItemSpellList(*pItem))
            {
                pList->GetText(m_pGame, pItem->m_pType->GetEffectUsage(), pItem->m_nCondition, &text, false);
                AppendGlyphs(body, "", text);
                // The effect lines added later begin with their own \r, so an empty line separates
                // them from this text.
                body.Append("\r");
                const CEffect* pFirst = pList->GetAt(0);
                // The first effect names the spell through its argument. If the effect or the
                // argument is missing, pSpell stays null and the body ends here.
                const char* pSpellId = pFirst ? pFirst->GetArgument() : nullptr;
                pSpell = pSpellId && *pSpellId ? m_pGame->m_spells.FindById(pSpellId) : nullptr;
                nLevel = pFirst ? pFirst->m_nMagnitudePerLevel : 0;
            }
        }
    }
    else if (m_pGame && pKey && *pKey)
    {
        pSpell = m_pGame->m_spells.FindById(pKey);
        if (pSpell)
        {
            nLevel = m_pGame->GetPlayer()->GetSkillValue(pSpell->GetSchoolSkill(m_pGame));
            heading.Assign(pSpell->m_pName ? pSpell->m_pName : "");
            body.Assign(pSpell->m_pDescription ? pSpell->m_pDescription : "");
        }
    }
    if (pSpell)
    {
        for (int i = 0; i < pSpell->GetEffectCount(); ++i)
        {
            // Cleared on each pass, because a null effect would otherwise leave the previous
            // effect's text to be appended a second time.
            text.Assign("");
            if (const CEffect* pEffect = pSpell->GetEffect(i))
                pEffect->GetText(m_pGame, kUsageSpell, nLevel, &text, false, false);
            if (text.GetLength() > 0)
                AppendGlyphs(body, "\r- ", text);
        }
        // The cost is shown for known spells and left out for items.
        if (!bItem)
        {
            // The cost is reduced to 16 bits and then widened to unsigned, the type that %u reads.
            text.Format("\rCosts %u sp",
                        static_cast<unsigned>(static_cast<uint16_t>(pSpell->GetManaCostAt(nLevel))));
            AppendGlyphs(body, "", text);
        }
    }
}

int CInventoryScreen::OnSpellsCommand(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kSpellBookList:
        ShowSpellDescription();
        break;
    case kSpellBookPageUp:
    case kSpellBookPageDown:
        if (nCommand == kSpellBookPageUp)
            m_spellList.PageUp();
        else
            m_spellList.PageDown();
        UpdateListButtons(m_spellList, m_spellListUp, m_spellListDown);
        ShowSpellDescription();
        break;
    case kSpellTextBack:
    case kSpellTextForward:
        TurnTextPage(m_spellText, nCommand == kSpellTextBack ? -1 : 1);
        UpdateTextButtons(m_spellText, m_spellTextBack, m_spellTextForward);
        break;
    default:
        // Unlike the quest filters, the id is passed on whole; SelectSpellSchool subtracts the
        // first tab itself.
        if (nCommand >= kSpellBookFirstTab && nCommand <= kSpellBookLastTab)
            SelectSpellSchool(nCommand);
        break;
    }
    return 0;
}

// Shared by both pages

void CInventoryScreen::UpdateListButtons(const CGameListBox& list, CGameButton& up, CGameButton& down)
{
    up.Enable(list.m_nFirstShown != 0);
    // The sum is made in 64 bits so that it can't overflow. With 12 items and 5 rows per page,
    // first row 5 gives 10 < 12 and enables the button; first row 7 gives 12 < 12 and disables it.
    down.Enable(int64_t{list.m_nFirstShown} + list.m_nRowsPerPage < list.m_items.GetCount());
}

void CInventoryScreen::UpdateTextButtons(const CGameTextPanel& panel, CGameButton& back, CGameButton& forward)
{
    back.Enable(panel.m_nCurrentPage > 0);
    // Pages count from 0: with 3 pages, page 2 gives 3 < 3 and disables the button. A text of one
    // page disables both.
    forward.Enable(int64_t{panel.m_nCurrentPage} + 1 < panel.m_pages.GetCount());
}

// A step past either end leaves the page unchanged, as does a panel without pages. The arrows are
// not touched here, so the caller follows with UpdateTextButtons.
void CInventoryScreen::TurnTextPage(CGameTextPanel& panel, int nStep)
{
    const int nPage = panel.m_nCurrentPage + nStep;
    if (nPage >= 0 && nPage < panel.m_pages.GetCount())
        panel.m_nCurrentPage = nPage;
    panel.Invalidate();
}
