#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Sound files built in code for the tests: PCM WAV images and a small ProTracker MOD.
namespace testing_support {

// A RIFF WAVE image of mono PCM (8-bit unsigned or 16-bit signed) holding a square wave
// of the given number of frames.
std::vector<uint8_t> MakePcmWav(int bitsPerSample, int sampleRate, int frames);

// A four-channel "M.K." ProTracker MOD, split as the sound records keep it: the 1,084-byte
// header followed by the patterns, then the sample data.
struct ModFile
{
    std::vector<uint8_t> header;   // header and patterns
    std::vector<uint8_t> samples;  // the 31 samples' data, in order
    std::vector<uint8_t> Whole() const;
};

inline constexpr size_t kModHeaderSize = 1084;
inline constexpr size_t kModPatternSize = 4 * 64 * 4;  // four channels of 64 rows of 4 bytes

// patternCount patterns played in order; sample 1 is a looping square wave of sampleWords
// 16-bit words (the other 30 samples are empty). Every pattern starts a note of sample 1 on
// channel 1 at one tick a row, so a pattern lasts 64 ticks (about 1.3 s at the default tempo).
ModFile MakeProTrackerMod(int patternCount = 1, int sampleWords = 256);

}  // namespace testing_support
