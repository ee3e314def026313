// The sound records of a world played through the game's sound manager into the platform's sound kit.
// The first byte picks what the rest is: with its lowest bit clear, a WAV record as the interface database
// keeps its sounds; with it set, the records of a sound table (mod bases, mod musics, wav sounds), each
// given as a 16-bit little-endian length and its bytes, read for the world format that bits 1-2 pick.
#include "engine/base/FileSystem.h"
#include "engine/base/PdbFile.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/SoundManager.h"
#include "engine/world/SoundTable.h"
#include "engine/world/World.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

namespace
{

constexpr uint8_t kTableRecords = 1;
constexpr const char* kDatabaseName = "FuzzSound";
constexpr uint16_t kFirstRecordId = 1;
constexpr int kVersions[] = {kWorldFormatVersion, kVersionWavAligned - 1, kVersionModBaseCounts - 1};
// The table record: tag, then three 16-bit counts aligned to 2.
constexpr uint32_t kTableRecordSize = 8;
// Wav sounds kept from a kit table in a seed.
constexpr int kSeedWavSounds = 2;

// A game with only what the sound manager and the sound table need, its kit open for the whole process as
// in the game.
struct SoundPlayer
{
    SoundPlayer()
    {
        fuzz::UseKitDataFolder();
        game.m_pFileSystem = new CFileSystem;
        db.Init(&game);
        manager.Init(&game, platform::SoundKit::Create());
    }

    CGame game;
    CPdbFile db;
    CSoundManager manager;
};

SoundPlayer& ThePlayer()
{
    static SoundPlayer* pPlayer = new SoundPlayer;
    return *pPlayer;
}

void Put16(fuzz::Bytes& out, uint32_t n)
{
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
}

// The records of an input; a length past the input's end takes what is left.
std::vector<fuzz::Bytes> SplitRecords(const uint8_t* pData, size_t nSize)
{
    std::vector<fuzz::Bytes> records;
    size_t at = 0;
    while (nSize - at >= 2)
    {
        const size_t nLength = std::min<size_t>(pData[at] | pData[at + 1] << 8, nSize - at - 2);
        at += 2;
        records.emplace_back(pData + at, pData + at + nLength);
        at += nLength;
    }
    return records;
}

void Put32(fuzz::Bytes& out, uint32_t n)
{
    Put16(out, n & 0xFFFF);
    Put16(out, n >> 16);
}

// A mono 22,050 Hz ADPCM WAV of two blocks, for the decoders that SDL picks by the format code: its
// "fmt " chunk holds the format's extra fields, each block a header for its first samples and nibbles of
// one step each.
fuzz::Bytes MakeAdpcmWav(uint16_t nFormat, const fuzz::Bytes& extra, const fuzz::Bytes& blockHeader,
                         uint16_t nBlockAlign, uint16_t nSamplesPerBlock)
{
    constexpr uint32_t kRate = 22050;
    constexpr int kBlocks = 2;
    fuzz::Bytes fmt;
    Put16(fmt, nFormat);
    Put16(fmt, 1);
    Put32(fmt, kRate);
    Put32(fmt, kRate * nBlockAlign / nSamplesPerBlock);
    Put16(fmt, nBlockAlign);
    Put16(fmt, 4);
    Put16(fmt, static_cast<uint32_t>(extra.size()));
    fmt.insert(fmt.end(), extra.begin(), extra.end());
    fuzz::Bytes data;
    for (int i = 0; i < kBlocks; ++i)
    {
        data.insert(data.end(), blockHeader.begin(), blockHeader.end());
        for (size_t n = blockHeader.size(); n < nBlockAlign; ++n)
            data.push_back(static_cast<uint8_t>(0x17 * n + 0x31 * i));
    }
    fuzz::Bytes wav{'R', 'I', 'F', 'F'};
    Put32(wav, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(wav, static_cast<uint32_t>(fmt.size()));
    wav.insert(wav.end(), fmt.begin(), fmt.end());
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    Put32(wav, static_cast<uint32_t>(data.size()));
    wav.insert(wav.end(), data.begin(), data.end());
    return wav;
}

// IMA ADPCM: a block header of the first sample and a step index; the samples per block as extra.
fuzz::Bytes MakeImaAdpcmWav()
{
    constexpr uint16_t kBlockAlign = 36;
    constexpr uint16_t kSamplesPerBlock = (kBlockAlign - 4) * 2 + 1;
    fuzz::Bytes extra;
    Put16(extra, kSamplesPerBlock);
    return MakeAdpcmWav(0x11, extra, {0x00, 0x10, 20, 0}, kBlockAlign, kSamplesPerBlock);
}

// MS ADPCM: a block header of a predictor, a step and the first two samples; the samples per block and
// the seven standard coefficient pairs as extra.
fuzz::Bytes MakeMsAdpcmWav()
{
    constexpr uint16_t kBlockAlign = 32;
    constexpr uint16_t kSamplesPerBlock = (kBlockAlign - 7) * 2 + 2;
    constexpr int16_t kCoefficients[] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
    fuzz::Bytes extra;
    Put16(extra, kSamplesPerBlock);
    Put16(extra, static_cast<uint32_t>(std::size(kCoefficients) / 2));
    for (int16_t n : kCoefficients)
        Put16(extra, static_cast<uint16_t>(n));
    return MakeAdpcmWav(2, extra, {1, 0x20, 0, 0x00, 0x04, 0x00, 0x02}, kBlockAlign, kSamplesPerBlock);
}

fuzz::Bytes InterfaceSoundInput(const uint8_t* pWav, size_t nSize)
{
    fuzz::Bytes input;
    input.reserve(nSize + 1);
    input.push_back(0);
    input.insert(input.end(), pWav, pWav + nSize);
    return input;
}

fuzz::Bytes JoinRecords(uint8_t nMode, const std::vector<fuzz::Bytes>& records)
{
    fuzz::Bytes input{nMode};
    for (const fuzz::Bytes& record : records)
    {
        Put16(input, static_cast<uint32_t>(record.size()));
        input.insert(input.end(), record.begin(), record.end());
    }
    return input;
}

// A database of the records, with ids counting from kFirstRecordId, in the data folder.
bool WriteDatabase(const std::vector<fuzz::Bytes>& records)
{
    CPdbHeader header;
    std::memcpy(header.m_creator, kPdbDefaultCreator, 4);
    header.m_nRecordCount = static_cast<uint16_t>(records.size());
    fuzz::Bytes file(kPdbHeaderSize + kPdbEntrySize * records.size());
    header.Encode(file.data());
    for (size_t i = 0; i < records.size(); ++i)
    {
        CPdbRecordEntry entry;
        entry.m_nOffset = static_cast<uint32_t>(file.size());
        const uint16_t nId = static_cast<uint16_t>(kFirstRecordId + i);
        entry.m_uniqueId[1] = static_cast<uint8_t>(nId >> 8);
        entry.m_uniqueId[2] = static_cast<uint8_t>(nId);
        entry.Encode(&file[kPdbHeaderSize + kPdbEntrySize * i]);
        file.insert(file.end(), records[i].begin(), records[i].end());
    }
    return fuzz::WriteDataFile(std::string(kDatabaseName) + ".pdb", file.data(), file.size());
}

void PlayInterfaceSound(SoundPlayer& player, const uint8_t* pData, size_t nSize)
{
    CWavSound sound;
    if (!sound.SetData(pData, static_cast<uint32_t>(nSize)))
        return;
    player.manager.PlaySound(&sound, kMaxVolumeStep);
    player.manager.PlaySoundLooped(&sound, kMaxVolumeStep / 2);
    player.manager.StopSounds();
}

void PlayTable(SoundPlayer& player, int nVersion, const uint8_t* pData, size_t nSize)
{
    const std::vector<fuzz::Bytes> records = SplitRecords(pData, nSize);
    if (records.empty() || records.size() > UINT16_MAX - kFirstRecordId || !WriteDatabase(records) ||
        !player.db.Open(kDatabaseName))
        return;
    CSoundTable& sounds = player.game.m_sounds;
    CSerializer serializer(&player.game);
    uint16_t nRecord = kFirstRecordId;
    sounds.Load(&player.db, nRecord, &serializer, nVersion);
    player.db.Close();
    for (int i = 0; i < sounds.GetWavSounds().GetCount(); ++i)
    {
        player.manager.PlaySound(sounds.GetWavSounds().GetAt(i), kMaxVolumeStep);
        player.manager.PlaySoundLooped(sounds.GetWavSounds().GetAt(i), kMaxVolumeStep / 2);
    }
    for (int i = 0; i < sounds.GetModMusics().GetCount(); ++i)
        player.manager.PlayMusic(sounds.GetModMusics().GetAt(i));
    player.manager.StopSounds();
    player.manager.StopMusic();
    sounds.Clear();
}

// The records of the kit database's sound table, its table record first, with at most nMaxWavs of its wav
// sounds; empty when the database holds no sound table.
std::vector<fuzz::Bytes> KitSoundTable(SoundPlayer& player, const char* pName, int nMaxWavs)
{
    CPdbFile& db = player.db;
    if (!db.Open(pName))
        return {};
    CSerializer serializer(&player.game);
    std::vector<fuzz::Bytes> records;
    for (int i = 0; i < db.GetRecordCount() && records.empty(); ++i)
    {
        const uint16_t nFirst = db.GetRecordId(i);
        std::unique_ptr<CMemBlock> pTable(db.ReadRecord(nFirst));
        if (!pTable || pTable->GetSize() < kTableRecordSize || pTable->GetData()[0] != kSoundTableTag)
            continue;
        CSoundTable table;
        uint16_t nEnd = nFirst;
        if (!table.Load(&db, nEnd, &serializer, kWorldFormatVersion))
            continue;
        uint16_t nBases = static_cast<uint16_t>(table.GetModBases().GetCount());
        uint16_t nMusics = static_cast<uint16_t>(table.GetModMusics().GetCount());
        uint16_t nWavs = static_cast<uint16_t>(std::min(table.GetWavSounds().GetCount(), nMaxWavs));
        serializer.CreateForWrite(kTableRecordSize);
        uint8_t nTag = kSoundTableTag;
        serializer.Byte(nTag);
        serializer.Short(nBases);
        serializer.Short(nMusics);
        serializer.Short(nWavs);
        records.emplace_back(serializer.GetData(), serializer.GetData() + serializer.GetSize());
        const int nKept = nEnd - nFirst - 1 - (table.GetWavSounds().GetCount() - nWavs);
        for (int nId = nFirst + 1; nId <= nFirst + nKept; ++nId)
        {
            std::unique_ptr<CMemBlock> pRecord(db.ReadRecord(static_cast<uint16_t>(nId)));
            if (pRecord)
                records.emplace_back(pRecord->GetData(), pRecord->GetData() + pRecord->GetSize());
        }
    }
    db.Close();
    return records;
}

std::vector<fuzz::Bytes> SoundSeeds()
{
    SoundPlayer& player = ThePlayer();
    std::vector<fuzz::Bytes> seeds;
    if (player.db.Open("VelmoranData"))
    {
        for (int i = 0; i < kUiSoundCount; ++i)
        {
            std::unique_ptr<CMemBlock> pRecord(
                player.db.ReadRecord(static_cast<uint16_t>(kFirstUiSoundRecordId + i)));
            if (!pRecord)
                continue;
            seeds.push_back(InterfaceSoundInput(pRecord->GetData(), pRecord->GetSize()));
        }
        player.db.Close();
    }
    for (const fuzz::Bytes& wav : {MakeImaAdpcmWav(), MakeMsAdpcmWav()})
        seeds.push_back(InterfaceSoundInput(wav.data(), wav.size()));
    for (const char* pName : {"VelmoranMusic", "VelmoranSound"})
    {
        const std::vector<fuzz::Bytes> records = KitSoundTable(player, pName, kSeedWavSounds);
        if (!records.empty())
            seeds.push_back(JoinRecords(kTableRecords, records));
    }
    return seeds;
}

} // namespace

VELMORAN_FUZZ_TARGET(sound_records, SoundSeeds)
{
    if (nSize == 0)
        return;
    SoundPlayer& player = ThePlayer();
    const uint8_t nMode = pData[0];
    if (nMode & kTableRecords)
    {
        const int nVersion = kVersions[(nMode >> 1) % std::size(kVersions)];
        PlayTable(player, nVersion, pData + 1, nSize - 1);
    }
    else
    {
        PlayInterfaceSound(player, pData + 1, nSize - 1);
    }
}
