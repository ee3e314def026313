#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"

#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/VqImage.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>

namespace kit
{

namespace
{

constexpr const char* kRegularFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Strip indices: 0 transparent, 1-3 the font's shades from full ink to faint, then one colour per small
// picture, then the second number set's fill and outline.
constexpr uint8_t kInkFull = 1;
constexpr uint8_t kInkTwoThirds = 2;
constexpr uint8_t kInkOneThird = 3;
constexpr uint8_t kFirstPictureIndex = 4;

// Codes drawn as small pictures rather than letters; the first is the gold sign.
constexpr uint8_t kPictureCodes[] = {9, 11, 12, 176, 177, 178, 179, 180, 181, 182};
constexpr uint8_t kGoldSignCode = 9;

// The second number set (digits 160-169, K, M, B, % at 130-133, minus and plus at 134 and 135) marks
// values changed by effects and counts drawn over item pictures: it keeps colours of its own, a deep orange
// that reads on white and on black alike, outlined in near black for the pictures' middle tones.
constexpr uint8_t kSecondSetFillIndex = kFirstPictureIndex + std::size(kPictureCodes);
constexpr uint8_t kSecondSetOutlineIndex = kSecondSetFillIndex + 1;
const QColor kSecondSetFill(0xD0, 0x60, 0x00);
const QColor kSecondSetOutline(0x20, 0x10, 0x00);

bool IsSecondSetCode(uint8_t nCode)
{
    return (nCode >= 160 && nCode <= 169) || (nCode >= 130 && nCode <= 135);
}
// The spacer that the game puts between a label and its number ("Durability:\v12\vHp."): left blank,
// though it keeps its place among the pictures' colours.
constexpr uint8_t kSpacerCode = 11;
// The glyph of the game's bullet items: a bullet, where the 8-bit set has a closing quote.
constexpr uint8_t kBulletCode = 148;

struct StripStyle
{
    uint16_t m_nRecord;
    int m_nPixelSize;
    bool m_bBold;
};

// Sizes at which the glyph tables were measured (see GlyphTables.cpp).
constexpr StripStyle kStyles[] = {
    {kFontStripSmall, 12, false}, {kFontStripTitle, 13, true}, {kFontStripMedium, 15, false},
    {kFontStripLarge, 17, false}, {kFontStripHuge, 22, false},
};

int PictureIndex(uint8_t nCode)
{
    for (size_t i = 0; i < std::size(kPictureCodes); ++i)
    {
        if (kPictureCodes[i] == nCode)
            return static_cast<int>(i);
    }
    return -1;
}

// The character a code shows and whether it is drawn bold; a null character for a blank glyph.
QChar CharacterOf(uint8_t nCode, bool bStripBold, bool& bBold)
{
    static const char kUnits[] = {'K', 'M', 'B', '%'};
    bBold = bStripBold;
    if (nCode >= 14 && nCode <= 23)
        return QChar('0' + nCode - 14);
    if (nCode >= 24 && nCode <= 27)
        return QChar(kUnits[nCode - 24]);
    if (nCode == 28 || nCode == 134)
    {
        bBold = bBold || nCode == 134;
        return QChar(0x2212);
    }
    if (nCode == 29 || nCode == 135)
    {
        bBold = bBold || nCode == 135;
        return QChar('+');
    }
    if (nCode >= 160 && nCode <= 169)
    {
        bBold = true;
        return QChar('0' + nCode - 160);
    }
    if (nCode >= 130 && nCode <= 133)
    {
        bBold = true;
        return QChar(kUnits[nCode - 130]);
    }
    if (nCode == 32 || nCode == 141 || nCode == 143 || nCode == 157)
        return QChar();
    if (nCode == kBulletCode)
        return QChar(0x2022);
    const char c = static_cast<char>(nCode);
    const QString text = QString::fromLatin1(&c, 1);
    if (nCode >= 128 && nCode < 160)
    {
        // The upper half of the 8-bit set as the game's texts use it (Windows-1252).
        static const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
        return QChar(kHigh[nCode - 128]);
    }
    return text.at(0);
}

// Copies a glyph of the second number set into the strip: its ink in the set's fill, and the pixels around
// the ink, within the glyph's columns, in the set's outline.
void DrawOutlinedGlyph(const QImage& glyph, imaging::IndexedImage& strip, int nStripWidth, int nStartX)
{
    auto inked = [&](int x, int y)
    {
        return x >= 0 && y >= 0 && x < glyph.width() && y < glyph.height() &&
               qAlpha(reinterpret_cast<const QRgb*>(glyph.constScanLine(y))[x]) >= 96;
    };
    for (int y = 0; y < glyph.height(); ++y)
    {
        for (int x = 0; x < glyph.width(); ++x)
        {
            uint8_t nIndex = 0;
            if (inked(x, y))
                nIndex = kSecondSetFillIndex;
            else if (inked(x - 1, y) || inked(x + 1, y) || inked(x, y - 1) || inked(x, y + 1) ||
                     inked(x - 1, y - 1) || inked(x + 1, y - 1) || inked(x - 1, y + 1) || inked(x + 1, y + 1))
                nIndex = kSecondSetOutlineIndex;
            strip.m_pixels[static_cast<size_t>(y) * nStripWidth + nStartX + x] = nIndex;
        }
    }
}

uint8_t InkIndex(int nAlpha)
{
    if (nAlpha > 212)
        return kInkFull;
    if (nAlpha > 127)
        return kInkTwoThirds;
    if (nAlpha > 42)
        return kInkOneThird;
    return 0;
}

} // namespace

QString FontFamily(bool bBold)
{
    static QString regular;
    static QString bold;
    QString& family = bBold ? bold : regular;
    if (family.isEmpty())
    {
        const int nId = QFontDatabase::addApplicationFont(bBold ? kBoldFontFile : kRegularFontFile);
        const QStringList families = QFontDatabase::applicationFontFamilies(nId);
        family = families.isEmpty() ? QString("DejaVu Sans") : families.first();
    }
    return family;
}

std::vector<uint8_t> BuildFontStrip(uint16_t nRecord)
{
    const CGlyphTable* pTable = FindGlyphTable(nRecord);
    const StripStyle* pStyle = nullptr;
    for (const StripStyle& style : kStyles)
    {
        if (style.m_nRecord == nRecord)
            pStyle = &style;
    }
    if (!pTable || !pStyle)
        return {};

    int nWidth = kMissingGlyphEndX;
    for (int i = 0; i < pTable->m_nCount; ++i)
        nWidth = std::max<int>(nWidth, pTable->m_pEntries[i].m_nEndX);
    const int nHeight = pTable->m_nHeight;

    imaging::IndexedImage strip;
    strip.m_nWidth = static_cast<uint32_t>(nWidth);
    strip.m_nHeight = static_cast<uint32_t>(nHeight);
    strip.m_pixels.assign(static_cast<size_t>(nWidth) * nHeight, 0);
    auto paletteEntry = [](QColor c)
    {
        imaging::Rgb32Pixel p;
        p.m_nRed = static_cast<uint8_t>(c.red());
        p.m_nGreen = static_cast<uint8_t>(c.green());
        p.m_nBlue = static_cast<uint8_t>(c.blue());
        return p;
    };
    strip.m_palette = {paletteEntry(Qt::black), paletteEntry(Qt::white), paletteEntry(QColor(170, 170, 170)),
                       paletteEntry(QColor(85, 85, 85))};
    for (size_t i = 0; i < std::size(kPictureCodes); ++i)
        strip.m_palette.push_back(paletteEntry(KitColour(static_cast<uint32_t>(i) + 3, 200, 230)));
    strip.m_palette.push_back(paletteEntry(kSecondSetFill));
    strip.m_palette.push_back(paletteEntry(kSecondSetOutline));

    for (int i = 0; i < pTable->m_nCount; ++i)
    {
        const CGlyphEntry& entry = pTable->m_pEntries[i];
        const int nGlyphWidth = entry.m_nEndX - entry.m_nStartX;
        if (nGlyphWidth <= 0 || entry.m_nCode == kSpacerCode)
            continue;
        QImage glyph(nGlyphWidth, nHeight, QImage::Format_ARGB32_Premultiplied);
        glyph.fill(Qt::transparent);
        uint8_t nSolidIndex = 0;
        const int nPicture = PictureIndex(entry.m_nCode);
        if (nPicture >= 0)
        {
            // The gold sign, which follows prices, is as high as the digits and keeps clear of the one
            // before.
            const int nSide = entry.m_nCode == kGoldSignCode ? std::min(nGlyphWidth - 4, nHeight - 6)
                                                             : std::min(nGlyphWidth, nHeight - 2);
            const QRect box((nGlyphWidth - nSide) / 2, (nHeight - nSide) / 2, nSide, nSide);
            DrawShape(glyph, box, nPicture, Qt::white);
            nSolidIndex = static_cast<uint8_t>(kFirstPictureIndex + nPicture);
        }
        else
        {
            bool bBold = false;
            const QChar character = CharacterOf(entry.m_nCode, pStyle->m_bBold, bBold);
            if (character.isNull())
                continue;
            const bool bSecondSet = IsSecondSetCode(entry.m_nCode);
            QFont font(FontFamily(bBold));
            // The second set leaves room for its outline.
            font.setPixelSize(pStyle->m_nPixelSize - (bSecondSet ? 2 : 0));
            font.setBold(bBold);
            font.setStyleStrategy(QFont::NoSubpixelAntialias);
            font.setHintingPreference(QFont::PreferFullHinting);
            const QFontMetrics metrics(font);
            const int nBaseline = (nHeight - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
            QPainter painter(&glyph);
            painter.setFont(font);
            painter.setPen(Qt::white);
            const int nLeft =
                bSecondSet ? std::max(0, (nGlyphWidth - metrics.horizontalAdvance(character)) / 2) : 0;
            painter.drawText(nLeft, nBaseline, QString(character));
            if (bSecondSet)
            {
                painter.end();
                DrawOutlinedGlyph(glyph, strip, nWidth, entry.m_nStartX);
                continue;
            }
        }
        for (int y = 0; y < nHeight; ++y)
        {
            const QRgb* pRow = reinterpret_cast<const QRgb*>(glyph.constScanLine(y));
            for (int x = 0; x < nGlyphWidth; ++x)
            {
                const int nAlpha = qAlpha(pRow[x]);
                const uint8_t nIndex = nSolidIndex ? (nAlpha >= 128 ? nSolidIndex : 0) : InkIndex(nAlpha);
                strip.m_pixels[static_cast<size_t>(y) * nWidth + entry.m_nStartX + x] = nIndex;
            }
        }
    }

    std::vector<uint8_t> data(PalPictureSize(strip));
    if (!WritePalPicture(strip, data.data(), static_cast<uint32_t>(data.size()), false))
        data.clear();
    return data;
}

} // namespace kit
