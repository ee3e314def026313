/*
 * Synthesises short sound effects from a fixed table and returns each as a complete WAV file in
 * memory. A name is looked up in the table; its recipe then drives a sample loop that mixes a
 * sliding tone with filtered noise, shapes each burst with an envelope and collects 16-bit
 * samples, which are finally wrapped in a RIFF header. The table feeds both the list of names and
 * the sounds, so a new row is enough to add one.
 */
#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"

#include <algorithm>
#include <cmath>

namespace kit
{

namespace
{

constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979;

enum class Wave
{
    Sine,
    Square,
    Saw,
};

// One sound: a tone sliding from one pitch to another with noise mixed in, repeated in bursts.
struct Recipe
{
    const char* m_pName;
    int m_nMilliseconds; // of one burst
    double m_fStartHz;
    double m_fEndHz;
    double m_fNoise; // share of noise, 0..1
    // An exponent over one burst: at 3 the level is down to about 5 percent by the end, before the
    // closing fade.
    double m_fDecay; // how fast a burst fades: 0 holds, larger fades sooner
    int m_nBursts;   // bursts one after another
    Wave m_wave;
};

// The sound world's sounds, named as their records without the world prefix, and the interface's two.
constexpr Recipe kRecipes[] = {
    {"uiclick", 40, 1800, 1400, 0.1, 8, 1, Wave::Square},
    {"uiconfirm", 90, 660, 990, 0.0, 3, 2, Wave::Sine},
    {"click", 30, 2000, 1500, 0.2, 9, 1, Wave::Square},
    {"clicks", 30, 2200, 1600, 0.2, 9, 3, Wave::Square},
    {"trap", 220, 180, 90, 0.6, 4, 1, Wave::Saw},
    {"trapback", 180, 120, 200, 0.5, 4, 1, Wave::Saw},
    {"fire", 900, 90, 70, 0.9, 0.3, 1, Wave::Saw},
    {"cdooropen", 420, 110, 160, 0.5, 1.5, 1, Wave::Saw},
    {"cdoorclose", 320, 160, 90, 0.5, 2, 1, Wave::Saw},
    {"cdoorclosed", 260, 100, 70, 0.6, 3, 1, Wave::Saw},
    {"ddoorlocked", 120, 300, 250, 0.4, 5, 2, Wave::Square},
    {"ddoorcloseok", 200, 140, 80, 0.5, 4, 1, Wave::Saw},
    {"switchlargeon", 160, 220, 330, 0.3, 4, 1, Wave::Square},
    {"switchlargeoff", 160, 330, 220, 0.3, 4, 1, Wave::Square},
    {"switchsecreton", 260, 440, 880, 0.1, 2, 1, Wave::Sine},
    {"switchsecretoff", 260, 880, 440, 0.1, 2, 1, Wave::Sine},
    {"switchflooron", 120, 200, 260, 0.4, 5, 1, Wave::Saw},
    {"switchflooroff", 120, 260, 200, 0.4, 5, 1, Wave::Saw},
    {"newlevel", 140, 523, 784, 0.0, 1, 4, Wave::Sine},
    {"loselevel", 180, 392, 196, 0.0, 1, 3, Wave::Sine},
    {"ambientman4", 1200, 70, 72, 0.3, 0.1, 1, Wave::Sine},
    {"bagopen", 150, 400, 300, 0.8, 4, 1, Wave::Saw},
    {"bagclose", 120, 300, 200, 0.8, 5, 1, Wave::Saw},
    {"rain", 1200, 1000, 1000, 1.0, 0.0, 1, Wave::Sine},
    {"rainheavy", 1200, 600, 600, 1.0, 0.0, 1, Wave::Saw},
    {"thunderfar", 1000, 50, 35, 0.9, 1, 1, Wave::Saw},
    {"thunderclose", 800, 70, 40, 0.95, 1.5, 1, Wave::Saw},
    {"tearflower", 200, 900, 600, 0.6, 3, 1, Wave::Sine},
    {"bookopen", 180, 500, 400, 0.85, 4, 1, Wave::Saw},
    {"bookclose", 140, 400, 250, 0.85, 5, 1, Wave::Saw},
    {"bookpage", 160, 700, 500, 0.9, 4, 1, Wave::Saw},
    {"letteropenclose", 150, 800, 600, 0.9, 4, 1, Wave::Saw},
    {"cardselect", 50, 1200, 1300, 0.3, 7, 1, Wave::Square},
    {"card", 70, 900, 700, 0.6, 6, 1, Wave::Saw},
    {"carddamage", 200, 300, 120, 0.4, 3, 1, Wave::Square},
    {"repairok", 120, 660, 880, 0.1, 2, 2, Wave::Square},
    {"repairfail", 200, 330, 165, 0.2, 2, 1, Wave::Square},
    {"lockout", 150, 250, 200, 0.5, 4, 1, Wave::Square},
    {"lockpicktry", 60, 1500, 1700, 0.4, 8, 2, Wave::Square},
    {"lockdisarmtry", 60, 1300, 1100, 0.4, 8, 2, Wave::Square},
    {"lockdisarmok", 100, 880, 1320, 0.1, 3, 2, Wave::Sine},
    {"wear", 120, 500, 350, 0.7, 4, 1, Wave::Saw},
    {"pickup", 80, 600, 900, 0.3, 5, 1, Wave::Sine},
    {"drop", 100, 300, 150, 0.5, 5, 1, Wave::Saw},
    {"money", 60, 2400, 2600, 0.2, 6, 3, Wave::Sine},
    {"drink", 60, 300, 500, 0.2, 4, 4, Wave::Sine},
    {"fillpotion", 80, 400, 700, 0.3, 3, 3, Wave::Sine},
    {"alchemyfailed", 300, 200, 90, 0.5, 2, 1, Wave::Saw},
    {"hitmiss", 110, 900, 300, 0.8, 5, 1, Wave::Saw},
    {"spellcast0", 400, 300, 1200, 0.2, 1.5, 1, Wave::Sine},
    {"spellteleport", 500, 1200, 200, 0.2, 1, 1, Wave::Sine},
    {"stepbarefoot-left", 90, 120, 90, 0.7, 6, 1, Wave::Sine},
    {"stepbarefoot-right", 90, 110, 80, 0.7, 6, 1, Wave::Sine},
    {"stairup", 110, 150, 200, 0.6, 5, 3, Wave::Saw},
    {"stairdown", 110, 200, 150, 0.6, 5, 3, Wave::Saw},
    {"stairupbare", 100, 130, 170, 0.7, 6, 3, Wave::Sine},
    {"stairdownbare", 100, 170, 130, 0.7, 6, 3, Wave::Sine},
    {"ladderup", 90, 400, 500, 0.5, 5, 3, Wave::Square},
    {"ladderdown", 90, 500, 400, 0.5, 5, 3, Wave::Square},
    {"fallmale", 400, 220, 90, 0.3, 1, 1, Wave::Saw},
    {"fallfemale", 400, 440, 180, 0.3, 1, 1, Wave::Saw},
    {"shiptravel", 1000, 90, 110, 0.7, 0.2, 1, Wave::Sine},
    {"fountain", 1200, 1400, 1300, 0.9, 0.0, 1, Wave::Sine},
};

const Recipe* FindRecipe(const std::string& name)
{
    for (const Recipe& recipe : kRecipes)
    {
        if (name == recipe.m_pName)
            return &recipe;
    }
    return nullptr;
}

double WaveAt(Wave wave, double fPhase)
{
    // Only the fraction counts, so the caller may let the phase keep growing: 2.75 gives 0.75,
    // where the square is -1, the saw 0.5 and the sine -1.
    const double f = fPhase - std::floor(fPhase);
    switch (wave)
    {
    case Wave::Square:
        return f < 0.5 ? 1.0 : -1.0;
    case Wave::Saw:
        return 2.0 * f - 1.0;
    case Wave::Sine:
        break;
    }
    return std::sin(2 * kPi * f);
}

void PutLe(std::vector<uint8_t>& out, uint32_t nValue, int nBytes)
{
    // Lowest byte first, as RIFF demands: 22050 is 0x5622, so four bytes come out as 22 56 00 00.
    for (int i = 0; i < nBytes; ++i)
        out.push_back(static_cast<uint8_t>(nValue >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* pTag)
{
    // Copies four characters without the terminator, which is why the format tag carries a
    // trailing blank.
    out.insert(out.end(), pTag, pTag + 4);
}

} // namespace

const std::vector<std::string>& SoundNames()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> list;
        for (const Recipe& recipe : kRecipes)
        {
            // Leaves out names that begin with these two letters; the search is pinned to position
            // 0, so the letters further inside a name do not count. BuildWav still accepts the
            // names left out here.
            if (std::string(recipe.m_pName).rfind("ui", 0) != 0)
                list.push_back(recipe.m_pName);
        }
        return list;
    }();
    return names;
}

std::vector<uint8_t> BuildWav(const std::string& name)
{
    const Recipe* pRecipe = FindRecipe(name);
    // An unknown name gives an empty vector, not a WAV file without samples.
    if (!pRecipe)
        return {};
    // Rounded down: 90 ms gives 22050 * 90 / 1000 = 1984 samples. The pause is a third of that,
    // 661, and follows each burst, the last one included; a single burst has none.
    const int nBurst = kSampleRate * pRecipe->m_nMilliseconds / 1000;
    const int nGap = pRecipe->m_nBursts > 1 ? nBurst / 3 : 0;
    std::vector<int16_t> samples;
    // The seed depends on the name alone, so the order in which sounds are built does not affect
    // it.
    Noise noise(static_cast<uint32_t>(name.size()) * 7919u + static_cast<uint32_t>(name[0]));
    double fPhase = 0;
    double fLowNoise = 0;
    for (int b = 0; b < pRecipe->m_nBursts; ++b)
    {
        for (int i = 0; i < nBurst; ++i)
        {
            const double t = static_cast<double>(i) / nBurst;
            const double fHz = pRecipe->m_fStartHz + (pRecipe->m_fEndHz - pRecipe->m_fStartHz) * t;
            // Summed step by step because the pitch changes within a burst; each step adds the
            // share of a cycle that has passed. The phase runs on into the next burst, while t and
            // the pitch slide start again.
            fPhase += fHz / kSampleRate;
            const double fWhite = (noise.Below(20001) - 10000) / 10000.0;
            // A touch of low-pass so that noise sounds like rustle rather than hiss.
            fLowNoise += (fWhite - fLowNoise) * 0.35;
            const double fMix =
                WaveAt(pRecipe->m_wave, fPhase) * (1.0 - pRecipe->m_fNoise) + fLowNoise * pRecipe->m_fNoise;
            // The level rises over the first 4 ms, about 88 samples, so that the burst does not
            // start with a click. The cubic term brings the end to zero even with a decay of 0,
            // yet leaves 0.875 halfway through.
            const double fAttack = std::min(1.0, i / (kSampleRate * 0.004));
            const double fEnvelope = fAttack * std::exp(-pRecipe->m_fDecay * t) * (1.0 - t * t * t);
            // A full-scale mix peaks near 0.6 * 32000 = 19200, and the clamp keeps the cast within
            // 16 bits.
            samples.push_back(static_cast<int16_t>(std::clamp(fMix * fEnvelope * 0.6, -1.0, 1.0) * 32000));
        }
        samples.insert(samples.end(), static_cast<size_t>(nGap), 0);
    }

    const uint32_t nDataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> wav;
    PutTag(wav, "RIFF");
    PutLe(wav, 36 + nDataBytes, 4);
    PutTag(wav, "WAVE");
    PutTag(wav, "fmt ");
    PutLe(wav, 16, 4);
    PutLe(wav, 1, 2); // PCM
    PutLe(wav, 1, 2); // mono
    PutLe(wav, kSampleRate, 4);
    // Bytes per second, bytes per sample frame and bits per sample: all three follow from mono
    // 16-bit and must change together.
    PutLe(wav, kSampleRate * 2, 4);
    PutLe(wav, 2, 2);
    PutLe(wav, 16, 2);
    PutTag(wav, "data");
    PutLe(wav, nDataBytes, 4);
    for (int16_t n : samples)
        PutLe(wav, static_cast<uint16_t>(n), 2);
    return wav;
}

} // namespace kit
