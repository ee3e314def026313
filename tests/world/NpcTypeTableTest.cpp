/*
 * Pins the byte format of the NPC type table and the behaviour of the types it holds. A save
 * writes one table record with a count, then one record per type of the chosen world; tests
 * compare these with hand-built bytes, load them into a separate table and save again. Shared
 * greetings live in the game's dialogue store and a type's record names them by id, so a greeting
 * has to be added before the type that uses it. Further tests cut, alter or age the records, and
 * check lookup, copying, prices, renaming and dependencies.
 */
#include "engine/world/NpcTypeTable.h"

#include "engine/game/Game.h"
#include "engine/world/Dialogue.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/TextField.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/TestWorld.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using record_table_testing::Bytes;
using testing_support::TestWorld;

namespace
{

CNpcTravelDest* MakeDest(const char* pDestId, const char* pName)
{
    CNpcTravelDest* pDest = new CNpcTravelDest;
    AssignTextField(pDest->m_pDestId, pDestId);
    AssignTextField(pDest->m_pName, pName);
    return pDest;
}

class NpcTypeTable : public record_table_testing::RecordTableTest
{
protected:
    CNpcTypeTable& Table() { return m_game.m_npcTypes; }

    // The table holds the very object returned, so a test can go on setting fields after the call.
    CNpcType* Add(const char* pId)
    {
        CNpcType* pType = new CNpcType;
        pType->GetId().SetName(pId);
        Table().Add(pType);
        return pType;
    }

    // Call this before AddSmith, which looks the list up by id and hands the result straight to
    // its block. The id doubles as the title.
    CTopicList* AddSharedGreeting(const char* pId)
    {
        CTopicList* pList = new CTopicList;
        pList->GetId().SetName(pId);
        pList->SetTitle(pId);
        CTopic* pResponse = new CTopic;
        pResponse->SetText("Hello");
        pList->AddTopic(pResponse);
        m_game.m_dialogue.AddGreetingList(pList);
        return pList;
    }

    // A smith with every field set, whose block refers to the shared greeting "bres_hello".
    CNpcType* AddSmith()
    {
        CNpcType* pType = Add("abcd_smith");
        AssignTextField(pType->m_pName, "Smith");
        AssignTextField(pType->m_pScriptId, "abcd_s");
        AssignTextField(pType->m_pFaceId, "abcd_f");
        AssignTextField(pType->m_pInteriorId, "abcd_i");
        AssignTextField(pType->m_pInteriorWelcome, "Hi");
        AssignTextField(pType->m_pPriceGlobalId, "abcd_g");
        // Four different bytes make the order visible: the record holds them as 4, 3, 2, 1, low
        // byte first.
        pType->m_nShopGold = 0x01020304;
        pType->m_nShopQuality = 5;
        pType->m_nCategories = 0x0101;
        pType->m_nRace = 2;
        pType->m_nPriceLevel = 15;
        pType->m_nTrainingSkill = 7;
        pType->m_nTrainingMax = 50;
        pType->m_nEnchantLevel = 30;
        pType->m_nServices = 0x51;
        pType->m_nMaxBet = 500;
        pType->m_nOpenHours = 3;
        pType->m_nGender = 0;
        pType->AddTravelDest(MakeDest("abcd_town", "Town"));
        CDialogue* pBlock = new CDialogue(pType);
        pBlock->AddGreetingList(m_game.m_dialogue.FindGreetingList("bres_hello"));
        pType->SetDialogue(pBlock);
        return pType;
    }

    // The expected record of the type from AddSmith, to be kept in step with it. Padding counts
    // from the start of the record: the tag and the texts with their closing zeros take 49 bytes,
    // so three zeros bring the shop gold to offset 52. Quality then sits at 56, and one more zero
    // puts the 16-bit categories at 58. Recount the padding when a text changes length.
    static std::vector<uint8_t> SmithRecord()
    {
        return Bytes{42}
            .Text("abcd_smith")
            .Text("Smith")
            .Text("abcd_s")
            .Text("abcd_f")
            .Text("abcd_i")
            .Text("Hi")
            .Text("abcd_g")
            .Add({0, 0, 0, 4, 3, 2, 1})             // aligned shop gold
            .Add({5, 0, 1, 1})                      // quality, aligned categories
            .Add({2, 15, 7, 50, 30, 0x51, 0xF4, 1}) // race .. enchant level, services, maximum bet
            .Add({1, 0, 1, 0, 41})                  // destinations follow: aligned count 1
            .Text("abcd_town")
            .Text("Town")
            .Add({1, 36, 0, 0, 1, 0, 35, 0, 1, 0, 0, 0}) // block: no topics, one shared greeting
            .Text("bres_hello")
            .Add({3, 0}) // open hours, gender
            .Get();
    }

    // The expected record of a type with nothing set but its id, and so a list of the defaults,
    // such as price level 10, maximum bet 10 and open hours 1. The fixed padding suits an id as
    // long as abcd_plain: tag, texts and closing zeros take 18 bytes, and two more bring the gold
    // to offset 20. An id of another length may need other padding.
    static std::vector<uint8_t> PlainRecord(const char* pId)
    {
        return Bytes{42}
            .Text(pId)
            .Add({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) // six texts, pad, shop gold
            .Add({0, 0, 0, 0})                         // quality, pad, categories
            .Add({1, 10, 16, 10, 10, 0, 10, 0, 0, 0, 1, 1})
            .Get();
    }

    // Saves as version 124 and returns the number of the record after the last one written. Types
    // of other worlds are skipped; in the ids used here the world is the prefix before the
    // underscore.
    uint16_t SaveFor(CNpcTypeTable& table, const char* pWorldId)
    {
        const TestWorld world(pWorldId);
        return SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
                            { return table.Save(&world, pWriter, nRecord, pSer, 124); });
    }

    // Returns 1 on success and 0 on failure. pNext receives the record counter as the load leaves
    // it, also after a failure.
    int LoadInto(CNpcTypeTable& table, int nVersion, uint16_t* pNext = nullptr)
    {
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSer)
                    { return table.Load(pDb, nRecord, pSer, nVersion); },
                    pNext);
    }
};

TEST_F(NpcTypeTable, SaveWritesTheTableRecordThenOneRecordPerTypeOfTheWorld)
{
    AddSharedGreeting("bres_hello");
    Add("base_guard");
    AddSmith();
    Add("abcd_plain");
    // One table record and two types; base_guard belongs to another world.
    EXPECT_EQ(SaveFor(Table(), "abcd"), kFirst + 3);
    EXPECT_EQ(Record(kFirst, 4), (std::vector<uint8_t>{43, 0, 2, 0}));
    EXPECT_EQ(Record(kFirst + 1, SmithRecord()), SmithRecord());
    EXPECT_EQ(Record(kFirst + 2, PlainRecord("abcd_plain")), PlainRecord("abcd_plain"));

    // A world without types still gets a table record, with a count of 0.
    EXPECT_EQ(SaveFor(Table(), "none"), kFirst + 1);
    EXPECT_EQ(Record(kFirst, 4), (std::vector<uint8_t>{43, 0, 0, 0}));
}

TEST_F(NpcTypeTable, SavedTypesLoadBackWithEveryFieldAndSaveToTheSameBytes)
{
    CTopicList* pShared = AddSharedGreeting("bres_hello");
    AddSmith();
    Add("abcd_plain");
    SaveFor(Table(), "abcd");
    CNpcTypeTable loaded;
    uint16_t nNext = 0;
    ASSERT_EQ(LoadInto(loaded, 124, &nNext), 1);
    EXPECT_EQ(nNext, kFirst + 3);
    ASSERT_EQ(loaded.GetCount(), 2);

    const CNpcType* pType = loaded.FindById("abcd_smith");
    ASSERT_NE(pType, nullptr);
    EXPECT_STREQ(pType->m_pName, "Smith");
    EXPECT_STREQ(pType->m_pScriptId, "abcd_s");
    EXPECT_STREQ(pType->m_pFaceId, "abcd_f");
    EXPECT_STREQ(pType->m_pInteriorId, "abcd_i");
    EXPECT_STREQ(pType->m_pInteriorWelcome, "Hi");
    EXPECT_STREQ(pType->m_pPriceGlobalId, "abcd_g");
    EXPECT_EQ(pType->m_nShopGold, 0x01020304u);
    EXPECT_EQ(pType->m_nShopQuality, 5);
    EXPECT_EQ(pType->m_nCategories, 0x0101);
    EXPECT_EQ(pType->m_nRace, 2);
    EXPECT_EQ(pType->m_nPriceLevel, 15);
    EXPECT_EQ(pType->m_nTrainingSkill, 7);
    EXPECT_EQ(pType->m_nTrainingMax, 50);
    EXPECT_EQ(pType->m_nEnchantLevel, 30);
    EXPECT_EQ(pType->GetServices(), 0x51);
    EXPECT_EQ(pType->m_nMaxBet, 500);
    EXPECT_EQ(pType->m_nOpenHours, 3);
    EXPECT_EQ(pType->m_nGender, 0);
    ASSERT_EQ(pType->GetTravelDestCount(), 1);
    EXPECT_STREQ(pType->GetTravelDest(0)->m_pDestId, "abcd_town");
    EXPECT_STREQ(pType->GetTravelDest(0)->m_pName, "Town");
    ASSERT_NE(pType->GetDialogue(), nullptr);
    EXPECT_EQ(pType->GetDialogue()->GetOwner(), pType);
    ASSERT_EQ(pType->GetDialogue()->GetGreetingListCount(), 1);
    // The block refers to the game's own list and not to a copy, so the pointers are compared.
    EXPECT_EQ(pType->GetDialogue()->GetGreetingList(0), pShared);

    const CNpcType* pPlain = loaded.FindById("abcd_plain");
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(pPlain->GetTravelDestCount(), 0);
    EXPECT_EQ(pPlain->GetDialogue(), nullptr);

    // Saving the loaded types again catches a field that the checks above leave out or that
    // changed on the way.
    SaveFor(loaded, "abcd");
    EXPECT_EQ(Record(kFirst + 1, SmithRecord()), SmithRecord());
    EXPECT_EQ(Record(kFirst + 2, PlainRecord("abcd_plain")), PlainRecord("abcd_plain"));
}

TEST_F(NpcTypeTable, OlderVersionsReadTheirOwnFieldsAndKeepTheDefaults)
{
    // Each flag tells whether a record of that version holds the field. Where it is false, the
    // bytes are left out below and the default is expected.
    struct Case
    {
        int version;
        bool interior;
        bool welcome;
        bool openHours;
        bool gender;
        bool quality;
        bool priceGlobal;
        bool maxBet;
    };
    // Most fields are pinned on both sides of their first version: interior comes with 49, open
    // hours with 57, gender with 67, quality with 69 and the maximum bet with 104. The welcome
    // text is absent at 49 and present at 56, the price global absent at 69 and present at 81.
    for (const Case& c : {Case{48, false, false, false, false, false, false, false},
                          Case{49, true, false, false, false, false, false, false},
                          Case{56, true, true, false, false, false, false, false},
                          Case{57, true, true, true, false, false, false, false},
                          Case{66, true, true, true, false, false, false, false},
                          Case{67, true, true, true, true, false, false, false},
                          Case{68, true, true, true, true, false, false, false},
                          Case{69, true, true, true, true, true, false, false},
                          Case{81, true, true, true, true, true, true, false},
                          Case{103, true, true, true, true, true, true, false},
                          Case{104, true, true, true, true, true, true, true}})
    {
        std::vector<uint8_t> bytes = Bytes{42}.Text("abcd_old").Text("Old").Text("").Text("").Get();
        auto text = [&bytes](const char* pText)
        {
            for (const char* p = pText; *p; ++p)
                bytes.push_back(static_cast<uint8_t>(*p));
            bytes.push_back(0);
        };
        // Pads with zeros to the next multiple of n, counted from the start of the record, so the
        // amount depends on the fields before it. After the gold the offset is even: a quality
        // byte makes it odd and one zero follows, while without quality none is added.
        auto align = [&bytes](size_t n)
        {
            while (bytes.size() % n)
                bytes.push_back(0);
        };
        if (c.interior)
            text("abcd_i");
        if (c.welcome)
            text("Hi");
        if (c.priceGlobal)
            text("abcd_g");
        align(4);
        bytes.insert(bytes.end(), {100, 0, 0, 0});
        if (c.quality)
            bytes.push_back(4);
        align(2);
        // Categories 8, race 3, price level 20, training 5 and 40, enchant level 60, services
        // 0x20. These eight bytes start at an even offset, so the 16-bit maximum bet after them
        // needs no padding.
        bytes.insert(bytes.end(), {8, 0, 3, 20, 5, 40, 60, 0x20});
        if (c.maxBet)
            bytes.insert(bytes.end(), {0x2C, 1});
        bytes.insert(bytes.end(), {0, 0});
        if (c.openHours)
            bytes.push_back(2);
        if (c.gender)
            bytes.push_back(0);
        OpenRecords({{kFirst, {43, 0, 1, 0}}, {kFirst + 1, bytes}});

        CNpcTypeTable loaded;
        ASSERT_EQ(LoadInto(loaded, c.version), 1) << c.version;
        ASSERT_EQ(loaded.GetCount(), 1) << c.version;
        const CNpcType* pType = loaded.GetAt(0);
        EXPECT_STREQ(pType->m_pName, "Old");
        EXPECT_EQ(pType->m_pInteriorId != nullptr, c.interior) << c.version;
        EXPECT_EQ(pType->m_pInteriorWelcome != nullptr, c.welcome) << c.version;
        EXPECT_EQ(pType->m_pPriceGlobalId != nullptr, c.priceGlobal) << c.version;
        EXPECT_EQ(pType->m_nShopGold, 100u) << c.version;
        // A field the version lacks ends up at its default: quality 0, maximum bet 10, open hours
        // 1, gender 1.
        EXPECT_EQ(pType->m_nShopQuality, c.quality ? 4 : 0) << c.version;
        EXPECT_EQ(pType->m_nCategories, 8) << c.version;
        EXPECT_EQ(pType->m_nRace, 3) << c.version;
        EXPECT_EQ(pType->m_nEnchantLevel, 60) << c.version;
        EXPECT_EQ(pType->GetServices(), 0x20) << c.version;
        EXPECT_EQ(pType->m_nMaxBet, c.maxBet ? 300 : 10) << c.version;
        EXPECT_EQ(pType->m_nOpenHours, c.openHours ? 2 : 1) << c.version;
        EXPECT_EQ(pType->m_nGender, c.gender ? 0 : 1) << c.version;
    }
}

TEST_F(NpcTypeTable, DamagedOrMissingRecordsFailCleanly)
{
    AddSharedGreeting("bres_hello");
    const std::vector<uint8_t> whole = SmithRecord();
    // Every cut, from the empty record to the one that lacks just the final gender byte, must
    // fail, and the half-read type must not stay in the table.
    for (size_t n = 0; n < whole.size(); ++n)
    {
        OpenRecords(
            {{kFirst, {43, 0, 1, 0}}, {kFirst + 1, std::vector<uint8_t>(whole.begin(), whole.begin() + n)}});
        CNpcTypeTable loaded;
        EXPECT_EQ(LoadInto(loaded, 124), 0) << "cut at " << n;
        EXPECT_EQ(loaded.GetCount(), 0) << "cut at " << n;
    }
    // The shared list survives every damaged block that referred to it.
    ASSERT_NE(m_game.m_dialogue.FindGreetingList("bres_hello"), nullptr);
    EXPECT_EQ(m_game.m_dialogue.FindGreetingList("bres_hello")->GetTopicCount(), 1);

    // A wrong destination marker.
    std::vector<uint8_t> badDest = whole;
    // Offset 72 is the 41 that opens the travel destination. From the gold at 52 it is 4 bytes of
    // gold, 4 for quality, padding and categories, 8 up to the maximum bet, and 4 for the flag,
    // padding and count. Changing a text in SmithRecord can move it.
    badDest[72] = 40;
    OpenRecords({{kFirst, {43, 0, 1, 0}}, {kFirst + 1, badDest}});
    CNpcTypeTable loaded;
    EXPECT_EQ(LoadInto(loaded, 124), 0);
    testing_support::ExpectDebugHalts(1, testing::Message() << "a wrong destination marker");
    EXPECT_EQ(loaded.GetCount(), 0);

    // The table record counts two types, the second record is missing: the counter still passes both.
    OpenRecords({{kFirst, {43, 0, 2, 0}}, {kFirst + 1, whole}});
    uint16_t nNext = 0;
    EXPECT_EQ(LoadInto(loaded, 124, &nNext), 0);
    EXPECT_EQ(nNext, kFirst + 3);
    // The first type was whole and stays, although the load reports failure.
    EXPECT_EQ(loaded.GetCount(), 1);

    // The table record itself fails in three ways: cut off before the count, absent at kFirst, and
    // opened by 42 instead of 43.
    OpenRecords({{kFirst, {43, 0}}});
    EXPECT_EQ(LoadInto(loaded, 124), 0);
    OpenRecords({{kFirst + 1, {43, 0, 0, 0}}});
    EXPECT_EQ(LoadInto(loaded, 124), 0);
    OpenRecords({{kFirst, {42, 0, 0, 0}}});
    EXPECT_EQ(LoadInto(loaded, 124), 0);
    testing_support::ExpectDebugHalts(1, testing::Message() << "a foreign table tag");
}

TEST_F(NpcTypeTable, FindByIdAndUniqueIds)
{
    CNpcType* pFirst = Add("abcd_smith");
    Add("abcd_smith2");
    // A duplicate id is accepted; lookup returns the earlier type until that one is removed.
    CNpcType* pSecond = Add("abcd_smith");
    EXPECT_EQ(Table().FindById("abcd_smith"), pFirst);
    EXPECT_NE(Table().FindById("abcd_smith"), pSecond);
    EXPECT_EQ(Table().FindById("abcd_Smith"), nullptr);
    EXPECT_EQ(Table().FindById("abcd_smit"), nullptr);
    EXPECT_EQ(Table().FindById(nullptr), nullptr);

    CGameString id;
    // The bare id and the one ending in 2 are taken, so 3 is the first free number.
    Table().MakeUniqueId("abcd_smith", id);
    EXPECT_STREQ(id.GetString(), "abcd_smith3");

    Table().Remove(pFirst);
    EXPECT_EQ(Table().FindById("abcd_smith"), pSecond);
    EXPECT_EQ(Table().GetCount(), 2);
    // With two types left, index 2 is one past the end: it gives null and accounts for the one
    // debug halt expected below.
    EXPECT_EQ(Table().GetAt(2), nullptr);
    testing_support::ExpectDebugHalts(1);
}

TEST_F(NpcTypeTable, CopyDuplicatesDestinationsAndBlockButNotTheLikesFlag)
{
    CTopicList* pShared = AddSharedGreeting("bres_hello");
    CNpcType* pSmith = AddSmith();
    // Set on the source so that the 0 in the copy shows the flag is not carried over.
    pSmith->m_nLikesPlayer = 1;
    std::unique_ptr<CNpcType> pCopy(pSmith->Clone());
    EXPECT_STREQ(pCopy->GetId().GetName(), "abcd_smith");
    // Different pointers show that the copy has its own text. The same holds for destinations and
    // block below, while the shared greeting stays one object that both blocks refer to.
    EXPECT_NE(pCopy->m_pName, pSmith->m_pName);
    EXPECT_STREQ(pCopy->m_pPriceGlobalId, "abcd_g");
    EXPECT_EQ(pCopy->m_nMaxBet, 500);
    EXPECT_EQ(pCopy->m_nGender, 0);
    EXPECT_EQ(pCopy->LikesPlayer(), 0);
    ASSERT_EQ(pCopy->GetTravelDestCount(), 1);
    EXPECT_NE(pCopy->GetTravelDest(0), pSmith->GetTravelDest(0));
    EXPECT_STREQ(pCopy->GetTravelDest(0)->m_pName, "Town");
    ASSERT_NE(pCopy->GetDialogue(), nullptr);
    EXPECT_NE(pCopy->GetDialogue(), pSmith->GetDialogue());
    EXPECT_EQ(pCopy->GetDialogue()->GetOwner(), pCopy.get());
    EXPECT_EQ(pCopy->GetDialogue()->GetGreetingList(0), pShared);

    // A source without destinations or block takes them away.
    CNpcType plain;
    // Copying over a filled type must also clear it: the price level goes from 15 back to the
    // default 10 and the name becomes null. Dropping the block must leave the shared greeting in
    // the game.
    pCopy->CopyFrom(plain);
    EXPECT_EQ(pCopy->GetTravelDestCount(), 0);
    EXPECT_EQ(pCopy->GetDialogue(), nullptr);
    EXPECT_EQ(pCopy->m_pName, nullptr);
    EXPECT_EQ(pCopy->m_nPriceLevel, 10);
    EXPECT_EQ(m_game.m_dialogue.FindGreetingList("bres_hello"), pShared);
}

TEST_F(NpcTypeTable, TravelDestinationsAddAndRemove)
{
    CNpcType type;
    // Null is refused on removal and on adding, with one halt each, and the list stays empty.
    type.RemoveTravelDest(nullptr);
    type.AddTravelDest(nullptr);
    testing_support::ExpectDebugHalts(2);
    EXPECT_EQ(type.GetTravelDestCount(), 0);

    CNpcTravelDest* pFirst = MakeDest("abcd_a", "A");
    type.AddTravelDest(pFirst);
    type.AddTravelDest(MakeDest("abcd_b", "B"));
    type.AddTravelDest(MakeDest("abcd_c", nullptr));
    ASSERT_EQ(type.GetTravelDestCount(), 3);
    // The later entries move down, so abcd_b is now at 0, and the indexes 2 and -1 both lie
    // outside.
    type.RemoveTravelDest(pFirst);
    ASSERT_EQ(type.GetTravelDestCount(), 2);
    EXPECT_STREQ(type.GetTravelDest(0)->m_pDestId, "abcd_b");
    EXPECT_EQ(type.GetTravelDest(1)->m_pName, nullptr);
    EXPECT_EQ(type.GetTravelDest(2), nullptr);
    EXPECT_EQ(type.GetTravelDest(-1), nullptr);
}

TEST_F(NpcTypeTable, PriceFactorComesFromAPositiveGlobalElseThePriceLevel)
{
    CGlobal* pGlobal = new CGlobal;
    pGlobal->GetId().SetName("abcd_g");
    m_game.m_globals.Add(pGlobal);
    CNpcType type;
    type.m_nPriceLevel = 15;
    EXPECT_EQ(type.GetPriceFactor(&m_game), 15);

    struct Case
    {
        const char* globalId;
        int value;
        int want;
    };
    // Only a value above 0 replaces the level: 25 is taken as it is, while 0 and -5 fall back to
    // 15. An unknown id falls back as well, although the one global holds 25.
    for (const Case& c :
         {Case{"abcd_g", 25, 25}, Case{"abcd_g", 0, 15}, Case{"abcd_g", -5, 15}, Case{"abcd_none", 25, 15}})
    {
        AssignTextField(type.m_pPriceGlobalId, c.globalId);
        pGlobal->m_Value.SetInt(c.value);
        EXPECT_EQ(type.GetPriceFactor(&m_game), c.want) << c.globalId << " " << c.value;
    }
}

TEST_F(NpcTypeTable, RenameScriptChangesOnlyTheTypesOfThatScript)
{
    CNpcType* pA = Add("abcd_a");
    CNpcType* pB = Add("abcd_b");
    CNpcType* pNone = Add("abcd_c");
    AssignTextField(pA->m_pScriptId, "abcd_s");
    AssignTextField(pB->m_pScriptId, "abcd_t");

    Table().RenameScript("abcd_unused", "abcd_x");
    EXPECT_STREQ(pA->m_pScriptId, "abcd_s");
    EXPECT_STREQ(pB->m_pScriptId, "abcd_t");
    EXPECT_EQ(pNone->m_pScriptId, nullptr);

    Table().RenameScript("abcd_s", "abcd_x");
    EXPECT_STREQ(pA->m_pScriptId, "abcd_x");
    EXPECT_STREQ(pB->m_pScriptId, "abcd_t");
    // A null new id clears the field, and the type that never had a script id is passed over.
    Table().RenameScript("abcd_t", nullptr);
    EXPECT_EQ(pB->m_pScriptId, nullptr);
    EXPECT_EQ(pNone->m_pScriptId, nullptr);
}

TEST_F(NpcTypeTable, VisitDependenciesReportsScriptKnownFaceAndBlock)
{
    CScript* pScript = new CScript;
    pScript->GetId().SetName("abcd_s");
    m_game.m_scripts.Add(pScript);
    CNpcFace* pFace = new CNpcFace;
    pFace->GetId().SetName("abcd_f");
    m_game.m_npcFaces.Add(pFace);
    CGlobal* pGlobal = new CGlobal;
    pGlobal->GetId().SetName("abcd_g");
    m_game.m_globals.Add(pGlobal);
    AddSharedGreeting("bres_hello");
    CNpcType* pSmith = AddSmith();
    CTopicList* pOwn = new CTopicList;
    pOwn->GetId().SetName("abcd_own");
    CTopicCondition* pCondition = new CTopicCondition;
    pCondition->m_nKind = CTopicCondition::kGlobal;
    pCondition->SetArgument("abcd_g");
    pOwn->SetCondition(pCondition);
    pSmith->GetDialogue()->AddTopicList(pOwn);

    {
        // The second visit below uses a fresh package, so nothing recorded in this one can affect
        // its checks.
        CExportPackage package(&m_game, CExportPackage::kModeExport);
        pSmith->VisitDependencies(&package);
        // Script and global are looked up as references, the face as a dependency. The smith has
        // the interior id abcd_i, but it must not appear as a picture dependency.
        EXPECT_TRUE(package.HasReferenced(kExportScript, "abcd_s"));
        EXPECT_TRUE(package.HasDependency(kExportNpcFace, "abcd_f"));
        EXPECT_TRUE(package.HasReferenced(kExportGlobal, "abcd_g"));
        EXPECT_FALSE(package.HasDependency(kExportInteriorPicture, "abcd_i"));
    }

    m_game.m_npcFaces.Remove(pFace);
    CExportPackage package(&m_game, CExportPackage::kModeExport);
    pSmith->VisitDependencies(&package);
    EXPECT_FALSE(package.HasDependency(kExportNpcFace, "abcd_f"));
    // Without the face in its table the list is empty, so the script and the global do not go into
    // it.
    EXPECT_EQ(package.GetDependencies().GetCount(), 0);
}

TEST_F(NpcTypeTable, DeletingASharedListLeavesAnIdReferenceThatSavesTheSameBytes)
{
    CTopicList* pShared = AddSharedGreeting("bres_hello");
    CNpcType* pSmith = AddSmith();
    // The block must not keep a pointer to the removed list: its entry stays in place as an
    // unresolved list that keeps the id.
    m_game.m_dialogue.RemoveGreetingList(pShared);
    EXPECT_EQ(m_game.m_dialogue.FindGreetingList("bres_hello"), nullptr);
    ASSERT_EQ(pSmith->GetDialogue()->GetGreetingListCount(), 1);
    const CTopicList* pReference = pSmith->GetDialogue()->GetGreetingList(0);
    EXPECT_TRUE(pReference->IsUnresolved());
    EXPECT_STREQ(pReference->GetId().GetName(), "bres_hello");

    // The record names a shared list by its id and holds none of its responses, so the missing
    // list makes no difference to the bytes.
    SaveFor(Table(), "abcd");
    EXPECT_EQ(Record(kFirst + 1, SmithRecord()), SmithRecord());

    // Loaded without the shared list, the reference stays unresolved and is written back unchanged.
    CNpcTypeTable loaded;
    // An id that no shared list answers to is no error on load.
    ASSERT_EQ(LoadInto(loaded, 124), 1);
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_TRUE(loaded.GetAt(0)->GetDialogue()->GetGreetingList(0)->IsUnresolved());
    SaveFor(loaded, "abcd");
    EXPECT_EQ(Record(kFirst + 1, SmithRecord()), SmithRecord());
}

} // namespace
