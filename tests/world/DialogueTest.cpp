/*
 * Checks dialogue data from single conditions up to whole blocks: whether conditions hold, which
 * response comes next, how records are laid out, and who holds a list. Conditions are evaluated
 * against FakeContext, whose fields a test changes between calls. Serialized output is compared
 * with bytes put together by hand in RecordBytes, and those bytes are also cut short to see that
 * loading fails. The block tests rest on one distinction: the game's shared block stores its lists
 * in full, while an NPC's block stores its own lists in full and shared ones only by id.
 */
#include "engine/world/Dialogue.h"

#include "engine/base/GameString.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::TestWorld;

// Record bytes with the serializer's alignment, built by hand.
class RecordBytes
{
public:
    // Appends bytes as they are, with no padding. Values of two or four bytes must go through
    // Short or Long, or the offsets after them will not match the serializer's.
    RecordBytes& Add(std::initializer_list<uint8_t> bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes);
        return *this;
    }
    // The added 1 takes in the terminating zero, so an empty string still takes one byte.
    RecordBytes& Text(const char* pText)
    {
        m_bytes.insert(m_bytes.end(), pText, pText + std::strlen(pText) + 1);
        return *this;
    }
    // Pads to an even offset, then writes the low byte first: 0xFFFE becomes FE FF.
    RecordBytes& Short(uint16_t n)
    {
        Align(2);
        return Add({static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)});
    }
    // Pads to a multiple of four first. After a single byte at offset 4, for example, three zeros
    // follow and the value starts at offset 8.
    RecordBytes& Long(uint32_t n)
    {
        Align(4);
        return Add({static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                    static_cast<uint8_t>(n >> 24)});
    }
    // Counts from the start of the record, so a builder has to hold a record from its first byte.
    // A part built separately and appended later could be padded differently.
    void Align(size_t n)
    {
        while (m_bytes.size() % n)
            m_bytes.push_back(0);
    }
    // Returns a reference into the builder. When the builder is a temporary at the head of a call
    // chain, the caller has to copy the vector within the same statement, as the tests do.
    const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// The values that conditions read, as a test sets them.
class FakeContext : public CConditionContext
{
public:
    int GetPendingAnswer() override { return nPendingAnswer; }
    int GetTalkerRace() override { return nTalkerRace; }
    int GetTalkerLikesPlayer() override { return nLikes; }
    bool HasObjectListResult() override { return false; }
    uint32_t GetCrime() override { return nCrime; }
    int GetFame() override { return nFame; }
    int GetOutfitLevel() override { return 0; }
    int GetHp() override { return nHp; }
    int GetMaxHp() override { return nMaxHp; }
    int GetLevel() override { return 3; }
    int GetRaceIndex() override { return nRace; }
    int GetArmourClass() override { return 0; }
    // Attributes and skills follow different formulas, so a condition that read the wrong one or
    // passed the wrong number would miss its expected value: attribute 3 gives 30, skill 5 gives
    // 105.
    int GetAttribute(int n) override { return n * 10; }
    int GetSkillValue(int n) override { return n + 100; }
    bool IsMale() override { return true; }
    uint32_t GetGold() override { return nGold; }
    int CountItemStacks(const char* pId) override { return StrCmp(pId, "base_sword") == 0 ? 2 : 0; }
    // A null id asks for any disease, and the answer is yes. A named disease is found only if it
    // is base_flu.
    bool HasDisease(const char* pId) override { return !pId || StrCmp(pId, "base_flu") == 0; }
    bool IsPoisoned() override { return false; }
    bool IsParalyzed() override { return false; }
    bool IsCursed() override { return false; }
    bool KnowsSpell(const char*) override { return false; }
    bool HasSavedXp() override { return false; }
    bool HasAbility(const char*) override { return false; }
    // The flags are filled in even for an unknown id. A condition that ignored the return value
    // would take base_r for solved, which the table below would catch.
    bool FindZared(const char* pId, bool& bSolved, bool& bFailed) override
    {
        bSolved = true;
        bFailed = false;
        return StrCmp(pId, "base_q") == 0;
    }
    uint32_t GetGameMinutes() override { return nMinutes; }
    int GetWeatherCloud() override { return 0; }
    int GetWeatherRain() override { return 0; }
    // Gives the highest number of the range 0 to n - 1, so conditions that draw a number have a
    // fixed result.
    int Random(int n) override { return n - 1; }
    int GetGlobalValue(const char* pId) override { return StrCmp(pId, "base_g") == 0 ? -7 : 0; }
    int GetGlobalHourDiff(const char*) override { return 0; }
    int GetGlobalDayDiff(const char*) override { return nDayDiff; }
    const char* GetCurrentMapId() override { return "abcd_town"; }
    const char* GetCurrentWorldId() override { return "abcd"; }
    int GetObjectState(const char*) override { return 0; }
    bool IsMonsterDead(const char*) override { return false; }
    // The monster is marked cursed even when the id is not found, so the abcd_elf case fails only
    // if the return value is respected.
    bool FindMonster(const char* pId, CConditionMonster& monster) override
    {
        monster.bCursed = true;
        return StrCmp(pId, "abcd_orc") == 0;
    }
    int GetContextObjectState() override { return 0; }
    bool GetContextMonster(CConditionMonster& monster) override
    {
        monster.pBaseTypeId = "bres_cyclops";
        return true;
    }

    // Zero means that no answer is pending; the tests use 1 to 4 for a chosen answer.
    int nPendingAnswer = 0;
    // Equal to nRace below, so the condition that compares the talker's race with the player's
    // holds by default.
    int nTalkerRace = 2;
    int nLikes = 1;
    uint32_t nCrime = 0;
    int nFame = 0;
    int nHp = 7;
    int nMaxHp = 20;
    int nRace = 2;
    uint32_t nGold = 0;
    uint32_t nMinutes = 0;
    int nDayDiff = 0;
};

// Parameters are plain ints so that tables can hold them, and are narrowed here to the widths of
// the fields. The result is a bare pointer: the caller either hands it to a SetCondition or wraps
// it in a unique_ptr.
CTopicCondition* MakeCondition(int nKind, int nOperator, int nValue, const char* pArgument = nullptr,
                               int nArgument = 0)
{
    CTopicCondition* pCondition = new CTopicCondition;
    pCondition->m_nKind = static_cast<int8_t>(nKind);
    pCondition->m_nOperator = static_cast<uint8_t>(nOperator);
    pCondition->m_nValue = static_cast<int16_t>(nValue);
    pCondition->m_nArgument = static_cast<uint8_t>(nArgument);
    pCondition->SetArgument(pArgument);
    return pCondition;
}

// The condition goes into the first slot. Without one the slot stays empty, which makes a response
// that depends on the pending answer alone.
CTopic* MakeResponse(const char* pText, CTopicCondition* pCondition = nullptr)
{
    CTopic* pTopic = new CTopic;
    pTopic->SetText(pText);
    if (pCondition)
        pTopic->SetCondition(0, pCondition);
    return pTopic;
}

CTopicList* MakeList(const char* pId, const char* pTitle)
{
    CTopicList* pList = new CTopicList;
    pList->GetId().SetName(pId);
    pList->SetTitle(pTitle);
    return pList;
}

// Copies the bytes out, so that the result stays valid after the serializer is gone.
std::vector<uint8_t> Written(CSerializer& serializer)
{
    return std::vector<uint8_t>(serializer.GetData(), serializer.GetData() + serializer.GetSize());
}

TEST(TopicCondition, KindsAndOperators)
{
    FakeContext context;
    struct Case
    {
        int nKind;
        int nOperator;
        int nValue;
        const char* pArgument;
        int nArgument;
        bool bWant;
    };
    // Operator 1 is equality, so most rows name the exact value a kind should read from the
    // context. A want of false with operator 1 shows that the value differs, not that the kind is
    // unknown: unknown kinds are tested apart because they halt.
    const Case cases[] = {
        {0, 2, 0, nullptr, 0, true},  // a new condition holds whatever it compares
        {1, 1, 0, nullptr, 0, false}, // "Never"
        {1, 2, 0, nullptr, 0, false},        {-1, 1, 0, nullptr, 0, false},
        {10, 4, 50, nullptr, 0, false},                                     // 7 of 20 hit points: 35
        {10, 1, 35, nullptr, 0, true},       {12, 1, 1, nullptr, 2, true},  // race index = argument number
        {12, 1, 1, nullptr, 3, false},       {14, 1, 30, nullptr, 3, true}, // attribute 3
        {15, 1, 105, nullptr, 5, true},                                     // skill 5
        {17, 1, 1, nullptr, 0, true},                                       // same race as the talker
        {18, 1, 2, "base_sword", 0, true},   {19, 1, 1, nullptr, 0, true},  // any disease
        {19, 1, 1, "base_pox", 0, false},    {27, 1, 0, "base_sword", 0, true},
        {30, 1, 99, nullptr, 0, true},       {33, 1, 13, nullptr, 0, true}, // 13:20 on day 3
        {34, 1, 3, nullptr, 0, true},        {37, 1, 1, nullptr, 0, true},
        {38, 1, 0, nullptr, 0, true},        {39, 5, -6, "base_g", 0, true},
        {42, 1, 1, "base_q", 0, true},       {43, 1, 1, "base_q", 0, true},
        {44, 1, 0, "base_q", 0, true},       {43, 1, 0, "base_r", 0, true},
        {45, 1, 1, "abcd_town", 0, true},    {45, 1, 1, nullptr, 0, false},
        {50, 1, 1, "abcd_orc", 0, true},     {50, 1, 1, "abcd_elf", 0, false},
        {59, 1, 1, "bres_cyclops", 0, true}, {60, 1, 1, "bres_cyclops", 0, false},
        {8, 3, -1, nullptr, 0, true},        {8, 6, -1, nullptr, 0, false},
    };
    // 2880 + 780 + 20 = 3680 minutes. Two full days have passed, so this is day 3, and the
    // remaining 800 minutes put the clock at 13:20.
    context.nMinutes = 2 * 1440 + 13 * 60 + 20;
    for (const Case& c : cases)
    {
        std::unique_ptr<CTopicCondition> pCondition(
            MakeCondition(c.nKind, c.nOperator, c.nValue, c.pArgument, c.nArgument));
        EXPECT_EQ(pCondition->Evaluate(&context), c.bWant) << "kind " << c.nKind << " value " << c.nValue;
    }

    // Malformed conditions evaluate to false instead of stopping the conversation. Kinds 5, 61 and
    // -2 are unknown, operator 7 is unknown, and argument number 228 is no step of the gold ladder
    // that kind 25 uses.
    for (const Case& bad : {Case{5, 1, 0, nullptr, 0, false}, Case{61, 1, 0, nullptr, 0, false},
                            Case{-2, 1, 0, nullptr, 0, false}, Case{11, 7, 3, nullptr, 0, false},
                            Case{25, 1, 1, nullptr, 228, false}})
    {
        std::unique_ptr<CTopicCondition> pCondition(
            MakeCondition(bad.nKind, bad.nOperator, bad.nValue, nullptr, bad.nArgument));
        EXPECT_FALSE(pCondition->Evaluate(&context)) << bad.nKind;
    }
    // Five bad conditions, five halts. The valid table above must therefore add none, not even for
    // kind -1.
    testing_support::ExpectDebugHalts(5);
}

// Maps a step number to an amount of gold. Amounts grow faster than the steps: step 20 is 20 gold,
// step 21 is 25 and step 48 is 2500. A number outside the ladder gives -1, which cannot be
// mistaken for an amount.
TEST(TopicCondition, GoldLadderSteps)
{
    EXPECT_EQ(GetGoldLadderAmount(0), 0);
    EXPECT_EQ(GetGoldLadderAmount(20), 20);
    EXPECT_EQ(GetGoldLadderAmount(21), 25);
    EXPECT_EQ(GetGoldLadderAmount(47), 2000);
    EXPECT_EQ(GetGoldLadderAmount(48), 2500);
    EXPECT_EQ(GetGoldLadderAmount(kGoldLadderSize - 1), 1000000000);
    EXPECT_EQ(GetGoldLadderAmount(kGoldLadderSize), -1);
    EXPECT_EQ(GetGoldLadderAmount(-1), -1);

    FakeContext context;
    struct Case
    {
        int nArgument;
        uint32_t nGold;
        bool bWant;
    };
    // The argument number is a ladder step, not an amount. Step 21 asks for 25 gold, so 24 is too
    // little and 25 is just enough.
    for (const Case& c :
         {Case{21, 24, false}, Case{21, 25, true}, Case{48, 2499, false}, Case{48, 2500, true}})
    {
        context.nGold = c.nGold;
        std::unique_ptr<CTopicCondition> pCondition(MakeCondition(25, 1, 1, nullptr, c.nArgument));
        EXPECT_EQ(pCondition->Evaluate(&context), c.bWant) << c.nArgument << " " << c.nGold;
    }

    // Crime gold: 100 gold per point of crime, counted without wrapping.
    context.nCrime = 50000000;
    // The price is 5,000,000,000, more than 32 bits can hold. Wrapped, it would be 705,032,704,
    // and this largest possible purse would wrongly cover it.
    context.nGold = 4294967295u;
    std::unique_ptr<CTopicCondition> pCrimeGold(MakeCondition(4, 1, 1));
    EXPECT_FALSE(pCrimeGold->Evaluate(&context));
    // 3 points cost 300 gold, and having exactly that much is enough.
    context.nCrime = 3;
    context.nGold = 300;
    EXPECT_TRUE(pCrimeGold->Evaluate(&context));
}

TEST(TopicCondition, RecordBytesAndCutRecords)
{
    std::unique_ptr<CTopicCondition> pCondition(MakeCondition(39, 5, -2, "base_g", 7));
    CSerializer writer(nullptr);
    writer.CreateForWrite(8);
    pCondition->Serialize(&writer, 124, true);
    // The argument text comes first, then the value, then kind, operator and argument number. The
    // first byte and the seven of the text end at offset 8, so the value needs no padding. The -2
    // is stored as 0xFFFE.
    const std::vector<uint8_t> want =
        RecordBytes().Add({32}).Text("base_g").Short(0xFFFE).Add({39, 5, 7}).Get();
    EXPECT_EQ(Written(writer), want);

    CTopicCondition read;
    CSerializer reader(nullptr);
    // Reads the handmade bytes rather than the writer's output, so a mistake made alike in writing
    // and reading would still show.
    reader.AttachForRead(want.data(), static_cast<uint32_t>(want.size()));
    read.Serialize(&reader, 124, false);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_STREQ(read.GetArgument(), "base_g");
    EXPECT_EQ(read.m_nValue, -2);
    EXPECT_EQ(read.m_nKind, 39);
    EXPECT_EQ(read.m_nOperator, 5);
    EXPECT_EQ(read.m_nArgument, 7);
}

// googletest builds a new fixture object for each test, so changes to the context do not carry
// over from one test to the next.
class ConversationTest : public testing::Test
{
protected:
    FakeContext m_context;
};

TEST_F(ConversationTest, ResponsesFollowThePendingAnswer)
{
    CTopicList list;
    CTopic* pPlain = MakeResponse("plain");
    CTopic* pAnswerTwo = MakeResponse("two", MakeCondition(2, 1, 2));
    // The conditional response is placed first, so choosing the plain one shows that the search
    // skips responses that do not hold instead of taking the head of the list.
    list.AddTopic(pAnswerTwo);
    list.AddTopic(pPlain);

    EXPECT_TRUE(pPlain->ConditionsHold(&m_context));
    EXPECT_FALSE(pAnswerTwo->ConditionsHold(&m_context));
    EXPECT_EQ(list.FindNextTopic(nullptr, &m_context), pPlain);
    // While an answer is pending, a response that does not ask about it must stay silent, or it
    // would cut in on the reply to that answer. Only the response testing for the same number
    // holds.
    for (int nAnswer : {1, 2, 3, 4})
    {
        m_context.nPendingAnswer = nAnswer;
        EXPECT_FALSE(pPlain->ConditionsHold(&m_context)) << nAnswer;
        EXPECT_EQ(pAnswerTwo->ConditionsHold(&m_context), nAnswer == 2) << nAnswer;
    }
    m_context.nPendingAnswer = 2;
    EXPECT_EQ(list.FindNextTopic(nullptr, &m_context), pAnswerTwo);
}

TEST_F(ConversationTest, TheInitialConditionGuardsOnlyTheStart)
{
    CTopicList list;
    // Kind 1 does not hold, so a conversation cannot start here. Going on from a topic already
    // reached does not ask the initial condition again, and after the last topic the search gives
    // null.
    list.SetCondition(MakeCondition(1, 1, 0));
    CTopic* pFirst = MakeResponse("first");
    CTopic* pSecond = MakeResponse("second");
    list.AddTopic(pFirst);
    list.AddTopic(pSecond);

    EXPECT_EQ(list.FindNextTopic(nullptr, &m_context), nullptr);
    EXPECT_EQ(list.FindNextTopic(pFirst, &m_context), pSecond);
    EXPECT_EQ(list.FindNextTopic(pSecond, &m_context), nullptr);

    list.SetCondition(nullptr);
    // A topic that is not in the list has no successor, so the search begins again at the first
    // one. The initial condition is removed beforehand to let that happen.
    CTopic stranger;
    EXPECT_EQ(list.FindNextTopic(&stranger, &m_context), pFirst);
}

TEST_F(ConversationTest, AnswersKeepTheirSlots)
{
    CTopic topic;
    CTopicAnswer* pOpen = new CTopicAnswer;
    pOpen->SetText("Open");
    CTopicAnswer* pClosed = new CTopicAnswer;
    pClosed->SetText("Closed");
    pClosed->SetCondition(MakeCondition(1, 1, 0));
    topic.SetAnswer(1, pClosed);
    topic.SetAnswer(3, pOpen);
    // Left uninitialised on purpose of the checks below: GetAvailableAnswers has to write null
    // into the slots it does not offer. The array is indexed by slot, so the open answer appears
    // at 3 and is not moved up to 0.
    CTopicAnswer* out[kTopicAnswerSlots];
    EXPECT_EQ(topic.GetAvailableAnswers(out, &m_context), 1);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(out[1], nullptr);
    EXPECT_EQ(out[3], pOpen);
    EXPECT_TRUE(topic.HasAnswers());
    // Answer numbers start at 1 while slots start at 0, so number 4 is the answer in slot 3.
    EXPECT_STREQ(topic.GetAnswerText(4), "Open");

    // Number 1 is the empty slot 0 and number 5 leads to no answer. Both give an empty string
    // rather than null, and each is reported with a debug halt.
    EXPECT_STREQ(topic.GetAnswerText(1), "");
    EXPECT_STREQ(topic.GetAnswerText(5), "");
    testing_support::ExpectDebugHalts(2);
}

// The copy leaves out what has no effect: a condition of kind 0, which holds anyway, and an answer
// with neither text nor a real condition. What remains keeps its slot, so condition 2 and answer 1
// are found under the same indices, and the code bytes are copied.
TEST_F(ConversationTest, ACloneDropsAlwaysConditionsAndEmptyAnswersAndEvaluatesTheSame)
{
    CTopic topic;
    topic.SetCondition(0, MakeCondition(0, 1, 0));
    topic.SetCondition(2, MakeCondition(10, 1, 35));
    CTopicAnswer* pEmpty = new CTopicAnswer;
    pEmpty->SetCondition(MakeCondition(-1, 1, 0));
    topic.SetAnswer(0, pEmpty);
    CTopicAnswer* pFree = new CTopicAnswer;
    pFree->SetText("Bye");
    topic.SetAnswer(1, pFree);
    const uint8_t code[] = {1, 2, 3};
    topic.SetCode(code, 3);

    std::unique_ptr<CTopic> pCopy(topic.Clone());
    EXPECT_EQ(pCopy->GetCondition(0), nullptr);
    ASSERT_NE(pCopy->GetCondition(2), nullptr);
    EXPECT_EQ(pCopy->GetCondition(2)->m_nKind, 10);
    EXPECT_EQ(pCopy->GetAnswer(0), nullptr);
    ASSERT_NE(pCopy->GetAnswer(1), nullptr);
    EXPECT_STREQ(pCopy->GetAnswer(1)->GetText(), "Bye");
    ASSERT_EQ(pCopy->GetCodeLength(), 3);
    EXPECT_EQ(std::memcmp(pCopy->GetCode(), code, 3), 0);
    // Of 20 hit points, 7 are 35 percent and 8 are 40, so the condition holds in the first round
    // and fails in the second. Copy and original are compared in both outcomes.
    for (int nHp : {7, 8})
    {
        m_context.nHp = nHp;
        EXPECT_EQ(pCopy->ConditionsHold(&m_context), topic.ConditionsHold(&m_context)) << nHp;
    }
}

// A shared block record: topic "abcd_t" (title "Hi", no initial condition, no question) with one response
// that tests "Answer" == 2, says "Yes", offers "Ok" and runs the code {7, 8}; no greetings.
std::vector<uint8_t> SharedRecord()
{
    // Padding is left to Short and Long. The first byte is followed by one zero so that the count
    // sits at offset 2, and the list's first byte at 4 is followed by three zeros so that the Long
    // sits at 8. The response has five condition places, one filled and four zero, and four answer
    // places, one filled and three zero. The whole record takes 66 bytes.
    return RecordBytes()
        .Add({36})
        .Short(1)
        .Add({35})
        .Long(1)
        .Text("abcd_t")
        .Text("Hi")
        .Add({0, 0})
        .Short(1)
        .Add({34, 1, 32, 0})
        .Short(2)
        .Add({2, 1, 0, 0, 0, 0, 0})
        .Text("Yes")
        .Add({1, 33, 1, 32, 0})
        .Short(0)
        .Add({0, 1, 0})
        .Text("Ok")
        .Add({0, 0, 0})
        .Short(2)
        .Add({7, 8})
        .Short(0)
        .Get();
}

class DialogueTest : public record_table_testing::RecordTableTest
{
protected:
    // Passes the version straight to the block, so a test can read the same bytes as an older
    // format. The result is 1 on success and 0 on failure.
    int LoadShared(CDialogue& block, int nVersion)
    {
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSer)
                    { return block.Load(pDb, nRecord, pSer, nVersion); });
    }

    // An NPC type's block written or read through a serializer of the game.
    std::vector<uint8_t> WriteBlock(CDialogue& block)
    {
        CSerializer serializer(&m_game);
        serializer.CreateForWrite(16);
        block.Serialize(&serializer, 124, true);
        EXPECT_FALSE(serializer.HasFailed());
        return Written(serializer);
    }
    // Success is taken from the serializer's failure flag. The serializer is given the game
    // because shared lists are stored as ids and have to be found in the game's shared block.
    bool ReadBlock(CDialogue& block, const std::vector<uint8_t>& bytes)
    {
        CSerializer serializer(&m_game);
        serializer.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        block.Serialize(&serializer, 124, false);
        return !serializer.HasFailed();
    }

    // The id doubles as the title, and the single response gives the list content that can be
    // checked for survival. The returned pointer is the list held by the shared block, not a copy.
    CTopicList* AddSharedGreeting(const char* pId)
    {
        CTopicList* pList = MakeList(pId, pId);
        pList->AddTopic(MakeResponse("Hello"));
        m_game.m_dialogue.AddGreetingList(pList);
        return pList;
    }
};

TEST_F(DialogueTest, SharedBlockSavesTheWorldsListsInFull)
{
    CTopicList* pTopic = MakeList("abcd_t", "Hi");
    CTopic* pResponse = MakeResponse("Yes", MakeCondition(2, 1, 2));
    CTopicAnswer* pAnswer = new CTopicAnswer;
    pAnswer->SetCondition(new CTopicCondition);
    pAnswer->SetText("Ok");
    pResponse->SetAnswer(0, pAnswer);
    const uint8_t code[] = {7, 8};
    pResponse->SetCode(code, 2);
    pTopic->AddTopic(pResponse);
    m_game.m_dialogue.AddTopicList(pTopic);
    // Joining the shared block is what marks a list as shared; the helper that made it does not.
    EXPECT_EQ(pTopic->m_nShared, 1u);
    // Belongs to another world by its id prefix, so saving abcd must leave it out. The expected
    // record therefore ends with a greeting count of zero.
    m_game.m_dialogue.AddGreetingList(MakeList("base_g", "Other world"));

    const TestWorld world("abcd");
    const uint16_t nNext =
        SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
                     { return m_game.m_dialogue.Save(&world, pWriter, nRecord, pSer, 124); });
    EXPECT_EQ(nNext, kFirst + 1);
    const std::vector<uint8_t> want = SharedRecord();
    EXPECT_EQ(Record(kFirst, want), want);

    // Made without an argument, this block is read as a shared one, so its list comes back in full
    // and marked as shared. The NPC blocks in later tests are made with a null argument instead.
    CDialogue loaded;
    ASSERT_EQ(LoadShared(loaded, 124), 1);
    ASSERT_EQ(loaded.GetTopicListCount(), 1);
    EXPECT_EQ(loaded.GetGreetingListCount(), 0);
    CTopicList* pRead = loaded.FindTopicList("abcd_t");
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->m_nShared, 1u);
    EXPECT_STREQ(pRead->GetTitle(), "Hi");
    ASSERT_EQ(pRead->GetTopicCount(), 1);
    CTopic* pReadResponse = pRead->GetTopic(0);
    EXPECT_STREQ(pReadResponse->GetText(), "Yes");
    ASSERT_NE(pReadResponse->GetCondition(0), nullptr);
    EXPECT_EQ(pReadResponse->GetCondition(0)->m_nValue, 2);
    EXPECT_STREQ(pReadResponse->GetAnswerText(1), "Ok");
    EXPECT_EQ(pReadResponse->GetCodeLength(), 2);
}

TEST_F(DialogueTest, ACutSharedRecordFailsCleanly)
{
    const std::vector<uint8_t> record = SharedRecord();
    for (size_t nCut = 0; nCut < record.size(); ++nCut)
    {
        // Tries each proper prefix of the record, the empty one included. Loading reports failure,
        // yet the record number still moves on by one, so the caller is not left standing on the
        // damaged record.
        OpenRecord(std::vector<uint8_t>(record.begin(), record.begin() + nCut));
        CDialogue damaged;
        uint16_t nNext = 0;
        EXPECT_EQ(Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSer)
                       { return damaged.Load(pDb, nRecord, pSer, 124); },
                       &nNext),
                  0)
            << nCut;
        EXPECT_EQ(nNext, kFirst + 1);
        // A list read whole before the damage stays.
        EXPECT_EQ(damaged.GetTopicListCount(), nCut < record.size() - 2 ? 0 : 1) << nCut;
    }
}

TEST_F(DialogueTest, OldTopicListsLackTitleConditionAndQuestion)
{
    struct Case
    {
        int nVersion;
        bool bTitle;
        bool bCondition;
        bool bQuestion;
    };
    // The versions sit on both sides of each change: the initial condition is present from 37, the
    // title from 38 and the question from 60. Reading a field too early or too late would shift
    // the bytes after it.
    for (const Case& c :
         {Case{36, false, false, false}, Case{37, false, true, false}, Case{38, true, true, false},
          Case{59, true, true, false}, Case{60, true, true, true}})
    {
        RecordBytes bytes;
        bytes.Add({36}).Short(0).Short(1).Add({35}).Long(1).Text("abcd_g");
        if (c.bTitle)
            bytes.Text("Title");
        if (c.bCondition)
            bytes.Add({1, 32, 0}).Short(5).Add({8, 1, 0});
        if (c.bQuestion)
            bytes.Text("Why?");
        bytes.Short(0);
        OpenRecord(bytes.Get());
        CDialogue loaded;
        ASSERT_EQ(LoadShared(loaded, c.nVersion), 1) << c.nVersion;
        ASSERT_EQ(loaded.GetGreetingListCount(), 1);
        const CTopicList* pList = loaded.GetGreetingList(0);
        EXPECT_STREQ(pList->GetId().GetName(), "abcd_g");
        // A field the version does not have stays null and does not become an empty string;
        // EXPECT_STREQ tells the two apart.
        EXPECT_STREQ(pList->GetTitle(), c.bTitle ? "Title" : nullptr) << c.nVersion;
        EXPECT_EQ(pList->GetCondition() != nullptr, c.bCondition) << c.nVersion;
        EXPECT_STREQ(pList->GetQuestion(), c.bQuestion ? "Why?" : nullptr) << c.nVersion;
        EXPECT_EQ(pList->GetTopicCount(), 0);

        // The record ends with the list's response count, so any cut, even of the last byte,
        // leaves something missing and the load must fail in each of the versions.
        for (size_t nCut = 0; nCut < bytes.Get().size(); ++nCut)
        {
            OpenRecord(std::vector<uint8_t>(bytes.Get().begin(), bytes.Get().begin() + nCut));
            CDialogue damaged;
            EXPECT_EQ(LoadShared(damaged, c.nVersion), 0) << c.nVersion << " cut " << nCut;
        }
    }
}

TEST_F(DialogueTest, AnNpcBlockRefersToSharedListsById)
{
    CTopicList* pShared = AddSharedGreeting("bres_hello");
    CDialogue npc(nullptr);
    CTopicList* pOwn = MakeList("abcd_own", "Own");
    pOwn->AddTopic(MakeResponse("Mine"));
    npc.AddTopicList(pOwn);
    npc.AddGreetingList(pShared);
    // Adding a list to an NPC's block does not mark it as shared. That mark decides how the block
    // writes it.
    EXPECT_EQ(pOwn->m_nShared, 0u);

    const std::vector<uint8_t> bytes = WriteBlock(npc);
    // The own list is written with a 0 followed by its full content. The shared greeting is
    // written with a 1 and its id, and its title and response are left out.
    const std::vector<uint8_t> want = RecordBytes()
                                          .Add({36})
                                          .Short(1)
                                          .Add({35})
                                          .Long(0)
                                          .Text("abcd_own")
                                          .Text("Own")
                                          .Add({0, 0})
                                          .Short(1)
                                          .Add({34, 0, 0, 0, 0, 0})
                                          .Text("Mine")
                                          .Add({0, 0, 0, 0})
                                          .Short(0)
                                          .Short(1)
                                          .Add({35})
                                          .Long(1)
                                          .Text("bres_hello")
                                          .Get();
    EXPECT_EQ(bytes, want);

    {
        // The inner scope destroys this block before the checks that follow it. The greeting it
        // pointed to belongs to the shared block and must survive with its response, while the
        // NPC's own list was read as a separate object.
        CDialogue read(nullptr);
        ASSERT_TRUE(ReadBlock(read, bytes));
        ASSERT_EQ(read.GetGreetingListCount(), 1);
        EXPECT_EQ(read.GetGreetingList(0), pShared);
        ASSERT_EQ(read.GetTopicListCount(), 1);
        EXPECT_STREQ(read.GetTopicList(0)->GetTopic(0)->GetText(), "Mine");
    }
    EXPECT_EQ(m_game.m_dialogue.FindGreetingList("bres_hello"), pShared);
    EXPECT_EQ(pShared->GetTopicCount(), 1);

    for (size_t nCut = 0; nCut < bytes.size(); ++nCut)
    {
        CDialogue damaged(nullptr);
        EXPECT_FALSE(ReadBlock(damaged, std::vector<uint8_t>(bytes.begin(), bytes.begin() + nCut))) << nCut;
    }
}

TEST_F(DialogueTest, UnresolvedAndDeletedSharedListsStayReferencesById)
{
    CTopicList* pShared = AddSharedGreeting("bres_hello");
    // Both entries are references by id, but only bres_hello exists in the shared block. The other
    // must not make the load fail.
    const std::vector<uint8_t> bytes = RecordBytes()
                                           .Add({36})
                                           .Short(0)
                                           .Short(2)
                                           .Add({35})
                                           .Long(1)
                                           .Text("bres_gone")
                                           .Add({35})
                                           .Long(1)
                                           .Text("bres_hello")
                                           .Get();
    CDialogue npc(nullptr);
    ASSERT_TRUE(ReadBlock(npc, bytes));
    ASSERT_EQ(npc.GetGreetingListCount(), 2);
    EXPECT_TRUE(npc.GetGreetingList(0)->IsUnresolved());
    EXPECT_EQ(npc.GetGreetingList(1), pShared);
    // An unresolved list offers no topic and does so without using the context, which is null
    // here.
    EXPECT_EQ(npc.GetGreetingList(0)->FindNextTopic(nullptr, nullptr), nullptr);

    // The copy points to the same shared list but gets a placeholder of its own for the missing
    // one, so the two blocks can be destroyed independently.
    std::unique_ptr<CDialogue> pCopy(npc.Clone());
    EXPECT_EQ(pCopy->GetGreetingList(1), pShared);
    EXPECT_NE(pCopy->GetGreetingList(0), npc.GetGreetingList(0));

    // Removal has to reach each block that refers to the list, the clone included, or they would
    // keep a dangling pointer. The entry becomes a placeholder with the same id in the same
    // position, so both blocks still write the original bytes. From here on pShared must not be
    // followed.
    m_game.m_dialogue.RemoveGreetingList(pShared);
    EXPECT_EQ(m_game.m_dialogue.GetGreetingListCount(), 0);
    for (CDialogue* pBlock : {&npc, pCopy.get()})
    {
        ASSERT_EQ(pBlock->GetGreetingListCount(), 2);
        EXPECT_TRUE(pBlock->GetGreetingList(1)->IsUnresolved());
        EXPECT_STREQ(pBlock->GetGreetingList(1)->GetId().GetName(), "bres_hello");
        EXPECT_EQ(WriteBlock(*pBlock), bytes);
    }
}

TEST_F(DialogueTest, WritingBackTheSharedBlockKeepsListsThatRemain)
{
    CTopicList* pKept = AddSharedGreeting("abcd_kept");
    CTopicList* pDropped = AddSharedGreeting("abcd_dropped");
    CDialogue npc(nullptr);
    npc.AddGreetingList(pKept);
    npc.AddGreetingList(pDropped);

    // Cloning the shared block copies its lists, unlike cloning an NPC's block, which keeps
    // pointing to shared ones. The edits below therefore stay invisible to the game until
    // CopyFrom.
    std::unique_ptr<CDialogue> pEdit(m_game.m_dialogue.Clone());
    EXPECT_TRUE(pEdit->IsShared());
    EXPECT_NE(pEdit->FindGreetingList("abcd_kept"), pKept);
    pEdit->FindGreetingList("abcd_kept")->SetTitle("Changed");
    pEdit->RemoveGreetingList(pEdit->FindGreetingList("abcd_dropped"));
    pEdit->AddGreetingList(MakeList("abcd_new", "New"));

    // Lists are matched by id and updated in place. If they were replaced by new objects, the
    // NPC's pointer to abcd_kept would be lost. A list missing from the edited block is removed,
    // which leaves the NPC with an unresolved reference.
    m_game.m_dialogue.CopyFrom(*pEdit);
    EXPECT_EQ(m_game.m_dialogue.FindGreetingList("abcd_kept"), pKept);
    EXPECT_STREQ(pKept->GetTitle(), "Changed");
    EXPECT_EQ(m_game.m_dialogue.FindGreetingList("abcd_dropped"), nullptr);
    ASSERT_NE(m_game.m_dialogue.FindGreetingList("abcd_new"), nullptr);
    EXPECT_EQ(npc.GetGreetingList(0), pKept);
    EXPECT_TRUE(npc.GetGreetingList(1)->IsUnresolved());
}

TEST_F(DialogueTest, ConditionsReportTheRecordsTheyName)
{
    for (const char* pId : {"abcd_g", "abcd_h"})
    {
        CGlobal* pGlobal = new CGlobal;
        pGlobal->GetId().SetName(pId);
        m_game.m_globals.Add(pGlobal);
    }
    CZared* pZared = new CZared;
    pZared->GetId().SetName("abcd_q");
    m_game.m_quests.Add(pZared);
    CAbility* pAbility = new CAbility;
    pAbility->GetId().SetName("abcd_a");
    m_game.m_abilities.Add(pAbility);

    // Conditions are spread over the places where a block can hold them: the list's initial
    // condition, two condition slots of a response, an answer, and a list among the greetings.
    // Missing one of them would leave its record unreported.
    CDialogue npc(nullptr);
    CTopicList* pList = MakeList("abcd_own", "Own");
    pList->SetCondition(MakeCondition(39, 1, 0, "abcd_g"));
    CTopic* pResponse = MakeResponse("r", MakeCondition(43, 1, 1, "abcd_q"));
    pResponse->SetCondition(4, MakeCondition(45, 1, 1, "abcd_town"));
    CTopicAnswer* pAnswer = new CTopicAnswer;
    pAnswer->SetCondition(MakeCondition(26, 1, 1, "abcd_a"));
    pResponse->SetAnswer(2, pAnswer);
    pList->AddTopic(pResponse);
    npc.AddTopicList(pList);
    CTopicList* pOther = MakeList("abcd_other", "Other");
    pOther->AddTopic(MakeResponse("o", MakeCondition(36, 1, 1, "abcd_h")));
    npc.AddGreetingList(pOther);

    CExportPackage package(&m_game, CExportPackage::kModeExport);
    npc.VisitDependencies(&package);
    EXPECT_TRUE(package.HasReferenced(kExportGlobal, "abcd_g"));
    EXPECT_TRUE(package.HasReferenced(kExportGlobal, "abcd_h"));
    EXPECT_TRUE(package.HasReferenced(kExportZared, "abcd_q"));
    EXPECT_TRUE(package.HasReferenced(kExportAbility, "abcd_a"));
    // Two globals, one CZared and one ability. The condition of kind 45 names a map, and that adds
    // nothing to the count.
    EXPECT_EQ(package.GetReferenced().GetCount(), 4);
    EXPECT_EQ(package.GetDependencies().GetCount(), 0);

    // These two calls account for the halts: visiting the dependencies of the shared block itself,
    // and visiting a condition of kind 39 that has no argument to name a record.
    m_game.m_dialogue.VisitDependencies(&package);
    std::unique_ptr<CTopicCondition> pNoArgument(MakeCondition(39, 1, 0));
    pNoArgument->VisitDependencies(&package);
    testing_support::ExpectDebugHalts(2);
}

TEST_F(DialogueTest, SavedLoadedAndSavedAgainGivesTheSameBytes)
{
    CTopicList* pTopic = new CTopicList;
    pTopic->GetId().SetName("mine_topic");
    pTopic->SetTitle("Work");
    pTopic->SetQuestion("Any work?");
    CTopicCondition* pInitial = new CTopicCondition;
    pInitial->m_nKind = 11;
    pInitial->m_nOperator = 4;
    pInitial->m_nValue = 2;
    pTopic->SetCondition(pInitial);
    CTopic* pResponse = new CTopic;
    pResponse->SetText("Yes.");
    CTopicAnswer* pAnswer = new CTopicAnswer;
    // A newly made condition is attached as it is, so its default values have to survive the round
    // trip as well.
    pAnswer->SetCondition(new CTopicCondition);
    pAnswer->SetText("Ok");
    pResponse->SetAnswer(0, pAnswer);
    pTopic->AddTopic(pResponse);
    m_game.m_dialogue.AddTopicList(pTopic);
    CTopicList* pGreeting = new CTopicList;
    pGreeting->GetId().SetName("mine_hello");
    pGreeting->SetTitle("Hello");
    m_game.m_dialogue.AddGreetingList(pGreeting);

    const TestWorld world("mine");
    auto save = [&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
    { return m_game.m_dialogue.Save(&world, pWriter, nRecord, pSer, 124); };
    SaveDatabase(save);
    const std::vector<uint8_t> first = Record(kFirst, 0);
    // Empties the block so that the load starts from nothing. The counts of one list each then
    // show that the lists came from the record and were not added to old ones.
    m_game.m_dialogue.Clear();
    ASSERT_EQ(LoadShared(m_game.m_dialogue, 124), 1);
    EXPECT_EQ(m_game.m_dialogue.GetTopicListCount(), 1);
    EXPECT_EQ(m_game.m_dialogue.GetGreetingListCount(), 1);
    SaveDatabase(save);
    // Compares whole records, so a field lost or changed by loading shows up even though it is not
    // checked by name.
    EXPECT_EQ(Record(kFirst, 0), first);
}

TEST_F(DialogueTest, SharedGreetingOfABaseTypeInTheCurrentWorldFirst)
{
    CWorld* pWorld = m_game.CreateWorld();
    pWorld->SetId("abcd");
    // The lookup depends on the current world, whose id is the prefix it tries in place of the one
    // given.
    m_game.m_pCurrentWorld = pWorld;
    CTopicList* pResource = AddSharedGreeting("bres_cyclops");
    EXPECT_EQ(m_game.m_dialogue.FindSharedGreeting("bres_cyclops"), pResource);
    CTopicList* pOwn = AddSharedGreeting("abcd_cyclops");
    // Once the world has a greeting of its own, bres_cyclops leads to abcd_cyclops and the
    // resource list is only the fallback. The bare name without a prefix finds it too. An unknown
    // name or null gives null.
    EXPECT_EQ(m_game.m_dialogue.FindSharedGreeting("bres_cyclops"), pOwn);
    EXPECT_EQ(m_game.m_dialogue.FindSharedGreeting("cyclops"), pOwn);
    EXPECT_EQ(m_game.m_dialogue.FindSharedGreeting("bres_troll"), nullptr);
    EXPECT_EQ(m_game.m_dialogue.FindSharedGreeting(nullptr), nullptr);
}

TEST_F(DialogueTest, FindAndSortLists)
{
    CDialogue& block = m_game.m_dialogue;
    block.AddTopicList(MakeList("abcd_b", "Beta"));
    block.AddTopicList(MakeList("abcd_a", "Alpha"));
    block.AddGreetingList(MakeList("abcd_c", "Gamma"));
    // Added as Beta, Alpha, so the check on the first entry fails if sorting does nothing.
    block.SortTopicLists();
    EXPECT_STREQ(block.GetTopicList(0)->GetTitle(), "Alpha");
    // FindList searches topics and greetings alike, while FindTopicList does not look among the
    // greetings. Ids are compared with regard to case, so abcd_A is not abcd_a.
    EXPECT_EQ(block.FindList("abcd_c"), block.GetGreetingList(0));
    EXPECT_EQ(block.FindList("abcd_a"), block.GetTopicList(0));
    EXPECT_EQ(block.FindList("abcd_A"), nullptr);
    EXPECT_EQ(block.FindTopicList("abcd_c"), nullptr);
    // Removing null is allowed and changes nothing; both lists are still there.
    block.RemoveTopicList(nullptr);
    EXPECT_EQ(block.GetTopicListCount(), 2);
}

} // namespace
