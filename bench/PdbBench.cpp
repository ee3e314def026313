// Writing and reading back a world-sized database: 1,000 records, 5 MB in all.
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kRecords = 1000;
// Integer division: 5,242,880 / 1,000 gives 5,242 bytes, so the records add up to 5,242,000 bytes
// and the remainder of 880 is dropped.
constexpr uint32_t kRecordSize = 5 * 1024 * 1024 / kRecords;
constexpr uint16_t kFirstId = 4000;

// A game whose data folder is a fresh temporary folder, removed again at the end.
class TempGame
{
public:
    TempGame()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmoran-bench-XXXXXX").string();
        // mkdtemp writes the generated name over the X's, so it needs the string's own writable
        // buffer; m_folder takes the name only once the folder exists.
        if (mkdtemp(pattern.data()))
            m_folder = pattern;
        // Set before Init, so the variable already names the temporary folder when the game starts
        // up; the 1 replaces a value inherited from the shell.
        setenv("VELMORAN_DATA_DIR", m_folder.c_str(), 1);
        m_game.Init(0);
    }
    ~TempGame()
    {
        // With an error code, remove_all reports file errors instead of throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    CGame m_game;

private:
    std::filesystem::path m_folder;
};

std::vector<uint8_t> RecordBytes()
{
    std::vector<uint8_t> bytes(kRecordSize);
    // 31 is odd, so the bytes run through all 256 values before they repeat: 7, 38, 69 and so on,
    // with 255 at index 8 wrapping to 30 at index 9.
    for (uint32_t i = 0; i < kRecordSize; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    return bytes;
}

bool WriteDatabase(CGame& game, const std::vector<uint8_t>& record)
{
    CPdbWriter writer;
    writer.Init(&game);
    writer.SetHeader("bench", "VrLW", "VrLm", false, false);
    // Ids run from 4000 to 4999; ReadDatabase asks for the same range, so the two loops must
    // change together.
    for (int i = 0; i < kRecords; ++i)
        writer.AddRecordData(kFirstId + i, record.data(), kRecordSize);
    return writer.Write("bench") == 1;
}

bool ReadDatabase(CGame& game)
{
    CPdbFile reader;
    reader.Init(&game);
    if (!reader.Open("bench"))
        return false;
    for (int i = 0; i < kRecords; ++i)
    {
        // The block belongs to the caller; the unique_ptr frees it on each pass, so one record at
        // a time is held here.
        std::unique_ptr<CMemBlock> pBlock(reader.ReadRecord(kFirstId + i));
        if (!pBlock)
            return false;
        benchmark::DoNotOptimize(pBlock->GetData()[0]);
    }
    return true;
}

void BM_PdbWrite(benchmark::State& state)
{
    TempGame temp;
    const std::vector<uint8_t> record = RecordBytes();
    for (auto _ : state)
    {
        if (!WriteDatabase(temp.m_game, record))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kRecords} * kRecordSize);
}

void BM_PdbReadAll(benchmark::State& state)
{
    TempGame temp;
    if (!WriteDatabase(temp.m_game, RecordBytes()))
        state.SkipWithError("write failed");
    // The file is written once before the loop, so the times cover opening and reading only.
    for (auto _ : state)
    {
        if (!ReadDatabase(temp.m_game))
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kRecords} * kRecordSize);
}

void BM_PdbWriteAndReadBack(benchmark::State& state)
{
    TempGame temp;
    const std::vector<uint8_t> record = RecordBytes();
    for (auto _ : state)
    {
        // The read runs only after a successful write. The byte count below takes the database
        // once, though each iteration moves it both ways.
        if (!WriteDatabase(temp.m_game, record) || !ReadDatabase(temp.m_game))
            state.SkipWithError("write or read failed");
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kRecords} * kRecordSize);
}

} // namespace

BENCHMARK(BM_PdbWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdbReadAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdbWriteAndReadBack)->Unit(benchmark::kMillisecond);
