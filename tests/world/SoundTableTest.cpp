/*
 * Tests the table that holds mod bases, mod musics and wav sounds, from parsing a file to saving
 * and loading database records. One generated mod file can feed a base and a music alike: the base
 * keeps the header and the samples, the music the header and the patterns, and slices of the file
 * serve as the expected bytes. A save writes the table record first and a base before the music
 * that uses it, so expected record numbers are counted up from kFirst. Loads read databases saved
 * by the test or hand-made records, some of them cut or with counts out of range.
 */
#include "engine/world/SoundTable.h"

#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TestWorld.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using record_table_testing::Bytes;
using testing_support::MakeProTrackerMod;
using testing_support::ModFile;
using testing_support::TestWorld;

namespace
{

using ByteVector = std::vector<uint8_t>;

// Offsets within the mod header. A title of 20 bytes and 31 sample entries of 30 bytes end at 950,
// where the song length stands. One more byte comes before the 128 orders, which end at 1080,
// where the tag of 4 bytes starts.
constexpr size_t kSongLengthAt = 950;
constexpr size_t kOrdersAt = 952;
constexpr size_t kTagAt = 1080;

// The range must lie inside the bytes, as nothing checks it here; nFrom + n may equal the size but
// not pass it.
ByteVector Slice(const ByteVector& bytes, size_t nFrom, size_t n)
{
    return ByteVector(bytes.begin() + nFrom, bytes.begin() + nFrom + n);
}

// The sample data of a mod base in file order, its parts joined.
ByteVector SampleBytes(const CModBase& base)
{
    ByteVector bytes;
    for (int i = 0; i < base.GetSampleCount(); ++i)
    {
        const CModSample& sample = base.GetSample(i);
        bytes.insert(bytes.end(), sample.GetFirstPart().begin(), sample.GetFirstPart().end());
        bytes.insert(bytes.end(), sample.GetSecondPart().begin(), sample.GetSecondPart().end());
    }
    return bytes;
}

ByteVector HeaderBytes(const CModHeader& header)
{
    return ByteVector(header.GetBytes(), header.GetBytes() + kModHeaderSize);
}

// The caller owns the result until a table or smart pointer takes it. A failed parse is only
// reported and the object still comes back, because a gtest ASSERT cannot be used in a function
// that returns a value.
CModBase* NewModBase(const char* pId, const ByteVector& file)
{
    CModBase* pBase = new CModBase;
    pBase->GetId().SetName(pId);
    EXPECT_EQ(pBase->ParseMod(file.data(), static_cast<uint32_t>(file.size())), 1) << pId;
    return pBase;
}

// The base is named by its id alone; it is looked up later, when AddModMusic puts the music into a
// table.
CModMusic* NewModMusic(const char* pId, const char* pBaseId, const ByteVector& file)
{
    CModMusic* pMusic = new CModMusic;
    pMusic->GetId().SetName(pId);
    pMusic->m_ModBaseId.Assign(pBaseId);
    EXPECT_EQ(pMusic->ParseMod(file.data(), static_cast<uint32_t>(file.size())), 1) << pId;
    return pMusic;
}

// The four field values differ from one another, so that the layout test notices two swapped
// fields.
CWavSound* NewWavSound(const char* pId, const ByteVector& data)
{
    CWavSound* pSound = new CWavSound;
    pSound->GetId().SetName(pId);
    EXPECT_EQ(pSound->SetData(data.data(), static_cast<uint32_t>(data.size())), 1) << pId;
    pSound->m_nDuration = 10;
    pSound->m_nFormat = 3;
    pSound->m_nRate = 2;
    pSound->m_nChannels = 1;
    return pSound;
}

// A sample that counts its deletions.
class CountedSample : public platform::SoundSample
{
public:
    // Keeps a reference, so the counter must outlive the sample. The tests declare it before the
    // sound that owns the voices.
    explicit CountedSample(int& nDeleted) : m_nDeleted(nDeleted) {}
    ~CountedSample() override { ++m_nDeleted; }
    void SetVolume(int) override {}
    void SetLoop(bool) override {}

private:
    int& m_nDeleted;
};

class SoundTable : public record_table_testing::RecordTableTest
{
protected:
    CSoundTable& Sounds() { return m_game.m_sounds; }

    // Returns the number behind the last record written, which the tests compare with their own
    // count. A load has to be given the same version as the save, since the fields present depend
    // on it.
    uint16_t SaveWorld(CSoundTable& table, const char* pWorld, int nVersion = kWorldFormatVersion)
    {
        const TestWorld world(pWorld);
        return SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer)
                            { return table.Save(&world, pWriter, nRecord, pSerializer, nVersion); });
    }

    // pNext receives the record number as the load left it, also when the load failed.
    int LoadTable(CSoundTable& table, uint16_t* pNext = nullptr, int nVersion = kWorldFormatVersion)
    {
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer)
                    { return table.Load(pDb, nRecord, pSerializer, nVersion); },
                    pNext);
    }

    // A database of the records in which nothing follows the last one, so that a cut last record cannot
    // borrow bytes from the padding.
    void OpenExactRecords(const std::vector<testing_support::PdbRecordBytes>& records)
    {
        ByteVector bytes = testing_support::MakePdbBytes("VrLW", "VrLm", records);
        // Takes off the two bytes behind the last record, so that a read past its end finds no
        // more data.
        bytes.resize(bytes.size() - 2);
        const std::string path = testing_support::DataPath("exact.pdb");
        ASSERT_TRUE(testing_support::WriteFileBytes(path, bytes));
        m_pFile = std::make_unique<CPdbFile>();
        m_pFile->Init(&m_game);
        ASSERT_EQ(m_pFile->Open(path.c_str()), 1);
    }
    void OpenExactRecord(const ByteVector& record) { OpenExactRecords({{kFirst, record}}); }

    // Loads a single base, music or sound with no table record before it, so kFirst is the
    // element's own first record.
    template <class T> int LoadElement(T& element, uint16_t* pNext = nullptr)
    {
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer)
                    { return element.Load(pDb, nRecord, pSerializer, kWorldFormatVersion); },
                    pNext);
    }

    // The element's first record cut fails to load: at every byte of a short record; of a long one at
    // every byte of its first and last 64 and at every 29th byte between.
    template <class T> void ExpectEveryCutFails(const ByteVector& record)
    {
        // A record of 23 bytes is cut at each length from 0 to 22. One of 1098 bytes is cut at 0
        // to 64, then in steps of 29 up to 1050, and from there at each length up to 1097.
        for (size_t n = 0; n < record.size(); n += n < 64 || n + 64 >= record.size() ? 1 : 29)
        {
            OpenExactRecord(Slice(record, 0, n));
            T element;
            uint16_t nNext = 0;
            EXPECT_EQ(LoadElement(element, &nNext), 0) << n;
            // The record number has to move past the damaged record even though the load fails.
            EXPECT_GT(nNext, kFirst) << n;
        }
    }
};

TEST(ModTag, GivesTheChannelCount)
{
    struct Case
    {
        const char* pTag;
        int nChannels;
    };
    // Capital and small letters count alike. One digit before "CHN" or two before "CH" give the
    // number of channels; the other forms tried here give 0, which makes the parsers refuse a
    // file.
    for (const Case& c : {Case{"M.K.", 4}, Case{"m.k.", 4}, Case{"M!K!", 4}, Case{"6CHN", 6}, Case{"8chn", 8},
                          Case{"10CH", 10}, Case{"32CH", 32}, Case{"FLT4", 0}, Case{"OCTA", 0},
                          Case{"CD81", 0}, Case{"xCxx", 0}})
        EXPECT_EQ(ModChannelsFromTag(reinterpret_cast<const uint8_t*>(c.pTag)), c.nChannels) << c.pTag;
    const uint8_t zeros[4] = {};
    EXPECT_EQ(ModChannelsFromTag(zeros), 0);
}

TEST(ModHeader, PatternCountIsTheHighestOrderOfTheSongPlusOne)
{
    struct Case
    {
        int nSongLength;
        std::vector<uint8_t> orders;
        int nPatterns; // 0: refused
    };
    // Only orders within the song length count: with length 2 the orders 5, 1, 60 give 5 + 1 = 6,
    // because 60 lies behind the song. Length 0 ignores the order 9 and still gives one pattern.
    // Order 127 and length 128 are the highest values accepted.
    for (const Case& c : {Case{0, {9}, 1}, Case{2, {5, 1, 60}, 6}, Case{1, {127}, 128}, Case{1, {128}, 0},
                          Case{128, {3}, 4}, Case{129, {3}, 0}})
    {
        ByteVector bytes(kModHeaderSize, 0);
        bytes[kSongLengthAt] = static_cast<uint8_t>(c.nSongLength);
        std::copy(c.orders.begin(), c.orders.end(), bytes.begin() + kOrdersAt);
        CModHeader header;
        header.SetBytes(bytes.data());
        EXPECT_EQ(header.GetPatternCount(), c.nPatterns) << c.nSongLength;
    }
}

TEST_F(SoundTable, ModBaseTakesHeaderCountsAndSamplesFromTheFile)
{
    const ModFile mod = MakeProTrackerMod(3, 300);
    const ByteVector file = mod.Whole();
    CModBase base;
    EXPECT_EQ(base.GetSampleBytes(), 0u);
    ASSERT_EQ(base.ParseMod(file.data(), static_cast<uint32_t>(file.size())), 1);
    EXPECT_EQ(HeaderBytes(base.GetHeader()), Slice(file, 0, kModHeaderSize));
    EXPECT_EQ(base.GetSampleCount(), 31);
    EXPECT_EQ(base.GetChannelCount(), 4);
    EXPECT_EQ(base.m_nMaxPatterns, 3);
    // The length counts words of two bytes, so 300 stands for the 600 bytes checked below.
    EXPECT_EQ(base.GetSample(0).GetLength(), 300);
    EXPECT_EQ(SampleBytes(base), mod.samples);
    EXPECT_EQ(base.GetSampleBytes(), 600u);
}

TEST_F(SoundTable, ModMusicTakesThePatternsFromTheFile)
{
    const ByteVector file = MakeProTrackerMod(3, 300).Whole();
    CModMusic music;
    EXPECT_EQ(music.GetDataSize(), 0u);
    ASSERT_EQ(music.ParseMod(file.data(), static_cast<uint32_t>(file.size())), 1);
    EXPECT_EQ(HeaderBytes(music.GetHeader()), Slice(file, 0, kModHeaderSize));
    EXPECT_EQ(music.GetPatternCount(), 3);
    EXPECT_EQ(music.GetChannelCount(), 4);
    // 64 rows of 4 channels with 4 bytes for each note make 1024.
    EXPECT_EQ(music.GetPatternSize(), 1024);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(music.GetPattern(i), Slice(file, kModHeaderSize + 1024 * i, 1024)) << i;
    // The size covers the header and the patterns, 4156 bytes in all, but is 0 as long as nothing
    // has been parsed.
    EXPECT_EQ(music.GetDataSize(), 3u * 1024 + 1084);
}

TEST_F(SoundTable, DamagedModFilesAreRefusedAndChangeNothing)
{
    const ByteVector good = MakeProTrackerMod(2, 100).Whole();
    const size_t nPatternsEnd = kModHeaderSize + 2 * 1024;
    struct Case
    {
        const char* pWhat;
        ByteVector file;
        bool bMusicAccepts;
    };
    auto changed = [&](size_t nAt, uint8_t nValue)
    {
        ByteVector file = good;
        file[nAt] = nValue;
        return file;
    };
    // The last case loses only sample data. A music reads no further than the patterns and accepts
    // the file, while a base needs the samples and refuses it.
    const Case cases[] = {
        {"shorter than a header", Slice(good, 0, kModHeaderSize - 1), false},
        {"tag without channels", changed(kTagAt, 'X'), false},
        {"song longer than the order table", changed(kSongLengthAt, 129), false},
        {"order entry past 127", changed(kOrdersAt + 1, 128), false},
        {"patterns past the end", Slice(good, 0, nPatternsEnd - 1), false},
        {"sample past the end", Slice(good, 0, good.size() - 1), true},
    };
    for (const Case& c : cases)
    {
        CModBase base;
        // A good file goes in first, so that a refused one has something it could spoil. The old
        // header and the old 200 sample bytes (100 words) must still be there afterwards.
        ASSERT_EQ(base.ParseMod(good.data(), static_cast<uint32_t>(good.size())), 1);
        EXPECT_EQ(base.ParseMod(c.file.data(), static_cast<uint32_t>(c.file.size())), 0) << c.pWhat;
        EXPECT_EQ(HeaderBytes(base.GetHeader()), Slice(good, 0, kModHeaderSize)) << c.pWhat;
        EXPECT_EQ(base.GetSampleBytes(), 200u) << c.pWhat;

        CModMusic music;
        ASSERT_EQ(music.ParseMod(good.data(), static_cast<uint32_t>(good.size())), 1);
        EXPECT_EQ(music.ParseMod(c.file.data(), static_cast<uint32_t>(c.file.size())),
                  c.bMusicAccepts ? 1 : 0)
            << c.pWhat;
        // Holds for the accepted file as well, since it contains the same two patterns.
        EXPECT_EQ(music.GetPatternCount(), 2) << c.pWhat;
    }
    // A size of 5000 is enough for a header, so it is the null pointer that must lead to the
    // refusal.
    EXPECT_EQ(CModBase().ParseMod(nullptr, 5000), 0);
    EXPECT_EQ(CModMusic().ParseMod(nullptr, 5000), 0);
}

TEST_F(SoundTable, ModSamplesTooLongForTwoRecordsAreRefused)
{
    // 64767 words are 129534 bytes, 64000 in the first part and 65534 in the second. One word more
    // would make the second part 65536 bytes, one past the 65535 allowed for a record.
    const ModFile longest = MakeProTrackerMod(1, 64767);
    const ByteVector file = longest.Whole();
    CModBase base;
    ASSERT_EQ(base.ParseMod(file.data(), static_cast<uint32_t>(file.size())), 1);
    EXPECT_EQ(base.GetSample(0).GetFirstPart().size(), 64000u);
    EXPECT_EQ(base.GetSample(0).GetSecondPart().size(), 65534u);

    const ByteVector tooLong = MakeProTrackerMod(1, 64768).Whole();
    EXPECT_EQ(base.ParseMod(tooLong.data(), static_cast<uint32_t>(tooLong.size())), 0);
    // The refused file leaves the earlier sample in place.
    EXPECT_EQ(base.GetSample(0).GetLength(), 64767);
}

TEST_F(SoundTable, LongSamplesAreSplitAfter64000Bytes)
{
    // 32000 words fill the first part exactly and need no second one. One word more puts 2 bytes
    // into a record of their own.
    struct Case
    {
        int nWords;
        std::vector<size_t> partSizes;
    };
    for (const Case& c : {Case{32000, {64000}}, Case{32001, {64000, 2}}})
    {
        const ModFile mod = MakeProTrackerMod(1, c.nWords);
        CSoundTable table;
        table.AddModBase(NewModBase("bmus_bank", mod.Whole()));
        const uint16_t nNext = SaveWorld(table, "bmus");
        // The table record, the header record, the first sample's parts and one record per other sample.
        EXPECT_EQ(nNext, kFirst + 2 + c.partSizes.size() + 30) << c.nWords;
        size_t nFrom = 0;
        uint16_t nRecord = kFirst + 2;
        for (size_t nSize : c.partSizes)
        {
            const ByteVector part = Slice(mod.samples, nFrom, nSize);
            EXPECT_EQ(Record(nRecord++, part), part) << c.nWords;
            nFrom += nSize;
        }
        // An empty sample still takes a record, and the count of 30 for the other samples relies
        // on that.
        EXPECT_EQ(Record(nRecord, 0), ByteVector{}) << "the second sample is empty";
    }
}

TEST_F(SoundTable, ModBaseHeaderRecordLayout)
{
    // The length 256 is 0x0100, so its two bytes differ and a swap would show in the record.
    const ByteVector file = MakeProTrackerMod(3, 256).Whole();
    CSoundTable table;
    table.AddModBase(NewModBase("bmus_x", file));
    SaveWorld(table, "bmus");
    // The id with its NUL ends at 7, the title at 27 and the first sample name at 49, where one
    // padding byte moves the length word to 50. The other 30 entries start on even offsets and
    // need no padding, so they run from 58 to 958. The remaining 134 header bytes end at 1092.
    const ByteVector record = Record(kFirst + 1, 1098);
    ASSERT_EQ(record.size(), 1098u);
    EXPECT_EQ(Slice(record, 0, 7), Bytes().Text("bmus_x").Get());
    EXPECT_EQ(Slice(record, 7, 20), Slice(file, 0, 20)) << "title";
    EXPECT_EQ(Slice(record, 27, 22), Slice(file, 20, 22)) << "first sample name";
    EXPECT_EQ(record[49], 0) << "the length is aligned to 2";
    EXPECT_EQ(Slice(record, 50, 8), Slice(file, 42, 8)) << "length stays big-endian";
    EXPECT_EQ(Slice(record, 58, 30), Slice(file, 50, 30)) << "second sample";
    EXPECT_EQ(Slice(record, 958, 134), Slice(file, 950, 134)) << "song length, restart, orders, tag";
    // The counts of samples, patterns and channels are words with the low byte first, unlike the
    // lengths inside the header.
    EXPECT_EQ(Slice(record, 1092, 6), (ByteVector{31, 0, 3, 0, 4, 0}));
}

TEST_F(SoundTable, ModBaseSavedAndLoadedKeepsTheUploadedSampleBytes)
{
    // The second sample's length lies behind the title, one entry of 30 bytes and a name of 22. It
    // is set to 5 words, high byte first, to match the 10 bytes added; without it they would
    // belong to no sample.
    ModFile mod = MakeProTrackerMod(2, 32001);
    // A second sample behind the first.
    mod.header[20 + 30 + 22] = 0x00;
    mod.header[20 + 30 + 23] = 0x05;
    mod.samples.insert(mod.samples.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    CSoundTable table;
    table.AddModBase(NewModBase("bmus_bank", mod.Whole()));
    SaveWorld(table, "bmus");

    CSoundTable loaded;
    uint16_t nNext = 0;
    ASSERT_EQ(LoadTable(loaded, &nNext), 1);
    // The table and header records come first, then 32 sample records: 31 samples, of which the
    // first takes two because its 64002 bytes exceed 64000.
    EXPECT_EQ(nNext, kFirst + 2 + 32);
    const CModBase* pBase = loaded.FindModBase("bmus_bank");
    ASSERT_NE(pBase, nullptr);
    EXPECT_EQ(SampleBytes(*pBase), mod.samples);
    EXPECT_EQ(HeaderBytes(pBase->GetHeader()), Slice(mod.header, 0, kModHeaderSize));
    EXPECT_EQ(pBase->GetSampleCount(), 31);
    EXPECT_EQ(pBase->GetChannelCount(), 4);
    EXPECT_EQ(pBase->m_nMaxPatterns, 2);
}

TEST_F(SoundTable, ModBaseBeforeVersion66HasNoCounts)
{
    const ModFile mod = MakeProTrackerMod(2, 40);
    CSoundTable table;
    table.AddModBase(NewModBase("bmus_x", mod.Whole()));
    SaveWorld(table, "bmus", 65);
    // Version 65 writes only the sample count behind the header, which gives 1092 + 2 bytes. The
    // counts of patterns and channels are left out.
    const ByteVector header = Record(kFirst + 1, 1094);
    EXPECT_EQ(header.size(), 1094u);
    EXPECT_EQ(Slice(header, 1092, 2), (ByteVector{31, 0}));

    CSoundTable loaded;
    ASSERT_EQ(LoadTable(loaded, nullptr, 65), 1);
    const CModBase* pBase = loaded.FindModBase("bmus_x");
    ASSERT_NE(pBase, nullptr);
    // The load does not work the left-out counts out from the header, though the header is there;
    // both stay 0.
    EXPECT_EQ(pBase->m_nMaxPatterns, 0);
    EXPECT_EQ(pBase->GetChannelCount(), 0);
    EXPECT_EQ(SampleBytes(*pBase), mod.samples);
}

TEST_F(SoundTable, ModMusicRecords)
{
    const ByteVector file = MakeProTrackerMod(3, 20).Whole();
    CSoundTable table;
    table.AddModBase(NewModBase("bmus_bank", file));
    table.AddModMusic(NewModMusic("bmus_song", "bmus_bank", file));
    const uint16_t nNext = SaveWorld(table, "bmus");
    // The music starts behind the table record, the base's header record and its 31 sample
    // records.
    const uint16_t nMusic = kFirst + 2 + 31;
    EXPECT_EQ(nNext, nMusic + 2 + 3);
    // The words are 3 patterns, 4 channels and the pattern size 0x0400 = 1024. The two ids take 20
    // bytes with their NULs, so no padding comes before the words.
    const ByteVector info = Bytes().Text("bmus_song").Text("bmus_bank").Add({3, 0, 4, 0, 0, 4});
    EXPECT_EQ(Record(nMusic, info), info);
    EXPECT_EQ(Record(nMusic + 1, kModHeaderSize), Slice(file, 0, kModHeaderSize));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Record(nMusic + 2 + i, 1024), Slice(file, kModHeaderSize + 1024 * i, 1024)) << i;

    CSoundTable loaded;
    ASSERT_EQ(LoadTable(loaded), 1);
    const CModMusic* pMusic = loaded.FindModMusic("bmus_song");
    ASSERT_NE(pMusic, nullptr);
    EXPECT_STREQ(pMusic->m_ModBaseId.GetString(), "bmus_bank");
    EXPECT_EQ(pMusic->GetPatternCount(), 3);
    EXPECT_EQ(pMusic->GetPatternSize(), 1024);
    EXPECT_EQ(pMusic->GetPattern(2), Slice(file, kModHeaderSize + 2048, 1024));
    EXPECT_EQ(HeaderBytes(pMusic->GetHeader()), Slice(file, 0, kModHeaderSize));
}

TEST_F(SoundTable, WavSoundRecordLayout)
{
    // Two alignments show in these records. "bsnd_abc" takes 9 bytes with its NUL, so one byte of
    // padding puts the size word on 10. Version 124 also aligns the data to 4: the fields end at
    // 17 and the data starts at 20, or at 15 and 16 for "bsnd_ab". Version 109 starts the data
    // right at 17.
    struct Case
    {
        int nVersion;
        const char* pId;
        ByteVector want;
    };
    // Data size 3, duration 10, format 3, rate 2, mono.
    const Case cases[] = {
        {124, "bsnd_abc", Bytes().Text("bsnd_abc").Add({0, 3, 0, 10, 0, 3, 2, 1, 0, 0, 0, 0xAA, 0xBB, 0xCC})},
        {124, "bsnd_ab", Bytes().Text("bsnd_ab").Add({3, 0, 10, 0, 3, 2, 1, 0, 0xAA, 0xBB, 0xCC})},
        {109, "bsnd_abc", Bytes().Text("bsnd_abc").Add({0, 3, 0, 10, 0, 3, 2, 1, 0xAA, 0xBB, 0xCC})},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CWavSound> pSound(NewWavSound(c.pId, {0xAA, 0xBB, 0xCC}));
        CPdbWriter writer;
        writer.Init(&m_game);
        CSerializer serializer(&m_game);
        serializer.CreateForWrite(16);
        uint16_t nRecord = kFirst;
        ASSERT_EQ(pSound->Save(&writer, nRecord, &serializer, c.nVersion), 1);
        EXPECT_EQ(nRecord, kFirst + 1);
        EXPECT_EQ(ByteVector(serializer.GetData(), serializer.GetData() + serializer.GetSize()), c.want)
            << c.nVersion << " " << c.pId;

        // The load reads the hand-written bytes and not the saved ones, so a mistake made alike in
        // Save and Load cannot cancel out.
        OpenExactRecord(c.want);
        CWavSound loaded;
        // Save has moved the number on, so it goes back to the first record before the load.
        nRecord = kFirst;
        ASSERT_EQ(loaded.Load(m_pFile.get(), nRecord, &serializer, c.nVersion), 1);
        EXPECT_STREQ(loaded.GetId().GetName(), c.pId);
        EXPECT_EQ(ByteVector(loaded.GetData(), loaded.GetData() + loaded.GetDataSize()),
                  (ByteVector{0xAA, 0xBB, 0xCC}));
        EXPECT_EQ(loaded.m_nDuration, 10);
        EXPECT_EQ(loaded.m_nFormat, 3);
        EXPECT_EQ(loaded.m_nRate, 2);
        EXPECT_EQ(loaded.m_nChannels, 1);
    }
}

TEST_F(SoundTable, WavDataStartsOnAMultipleOfFour)
{
    // Ids of 5 to 13 characters cover each remainder of a division by 4 at least twice.
    for (std::string id = "bsnd_"; id.size() < 14; id += 'x')
    {
        std::unique_ptr<CWavSound> pSound(NewWavSound(id.c_str(), {1, 2, 3, 4, 5}));
        CPdbWriter writer;
        writer.Init(&m_game);
        CSerializer serializer(&m_game);
        serializer.CreateForWrite(16);
        uint16_t nRecord = kFirst;
        ASSERT_EQ(pSound->Save(&writer, nRecord, &serializer, kWorldFormatVersion), 1);
        // The 5 data bytes end the record, so its size less 5 is the offset where they start.
        EXPECT_EQ((serializer.GetSize() - 5) % 4, 0u) << id;
        EXPECT_EQ(serializer.GetData()[serializer.GetSize() - 5], 1) << id;
    }
}

TEST_F(SoundTable, WavUploadRefusesARecordOver65535Bytes)
{
    // "bsnd_a", its NUL, the five fields and the alignment take 16 bytes.
    CWavSound sound;
    // The id is set before the upload because its length counts towards the limit. Here 65519 data
    // bytes and 16 others make exactly 65535, and one byte more is refused.
    sound.GetId().SetName("bsnd_a");
    const ByteVector fits(65535 - 16, 0x11);
    const ByteVector tooBig(65535 - 15, 0x22);
    ASSERT_EQ(sound.SetData(fits.data(), static_cast<uint32_t>(fits.size())), 1);
    EXPECT_EQ(sound.SetData(tooBig.data(), static_cast<uint32_t>(tooBig.size())), 0);
    EXPECT_EQ(sound.GetDataSize(), fits.size());
    EXPECT_EQ(sound.GetData()[0], 0x11);

    CPdbWriter writer;
    writer.Init(&m_game);
    CSerializer serializer(&m_game);
    serializer.CreateForWrite(16);
    uint16_t nRecord = kFirst;
    ASSERT_EQ(sound.Save(&writer, nRecord, &serializer, kWorldFormatVersion), 1);
    EXPECT_EQ(serializer.GetSize(), 65535u);

    // A longer id after the upload makes the record too big for the database.
    sound.GetId().SetName("bsnd_abcd");
    // The id now takes 10 bytes with its NUL, the fields end at 17 and the data starts at 20,
    // which makes 20 + 65519 = 65539 bytes. After this failed save the writer must refuse to write
    // the database as well.
    EXPECT_EQ(sound.Save(&writer, nRecord, &serializer, kWorldFormatVersion), 0);
    EXPECT_EQ(writer.Write(testing_support::DataPath("big.pdb").c_str()), 0);
}

TEST_F(SoundTable, TableRecordCountsOnlyTheSavedWorldsElements)
{
    const ByteVector file = MakeProTrackerMod(1, 4).Whole();
    CSoundTable& table = Sounds();
    table.AddModBase(NewModBase("bmus_bank", file));
    table.AddModMusic(NewModMusic("bmus_song", "bmus_bank", file));
    table.AddModMusic(NewModMusic("abcd_song", "bmus_bank", file));
    table.AddWavSound(NewWavSound("bsnd_click", {1, 2}));
    table.AddWavSound(NewWavSound("abcd_boom", {3}));
    table.AddWavSound(NewWavSound("abcd_bang", {4}));
    // Without an underscore behind the world's name this id does not count for "abcd", so two
    // sounds are expected and not three.
    table.AddWavSound(NewWavSound("abcd", {5}));

    // The table record, the music's info, header and pattern records, and the two sounds.
    EXPECT_EQ(SaveWorld(table, "abcd"), kFirst + 1 + 3 + 2);
    // Behind the marker 44 stand the counts of bases, musics and sounds. The bases are 0 although
    // the saved music uses "bmus_bank", because that base belongs to another world.
    EXPECT_EQ(Record(kFirst, 8), (ByteVector{44, 0, 0, 0, 1, 0, 2, 0}));
    EXPECT_EQ(SaveWorld(table, "none"), kFirst + 1);
    EXPECT_EQ(Record(kFirst, 8), (ByteVector{44, 0, 0, 0, 0, 0, 0, 0}));

    // This reads the result of the last save, the one for "none", which consists of the table
    // record alone.
    CSoundTable loaded;
    uint16_t nNext = 0;
    ASSERT_EQ(LoadTable(loaded, &nNext), 1);
    EXPECT_EQ(nNext, kFirst + 1);
    EXPECT_EQ(loaded.GetWavSounds().GetCount(), 0);
}

TEST_F(SoundTable, LoadingAppendsAndFindsTheFirstCopy)
{
    const ByteVector file = MakeProTrackerMod(2, 8).Whole();
    CSoundTable& table = Sounds();
    table.AddModBase(NewModBase("bmus_bank", file));
    table.AddModMusic(NewModMusic("bmus_song", "bmus_bank", file));
    table.AddWavSound(NewWavSound("bmus_tick", {9, 8, 7}));
    const uint16_t nNext = SaveWorld(table, "bmus");

    // The load goes into the table that was just saved, so the three ids now exist twice. The find
    // methods must return the older elements at index 0.
    uint16_t nLoadedNext = 0;
    ASSERT_EQ(LoadTable(table, &nLoadedNext), 1);
    EXPECT_EQ(nLoadedNext, nNext);
    EXPECT_EQ(table.GetModBases().GetCount(), 2);
    EXPECT_EQ(table.GetModMusics().GetCount(), 2);
    EXPECT_EQ(table.GetWavSounds().GetCount(), 2);
    EXPECT_EQ(table.FindWavSound("bmus_tick"), table.GetWavSounds().GetAt(0));
    EXPECT_EQ(table.FindModBase("bmus_bank"), table.GetModBases().GetAt(0));
    EXPECT_EQ(table.FindModMusic("bmus_song"), table.GetModMusics().GetAt(0));
    // Ids are compared with regard to case.
    EXPECT_EQ(table.FindWavSound("bmus_TICK"), nullptr);

    CGameString id;
    // The id asked for is taken, even twice, so the method puts a number behind it.
    table.MakeUniqueWavSoundId("bmus_tick", id);
    EXPECT_STREQ(id.GetString(), "bmus_tick2");

    table.Clear();
    EXPECT_EQ(table.GetModBases().GetCount() + table.GetModMusics().GetCount() +
                  table.GetWavSounds().GetCount(),
              0);
}

TEST_F(SoundTable, DamagedTableRecordsFail)
{
    // Marker 44, then no bases, no musics and one sound. Even uncut this record fails to load, as
    // long as no sound record follows it.
    const ByteVector table = {44, 0, 0, 0, 0, 0, 1, 0};
    for (size_t n = 0; n < table.size(); ++n)
    {
        OpenExactRecord(Slice(table, 0, n));
        CSoundTable loaded;
        uint16_t nNext = 0;
        EXPECT_EQ(LoadTable(loaded, &nNext), 0) << n;
        // The table record counts as read even when it is too short or empty.
        EXPECT_EQ(nNext, kFirst + 1) << n;
    }
    OpenExactRecord(table);
    CSoundTable withoutSound;
    EXPECT_EQ(LoadTable(withoutSound), 0) << "the announced sound's record is missing";
    EXPECT_EQ(withoutSound.GetWavSounds().GetCount(), 0);

    OpenExactRecord({43, 0, 0, 0, 0, 0, 0, 0});
    CSoundTable wrongMarker;
    EXPECT_EQ(LoadTable(wrongMarker), 0);
    testing_support::ExpectDebugHalts(1, testing::Message() << "a wrong table marker");
}

TEST_F(SoundTable, DamagedWavRecordsFail)
{
    // The record has 23 bytes. Cuts from 20 on leave the fields whole and take away only data,
    // which must fail because the size word still announces 3 bytes.
    ExpectEveryCutFails<CWavSound>(
        Bytes().Text("bsnd_abc").Add({0, 3, 0, 10, 0, 3, 2, 1, 0, 0, 0, 0xAA, 0xBB, 0xCC}));
}

TEST_F(SoundTable, DamagedModMusicRecordsFail)
{
    const ByteVector info = Bytes().Text("bmus_song").Text("bmus_bank").Add({1, 0, 4, 0, 0, 4});
    ExpectEveryCutFails<CModMusic>(info);

    // This member of the generated mod holds the patterns behind the header, so both parts are
    // sliced from it.
    const ByteVector header = MakeProTrackerMod(1, 4).header;
    const ByteVector pattern = Slice(header, kModHeaderSize, 1024);
    const ByteVector headerOnly = Slice(header, 0, kModHeaderSize);
    struct Case
    {
        const char* pWhat;
        std::vector<testing_support::PdbRecordBytes> records;
    };
    // The first two cases lack a single byte at the end of a record; the info announces 1024 bytes
    // for the pattern, so 1023 are too few. The third has a whole info record but asks for 129
    // patterns.
    const Case cases[] = {
        {"header record cut", {{kFirst, info}, {kFirst + 1, Slice(headerOnly, 0, kModHeaderSize - 1)}}},
        {"pattern record cut",
         {{kFirst, info}, {kFirst + 1, headerOnly}, {kFirst + 2, Slice(pattern, 0, 1023)}}},
        {"more than 128 patterns",
         {{kFirst, Bytes().Text("bmus_song").Text("bmus_bank").Add({129, 0, 4, 0, 0, 4})},
          {kFirst + 1, headerOnly}}},
    };
    for (const Case& c : cases)
    {
        OpenExactRecords(c.records);
        CModMusic music;
        EXPECT_EQ(LoadElement(music), 0) << c.pWhat;
    }
    // The same records uncut must load, which shows that the cuts caused the failures above. Info,
    // header and one pattern make three records.
    OpenExactRecords({{kFirst, info}, {kFirst + 1, headerOnly}, {kFirst + 2, pattern}});
    CModMusic whole;
    uint16_t nNext = 0;
    EXPECT_EQ(LoadElement(whole, &nNext), 1);
    EXPECT_EQ(nNext, kFirst + 3);
}

TEST_F(SoundTable, DamagedModBaseRecordsFail)
{
    const ModFile mod = MakeProTrackerMod(1, 4);
    CSoundTable table;
    table.AddModBase(NewModBase("bmus_x", mod.Whole()));
    SaveWorld(table, "bmus");
    const ByteVector header = Record(kFirst + 1, 1098);
    ASSERT_EQ(header.size(), 1098u);
    ExpectEveryCutFails<CModBase>(header);

    ByteVector manySamples = header;
    // Byte 1092 is the low byte of the sample count, right behind the id, the header and its
    // padding.
    manySamples[1092] = 32;
    std::vector<testing_support::PdbRecordBytes> whole = {{kFirst, header}};
    // Only the first sample has data, but the 30 empty ones need a record each, or the load would
    // run out of records.
    for (int i = 0; i < 31; ++i)
        whole.push_back({static_cast<uint16_t>(kFirst + 1 + i), i == 0 ? mod.samples : ByteVector{}});
    struct Case
    {
        const char* pWhat;
        std::vector<testing_support::PdbRecordBytes> records;
    };
    // The first sample has 4 words, so the 7 bytes in the second case are one too few.
    const Case cases[] = {
        {"no sample records", {{kFirst, header}}},
        {"sample shorter than its length", {{kFirst, header}, {kFirst + 1, Slice(mod.samples, 0, 7)}}},
        {"more than 31 samples", {{kFirst, manySamples}}},
    };
    for (const Case& c : cases)
    {
        OpenExactRecords(c.records);
        CModBase base;
        EXPECT_EQ(LoadElement(base), 0) << c.pWhat;
    }
    OpenExactRecords(whole);
    CModBase base;
    uint16_t nNext = 0;
    EXPECT_EQ(LoadElement(base, &nNext), 1);
    EXPECT_EQ(nNext, kFirst + 32);
}

TEST_F(SoundTable, MaxPatternsRiseToTheLongestMusicInAnyOrder)
{
    const ByteVector bankFile = MakeProTrackerMod(4, 8).Whole();
    const ByteVector ten = MakeProTrackerMod(10, 8).Whole();
    const ByteVector fourteen = MakeProTrackerMod(14, 8).Whole();
    // Adding a music may raise the base's maximum but must not lower it. With the 14 patterns
    // first, the music with 10 that follows has to leave the value alone.
    for (bool bLongFirst : {false, true})
    {
        CSoundTable table;
        // The table keeps this very object and no copy, so the raised maximum can be read through
        // pBase later.
        CModBase* pBase = NewModBase("bmus_bank", bankFile);
        table.AddModBase(pBase);
        table.AddModMusic(NewModMusic("bmus_a", "bmus_bank", bLongFirst ? fourteen : ten));
        table.AddModMusic(NewModMusic("bmus_b", "bmus_bank", bLongFirst ? ten : fourteen));
        EXPECT_EQ(pBase->m_nMaxPatterns, 14) << bLongFirst;
    }

    CSoundTable table;
    // The music is accepted although its base is unknown, and a debug halt reports it. A base
    // therefore has to be in the table before its musics are added.
    EXPECT_EQ(table.AddModMusic(NewModMusic("bmus_lost", "bmus_none", ten)), 1);
    testing_support::ExpectDebugHalts(1, testing::Message() << "a music without its mod base");
}

TEST_F(SoundTable, CopiesAreDeep)
{
    const ModFile mod = MakeProTrackerMod(2, 50);
    std::unique_ptr<CModBase> pBase(NewModBase("bmus_bank", mod.Whole()));
    std::unique_ptr<CModBase> pBaseCopy(pBase->Clone());
    // With the source deleted, the copy passes the checks below only on data of its own.
    pBase.reset();
    EXPECT_EQ(pBaseCopy->GetId().GetName(), nullptr) << "a copied mod base keeps its own id";
    EXPECT_EQ(SampleBytes(*pBaseCopy), mod.samples);
    EXPECT_EQ(pBaseCopy->m_nMaxPatterns, 2);

    std::unique_ptr<CModMusic> pMusic(NewModMusic("bmus_song", "bmus_bank", mod.Whole()));
    std::unique_ptr<CModMusic> pMusicCopy(pMusic->Clone());
    pMusic.reset();
    EXPECT_STREQ(pMusicCopy->GetId().GetName(), "bmus_song");
    EXPECT_STREQ(pMusicCopy->m_ModBaseId.GetString(), "bmus_bank");
    EXPECT_EQ(pMusicCopy->GetPattern(1), Slice(mod.header, kModHeaderSize + 1024, 1024));

    int nDeleted = 0;
    std::unique_ptr<CWavSound> pSound(NewWavSound("bsnd_a", {1, 2, 3}));
    CWavSound copy;
    // This voice belongs to the sound as it was before the copy, so it must not survive the change
    // of data.
    copy.SetVoice(4, std::make_unique<CountedSample>(nDeleted));
    copy.CopyFrom(*pSound);
    EXPECT_EQ(nDeleted, 1) << "copying deletes the voices";
    EXPECT_EQ(copy.GetVoice(4), nullptr);
    pSound.reset();
    EXPECT_STREQ(copy.GetId().GetName(), "bsnd_a");
    EXPECT_EQ(ByteVector(copy.GetData(), copy.GetData() + copy.GetDataSize()), (ByteVector{1, 2, 3}));
    EXPECT_EQ(copy.m_nDuration, 10);
}

TEST_F(SoundTable, VoicesAreKeptPerVolumeLevel)
{
    int nDeleted = 0;
    {
        CWavSound sound;
        for (int nLevel = 0; nLevel < kSoundVoiceLevels; ++nLevel)
            sound.SetVoice(nLevel, std::make_unique<CountedSample>(nDeleted));
        // The loop has filled levels 0 to 10, so level 3 already holds a voice.
        sound.SetVoice(3, std::make_unique<CountedSample>(nDeleted));
        EXPECT_EQ(nDeleted, 1) << "a new voice replaces the old one";
        EXPECT_NE(sound.GetVoice(10), nullptr);
        // Level 11 is one past the last. The sound has taken over the sample all the same, so it
        // must be deleted. This call and the one for level -1 give the two halts.
        sound.SetVoice(11, std::make_unique<CountedSample>(nDeleted));
        EXPECT_EQ(sound.GetVoice(-1), nullptr);
        testing_support::ExpectDebugHalts(2);
    }
    // The sound is gone with the end of the block: 11 voices from the loop, the second one for
    // level 3 and the one for level 11 make 13 deletions.
    EXPECT_EQ(nDeleted, 13);
}

TEST_F(SoundTable, TheGamesOwnPlayCallsAreSilent)
{
    CSoundTable& table = Sounds();
    CWavSound* pSound = NewWavSound("bsnd_click", {1, 2});
    table.AddWavSound(pSound);
    // The calls return 0 even for a sound the table holds, and the last check shows that they
    // leave no voice behind either.
    EXPECT_EQ(table.PlaySound("bsnd_click", 10), 0);
    EXPECT_EQ(table.PlayLoop("bsnd_click", 5), 0);
    EXPECT_EQ(table.PlayWavLoop(pSound, 5), 0);
    EXPECT_EQ(table.PlayMusic("bmus_song"), 0);
    EXPECT_EQ(pSound->GetVoice(10), nullptr);
}

TEST_F(SoundTable, RemoveDeletesTheElement)
{
    CSoundTable& table = Sounds();
    CWavSound* pSound = NewWavSound("bsnd_click", {1, 2});
    table.AddWavSound(pSound);
    table.AddWavSound(NewWavSound("bsnd_clack", {3}));
    // The table owns the sound and deletes it here, so pSound must not be used afterwards; the
    // check looks for the id instead.
    table.RemoveWavSound(pSound);
    EXPECT_EQ(table.GetWavSounds().GetCount(), 1);
    EXPECT_EQ(table.FindWavSound("bsnd_click"), nullptr);
    table.RemoveModBase(nullptr);
    // The one halt comes from the removal of null, which must otherwise do nothing.
    testing_support::ExpectDebugHalts(1);
}

} // namespace
