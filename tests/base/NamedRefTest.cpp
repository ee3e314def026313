/*
 * Checks how a named reference keeps its text and two hashes in step, and how a string array
 * stores, hands out and serializes its texts. The reference tests set a name through SetName or
 * through a copy, then compare text, hash and prefix hash. The serializer tests go through raw
 * bytes: a writer fills a buffer, the bytes are compared, and a reader attached to them rebuilds
 * the object. The array tests rest on ownership: an array frees its entries unless told otherwise,
 * so Fill gives it heap copies and texts taken out are freed by the test.
 */
#include "engine/base/NamedRef.h"

#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"

#include "tests/support/DebugHalts.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

using testing_support::TestWorld;

// Counts the names that reach the virtual SetName.
class CountingRef : public CNamedRef
{
public:
    void SetName(const char* pText) override
    {
        // Forwards after counting, so the name is still stored and the test can check both the
        // count and the text.
        ++m_nSetNameCalls;
        CNamedRef::SetName(pText);
    }
    int m_nSetNameCalls = 0;
};

} // namespace

TEST(NamedRef, HashesOfKnownIds)
{
    struct Case
    {
        const char* name;
        uint16_t hash;
        uint16_t prefixHash;
    };
    // The values are the XOR of the characters, each shifted one bit further left than the one
    // before; the full hash also XORs in the length. For "abc", 0x61 ^ 0xC4 ^ 0x18C = 0x129, and
    // 0x129 ^ 3 = 0x12A. The prefix hash stops after the underscore, so "base_water" and "base_"
    // share 0x7B4; without an underscore it covers the whole name.
    for (const Case& c : {Case{"abc", 0x12A, 0x129}, Case{"base_water", 0xAA1E, 0x7B4},
                          Case{"base_", 0x7B1, 0x7B4}, Case{"", 0, 0}, Case{nullptr, 0, 0},
                          // Characters widen with their sign: 1 XOR 0xFFE9.
                          Case{"\xE9", 65512, 0xFFE9}})
    {
        EXPECT_EQ(HashName(c.name), c.hash) << (c.name ? c.name : "null");
        EXPECT_EQ(HashNamePrefix(c.name), c.prefixHash) << (c.name ? c.name : "null");
    }
}

TEST(NamedRef, HashShiftCyclesAfterElevenCharacters)
{
    // The 12th character is XORed unshifted, like the first: 'a' ^ 'b' = 3.
    EXPECT_EQ(HashName("aaaaaaaaaaaa") ^ HashName("aaaaaaaaaaab"), 3);
    // Eleven shifted 'a's give 0x7DF in 16 bits, the unshifted twelfth makes it 0x7BE, and XOR
    // with the length 12 gives 0x7B2.
    EXPECT_EQ(HashName("aaaaaaaaaaaa"), 0x7B2);
}

TEST(NamedRef, SetNameKeepsHashesWithTheName)
{
    CNamedRef ref;
    ref.SetName("base_water");
    EXPECT_STREQ(ref.GetName(), "base_water");
    EXPECT_EQ(ref.GetHash(), 0xAA1E);
    EXPECT_EQ(ref.GetPrefixHash(), 0x7B4);

    // The argument is the text the reference itself hands out, so a SetName that released the old
    // text before copying the new one would read freed memory. Copying from itself carries the
    // same risk.
    ref.SetName(ref.GetName());
    EXPECT_STREQ(ref.GetName(), "base_water");
    ref.CopyFrom(ref);
    EXPECT_STREQ(ref.GetName(), "base_water");

    ref.SetName(nullptr);
    EXPECT_EQ(ref.GetName(), nullptr);
    EXPECT_EQ(ref.GetHash(), 0);
    EXPECT_EQ(ref.GetPrefixHash(), 0);
    EXPECT_TRUE(ref.IsEmpty());
}

TEST(NamedRef, EveryRenameGoesThroughTheVirtualSetName)
{
    CNamedRef source;
    source.SetName("base_rock");
    CountingRef ref;
    ref.CopyFrom(source);
    ref.AssignFrom(source);
    ref.SetNameText("bres_rock");
    // One call for each of the three renames above, so a subclass that overrides SetName sees them
    // all.
    EXPECT_EQ(ref.m_nSetNameCalls, 3);
    EXPECT_STREQ(ref.GetName(), "bres_rock");
}

TEST(NamedRef, ComparisonsAndTheirNullArguments)
{
    CNamedRef ref;
    ref.SetName("base_water");
    CNamedRef same;
    same.SetName("base_water");

    EXPECT_TRUE(ref.Matches("base_water", HashName("base_water")));
    // Equal text is not enough: the hash passed in has to belong to it as well.
    EXPECT_FALSE(ref.Matches("base_water", 0x1234));
    EXPECT_TRUE(ref.Equals(&same));
    EXPECT_TRUE(ref.NameIs("base_water"));
    EXPECT_TRUE(ref.HasPrefix("base_"));
    EXPECT_FALSE(ref.HasPrefix("bres_"));
    EXPECT_EQ(DebugHaltCount(), 0);

    // NameEquals accepts null quietly, while the three calls after the next check each cost a
    // debug halt, which makes the 3 expected below.
    EXPECT_FALSE(ref.NameEquals(nullptr));
    EXPECT_EQ(DebugHaltCount(), 0);
    EXPECT_FALSE(ref.Matches(nullptr, 0));
    EXPECT_FALSE(ref.Equals(nullptr));
    EXPECT_FALSE(ref.NameIs(nullptr));
    testing_support::ExpectDebugHalts(3);
}

TEST(NamedRef, BelongsToTheWorldOfItsPrefix)
{
    const TestWorld base("base");
    const TestWorld bres("bres");
    struct Case
    {
        const char* name;
        bool inBase;
    };
    // The underscore is part of the test: "base_" belongs with nothing after it, while "base"
    // alone does not.
    for (const Case& c : {Case{"base_water", true}, Case{"base_", true}, Case{"base", false},
                          Case{"bres_water", false}, Case{nullptr, false}})
    {
        CNamedRef ref;
        ref.SetName(c.name);
        EXPECT_EQ(ref.IsInWorld(&base), c.inBase) << (c.name ? c.name : "null");
    }
    CNamedRef ref;
    ref.SetName("base_water");
    EXPECT_FALSE(ref.IsInWorld(&bres));
    EXPECT_FALSE(ref.IsInWorld(static_cast<const TestWorld*>(nullptr)));
}

TEST(NamedRef, SerializesAsNulTerminatedTextAndRehashesOnReading)
{
    CNamedRef out;
    out.SetName("ab_c");
    CSerializer writer(nullptr);
    writer.CreateForWrite(8);
    writer.Object(out);
    Bytes record(writer.GetData(), writer.GetData() + writer.GetSize());
    // Neither hash nor length is stored, so the reader has to work the hashes out from the text.
    ASSERT_EQ(record, (Bytes{'a', 'b', '_', 'c', 0x00}));

    CNamedRef in;
    // A name set beforehand shows that reading replaces the old text and hashes.
    in.SetName("old");
    CSerializer reader(nullptr);
    reader.AttachForRead(record.data(), static_cast<uint32_t>(record.size()));
    ASSERT_TRUE(reader.Object(in));
    EXPECT_STREQ(in.GetName(), "ab_c");
    EXPECT_EQ(in.GetHash(), HashName("ab_c"));
    EXPECT_EQ(in.GetPrefixHash(), HashNamePrefix("ab_c"));

    // A lone NUL is an empty text and comes back as a null name, not as "".
    Bytes empty = {0x00};
    reader.AttachForRead(empty.data(), 1);
    ASSERT_TRUE(reader.Object(in));
    EXPECT_EQ(in.GetName(), nullptr);
    EXPECT_EQ(in.GetHash(), 0);
}

namespace
{

// Copies the entries into strings that can be compared at once. Null entries become "<null>",
// since a std::string must not be built from a null pointer.
std::vector<std::string> Items(const CStrArray& array)
{
    std::vector<std::string> items;
    for (int i = 0; i < array.GetCount(); ++i)
        items.push_back(array.GetAt(i) ? array.GetAt(i) : "<null>");
    return items;
}

// Adds heap copies because an owning array frees its entries, which string literals would not
// survive. A null is added as null.
void Fill(CStrArray& array, std::initializer_list<const char*> texts)
{
    for (const char* p : texts)
        array.Add(p ? StrDup(p) : nullptr);
}

} // namespace

TEST(StrArray, InsertAndRemoveKeepOrder)
{
    CStrArray array(4);
    Fill(array, {"a", "b"});
    // Positions outside the array are clamped: -3 inserts at the front and 99 at the end. Index 2
    // then falls between "a" and "b".
    array.InsertAt(StrDup("front"), -3);
    array.InsertAt(StrDup("end"), 99);
    array.InsertAt(StrDup("mid"), 2);
    EXPECT_EQ(Items(array), (std::vector<std::string>{"front", "a", "mid", "b", "end"}));

    EXPECT_EQ(array.RemoveAt(array.GetCount()), nullptr);
    EXPECT_EQ(array.RemoveAt(-1), nullptr);
    EXPECT_EQ(array.GetCount(), 5);
    // RemoveText and Pop pass ownership to the caller, so the test frees what they return.
    char* pMid = array.RemoveText("mid");
    EXPECT_STREQ(pMid, "mid");
    std::free(pMid);
    char* pLast = array.Pop();
    EXPECT_STREQ(pLast, "end");
    std::free(pLast);
    EXPECT_EQ(array.Find("b"), 2);
    EXPECT_EQ(array.Find("zz"), -1);
    EXPECT_EQ(Items(array), (std::vector<std::string>{"front", "a", "b"}));
}

TEST(StrArray, SerializesCountAndTextsAndReadsEmptyTextsAsNull)
{
    CStrArray out(4);
    Fill(out, {"a", "", "b"});
    CSerializer writer(nullptr);
    writer.CreateForWrite(16);
    ASSERT_TRUE(out.Serialize(&writer, true));
    Bytes record(writer.GetData(), writer.GetData() + writer.GetSize());
    // The count is 16 bits, low byte first, and each text ends in a NUL; the empty one is the
    // single 0x00 in the middle.
    ASSERT_EQ(record, (Bytes{0x03, 0x00, 'a', 0x00, 0x00, 'b', 0x00}));

    CStrArray in(4);
    // Reading appends: "x" stays in front of the three texts read.
    Fill(in, {"x"});
    CSerializer reader(nullptr);
    reader.AttachForRead(record.data(), static_cast<uint32_t>(record.size()));
    ASSERT_TRUE(in.Serialize(&reader, false));
    EXPECT_EQ(Items(in), (std::vector<std::string>{"x", "a", "<null>", "b"}));
}

TEST(StrArray, DamagedCountFailsTheRecord)
{
    CStrArray array(4);
    Fill(array, {"x"});
    // The count 0xFFFF cannot be met by the two bytes after it, as even an empty text takes one.
    // The failed read ends at offset 0 and leaves the array as it was.
    Bytes record = {0xFF, 0xFF, 'a', 0x00};
    CSerializer reader(nullptr);
    reader.AttachForRead(record.data(), static_cast<uint32_t>(record.size()));
    EXPECT_FALSE(array.Serialize(&reader, false));
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(reader.GetOffset(), 0u);
    EXPECT_EQ(Items(array), (std::vector<std::string>{"x"}));
}

TEST(StrArray, ShortRecordFailsTheRead)
{
    CStrArray array(4);
    // Promises three texts but ends after the first.
    Bytes record = {0x03, 0x00, 'a', 0x00};
    CSerializer reader(nullptr);
    reader.AttachForRead(record.data(), static_cast<uint32_t>(record.size()));
    EXPECT_FALSE(array.Serialize(&reader, false));
    EXPECT_TRUE(reader.HasFailed());
}

TEST(StrArray, CopySortAndNotOwning)
{
    CStrArray source(2);
    Fill(source, {"pear", "apple", "fig"});
    CStrArray copy(2);
    Fill(copy, {"old"});
    copy.CopyFrom(source);
    copy.Sort();
    EXPECT_EQ(Items(copy), (std::vector<std::string>{"apple", "fig", "pear"}));
    // Compares pointers, not text: both arrays own their entries, so a shared "apple" would be
    // freed twice.
    EXPECT_NE(copy.GetAt(0), source.GetAt(1));

    char shared[] = "shared";
    {
        // The inner scope destroys the view before the check. The text lies on the stack, so
        // freeing it would be an error; SetOwnsItems(false) prevents that.
        CStrArray view(4);
        view.SetOwnsItems(false);
        view.Add(shared);
    }
    EXPECT_STREQ(shared, "shared");
}
