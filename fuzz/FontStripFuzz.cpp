// A font strip record (3010-3014 of the interface database) as the game loads its faces from it, then text
// measured, wrapped and drawn in each face with every character code.
#include "engine/base/GameString.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "fuzz/FuzzSupport.h"

#include <memory>
#include <string>

namespace
{

constexpr uint16_t kFirstStripRecord = 3010;
constexpr uint16_t kLastStripRecord = 3014;
constexpr int kTextWidth = 200;
constexpr int kTextHeight = 120;

// The kit's strip records, one seed each.
std::vector<fuzz::Bytes> KitStrips()
{
    std::vector<fuzz::Bytes> seeds;
    CGame& game = fuzz::KitGame();
    for (uint16_t nRecord = kFirstStripRecord; nRecord <= kLastStripRecord; ++nRecord)
    {
        std::unique_ptr<CMemBlock> pRecord(game.m_InterfaceDb.ReadRecord(nRecord));
        if (pRecord)
            seeds.emplace_back(pRecord->GetData(), pRecord->GetData() + pRecord->GetSize());
    }
    return seeds;
}

// Every code from 1 to 255, with a carriage return and blanks for the wrapping.
std::string EveryCharacter()
{
    std::string text;
    for (int c = 1; c < 256; ++c)
        text.push_back(c == '\n' ? ' ' : static_cast<char>(c));
    return text;
}

// The game's faces read from a database whose strip records all hold the input, and back to the kit's
// interface database afterwards: other targets share the game.
class CStripDatabase
{
public:
    explicit CStripDatabase(CGame& game) : m_game(game) {}
    ~CStripDatabase()
    {
        m_game.m_InterfaceDb.Close();
        m_game.m_InterfaceDb.Open(kInterfaceDatabaseName);
        m_game.m_pGameFont->CreateFaces(&m_game);
    }

    bool Open(const uint8_t* pData, size_t nSize)
    {
        CPdbWriter writer;
        writer.Init(&m_game);
        writer.SetHeader("FuzzFont", "DATA", "VrLm", false, false);
        for (uint16_t nRecord = kFirstStripRecord; nRecord <= kLastStripRecord; ++nRecord)
            writer.AddRecordData(nRecord, pData, static_cast<uint32_t>(nSize));
        if (!writer.Write("FuzzFont"))
            return false;
        m_game.m_InterfaceDb.Close();
        return m_game.m_InterfaceDb.Open("FuzzFont") != 0;
    }

private:
    CGame& m_game;
};

} // namespace

VELMORAN_FUZZ_TARGET(font_strip, KitStrips)
{
    CGame& game = fuzz::KitGame();
    CStripDatabase database(game);
    if (!database.Open(pData, nSize))
        return;
    CGameFont& font = *game.m_pGameFont;
    font.CreateFaces(&game);
    static const std::string text = EveryCharacter();
    for (int nFace = 0; nFace < CGameFont::kFaceCount; ++nFace)
    {
        font.SetFont(nFace, 0xFFFFFF, 0x000000);
        int nWidest = 0;
        int nLines = 0;
        font.MeasureText(text.c_str(), kTextWidth, nWidest, nLines);
        CGameString wrapped;
        font.WrapText(text.c_str(), kTextWidth, wrapped);
        font.DrawText(0, 0, kTextWidth, kTextHeight, text.c_str(), 0, false, nullptr, nullptr);
        font.DrawText(0, 0, kTextWidth, kTextHeight, text.c_str(),
                      CGameFont::kSingleLine | CGameFont::kAlignRight, false, nullptr, nullptr);
    }
}
