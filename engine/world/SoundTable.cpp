/*
 * Parses, stores and saves the sound effects, music patterns and instrument samples of the loaded
 * worlds. MOD files enter through two ParseMod methods, which check what they need before changing
 * the object; WAV bytes enter through SetData. In the database each element takes one or more
 * consecutive records. Load and Save walk them with one counter passed by reference, so both must
 * visit the same records in the same order, and one field routine per record serves both
 * directions. The table keeps the elements in three lists, finds them by id, and stops playback
 * before it empties the lists.
 */
#include "engine/world/SoundTable.h"

#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/SoundManager.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ReferenceVisitor.h"
#include "engine/world/RetiredThings.h"

#include <algorithm>
#include <utility>

namespace
{

bool IsDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

uint8_t ToUpper(uint8_t c)
{
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

// A 16-bit header value as Short stores it, its two bytes kept in file order.
bool RawShort(CSerializer* pSerializer, uint8_t* pBytes)
{
    // The first byte goes into the low half and comes back from the low half, so writing and
    // reading undo each other: bytes 01 02 make 0x0201 and split into 01 02 again. This is not the
    // number the field means; GetSampleLength reads the same bytes high byte first.
    uint16_t nValue = static_cast<uint16_t>(pBytes[0] | pBytes[1] << 8);
    if (!pSerializer->Short(nValue))
        return false;
    pBytes[0] = static_cast<uint8_t>(nValue);
    pBytes[1] = static_cast<uint8_t>(nValue >> 8);
    return true;
}

// Passes the counter over a record too big to store (nSize bytes): the database write fails.
int LoseRecord(CPdbWriter* pWriter, uint16_t& nRecord, size_t nSize)
{
    pWriter->LoseRecord(static_cast<uint32_t>(nSize), kMaxSoundRecordSize);
    // The counter moves on although nothing is queued, so the records after this one keep the
    // numbers they would have had.
    ++nRecord;
    return 0;
}

// Queues the serializer's bytes as the record at the counter and advances it. A record over 65,535 bytes
// is refused, which makes the database write fail.
int QueueRecord(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer)
{
    // An oversized record is the world's data, not a failure of the serializer.
    if (pSerializer->GetSize() > kMaxSoundRecordSize)
        return LoseRecord(pWriter, nRecord, pSerializer->GetSize());
    // A failed serializer gives 0, but the record is still added and the counter still advances,
    // so the caller can go on with the next record.
    const int nResult = pSerializer->HasFailed() ? 0 : 1;
    pWriter->AddRecord(nRecord++, pSerializer);
    return nResult;
}

int QueueBytes(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer,
               const std::vector<uint8_t>& bytes)
{
    // The size must be tested before the cast below: 65,536 bytes would become a 16-bit count of 0
    // and pass as an empty record.
    if (bytes.size() > kMaxSoundRecordSize)
        return LoseRecord(pWriter, nRecord, bytes.size());
    pSerializer->Rewind();
    // Bytes takes a mutable pointer because the same call fills the buffer when loading, hence the
    // const_cast.
    pSerializer->Bytes(const_cast<uint8_t*>(bytes.data()), static_cast<uint16_t>(bytes.size()));
    return QueueRecord(pWriter, nRecord, pSerializer);
}

// The first n bytes of the record at the counter, which advances; false when it is missing or shorter.
bool ReadBytes(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, uint8_t* pOut, uint16_t n)
{
    // The counter advances even when the record is missing.
    CTableRecordReader record(pDb, nRecord++, pSerializer);
    return record.IsPresent() && pSerializer->Bytes(pOut, n);
}

// Reads nCount elements from consecutive records and appends them to the list. The first failure,
// or a list that takes no more, ends the loop: the element in hand is deleted, those added before
// stay in the list, and the counter stays wherever the failed element left it.
template <class T>
int LoadList(CGameArray<T>& list, int nCount, CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer,
             int nVersion)
{
    for (int i = 0; i < nCount; ++i)
    {
        T* pElement = new T;
        if (!pElement->Load(pDb, nRecord, pSerializer, nVersion) || !list.Add(pElement))
        {
            delete pElement;
            return 0;
        }
    }
    return 1;
}

// The header of a MOD file and its channel and pattern counts; false when the file is short, its tag names
// no channels or it has more than 128 patterns.
bool ParseModHeader(const uint8_t* pFile, uint32_t nSize, CModHeader& header, int& nChannels, int& nPatterns)
{
    if (!pFile || nSize < kModHeaderSize)
        return false;
    // The caller's header is overwritten before the counts are judged, so both ParseMod methods
    // pass a local one and copy it to the member after their last check.
    header.SetBytes(pFile);
    nChannels = header.GetChannelCount();
    nPatterns = header.GetPatternCount();
    return nChannels != 0 && nPatterns != 0;
}

template <class T> int AddElement(CGameArray<T>& list, T* pElement, const char* pWhat)
{
    if (!pElement)
    {
        DebugHalt(pWhat);
        return 0;
    }
    return list.Add(pElement);
}

} // namespace

int ModChannelsFromTag(const uint8_t* pTag)
{
    if (!pTag)
        return 0;
    const uint8_t c0 = ToUpper(pTag[0]);
    const uint8_t c1 = ToUpper(pTag[1]);
    const uint8_t c2 = ToUpper(pTag[2]);
    // The second and fourth characters are not looked at, so "M!K!" gives 4 just as "M.K." does.
    if (c0 == 'M' && c2 == 'K')
        return 4;
    if (c1 != 'C' && c2 != 'C')
        return 0;
    // One or two leading digits give the count. "6CHN" has a C in second place, so n stays 6;
    // "10CH" has its C in third place, so n goes from 1 to 1 * 10 + 0 = 10. Without a digit the
    // result is 0, which ParseModHeader refuses. The largest possible result is 99.
    int n = IsDigit(c0) ? c0 - '0' : 0;
    if (IsDigit(c1))
        n = n * 10 + (c1 - '0');
    return n;
}

CModHeader::CModHeader()
{
    MemSet(m_bytes, kModHeaderSize, 0);
}

uint16_t CModHeader::GetSampleLength(int nSample) const
{
    // The length is the first field after the sample's name. For sample 0 that is offset 20 + 0 +
    // 22 = 42, and bytes 01 02 there mean 258 words. The index is not tested.
    const uint8_t* p = m_bytes + kTitleSize + nSample * kSampleHeaderSize + kSampleNameSize;
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

int CModHeader::GetPatternCount() const
{
    const int nSongLength = GetSongLength();
    if (nSongLength > kModOrderCount)
        return 0;
    int nHighest = 0;
    // Only the orders within the song length count; entries after it are ignored. A highest entry
    // of 127 gives 128 patterns, while 128 would give 129 and so returns 0. Since a valid song
    // gives at least 1, 0 can stand for a bad header.
    for (int i = 0; i < nSongLength; ++i)
        nHighest = std::max<int>(nHighest, m_bytes[kOrdersOffset + i]);
    return nHighest + 1 > kModMaxPatterns ? 0 : nHighest + 1;
}

// Covers all 1,084 bytes without a gap: 20 of title, 31 x 30 of samples up to 950, 2 up to 952,
// 128 orders up to 1,080 and 4 of tag. The results of the single calls are dropped; HasFailed
// answers for all of them at the end. The calls can't be merged into one block, because the 16-bit
// values are aligned within the record and a mod base puts its id before the header.
bool CModHeader::Serialize(CSerializer* pSerializer)
{
    pSerializer->Bytes(m_bytes, kTitleSize);
    for (int i = 0; i < kModSampleCount; ++i)
    {
        uint8_t* p = m_bytes + kTitleSize + i * kSampleHeaderSize;
        pSerializer->Bytes(p, kSampleNameSize);
        p += kSampleNameSize;
        RawShort(pSerializer, p);     // length
        pSerializer->Bytes(p + 2, 2); // finetune, volume
        RawShort(pSerializer, p + 4); // repeat start
        RawShort(pSerializer, p + 6); // repeat length
    }
    pSerializer->Bytes(m_bytes + kSongLengthOffset, 2); // song length, restart
    pSerializer->Bytes(m_bytes + kOrdersOffset, kModOrderCount);
    pSerializer->Bytes(m_bytes + kTagOffset, 4);
    return !pSerializer->HasFailed();
}

uint32_t CWavSound::GetHeaderSize() const
{
    // Id and NUL; data size and duration aligned to 2; format, rate, channels; then alignment to 4.
    const uint32_t nId = static_cast<uint32_t>(StrLen(m_Id.GetName())) + 1;
    // Must match SerializeFields: the 7 is two 16-bit values and three single bytes. An id of
    // three letters takes 4 bytes with its NUL, giving 4 + 7 = 11, rounded up to 12. The final
    // rounding is counted for older versions too, where it can only make the estimate larger.
    const uint32_t nFields = (nId + 1) / 2 * 2 + 7;
    return (nFields + 3) / 4 * 4;
}

int CWavSound::SetData(const uint8_t* pData, uint32_t nSize)
{
    // The sum is made in 64 bits so that a huge nSize can't wrap round and pass the test. Null
    // data is accepted with size 0 and empties the sound.
    if ((!pData && nSize) || GetHeaderSize() + static_cast<uint64_t>(nSize) > kMaxSoundRecordSize)
        return 0;
    m_data.assign(pData, pData + nSize);
    return 1;
}

platform::SoundSample* CWavSound::GetVoice(int nLevel) const
{
    if (nLevel < 0 || nLevel >= kSoundVoiceLevels)
    {
        DebugHalt("CWavSound::GetVoice: bad level");
        return nullptr;
    }
    // The sound keeps ownership; the pointer is good until SetVoice replaces this level or
    // DeleteVoices runs.
    return m_voices[nLevel].get();
}

void CWavSound::SetVoice(int nLevel, std::unique_ptr<platform::SoundSample> pVoice)
{
    if (nLevel < 0 || nLevel >= kSoundVoiceLevels)
    {
        // The voice was passed by value, so on this path it is destroyed when the method returns.
        DebugHalt("CWavSound::SetVoice: bad level");
        return;
    }
    m_voices[nLevel] = std::move(pVoice);
}

void CWavSound::DeleteVoices()
{
    for (std::unique_ptr<platform::SoundSample>& pVoice : m_voices)
        pVoice.reset();
}

// The size is passed by reference because the call works both ways: Save hands in the present
// size, Load receives the stored one and then reads that many bytes. A change of fields here needs
// the same change in GetHeaderSize.
void CWavSound::SerializeFields(CSerializer* pSerializer, int nVersion, uint16_t& nSize)
{
    pSerializer->Object(m_Id);
    pSerializer->Short(nSize);
    pSerializer->Short(m_nDuration);
    pSerializer->Byte(m_nFormat);
    pSerializer->Byte(m_nRate);
    pSerializer->Byte(m_nChannels);
    if (nVersion >= kVersionWavAligned)
        pSerializer->Align(4);
}

int CWavSound::Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    CTableRecordReader record(pDb, nRecord++, pSerializer);
    if (!record.IsPresent())
        return 0;
    uint16_t nSize = 0;
    SerializeFields(pSerializer, nVersion, nSize);
    // The data goes into a local buffer first, so a short record leaves the old data and voices in
    // place. The id and the sound fields have already been overwritten by then.
    std::vector<uint8_t> data(nSize);
    if (pSerializer->HasFailed() || !pSerializer->Bytes(data.data(), nSize))
        return 0;
    // The voices belong to the old data and must go with it.
    DeleteVoices();
    m_data = std::move(data);
    return 1;
}

int CWavSound::Save(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    pSerializer->Rewind();
    uint16_t nSize = GetDataSize();
    SerializeFields(pSerializer, nVersion, nSize);
    pSerializer->Bytes(m_data.data(), nSize);
    // SetData tested the size with the id of that moment; a longer id given later can still push
    // the record over the limit, and QueueRecord then refuses it.
    return QueueRecord(pWriter, nRecord, pSerializer);
}

void CWavSound::CopyFrom(const CWavSound& other)
{
    // Without this test, copying a sound onto itself would delete its voices.
    if (&other == this)
        return;
    DeleteVoices();
    m_Id.CopyFrom(other.m_Id);
    m_data = other.m_data;
    m_nDuration = other.m_nDuration;
    m_nFormat = other.m_nFormat;
    m_nRate = other.m_nRate;
    m_nChannels = other.m_nChannels;
}

bool CModSample::Assign(uint16_t nWords, const uint8_t* pData)
{
    // The limit is (64,000 + 65,535) / 2 = 64,767 words. That is 129,534 bytes, leaving 65,534 for
    // the second part; one word more would need 65,536, which no record holds.
    if (nWords > kModMaxSampleWords || (!pData && nWords))
        return false;
    const uint32_t nBytes = 2u * nWords;
    // A sample of 40,000 words has 80,000 bytes: 64,000 go into the first part and 16,000 into the
    // second. Up to 32,000 words the second part is empty.
    const uint32_t nFirst = std::min(nBytes, kModSampleFirstPartSize);
    m_nLength = nWords;
    m_first.assign(pData, pData + nFirst);
    m_second.assign(pData + nFirst, pData + nBytes);
    return true;
}

int CModBase::ParseMod(const uint8_t* pFile, uint32_t nSize)
{
    CModHeader header;
    int nChannels = 0;
    int nPatterns = 0;
    if (!ParseModHeader(pFile, nSize, header, nChannels, nPatterns))
        return 0;
    // The sample data follows the patterns: with 4 channels and 10 patterns it starts at 1,084 +
    // 10 x 4 x 256 = 11,324.
    uint64_t nAt = kModHeaderSize + static_cast<uint64_t>(nPatterns) * nChannels * kModPatternBytesPerChannel;
    // Samples are collected in locals and moved into the members after the last one has passed, so
    // a bad file leaves the bank as it was.
    CModSample samples[kModSampleCount];
    for (int i = 0; i < kModSampleCount; ++i)
    {
        const uint16_t nWords = header.GetSampleLength(i);
        // The end of the sample is tested before Assign runs, which keeps its reads inside the
        // file. The 64-bit offset can't wrap.
        if (nAt + 2u * nWords > nSize || !samples[i].Assign(nWords, pFile + nAt))
            return 0;
        nAt += 2u * nWords;
    }
    m_Header = header;
    m_nSampleCount = kModSampleCount;
    m_nChannelCount = static_cast<uint16_t>(nChannels);
    m_nMaxPatterns = static_cast<uint16_t>(nPatterns);
    for (int i = 0; i < kModSampleCount; ++i)
        m_samples[i] = std::move(samples[i]);
    return 1;
}

void CModBase::SerializeFields(CSerializer* pSerializer, int nVersion)
{
    pSerializer->Object(m_Id);
    m_Header.Serialize(pSerializer);
    pSerializer->Short(m_nSampleCount);
    // Older records end at the sample count; loading one leaves both members at the values they
    // had.
    if (nVersion >= kVersionModBaseCounts)
    {
        pSerializer->Short(m_nMaxPatterns);
        pSerializer->Short(m_nChannelCount);
    }
}

int CModBase::Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    {
        CTableRecordReader record(pDb, nRecord++, pSerializer);
        if (!record.IsPresent())
            return 0;
        SerializeFields(pSerializer, nVersion);
        // The stored sample count becomes the loop limit below, so it must not pass the 31 slots
        // of m_samples and the header.
        if (pSerializer->HasFailed() || m_nSampleCount > kModSampleCount)
            return 0;
    }
    for (int i = 0; i < m_nSampleCount; ++i)
    {
        const uint16_t nWords = m_Header.GetSampleLength(i);
        // Tested before the casts to 16 bits below: within this limit both parts fit a 16-bit
        // size.
        if (nWords > kModMaxSampleWords)
            return 0;
        const uint32_t nBytes = 2u * nWords;
        const uint32_t nFirst = std::min(nBytes, kModSampleFirstPartSize);
        std::vector<uint8_t> data(nBytes);
        // A sample of length 0 still has a record, an empty one, because Save queues the first
        // part whatever its size.
        if (!ReadBytes(pDb, nRecord, pSerializer, data.data(), static_cast<uint16_t>(nFirst)))
            return 0;
        if (nWords > kModSampleSplitWords && !ReadBytes(pDb, nRecord, pSerializer, data.data() + nFirst,
                                                        static_cast<uint16_t>(nBytes - nFirst)))
            return 0;
        m_samples[i].Assign(nWords, data.data());
    }
    return 1;
}

int CModBase::Save(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    pSerializer->Rewind();
    SerializeFields(pSerializer, nVersion);
    int nResult = QueueRecord(pWriter, nRecord, pSerializer);
    for (int i = 0; i < std::min<int>(m_nSampleCount, kModSampleCount); ++i)
    {
        const CModSample& sample = m_samples[i];
        // The results are joined with &= rather than &&, so the remaining parts are still queued
        // after a failure and the counter passes them all.
        nResult &= QueueBytes(pWriter, nRecord, pSerializer, sample.GetFirstPart());
        // Save decides on a second record by the sample's length, Load by the header's. Both agree
        // because ParseMod and Load give each sample the length its header names; code that
        // changes one must change the other.
        if (sample.GetLength() > kModSampleSplitWords)
            nResult &= QueueBytes(pWriter, nRecord, pSerializer, sample.GetSecondPart());
    }
    return nResult;
}

void CModBase::CopyFrom(const CModBase& other)
{
    if (&other == this)
        return;
    m_Header = other.m_Header;
    m_nSampleCount = other.m_nSampleCount;
    m_nChannelCount = other.m_nChannelCount;
    m_nMaxPatterns = other.m_nMaxPatterns;
    for (int i = 0; i < kModSampleCount; ++i)
        m_samples[i] = other.m_samples[i];
}

CModBase* CModBase::Clone() const
{
    CModBase* pCopy = new CModBase;
    // CopyFrom leaves out the id, so the clone still has its default id and the caller has to name
    // it, unlike a clone of CModMusic. The caller owns the copy.
    pCopy->CopyFrom(*this);
    return pCopy;
}

uint32_t CModBase::GetSampleBytes() const
{
    uint32_t nBytes = 0;
    for (int i = 0; i < std::min<int>(m_nSampleCount, kModSampleCount); ++i)
        nBytes += 2u * m_samples[i].GetLength();
    return nBytes;
}

int CModMusic::ParseMod(const uint8_t* pFile, uint32_t nSize)
{
    CModHeader header;
    int nChannels = 0;
    int nPatterns = 0;
    if (!ParseModHeader(pFile, nSize, header, nChannels, nPatterns))
        return 0;
    const uint32_t nPatternSize = static_cast<uint32_t>(nChannels) * kModPatternBytesPerChannel;
    // Only the patterns have to be present; the sample data is not checked, as it belongs to the
    // mod base. The test comes before the buffers are made and the patterns are read.
    if (kModHeaderSize + uint64_t{nPatternSize} * nPatterns > nSize)
        return 0;
    std::vector<std::vector<uint8_t>> patterns(nPatterns);
    for (int i = 0; i < nPatterns; ++i)
    {
        const uint8_t* pPattern = pFile + kModHeaderSize + i * nPatternSize;
        patterns[i].assign(pPattern, pPattern + nPatternSize);
    }
    m_Header = header;
    m_nChannelCount = static_cast<uint16_t>(nChannels);
    // Fits 16 bits, since a tag names at most 99 channels: 99 x 256 = 25,344.
    m_nPatternSize = static_cast<uint16_t>(nPatternSize);
    m_patterns = std::move(patterns);
    return 1;
}

void CModMusic::SerializeInfo(CSerializer* pSerializer, uint16_t& nPatterns)
{
    pSerializer->Object(m_Id);
    pSerializer->String(m_ModBaseId);
    pSerializer->Short(nPatterns);
    pSerializer->Short(m_nChannelCount);
    pSerializer->Short(m_nPatternSize);
}

int CModMusic::Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int)
{
    uint16_t nPatterns = 0;
    {
        CTableRecordReader record(pDb, nRecord++, pSerializer);
        if (!record.IsPresent())
            return 0;
        SerializeInfo(pSerializer, nPatterns);
        // The count is limited before it steers the pattern loop below.
        if (pSerializer->HasFailed() || nPatterns > kModMaxPatterns)
            return 0;
    }
    {
        CTableRecordReader record(pDb, nRecord++, pSerializer);
        if (!record.IsPresent() || !m_Header.Serialize(pSerializer))
            return 0;
    }
    // Each pattern is made as its record is read: the counts alone would ask for megabytes.
    m_patterns.clear();
    for (int i = 0; i < nPatterns; ++i)
    {
        std::vector<uint8_t> pattern(m_nPatternSize);
        if (!ReadBytes(pDb, nRecord, pSerializer, pattern.data(), m_nPatternSize))
            return 0;
        m_patterns.push_back(std::move(pattern));
    }
    return 1;
}

int CModMusic::Save(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int)
{
    pSerializer->Rewind();
    uint16_t nPatterns = GetPatternCount();
    SerializeInfo(pSerializer, nPatterns);
    int nResult = QueueRecord(pWriter, nRecord, pSerializer);
    pSerializer->Rewind();
    m_Header.Serialize(pSerializer);
    nResult &= QueueRecord(pWriter, nRecord, pSerializer);
    // Each pattern gets its own record, of m_nPatternSize bytes, which is the length Load asks
    // for.
    for (const std::vector<uint8_t>& pattern : m_patterns)
        nResult &= QueueBytes(pWriter, nRecord, pSerializer, pattern);
    return nResult;
}

void CModMusic::CopyFrom(const CModMusic& other)
{
    if (&other == this)
        return;
    m_Id.CopyFrom(other.m_Id);
    m_ModBaseId.Assign(other.m_ModBaseId.GetString());
    m_Header = other.m_Header;
    m_nChannelCount = other.m_nChannelCount;
    m_nPatternSize = other.m_nPatternSize;
    m_patterns = other.m_patterns;
}

CModMusic* CModMusic::Clone() const
{
    CModMusic* pCopy = new CModMusic;
    pCopy->CopyFrom(*this);
    return pCopy;
}

uint32_t CModMusic::GetDataSize() const
{
    if (m_patterns.empty())
        return 0;
    // The size of the MOD file up to its samples: 10 patterns of 4 channels give 10 x 1,024 +
    // 1,084 = 11,324.
    return static_cast<uint32_t>(m_patterns.size()) * m_nPatternSize + kModHeaderSize;
}

void CSoundTable::Clear()
{
    // Nothing that is played from the records going may play on. A game going away has let go of its
    // screen and sound manager before its tables go.
    if (m_pGame)
    {
        if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
            pScreen->StopMusic();
        if (CSoundManager* pManager = m_pGame->m_pSoundManager)
        {
            pManager->StopSounds();
            pManager->StopMusic();
        }
    }
    m_modBases.RemoveAll();
    m_modMusics.RemoveAll();
    m_wavSounds.RemoveAll();
}

int CSoundTable::PlayWavSound(const char* pId, int nVolume)
{
    // A null id, an unknown id, a table without owner and a game without sound manager all end in
    // 0.
    CWavSound* pSound = pId ? FindWavSound(pId) : nullptr;
    if (!pSound || !m_pGame || !m_pGame->m_pSoundManager)
        return 0;
    return m_pGame->m_pSoundManager->PlaySound(pSound, nVolume);
}

int CSoundTable::AddWavSound(CWavSound* pSound)
{
    return AddElement(m_wavSounds, pSound, "CSoundTable::AddWavSound: null sound");
}

int CSoundTable::AddModBase(CModBase* pBase)
{
    return AddElement(m_modBases, pBase, "CSoundTable::AddModBase: null base");
}

int CSoundTable::AddModMusic(CModMusic* pMusic)
{
    if (!pMusic)
    {
        DebugHalt("CSoundTable::AddModMusic: null music");
        return 0;
    }
    // The base has to be in the table before its music, because the maximum is raised only at this
    // moment. A base at 10 goes to 14 for a music of 14 patterns and stays at 10 for one of 8.
    // Removing a music doesn't lower it again.
    CModBase* pBase = FindModBase(pMusic->m_ModBaseId.GetString());
    if (!pBase)
        DebugHalt("CSoundTable::AddModMusic: no mod base");
    else if (pBase->m_nMaxPatterns < pMusic->GetPatternCount())
        pBase->m_nMaxPatterns = pMusic->GetPatternCount();
    return m_modMusics.Add(pMusic);
}

void CSoundTable::RemoveWavSound(CWavSound* pSound)
{
    RetireElement(m_pGame, m_wavSounds, pSound, "CSoundTable::RemoveWavSound: null sound");
}

void CSoundTable::RemoveModBase(CModBase* pBase)
{
    // Musics hold the base's id as text, not a pointer, so they aren't changed here; a later
    // FindModBase for that id looks through what is left.
    RetireElement(m_pGame, m_modBases, pBase, "CSoundTable::RemoveModBase: null base");
}

void CSoundTable::RemoveModMusic(CModMusic* pMusic)
{
    RetireElement(m_pGame, m_modMusics, pMusic, "CSoundTable::RemoveModMusic: null music");
}

int CSoundTable::Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    // The counter moves past the table record before anything can fail, as it also does in Save.
    const uint16_t nThis = nRecord++;
    if (!pDb || !pSerializer)
    {
        DebugHalt("CSoundTable::Load: no database");
        return 0;
    }
    uint16_t nBases = 0;
    uint16_t nMusics = 0;
    uint16_t nWavs = 0;
    {
        CTableRecordReader record(pDb, nThis, pSerializer);
        if (!record.IsPresent() || !pSerializer->Tag(kSoundTableTag) || !pSerializer->Short(nBases) ||
            !pSerializer->Short(nMusics) || !pSerializer->Short(nWavs))
            return 0;
    }
    // The order must be that of Save, since the records carry on from one list to the next. The &&
    // stops at the first failed list: the counter would then point into the middle of an element.
    // Elements are appended to those already in the table, so several worlds can share it.
    return LoadList(m_modBases, nBases, pDb, nRecord, pSerializer, nVersion) &&
                   LoadList(m_modMusics, nMusics, pDb, nRecord, pSerializer, nVersion) &&
                   LoadList(m_wavSounds, nWavs, pDb, nRecord, pSerializer, nVersion)
               ? 1
               : 0;
}

void CModMusic::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (pPackage)
        VisitIdString(pPackage, kRefModBase, m_ModBaseId);
}
