#pragma once
#include <cstdint>
#include <vector>

class CGame;
class CGameString;
class CMemBlock;
class CPdbFile;
class CSurface;

// Font strip records of the interface database: every glyph of a face side by side in one PAL picture.
constexpr uint16_t kFontStripSmall = 3010;  // 15 pixels high
constexpr uint16_t kFontStripTitle = 3011;  // 16 pixels high; digits, letters and a few signs
constexpr uint16_t kFontStripMedium = 3012; // 18 pixels high
constexpr uint16_t kFontStripLarge = 3013;  // 20 pixels high
constexpr uint16_t kFontStripHuge = 3014;   // 26 pixels high

// Strip pixel indices 1, 2 and 3 stand for the three shades of the font; 0 is transparent and any other
// index is the strip palette's own colour.
constexpr uint8_t kGlyphShadeCount = 3;

// The longest run of characters handed to the surface at once; longer lines are drawn in pieces.
constexpr int kGlyphRunMaxLength = 999;

// A code without an entry uses the strip's first columns.
constexpr uint16_t kMissingGlyphStartX = 0;
constexpr uint16_t kMissingGlyphEndX = 5;

// One glyph of a strip: its columns are start x .. end x - 1 over all rows of the strip.
struct CGlyphEntry
{
    uint8_t m_nCode;
    uint16_t m_nStartX;
    uint16_t m_nEndX;
};

// The built-in glyph table of one strip record. Our strips keep columns 0-4 blank (the glyph of every code
// without an entry) and pack the glyphs from column 5 in code order.
struct CGlyphTable
{
    uint16_t m_nRecord;
    uint8_t m_nHeight;
    const CGlyphEntry* m_pEntries;
    int m_nCount;
};

// The glyph table of a strip record; null for a record that is not a font strip.
const CGlyphTable* FindGlyphTable(uint16_t nRecord);
// The small-screen device kinds: the phone faces, narrower margins and bullets.
bool IsSmallScreenDeviceKind(int32_t nKind);
// The large-screen device kinds: the largest faces.
bool IsLargeScreenDeviceKind(int32_t nKind);

// One face: a strip picture and, for every character code, where its glyph starts and how wide it is.
class CFontFace
{
public:
    CFontFace();
    ~CFontFace();
    CFontFace(const CFontFace&) = delete;
    CFontFace& operator=(const CFontFace&) = delete;

    // Glyph x[c] = start x[c] and glyph width[c] = end x[c] - start x[c] (0 when end x is not after
    // start x) for every code.
    void Setup(uint16_t nRecord, CPdbFile* pDatabase, const uint16_t startX[256], const uint16_t endX[256],
               uint8_t nHeight);
    // Reads the strip record when none is held. A record that is not a whole PAL picture, or whose pixels
    // name colours its palette does not hold, leaves the face without a strip.
    void LoadStrip();
    void UnloadStrip();

    // Stored picture data of the strip (a PAL picture), or null when not loaded.
    const uint8_t* GetStrip() const { return m_pStrip; }
    uint16_t GetRecordNumber() const { return m_nRecordNumber; }
    uint16_t GetGlyphX(uint8_t c) const { return m_glyphX[c]; }
    uint8_t GetGlyphWidth(uint8_t c) const { return m_glyphWidth[c]; }
    uint8_t GetHeight() const { return m_nHeight; }

private:
    CMemBlock* m_pStripRecord = nullptr; // owned; the database record once loaded
    uint16_t m_nRecordNumber = 0;
    CPdbFile* m_pDatabase = nullptr;
    const uint8_t* m_pStrip = nullptr; // the record's data; null when not loaded
    uint16_t m_glyphX[256];
    uint8_t m_glyphWidth[256];
    uint8_t m_nHeight = 0; // line height
};

// One line of text as the surface draws it: glyphs from (x, y) to the right, each followed by one
// pixel of space; strip index 1, 2, 3 in shade 0, 1, 2.
class CGlyphRun
{
public:
    CGlyphRun() = default;
    ~CGlyphRun() = default;

    const CFontFace* m_pFace = nullptr;
    uint16_t m_nShade0 = 0;
    uint16_t m_nShade1 = 0;
    uint16_t m_nShade2 = 0;
    int16_t m_nX = 0; // surface position of the line's top-left corner
    int16_t m_nY = 0;
    const char* m_pText = nullptr; // NUL-terminated
};

// A colour pair with its three shades.
struct CShadeEntry
{
    uint32_t m_nForeground;
    uint32_t m_nBackground;
    uint16_t m_nShade0;
    uint16_t m_nShade1;
    uint16_t m_nShade2;
    uint16_t m_nSpare;
};

// Every colour pair drawn with so far; entries are never removed.
class CShadeCache
{
public:
    explicit CShadeCache(uint32_t nGrowStep);

    void Add(const CShadeEntry& entry);
    uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
    const CShadeEntry& GetAt(uint32_t i) const { return m_entries[i]; }
    void Clear();

private:
    uint32_t m_nGrowStep;
    std::vector<CShadeEntry> m_entries;
};

// The game's text: measuring, wrapping and drawing in three faces onto the surface. A carriage return
// ends a line; a line feed ends a line and the text block. Colours hold red in bits 0-7, green in bits
// 8-15 and blue in bits 16-23.
class CGameFont
{
public:
    static constexpr int kFaceCount = 3;
    // DrawText flags
    static constexpr int kSingleLine = 1; // no wrapping: only the part that fits
    static constexpr int kAlignRight = 2;
    static constexpr int kAlignCenter = 4;

    CGameFont();
    ~CGameFont();
    CGameFont(const CGameFont&) = delete;
    CGameFont& operator=(const CGameFont&) = delete;

    // Builds the three faces of the game's device kind over its interface database and loads their
    // strips; the current face becomes face 1.
    void CreateFaces(CGame* pGame);
    // Face index 0..2 (face 2 on device kinds 9, 10, 14 and 15 whatever the index); another index keeps
    // the current face.
    void SetFont(int nFace, uint32_t nForeground, uint32_t nBackground);
    void SetForeground(uint32_t nColour);
    void SetBackground(uint32_t nColour);
    void UpdateShades();

    int GetHeight() const;
    int GetCharWidth(char c) const;
    // Width of the text's first line, up to 1,000 pixels.
    int GetTextWidth(const char* pText) const;
    // The end of the line that begins at nStart: the position of its '\r' or '\n' (bPageEnd true for
    // '\n'), of the blank where it breaks, or of the first character that does not fit. Each character
    // costs its glyph width + 1; a line fits while its glyphs, without the last one's spacing, do. When
    // breaking at blanks finds no blank after nStart, the word is broken before the character that does not
    // fit (after the first character when not even that one fits).
    int FitLine(const char* pText, int nStart, int nWidth, int& nLineWidth, bool bBreakAtBlanks,
                bool& bPageEnd) const;
    // Widest line + 1 and the number of lines of the text wrapped to the width.
    void MeasureText(const char* pText, int nWidth, int& nWidest, int& nLines) const;
    // Draws the text wrapped into the box, line by line, until the text, a '\n' or the box ends. Returns
    // the number of lines begun; nEnd (may be null) receives where the rest of the text begins and nLineX
    // (may be null) the x of the last line.
    int DrawText(int nLeft, int nTop, int nRight, int nBottom, const char* pText, int nFlags,
                 bool bMeasureOnly, int* pEnd, int* pLineX);
    // True when DrawText shows the whole text in the box: no line is left out below it.
    bool FitsBox(int nLeft, int nTop, int nRight, int nBottom, const char* pText);
    int DrawTextCentered(int nLeft, int nTop, int nRight, int nBottom, const char* pText, bool bMeasureOnly,
                         int* pEnd, int* pLineX);
    // The text with a carriage return at each wrap; lines keep their own '\r' or '\n'.
    void WrapText(const char* pText, int nWidth, CGameString& out) const;
    void SetLineSpacing(int nPixels) { m_nLineSpacing = nPixels; }
    void ResetLineSpacing() { m_nLineSpacing = m_nSavedLineSpacing; }
    void LoadFaceStrip(int nFace);
    void UnloadFaceStrip(int nFace);

    const CFontFace* GetFace(int nFace) const;
    const CFontFace* GetCurrentFace() const { return m_pCurrentFace; }
    uint16_t GetShade(int n) const { return m_shades[n]; }
    const CShadeCache& GetShadeCache() const { return m_ShadeCache; }

private:
    int GlyphWidth(char c) const;
    void CopyShadesToRun();
    void DrawLine(int x, int y, const char* pText, int nStart, int nEnd);

    CFontFace* m_pFaces[kFaceCount] = {};
    CFontFace* m_pCurrentFace = nullptr;
    uint32_t m_nForeground = 0;
    uint32_t m_nBackground = 0;
    uint16_t m_shades[kGlyphShadeCount] = {};
    CGame* m_pGame = nullptr;
    CSurface* m_pSurface = nullptr;
    CShadeCache m_ShadeCache{4};
    int m_nLineSpacing = 0; // extra pixels between lines
    int m_nSavedLineSpacing = 0;
    char m_runText[kGlyphRunMaxLength + 1] = {};
    CGlyphRun m_GlyphRun;
};
