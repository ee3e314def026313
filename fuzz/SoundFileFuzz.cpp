// The editor's sound upload check from the bytes of a chosen file: a WAV file opened by its container, or a
// MOD file checked before a mod base and a mod music are cut from it. The first byte's lowest bit picks
// the file's name (".wav" clear, ".mod" set); the rest is the file.
#include "editor/dialogs/media/SoundFileCheck.h"
#include "engine/world/SoundTable.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

namespace
{

// Used as a mask, so the other seven bits of the byte are ignored: 0x03 picks a MOD just as 0x01
// does.
constexpr uint8_t kModFile = 0x01;

// Ends the process through abort, so the code after a failed check never runs with the values that
// failed it.
void Fail(const char* pWhat)
{
    std::fprintf(stderr, "sound_file: %s\n", pWhat);
    std::abort();
}

// Appends the low byte first, so 0x45564157 in 4 bytes comes out as 57 41 56 45, the text "WAVE".
void PutLe(fuzz::Bytes& out, uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        out.push_back(static_cast<uint8_t>(nValue >> (8 * i)));
}

// A PCM WAV file of nFrames frames of a rising ramp.
fuzz::Bytes SeedWav(int nChannels, int nRate, int nBits, int nFrames)
{
    const uint32_t nBlock = static_cast<uint32_t>(nChannels * nBits / 8);
    const uint32_t nData = nBlock * static_cast<uint32_t>(nFrames);
    // The leading 0 is the byte that picks the file's name, not part of the WAV; its clear lowest
    // bit makes the target treat the seed as a WAV.
    fuzz::Bytes out{0, 'R', 'I', 'F', 'F'};
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
    // data chunk's header make 36. Two channels of 16 bits and 64 frames give a block of 4, 256
    // data bytes and a size of 292.
    for (const auto& [nValue, nBytes] :
         std::initializer_list<std::pair<uint32_t, int>>{{36 + nData, 4},
                                                         {0x45564157, 4}, // "WAVE"
                                                         {0x20746D66, 4}, // "fmt "
                                                         {16, 4},
                                                         {1, 2},
                                                         {uint32_t(nChannels), 2},
                                                         {uint32_t(nRate), 4},
                                                         {uint32_t(nRate) * nBlock, 4},
                                                         {nBlock, 2},
                                                         {uint32_t(nBits), 2},
                                                         {0x61746164, 4}, // "data"
                                                         {nData, 4}})
        PutLe(out, nValue, nBytes);
    for (uint32_t i = 0; i < nData; ++i)
        out.push_back(static_cast<uint8_t>(i * 7));
    return out;
}

// A four-channel MOD file of nPatterns patterns and one sample of 16 words.
fuzz::Bytes SeedMod(int nPatterns, const char* pTag)
{
    constexpr size_t kFirstSampleLength = 20 + 22;
    constexpr size_t kSongLength = 950;
    // The order table runs from here to the tag at 1080, which leaves room for 128 patterns at
    // most.
    constexpr size_t kOrders = 952;
    constexpr size_t kTag = 1080;
    constexpr uint8_t kSampleWords = 16;
    fuzz::Bytes out(1 + kModHeaderSize + static_cast<size_t>(nPatterns) * 4 * kModPatternBytesPerChannel, 0);
    out[0] = kModFile;
    uint8_t* pHeader = out.data() + 1;
    // The length is a big-endian count of 16-bit words, so the small value goes into the second
    // byte.
    pHeader[kFirstSampleLength + 1] = kSampleWords;
    pHeader[kSongLength] = static_cast<uint8_t>(nPatterns);
    for (int i = 0; i < nPatterns; ++i)
        pHeader[kOrders + i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 4; ++i)
        pHeader[kTag + i] = static_cast<uint8_t>(pTag[i]);
    // The sample follows the patterns, 32 bytes for its 16 words. Appending may move the buffer,
    // so pHeader must not be used from here on.
    for (int i = 0; i < 2 * kSampleWords; ++i)
        out.push_back(static_cast<uint8_t>(i * 16));
    return out;
}

std::vector<fuzz::Bytes> SoundFileSeeds()
{
    return {SeedWav(2, 22050, 16, 64), SeedWav(1, 8000, 8, 64), SeedWav(1, 44100, 16, 8), SeedMod(1, "M.K."),
            SeedMod(2, "4CHN")};
}

void CheckWav(const std::string& path)
{
    std::string message;
    // The codes start at -1, not 0, so a refusal that leaves them unwritten fails the test below.
    int nEncoding = -1;
    int nRate = -1;
    int nChannels = -1;
    uint32_t nDuration = 0;
    if (!CheckSoundFile(path.c_str(), message, nEncoding, nRate, nChannels, nDuration))
    {
        if (message.empty() || nEncoding || nRate || nChannels || nDuration)
            Fail("a refused file left no message or kept its codes");
        return;
    }
    // The ranges are tested before the codes are narrowed to bytes, where 257 would pass as 1.
    if (nEncoding < 1 || nEncoding > 4 || nRate < 1 || nRate > 4 || nChannels < 1 || nChannels > 2)
        Fail("an accepted file gave a code out of range");
    CWavSound sound;
    sound.m_nFormat = static_cast<uint8_t>(nEncoding);
    sound.m_nRate = static_cast<uint8_t>(nRate);
    sound.m_nChannels = static_cast<uint8_t>(nChannels);
    FormatWavInfo(&sound, message);
    if (message.empty() || message.find('?') != std::string::npos)
        Fail("an accepted file has no full format text");
}

void CheckMod(const uint8_t* pFile, uint32_t nSize)
{
    std::string message;
    const int nPassed = CheckModFile(pFile, nSize, message);
    CModBase base;
    CModMusic music;
    // The mod base parses refused files too, since both must give the same verdict; the mod music
    // parses only those that passed.
    if (nPassed != base.ParseMod(pFile, nSize))
        Fail("the check and the mod base disagree about the file");
    if (nPassed && !music.ParseMod(pFile, nSize))
        Fail("the mod music refused a file the check passed");
    if (!nPassed && message.empty())
        Fail("a refused file left no message");
    if (nPassed && base.GetSampleBytes() > nSize)
        Fail("the mod base holds more sample bytes than the file");
}

} // namespace

VELMORAN_FUZZ_TARGET(sound_file, SoundFileSeeds)
{
    // Without this, pData[0] would be read from an empty input and nSize - 1 would wrap round. One
    // byte alone is enough and gives an empty file.
    if (nSize < 1)
        return;
    const bool bMod = (pData[0] & kModFile) != 0;
    const std::string name = bMod ? "FuzzSound.mod" : "FuzzSound.wav";
    if (!fuzz::WriteDataFile(name, pData + 1, nSize - 1))
        return;
    const std::string path = fuzz::UseKitDataFolder() + "/" + name;
    if (bMod)
    {
        std::string message;
        int nCodes[3] = {};
        uint32_t nDuration = 0;
        // For a MOD the path check must pass whatever the bytes are; the contents are judged by
        // CheckMod, from memory.
        if (!CheckSoundFile(path.c_str(), message, nCodes[0], nCodes[1], nCodes[2], nDuration) ||
            message != "Mod music")
            Fail("a MOD file's name did not pass");
        CheckMod(pData + 1, static_cast<uint32_t>(nSize - 1));
    }
    else
        CheckWav(path);
}
