/*
 * Lays out text in bitmap faces and draws it onto the game's surface. CreateFaces has to run
 * first: it picks three faces for the device kind, fills in their glyph columns and loads their
 * strip pictures. SetFont then chooses a face and a colour pair, whose three blended shades are
 * cached and copied into the shared glyph run. FitLine decides where each line ends, and
 * measuring, wrapping and drawing all step through the text with it, so they agree on the breaks.
 * Drawing copies each line into the run's text buffer and passes the run to the surface.
 */
#include "engine/imaging/GameFont.h"

#include "engine/base/GameString.h"
#include "engine/base/PdbFile.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{

// The strips of faces 0, 1 and 2 by device kind.
struct CFaceSet
{
    // Indexed by the face number given to SetFont.
    uint16_t m_records[CGameFont::kFaceCount];
};

// Face 0 is the title strip in all three sets; only faces 1 and 2 grow with the screen: 15 and 18
// pixels here, 20 and 26 on large screens, 18 and 20 otherwise.
constexpr CFaceSet kPhoneFaces = {{kFontStripTitle, kFontStripSmall, kFontStripMedium}};
constexpr CFaceSet kLargeScreenFaces = {{kFontStripTitle, kFontStripLarge, kFontStripHuge}};
constexpr CFaceSet kDefaultFaces = {{kFontStripTitle, kFontStripMedium, kFontStripLarge}};

const CFaceSet& FacesForDeviceKind(int32_t nKind)
{
    if (IsSmallScreenDeviceKind(nKind))
        return kPhoneFaces;
    return IsLargeScreenDeviceKind(nKind) ? kLargeScreenFaces : kDefaultFaces;
}

// Device kinds that draw every text in face 2.
bool UsesLargestFaceOnly(int32_t nKind)
{
    // These are all large-screen kinds, so face 2 is the 26-pixel strip. Kind 11 is large-screen
    // as well but keeps the face asked for.
    return nKind == 9 || nKind == 10 || nKind == 14 || nKind == 15;
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

int SkipBlanks(const char* pText, int nPos)
{
    // Stops at the terminating NUL too, so a position at the end of the text is allowed.
    while (pText[nPos] == ' ')
        ++nPos;
    return nPos;
}

// A whole PAL picture whose pixels other than the shade indices 0-3 lie inside its palette.
bool IsUsableStrip(const uint8_t* pData, uint32_t nSize)
{
    // The size test comes before the header is read, so a record shorter than a header is turned
    // away first.
    if (!pData || nSize < kPictureHeaderSize || PictureBlobType(pData) != kPictureKindPal)
        return false;
    // The size the picture claims must fit in the record before the loop below walks its pixels.
    const uint64_t nNeeded = PictureBlobSize(pData);
    if (nNeeded == 0 || nNeeded > nSize)
        return false;
    const uint32_t nPixels = static_cast<uint32_t>(PictureBlobWidth(pData)) * PictureBlobHeight(pData);
    const uint32_t nEntries = CPictureHeaderRef(const_cast<uint8_t*>(pData)).GetEntryCount();
    const uint8_t* pPixels = PictureBlobPixels(pData);
    for (uint32_t i = 0; i < nPixels; ++i)
    {
        // With a palette of 10 entries, pixel 9 passes and pixel 10 fails. Indices 0-3 pass
        // whatever the palette holds, since they are transparent or replaced by a shade.
        if (pPixels[i] > kGlyphShadeCount && pPixels[i] >= nEntries)
            return false;
    }
    return true;
}

// One channel of a shade: f + (b - f) * nWeight / 256, truncated toward zero.
int ShadeChannel(uint32_t nForeground, uint32_t nBackground, int nShift, int nWeight)
{
    const int f = static_cast<int>((nForeground >> nShift) & 0xFF);
    const int b = static_cast<int>((nBackground >> nShift) & 0xFF);
    // With f = 200, b = 100 and weight 83 this is 200 + (-8300 / 256) = 200 - 32 = 168. The int
    // conversions above let b - f go negative.
    return f + (b - f) * nWeight / 256;
}

uint16_t Shade(uint32_t nForeground, uint32_t nBackground, int nWeight)
{
    // The shifts 0, 8 and 16 pick red, green and blue. Weight 0 gives the foreground itself.
    return RgbTo565(ShadeChannel(nForeground, nBackground, 0, nWeight),
                    ShadeChannel(nForeground, nBackground, 8, nWeight),
                    ShadeChannel(nForeground, nBackground, 16, nWeight));
}

} // namespace

// ---- CFontFace ----

CFontFace::CFontFace()
{
    // Until Setup runs, each code has a one-pixel glyph at column 0.
    std::fill(std::begin(m_glyphX), std::end(m_glyphX), 0);
    std::fill(std::begin(m_glyphWidth), std::end(m_glyphWidth), 1);
}

CFontFace::~CFontFace()
{
    UnloadStrip();
}

// Leaves a strip that is already held in place, and LoadStrip does not replace one, so a change of
// record takes effect only after UnloadStrip.
void CFontFace::Setup(uint16_t nRecord, CPdbFile* pDatabase, const uint16_t startX[256],
                      const uint16_t endX[256], uint8_t nHeight)
{
    m_nRecordNumber = nRecord;
    m_pDatabase = pDatabase;
    m_nHeight = nHeight;
    for (int c = 0; c < 256; ++c)
    {
        m_glyphX[c] = startX[c];
        // The end column is exclusive: start 5 and end 12 give 7 columns.
        const int nWidth = endX[c] > startX[c] ? endX[c] - startX[c] : 0;
        // Capped because widths are stored in 8 bits: 260 would otherwise wrap to 4.
        m_glyphWidth[c] = static_cast<uint8_t>(std::min(nWidth, 255));
    }
}

void CFontFace::LoadStrip()
{
    if (m_pStripRecord || !m_pDatabase)
        return;
    CMemBlock* pRecord = m_pDatabase->ReadRecord(m_nRecordNumber);
    if (!pRecord)
        return;
    if (!IsUsableStrip(pRecord->GetData(), pRecord->GetSize()))
    {
        // The block read belongs to this method until it is stored in m_pStripRecord, so a
        // rejected one is deleted here.
        delete pRecord;
        return;
    }
    m_pStripRecord = pRecord;
    // Points into the record's data, so it is valid only while the record is held.
    m_pStrip = pRecord->GetData();
}

void CFontFace::UnloadStrip()
{
    // Both pointers are cleared afterwards, so that GetStrip reports no strip and LoadStrip can
    // read it again. Deleting null is harmless, which allows repeated calls.
    delete m_pStripRecord;
    m_pStripRecord = nullptr;
    m_pStrip = nullptr;
}

// ---- CShadeCache ----

CShadeCache::CShadeCache(uint32_t nGrowStep) : m_nGrowStep(std::max<uint32_t>(nGrowStep, 1))
{
    // The step is at least 1, so that Add gains room when the list is full.
    m_entries.reserve(m_nGrowStep);
}

void CShadeCache::Add(const CShadeEntry& entry)
{
    // Asks for room for one step more when full; with step 4, a full list of 4 asks for 8. Growing
    // may move the entries, so a reference from GetAt does not outlive an Add.
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(m_entries.size() + m_nGrowStep);
    m_entries.push_back(entry);
}

void CShadeCache::Clear()
{
    m_entries.clear();
    // Clearing a vector keeps its storage; this asks for that to be given back as well.
    m_entries.shrink_to_fit();
}

// ---- CGameFont ----

CGameFont::CGameFont()
{
    // Points into this same object, so the pointer would be wrong in a copy; the class forbids
    // copying.
    m_GlyphRun.m_pText = m_runText;
}

CGameFont::~CGameFont()
{
    for (CFontFace*& pFace : m_pFaces)
    {
        delete pFace;
        pFace = nullptr;
    }
    m_ShadeCache.Clear();
}

void CGameFont::CreateFaces(CGame* pGame)
{
    if (!pGame)
    {
        DebugHalt("CGameFont::CreateFaces without a game");
        return;
    }
    m_pGame = pGame;
    m_pSurface = pGame->m_pSurface;
    m_nLineSpacing = 0;
    m_nSavedLineSpacing = 0;

    const CFaceSet& faces = FacesForDeviceKind(pGame->m_nDeviceKind);
    uint16_t startX[256];
    uint16_t endX[256];
    for (int i = 0; i < kFaceCount; ++i)
    {
        // Allows a second call, for instance for another device kind. On the first call the
        // pointers are null.
        delete m_pFaces[i];
        m_pFaces[i] = new CFontFace;
        // Refilled for each face, so that no glyph of the previous face carries over. Codes the
        // table does not list keep columns 0 to 4, a width of 5.
        std::fill(std::begin(startX), std::end(startX), kMissingGlyphStartX);
        std::fill(std::begin(endX), std::end(endX), kMissingGlyphEndX);
        // The result is used without a null test, so each record named in the face sets must have
        // a glyph table.
        const CGlyphTable* pTable = FindGlyphTable(faces.m_records[i]);
        for (int n = 0; n < pTable->m_nCount; ++n)
        {
            const CGlyphEntry& entry = pTable->m_pEntries[n];
            startX[entry.m_nCode] = entry.m_nStartX;
            endX[entry.m_nCode] = entry.m_nEndX;
        }
        // The face keeps the address of the game's database for later strip loads, so the game
        // must outlive that use.
        m_pFaces[i]->Setup(pTable->m_nRecord, &pGame->m_InterfaceDb, startX, endX, pTable->m_nHeight);
    }
    // A strip that cannot be loaded does not stop the setup: the face still has its widths and
    // height, so text can be measured with it.
    for (CFontFace* pFace : m_pFaces)
        pFace->LoadStrip();

    // Also replaces the pointer to a face that a repeated call has just deleted.
    m_pCurrentFace = m_pFaces[1];
    m_GlyphRun.m_pFace = m_pCurrentFace;
    m_GlyphRun.m_pText = m_runText;
}

void CGameFont::SetFont(int nFace, uint32_t nForeground, uint32_t nBackground)
{
    // Done before the range test, so on these kinds even an index outside 0..2 selects face 2.
    if (m_pGame && UsesLargestFaceOnly(m_pGame->m_nDeviceKind))
        nFace = 2;
    if (nFace >= 0 && nFace < kFaceCount)
    {
        m_pCurrentFace = m_pFaces[nFace];
        m_GlyphRun.m_pFace = m_pCurrentFace;
    }
    else
    {
        // Only the face is refused; the colours below are still applied.
        DebugHalt("CGameFont::SetFont: no such face");
    }
    // The starting colours and shades are all 0, black on black, so they already agree before the
    // first call.
    if (nForeground != m_nForeground || nBackground != m_nBackground)
    {
        m_nForeground = nForeground;
        m_nBackground = nBackground;
        UpdateShades();
    }
    CopyShadesToRun();
}

void CGameFont::SetForeground(uint32_t nColour)
{
    if (nColour == m_nForeground)
        return;
    m_nForeground = nColour;
    UpdateShades();
    CopyShadesToRun();
}

void CGameFont::SetBackground(uint32_t nColour)
{
    if (nColour == m_nBackground)
        return;
    m_nBackground = nColour;
    UpdateShades();
    CopyShadesToRun();
}

void CGameFont::UpdateShades()
{
    // A plain search through the pairs used so far. A hit copies the stored shades and returns, so
    // no pair is added twice.
    for (uint32_t i = 0; i < m_ShadeCache.GetCount(); ++i)
    {
        const CShadeEntry& entry = m_ShadeCache.GetAt(i);
        if (entry.m_nForeground == m_nForeground && entry.m_nBackground == m_nBackground)
        {
            m_shades[0] = entry.m_nShade0;
            m_shades[1] = entry.m_nShade1;
            m_shades[2] = entry.m_nShade2;
            return;
        }
    }
    // Shade 1 lies about a third of the way from the foreground to the background, shade 2 two thirds.
    m_shades[0] = Shade(m_nForeground, m_nBackground, 0);
    // Weights are in 256ths: for a channel going from 0 to 255, 83 gives 21165 / 256 = 82 and 171
    // gives 43605 / 256 = 170.
    m_shades[1] = Shade(m_nForeground, m_nBackground, 83);
    m_shades[2] = Shade(m_nForeground, m_nBackground, 171);
    m_ShadeCache.Add({m_nForeground, m_nBackground, m_shades[0], m_shades[1], m_shades[2], 0});
}

void CGameFont::CopyShadesToRun()
{
    // The surface reads the shades from the run, so new shades show only after this copy.
    // UpdateShades alone does not make it.
    m_GlyphRun.m_nShade0 = m_shades[0];
    m_GlyphRun.m_nShade1 = m_shades[1];
    m_GlyphRun.m_nShade2 = m_shades[2];
}

int CGameFont::GetHeight() const
{
    return m_pCurrentFace ? m_pCurrentFace->GetHeight() : 0;
}

int CGameFont::GlyphWidth(char c) const
{
    // The cast turns codes above 127 into 128..255 where char is signed: byte 0xE9 is looked up as
    // 233, not -23.
    return m_pCurrentFace ? m_pCurrentFace->GetGlyphWidth(static_cast<uint8_t>(c)) : 0;
}

int CGameFont::GetCharWidth(char c) const
{
    return GlyphWidth(c);
}

int CGameFont::GetTextWidth(const char* pText) const
{
    int nLineWidth = 0;
    bool bPageEnd = false;
    // Blanks do not end the line here. The width includes the spacing pixel after the last glyph:
    // glyphs of 6 and 4 pixels give 7 + 5 = 12.
    FitLine(pText, 0, 1000, nLineWidth, false, bPageEnd);
    return nLineWidth;
}

int CGameFont::FitLine(const char* pText, int nStart, int nWidth, int& nLineWidth, bool bBreakAtBlanks,
                       bool& bPageEnd) const
{
    // Both results are set before any return, so null text reports width 0 and no page end.
    nLineWidth = 0;
    bPageEnd = false;
    if (!pText)
        return 0;
    const int nLength = StrLen(pText);
    nStart = std::max(nStart, 0);
    int nPos = nStart;
    while (nPos < nLength)
    {
        const char c = pText[nPos];
        if (IsLineBreak(c))
        {
            bPageEnd = c == '\n';
            // The break character itself is not counted in the width, and the caller has to step
            // over it.
            return nPos;
        }
        nLineWidth += GlyphWidth(c) + 1;
        // The line fits while its glyphs do: the spacing pixel after the last one may lie past the width.
        // A box without a width (not laid out) is not wrapped: its line runs to the next line break.
        if (nLineWidth - 1 <= nWidth || (bBreakAtBlanks && nWidth <= 0))
        {
            ++nPos;
            continue;
        }
        // Without breaking at blanks, the returned width still includes the character that did not
        // fit.
        if (!bBreakAtBlanks)
            return nPos;
        const int nNoFit = nPos;
        const int nNoFitWidth = nLineWidth;
        // Walks back from the character that did not fit, taking off each width. With 5-pixel
        // glyphs and width 20, "ab cd" reaches 24 at 'c', drops to 18, then to 12 at the blank,
        // and ends at position 2. A blank at nStart is not accepted, since the line would be
        // empty.
        while (nPos > nStart)
        {
            const char cBack = pText[nPos];
            nLineWidth -= GlyphWidth(cBack) + 1;
            if (cBack == ' ')
                return nPos;
            --nPos;
        }
        // No blank to break at: the word is broken before the character that does not fit. A first
        // character wider than the whole line still forms a line of its own, so that the text moves on.
        if (nNoFit == nStart)
        {
            nLineWidth = nNoFitWidth;
            return nStart + 1;
        }
        // With the same glyphs and width, "abcd" is broken before 'd' and is 24 - 6 = 18 wide.
        nLineWidth = nNoFitWidth - (GlyphWidth(pText[nNoFit]) + 1);
        return nNoFit;
    }
    return nPos;
}

void CGameFont::MeasureText(const char* pText, int nWidth, int& nWidest, int& nLines) const
{
    nWidest = 0;
    nLines = 0;
    // A width of 0 measures as nothing, while a negative one means no wrapping.
    if (!pText || nWidth == 0)
        return;
    const int nLength = StrLen(pText);
    int nPos = 0;
    while (nPos < nLength)
    {
        int nLineWidth = 0;
        bool bPageEnd = false;
        nPos = FitLine(pText, nPos, nWidth, nLineWidth, true, bPageEnd);
        if (nLineWidth != 0)
        {
            if (nLineWidth > nWidest)
                nWidest = nLineWidth + 1;
            ++nLines;
            if (bPageEnd)
                return;
        }
        // At the end of the text this reads the NUL, which is neither a line break nor a blank.
        if (IsLineBreak(pText[nPos]))
        {
            ++nPos;
            // An empty line has no width and was not counted above, so it is counted here.
            if (nLineWidth == 0)
                ++nLines;
        }
        else
        {
            // The blanks at a wrap belong to neither line, so the next one starts at a word.
            nPos = SkipBlanks(pText, nPos);
        }
    }
}

int CGameFont::DrawText(int nLeft, int nTop, int nRight, int nBottom, const char* pText, int nFlags,
                        bool bMeasureOnly, int* pEnd, int* pLineX)
{
    // Starts at 1, so null or empty text also reports one line.
    int nCount = 1;
    int nPos = 0;
    const int nBoxWidth = nRight - nLeft;
    int y = nTop;
    const int nLength = pText ? StrLen(pText) : 0;
    while (nPos < nLength)
    {
        int nLineWidth = 0;
        bool bPageEnd = false;
        const int nEnd = FitLine(pText, nPos, nBoxWidth, nLineWidth, !(nFlags & kSingleLine), bPageEnd);
        int x = nLeft;
        if (nFlags & kAlignCenter)
        {
            // A line as wide as the box or wider starts at the left edge. In a box of 100, a line
            // of 41 is moved by 59 / 2 = 29.
            if (nBoxWidth > nLineWidth)
                x = nLeft + (nBoxWidth - nLineWidth) / 2;
        }
        else if (nFlags & kAlignRight)
        {
            // A single line that does not fit counts the character it ends before: the drawn part still
            // starts inside the box.
            x = std::max(nLeft, nLeft + nBoxWidth - nLineWidth);
        }
        // Overwritten for each line, which leaves the last line's x.
        if (pLineX)
            *pLineX = x;
        // A glyph wider than the whole box is left out rather than drawn past it.
        const bool bFits = (nFlags & kSingleLine) || nLineWidth - 1 <= nBoxWidth;
        // Measuring takes the same path through the text and omits only the drawing, so its counts
        // and end position match a real draw.
        if (!bMeasureOnly && bFits)
            DrawLine(x, y, pText, nPos, nEnd);

        nPos = nEnd;
        if (nPos >= nLength || (nFlags & kSingleLine))
            break;
        // Counted before the two checks below, so the result includes the next line even when a
        // '\n' or the box's bottom keeps it from being drawn.
        ++nCount;
        // The break is stepped over before the page-end test, so after a '\n' the reported end is
        // the start of the following text.
        if (IsLineBreak(pText[nPos]))
            ++nPos;
        else
            nPos = SkipBlanks(pText, nPos);
        if (bPageEnd)
            break;
        y += GetHeight() + m_nLineSpacing;
        // A line may reach 3 pixels below the box: with height 18, no extra spacing and top 0, the
        // second line ends at 36 and is drawn for bottom 33 but not for 32. The first line is not
        // tested.
        if (y + GetHeight() > nBottom + 3)
            break;
    }
    if (pEnd)
        *pEnd = nPos;
    return nCount;
}

bool CGameFont::FitsBox(int nLeft, int nTop, int nRight, int nBottom, const char* pText)
{
    // Null text, or a box without width, counts as fitting.
    if (!pText || nRight <= nLeft)
        return true;
    int nEnd = 0;
    DrawText(nLeft, nTop, nRight, nBottom, pText, 0, true, &nEnd, nullptr);
    // Trailing blanks and line breaks do not count as text left out. Text after a '\n' does,
    // because DrawText stops there: "ab\ncd" does not fit any box.
    while (pText[nEnd] == ' ' || IsLineBreak(pText[nEnd]))
        ++nEnd;
    return pText[nEnd] == 0;
}

int CGameFont::DrawTextCentered(int nLeft, int nTop, int nRight, int nBottom, const char* pText,
                                bool bMeasureOnly, int* pEnd, int* pLineX)
{
    return DrawText(nLeft, nTop, nRight, nBottom, pText, kAlignCenter, bMeasureOnly, pEnd, pLineX);
}

void CGameFont::DrawLine(int x, int y, const char* pText, int nStart, int nEnd)
{
    if (!m_pSurface || !m_pCurrentFace)
        return;
    constexpr int kMaxCoordinate = std::numeric_limits<int16_t>::max();
    constexpr int kMinCoordinate = std::numeric_limits<int16_t>::min();
    // The run holds 16-bit positions, so a y outside that range would wrap round and appear
    // elsewhere.
    if (y < kMinCoordinate || y > kMaxCoordinate)
        return;
    m_GlyphRun.m_pFace = m_pCurrentFace;
    m_GlyphRun.m_pText = m_runText;
    m_GlyphRun.m_nY = static_cast<int16_t>(y);
    // A line longer than the run text is drawn in pieces, each starting where the last one ended.
    for (int nPos = nStart; nPos < nEnd && x <= kMaxCoordinate;)
    {
        // A line of 2500 characters is drawn as 999, 999 and 502. The buffer has one place more
        // than the longest piece, for the NUL.
        const int nPiece = std::min(nEnd - nPos, kGlyphRunMaxLength);
        std::memcpy(m_runText, pText + nPos, static_cast<size_t>(nPiece));
        m_runText[nPiece] = 0;
        int nPieceWidth = 0;
        for (int i = 0; i < nPiece; ++i)
            nPieceWidth += GlyphWidth(m_runText[i]) + 1;
        // A piece that ends left of the surface is skipped, as is one whose x does not fit the
        // run. The position still advances below, so later pieces land where they belong.
        if (x + nPieceWidth > 0 && x >= kMinCoordinate)
        {
            m_GlyphRun.m_nX = static_cast<int16_t>(x);
            m_pSurface->DrawGlyphRun(&m_GlyphRun);
        }
        x += nPieceWidth;
        nPos += nPiece;
    }
}

void CGameFont::WrapText(const char* pText, int nWidth, CGameString& out) const
{
    // Emptied first, so null text or a width of 0 gives an empty result.
    out.Empty();
    if (!pText || nWidth == 0)
        return;
    const int nLength = StrLen(pText);
    int nPos = 0;
    while (nPos < nLength)
    {
        const int nStart = nPos;
        int nLineWidth = 0;
        bool bPageEnd = false;
        nPos = FitLine(pText, nPos, nWidth, nLineWidth, true, bPageEnd);
        if (IsLineBreak(pText[nPos]))
        {
            // The text's own break is copied along with its line, so no second one is added.
            ++nPos;
            out.AppendN(pText + nStart, nPos - nStart);
        }
        else if (nPos != nStart)
        {
            out.AppendN(pText + nStart, nPos - nStart);
            // Added at each wrap and also after a last line that has no break of its own: "ab cd"
            // wrapped at the blank becomes "ab\rcd\r".
            out.AppendText("\r");
        }
        // Runs after a line break as well as after a wrap, so blanks that open a following line
        // are dropped.
        nPos = SkipBlanks(pText, nPos);
    }
}

void CGameFont::LoadFaceStrip(int nFace)
{
    // An index outside 0..2, or a face not yet created, is ignored.
    if (nFace >= 0 && nFace < kFaceCount && m_pFaces[nFace])
        m_pFaces[nFace]->LoadStrip();
}

void CGameFont::UnloadFaceStrip(int nFace)
{
    // Only the picture goes; widths and height stay, so text can still be measured in this face.
    if (nFace >= 0 && nFace < kFaceCount && m_pFaces[nFace])
        m_pFaces[nFace]->UnloadStrip();
}

const CFontFace* CGameFont::GetFace(int nFace) const
{
    // Null for an index outside 0..2 and for a face not yet created.
    return nFace >= 0 && nFace < kFaceCount ? m_pFaces[nFace] : nullptr;
}

bool IsSmallScreenDeviceKind(int32_t nKind)
{
    // Shares no kind with the large-screen list below. Kinds in neither list, such as 3 and 4, get
    // the default faces.
    switch (nKind)
    {
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 12:
    case 13:
    case 16:
        return true;
    default:
        return false;
    }
}

bool IsLargeScreenDeviceKind(int32_t nKind)
{
    switch (nKind)
    {
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
        return true;
    default:
        return false;
    }
}
