/*
 * Builds sound files byte by byte in memory, so tests need no files on disk. The WAV is appended
 * in order with little-endian helpers, while the module header is first sized and zeroed, then
 * filled at fixed offsets with big-endian words, so whatever is not set stays zero. Both hold a
 * square wave with the same half period.
 */
#include "tests/support/SoundFixtures.h"

#include <cstring>

namespace testing_support {

namespace {

void PutLe16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t value)
{
    // The low half goes first: 0x00012345 becomes 45 23 01 00.
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// Overwrites two bytes that must already exist; the vector is not grown.
void SetBe16(std::vector<uint8_t>& out, size_t offset, uint32_t value)
{
    out[offset] = static_cast<uint8_t>(value >> 8);
    out[offset + 1] = static_cast<uint8_t>(value);
}

constexpr int kSquareHalfPeriod = 16;

}  // namespace

std::vector<uint8_t> MakePcmWav(int bitsPerSample, int sampleRate, int frames)
{
    const uint32_t bytesPerFrame = static_cast<uint32_t>(bitsPerSample / 8);
    const uint32_t dataSize = bytesPerFrame * static_cast<uint32_t>(frames);
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // 36 is "WAVE" (4), the whole fmt chunk (24) and the data chunk's header (8). RIFF chunks are
    // padded to an even length, and the pad byte counts here but not in the data chunk's own size:
    // 3 frames of 8 bits give a data size of 3, a RIFF size of 40 and a file of 48 bytes.
    PutLe32(out, 36 + dataSize + (dataSize & 1));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe32(out, 16);
    PutLe16(out, 1);  // PCM
    PutLe16(out, 1);  // mono
    PutLe32(out, static_cast<uint32_t>(sampleRate));
    PutLe32(out, static_cast<uint32_t>(sampleRate) * bytesPerFrame);
    PutLe16(out, bytesPerFrame);
    PutLe16(out, static_cast<uint32_t>(bitsPerSample));
    PutTag(out, "data");
    PutLe32(out, dataSize);
    for (int i = 0; i < frames; ++i)
    {
        // 16 frames high, then 16 low, so the tone is sampleRate / 32. Eight-bit samples swing
        // around 0x80, sixteen-bit ones around 0, where 0xC000 is -16384.
        const bool high = (i / kSquareHalfPeriod) % 2 == 0;
        if (bitsPerSample == 8)
            out.push_back(high ? 0xC0 : 0x40);
        else
            PutLe16(out, high ? 0x4000 : 0xC000);
    }
    if (dataSize & 1)
        out.push_back(0);
    return out;
}

std::vector<uint8_t> ModFile::Whole() const
{
    std::vector<uint8_t> out = header;
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

// The order table has 128 entries before the tag at 1080, so patternCount must not exceed 128;
// sampleWords must fit in 16 bits.
ModFile MakeProTrackerMod(int patternCount, int sampleWords)
{
    constexpr size_t kSampleHeaders = 20;
    constexpr size_t kSampleHeaderSize = 30;
    constexpr size_t kSongLength = 950;
    constexpr size_t kRestart = 951;
    constexpr size_t kOrders = 952;
    constexpr size_t kTag = 1080;
    constexpr uint32_t kPeriodC = 428;
    constexpr uint8_t kSetSpeed = 0x0F;

    ModFile mod;
    std::vector<uint8_t>& h = mod.header;
    h.assign(kModHeaderSize + static_cast<size_t>(patternCount) * kModPatternSize, 0);
    std::memcpy(h.data(), "test tune", 9);

    const size_t first = kSampleHeaders;
    std::memcpy(&h[first], "square", 6);
    SetBe16(h, first + 22, static_cast<uint32_t>(sampleWords));
    h[first + 25] = 64;                                          // volume
    SetBe16(h, first + 26, 0);                                   // repeat start
    SetBe16(h, first + 28, static_cast<uint32_t>(sampleWords));  // repeat length
    // A repeat length of one word is the format's way of saying that a sample does not loop.
    for (size_t s = 1; s < 31; ++s)
        SetBe16(h, kSampleHeaders + s * kSampleHeaderSize + 28, 1);  // no repeat

    h[kSongLength] = static_cast<uint8_t>(patternCount);
    h[kRestart] = 127;
    for (int i = 0; i < patternCount; ++i)
        h[kOrders + i] = static_cast<uint8_t>(i);
    std::memcpy(&h[kTag], "M.K.", 4);

    for (int p = 0; p < patternCount; ++p)
    {
        uint8_t* cell = &h[kModHeaderSize + static_cast<size_t>(p) * kModPatternSize];
        const uint32_t sample = 1;
        // The four bytes are row 0 of channel 1. The sample number is split over the high nibbles
        // of bytes 0 and 2, around the 12-bit period: sample 1 with period 428 (0x1AC) and effect
        // F gives 01 AC 1F, then the speed 01.
        cell[0] = static_cast<uint8_t>((sample & 0xF0) | (kPeriodC >> 8));
        cell[1] = static_cast<uint8_t>(kPeriodC & 0xFF);
        cell[2] = static_cast<uint8_t>(((sample & 0x0F) << 4) | kSetSpeed);
        cell[3] = 1;
    }

    const size_t bytes = static_cast<size_t>(sampleWords) * 2;
    mod.samples.resize(bytes);
    // Module samples are signed bytes, so this swings between +64 and -64. The default 256 words
    // make 512 bytes, 16 full cycles, so the loop joins without a break.
    for (size_t i = 0; i < bytes; ++i)
        mod.samples[i] = static_cast<uint8_t>((i / kSquareHalfPeriod) % 2 == 0 ? 0x40 : 0xC0);
    return mod;
}

}  // namespace testing_support
