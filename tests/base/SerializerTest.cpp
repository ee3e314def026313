/*
 * Checks that CSerializer lays out a record byte for byte, reads it back with the same calls and
 * keeps its state when a call fails. The write table runs call sequences through a helper that
 * returns the bytes for comparison. The read tests attach a hand-written record and look at
 * values, cursor and failure mark together. Padding is counted from the record start, so the
 * expected bytes depend on the calls made before them.
 */
#include "engine/base/Serializer.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

Bytes Written(const CSerializer& ser)
{
    return Bytes(ser.GetData(), ser.GetData() + ser.GetSize());
}

// A new serializer for each run starts the calls at offset 0, so padding never depends on an
// earlier case.
Bytes Write(const std::function<void(CSerializer&)>& calls)
{
    CSerializer ser(nullptr);
    ser.CreateForWrite(64);
    calls(ser);
    EXPECT_FALSE(ser.HasFailed());
    return Written(ser);
}

} // namespace

TEST(Serializer, WritesLittleEndianValuesAlignedFromTheRecordStart)
{
    struct Case
    {
        const char* what;
        std::function<void(CSerializer&)> calls;
        Bytes want;
    };
    const Case cases[] = {
        {"Tag, Short",
         [](CSerializer& s)
         {
             uint16_t v = 0x1234;
             // The tag takes offset 0 and a zero byte fills offset 1, so the Short starts at 2
             // with its low byte 0x34 first.
             s.Tag(1);
             s.Short(v);
         },
         {0x01, 0x00, 0x34, 0x12}},
        {"Tag, Long",
         [](CSerializer& s)
         {
             uint32_t v = 5;
             s.Tag(1);
             s.Long(v);
         },
         {0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00}},
        {"Byte, Byte, Short",
         [](CSerializer& s)
         {
             uint8_t a = 7, b = 8;
             uint16_t v = 1;
             s.Byte(a);
             s.Byte(b);
             s.Short(v);
         },
         {0x07, 0x08, 0x01, 0x00}},
        {"signed values",
         [](CSerializer& s)
         {
             // Negative numbers go out in two's complement: -1 is FF at offset 0, -2 is FE FF at 2
             // after one padding byte, and -3 fills 4 to 7.
             int8_t a = -1;
             int16_t b = -2;
             int32_t c = -3;
             s.Byte(a);
             s.Short(b);
             s.Long(c);
         },
         {0xFF, 0x00, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF}},
        {"MatchByte, Bytes",
         [](CSerializer& s)
         {
             uint8_t raw[3] = {9, 8, 7};
             s.MatchByte('x');
             s.Bytes(raw, 3);
         },
         {'x', 9, 8, 7}},
        {"empty Block",
         [](CSerializer& s)
         {
             uint8_t* p = nullptr;
             uint16_t n = 0;
             // The block length is a Short and is aligned like one: tag, one padding byte, two
             // zero bytes of length, and no data for the null pointer.
             s.Tag(1);
             s.Block(p, n);
         },
         {0x01, 0x00, 0x00, 0x00}},
        {"Block",
         [](CSerializer& s)
         {
             uint8_t data[2] = {0xAA, 0xBB};
             uint8_t* p = data;
             uint16_t n = 2;
             s.Block(p, n);
         },
         {0x02, 0x00, 0xAA, 0xBB}},
        {"CString null, then 'ab'",
         [](CSerializer& s)
         {
             char* pNull = nullptr;
             char ab[] = "ab";
             char* p = ab;
             // A null pointer is written as a lone NUL, and reading such a NUL gives null again,
             // as the read-back test shows.
             s.CString(pNull);
             s.CString(p);
         },
         {0x00, 'a', 'b', 0x00}},
        {"String",
         [](CSerializer& s)
         {
             CGameString t("hi");
             s.String(t);
         },
         {'h', 'i', 0x00}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Write(c.calls), c.want) << c.what;
}

TEST(Serializer, SizeCountsThePadding)
{
    CSerializer ser(nullptr);
    ser.CreateForWrite(16);
    uint32_t v = 5;
    ser.Tag(1);
    ser.Long(v);
    EXPECT_EQ(ser.GetSize(), 8u);
}

TEST(Serializer, ReadsBackWhatTheSameCallsWrote)
{
    // By offset: tag 0, padding 1, Short 2 to 3, Long 4 to 7, "ab" with its NUL 8 to 10, empty
    // text 11, block length 12 to 13, block data 14 to 15.
    Bytes record = {0x07, 0xEE, 0x34, 0x12, 0xFD, 0xFF, 0xFF, 0xFF,
                    'a',  'b',  0x00, 0x00, 0x02, 0x00, 0xAA, 0xBB};
    CSerializer ser(nullptr);
    ser.AttachForRead(record.data(), static_cast<uint32_t>(record.size()));
    int32_t nLong = 0;
    uint16_t nShort = 0;
    char* pText = nullptr;
    char* pEmpty = StrDup("old");
    uint8_t* pBlock = nullptr;
    uint16_t nBlock = 0;
    ASSERT_TRUE(ser.Tag(7));
    // The byte at offset 1 is padding before the Short and is skipped unread.
    ASSERT_TRUE(ser.Short(nShort));
    ASSERT_TRUE(ser.Long(nLong));
    ASSERT_TRUE(ser.CString(pText));
    ASSERT_TRUE(ser.CString(pEmpty));
    ASSERT_TRUE(ser.Block(pBlock, nBlock));
    EXPECT_EQ(nShort, 0x1234);
    EXPECT_EQ(nLong, -3);
    EXPECT_STREQ(pText, "ab");
    EXPECT_EQ(pEmpty, nullptr);
    ASSERT_EQ(nBlock, 2);
    EXPECT_EQ(Bytes(pBlock, pBlock + 2), (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(ser.GetOffset(), record.size());
    EXPECT_FALSE(ser.HasFailed());
    // CString and Block allocated these copies; the caller owns them and releases them with free.
    std::free(pText);
    std::free(pBlock);
}

TEST(Serializer, EmptyBlockReadsAsNull)
{
    Bytes record = {0x00, 0x00};
    CSerializer ser(nullptr);
    ser.AttachForRead(record.data(), 2);
    uint8_t* pBlock = record.data();
    uint16_t nLength = 7;
    ASSERT_TRUE(ser.Block(pBlock, nLength));
    EXPECT_EQ(pBlock, nullptr);
    EXPECT_EQ(nLength, 0);
}

TEST(Serializer, TagMismatchIsAConsistencyFailureAndKeepsTheCursor)
{
    Bytes record = {0x06};
    CSerializer ser(nullptr);
    ser.AttachForRead(record.data(), 1);

    // MatchByte is a probe: a different byte gives false, with no failure mark and no halt.
    EXPECT_FALSE(ser.MatchByte(5));
    EXPECT_FALSE(ser.HasFailed());
    EXPECT_EQ(DebugHaltCount(), 0);

    // Tag demands its byte: the same mismatch halts once and marks the serializer as failed.
    EXPECT_FALSE(ser.Tag(5));
    testing_support::ExpectDebugHalts(1);
    EXPECT_TRUE(ser.HasFailed());
    EXPECT_EQ(ser.GetOffset(), 0u);
    uint8_t nByte = 0;
    // The failure mark doesn't block later reads, and getting 6 shows that neither mismatch
    // consumed the byte.
    EXPECT_TRUE(ser.Byte(nByte));
    EXPECT_EQ(nByte, 6);
}

TEST(Serializer, ReadsThatWouldPassTheRecordEndFailAndChangeNothing)
{
    struct Case
    {
        const char* what;
        Bytes record;
        int start;                              // cursor offset before the call
        std::function<bool(CSerializer&)> call; // true when the call succeeded or changed its variable
    };
    const Case cases[] = {
        {"Tag at the end", {}, 0, [](CSerializer& s) { return s.Tag(1); }},
        {"Byte at the end",
         {},
         0,
         [](CSerializer& s)
         {
             uint8_t v = 9;
             return s.Byte(v) || v != 9;
         }},
        {"Short after padding",
         {0x01, 0x00, 0x34},
         1,
         [](CSerializer& s)
         {
             uint16_t v = 9;
             // From offset 1 the Short aligns to 2 and needs bytes 2 and 3 of a three-byte record.
             // The padding step must be undone too, since the cursor is expected back at 1.
             return s.Short(v) || v != 9;
         }},
        {"Long after padding",
         {0x00, 0x00, 0x00},
         1,
         [](CSerializer& s)
         {
             uint32_t v = 9;
             return s.Long(v) || v != 9;
         }},
        {"Bytes",
         {0x01, 0x02},
         0,
         [](CSerializer& s)
         {
             uint8_t raw[4] = {};
             return s.Bytes(raw, 4) || raw[0] != 0;
         }},
        {"Block longer than the record",
         {0x05, 0x00, 0xAA},
         0,
         [](CSerializer& s)
         {
             uint8_t* p = nullptr;
             uint16_t n = 9;
             // The length 5 can be read, but a single data byte follows it. Pointer, length and
             // cursor must all stay as they were, so the caller must not see the length unless the
             // data fits.
             return s.Block(p, n) || p || n != 9;
         }},
        {"String without NUL",
         {'a', 'b'},
         0,
         [](CSerializer& s)
         {
             CGameString t("keep");
             // The byte placed after the record is a NUL, so a scan that ignored the record size
             // would find an end and succeed.
             return s.String(t) || !t.Equals("keep");
         }},
        {"CString without NUL",
         {'a', 'b'},
         0,
         [](CSerializer& s)
         {
             char keep[] = "keep";
             char* p = keep;
             return s.CString(p) || p != keep;
         }},
        {"Skip past the end", {0x01}, 0, [](CSerializer& s) { return s.Skip(2); }},
        {"Seek before the start", {0x01}, 0, [](CSerializer& s) { return s.Seek(-1); }},
        {"Align past the end", {0x01}, 1, [](CSerializer& s) { return s.Align(4); }},
    };
    for (const Case& c : cases)
    {
        Bytes record = c.record;
        record.push_back(0x00); // a byte beyond the record that must not be read
        CSerializer ser(nullptr);
        ser.AttachForRead(record.data(), static_cast<uint32_t>(c.record.size()));
        ASSERT_TRUE(ser.Seek(c.start)) << c.what;
        EXPECT_FALSE(c.call(ser)) << c.what;
        EXPECT_TRUE(ser.HasFailed()) << c.what;
        EXPECT_EQ(ser.GetOffset(), static_cast<uint32_t>(c.start)) << c.what;
    }
}

TEST(Serializer, WriteIntoACallersBufferStopsAtItsEnd)
{
    uint8_t buffer[6] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    CSerializer ser(nullptr);
    ser.AttachForWrite(buffer, 5);
    uint8_t nByte = 1;
    uint32_t nLong = 0x01020304;
    ASSERT_TRUE(ser.Byte(nByte));
    // Aligned to offset 4, the Long would need bytes 4 to 7 of a 5-byte limit. It fails as a
    // whole: the padding at 1 to 3 isn't written and the size stays 1.
    EXPECT_FALSE(ser.Long(nLong));
    EXPECT_TRUE(ser.HasFailed());
    EXPECT_EQ(ser.GetSize(), 1u);
    EXPECT_EQ(Bytes(buffer, buffer + 6), (Bytes{0x01, 0x55, 0x55, 0x55, 0x55, 0x55}));
}

TEST(Serializer, OwnBufferGrowsAndRewindStartsTheNextRecord)
{
    CSerializer ser(nullptr);
    ser.CreateForWrite(2);
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    uint8_t nTag = 9;
    ASSERT_TRUE(ser.Byte(nTag));
    ASSERT_TRUE(ser.Bytes(data.data(), 300));
    ASSERT_EQ(ser.GetSize(), 301u);
    EXPECT_EQ(ser.GetData()[0], 9);
    EXPECT_EQ(std::memcmp(ser.GetData() + 1, data.data(), 300), 0);

    // Rewind puts the write position back to 0, and the size then counts the new record alone, not
    // the 301 bytes before it.
    ser.Rewind();
    uint16_t nShort = 0xBEEF;
    ser.Short(nShort);
    EXPECT_EQ(Written(ser), (Bytes{0xEF, 0xBE}));
}

TEST(Serializer, ObjectsSerializeThemselvesInTheSerializersMode)
{
    struct Pair
    {
        uint8_t a = 0;
        uint16_t b = 0;
        // Carries no direction of its own: the serializer's mode decides whether the fields are
        // written or read. The results of the calls are dropped, so Object and Value have to
        // report a failure.
        void Serialize(CSerializer* pSer, bool)
        {
            pSer->Byte(a);
            pSer->Short(b);
        }
    };
    Pair out{3, 0x0405};
    CSerializer writer(nullptr);
    writer.CreateForWrite(8);
    ASSERT_TRUE(writer.Object(out));
    ASSERT_EQ(Written(writer), (Bytes{0x03, 0x00, 0x05, 0x04}));

    Bytes record = Written(writer);
    Pair in;
    CSerializer reader(nullptr);
    // Three of the four bytes are offered: a is read from offset 0, then b needs offsets 2 and 3
    // and fails. Value reports this but doesn't restore a.
    reader.AttachForRead(record.data(), 3);
    EXPECT_FALSE(reader.Value(in));
    EXPECT_EQ(in.a, 3);
    EXPECT_EQ(in.b, 0);
}
