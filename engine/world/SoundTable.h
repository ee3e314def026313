#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/world/RecordTable.h"
#include "platform/SoundKit.h"

#include <cstdint>
#include <memory>
#include <vector>

class CReferenceVisitor;
class CGame;
class CPdbFile;
class CPdbWriter;
class CSerializer;

constexpr uint8_t kSoundTableTag = 44;
// From this version on a mod base stores its max patterns and channel count.
constexpr int kVersionModBaseCounts = 66;
// From this version on a wav sound's data starts on a multiple of 4 within its record.
constexpr int kVersionWavAligned = 110;
// The most bytes one database record may hold.
constexpr uint32_t kMaxSoundRecordSize = 65535;

// ProTracker MOD layout.
constexpr uint32_t kModHeaderSize = 1084;
constexpr int kModSampleCount = 31;
constexpr int kModOrderCount = 128;
constexpr int kModMaxPatterns = 128;
// Bytes of one pattern per channel: 64 rows of 4 bytes.
constexpr int kModPatternBytesPerChannel = 256;
// A sample longer than this many words is kept in two parts, the first of twice as many bytes.
constexpr uint16_t kModSampleSplitWords = 32000;
constexpr uint32_t kModSampleFirstPartSize = 2u * kModSampleSplitWords;
// The longest sample whose second part still fits one record.
constexpr uint32_t kModMaxSampleWords = (kModSampleFirstPartSize + kMaxSoundRecordSize) / 2;
// Volume levels 0..10, one prepared voice each.
constexpr int kSoundVoiceLevels = 11;

// Channels named by a MOD tag (4 bytes; letters compared in upper case): "M.K." 4, "6CHN" 6, "10CH" 10,
// anything else 0.
int ModChannelsFromTag(const uint8_t* pTag);

// The 1,084-byte header of a MOD file, byte for byte as in the file (its 16-bit values big-endian).
class CModHeader
{
public:
    CModHeader();

    void SetBytes(const uint8_t* pFile) { MemCopy(m_bytes, pFile, kModHeaderSize); }
    const uint8_t* GetBytes() const { return m_bytes; }
    // Sample 0..30: length in 16-bit words.
    uint16_t GetSampleLength(int nSample) const;
    uint8_t GetSongLength() const { return m_bytes[kSongLengthOffset]; }
    const uint8_t* GetTag() const { return m_bytes + kTagOffset; }
    int GetChannelCount() const { return ModChannelsFromTag(GetTag()); }
    // The largest of the song's order entries plus 1 (1 for an empty song); 0 when the song length or
    // an entry would give more than 128 patterns.
    int GetPatternCount() const;

    // Field by field; each 16-bit value aligned to 2 from the record start, its bytes kept in file order.
    bool Serialize(CSerializer* pSerializer);

private:
    static constexpr int kTitleSize = 20;
    static constexpr int kSampleNameSize = 22;
    static constexpr int kSampleHeaderSize = 30;
    static constexpr int kSongLengthOffset = 950;
    static constexpr int kOrdersOffset = 952;
    static constexpr int kTagOffset = 1080;

    uint8_t m_bytes[kModHeaderSize];
};

// One sound effect: a whole WAV file in memory.
class CWavSound
{
public:
    CWavSound() = default;
    ~CWavSound() = default;
    CWavSound(const CWavSound&) = delete;
    CWavSound& operator=(const CWavSound&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    // Takes a copy of the file's bytes; 0 (nothing changed) when the sound's record would pass 65,535
    // bytes with its present id.
    int SetData(const uint8_t* pData, uint32_t nSize);
    const uint8_t* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    uint16_t GetDataSize() const { return static_cast<uint16_t>(m_data.size()); }

    // The prepared voice of a volume level 0..10, or null.
    platform::SoundSample* GetVoice(int nLevel) const;
    // Replaces the voice of a level (the old one deleted); a level outside 0..10 is a consistency failure.
    void SetVoice(int nLevel, std::unique_ptr<platform::SoundSample> pVoice);
    void DeleteVoices();

    // Its one record; the counter advances by one. Load fails on a missing or damaged record.
    int Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);
    int Save(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);
    // The id, data and sound fields; the voices are deleted, not copied.
    void CopyFrom(const CWavSound& other);

    uint16_t m_nDuration = 0; // milliseconds
    uint8_t m_nFormat = 0;    // 1 signed 8-bit PCM, 2 unsigned 8-bit PCM, 3 16-bit PCM, 4 ADPCM
    uint8_t m_nRate = 0;      // 1 8000 Hz, 2 11025, 3 16000, 4 22050
    uint8_t m_nChannels = 0;  // 1 mono, 2 stereo

private:
    // Record bytes before the data, for the present id.
    uint32_t GetHeaderSize() const;
    // The record's fields before the data, the same calls in both directions.
    void SerializeFields(CSerializer* pSerializer, int nVersion, uint16_t& nSize);

    CNamedRef m_Id;
    std::vector<uint8_t> m_data;
    std::unique_ptr<platform::SoundSample> m_voices[kSoundVoiceLevels];
};

// One instrument sample of a mod base: up to 32,000 words in one part, a longer one in two.
class CModSample
{
public:
    // Takes the 2 x nWords bytes; false (nothing changed) for a sample too long for its records.
    bool Assign(uint16_t nWords, const uint8_t* pData);
    uint16_t GetLength() const { return m_nLength; }
    const std::vector<uint8_t>& GetFirstPart() const { return m_first; }
    const std::vector<uint8_t>& GetSecondPart() const { return m_second; }

private:
    uint16_t m_nLength = 0; // words
    std::vector<uint8_t> m_first;
    std::vector<uint8_t> m_second;
};

// A sound bank: the instrument samples of a MOD file that mod musics play.
class CModBase
{
public:
    CModBase() = default;
    ~CModBase() = default;
    CModBase(const CModBase&) = delete;
    CModBase& operator=(const CModBase&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    // Header, counts and samples from the bytes of a MOD file. 0 (nothing changed) when the file is short,
    // its tag names no channels, it has more than 128 patterns, or a sample passes the file's end or is
    // too long for its records.
    int ParseMod(const uint8_t* pFile, uint32_t nSize);
    // The header record, then one record per sample part; the counter advances past each.
    int Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);
    int Save(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);
    // Header, counts and copies of the samples; the id stays.
    void CopyFrom(const CModBase& other);
    CModBase* Clone() const;
    // Twice the summed sample lengths; 0 when the bank holds no samples.
    uint32_t GetSampleBytes() const;

    const CModHeader& GetHeader() const { return m_Header; }
    uint16_t GetSampleCount() const { return m_nSampleCount; }
    uint16_t GetChannelCount() const { return m_nChannelCount; }
    // No range test: 0 <= index < 31 is the caller's duty.
    const CModSample& GetSample(int nIndex) const { return m_samples[nIndex]; }

    uint16_t m_nMaxPatterns = 0; // the most patterns of its file and of the musics added on it

private:
    // The header record's fields, the same calls in both directions.
    void SerializeFields(CSerializer* pSerializer, int nVersion);

    CNamedRef m_Id;
    CModHeader m_Header;
    uint16_t m_nSampleCount = 0; // 31 for every uploaded file
    uint16_t m_nChannelCount = 0;
    CModSample m_samples[kModSampleCount];
};

// One piece of music: the patterns of a MOD file, played with the samples of the mod base it names.
class CModMusic
{
public:
    CModMusic() = default;
    ~CModMusic() = default;
    CModMusic(const CModMusic&) = delete;
    CModMusic& operator=(const CModMusic&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    // Header, counts and patterns from the bytes of a MOD file. 0 (nothing changed) when the file is short,
    // its tag names no channels or it has more than 128 patterns.
    int ParseMod(const uint8_t* pFile, uint32_t nSize);
    // The info record, the header record and one record per pattern; the counter advances past each.
    int Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);
    int Save(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);
    void CopyFrom(const CModMusic& other);
    CModMusic* Clone() const;
    // The mod base.
    void VisitDependencies(CReferenceVisitor* pPackage);
    // Pattern count x pattern size + 1,084; 0 without patterns.
    uint32_t GetDataSize() const;

    const CModHeader& GetHeader() const { return m_Header; }
    uint16_t GetPatternCount() const { return static_cast<uint16_t>(m_patterns.size()); }
    uint16_t GetChannelCount() const { return m_nChannelCount; }
    uint16_t GetPatternSize() const { return m_nPatternSize; }
    // No range test: 0 <= index < pattern count is the caller's duty.
    const std::vector<uint8_t>& GetPattern(int nIndex) const { return m_patterns[nIndex]; }

    CGameString m_ModBaseId{10}; // the mod base whose samples it plays

private:
    // The info record's fields, the same calls in both directions.
    void SerializeInfo(CSerializer* pSerializer, uint16_t& nPatterns);

    CNamedRef m_Id;
    CModHeader m_Header;
    uint16_t m_nChannelCount = 0;
    uint16_t m_nPatternSize = 0;                  // channels x 256 bytes
    std::vector<std::vector<uint8_t>> m_patterns; // pattern count blocks of pattern size bytes
};

// The game's sound effects and music of every loaded world: mod bases, mod musics and wav sounds.
class CSoundTable
{
public:
    CSoundTable() = default;
    ~CSoundTable() { Clear(); }
    CSoundTable(const CSoundTable&) = delete;
    CSoundTable& operator=(const CSoundTable&) = delete;

    void SetOwner(CGame* pGame) { m_pGame = pGame; }
    void Clear();

    CModBase* FindModBase(const char* pId) const { return m_modBases.FindByName(pId); }
    CModMusic* FindModMusic(const char* pId) const { return m_modMusics.FindByName(pId); }
    CWavSound* FindWavSound(const char* pId) const { return m_wavSounds.FindByName(pId); }
    void MakeUniqueModBaseId(const char* pBase, CGameString& result) const
    {
        MakeUniqueRecordId(m_modBases, pBase, result);
    }
    void MakeUniqueModMusicId(const char* pBase, CGameString& result) const
    {
        MakeUniqueRecordId(m_modMusics, pBase, result);
    }
    void MakeUniqueWavSoundId(const char* pBase, CGameString& result) const
    {
        MakeUniqueRecordId(m_wavSounds, pBase, result);
    }

    // The table owns the element from then on; the new count (0 for null or a full list).
    int AddWavSound(CWavSound* pSound);
    int AddModBase(CModBase* pBase);
    // Raises the max patterns of the music's mod base to the music's pattern count; a missing mod base is
    // a consistency failure and the music is added all the same.
    int AddModMusic(CModMusic* pMusic);
    // Take the element out and retire it (null is a consistency failure).
    void RemoveWavSound(CWavSound* pSound);
    void RemoveModBase(CModBase* pBase);
    void RemoveModMusic(CModMusic* pMusic);

    const CGameArray<CModBase>& GetModBases() const { return m_modBases; }
    const CGameArray<CModMusic>& GetModMusics() const { return m_modMusics; }
    const CGameArray<CWavSound>& GetWavSounds() const { return m_wavSounds; }

    // The editor's play and test buttons: plays the wav sound of the id at volume 0..10 through the sound
    // manager; the channel, or 0 when no sound has the id.
    int PlayWavSound(const char* pId, int nVolume);
    // The game's own sound and music are silent inside the editor: these do nothing and give 0.
    int PlaySound(const char*, int) { return 0; }
    int PlayLoop(const char*, int) { return 0; }
    int PlayWavLoop(CWavSound*, int) { return 0; }
    int PlayMusic(const char*) { return 0; }
    // Banks and musics need no loading before they play.
    void PrepareModBase(CModBase*) {}
    void SelectModMusic(CModMusic*) {}

    // The table record (marker and three counts), then every mod base, mod music and wav sound in their
    // own records. 1 when read whole; a missing or damaged record gives 0, the elements read before it
    // staying.
    int Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);

    template <class TWorld = CWorld>
    int Save(const TWorld* pWorld, CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer,
             int nVersion)
    {
        if (!pWriter || !pSerializer)
        {
            DebugHalt("CSoundTable::Save: no writer");
            ++nRecord;
            return 0;
        }
        pSerializer->Rewind();
        pSerializer->Tag(kSoundTableTag);
        uint16_t nBases = m_modBases.CountInWorld(pWorld);
        uint16_t nMusics = m_modMusics.CountInWorld(pWorld);
        uint16_t nWavs = m_wavSounds.CountInWorld(pWorld);
        pSerializer->Short(nBases);
        pSerializer->Short(nMusics);
        pSerializer->Short(nWavs);
        int nResult = pSerializer->HasFailed() ? 0 : 1;
        pWriter->AddRecord(nRecord++, pSerializer);
        nResult &= SaveList(m_modBases, pWorld, pWriter, nRecord, pSerializer, nVersion);
        nResult &= SaveList(m_modMusics, pWorld, pWriter, nRecord, pSerializer, nVersion);
        nResult &= SaveList(m_wavSounds, pWorld, pWriter, nRecord, pSerializer, nVersion);
        return nResult;
    }

private:
    template <class T, class TWorld>
    static int SaveList(const CGameArray<T>& list, const TWorld* pWorld, CPdbWriter* pWriter,
                        uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
    {
        int nResult = 1;
        for (int i = 0; i < list.GetCount(); ++i)
        {
            T* pElement = list.GetAt(i);
            if (pElement && pElement->GetId().IsInWorld(pWorld) &&
                !pElement->Save(pWriter, nRecord, pSerializer, nVersion))
                nResult = 0;
        }
        return nResult;
    }

    CGame* m_pGame = nullptr;
    CGameArray<CModBase> m_modBases{4};
    CGameArray<CModMusic> m_modMusics{4};
    CGameArray<CWavSound> m_wavSounds{4};
};
