/*
 * Builds small sound files in memory, writes them to the test data folder and checks how the
 * editor's checks accept or refuse them. The WAV and AIFF builders assemble chunks byte by byte
 * through the Put helpers, WriteFile stores the result, and Check runs CheckSoundFile on the path
 * and gathers its outputs in a CheckResult. The MOD tests skip the disk and hand a good module, or
 * a copy with one thing spoiled, straight to CheckModFile. The remaining tests cover the info
 * text, the channel tags and the size limit of a WAV record.
 */
#include "editor/dialogs/media/SoundFileCheck.h"

#include "engine/world/SoundTable.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using ByteVector = std::vector<uint8_t>;

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;

// Appends the low nBytes bytes of the value, lowest first, as RIFF wants: Put(out, 0x1234, 2) adds
// 34 12. nBytes must not exceed 4, since a shift of 32 bits or more is undefined for a uint32_t.
void Put(ByteVector& out, uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        out.push_back(static_cast<uint8_t>(nValue >> (8 * i)));
}

// Copies exactly four characters and no terminating NUL, so pTag must point to at least four; "fmt
// " therefore needs its trailing space.
void PutTag(ByteVector& out, const char* pTag)
{
    out.insert(out.end(), pTag, pTag + 4);
}

// Overwrites bytes in place without growing the vector, so nOffset + nBytes must lie inside what
// is already there.
void SetLe(ByteVector& out, size_t nOffset, uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        out[nOffset + i] = static_cast<uint8_t>(nValue >> (8 * i));
}

// The fixture's PCM file with another format chunk: format tag, channels and bits per sample, its data
// holding nFrames frames of that size.
ByteVector MakeWav(uint16_t nFormatTag, int nChannels, int nRate, int nBits, int nFrames)
{
    const uint32_t nBlock = static_cast<uint32_t>(nChannels * nBits / 8);
    // An 8-bit mono file has one byte per frame, so asking for nBlock * nFrames frames gives just
    // the data size the new format needs. Stereo 16-bit has a block of 4 bytes, and 33075 frames
    // take 132300 bytes.
    ByteVector out = testing_support::MakePcmWav(8, nRate, static_cast<int>(nBlock) * nFrames);
    // The offsets are those of a canonical 44-byte header: format tag at 20, channels at 22, byte
    // rate at 28, block size at 32 and bits at 34. The sample rate at 24 is already right, and the
    // chunk sizes stay valid because the data length does not change.
    SetLe(out, 20, nFormatTag, 2);
    SetLe(out, 22, static_cast<uint32_t>(nChannels), 2);
    SetLe(out, 28, static_cast<uint32_t>(nRate) * nBlock, 4);
    SetLe(out, 32, nBlock, 2);
    SetLe(out, 34, static_cast<uint32_t>(nBits), 2);
    return out;
}

// A mono MS ADPCM file of nBlocks blocks of 256 bytes (500 frames each) with the standard coefficients.
ByteVector MakeAdpcmWav(int nRate, int nBlocks)
{
    constexpr int kCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                         {240, 0}, {460, -208}, {392, -232}};
    constexpr uint32_t kBlockAlign = 256;
    // A mono block opens with 7 bytes that carry two samples, and each of the other 249 bytes
    // packs two more: 2 + 2 * 249 = 500.
    constexpr uint32_t kFramesPerBlock = 500;
    const uint32_t nData = kBlockAlign * static_cast<uint32_t>(nBlocks);
    ByteVector out;
    PutTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field themselves: 4 for WAVE, 8 + 50 for the
    // format chunk, 8 + 4 for the fact chunk, then 8 plus the data. A change to one of these
    // chunks must be carried over here.
    Put(out, 4 + 8 + 50 + 8 + 4 + 8 + nData, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    // 50 bytes are the 16 common ones, the 2-byte extension size, and an extension of 32: frames
    // per block, coefficient count and 7 pairs of 4 bytes.
    Put(out, 50, 4);
    Put(out, 2, 2); // MS ADPCM
    Put(out, 1, 2);
    Put(out, static_cast<uint32_t>(nRate), 4);
    // Average bytes per second; at 8000 Hz this is 8000 * 256 / 500 = 4096.
    Put(out, static_cast<uint32_t>(nRate) * kBlockAlign / kFramesPerBlock, 4);
    Put(out, kBlockAlign, 2);
    Put(out, 4, 2);
    Put(out, 32, 2);
    Put(out, kFramesPerBlock, 2);
    Put(out, 7, 2);
    for (const auto& pair : kCoefficients)
    {
        // The cast to uint16_t keeps the two's complement bits of negative coefficients, so -256
        // is stored as 0xFF00.
        Put(out, static_cast<uint16_t>(pair[0]), 2);
        Put(out, static_cast<uint16_t>(pair[1]), 2);
    }
    PutTag(out, "fact");
    Put(out, 4, 4);
    // The fact chunk states the length in frames, which the data size alone does not give for a
    // compressed format.
    Put(out, kFramesPerBlock * static_cast<uint32_t>(nBlocks), 4);
    PutTag(out, "data");
    Put(out, nData, 4);
    for (int b = 0; b < nBlocks; ++b)
    {
        ByteVector block(kBlockAlign, 0);
        block[2] = 16; // delta
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// A 16-bit mono AIFF file of silence at 22050 Hz.
ByteVector MakeAiff(int nFrames)
{
    // Two bytes per frame keep the sound chunk even, so it needs no padding byte.
    const uint32_t nData = 2u * static_cast<uint32_t>(nFrames);
    // AIFF stores its numbers high byte first, so Put cannot be used; this one walks the bytes
    // from the top down.
    auto putBe = [](ByteVector& out, uint32_t nValue, int nBytes)
    {
        for (int i = nBytes - 1; i >= 0; --i)
            out.push_back(static_cast<uint8_t>(nValue >> (8 * i)));
    };
    ByteVector out;
    PutTag(out, "FORM");
    putBe(out, 4 + 8 + 18 + 8 + 8 + nData, 4);
    PutTag(out, "AIFF");
    PutTag(out, "COMM");
    putBe(out, 18, 4);
    putBe(out, 1, 2);
    putBe(out, static_cast<uint32_t>(nFrames), 4);
    putBe(out, 16, 2);
    // The exponent 0x400D less the bias 16383 is 14, and the mantissa starting 0xAC44 stands for
    // 44100 / 32768, so the value is 44100 / 32768 * 2^14 = 22050.
    for (uint8_t b : {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}) // 22050 as an 80-bit extended number
        out.push_back(b);
    PutTag(out, "SSND");
    // The chunk size counts the two 4-byte fields, offset and block size, that stand before the
    // samples.
    putBe(out, 8 + nData, 4);
    putBe(out, 0, 4);
    putBe(out, 0, 4);
    out.resize(out.size() + nData, 0);
    return out;
}

std::string WriteFile(const std::string& name, const ByteVector& bytes)
{
    const std::string path = testing_support::DataPath(name);
    // A name may contain a folder, as "tunes.MOD.d/chime.wav" does, and that folder has to exist
    // before the file can be written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // EXPECT rather than ASSERT, because the fatal form returns without a value and does not
    // compile in a function that returns a string.
    EXPECT_TRUE(testing_support::WriteFileBytes(path, bytes)) << path;
    return path;
}

struct CheckResult
{
    int nResult;
    std::string message;
    int nEncoding, nRate, nChannels;
    uint32_t nDuration;
};

CheckResult Check(const std::string& path)
{
    // The starting values are ones the tests never expect as codes or durations, so an output that
    // was not written shows up. The message is the exception: accepted WAV files must leave it as
    // "untouched".
    CheckResult r{0, "untouched", -1, -1, -1, 99};
    r.nResult = CheckSoundFile(path.c_str(), r.message, r.nEncoding, r.nRate, r.nChannels, r.nDuration);
    return r;
}

} // namespace

TEST(SoundFileCheck, AcceptedWavFilesGiveTheirCodesAndDurationAndLeaveTheMessage)
{
    struct Case
    {
        const char* pName;
        ByteVector file;
        int nEncoding, nRate, nChannels;
        uint32_t nDuration;
    };
    // Expected values are encoding, rate and channel codes, then milliseconds. The four rates
    // 8000, 11025, 16000 and 22050 have the codes 1 to 4. Four channels still give code 2, and the
    // ADPCM file lasts 4 * 500 / 8000 s = 250 ms.
    const Case cases[] = {
        {"stereo16.wav", MakeWav(kPcm, 2, 22050, 16, 33075), 3, 4, 2, 1500},
        {"mono8.wav", MakeWav(kPcm, 1, 8000, 8, 4000), 2, 1, 1, 500},
        {"mono16.wav", MakeWav(kPcm, 1, 11025, 16, 11025), 3, 2, 1, 1000},
        {"quad.wav", MakeWav(kPcm, 4, 16000, 16, 160), 3, 3, 2, 10},
        {"adpcm.wav", MakeAdpcmWav(8000, 4), 4, 1, 1, 250},
        {"fixture.wav", testing_support::MakePcmWav(16, 22050, 2205), 3, 4, 1, 100},
    };
    for (const Case& c : cases)
    {
        const CheckResult r = Check(WriteFile(c.pName, c.file));
        EXPECT_EQ(r.nResult, 1) << c.pName << ": " << r.message;
        EXPECT_EQ(r.message, "untouched") << c.pName;
        EXPECT_EQ(r.nEncoding, c.nEncoding) << c.pName;
        EXPECT_EQ(r.nRate, c.nRate) << c.pName;
        EXPECT_EQ(r.nChannels, c.nChannels) << c.pName;
        EXPECT_EQ(r.nDuration, c.nDuration) << c.pName;
    }
}

TEST(SoundFileCheck, RefusedFilesGiveTheirMessageAndZeroCodes)
{
    const std::string kRates = "Only 8000/11025/16000/22050 sample rates are supported.";
    const std::string kEncodings =
        "Only PCM (signed/unsigned, 8 bit/16 bit, mono/stereo) and ms adpcm wavs are supported.";
    struct Case
    {
        const char* pName;
        ByteVector file;
        std::string message;
    };
    // Each WAV with a readable format breaks one rule only, so the message tells which check
    // refused it. A rate of 0 counts as an unreadable file, not as an unsupported rate.
    const Case cases[] = {
        {"rate44100.wav", MakeWav(kPcm, 2, 44100, 16, 441), kRates},
        {"rate0.wav", MakeWav(kPcm, 1, 0, 16, 4), "Cannot open/recognize file."},
        {"pcm24.wav", MakeWav(kPcm, 1, 22050, 24, 100), kEncodings},
        {"float.wav", MakeWav(kFloat, 1, 22050, 32, 100), kEncodings},
        {"sound.aiff", MakeAiff(100), "Tarnmere supports only Wav files."},
        {"noise.wav", ByteVector{'R', 'I', 'F', 'F', 1, 2, 3}, "Cannot open/recognize file."},
        {"empty.wav", ByteVector{}, "Cannot open/recognize file."},
    };
    for (const Case& c : cases)
    {
        const CheckResult r = Check(WriteFile(c.pName, c.file));
        EXPECT_EQ(r.nResult, 0) << c.pName;
        EXPECT_EQ(r.message, c.message) << c.pName;
        // One sum covers the three codes: had they been left at -1 each, it would be -3.
        EXPECT_EQ(r.nEncoding + r.nRate + r.nChannels, 0) << c.pName;
        EXPECT_EQ(r.nDuration, 0u) << c.pName;
    }
    // This file is never written, so it covers a path that cannot be opened.
    EXPECT_EQ(Check(testing_support::DataPath("missing.wav")).message, "Cannot open/recognize file.");
}

TEST(SoundFileCheck, AnyPathContainingModPassesAsModMusicUnopened)
{
    // A valid WAV whose folder name alone contains ".MOD". Opened as a WAV it would give nonzero
    // codes and 10 ms, so the zeros below show that the path decided. The other two paths are not
    // created at all.
    const std::string wavInModFolder = WriteFile("tunes.MOD.d/chime.wav", MakeWav(kPcm, 1, 8000, 8, 80));
    for (const std::string& path :
         {testing_support::DataPath("absent.MOD"), testing_support::DataPath("x.Mod.bak"), wavInModFolder})
    {
        const CheckResult r = Check(path);
        EXPECT_EQ(r.nResult, 1) << path;
        EXPECT_EQ(r.message, "Mod music") << path;
        EXPECT_EQ(r.nEncoding + r.nRate + r.nChannels, 0) << path;
        EXPECT_EQ(r.nDuration, 0u) << path;
    }
}

TEST(SoundFileCheck, FormatWavInfoNamesEncodingRateAndChannels)
{
    struct Case
    {
        uint8_t nFormat, nRate, nChannels;
        const char* pWant;
    };
    // The last two cases hold codes outside the known ranges: the encoding is left blank, the rate
    // becomes "?", and channel codes 0 and 3 read as stereo, because only 1 gives mono here.
    for (const Case& c :
         {Case{3, 4, 2, "16bit PCM 22050Hz stereo"}, Case{1, 1, 1, "signed 8bit PCM 8000Hz mono"},
          Case{2, 2, 1, "unsigned 8bit PCM 11025Hz mono"}, Case{4, 3, 2, "ADPCM 16000Hz stereo"},
          Case{0, 0, 0, " ?Hz stereo"}, Case{9, 7, 3, " ?Hz stereo"}})
    {
        CWavSound sound;
        sound.m_nFormat = c.nFormat;
        sound.m_nRate = c.nRate;
        sound.m_nChannels = c.nChannels;
        std::string text = "old";
        FormatWavInfo(&sound, text);
        EXPECT_EQ(text, c.pWant);
    }
    std::string text = "old";
    // A null sound must empty the text, not leave the old one standing.
    FormatWavInfo(nullptr, text);
    EXPECT_EQ(text, "");
}

TEST(SoundFileCheck, ModChannelTags)
{
    struct Case
    {
        const char* pTag;
        int nChannels;
    };
    // Letter case does not matter, and 0 means the tag is not recognised. "XCHN" has the right
    // ending but no digit in front.
    for (const Case& c :
         {Case{"M.K.", 4}, Case{"m!k!", 4}, Case{"6CHN", 6}, Case{"8CHN", 8}, Case{"12CH", 12},
          Case{"32ch", 32}, Case{"FLT4", 0}, Case{"XCHN", 0}, Case{"\0\0\0\0", 0}})
        EXPECT_EQ(ModChannelsFromTag(reinterpret_cast<const uint8_t*>(c.pTag)), c.nChannels) << c.pTag;
}

TEST(SoundFileCheck, ModFilesMustHoldEverythingTheirHeaderAnnounces)
{
    const ByteVector good = testing_support::MakeProTrackerMod(2, 300).Whole();
    std::string message;
    EXPECT_EQ(CheckModFile(good.data(), static_cast<uint32_t>(good.size()), message), 1) << message;

    // Returns a patched copy and leaves good intact for the next case. It overwrites without
    // inserting, so the patch must fit inside the file.
    auto with = [&good](size_t nOffset, std::initializer_list<uint8_t> bytes)
    {
        ByteVector file = good;
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(nOffset));
        return file;
    };
    // The header is a 20-byte title, 31 sample records of 30 bytes, song length, one more byte,
    // 128 order entries and the tag: 20 + 930 = 950 and 950 + 2 + 128 = 1080. A sample record
    // begins with a 22-byte name, and its length follows.
    constexpr size_t kTag = 1080;
    constexpr size_t kSongLength = 950;
    constexpr size_t kFirstSampleLength = 20 + 22;
    struct Case
    {
        const char* pWhat;
        ByteVector file;
        std::string message;
    };
    // Sample lengths are counted in 16-bit words, so 0xFFFF means 131070 bytes, above the 129534
    // limit. The 8CHN tag doubles each pattern from 1024 to 2048 bytes, so the unchanged file
    // becomes too short.
    const Case cases[] = {
        {"short header", ByteVector(good.begin(), good.begin() + 1000),
         "The MOD file is damaged: it is shorter than its header."},
        {"unknown tag", with(kTag, {'F', 'L', 'T', '4'}), "The MOD file's channel tag is unknown."},
        {"song too long", with(kSongLength, {200}),
         "The MOD file is damaged: its song names more than 128 patterns."},
        {"last sample byte missing", ByteVector(good.begin(), good.end() - 1),
         "The MOD file is damaged: it is shorter than its patterns and samples."},
        {"8 channels over 4-channel patterns", with(kTag, {'8', 'C', 'H', 'N'}),
         "The MOD file is damaged: it is shorter than its patterns and samples."},
        {"sample past one record pair", with(kFirstSampleLength, {0xFF, 0xFF}),
         "A sample of the MOD file is too large: a sample holds at most 129534 bytes."},
    };
    for (const Case& c : cases)
    {
        std::string refusal;
        EXPECT_EQ(CheckModFile(c.file.data(), static_cast<uint32_t>(c.file.size()), refusal), 0) << c.pWhat;
        EXPECT_EQ(refusal, c.message) << c.pWhat;
        // Whatever the check refuses, the base could not be cut from either.
        CModBase base;
        EXPECT_EQ(base.ParseMod(c.file.data(), static_cast<uint32_t>(c.file.size())), 0) << c.pWhat;
    }
}

TEST(SoundFileCheck, WavRecordLimitCountsTheId)
{
    // The record holds the id and its NUL, 7 bytes of fields and alignment to 4 before the data.
    EXPECT_TRUE(WavFitsRecord("mywd_a", 65535 - 16));
    // The id takes 6 + 1 bytes, the fields 7 more, and 14 rounds up to 16. One data byte beyond
    // 65535 - 16 brings the record to 65536, which no longer fits 16 bits.
    EXPECT_FALSE(WavFitsRecord("mywd_a", 65535 - 15));
    // The same data fails with a longer id: 23 + 1 + 7 = 31 rounds up to 32, and 32 + 65519 =
    // 65551.
    EXPECT_FALSE(WavFitsRecord("mywd_a_much_longer_name", 65535 - 16));
    // Cut to 16 bits, 70000 would be 4464 and would seem to fit, so the size has to be compared at
    // full width.
    EXPECT_FALSE(WavFitsRecord("mywd_a", 70000));
}
