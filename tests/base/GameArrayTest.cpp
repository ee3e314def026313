/*
 * Checks the order, ownership and saved byte layout of CGameArray, using two small element types.
 * CThing counts its live instances, which lets the fixture fail any test that leaks an element or
 * deletes one twice, while CPictureSet exercises the calls that move picture names between worlds.
 * Saving tests write into a CSerializer's memory and compare the bytes; loading tests attach a
 * second serializer to a local byte vector, which must outlive the reading. Elements belong to a
 * world through the prefix of their name.
 */
#include "engine/base/GameArray.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"

#include "tests/support/DebugHalts.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

using testing_support::TestWorld;

// A named record: marker 'T' and one byte of value. Counts the live records to check deletion.
class CThing : public CNamedRef
{
public:
    explicit CThing(const char* pName = nullptr, uint8_t nValue = 0) : m_nValue(nValue)
    {
        SetName(pName);
        ++s_nLive;
    }
    ~CThing() override { --s_nLive; }

    using CNamedRef::Serialize;
    // One path serves both directions, with m_nValue written or filled in by the serializer. A
    // thing takes two bytes, so value 2 is 'T', 0x02. The name is not stored, and the version is
    // ignored.
    void Serialize(CSerializer* pSer, int, bool bWriting)
    {
        pSer->Tag('T');
        pSer->Byte(m_nValue);
        if (bWriting || !pSer->HasFailed())
            ++m_nSerialized;
    }
    // Gives a new heap object that the caller owns and that counts as live, so clones left behind
    // show up in the fixture's check.
    CThing* Clone() const { return new CThing(GetName(), m_nValue); }

    uint8_t m_nValue;
    int m_nSerialized = 0;
    // Shared by all things in the process, hence the reset before each test.
    static int s_nLive;
};
int CThing::s_nLive = 0;

// A picture set of some world that other worlds may add picture names to; its id is a member.
class CPictureSet
{
public:
    explicit CPictureSet(const char* pId = nullptr) { m_id.SetName(pId); }
    CNamedRef& GetId() { return m_id; }
    const CNamedRef& GetId() const { return m_id; }

    // Five characters cover a prefix such as "mine_", so "mine_door2" counts for that world and
    // "base_door1" does not. Each comparison adds 0 or 1.
    uint16_t CountWorldPictures(const TestWorld* pWorld) const
    {
        uint16_t n = 0;
        for (int i = 0; i < m_names.GetCount(); ++i)
            n += StrNCmp(m_names.GetAt(i), pWorld->GetPrefix(), 5) == 0;
        return n;
    }
    // The count goes out before the names, so it must come from the same prefix test as the loop
    // below. If the two differed, a reader would take too few or too many names.
    void SaveWorldNames(const TestWorld* pWorld, CSerializer* pSer, int)
    {
        uint16_t n = CountWorldPictures(pWorld);
        pSer->Short(n);
        for (int i = 0; i < m_names.GetCount(); ++i)
        {
            if (StrNCmp(m_names.GetAt(i), pWorld->GetPrefix(), 5) == 0)
                pSer->CString(m_names.GetAt(i));
        }
    }
    // Reads a count and that many names in one go, the same shape SaveWorldNames writes, and
    // appends them to those already in m_names.
    void LoadNames(CSerializer* pSer, int) { m_names.Serialize(pSer, false); }

    CNamedRef m_id;
    CStrArray m_names{4};
};

std::vector<std::string> Names(const CGameArray<CThing>& array)
{
    std::vector<std::string> names;
    // An unnamed element becomes "<null>", as a std::string cannot be built from a null pointer.
    for (int i = 0; i < array.GetCount(); ++i)
        names.push_back(array.GetAt(i)->GetName() ? array.GetAt(i)->GetName() : "<null>");
    return names;
}

// The new things belong to the array from here on, so an owning array must receive them.
void Fill(CGameArray<CThing>& array, std::initializer_list<const char*> names)
{
    for (const char* p : names)
        array.Add(new CThing(p));
}

Bytes Written(const CSerializer& ser)
{
    return Bytes(ser.GetData(), ser.GetData() + ser.GetSize());
}

class GameArray : public testing::Test
{
protected:
    void SetUp() override
    {
        CThing::s_nLive = 0;
    }
    // Runs after the test body has returned and its local arrays are destroyed, so deletions by
    // their destructors are counted. A positive rest is a leak, a negative one a double deletion.
    void TearDown() override { EXPECT_EQ(CThing::s_nLive, 0) << "elements leaked or deleted twice"; }
};

} // namespace

TEST_F(GameArray, GrowsByItsStepAndKeepsOrder)
{
    CGameArray<CThing> array(4);
    EXPECT_EQ(array.GetCapacity(), 4);
    EXPECT_EQ(array.GetCount(), 0);
    // Add returns the new count, not the index: the first call gives 1. The fifth element no
    // longer fits in 4 slots and adds another step of 4, giving 8.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(array.Add(new CThing(std::to_string(i).c_str())), i);
    EXPECT_EQ(array.GetCapacity(), 8);
    EXPECT_EQ(Names(array), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(GameArray, InsertAtClampsItsIndex)
{
    struct Case
    {
        int index;
        std::vector<std::string> want;
    };
    // An index below 0 inserts at the front and one past the count at the end, so 7 in an array of
    // two acts like 2.
    for (const Case& c : {Case{-5, {"e", "a", "b"}}, Case{0, {"e", "a", "b"}}, Case{1, {"a", "e", "b"}},
                          Case{2, {"a", "b", "e"}}, Case{7, {"a", "b", "e"}}})
    {
        CGameArray<CThing> array(2);
        Fill(array, {"a", "b"});
        array.InsertAt(new CThing("e"), c.index);
        EXPECT_EQ(Names(array), c.want) << c.index;
    }
}

TEST_F(GameArray, RemovalHandsTheElementBack)
{
    CGameArray<CThing> array(4);
    Fill(array, {"a", "b", "c"});
    // Three elements have the indices 0 to 2, so both 3 and -1 are out of range and give null
    // without changing the array.
    EXPECT_EQ(array.RemoveAt(3), nullptr);
    EXPECT_EQ(array.RemoveAt(-1), nullptr);

    CThing* pLast = array.RemoveAt(2);
    EXPECT_STREQ(pLast->GetName(), "c");
    CThing absent("x");
    array.Remove(&absent);
    CThing* pFirst = array.GetAt(0);
    array.Remove(pFirst);
    EXPECT_EQ(Names(array), (std::vector<std::string>{"b"}));
    EXPECT_EQ(array.IndexOf(pFirst), -1);
    // Removing deletes nothing: "b" in the array, pLast, pFirst and the local "absent" are still
    // alive. The removed two are now the test's to delete.
    EXPECT_EQ(CThing::s_nLive, 4);
    delete pLast;
    delete pFirst;

    CThing* pOnly = array.Pop();
    EXPECT_EQ(array.Pop(), nullptr);
    delete pOnly;
}

TEST_F(GameArray, ReplaceAndSwap)
{
    CGameArray<CThing> array(4);
    Fill(array, {"a", "b"});
    CThing absent("x");
    // The 0 means the old element was not found, and the new one is not taken in. That matters
    // here because "absent" lives on the stack and an owning array would later delete it.
    EXPECT_EQ(array.ReplaceElement(&absent, &absent), 0);
    CThing* pNew = new CThing("n");
    CThing* pOld = array.GetAt(0);
    EXPECT_EQ(array.ReplaceElement(pOld, pNew), 1);
    // ReplaceElement hands the old element back to the caller's care instead of deleting it.
    delete pOld;
    array.Swap(0, 1);
    EXPECT_EQ(Names(array), (std::vector<std::string>{"b", "n"}));

    // Swapping an index with itself is refused just like an index out of range. The three calls
    // leave the order alone and account for the three debug halts.
    for (auto [first, second] : {std::pair{0, 0}, std::pair{-1, 0}, std::pair{0, 2}})
        array.Swap(first, second);
    testing_support::ExpectDebugHalts(3);
    EXPECT_EQ(Names(array), (std::vector<std::string>{"b", "n"}));
}

TEST_F(GameArray, AddAtRandomLandsAnywhereFromFrontToEnd)
{
    CRandom random;
    random.Seed(1234);
    CGameArray<CThing> array(4);
    // An empty array has one possible position, so this covers the case with nothing to choose
    // from.
    array.AddAtRandom(new CThing("e"), &random);
    EXPECT_EQ(Names(array), (std::vector<std::string>{"e"}));

    // Three elements leave four places for a new one, index 3 being the end. The fixed seed makes
    // the 200 rounds repeatable, and with an even spread missing one place that often is
    // practically impossible.
    std::vector<int> seen(4, 0);
    for (int round = 0; round < 200; ++round)
    {
        CGameArray<CThing> three(4);
        Fill(three, {"a", "b", "c"});
        CThing* pNew = new CThing("e");
        three.AddAtRandom(pNew, &random);
        ASSERT_EQ(three.GetCount(), 4);
        ++seen[three.IndexOf(pNew)];
    }
    for (int position = 0; position < 4; ++position)
        EXPECT_GT(seen[position], 0) << position;
}

TEST_F(GameArray, FindByNameGivesTheFirstMatch)
{
    CGameArray<CThing> array(4);
    // The name "base_b" appears twice, so a search from the back would give index 2 and fail.
    Fill(array, {"base_a", "base_b", "base_b"});
    EXPECT_EQ(array.FindByName("base_b"), array.GetAt(1));
    EXPECT_EQ(array.FindByName("base_c"), nullptr);
    EXPECT_EQ(array.FindByName(nullptr), nullptr);
}

TEST_F(GameArray, OnlyOwningArraysDeleteOnDestructionButRemoveAllAlwaysDeletes)
{
    std::vector<CThing*> things;
    for (int i = 0; i < 10; ++i)
        things.push_back(new CThing);
    {
        CGameArray<CThing> view(4);
        // The vector keeps the things while the view merely points at them. Each way of emptying
        // the view is followed by a refill, so the next one again has ten elements it must not
        // delete.
        view.SetOwnsItems(0);
        for (CThing* p : things)
            view.Add(p);
        view.Reset();
        EXPECT_EQ(view.GetCount(), 0);
        EXPECT_EQ(view.GetCapacity(), 4);
        for (CThing* p : things)
            view.Add(p);
        // The capacity is taken exactly as given and not rounded to the grow step, as 2451 is no
        // multiple of 4.
        view.ResetCapacity(2451);
        EXPECT_EQ(view.GetCount(), 0);
        EXPECT_EQ(view.GetCapacity(), 2451);
        for (CThing* p : things)
            view.Add(p);
        view.ClearSlots();
        EXPECT_EQ(view.GetCount(), 0);
        // The view is left full at the end of the block so that its destructor is tested with
        // elements in it.
        for (CThing* p : things)
            view.Add(p);
    }
    EXPECT_EQ(CThing::s_nLive, 10);

    CGameArray<CThing> view(4);
    view.SetOwnsItems(0);
    for (CThing* p : things)
        view.Add(p);
    // RemoveAll deletes even in an array that does not own its elements, so the pointers in
    // "things" dangle from here on and must not be used.
    view.RemoveAll();
    EXPECT_EQ(CThing::s_nLive, 0);
    EXPECT_EQ(view.GetCapacity(), 4);

    CGameArray<CThing> owning(4);
    Fill(owning, {"a", "b"});
    // The same call that left the view's elements alive deletes them in an owning array.
    owning.ClearSlots();
    EXPECT_EQ(CThing::s_nLive, 0);
    EXPECT_EQ(owning.GetCapacity(), 4);
}

TEST_F(GameArray, CopyFromReplacesWithClones)
{
    CGameArray<CThing> source(4);
    Fill(source, {"a", "b"});
    CGameArray<CThing> copy(4);
    Fill(copy, {"old"});
    copy.CopyFrom(source);
    EXPECT_EQ(Names(copy), (std::vector<std::string>{"a", "b"}));
    // The copies must be separate objects, since both arrays own and delete their elements.
    EXPECT_NE(copy.GetAt(0), source.GetAt(0));

    CGameArray<CThing> empty(4);
    copy.CopyFrom(empty);
    EXPECT_EQ(copy.GetCount(), 0);
    // What remains is the source's pair: "old" went with the first copy, and the two clones went
    // when the empty array was copied over them.
    EXPECT_EQ(CThing::s_nLive, 2);
}

TEST_F(GameArray, ListFormatIsACountAndTheElements)
{
    CGameArray<CThing> out(4);
    out.Add(new CThing("x", 1));
    out.Add(new CThing("y", 2));
    CSerializer writer(nullptr);
    writer.CreateForWrite(16);
    // The lead byte puts the list at offset 1, which shows that it is written and read at the
    // current position. The count follows as two bytes, low byte first.
    uint8_t nLead = 0xAB;
    writer.Byte(nLead);
    ASSERT_TRUE(out.Serialize(&writer, 124, true));
    ASSERT_EQ(Written(writer), (Bytes{0xAB, 0x00, 0x02, 0x00, 'T', 0x01, 'T', 0x02}));

    // Reading appends after the elements already there.
    Bytes record = Written(writer);
    CGameArray<CThing> in(4);
    Fill(in, {"a", "b", "c"});
    CSerializer reader(nullptr);
    reader.AttachForRead(record.data(), static_cast<uint32_t>(record.size()));
    reader.Byte(nLead);
    ASSERT_TRUE(in.Serialize(&reader, 124, false));
    ASSERT_EQ(in.GetCount(), 5);
    // The three things already there keep the indices 0 to 2, so the loaded ones start at 3.
    EXPECT_EQ(in.GetAt(3)->m_nValue, 1);
    EXPECT_EQ(in.GetAt(4)->m_nValue, 2);

    // A count of zero uses up its own two bytes and nothing else, so the 'T' behind it stays
    // unread and the offset is 2.
    Bytes zero = {0x00, 0x00, 'T', 0x09};
    reader.AttachForRead(zero.data(), static_cast<uint32_t>(zero.size()));
    ASSERT_TRUE(in.Serialize(&reader, 124, false));
    EXPECT_EQ(in.GetCount(), 5);
    EXPECT_EQ(reader.GetOffset(), 2u);
}

TEST_F(GameArray, DamagedListCountFailsTheRecord)
{
    struct Case
    {
        const char* what;
        int existing;
        Bytes record;
        int countAfter;
    };
    // 65,535 stored elements cannot join one already there; a count larger than the elements present
    // fails at the first element that is missing (that element is kept, as a failed element is).
    for (const Case& c : {Case{"count past 65,535", 1, {0xFF, 0xFF, 'T', 0x01}, 1},
                          Case{"count past the record", 0, {0x03, 0x00, 'T', 0x01}, 2}})
    {
        // In the first case 1 + 65,535 is refused before an element is read, although the record
        // holds one, so the count stays 1. In the second the first element loads, the next one
        // fails and stays, and the third is not tried, which leaves 2.
        CGameArray<CThing> array(4);
        for (int i = 0; i < c.existing; ++i)
            array.Add(new CThing);
        CSerializer reader(nullptr);
        reader.AttachForRead(c.record.data(), static_cast<uint32_t>(c.record.size()));
        EXPECT_FALSE(array.Serialize(&reader, 124, false)) << c.what;
        EXPECT_TRUE(reader.HasFailed()) << c.what;
        EXPECT_EQ(array.GetCount(), c.countAfter) << c.what;
    }
}

TEST_F(GameArray, WorldFilteredSaveWritesOnlyTheWorldsElements)
{
    CGameArray<CThing> array(4);
    // The element of the other world sits in the middle, so the filter has to skip it and carry
    // on. The stored count is that of the matching elements, 2, and not the array's 3.
    array.Add(new CThing("base_a", 1));
    array.Add(new CThing("bres_b", 2));
    array.Add(new CThing("base_c", 3));
    const TestWorld base("base");
    const TestWorld mine("mine");
    EXPECT_EQ(array.CountInWorld(&base), 2);

    CSerializer writer(nullptr);
    writer.CreateForWrite(16);
    ASSERT_TRUE(array.SaveWorld(&base, &writer, 124));
    EXPECT_EQ(Written(writer), (Bytes{0x02, 0x00, 'T', 0x01, 'T', 0x03}));

    writer.Rewind();
    // A world without elements still writes its zero count, so a reader finds a complete, empty
    // list.
    ASSERT_TRUE(array.SaveWorld(&mine, &writer, 124));
    EXPECT_EQ(Written(writer), (Bytes{0x00, 0x00}));

    writer.Rewind();
    ASSERT_TRUE(array.WriteWorldCount(&base, &writer, 124));
    EXPECT_EQ(Written(writer), (Bytes{0x02, 0x00}));
}

TEST_F(GameArray, PictureAdditionsTravelWithTheWorldThatMadeThem)
{
    CGameArray<CPictureSet> sets(4);
    // An addition is a picture name of one world inside a set of another. "mine_door2" in
    // "base_door" is one; "mine_gate1" is not, because its set belongs to the same world.
    CPictureSet* pDoor = new CPictureSet("base_door");
    pDoor->m_names.Add(StrDup("base_door1"));
    pDoor->m_names.Add(StrDup("mine_door2"));
    sets.Add(pDoor);
    CPictureSet* pOwn = new CPictureSet("mine_gate");
    pOwn->m_names.Add(StrDup("mine_gate1"));
    sets.Add(pOwn);
    const TestWorld mine("mine");
    EXPECT_EQ(sets.CountPictureAdditions(&mine), 1);

    CSerializer writer(nullptr);
    writer.CreateForWrite(64);
    ASSERT_TRUE(sets.SavePictureAdditions(&mine, &writer, 124));
    const Bytes want = {0x01, 0x00, 'b', 'a', 's', 'e', '_', 'd', 'o', 'o', 'r', 0x00, 0x01,
                        0x00, 'm',  'i', 'n', 'e', '_', 'd', 'o', 'o', 'r', '2', 0x00};
    ASSERT_EQ(Written(writer), want);

    // Loading appends the names to the set they name; names for an unknown set are read and dropped.
    CGameArray<CPictureSet> loaded(4);
    CPictureSet* pLoadedDoor = new CPictureSet("base_door");
    loaded.Add(pLoadedDoor);
    const Bytes record = {0x02, 0x00, 'b', 'a', 's', 'e', '_', 'x', 0x00, 0x00,       // unknown set
                          0x01, 0x00, 'b', 'a', 's', 'e', '_', 'y', 0x00,             // its names
                          'b',  'a',  's', 'e', '_', 'd', 'o', 'o', 'r',  0x00, 0x00, // known set
                          0x01, 0x00, 'm', 'i', 'n', 'e', '_', 'd', 'o',  'o',  'r',  '2', 0x00}; // its names
    CSerializer reader(nullptr);
    reader.AttachForRead(record.data(), static_cast<uint32_t>(record.size()));
    ASSERT_TRUE(loaded.LoadPictureAdditions(&reader, 124));
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
    // Ending exactly at the end of the record shows that the names of the unknown set were
    // consumed. Otherwise the known set's id would be read from the wrong place.
    EXPECT_EQ(reader.GetOffset(), record.size());
    ASSERT_EQ(pLoadedDoor->m_names.GetCount(), 1);
    EXPECT_STREQ(pLoadedDoor->m_names.GetAt(0), "mine_door2");

    // For version 41 the call succeeds without reading a byte, which leaves the position right for
    // whatever follows in such a record.
    reader.AttachForRead(record.data(), static_cast<uint32_t>(record.size()));
    ASSERT_TRUE(loaded.LoadPictureAdditions(&reader, 41));
    EXPECT_EQ(reader.GetOffset(), 0u);
}
