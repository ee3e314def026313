// Drawing text: 1,000 wrapped lines a round through the game font onto the surface.
#include "engine/base/PdbWriter.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int kLines = 1000;
constexpr int kLinesPerBox = 10;

// A strip for the glyph table: glyph pixels cycle through the three shades and one palette colour.
std::vector<uint8_t> StripBytes(const CGlyphTable& table)
{
    // The strip must reach the furthest end of a glyph, so its width is the largest m_nEndX in the
    // table.
    int nWidth = 0;
    for (int i = 0; i < table.m_nCount; ++i)
        nWidth = std::max<int>(nWidth, table.m_pEntries[i].m_nEndX);
    const size_t nPixels = static_cast<size_t>(nWidth) * table.m_nHeight;
    // Layout: 8 header bytes, one byte a pixel, a padding byte if the pixel count is odd, then
    // five 2-byte colours. With 909 pixels the palette starts at 918 and the strip is 928 bytes
    // long.
    const size_t nPalette = 8 + nPixels + (nPixels & 1);
    std::vector<uint8_t> bytes(nPalette + 2 * 5, 0);
    // The width is stored low byte first: 300 becomes 0x2C, 0x01. The height takes a single byte,
    // and byte 6 is the number of palette entries.
    bytes[2] = static_cast<uint8_t>(nWidth);
    bytes[3] = static_cast<uint8_t>(nWidth >> 8);
    bytes[4] = table.m_nHeight;
    bytes[6] = 5;
    // Gives 0, 2, 4, 1, 3 over and over, so all five palette entries are used.
    for (size_t i = 0; i < nPixels; ++i)
        bytes[8 + i] = static_cast<uint8_t>(i * 7 % 5);
    for (size_t i = nPalette; i < bytes.size(); ++i)
        bytes[i] = 0x5A;
    return bytes;
}

// A game over a temporary data folder whose interface database holds the five strips.
class TextGame
{
public:
    TextGame()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmoran-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_folder = pattern;
        setenv("VELMORAN_DATA_DIR", m_folder.c_str(), 1);
        m_game.Init(0);
        CPdbWriter writer;
        writer.Init(&m_game);
        writer.SetHeader(kInterfaceDatabaseName, "VrLD", "VrLm", false, false);
        // Keeps the strips alive until Write. When the outer vector grows, the inner ones are
        // moved and their bytes stay at the same address, so the pointers given to the writer
        // hold.
        std::vector<std::vector<uint8_t>> strips;
        // Relies on the strip ids being consecutive from small to huge, each with a glyph table,
        // since the result of FindGlyphTable is dereferenced directly.
        for (uint16_t nRecord = kFontStripSmall; nRecord <= kFontStripHuge; ++nRecord)
        {
            strips.push_back(StripBytes(*FindGlyphTable(nRecord)));
            writer.AddRecordData(nRecord, strips.back().data(), static_cast<uint32_t>(strips.back().size()));
        }
        writer.Write(kInterfaceDatabaseName);
        // The database can be opened only once it is written, and the faces are created after
        // that, when the strips can be read.
        m_game.m_InterfaceDb.Open(kInterfaceDatabaseName);
        m_game.m_pGameFont->CreateFaces(&m_game);
    }
    ~TextGame()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    CGame m_game;

private:
    std::filesystem::path m_folder;
};

void BM_DrawTextLines(benchmark::State& state)
{
    TextGame game;
    CGameFont& font = *game.m_game.m_pGameFont;
    // Chosen before measuring, because where the lines wrap depends on the font.
    font.SetFont(1, 0xFFFFFF, 0x000000);
    // Enough words for kLinesPerBox wrapped lines in a 370-pixel box.
    std::string text;
    while (true)
    {
        text += "The quick brown fox jumps over the lazy dog near the old mill. ";
        int nWidest = 0;
        int nLines = 0;
        font.MeasureText(text.c_str(), 370, nWidest, nLines);
        if (nLines >= kLinesPerBox)
            break;
    }
    for (auto _ : state)
    {
        for (int nDrawn = 0; nDrawn < kLines; nDrawn += kLinesPerBox)
        {
            // The box is 375 - 5 = 370 pixels wide, the width the text was measured for, and ten
            // line heights tall. 100 such calls make up the 1,000 lines counted per iteration.
            const int nCount = font.DrawText(5, 5, 375, 5 + kLinesPerBox * font.GetHeight(), text.c_str(), 0,
                                             false, nullptr, nullptr);
            benchmark::DoNotOptimize(nCount);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_DrawTextLines)->Unit(benchmark::kMillisecond);

} // namespace
