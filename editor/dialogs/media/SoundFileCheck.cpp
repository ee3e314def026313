/*
 * Decides whether a chosen sound file can be stored, and puts a stored wav sound's format into
 * words. Two tables link the codes kept in a sound record with the values libsndfile reports and
 * with display names: CheckSoundFile searches them by value, FormatWavInfo by code. CheckSoundFile
 * lets MOD files through by path alone, so it is CheckModFile that looks at their bytes.
 * WavFitsRecord settles the size question by trying a record.
 */
#include "editor/dialogs/media/SoundFileCheck.h"

#include "engine/world/SoundTable.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

// A const at namespace scope is private to its file unless it was declared extern before, so
// including the header is what lets other files link to this one.
const char* const kWavTooLargeMessage =
    "The WAV file is too large: a sound record holds at most 65,535 bytes.";

namespace
{

struct CodeName
{
    int nCode;
    int nValue;
    const char* pName;
};

constexpr CodeName kRates[] = {
    {1, 8000, "8000"}, {2, 11025, "11025"}, {3, 16000, "16000"}, {4, 22050, "22050"}};

constexpr CodeName kEncodings[] = {{kWavSigned8, SF_FORMAT_PCM_S8, "signed 8bit PCM"},
                                   {kWavUnsigned8, SF_FORMAT_PCM_U8, "unsigned 8bit PCM"},
                                   {kWavPcm16, SF_FORMAT_PCM_16, "16bit PCM"},
                                   {kWavMsAdpcm, SF_FORMAT_MS_ADPCM, "ADPCM"}};

// Goes from a file's value to its row: 22050 finds code 4, while 44100 finds null and makes the
// caller refuse the file.
template <size_t N> const CodeName* ByValue(const CodeName (&table)[N], int nValue)
{
    for (const CodeName& entry : table)
    {
        if (entry.nValue == nValue)
            return &entry;
    }
    return nullptr;
}

// Goes from a stored code to its name; pNone stands in for a code without a row, so FormatWavInfo
// shows an unknown rate as "?Hz".
template <size_t N> const char* NameOf(const CodeName (&table)[N], int nCode, const char* pNone)
{
    for (const CodeName& entry : table)
    {
        if (entry.nCode == nCode)
            return entry.pName;
    }
    return pNone;
}

bool NamesModFile(const char* pPath)
{
    std::string lower = pPath;
    // The lambda takes an unsigned char because tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(".mod") != std::string::npos;
}

// Closes the file on every way out of the check.
class SoundFile
{
public:
    explicit SoundFile(const char* pPath) : m_pFile(sf_open(pPath, SFM_READ, &m_info)) {}
    ~SoundFile()
    {
        if (m_pFile)
            sf_close(m_pFile);
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    bool IsOpen() const { return m_pFile != nullptr; }
    const SF_INFO& Info() const { return m_info; }

private:
    // Must stay declared before m_pFile: members are initialized in this order, and sf_open needs
    // the zeroed struct, which it then fills.
    SF_INFO m_info{};
    SNDFILE* m_pFile;
};

} // namespace

int CheckSoundFile(const char* pPath, std::string& message, int& nEncoding, int& nRate, int& nChannels,
                   uint32_t& nDuration)
{
    nEncoding = 0;
    nRate = 0;
    nChannels = 0;
    nDuration = 0;
    if (!pPath)
    {
        message = "Cannot open/recognize file.";
        return 0;
    }
    if (NamesModFile(pPath))
    {
        message = "Mod music";
        return 1;
    }
    SoundFile file(pPath);
    if (!file.IsOpen())
    {
        message = "Cannot open/recognize file.";
        return 0;
    }
    const SF_INFO& info = file.Info();
    if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV)
    {
        message = "Tarnmere supports only Wav files.";
        return 0;
    }
    const CodeName* pEncoding = ByValue(kEncodings, info.format & SF_FORMAT_SUBMASK);
    if (!pEncoding)
    {
        message = "Only PCM (signed/unsigned, 8 bit/16 bit, mono/stereo) and ms adpcm wavs are supported.";
        return 0;
    }
    const CodeName* pRate = ByValue(kRates, info.samplerate);
    if (!pRate)
    {
        message = "Only 8000/11025/16000/22050 sample rates are supported.";
        return 0;
    }
    nEncoding = pEncoding->nCode;
    nRate = pRate->nCode;
    nChannels = info.channels == 1 ? 1 : 2;
    // Exact for any length: a frame count whose milliseconds pass 32 bits gives the largest value.
    const uint64_t nFrames = info.frames > 0 ? static_cast<uint64_t>(info.frames) : 0;
    // The limit is tested before multiplying, as frames times 1000 could wrap around. At 11025 Hz,
    // 22050 frames give 22050 * 1000 / 11025 = 2000 ms.
    const uint64_t nMilliseconds = nFrames > std::numeric_limits<uint64_t>::max() / 1000
                                       ? std::numeric_limits<uint64_t>::max()
                                       : nFrames * 1000 / static_cast<uint64_t>(pRate->nValue);
    nDuration =
        static_cast<uint32_t>(std::min<uint64_t>(nMilliseconds, std::numeric_limits<uint32_t>::max()));
    return 1;
}

void FormatWavInfo(const CWavSound* pSound, std::string& text)
{
    text.clear();
    if (!pSound)
        return;
    text = std::string(NameOf(kEncodings, pSound->m_nFormat, "")) + " " +
           NameOf(kRates, pSound->m_nRate, "?") + "Hz " + (pSound->m_nChannels == 1 ? "mono" : "stereo");
}

int CheckModFile(const uint8_t* pFile, uint32_t nSize, std::string& message)
{
    if (!pFile || nSize < kModHeaderSize)
    {
        message = "The MOD file is damaged: it is shorter than its header.";
        return 0;
    }
    CModHeader header;
    header.SetBytes(pFile);
    const int nChannels = header.GetChannelCount();
    if (nChannels == 0)
    {
        message = "The MOD file's channel tag is unknown.";
        return 0;
    }
    const int nPatterns = header.GetPatternCount();
    if (nPatterns == 0)
    {
        message = "The MOD file is damaged: its song names more than 128 patterns.";
        return 0;
    }
    // Summed in 64 bits, so that large counts cannot wrap and pass as a small size.
    uint64_t nNeeded = kModHeaderSize + uint64_t{kModPatternBytesPerChannel} * nChannels * nPatterns;
    for (int i = 0; i < kModSampleCount; ++i)
    {
        const uint16_t nWords = header.GetSampleLength(i);
        if (nWords > kModMaxSampleWords)
        {
            message = "A sample of the MOD file is too large: a sample holds at most " +
                      std::to_string(kModMaxSampleWords * 2) + " bytes.";
            return 0;
        }
        // Sample lengths count 16-bit words: 100 words need 200 bytes.
        nNeeded += 2u * nWords;
    }
    if (nNeeded > nSize)
    {
        message = "The MOD file is damaged: it is shorter than its patterns and samples.";
        return 0;
    }
    return 1;
}

bool WavFitsRecord(const char* pId, uint32_t nDataSize)
{
    // Tested first, so that an oversized file does not cause the allocation below.
    if (nDataSize > kMaxSoundRecordSize)
        return false;
    CWavSound probe;
    probe.GetId().SetName(pId);
    // Zeros will do as data, because the question is whether this many bytes fit, not what they
    // hold.
    const std::vector<uint8_t> data(nDataSize);
    return probe.SetData(data.data(), nDataSize) == 1;
}
