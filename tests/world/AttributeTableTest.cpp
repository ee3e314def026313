/*
 * Checks the two fixed tables of attributes and skills, whose entries are built in and numbered
 * from 1, so that index 0 can mean "not found". Loading a record overwrites texts and numbers of
 * these entries in place and adds none, and resetting puts the built-in values back. Only the
 * world "base" writes the entries; other worlds write a header with count 0, which on loading
 * leaves the entries untouched. The two tables differ in how they treat a bad index: attributes
 * answer null quietly, skills also raise a debug halt.
 */
#include "engine/world/AttributeTable.h"

#include "tests/support/DebugHalts.h"
#include "tests/world/FixedTableFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using fixed_table_testing::RecordBytes;

namespace
{

class AttributeTable : public fixed_table_testing::FixedTableTest
{
protected:
    // References to the tables inside the game, so a change made through them stays for the rest
    // of the test.
    CAttributeTable& Attributes() { return m_game.m_attributes; }
    CSkillTable& Skills() { return m_game.m_skills; }

    // Every shorter piece of the record fails to load into a fresh table.
    template <class TTable> void ExpectEveryCutFails(const std::vector<uint8_t>& record)
    {
        // Runs from the empty record to one byte short of the whole. The entry count in the header
        // stays intact in cuts of four bytes or more, so those must fail for lack of entries.
        for (size_t nCut = 0; nCut < record.size(); ++nCut)
        {
            // A new table for each cut, because a failed load may already have changed some
            // entries, and the game's own table must keep its values for the later steps.
            TTable table;
            table.Init(&m_game);
            EXPECT_EQ(LoadRecord(table, std::vector<uint8_t>(record.begin(), record.begin() + nCut)), 0)
                << nCut;
        }
    }
};

// The base skills record of version 73: marker, id, name and governing attribute per skill.
std::vector<uint8_t> Version73Skills(CSkillTable& builtIn)
{
    // Marker 80 and count 20, each in two bytes with the low byte first.
    RecordBytes record;
    record.Bytes({80, 0, 20, 0});
    for (int i = 1; i <= kSkillCount; ++i)
    {
        const std::string name = std::string("Skill ") + std::to_string(i);
        // The ids are kept and the names changed. Attribute 5 differs from the built-in one of
        // skill 1, so a test can see that the record was really read. Short names, price and
        // description do not exist in this version.
        record.Bytes({81}).Text(builtIn.GetSkill(i)->GetId().GetName()).Text(name.c_str()).Bytes({5});
    }
    return record.Get();
}

TEST_F(AttributeTable, BuiltInAttributes)
{
    struct Case
    {
        int index;
        const char* id;
        const char* name;
        const char* abbreviation;
    };
    for (const Case& c :
         {Case{1, "base_strength", "Strength", "Str"}, Case{2, "base_dexterity", "Dexterity", "Dex"},
          Case{3, "base_endurance", "Endurance", "End"}, Case{4, "base_intelligence", "Intelligence", "Int"},
          Case{5, "base_personality", "Personality", "Per"}})
    {
        CAttribute* pAttribute = Attributes().GetAttribute(c.index);
        ASSERT_NE(pAttribute, nullptr) << c.index;
        EXPECT_STREQ(pAttribute->GetId().GetName(), c.id);
        // The hash must follow from the id text, as the built-in entries would otherwise differ
        // from an id hashed from the same name.
        EXPECT_EQ(pAttribute->GetId().GetHash(), HashName(c.id));
        EXPECT_STREQ(Attributes().GetName(c.index), c.name);
        EXPECT_STREQ(pAttribute->GetAbbreviation(), c.abbreviation);
    }
    // The places just outside 1 to 5, and a negative index.
    for (int nIndex : {0, 6, -1})
    {
        EXPECT_EQ(Attributes().GetAttribute(nIndex), nullptr) << nIndex;
        EXPECT_EQ(Attributes().GetName(nIndex), nullptr) << nIndex;
    }
    EXPECT_EQ(DebugHaltCount(), 0) << "an attribute index out of range is a quiet null";
}

TEST_F(AttributeTable, FindIndexByIdExactlyOrByNameAndAbbreviationInAnyCase)
{
    struct Case
    {
        const char* text;
        int index;
    };
    // The id matches only in its exact case, so "BASE_STRENGTH" gives 0 while "STR" and "StrEngth"
    // give 1. Parts of a name do not count: "Intel" finds nothing.
    for (const Case& c : {Case{"str", 1}, Case{"STR", 1}, Case{"strength", 1}, Case{"StrEngth", 1},
                          Case{"base_strength", 1}, Case{"BASE_STRENGTH", 0}, Case{"dex", 2},
                          Case{"base_personality", 5}, Case{"PER", 5}, Case{"Intel", 0}, Case{"", 0}})
    {
        EXPECT_EQ(Attributes().FindIndex(c.text), c.index) << c.text;
        // Works for misses too: they give index 0, for which GetAttribute returns null without a
        // halt.
        EXPECT_EQ(Attributes().FindAttribute(c.text), Attributes().GetAttribute(c.index)) << c.text;
    }
    EXPECT_EQ(Attributes().FindIndex(nullptr), 0);
    EXPECT_EQ(Attributes().FindAttribute(nullptr), nullptr);

    // A name that a world changed is found by the new name; a missing abbreviation matches nothing.
    Attributes().GetAttribute(3)->SetName("Stamina");
    // "End" was the abbreviation of entry 3. With the abbreviation gone and the name changed,
    // nothing is left for it to match, and the null text must not disturb the search.
    Attributes().GetAttribute(3)->SetAbbreviation(nullptr);
    EXPECT_EQ(Attributes().FindIndex("stamina"), 3);
    EXPECT_EQ(Attributes().FindIndex("End"), 0);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(AttributeTable, BuiltInSkills)
{
    struct Case
    {
        int index;
        const char* id;
        const char* name;
        const char* shortName;
        const char* veryShortName;
        int attribute;
        int price;
    };
    // A selection that includes the first and the last skill and names that get shorter from field
    // to field, such as "Heavy Weapon", "Heavy Weap" and "Heavy W".
    for (const Case& c :
         {Case{1, "base_block", "Block", "Block", "Block", 2, 9},
          Case{2, "base_lightweapon", "Light Weapon", "Light Weapon", "Light Weap", 2, 8},
          Case{3, "base_heavyweapon", "Heavy Weapon", "Heavy Weap", "Heavy W", 1, 9},
          Case{6, "base_heavyarmor", "Heavy Armor", "Heavy Armor", "Heavy Arm", 3, 9},
          Case{9, "base_protectionmagic", "Protection Magic", "Prot. Magic", "Prot. Magic", 4, 11},
          Case{11, "base_mindmagic", "Mind Magic", "Mind Magic", "Mind Magic", 5, 11},
          Case{13, "base_environmagic", "Environment Magic", "Env. Magic", "Env. Magic", 4, 11},
          Case{16, "base_alchemy", "Alchemy", "Alchemy", "Alchemy", 4, 10},
          Case{20, "base_stealth", "Stealth", "Stealth", "Stealth", 2, 9}})
    {
        CSkill* pSkill = Skills().GetSkill(c.index);
        ASSERT_NE(pSkill, nullptr) << c.index;
        EXPECT_STREQ(pSkill->GetId().GetName(), c.id);
        EXPECT_STREQ(Skills().GetName(c.index), c.name);
        EXPECT_STREQ(Skills().GetShortName(c.index), c.shortName);
        EXPECT_STREQ(pSkill->GetVeryShortName(), c.veryShortName);
        EXPECT_EQ(pSkill->m_nAttribute, c.attribute);
        EXPECT_EQ(pSkill->m_nPrice, c.price);
        // Built-in skills have no description; it is null and not an empty text.
        EXPECT_EQ(pSkill->GetDescription(), nullptr);
    }
    EXPECT_EQ(DebugHaltCount(), 0);

    // Two bad indexes with three calls each give the 6 halts expected below.
    for (int nIndex : {0, 21})
    {
        EXPECT_EQ(Skills().GetSkill(nIndex), nullptr);
        EXPECT_EQ(Skills().GetName(nIndex), nullptr);
        EXPECT_EQ(Skills().GetShortName(nIndex), nullptr);
    }
    testing_support::ExpectDebugHalts(6, testing::Message() << "a skill index out of range is a consistency failure");
}

TEST_F(AttributeTable, FindSkillByIdExactlyOrByNameInAnyCase)
{
    struct Case
    {
        const char* text;
        int index;
    };
    // Short names take no part in the search: "HEAVY WEAPON" finds skill 3, but its short forms
    // "Heavy Weap" and "Heavy W" give 0.
    for (const Case& c :
         {Case{"base_block", 1}, Case{"block", 1}, Case{"HEAVY WEAPON", 3}, Case{"Heavy Weap", 0},
          Case{"Heavy W", 0}, Case{"BASE_BLOCK", 0}, Case{"base_stealth", 20}, Case{"x", 0}})
    {
        EXPECT_EQ(Skills().FindIndex(c.text), c.index) << c.text;
        // GetSkill(0) would raise a halt and break the count below, so a miss is compared with
        // null directly. The attribute table needs no such detour.
        EXPECT_EQ(Skills().FindSkill(c.text), c.index ? Skills().GetSkill(c.index) : nullptr) << c.text;
    }
    EXPECT_EQ(Skills().FindIndex(nullptr), 0);
    EXPECT_EQ(Skills().FindSkill(nullptr), nullptr);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(AttributeTable, TrainingCostBetweenThePricePoints)
{
    struct Case
    {
        int level;
        int cost;
    };
    // The cost runs in a straight line between price points. From 50 at level 0 to 100 at level 10
    // a level adds 5, so level 9 costs 50 + 9 x 5 = 95. Near the top a level adds 100: 2500 at 95,
    // 2900 at 99 and 3000 at 100. Levels outside 0 to 100 get the price of the nearer end.
    for (const Case& c :
         {Case{0, 50}, Case{9, 95}, Case{10, 100}, Case{15, 150}, Case{44, 510}, Case{95, 2500},
          Case{99, 2900}, Case{100, 3000}, Case{101, 3000}, Case{1000, 3000}, Case{-3, 50}})
    {
        EXPECT_EQ(Skills().GetTrainingCost(7, c.level), c.cost) << c.level;
    }
    EXPECT_EQ(DebugHaltCount(), 0);
    // Skill 0 does not exist, which raises one halt, but the cost still comes out as for skill 7.
    EXPECT_EQ(Skills().GetTrainingCost(0, 15), 150) << "the skill does not enter the price";
    testing_support::ExpectDebugHalts(1);
}

TEST_F(AttributeTable, OnlyTheBaseWorldStoresTheEntries)
{
    // The entries exist in the table but are not written. 0x52 and 0x50 are the markers 82 and 80
    // that the full records below start with.
    EXPECT_EQ(SaveRecord(Attributes(), "wrld"), (std::vector<uint8_t>{0x52, 0, 0, 0}));
    EXPECT_EQ(SaveRecord(Skills(), "wrld"), (std::vector<uint8_t>{0x50, 0, 0, 0}));
    EXPECT_EQ(SaveRecord(Attributes(), "bres"), (std::vector<uint8_t>{0x52, 0, 0, 0}));

    RecordBytes attributes;
    attributes.Bytes({82, 0, 5, 0});
    attributes.Bytes({83}).Text("base_strength").Text("Strength").Text("Str");
    attributes.Bytes({83}).Text("base_dexterity").Text("Dexterity").Text("Dex");
    attributes.Bytes({83}).Text("base_endurance").Text("Endurance").Text("End");
    attributes.Bytes({83}).Text("base_intelligence").Text("Intelligence").Text("Int");
    attributes.Bytes({83}).Text("base_personality").Text("Personality").Text("Per");
    EXPECT_EQ(SaveRecord(Attributes(), "base"), attributes.Get());

    // Gives one skill a text in the last field, so the record shows both forms: a skill without a
    // description ends in a single zero byte, this one in its text.
    Skills().GetSkill(2)->SetDescription("Swords");
    const std::vector<uint8_t> skills = SaveRecord(Skills(), "base");
    RecordBytes start;
    start.Bytes({80, 0, 20, 0});
    start.Bytes({81}).Text("base_block").Text("Block").Text("Block").Text("Block").Bytes({2, 9, 0});
    start.Bytes({81}).Text("base_lightweapon").Text("Light Weapon").Text("Light Weapon").Text("Light Weap");
    start.Bytes({2, 8}).Text("Swords");
    // The start goes on into the third skill, which proves that nothing is written between the
    // description and the next marker.
    start.Bytes({81}).Text("base_heavyweapon");
    // Only the beginning and the end are compared. The record must be longer than the expected
    // start, or the iterator ranges below would run past its end.
    ASSERT_GT(skills.size(), start.Get().size());
    EXPECT_EQ(std::vector<uint8_t>(skills.begin(), skills.begin() + start.Get().size()), start.Get());
    RecordBytes end;
    end.Bytes({81}).Text("base_stealth").Text("Stealth").Text("Stealth").Text("Stealth").Bytes({2, 9, 0});
    EXPECT_EQ(std::vector<uint8_t>(skills.end() - end.Get().size(), skills.end()), end.Get());
}

TEST_F(AttributeTable, BaseRecordRoundTripChangesTextsAndNumbers)
{
    Attributes().GetAttribute(1)->SetName("Kraft");
    // A null text is stored like an empty one and must come back as null.
    Attributes().GetAttribute(5)->SetAbbreviation(nullptr);
    CSkill* pSkill = Skills().GetSkill(17);
    pSkill->SetName("Ueberreden");
    pSkill->SetShortName("Ueberr.");
    pSkill->SetDescription("Talking people round");
    pSkill->m_nAttribute = 4;
    pSkill->m_nPrice = 15;
    const std::vector<uint8_t> attributes = SaveRecord(Attributes(), "base");
    const std::vector<uint8_t> skills = SaveRecord(Skills(), "base");

    // The second game begins with built-in values, so the changed ones can only have come from the
    // records.
    CGame other;
    other.Init(kDeviceKindEditor);
    ASSERT_EQ(LoadRecord(other.m_attributes, attributes), 1);
    ASSERT_EQ(LoadRecord(other.m_skills, skills), 1);
    EXPECT_STREQ(other.m_attributes.GetName(1), "Kraft");
    EXPECT_EQ(other.m_attributes.GetAttribute(5)->GetAbbreviation(), nullptr);
    const CSkill* pRead = other.m_skills.GetSkill(17);
    EXPECT_STREQ(pRead->GetName(), "Ueberreden");
    EXPECT_STREQ(pRead->GetShortName(), "Ueberr.");
    // This name was not changed, so the record carries the built-in one, independent of the new
    // short name.
    EXPECT_STREQ(pRead->GetVeryShortName(), "Persuade");
    EXPECT_STREQ(pRead->GetDescription(), "Talking people round");
    EXPECT_EQ(pRead->m_nAttribute, 4);
    EXPECT_EQ(pRead->m_nPrice, 15);
    // The search must use the loaded name, and again without regard to case.
    EXPECT_EQ(other.m_skills.FindIndex("ueberreden"), 17);

    // Saving again must give the same bytes, which also covers the entries that are not checked
    // one by one above.
    EXPECT_EQ(SaveRecord(other.m_attributes, "base"), attributes);
    EXPECT_EQ(SaveRecord(other.m_skills, "base"), skills);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(AttributeTable, CountZeroLeavesTheEntriesAsTheyAre)
{
    Attributes().GetAttribute(2)->SetName("Agility");
    Skills().GetSkill(4)->m_nPrice = 5;
    // Count 0 is a success and not a failure, because this is the usual record of a world other
    // than "base".
    EXPECT_EQ(LoadRecord(Attributes(), {82, 0, 0, 0}), 1);
    EXPECT_EQ(LoadRecord(Skills(), {80, 0, 0, 0}), 1);
    EXPECT_STREQ(Attributes().GetName(2), "Agility");
    EXPECT_EQ(Skills().GetSkill(4)->m_nPrice, 5);

    // Any other count reads all the entries.
    std::vector<uint8_t> record = SaveRecord(Attributes(), "base");
    // The low byte of the count, changed from 5 to 1 while the five entries stay in the record.
    record[2] = 1;
    // Renamed so that "Agility" can only come from the record. Entry 2 lies beyond the count of 1,
    // so its return shows that the count does not limit the reading.
    Attributes().GetAttribute(2)->SetName("Dexterity");
    ASSERT_EQ(LoadRecord(Attributes(), record), 1);
    EXPECT_STREQ(Attributes().GetName(2), "Agility");
}

TEST_F(AttributeTable, SkillFieldsFollowTheFormatVersion)
{
    // One skill as each version stores it: the fields that the version lacks keep their old values.
    struct Case
    {
        int version;
        std::vector<uint8_t> bytes;
        const char* shortName;
        const char* veryShortName;
        int price;
        const char* description;
    };
    // Each row adds one field: the short name in 74, the price in 83, the description in 86 and
    // the very short name in 110. The last one goes in after the short name and not at the end, so
    // the fields are not ordered by version. Byte 3 after the names is the attribute.
    const std::vector<Case> cases = {
        {73, {81, 'x', 0, 'N', 0, 3}, "old s", "old v", 7, "old d"},
        {74, {81, 'x', 0, 'N', 0, 'S', 0, 3}, "S", "old v", 7, "old d"},
        {83, {81, 'x', 0, 'N', 0, 'S', 0, 3, 12}, "S", "old v", 12, "old d"},
        {86, {81, 'x', 0, 'N', 0, 'S', 0, 3, 12, 'D', 0}, "S", "old v", 12, "D"},
        {110, {81, 'x', 0, 'N', 0, 'S', 0, 'V', 0, 3, 12, 'D', 0}, "S", "V", 12, "D"},
    };
    for (const Case& c : cases)
    {
        CSkill skill;
        // Values that occur in none of the byte rows, so that a field left alone can be told from
        // a field that was read.
        skill.SetShortName("old s");
        skill.SetVeryShortName("old v");
        skill.SetDescription("old d");
        skill.m_nPrice = 7;
        CSerializer serializer(&m_game);
        serializer.AttachForRead(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        skill.Serialize(&serializer, c.version, false);
        EXPECT_FALSE(serializer.HasFailed()) << c.version;
        // The whole input must be used up. A field skipped or read by mistake would shift the
        // place where the next skill begins.
        EXPECT_EQ(serializer.GetOffset(), c.bytes.size()) << c.version;
        EXPECT_STREQ(skill.GetId().GetName(), "x");
        EXPECT_STREQ(skill.GetName(), "N");
        EXPECT_STREQ(skill.GetShortName(), c.shortName) << c.version;
        EXPECT_STREQ(skill.GetVeryShortName(), c.veryShortName) << c.version;
        EXPECT_EQ(skill.m_nAttribute, 3) << c.version;
        EXPECT_EQ(skill.m_nPrice, c.price) << c.version;
        EXPECT_STREQ(skill.GetDescription(), c.description) << c.version;
    }

    // A whole base record of version 73 through the table.
    ASSERT_EQ(LoadRecord(Skills(), Version73Skills(Skills()), 73), 1);
    // Name and attribute come from the record, while the short name "Block" and the price 9 are
    // still the built-in ones, since version 73 does not store them.
    EXPECT_STREQ(Skills().GetName(1), "Skill 1");
    EXPECT_STREQ(Skills().GetShortName(1), "Block");
    EXPECT_EQ(Skills().GetSkill(1)->m_nAttribute, 5);
    EXPECT_EQ(Skills().GetSkill(1)->m_nPrice, 9);
    EXPECT_STREQ(Skills().GetName(20), "Skill 20");
}

TEST_F(AttributeTable, DamagedOrMissingRecordsFail)
{
    // Gives the record a text with content at its very end, so the last nine cuts take away part
    // or all of "Sneaking" and its closing zero.
    Skills().GetSkill(20)->SetDescription("Sneaking");
    const std::vector<uint8_t> attributes = SaveRecord(Attributes(), "base");
    const std::vector<uint8_t> skills = SaveRecord(Skills(), "base");
    // A cut that ends where a marker is due reads the record's padding as a foreign marker.
    ExpectEveryCutFails<CAttributeTable>(attributes);
    testing_support::ExpectDebugHalts(7, testing::Message() << "attribute cuts that end before a marker");
    // The two halt totals, 22 and 7, differ by 15, just as the entry counts 20 and 5 do: each
    // entry has one cut that ends right before its marker.
    ExpectEveryCutFails<CSkillTable>(skills);
    testing_support::ExpectDebugHalts(22, testing::Message() << "skill cuts that end before a marker");

    // A wrong table or element marker.
    std::vector<uint8_t> wrongTable = attributes;
    // 80 is the marker of the skill table, so a record of the wrong table must be refused even
    // though it is a known marker.
    wrongTable[0] = 80;
    EXPECT_EQ(LoadRecord(Attributes(), wrongTable), 0);
    testing_support::ExpectDebugHalts(1, testing::Message() << "a wrong table marker");
    std::vector<uint8_t> wrongElement = attributes;
    // Byte 4 is the marker of the first entry, behind the four header bytes; 81 belongs to a
    // skill. The copy starts from the intact record, so this is its only wrong byte.
    wrongElement[4] = 81;
    EXPECT_EQ(LoadRecord(Attributes(), wrongElement), 0);
    testing_support::ExpectDebugHalts(1, testing::Message() << "a wrong element marker");

    // A record that does not exist fails like a damaged one, with result 0.
    EXPECT_EQ(LoadMissingRecord(Attributes()), 0);
    EXPECT_EQ(LoadMissingRecord(Skills()), 0);
}

TEST_F(AttributeTable, ResetReturnsToTheBuiltInEntries)
{
    RecordBytes attributes;
    attributes.Bytes({82, 0, 5, 0});
    for (const char* pId :
         {"base_strength", "base_dexterity", "base_endurance", "base_intelligence", "base_personality"})
        attributes.Bytes({83}).Text(pId).Text("Changed").Text("Chg");
    // Both tables must really hold other values first, or the checks after the reset would pass
    // without it doing anything.
    ASSERT_EQ(LoadRecord(Attributes(), attributes.Get()), 1);
    ASSERT_EQ(LoadRecord(Skills(), Version73Skills(Skills()), 73), 1);
    Skills().GetSkill(8)->SetDescription("Mending wounds");
    EXPECT_STREQ(Attributes().GetName(4), "Changed");

    Attributes().Reset();
    Skills().SetDefaults();
    // The reset must keep the link to the game and replace only the contents of the entries.
    EXPECT_EQ(Attributes().GetOwner(), &m_game);
    EXPECT_STREQ(Attributes().GetName(4), "Intelligence");
    EXPECT_STREQ(Attributes().GetAttribute(4)->GetAbbreviation(), "Int");
    EXPECT_STREQ(Skills().GetName(1), "Block");
    EXPECT_EQ(Skills().GetSkill(1)->m_nAttribute, 2);
    // SetDefaults restores names and numbers but leaves the description alone. Code that needs a
    // skill without the old text has to clear it itself.
    EXPECT_STREQ(Skills().GetSkill(8)->GetDescription(), "Mending wounds") << "descriptions stay";
}

TEST_F(AttributeTable, CloneCopiesEveryField)
{
    CSkill* pSkill = Skills().GetSkill(5);
    // Description and price are changed first, so the clone has to take the current values and not
    // the built-in ones.
    pSkill->SetDescription("Leather");
    pSkill->m_nPrice = 13;
    std::unique_ptr<CSkill> pClone(pSkill->Clone());
    EXPECT_STREQ(pClone->GetId().GetName(), "base_lightarmor");
    EXPECT_EQ(pClone->GetId().GetHash(), pSkill->GetId().GetHash());
    EXPECT_STREQ(pClone->GetName(), "Light Armor");
    EXPECT_STREQ(pClone->GetShortName(), "Light Armor");
    EXPECT_STREQ(pClone->GetVeryShortName(), "Light Arm");
    EXPECT_STREQ(pClone->GetDescription(), "Leather");
    EXPECT_EQ(pClone->m_nAttribute, 2);
    EXPECT_EQ(pClone->m_nPrice, 13);
    // A shared text would tie the clone to the life of the original entry.
    EXPECT_NE(pClone->GetName(), pSkill->GetName()) << "texts are copies";

    std::unique_ptr<CAttribute> pAttribute(Attributes().GetAttribute(2)->Clone());
    EXPECT_STREQ(pAttribute->GetId().GetName(), "base_dexterity");
    EXPECT_STREQ(pAttribute->GetName(), "Dexterity");
    EXPECT_STREQ(pAttribute->GetAbbreviation(), "Dex");
}

} // namespace
