/*
 * Checks the two fixed tables of a game, races and classes, and the record format of the races.
 * The built-in entries are read by index and by id first; later tests change a race, save the
 * table to bytes for a chosen world and load those bytes into the same or another table. Loading
 * fills the existing entries in place, so several tests plant a text beforehand and look whether
 * it was replaced or kept. Return value 1 means a load succeeded and 0 that it failed, with damage
 * also showing in the number of debug halts.
 */
#include "engine/world/RaceTable.h"

#include "tests/support/DebugHalts.h"
#include "tests/world/FixedTableFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using fixed_table_testing::RecordBytes;

namespace
{

class RaceTable : public fixed_table_testing::FixedTableTest
{
protected:
    CRaceTable& Races() { return m_game.m_races; }
    CCharClassTable& Classes() { return m_game.m_charClasses; }
};

TEST_F(RaceTable, BuiltInRaces)
{
    const char* const ids[kRaceCount] = {"base_creature", "base_rasvim", "base_etherim",
                                         "base_seiry",    "base_derth",  "base_nogur"};
    const char* const names[kRaceCount] = {"Creature", "Rasvim", "Etherim", "Seiry", "Derth", "Nogur"};
    for (int i = 0; i < kRaceCount; ++i)
    {
        CRace* pRace = Races().GetRace(i);
        ASSERT_NE(pRace, nullptr) << i;
        EXPECT_STREQ(pRace->GetId().GetName(), ids[i]);
        EXPECT_STREQ(Races().GetName(i), names[i]);
        EXPECT_EQ(pRace->GetInitialAbility(), nullptr);
        EXPECT_EQ(pRace->GetDescription(), nullptr);
        EXPECT_EQ(pRace->GetIntroText(), nullptr);
        EXPECT_EQ(Races().FindById(ids[i]), pRace);
    }
    // Among the six names only entry 1 is Rasvim, so this ties kRaceUndead to index 1.
    EXPECT_STREQ(Races().GetName(kRaceUndead), "Rasvim");
    EXPECT_EQ(Races().FindById("BASE_SEIRY"), nullptr);
    EXPECT_EQ(Races().FindById("Seiry"), nullptr) << "only the id is compared";
    EXPECT_EQ(Races().FindById(nullptr), nullptr);
    EXPECT_EQ(DebugHaltCount(), 0);

    // Valid indexes run from 0 to 5. Two bad indexes through two getters give the four halts
    // expected below.
    for (int nIndex : {-1, 6})
    {
        EXPECT_EQ(Races().GetRace(nIndex), nullptr);
        EXPECT_EQ(Races().GetName(nIndex), nullptr);
    }
    testing_support::ExpectDebugHalts(4, testing::Message() << "a race index out of range is a consistency failure");
}

TEST_F(RaceTable, BuiltInClasses)
{
    struct Case
    {
        int index;
        const char* id;
        const char* name;
        const char* description;
        std::vector<int> skills;
    };
    for (const Case& c : {Case{1, "fighter", "Fighter", "fighter description", {3, 6, 4, 14, 1, 2}},
                          Case{2, "thief", "Thief", "thief description", {2, 5, 7, 17, 18, 19}},
                          Case{3, "mage", "Mage", "mage description", {2, 8, 9, 10, 13, 16}},
                          Case{4, "battlemage", "Battlemage", "battlemage description", {2, 5, 1, 10, 9, 11}},
                          Case{5, "ranger", "Ranger", "ranger description", {7, 2, 20, 8, 5, 16}},
                          Case{6, "priest", "Priest", "priest description", {2, 5, 8, 9, 16, 17}}})
    {
        CCharClass* pClass = Classes().GetClass(c.index);
        ASSERT_NE(pClass, nullptr) << c.index;
        EXPECT_STREQ(pClass->GetId().GetName(), c.id);
        EXPECT_STREQ(Classes().GetName(c.index), c.name);
        EXPECT_STREQ(pClass->GetDescription(), c.description);
        // The raw array is copied into a vector of int so that the skills compare in order and a
        // failure prints them as numbers.
        EXPECT_EQ(std::vector<int>(pClass->m_nPrimarySkills, pClass->m_nPrimarySkills + kClassPrimarySkills),
                  c.skills)
            << c.index;
        // The class ids carry no world prefix with "_", so even the base world does not claim
        // them. Both temporary worlds live until the full expression ends, which keeps the prefix
        // usable during the call.
        EXPECT_FALSE(pClass->GetId().IsInWorld(testing_support::TestWorld("base").GetPrefix(),
                                               testing_support::TestWorld("base").GetPrefixHash()))
            << "a class belongs to no world";
    }
    EXPECT_EQ(DebugHaltCount(), 0);

    // Classes count from 1 to 6, unlike races, so 0 is already out of range. Two indexes through
    // two getters make four halts, and the refused SetClass(7) below is the fifth.
    for (int nIndex : {0, 7})
    {
        EXPECT_EQ(Classes().GetClass(nIndex), nullptr);
        EXPECT_EQ(Classes().GetName(nIndex), nullptr);
    }
    const uint8_t skills[kClassPrimarySkills] = {1, 1, 1, 1, 1, 1};
    Classes().SetClass(7, "monk", "Monk", "", skills);
    testing_support::ExpectDebugHalts(5);
    // The refused write must not have spilled into the last valid class.
    EXPECT_STREQ(Classes().GetName(6), "Priest");
}

TEST_F(RaceTable, OnlyTheBaseWorldStoresTheRaces)
{
    // 0x4E is 78, the table marker. A padding byte and a 16-bit count of 0 follow, so a world
    // other than base still writes a well-formed record.
    EXPECT_EQ(SaveRecord(Races(), "wrld"), (std::vector<uint8_t>{0x4E, 0, 0, 0}));
    EXPECT_EQ(SaveRecord(Races(), "bsnd"), (std::vector<uint8_t>{0x4E, 0, 0, 0}));

    CRace* pSeiry = Races().GetRace(3);
    pSeiry->SetInitialAbility("base_nightsight");
    pSeiry->SetDescription("Dwellers of the marsh");
    // An empty text is stored as a single zero byte, exactly like the null intro texts of the
    // other races.
    pSeiry->SetIntroText("");
    RecordBytes record;
    // Marker 78, one padding byte, then the count 6 with its low byte first.
    record.Bytes({78, 0, 6, 0});
    // Each race is marker 79, id, name, initial ability, description and intro text. The three
    // zeros are the last three texts, all absent.
    record.Bytes({79}).Text("base_creature").Text("Creature").Bytes({0, 0, 0});
    record.Bytes({79}).Text("base_rasvim").Text("Rasvim").Bytes({0, 0, 0});
    record.Bytes({79}).Text("base_etherim").Text("Etherim").Bytes({0, 0, 0});
    record.Bytes({79}).Text("base_seiry").Text("Seiry").Text("base_nightsight").Text("Dwellers of the marsh");
    record.Bytes({0});
    record.Bytes({79}).Text("base_derth").Text("Derth").Bytes({0, 0, 0});
    record.Bytes({79}).Text("base_nogur").Text("Nogur").Bytes({0, 0, 0});
    EXPECT_EQ(SaveRecord(Races(), "base"), record.Get());
}

TEST_F(RaceTable, BaseRecordRoundTrip)
{
    CRace* pDerth = Races().GetRace(4);
    pDerth->m_Name.Assign("Derthan");
    pDerth->SetInitialAbility("base_stoneskin");
    pDerth->SetDescription("Miners");
    pDerth->SetIntroText("You wake in the deep halls.");
    // The name behaves differently from the optional texts: stored empty, it has to come back as
    // an empty string and not as null.
    Races().GetRace(0)->m_Name.Assign("");
    const std::vector<uint8_t> record = SaveRecord(Races(), "base");

    CGame other;
    other.Init(kDeviceKindEditor);
    CRace* pOld = other.m_races.GetRace(2);
    // Race 2 is saved without an intro text, so loading has to clear this one; skipping empty
    // texts would leave it in place.
    pOld->SetIntroText("stale");
    ASSERT_EQ(LoadRecord(other.m_races, record), 1);
    const CRace* pRead = other.m_races.GetRace(4);
    EXPECT_STREQ(pRead->GetName(), "Derthan");
    EXPECT_STREQ(pRead->GetInitialAbility(), "base_stoneskin");
    EXPECT_STREQ(pRead->GetDescription(), "Miners");
    EXPECT_STREQ(pRead->GetIntroText(), "You wake in the deep halls.");
    EXPECT_EQ(pOld->GetIntroText(), nullptr) << "an empty stored text reads back null";
    ASSERT_NE(other.m_races.GetName(0), nullptr);
    EXPECT_STREQ(other.m_races.GetName(0), "") << "an empty name reads back as the empty string";
    EXPECT_EQ(other.m_races.FindById("base_derth"), pRead);
    // Saving the loaded table again must give identical bytes, which also covers the fields not
    // compared one by one above.
    EXPECT_EQ(SaveRecord(other.m_races, "base"), record);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(RaceTable, Version51RecordHasNoIntroTexts)
{
    // A version 51 load does not touch the intro text, so this one has to survive it.
    Races().GetRace(1)->SetIntroText("Risen again.");
    RecordBytes record;
    record.Bytes({78, 0, 6, 0});
    // Each element ends after the description: marker, id, name Old, an empty ability, then Told.
    for (int i = 0; i < kRaceCount; ++i)
        record.Bytes({79}).Text(Races().GetRace(i)->GetId().GetName()).Text("Old").Bytes({0}).Text("Told");
    ASSERT_EQ(LoadRecord(Races(), record.Get(), 51), 1);
    EXPECT_STREQ(Races().GetName(5), "Old");
    EXPECT_STREQ(Races().GetRace(5)->GetDescription(), "Told");
    EXPECT_STREQ(Races().GetRace(1)->GetIntroText(), "Risen again.");
    // The same bytes read as version 52 run out of record.
    EXPECT_EQ(LoadRecord(Races(), record.Get(), 52), 0);
    // Read as version 52, the first race takes marker 79 and "base_rasvim" as its intro text. The
    // next byte is the O of Old, which is also 79 and passes as a marker. That shifted race ends
    // its intro text with the third Old, and the zero byte after it is the marker that fails.
    testing_support::ExpectDebugHalts(1, testing::Message() << "a marker where the intro text ended");
}

TEST_F(RaceTable, CountZeroLeavesTheRacesAndDamageFails)
{
    Races().GetRace(2)->m_Name.Assign("Ether");
    // A count of 0 is a success that reads no entries, which is what loading the record of a world
    // other than base comes down to.
    EXPECT_EQ(LoadRecord(Races(), {78, 0, 0, 0}), 1);
    EXPECT_STREQ(Races().GetName(2), "Ether");

    Races().GetRace(5)->SetIntroText("Tusks");
    const std::vector<uint8_t> record = SaveRecord(Races(), "base");
    // Every proper prefix has to fail, from no bytes at all to one byte short. The full length is
    // left out because it loads.
    for (size_t nCut = 0; nCut < record.size(); ++nCut)
    {
        // A new table for each cut keeps the entries a partial load has already changed out of the
        // next round.
        CRaceTable table;
        table.Init(&m_game);
        EXPECT_EQ(LoadRecord(table, std::vector<uint8_t>(record.begin(), record.begin() + nCut)), 0) << nCut;
    }
    testing_support::ExpectDebugHalts(8, testing::Message() << "cuts that end before a marker");
    std::vector<uint8_t> wrongMarker = record;
    // Offset 4 is the first byte after the four-byte head, the marker of race 0, which should be
    // 79.
    wrongMarker[4] = 81;
    EXPECT_EQ(LoadRecord(Races(), wrongMarker), 0);
    testing_support::ExpectDebugHalts(1, testing::Message() << "a wrong element marker");
    EXPECT_EQ(LoadMissingRecord(Races()), 0);
}

TEST_F(RaceTable, CloneCopiesEveryField)
{
    CRace* pRace = Races().GetRace(3);
    pRace->SetInitialAbility("base_swim");
    pRace->SetDescription("d");
    pRace->SetIntroText("i");
    std::unique_ptr<CRace> pClone(pRace->Clone());
    EXPECT_STREQ(pClone->GetId().GetName(), "base_seiry");
    EXPECT_EQ(pClone->GetId().GetHash(), pRace->GetId().GetHash());
    EXPECT_STREQ(pClone->GetName(), "Seiry");
    EXPECT_STREQ(pClone->GetInitialAbility(), "base_swim");
    EXPECT_STREQ(pClone->GetDescription(), "d");
    EXPECT_STREQ(pClone->GetIntroText(), "i");
    // Equal text at a different address shows that the clone holds its own copy, so changing or
    // deleting either race leaves the other's text alone.
    EXPECT_NE(pClone->GetIntroText(), pRace->GetIntroText());
}

} // namespace
