/*
 * Covers single effects and the lists that own them: their binary forms, equality, copying,
 * defaults per usage code, and the queries other code bases decisions on. Records are compared
 * byte for byte through the Write and Read helpers, because the layout depends on tags, alignment
 * and the world version, and old data must stay readable. The tagged record form and the untagged
 * saved-state form are separate layouts with separate tests. Later tests use a game to check how
 * arguments that name records follow a world through import and export.
 */
#include "engine/world/EffectList.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// The caller owns the result; tests wrap it in a unique_ptr, pass it to a list, or delete it.
CEffect* MakeEffect(uint8_t nKind, const char* pArgument = nullptr)
{
    CEffect* pEffect = new CEffect;
    pEffect->m_nKind = nKind;
    pEffect->SetArgument(pArgument);
    return pEffect;
}

// Argument "ab", magnitude 0x0102 + 0x0304 per level, duration 0x0506 + 0x0708 per level, sub-index 9,
// mode 3, kind 2, radius 1.
std::unique_ptr<CEffect> SampleEffect()
{
    // The values are distinct and their two bytes differ, so swapped fields or a wrong byte order
    // show up in the record bytes.
    std::unique_ptr<CEffect> pEffect(MakeEffect(2, "ab"));
    pEffect->m_nMagnitudeBase = 0x0102;
    pEffect->m_nMagnitudePerLevel = 0x0304;
    pEffect->m_nDurationBase = 0x0506;
    pEffect->m_nDurationPerLevel = 0x0708;
    pEffect->m_nSubIndex = 9;
    pEffect->m_nMode = 3;
    pEffect->m_nRadius = 1;
    return pEffect;
}

// Tag 5, the text with its closing zero, then four 16-bit numbers from offset 4 with the low byte
// first, so 0x0102 is stored as 02 01. The last four bytes are sub-index, mode, kind and radius,
// in that order.
const Bytes kSampleRecord = {0x05, 0x61, 0x62, 0x00, 0x02, 0x01, 0x04, 0x03,
                             0x06, 0x05, 0x08, 0x07, 0x09, 0x03, 0x02, 0x01};

// Runs the callback on a fresh serializer and returns the bytes it produced.
Bytes Write(const std::function<void(CSerializer*)>& write)
{
    CSerializer serializer(nullptr);
    serializer.CreateForWrite(8);
    write(&serializer);
    EXPECT_FALSE(serializer.HasFailed());
    // The bytes are copied out because the serializer ends with this function.
    return Bytes(serializer.GetData(), serializer.GetData() + serializer.GetSize());
}

// Reads the bytes; true when read whole without failure.
bool Read(const Bytes& bytes, const std::function<void(CSerializer*)>& read)
{
    CSerializer serializer(nullptr);
    serializer.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
    read(&serializer);
    // Leftover bytes count as a failure too, so a reader that stops short of the end cannot pass.
    return !serializer.HasFailed() && serializer.GetOffset() == bytes.size();
}

class EffectTest : public testing::Test
{
protected:
};

// Writing and reading are each checked against the fixed bytes, since a bare round trip would also
// pass if both sides changed the layout together.
TEST_F(EffectTest, RecordFormIsSixteenBytesWithAlignedNumbers)
{
    std::unique_ptr<CEffect> pEffect = SampleEffect();
    EXPECT_EQ(Write([&](CSerializer* p) { pEffect->Serialize(p, 124, true); }), kSampleRecord);

    CEffect read;
    ASSERT_TRUE(Read(kSampleRecord, [&](CSerializer* p) { read.Serialize(p, 124, false); }));
    EXPECT_TRUE(read.IsEqual(*pEffect));
    EXPECT_STREQ(read.GetArgument(), "ab");
}

TEST_F(EffectTest, NoArgumentIsOneZeroByteAndAnEmptyArgumentReadsAsNone)
{
    CEffect effect;
    effect.m_nKind = 53;
    effect.m_nMode = 4;
    // Tag and empty text end at offset 2, which is already even, so no padding follows and the
    // record has 14 bytes. The kind 53 is the 0x35 before the final radius byte.
    const Bytes want = {0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x04, 0x35, 0x00};
    EXPECT_EQ(Write([&](CSerializer* p) { effect.Serialize(p, 124, true); }), want);

    CEffect read;
    // An old argument shows that reading an empty text clears it to null and does not merely leave
    // it alone.
    read.SetArgument("old");
    ASSERT_TRUE(Read(want, [&](CSerializer* p) { read.Serialize(p, 124, false); }));
    EXPECT_EQ(read.GetArgument(), nullptr);
    EXPECT_EQ(read.m_nKind, 53);
}

TEST_F(EffectTest, VersionTwentyFourHasNoRadiusByte)
{
    // Dropping the last byte of the sample removes just the radius, as it is stored last.
    const Bytes old(kSampleRecord.begin(), kSampleRecord.end() - 1);
    CEffect read;
    ASSERT_TRUE(Read(old, [&](CSerializer* p) { read.Serialize(p, 24, false); }));
    EXPECT_EQ(read.m_nRadius, 0);
    EXPECT_EQ(read.m_nKind, 2);

    CEffect newer;
    // The same 15 bytes fail one version later, which fixes the boundary between 24 and 25.
    EXPECT_FALSE(Read(old, [&](CSerializer* p) { newer.Serialize(p, 25, false); }))
        << "version 25 reads a radius byte";
    CEffect full;
    ASSERT_TRUE(Read(kSampleRecord, [&](CSerializer* p) { full.Serialize(p, 25, false); }));
    EXPECT_EQ(full.m_nRadius, 1);
}

TEST_F(EffectTest, CutOrForeignRecordFails)
{
    // Tries every prefix, from no bytes at all to one byte short of the record.
    for (size_t n = 0; n < kSampleRecord.size(); ++n)
    {
        const Bytes cut(kSampleRecord.begin(), kSampleRecord.begin() + n);
        CEffect read;
        EXPECT_FALSE(Read(cut, [&](CSerializer* p) { read.Serialize(p, 124, false); })) << n;
    }
    Bytes foreign = kSampleRecord;
    // The tag of an effect list, where an effect's tag 5 is due.
    foreign[0] = 6;
    CEffect read;
    EXPECT_FALSE(Read(foreign, [&](CSerializer* p) { read.Serialize(p, 124, false); }));
    // The single halt belongs to the foreign tag; the cut records before it fail without one.
    testing_support::ExpectDebugHalts(1, testing::Message() << "a foreign tag");
}

TEST_F(EffectTest, EqualityLooksAtEveryMemberAndTheArgumentText)
{
    // Each change alters one value of the sample to something it does not already hold. The last
    // one differs only in letter case, so the argument comparison is case-sensitive. A new member
    // of CEffect that counts for equality needs a line here.
    const std::function<void(CEffect&)> changes[] = {
        [](CEffect& e) { e.m_nRadius = 0; },
        [](CEffect& e) { e.m_nMagnitudeBase = 1; },
        [](CEffect& e) { e.m_nMagnitudePerLevel = 1; },
        [](CEffect& e) { e.m_nDurationBase = 1; },
        [](CEffect& e) { e.m_nDurationPerLevel = 1; },
        [](CEffect& e) { e.m_nSubIndex = 1; },
        [](CEffect& e) { e.m_nMode = 1; },
        [](CEffect& e) { e.m_nKind = 1; },
        [](CEffect& e) { e.SetArgument(nullptr); },
        [](CEffect& e) { e.SetArgument("AB"); },
    };
    std::unique_ptr<CEffect> pSample = SampleEffect();
    for (size_t i = 0; i < std::size(changes); ++i)
    {
        std::unique_ptr<CEffect> pOther(pSample->Clone());
        // Makes sure that the later difference comes from the change and not from an incomplete
        // clone.
        ASSERT_TRUE(pOther->IsEqual(*pSample));
        changes[i](*pOther);
        EXPECT_FALSE(pOther->IsEqual(*pSample)) << i;
        // Asked from both sides, because one of the changes leaves an argument on only one of the
        // two effects.
        EXPECT_FALSE(pSample->IsEqual(*pOther)) << i;
    }
    // Two effects without an argument are equal, so null must be handled before any text is
    // compared.
    CEffect none1;
    CEffect none2;
    EXPECT_TRUE(none1.IsEqual(none2));
}

TEST_F(EffectTest, CloneOwnsItsOwnArgument)
{
    std::unique_ptr<CEffect> pSample = SampleEffect();
    std::unique_ptr<CEffect> pCopy(pSample->Clone());
    // Different pointers alone would not prove independence, so the original's text is then
    // replaced and the copy must keep its own.
    EXPECT_NE(pCopy->GetArgument(), pSample->GetArgument());
    pSample->SetArgument("zz");
    EXPECT_STREQ(pCopy->GetArgument(), "ab");
}

TEST_F(EffectTest, DefaultsPerUsageCode)
{
    struct Case
    {
        int nUsage;
        uint8_t nKind;
        uint8_t nMode;
    };
    // Code 6 starts with kind 3 and the other codes with kind 1; the mode varies by code. Code 0
    // is accepted and gives mode 0.
    const Case cases[] = {{0, 1, 0},  {1, 1, 3},  {2, 1, 3},  {3, 1, 3},  {4, 1, 3},  {5, 1, 4},
                          {6, 3, 4},  {7, 1, 4},  {8, 1, 3},  {9, 1, 3},  {10, 1, 2}, {11, 1, 2},
                          {12, 1, 2}, {13, 1, 3}, {14, 1, 3}, {15, 1, 1}, {16, 1, 3}};
    for (const Case& c : cases)
    {
        // Starts from a filled effect so that values left over from before would be noticed.
        std::unique_ptr<CEffect> pEffect = SampleEffect();
        pEffect->m_nRadius = 1;
        // InitForUsage returns the effect it was called on.
        EXPECT_EQ(pEffect->InitForUsage(c.nUsage), pEffect.get());
        EXPECT_EQ(pEffect->m_nKind, c.nKind) << c.nUsage;
        EXPECT_EQ(pEffect->m_nMode, c.nMode) << c.nUsage;
        EXPECT_EQ(pEffect->m_nSubIndex + pEffect->m_nRadius + pEffect->m_nMagnitudeBase +
                      pEffect->m_nMagnitudePerLevel + pEffect->m_nDurationBase + pEffect->m_nDurationPerLevel,
                  0)
            << c.nUsage;
    }
    EXPECT_EQ(DebugHaltCount(), 0);

    for (int nBad : {-1, 17})
    {
        // Codes on either side of the range raise one halt each and end with mode 0, the same mode
        // as code 0, so the mode alone does not tell them apart.
        CEffect effect;
        effect.InitForUsage(nBad);
        EXPECT_EQ(effect.m_nMode, 0) << nBad;
    }
    testing_support::ExpectDebugHalts(2);
}

TEST_F(EffectTest, MatchesComparesSubIndexForKindsOneAndTwoAndArgumentForKindSeventeen)
{
    struct Case
    {
        uint8_t nKind;
        uint8_t nSubIndex;
        const char* pArgument;
        int nAskKind;
        int nAskSubIndex;
        const char* pAskArgument;
        bool bWant;
    };
    // Kind 15 matches although sub-index and argument both differ, since neither is looked at
    // there. Kind 17 without an argument matches nothing, not even a question that has none.
    const Case cases[] = {
        {1, 4, nullptr, 1, 4, nullptr, true},
        {1, 4, nullptr, 1, 5, nullptr, false},
        {2, 3, nullptr, 2, 2, nullptr, false},
        {17, 0, "base_plague", 17, 0, "base_plague", true},
        {17, 0, "base_plague", 17, 0, "base_cold", false},
        {17, 0, nullptr, 17, 0, nullptr, false},
        {15, 7, "x", 15, 1, "y", true},
        {15, 0, nullptr, 16, 0, nullptr, false},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CEffect> pEffect(MakeEffect(c.nKind, c.pArgument));
        pEffect->m_nSubIndex = c.nSubIndex;
        EXPECT_EQ(pEffect->Matches(c.nAskKind, c.nAskSubIndex, c.pAskArgument), c.bWant)
            << int{c.nKind} << " asked " << c.nAskKind;
    }
}

TEST_F(EffectTest, MagnitudeAtALevelTruncatesTowardZero)
{
    struct Case
    {
        int16_t nBase;
        int16_t nPerLevel;
        int nLevel;
        int nWant;
    };
    // The per-level part counts in hundredths: 150 x 3 / 100 is 4.5, cut to 4, so 10 becomes 14,
    // and with -150 it becomes 6, not 5. In the last row -32768 x 100000 is below the 32-bit range
    // before the division, so the product needs a wider type.
    const Case cases[] = {{10, 150, 3, 14},
                          {10, -150, 3, 6},
                          {-5, 99, 1, -5},
                          {0, 32767, 100, 32767},
                          {-32768, -32768, 100000, -32768 - 32768000}};
    for (const Case& c : cases)
    {
        CEffect effect;
        effect.m_nMagnitudeBase = c.nBase;
        effect.m_nMagnitudePerLevel = c.nPerLevel;
        EXPECT_EQ(effect.GetMagnitude(c.nLevel), c.nWant) << c.nBase << " " << c.nPerLevel;
    }
}

TEST_F(EffectTest, OffensiveKinds)
{
    // The loop checks the kinds outside this list as well, so a kind that newly counts as
    // offensive must be added here.
    const std::vector<int> offensive = {23, 24, 25, 26, 27, 28, 29, 30, 32, 40, 53};
    for (int nKind = 0; nKind <= 58; ++nKind)
    {
        CEffect effect;
        effect.m_nKind = static_cast<uint8_t>(nKind);
        const bool bWant = std::find(offensive.begin(), offensive.end(), nKind) != offensive.end();
        EXPECT_EQ(effect.IsOffensive(), bWant) << nKind;
    }
}

TEST_F(EffectTest, SaveStateHasNoTagAndAlwaysTheRadius)
{
    std::unique_ptr<CEffect> pEffect = SampleEffect();
    // Without the tag the numbers start at offset 3 and align to 4.
    const Bytes state = Write([&](CSerializer* p) { pEffect->SaveState(p); });
    // The text ends at offset 3, so one zero byte pads the numbers to offset 4. No version is
    // passed to SaveState or LoadState, and the radius is part of the form regardless.
    EXPECT_EQ(state, (Bytes{0x61, 0x62, 0x00, 0x00, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07, 0x09,
                            0x03, 0x02, 0x01}));
    CEffect read;
    ASSERT_TRUE(Read(state, [&](CSerializer* p) { EXPECT_TRUE(read.LoadState(p)); }));
    EXPECT_TRUE(read.IsEqual(*pEffect));
}

class EffectDependencies : public testing::Test
{
protected:
    // The export package and the world both work on a game, so it is initialised before either is
    // created.
    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
    }

    CGame m_game;
};

TEST_F(EffectDependencies, ImportMovesTheArgumentOfTheKindsThatNameARecord)
{
    CWorld* pWorld = m_game.CreateWorld();
    // Importing replaces the prefix before the underscore with the current world's id, so
    // wrld_thing becomes abcd_thing. The id and the current world must be set before a dependency
    // is visited.
    pWorld->SetId("abcd");
    m_game.m_pCurrentWorld = pWorld;
    CExportPackage importing(&m_game, CExportPackage::kModeImport);
    // These are the kinds whose argument is the id of another record: a disease, a monster type or
    // a spell.
    for (int nKind : {14, 17, 23, 31, 32, 34, 35})
    {
        std::unique_ptr<CEffect> pEffect(MakeEffect(static_cast<uint8_t>(nKind), "wrld_thing"));
        pEffect->VisitDependencies(&importing);
        EXPECT_STREQ(pEffect->GetArgument(), "abcd_thing") << nKind;
    }
    // Kind 1 names no record, so its argument is left as it is even though it carries the same
    // prefix.
    std::unique_ptr<CEffect> pOther(MakeEffect(1, "wrld_thing"));
    pOther->VisitDependencies(&importing);
    EXPECT_STREQ(pOther->GetArgument(), "wrld_thing");
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(EffectDependencies, ExportRecordsABaseMonsterTypeAndAMissingArgumentIsAConsistencyFailure)
{
    CExportPackage exporting(&m_game, CExportPackage::kModeExport);
    // Exporting notes the record under its export type and id, so that the package knows what the
    // effect relies on.
    std::unique_ptr<CEffect> pEffect(MakeEffect(23, "wrld_orc"));
    pEffect->VisitDependencies(&exporting);
    EXPECT_TRUE(exporting.HasDependency(kExportBaseMonsterType, "wrld_orc"));

    // Kind 31 needs a spell id. Without one the visit halts once and adds nothing, which leaves
    // the count at the one monster type from above.
    std::unique_ptr<CEffect> pBare(MakeEffect(31));
    pBare->VisitDependencies(&exporting);
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(exporting.GetDependencies().GetCount(), 1);
}

class EffectListTest : public testing::Test
{
protected:
};

TEST_F(EffectListTest, RecordFormWithPriceValueAndBareArray)
{
    CEffectList list;
    list.m_nPriceValue = 1000;
    // The list takes over the effect, so the unique_ptr has to let go of it; otherwise it would be
    // freed twice.
    list.Add(SampleEffect().release());
    // The entry starts at offset 10 and its numbers align to 14.
    const Bytes want = {0x06, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x01, 0x00, 0x05, 0x61, 0x62,
                        0x00, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07, 0x09, 0x03, 0x02, 0x01};
    EXPECT_EQ(Write([&](CSerializer* p) { EXPECT_TRUE(list.Serialize(p, 124, true)); }), want);

    CEffectList read;
    ASSERT_TRUE(Read(want, [&](CSerializer* p) { EXPECT_TRUE(read.Serialize(p, 124, false)); }));
    EXPECT_EQ(read.m_nPriceValue, 1000);
    EXPECT_TRUE(read.IsEqual(&list));

    for (size_t n = 0; n < want.size(); ++n)
    {
        CEffectList cut;
        const Bytes bytes(want.begin(), want.begin() + n);
        // Both the result of Serialize and the state of the serializer must report the cut,
        // whether it falls in the header or inside the entry.
        EXPECT_FALSE(Read(bytes, [&](CSerializer* p) { EXPECT_FALSE(cut.Serialize(p, 124, false)); })) << n;
    }
}

TEST_F(EffectListTest, WorldsBeforeVersionEightyFourCarryAValueAfterThePrice)
{
    // Tag, padding and price 10 fill eight bytes; the 77 77 after them is read past, and the count
    // of 1 follows at offset 10. The entry has no radius byte, because version 24 is also before
    // the version that brought it.
    const Bytes old = {0x06, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x77, 0x77, 0x01, 0x00, 0x05,
                       0x00, 0x07, 0x00, 0,    0,    0,    0,    0,    0,    0x00, 0x04, 0x03};
    CEffectList read;
    ASSERT_TRUE(Read(old, [&](CSerializer* p) { EXPECT_TRUE(read.Serialize(p, 24, false)); }));
    EXPECT_EQ(read.m_nPriceValue, 10);
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(read.GetAt(0)->m_nMagnitudeBase, 7);
    EXPECT_EQ(read.GetAt(0)->m_nKind, 3);
}

TEST_F(EffectListTest, EqualityIgnoresThePriceValue)
{
    CEffectList a;
    CEffectList b;
    a.Add(SampleEffect().release());
    b.Add(SampleEffect().release());
    // Only the price value differs at this point, and the lists still count as equal.
    b.m_nPriceValue = 55;
    EXPECT_TRUE(a.IsEqual(&b));
    EXPECT_FALSE(a.IsEqual(nullptr));
    // First the counts differ, then both lists have two entries but with kinds 3 and 4 in second
    // place, so length and content are tested apart.
    b.Add(MakeEffect(3));
    EXPECT_FALSE(a.IsEqual(&b));
    a.Add(MakeEffect(4));
    EXPECT_FALSE(a.IsEqual(&b));
}

TEST_F(EffectListTest, InsertRemoveAndDelete)
{
    CEffectList list;
    CEffect* pFirst = MakeEffect(1);
    CEffect* pSecond = MakeEffect(2);
    CEffect* pThird = MakeEffect(3);
    list.Add(pSecond);
    // An index below zero inserts at the front and one past the end appends, so neither is an
    // error.
    list.InsertAt(pFirst, -3);
    list.InsertAt(pThird, 99);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(0), pFirst);
    EXPECT_EQ(list.GetAt(2), pThird);
    // An index equal to the count gives null.
    EXPECT_EQ(list.GetAt(3), nullptr);

    // Remove only detaches the effect and leaves it to the caller, who must free it. Delete also
    // destroys it, so pSecond must not be used afterwards.
    list.Remove(pFirst);
    EXPECT_EQ(list.GetCount(), 2);
    delete pFirst;
    list.Delete(pSecond);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0), pThird);

    list.Remove(nullptr);
    list.Delete(nullptr);
    // Two halts for the two null calls also mean that the out-of-range inserts and the lookup past
    // the end raised none.
    testing_support::ExpectDebugHalts(2);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(EffectListTest, CopyIsDeepAndReplacesTheOldEntries)
{
    CEffectList source;
    source.m_nPriceValue = 12;
    source.Add(SampleEffect().release());
    CEffectList copy;
    // Two old entries against one in the source show that CopyFrom replaces the contents and
    // neither appends nor overwrites in place.
    copy.Add(MakeEffect(9));
    copy.Add(MakeEffect(10));
    copy.CopyFrom(source);
    EXPECT_EQ(copy.m_nPriceValue, 12);
    ASSERT_EQ(copy.GetCount(), 1);
    EXPECT_NE(copy.GetAt(0), source.GetAt(0));
    // Clearing the source's texts shows that the copy does not share them.
    source.FreeArguments();
    EXPECT_EQ(source.GetAt(0)->GetArgument(), nullptr);
    EXPECT_STREQ(copy.GetAt(0)->GetArgument(), "ab");
}

TEST_F(EffectListTest, PermanentAttribute)
{
    CEffectList list;
    EXPECT_FALSE(list.HasPermanentAttribute());
    list.Add(MakeEffect(2));
    EXPECT_FALSE(list.HasPermanentAttribute());
    // Kind 56 is what makes the list count as permanent; a fortified attribute of kind 2 is not
    // enough.
    list.Add(MakeEffect(56));
    EXPECT_TRUE(list.HasPermanentAttribute());
}

TEST_F(EffectListTest, HealAndUndeadSpellsAreThoseOfCastSpellEntriesThatExist)
{
    CGame game;
    game.Init(kDeviceKindEditor);
    // School 1 makes a spell count as healing and school 5 as undead.
    for (auto [pId, nSchool] : {std::pair{"base_heal", 1}, std::pair{"base_rot", 5}})
    {
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_nSchool = static_cast<uint8_t>(nSchool);
        game.m_spells.Add(pSpell);
    }
    struct Case
    {
        const char* pArgument;
        uint8_t nMode;
        bool bHeal;
        bool bUndead;
    };
    // An entry counts only with mode 2 and an argument that finds a spell. The mode 3 row names an
    // existing healing spell and still gives false, and an unknown id or a null argument is simply
    // no match.
    const Case cases[] = {{"base_heal", 2, true, false},
                          {"base_rot", 2, false, true},
                          {"base_heal", 3, false, false},
                          {"base_missing", 2, false, false},
                          {nullptr, 2, false, false}};
    for (const Case& c : cases)
    {
        CEffectList list;
        CEffect* pEffect = MakeEffect(31, c.pArgument);
        pEffect->m_nMode = c.nMode;
        list.Add(pEffect);
        EXPECT_EQ(list.CastsHealSpell(&game), c.bHeal) << (c.pArgument ? c.pArgument : "none");
        EXPECT_EQ(list.CastsUndeadSpell(&game), c.bUndead) << (c.pArgument ? c.pArgument : "none");
    }
}

TEST_F(EffectListTest, SaveStateRoundTripAppends)
{
    CEffectList list;
    list.m_nPriceValue = -7;
    list.Add(SampleEffect().release());
    list.Add(MakeEffect(40));
    const Bytes state = Write([&](CSerializer* p) { EXPECT_TRUE(list.SaveState(p)); });
    // The state starts with the price value, without a tag: -7 is F9 FF FF FF in two's complement
    // with the low byte first. The 16-bit count of 2 follows.
    EXPECT_EQ(Bytes(state.begin(), state.begin() + 6), (Bytes{0xF9, 0xFF, 0xFF, 0xFF, 0x02, 0x00}));

    CEffectList read;
    ASSERT_TRUE(Read(state, [&](CSerializer* p) { EXPECT_TRUE(read.LoadState(p)); }));
    EXPECT_TRUE(read.IsEqual(&list));
    EXPECT_EQ(read.m_nPriceValue, -7);
}

} // namespace
