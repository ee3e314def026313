/*
 * Checks the abilities, diseases and effects pages of the status screen, which are its sub-pages
 * 2, 3 and 4. The fixture fills the game's tables and the player's lists, OpenStatus shows a
 * sub-page, and the tests read back the list's keys, the heading and body of the description and
 * the state of the buttons. Tests that move the selection directly send the list's command
 * afterwards, which brings the description up to date. Abilities and diseases are shared between a
 * table and the player, and this decides how they are cleaned up.
 */
#include "engine/world/AttributeTable.h"
#include "engine/world/EffectList.h"
#include "tests/player/StatusFixture.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using testing_support::StatusFixture;

namespace
{

class StatusEffectsPages : public StatusFixture
{
protected:
    // The player's lists let go of the shared records before the base class tears down, so that a
    // record is not left with two owners. Effect entries go first, as they may point at those
    // records as their source.
    void TearDown() override
    {
        Player().ClearEffects();
        Player().m_abilities.Reset(); // the tables own them
        Player().m_diseases.Reset();
        StatusFixture::TearDown();
    }

    // An effect bundle with n "+n HP" effects whose magnitudes count up from 5.
    template <class T> static void AddEffects(T& bundle, int nCount)
    {
        for (int i = 0; i < nCount; ++i)
        {
            auto* pEffect = new CEffect;
            pEffect->m_nKind = 5;
            // Counting up makes the lines differ: two effects read +5 and +6, so a missing,
            // repeated or swapped line shows in the comparison.
            pEffect->m_nMagnitudeBase = static_cast<int16_t>(5 + i);
            bundle.AddEffect(pEffect);
        }
    }
    // With bInTable false the player alone holds the ability. TearDown only empties the player's
    // list, so the caller then has to remove the ability and delete it.
    CAbility* AddAbility(const char* pId, const char* pName, int nEffects = 1, bool bInTable = true)
    {
        auto* pAbility = new CAbility;
        pAbility->GetId().SetName(pId);
        pAbility->SetName(pName);
        AddEffects(*pAbility, nEffects);
        if (bInTable)
            m_game.m_abilities.Add(pAbility);
        Player().m_abilities.Add(pAbility);
        return pAbility;
    }
    CDisease* AddDisease(const char* pId, const char* pName, bool bPlayerHasIt = true)
    {
        auto* pDisease = new CDisease;
        pDisease->GetId().SetName(pId);
        pDisease->SetName(pName);
        AddEffects(*pDisease, 2);
        m_game.m_diseases.Add(pDisease);
        if (bPlayerHasIt)
            Player().m_diseases.Add(pDisease);
        return pDisease;
    }
    CSpell* AddSpell(const char* pId, const char* pName)
    {
        auto* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_pName = strdup(pName);
        m_game.m_spells.Add(pSpell);
        return pSpell;
    }
    // Adds one entry to the player's list nList. nSourceKind tells what pSource points at: 1 a
    // worn item, 2 a potion, 3 a spell, 4 a disease, 5 an ability, and 6 goes with no source. nKey
    // picks the skill or the attribute in lists 1 and 2, while lists such as 9 and 14 name a
    // disease or a spell by its id in pText. Values are narrowed on the way in, so nRounds has to
    // stay within 0 to 255.
    CPlayerEffect* AddEntry(int nList, int nSourceKind, const void* pSource, int nValue, int nRounds = 0,
                            int nKey = 0, const char* pText = nullptr)
    {
        auto* pEntry = new CPlayerEffect;
        pEntry->m_nList = static_cast<uint8_t>(nList);
        pEntry->m_nSourceKind = static_cast<int8_t>(nSourceKind);
        pEntry->m_pSource = pSource;
        pEntry->m_nMagnitude = static_cast<int16_t>(nValue);
        pEntry->m_nDuration = static_cast<uint8_t>(nRounds);
        pEntry->m_nKey = static_cast<uint8_t>(nKey);
        pEntry->SetText(pText);
        CGameArray<CPlayerEffect>* pList = Player().GetEffectList(nList);
        EXPECT_NE(pList, nullptr) << nList;
        if (pList)
            pList->Add(pEntry);
        return pEntry;
    }
    // The effect texts of the bundle at level 0 as the description shows them.
    template <class T> std::string Described(const T& bundle, int nUsage)
    {
        CGameString text;
        for (int i = 0; i < bundle.GetEffectCount(); ++i)
        {
            CGameString line;
            bundle.GetEffect(i)->GetText(&m_game, nUsage, 0, &line, false, false);
            if (i > 0)
                text.Append("\r");
            text.Append(line.GetString());
        }
        // Done once on the joined text, so that the numbers carry the same glyphs as in the panel.
        FormatNumberGlyphs(text);
        return text.GetString();
    }
    static std::vector<std::string> Keys(const CGameListBox& list)
    {
        std::vector<std::string> keys;
        for (int i = 0; i < list.m_items.GetCount(); ++i)
            keys.push_back(list.m_items.GetAt(i)->m_Key.GetString());
        return keys;
    }
    // Joins all the pages of the panel, not just the one on show, so a long description can be
    // compared whole.
    static std::string Body(const CGameTextPanel& panel)
    {
        std::string body;
        for (int i = 0; i < panel.m_pages.GetCount(); ++i)
            body += panel.m_pages.GetAt(i)->GetString();
        return body;
    }
    // The panel may break lines to fit its width. Dropping breaks and spaces from both sides lets
    // a test compare the wording without knowing where the lines wrap.
    static std::string WithoutBreaks(std::string text)
    {
        std::erase_if(text, [](char c) { return c == '\r' || c == '\n' || c == ' '; });
        return text;
    }
};

} // namespace

TEST_F(StatusEffectsPages, AbilitiesAreListedAndDescribedByTheirEffects)
{
    CAbility* pKeen = AddAbility("ab_keen", "Keen", 2);
    CAbility* pGone = AddAbility("ab_gone", "Gone", 1, false); // no longer in the table
    OpenStatus(2);
    const CInventoryScreen::CStatusListPage& page = m_pScreen->m_abilitiesPage;
    EXPECT_EQ(Keys(page.m_list), (std::vector<std::string>{"ab_keen", "ab_gone"}));
    EXPECT_EQ(page.m_list.m_nSelection, 0);
    EXPECT_STREQ(page.m_text.m_heading.GetString(), "Keen");
    EXPECT_EQ(WithoutBreaks(Body(page.m_text)), WithoutBreaks(Described(*pKeen, kUsageAbility)));
    EXPECT_FALSE(Body(page.m_text).empty());

    m_pScreen->m_abilitiesPage.m_list.SetSelection(1);
    // Tells the screen that the row changed. The row of the missing ability is still listed,
    // because rows come from the player's list, but its description needs the table and so stays
    // blank.
    m_pScreen->OnCommand(522);
    EXPECT_STREQ(page.m_text.m_heading.GetString(), "");
    EXPECT_EQ(WithoutBreaks(Body(page.m_text)), "");
    // No table owns this ability, so it is taken from the player and deleted here, before TearDown
    // empties the list.
    Player().m_abilities.Remove(pGone);
    delete pGone;
}

TEST_F(StatusEffectsPages, AnEmptyPlayerSeesEmptyListsAndDescriptions)
{
    for (uint32_t nSubPage : {2u, 3u, 4u})
    {
        for (uint32_t nFilter : {0u, 1u, 2u})
        {
            // Set before opening, so that the effects page builds its list with this filter. Three
            // sub-pages under three filters make nine openings.
            m_pScreen->m_nEffectsFilter = nFilter;
            OpenStatus(nSubPage);
            const CInventoryScreen::CStatusListPage& page = nSubPage == 2   ? m_pScreen->m_abilitiesPage
                                                            : nSubPage == 3 ? m_pScreen->m_diseasesPage
                                                                            : m_pScreen->m_effectsPage;
            EXPECT_EQ(page.m_list.m_items.GetCount(), 0) << nSubPage;
            EXPECT_EQ(page.m_list.m_nSelection, -1) << nSubPage;
            EXPECT_STREQ(page.m_text.m_heading.GetString(), "") << nSubPage;
            EXPECT_EQ(WithoutBreaks(Body(page.m_text)), "") << nSubPage;
            for (const CGameButton* pButton :
                 {&page.m_listUp, &page.m_listDown, &page.m_textBack, &page.m_textForward})
                EXPECT_FALSE(pButton->IsEnabled()) << nSubPage;
            // Closing lets the next pass start from a fresh opening rather than from the page
            // shown last.
            m_pScreen->Close();
        }
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(StatusEffectsPages, ListPagesMoveTheSelectionAndTheDescriptionFollows)
{
    // The names are all in place before the first ability is made, so the pointers given to
    // SetName do not move as the vector grows.
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i)
        names.push_back("Ability " + std::to_string(i));
    for (int i = 0; i < 30; ++i)
        AddAbility(("ab_" + std::to_string(i)).c_str(), names[i].c_str());
    OpenStatus(2);
    const CInventoryScreen::CStatusListPage& page = m_pScreen->m_abilitiesPage;
    const int nRows = page.m_list.m_nRowsPerPage;
    ASSERT_GT(nRows, 0);
    // The abilities must not fit on one page, or the down button would be disabled and there would
    // be nothing to turn.
    ASSERT_LT(nRows, 30);
    EXPECT_FALSE(page.m_listUp.IsEnabled());
    EXPECT_TRUE(page.m_listDown.IsEnabled());

    // One page down moves the selection along with the view. With 10 rows to a page, row 10 would
    // become both the first one shown and the chosen one, and the heading would read "Ability 10".
    m_pScreen->OnCommand(525);
    EXPECT_EQ(page.m_list.m_nFirstShown, nRows);
    EXPECT_EQ(page.m_list.m_nSelection, nRows);
    EXPECT_EQ(page.m_text.m_heading.GetString(), names[nRows]);
    EXPECT_TRUE(page.m_listUp.IsEnabled());

    m_pScreen->OnCommand(524);
    EXPECT_EQ(page.m_list.m_nFirstShown, 0);
    EXPECT_EQ(page.m_text.m_heading.GetString(), names[0]);
    EXPECT_FALSE(page.m_listUp.IsEnabled());
}

TEST_F(StatusEffectsPages, LongDescriptionsPageBackAndForward)
{
    AddAbility("ab_long", "Long", 40);
    OpenStatus(2);
    const CInventoryScreen::CStatusListPage& page = m_pScreen->m_abilitiesPage;
    const int nPages = page.m_text.m_pages.GetCount();
    ASSERT_GT(nPages, 1);
    EXPECT_FALSE(page.m_textBack.IsEnabled());
    EXPECT_TRUE(page.m_textForward.IsEnabled());
    // Sends two commands more than the last page needs, to show that paging stops there. With 3
    // pages, four commands go out and the panel rests on page index 2.
    for (int i = 1; i < nPages + 2; ++i)
        m_pScreen->OnCommand(527);
    EXPECT_EQ(page.m_text.m_nCurrentPage, nPages - 1);
    EXPECT_TRUE(page.m_textBack.IsEnabled());
    EXPECT_FALSE(page.m_textForward.IsEnabled());
    m_pScreen->OnCommand(526);
    EXPECT_EQ(page.m_text.m_nCurrentPage, nPages - 2);
}

TEST_F(StatusEffectsPages, EntriesAreWrittenWithValueRoundsAndSource)
{
    CItemType* pRing = AddType("Ring", 4);
    CItemType* pTonic = AddType("Tonic", 8);
    CSpell* pBless = AddSpell("sp_bless", "Bless");
    CAbility* pKeen = AddAbility("ab_keen", "Keen");
    CDisease* pPox = AddDisease("pox", "Pox");
    // The names are read from the game's own tables, so the expected texts hold whatever skill 2
    // and attribute 1 are called.
    const std::string skill2 = m_game.m_skills.GetName(2);
    const std::string attribute1 = m_game.m_attributes.GetName(1);
    struct Case
    {
        int list;
        int sourceKind;
        const void* source;
        int value;
        int rounds;
        int key;
        const char* text;
        std::string want;
    };
    // A percentage of a hundred or more loses its hundred: 150 reads +50% and -150 reads -50%,
    // while 30 stays +30%. Rounds are left out at 0 and also for a worn item, as the ring with 5
    // rounds shows, and 1 takes the singular. A source adds its name in brackets, with its kind
    // after it unless it is a ring. List 17 shows no number at all, and list 19 shows its
    // percentage without a sign.
    const Case cases[] = {
        {7, 1, pRing, 150, 0, 0, nullptr, "+50%, (Ring)\r"},
        {7, 6, nullptr, -150, 0, 0, nullptr, "-50%\r"},
        {7, 2, pTonic, 30, 1, 0, nullptr, "+30%, 1 round, (Tonic potion)\r"},
        {7, 3, pBless, 30, 3, 0, nullptr, "+30%, 3 rounds, (Bless spell)\r"},
        {7, 1, pRing, 30, 5, 0, nullptr, "+30%, (Ring)\r"},
        {1, 5, pKeen, 4, 0, 2, nullptr, "+4 " + skill2 + ", (Keen ability)\r"},
        {2, 4, pPox, -3, 0, 1, nullptr, "-3 " + attribute1 + ", (Pox disease)\r"},
        {3, 6, nullptr, 12, 2, 0, nullptr, "+12, 2 rounds\r"},
        {9, 6, nullptr, 120, 2, 0, "pox", "+20% Pox, 2 rounds\r"},
        {14, 3, pBless, 15, 0, 0, "sp_bless", "+15% Bless, (Bless spell)\r"},
        {17, 1, pRing, 1, 0, 0, nullptr, "Immunity, (Ring)\r"},
        {19, 2, pTonic, 130, 2, 0, nullptr, "30%, 2 rounds, (Tonic potion)\r"},
        {23, 6, nullptr, -4, 0, 0, nullptr, "-4 hp/turn\r"},
    };
    // Filter 2 lets both constant and dynamic entries through; with another filter some of the
    // cases would come out empty.
    m_pScreen->m_nEffectsFilter = 2;
    for (const Case& c : cases)
    {
        // Each case needs a list with a single entry, since the text would otherwise hold the
        // lines of earlier cases too.
        Player().ClearEffects();
        AddEntry(c.list, c.sourceKind, c.source, c.value, c.rounds, c.key, c.text);
        CGameString text;
        m_pScreen->DescribeEffectEntries(c.list, text);
        EXPECT_EQ(std::string(text.GetString()), c.want) << c.want;
    }
    EXPECT_EQ(DebugHaltCount(), 0);

    // Records that cannot be found are named as unknown.
    struct Unknown
    {
        int list;
        int key;
        const char* text;
        const char* want;
    };
    // The value is still written when the name cannot be found. Skill 0, attribute 9 and the two
    // ids have no record, and each lookup raises one debug halt, which makes the four expected
    // below.
    for (const Unknown& c :
         {Unknown{1, 0, nullptr, "+5 unknown skill\r"}, Unknown{2, 9, nullptr, "+5 unknown attribute\r"},
          Unknown{9, 0, "no_disease", "+5% unknown disease\r"},
          Unknown{13, 0, "no_spell", "+5% unknown spell\r"}})
    {
        Player().ClearEffects();
        AddEntry(c.list, 6, nullptr, 5, 0, c.key, c.text);
        CGameString text;
        m_pScreen->DescribeEffectEntries(c.list, text);
        EXPECT_STREQ(text.GetString(), c.want);
    }
    testing_support::ExpectDebugHalts(4);
}

TEST_F(StatusEffectsPages, TheFilterChoosesDynamicOrConstantKindsAndDiseases)
{
    CItemType* pRing = AddType("Ring", 4);
    CItemType* pTonic = AddType("Tonic", 8);
    CDisease* pPox = AddDisease("pox", "Pox");
    AddEntry(7, 1, pRing, 150);    // Resist poison from a worn item: constant
    AddEntry(3, 2, pTonic, 12, 3); // Fortify hp from a potion: dynamic
    AddEntry(12, 4, pPox, 10);     // Resist diseases from the disease: constant
    OpenStatus(4);
    const CInventoryScreen::CStatusListPage& page = m_pScreen->m_effectsPage;
    struct Case
    {
        uint16_t command;
        uint32_t filter;
        std::vector<std::string> keys;
    };
    // Kinds come in the order of their list numbers, with the diseases after them, and a disease
    // shows only where constant effects do. The dynamic filter goes last on purpose of the check
    // below: it leaves "3" as the only row, so the description is that of Fortify hp.
    for (const Case& c :
         {Case{507, 1, {"7", "12", "pox"}}, Case{509, 2, {"3", "7", "12", "pox"}}, Case{508, 0, {"3"}}})
    {
        m_pScreen->OnCommand(c.command);
        EXPECT_EQ(m_pScreen->m_nEffectsFilter, c.filter);
        EXPECT_EQ(Keys(page.m_list), c.keys) << c.command;
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(m_pScreen->m_effectFilterBullets[i].IsChecked(), i == c.filter) << c.command;
    }
    // The selected kind's heading and lines.
    EXPECT_STREQ(page.m_text.m_heading.GetString(), "Fortify hp");
    EXPECT_EQ(WithoutBreaks(Body(page.m_text)), WithoutBreaks(Glyphs("+12, 3 rounds, (Tonic potion)")));

    // The filter stays for the next visit.
    m_pScreen->OnCommand(507);
    // The filter is now 1. Closing and reopening must bring back the constant rows without another
    // filter command.
    m_pScreen->Close();
    OpenStatus(4);
    EXPECT_EQ(Keys(page.m_list), (std::vector<std::string>{"7", "12", "pox"}));
    EXPECT_TRUE(m_pScreen->m_effectFilterBullets[1].IsChecked());
}

TEST_F(StatusEffectsPages, ADiseaseRowReadsAsOnTheDiseasesPage)
{
    AddDisease("pox", "Pox");
    CDisease* pRot = AddDisease("rot", "Rot");
    OpenStatus(3);
    const CInventoryScreen::CStatusListPage& diseases = m_pScreen->m_diseasesPage;
    EXPECT_EQ(Keys(diseases.m_list), (std::vector<std::string>{"pox", "rot"}));
    m_pScreen->m_diseasesPage.m_list.SetSelection(1);
    m_pScreen->OnCommand(512);
    EXPECT_STREQ(diseases.m_text.m_heading.GetString(), "Rot");
    EXPECT_EQ(WithoutBreaks(Body(diseases.m_text)), WithoutBreaks(Described(*pRot, kUsageDisease)));
    // Kept as a copy, to be compared once the screen has moved on to the effects page.
    const std::string diseaseBody = Body(diseases.m_text);

    // Under the dynamic filter the diseases would not be listed and there would be no "rot" row to
    // select.
    m_pScreen->m_nEffectsFilter = 1;
    m_pScreen->OnCommand(362);
    // Chosen by id and not by position, since rows for kinds of effects may stand before the
    // diseases.
    m_pScreen->m_effectsPage.m_list.SelectByKey("rot");
    m_pScreen->OnCommand(501);
    EXPECT_STREQ(m_pScreen->m_effectsPage.m_text.m_heading.GetString(), "Rot");
    // Compared with its breaks left in, so both pages have to wrap the text alike as well as word
    // it alike.
    EXPECT_EQ(Body(m_pScreen->m_effectsPage.m_text), diseaseBody);
}
