/*
 * Checks what happens when the player reads books, letters, maps and spellbooks from the
 * inventory. Each test makes an item type, gives it an effect if it is to teach, and puts one in
 * the emptied backpack; the action command then opens the reader, with the learning message over
 * it if there is one. The tests compare that message with the skill, spell and read mark left on
 * the player. A reader has to be closed again before the next item is read, as the message and the
 * reader are stacked modals.
 */
#include "engine/world/SpellTable.h"
#include "tests/player/ItemActionFixture.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::ItemActionFixture;

namespace
{

constexpr uint16_t kUseKey = 3006;

class ItemActionReading : public ItemActionFixture
{
protected:
    void SetUp() override
    {
        ItemActionFixture::SetUp();
        // Skill 10 is exactly double the attribute 5, so the player starts at the limit where a
        // Block book is refused.
        Player().m_skillBase[kSkillBlock] = 10;
        Player().m_attributeBase[kAttributeDexterity] = 5; // Block is governed by Dexterity
    }
    CItemType* Book(int nSubtype, const char* pName, const char* pText)
    {
        CItemType* pType = AddType(pName, 5, nSubtype);
        pType->SetDescription(pText);
        return pType;
    }
    // The skill number travels in the effect's sub-index and the amount in its magnitude; there is
    // no argument.
    CItemType* SkillBook(int nSkill, int nAmount)
    {
        CItemType* pType = Book(1, "Manual", "Practice daily.");
        AddEffect(pType, kEffectFortifySkill, nSkill, nAmount, nullptr);
        return pType;
    }
    // The spell is named by its id in the effect's argument, so the book can be made for an id
    // that has no spell behind it.
    CItemType* Spellbook(const char* pSpellId)
    {
        CItemType* pType = AddType("Tome", 9, 2);
        pType->SetDescription("Words of power.");
        AddEffect(pType, kEffectCastSpell, 0, 0, pSpellId);
        return pType;
    }
    // The id is what a spellbook's effect refers to, and the school decides which race may learn
    // the spell.
    void AddSpell(const char* pId, const char* pName, int nSchool)
    {
        auto* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_pName = StrDup(pName);
        pSpell->m_nSchool = static_cast<uint8_t>(nSchool);
        m_game.m_spells.Add(pSpell);
    }
    // Reads the item: the reader opens with the learning message, if any, over it.
    std::string Read(CItemType* pType)
    {
        // Each reading uses a new stack of the type. The read mark is kept on the player under the
        // type's id, so it outlasts the deleted stack and the same type can be read twice.
        Player().m_backpack.DeleteAllItems();
        Use(Carry(pType));
        EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageBook);
        EXPECT_EQ(m_pScreen->m_pModal, &m_pScreen->m_bookForm);
        return ReaderMessage();
    }
    // "Ok" on the message, then the use key closes the reader.
    void CloseReader()
    {
        ++m_game.m_nTick;
        CBookForm& reader = m_pScreen->m_bookForm;
        // The message lies over the reader and takes the first key press, which leaves the reader
        // open. Without a message a single press closes the reader.
        if (reader.m_pModal)
            m_pScreen->OnKey(kUseKey);
        EXPECT_EQ(reader.m_pModal, nullptr);
        m_pScreen->OnKey(kUseKey);
        EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageItems);
        EXPECT_EQ(m_pScreen->m_pModal, nullptr);
    }
    bool HasRead(const CItemType* pType) { return Player().HasReadBook(pType->GetId().GetName()); }
};

} // namespace

TEST_F(ItemActionReading, BooksLettersAndMapsOpenTheReader)
{
    struct Case
    {
        int nCategory;
        int nSubtype;
        uint32_t nMode;
        int nFormId;
        bool bTitled;
        bool bMarkedRead;
    };
    // None of these types has an effect, so no message comes up. The plain book is marked as read
    // all the same, but the spellbook without a spell is not. Letters and maps share a mode and a
    // form, and show no title.
    for (const Case& c : {Case{5, 1, kBookModeBook, kLayoutFormBook, true, true},
                          Case{5, 2, kBookModeLetter, kLayoutFormLetter, false, false},
                          Case{5, 3, kBookModeLetter, kLayoutFormLetter, false, false},
                          Case{9, 2, kBookModeSpellbook, kLayoutFormBook, true, false}})
    {
        CItemType* pType = AddType("Annals", c.nCategory, c.nSubtype);
        pType->SetDescription("The keep was built in a single winter.");
        EXPECT_EQ(Read(pType), "");
        const CBookForm& reader = m_pScreen->m_bookForm;
        EXPECT_EQ(reader.m_nMode, c.nMode);
        EXPECT_EQ(reader.m_nLayoutFormId, c.nFormId);
        EXPECT_STREQ(reader.m_text.m_heading.GetString(), c.bTitled ? "Annals" : "");
        EXPECT_STREQ(reader.m_body.GetString(), "The keep was built in a single winter.");
        EXPECT_EQ(HasRead(pType), c.bMarkedRead) << c.nSubtype;
        CloseReader();
    }
}

TEST_F(ItemActionReading, SkillBookTeachesOnceTheAttributeAllows)
{
    CItemType* pBook = SkillBook(kSkillBlock, 3);
    EXPECT_EQ(Read(pBook),
              "You can't learn from this book. Your Block skill cannot be higher than the double of "
              "its governing attribute (Dexterity).");
    // The refusal must leave the book unmarked, or the second reading below would teach nothing.
    EXPECT_FALSE(HasRead(pBook));
    EXPECT_EQ(Player().m_skillBase[kSkillBlock], 10);
    CloseReader();

    // The limit is now 2 * 6 = 12 and the skill of 10 is below it. The limit is compared with the
    // skill before the gain, and the gain is not cut to fit: 10 + 3 gives 13.
    Player().m_attributeBase[kAttributeDexterity] = 6;
    EXPECT_EQ(Read(pBook), "Your Block skill has been increased by 3.");
    EXPECT_TRUE(HasRead(pBook));
    EXPECT_EQ(Player().m_skillBase[kSkillBlock], 13);
    CloseReader();

    // Read before: the reader opens and teaches nothing.
    EXPECT_EQ(Read(pBook), "");
    EXPECT_EQ(Player().m_skillBase[kSkillBlock], 13);
    CloseReader();
}

TEST_F(ItemActionReading, SkillBookRefusalsAndMissingSkills)
{
    struct Case
    {
        int nRace;
        int nSkill;
        const char* want;
        int nHalts; // a skill outside 1..20 is a consistency failure
    };
    // The two magic skills depend on race and are refused with a message. The skills 0 and 21 lie
    // just outside the valid range: the reader still opens, without a message, and two halts are
    // raised.
    for (const Case& c :
         {Case{kRaceUndead, kSkillHealMagic, "You can't learn Heal Magic, because you're undead.", 0},
          Case{0, kSkillUndeadMagic, "You can't learn Undead Magic, because you aren't undead.", 0},
          Case{0, 0, "", 2}, Case{0, 21, "", 2}})
    {
        Player().m_nRace = c.nRace;
        Player().m_attributeBase[kAttributeIntelligence] = 50;
        CItemType* pBook = SkillBook(c.nSkill, 2);
        EXPECT_EQ(Read(pBook), c.want) << c.nSkill;
        EXPECT_FALSE(HasRead(pBook)) << c.nSkill;
        CloseReader();
        // The halts are counted after the reader has closed, so the number covers both the reading
        // and the closing.
        testing_support::ExpectDebugHalts(c.nHalts, testing::Message() << "skill " << c.nSkill);
    }
}

TEST_F(ItemActionReading, SpellbooksTeachTheirSpell)
{
    AddSpell("sp_light", "Light", 3);
    AddSpell("sp_mend", "Mend", 1);
    AddSpell("sp_raise", "Raise", 5);
    AddSpell("sp_wand", "Wand fire", kSchoolMagicItems);

    CItemType* pLight = Spellbook("sp_light");
    EXPECT_EQ(Read(pLight), "You learn the Light spell.");
    EXPECT_TRUE(Player().KnowsSpell("sp_light"));
    EXPECT_TRUE(HasRead(pLight));
    CloseReader();

    // A second book of the same spell; the first one read again says nothing.
    EXPECT_EQ(Read(Spellbook("sp_light")), "You already know this spell.");
    CloseReader();
    // The spell is known at both readings, but the read mark is looked at first: this book has it
    // and stays silent, while the new one above did not and reported the known spell.
    EXPECT_EQ(Read(pLight), "");
    CloseReader();

    struct Case
    {
        int nRace;
        const char* pSpell;
        const char* want;
        bool bMarkedRead;
    };
    // A refusal by race marks the spellbook as read, unlike the same refusal of a skill book. An
    // id without a spell and a spell of the magic items school give neither a message nor a mark.
    for (const Case& c :
         {Case{0, "sp_raise", "You can't learn Undead Magic spells, because you aren't undead.", true},
          Case{kRaceUndead, "sp_mend", "You can't learn Heal Magic spells, because you're undead.", true},
          Case{0, "sp_nothing", "", false}, Case{0, "sp_wand", "", false}})
    {
        Player().m_nRace = c.nRace;
        CItemType* pBook = Spellbook(c.pSpell);
        EXPECT_EQ(Read(pBook), c.want) << c.pSpell;
        // Whether a spell is known is asked only for ids in the spell table, which leaves out
        // sp_nothing.
        if (m_game.m_spells.FindById(c.pSpell))
        {
            EXPECT_FALSE(Player().KnowsSpell(c.pSpell)) << c.pSpell;
        }
        EXPECT_EQ(HasRead(pBook), c.bMarkedRead) << c.pSpell;
        CloseReader();
    }
}

TEST_F(ItemActionReading, ClosingTheReaderKeepsTheSelection)
{
    // With the sword in the first cell, a selection that fell back to the start of the grid would
    // not be the letter.
    Carry(AddType("Sword", 1, 2)); // sorted before the letter
    CItem* pLetter = Carry(Book(2, "Note", "Meet me at the gate."));
    Select(pLetter);
    m_pScreen->OnCommand(kAction);
    ASSERT_EQ(m_pScreen->m_nPage, kInventoryPageBook);
    // Commands of the page below do not reach it while the reader is open.
    m_pScreen->OnKey(3007);
    EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageBook);
    CloseReader();
    // The stack is compared rather than the cell number, so the check holds even if the grid was
    // rebuilt when the reader closed.
    EXPECT_EQ(m_pScreen->m_grid.m_pSelected->m_pStack, pLetter);
}
