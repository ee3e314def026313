/*
 * Builds a four-channel ProTracker-style module entirely in memory from a variant number.
 * BuildModTune fills the fixed 1084-byte header, appends two patterns computed from the variant's
 * chord roots, then appends the raw sample data. Instruments synthesises the sounds, and its list
 * order fixes both the header slots and the data order. PutNote packs single cells, and multi-byte
 * header numbers go through PutBe16 because the format is big-endian.
 */
#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kit
{

namespace
{

constexpr int kChannels = 4;
constexpr int kRows = 64;
constexpr int kSampleHeaders = 31;
constexpr int kPatterns = 2;

// Amiga periods of three octaves, C to B.
constexpr uint16_t kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                   428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                   214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Cells number samples from 1, so each value must equal the sample's position in Instruments()
// plus one.
enum Instrument
{
    kLead = 1,
    kBass = 2,
    kDrum = 3,
    kPad = 4,
};

struct Sample
{
    const char* m_pName;
    std::vector<int8_t> m_data;
    bool m_bLoops;
    uint8_t m_nVolume;
};

std::vector<Sample> Instruments()
{
    std::vector<Sample> samples;
    // One cycle of 32 bytes is an octave-true tone at the periods above.
    auto cycle = [](auto shape)
    {
        std::vector<int8_t> data(32);
        for (int i = 0; i < 32; ++i)
            data[i] = static_cast<int8_t>(shape(i / 32.0));
        return data;
    };
    samples.push_back({"kit lead", cycle([](double t) { return t < 0.5 ? 90 : -90; }), true, 40});
    samples.push_back(
        {"kit bass", cycle([](double t) { return static_cast<int>(-110 + 220 * t); }), true, 56});
    // A one-shot noise burst. The envelope falls to about 0.005 by the last of the 1600 bytes, so
    // it fades out instead of stopping with a click.
    std::vector<int8_t> drum(1600);
    Noise noise(31);
    for (size_t i = 0; i < drum.size(); ++i)
    {
        const double fEnvelope = std::exp(-static_cast<double>(i) / 300.0);
        drum[i] = static_cast<int8_t>((noise.Below(201) - 100) * fEnvelope);
    }
    samples.push_back({"kit drum", drum, false, 48});
    samples.push_back(
        {"kit pad", cycle([](double t) { return static_cast<int>(70 * std::sin(2 * 3.14159265358979 * t)); }),
         true, 32});
    return samples;
}

void PutBe16(uint8_t* p, uint16_t n)
{
    p[0] = static_cast<uint8_t>(n >> 8);
    p[1] = static_cast<uint8_t>(n);
}

// Overwrites all four bytes of a cell. The instrument number is split: its high nibble shares byte
// 0 with the period's top bits, its low nibble shares byte 2 with the effect. Bass on note 9 has
// period 508 (0x1FC) and gives 01 FC 20 00. A negative note writes period 0, meaning no new pitch;
// notes above 35 are held at 35.
void PutNote(std::vector<uint8_t>& pattern, int nRow, int nChannel, int nInstrument, int nNote,
             uint8_t nEffect, uint8_t nParam)
{
    uint8_t* p = &pattern[static_cast<size_t>((nRow * kChannels + nChannel) * 4)];
    const uint16_t nPeriod = nNote >= 0 ? kPeriods[std::clamp(nNote, 0, 35)] : 0;
    p[0] = static_cast<uint8_t>((nInstrument & 0xF0) | (nPeriod >> 8));
    p[1] = static_cast<uint8_t>(nPeriod);
    p[2] = static_cast<uint8_t>(((nInstrument & 0x0F) << 4) | (nEffect & 0x0F));
    p[3] = nParam;
}

} // namespace

std::vector<uint8_t> BuildModTune(int nVariant)
{
    // Chord roots (semitones above C of the lowest octave) of four bars per pattern, and the speed.
    static const int kProgressions[kTuneVariants][8] = {
        {9, 5, 0, 7, 9, 5, 7, 7}, {2, 2, 10, 9, 2, 10, 9, 9}, {4, 4, 0, 2, 4, 7, 2, 4},
        {0, 7, 9, 5, 0, 7, 5, 7}, {9, 7, 5, 4, 9, 7, 4, 4},
    };
    static const uint8_t kSpeeds[kTuneVariants] = {6, 7, 4, 6, 8};
    const int nV = std::clamp(nVariant, 0, kTuneVariants - 1);
    const std::vector<Sample> samples = Instruments();

    std::vector<uint8_t> file(1084, 0);
    const char kTitle[] = "velmoran kit tune";
    std::memcpy(file.data(), kTitle, sizeof(kTitle) - 1);
    // The title fills bytes 0 to 16, so the variant digit lands right behind it, inside the
    // 20-byte title field.
    file[17] = static_cast<uint8_t>('0' + nV);
    for (int i = 0; i < kSampleHeaders; ++i)
    {
        uint8_t* pHeader = &file[static_cast<size_t>(20 + 30 * i)];
        if (i >= static_cast<int>(samples.size()))
        {
            // A loop length of one word means no loop, for unused slots as for one-shot samples.
            PutBe16(pHeader + 28, 1);
            continue;
        }
        const Sample& sample = samples[static_cast<size_t>(i)];
        std::memcpy(pHeader, sample.m_pName, std::strlen(sample.m_pName));
        // Lengths are stored in 16-bit words, so sample data needs an even byte count: 32 bytes
        // become 16 words.
        const uint16_t nWords = static_cast<uint16_t>(sample.m_data.size() / 2);
        PutBe16(pHeader + 22, nWords);
        pHeader[24] = 0;
        pHeader[25] = sample.m_nVolume;
        PutBe16(pHeader + 26, 0);
        PutBe16(pHeader + 28, sample.m_bLoops ? nWords : 1);
    }
    // Players take the pattern count from the highest order entry, so that entry must stay
    // kPatterns - 1 or the sample data would be looked for at the wrong offset.
    const uint8_t kOrders[] = {0, 1, 0, 1};
    file[950] = sizeof(kOrders);
    file[951] = 127;
    std::memcpy(&file[952], kOrders, sizeof(kOrders));
    std::memcpy(&file[1080], "M.K.", 4);

    static const int kLeadSteps[8] = {0, 7, 12, 7, 4, 7, 12, 16};
    for (int p = 0; p < kPatterns; ++p)
    {
        std::vector<uint8_t> pattern(kRows * kChannels * 4, 0);
        for (int bar = 0; bar < 4; ++bar)
        {
            const int nRoot = kProgressions[nV][p * 4 + bar];
            // Chords on roots 9, 2 and 4 are minor: their pad third is 3 semitones above the root
            // instead of 4.
            const bool bMinor = nRoot == 9 || nRoot == 2 || nRoot == 4;
            const int nRow = bar * 16;
            PutNote(pattern, nRow, 1, kBass, nRoot, 0, 0);
            PutNote(pattern, nRow + 8, 1, kBass, nRoot + 12, 0, 0);
            PutNote(pattern, nRow, 3, kPad, nRoot + 12 + (bMinor ? 3 : 4), 0, 0);
            for (int step = 0; step < 8; ++step)
            {
                // The second pattern starts the arpeggio three steps in, at 7, 4, 7, 12, so the
                // two patterns differ even over equal roots.
                int nNote = nRoot + 12 + kLeadSteps[(step + p * 3) % 8];
                if (bMinor && kLeadSteps[(step + p * 3) % 8] == 4)
                    nNote -= 1;
                PutNote(pattern, nRow + 2 * step, 0, kLead, nNote, 0, 0);
            }
            for (int beat = 0; beat < 4; ++beat)
                PutNote(pattern, nRow + 4 * beat, 2, kDrum, 12 + (beat % 2 ? 12 : 0), 0, 0);
        }
        // Speed on the first row of the song.
        if (p == 0)
        {
            // Row 0 of channel 3 already holds a pad note, so only the effect nibble and parameter
            // change. This must follow the PutNote calls, which would clear the effect.
            uint8_t* pCell = &pattern[3 * 4];
            pCell[2] = static_cast<uint8_t>((pCell[2] & 0xF0) | 0x0F);
            pCell[3] = kSpeeds[nV];
        }
        file.insert(file.end(), pattern.begin(), pattern.end());
    }
    for (const Sample& sample : samples)
        file.insert(file.end(), sample.m_data.begin(), sample.m_data.end());
    return file;
}

} // namespace kit
