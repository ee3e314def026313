#include "engine/game/InterfacePictureMap.h"
#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"

#include <QPainter>

#include <algorithm>

namespace kit
{

namespace
{

// Slots of the nine-piece frames; piece p of a frame is slot first + p, in the order top-left, left,
// bottom-left, top, centre, bottom, top-right, right, bottom-right.
constexpr int kFrameFirstSlots[] = {0, 15, 24, 33, 50, 67, 76, 85, 94, 103, 121};
constexpr int kFramePieces = 9;
// Button bars: left cap, middle, right cap; normal at 9-11, pressed at 12-14.
constexpr int kFirstBarSlot = 9;
constexpr int kBarSlots = 6;
constexpr int kBarHeight = 22;
// The list selection form's page buttons, 20 x 12: up at 59 (60 pressed), down at 61 (62 pressed).
constexpr int kFirstPageSlot = 59;
constexpr int kLastPageSlot = 62;
constexpr int kPageWidth = 20;
constexpr int kPageHeight = 12;
// The power indicator and its bar.
constexpr int kPowerSlot = 461;
constexpr int kPowerBarSlot = 462;
// The automap's cell pictures (10 pixels a cell on the editor's device kind); 378-381 are the party
// arrow facing north, west, south and east.
constexpr int kFirstAutomapSlot = 323;
constexpr int kLastAutomapSlot = 391;
constexpr int kFirstArrowSlot = 378;
constexpr int kLastArrowSlot = 381;
constexpr int kAutomapCell = 10;

enum class Look
{
    FrameCorner,
    FrameEdge,
    FrameCentre,
    BarCap,
    BarMiddle,
    Power,
    PowerBar,
    AutomapCell,
    Arrow,
    PageArrow,
    Icon,
    Background,
};

Look LookOfSlot(int nSlot, int& nPiece)
{
    nPiece = 0;
    for (int nFirst : kFrameFirstSlots)
    {
        if (nSlot >= nFirst && nSlot < nFirst + kFramePieces)
        {
            nPiece = nSlot - nFirst;
            if (nPiece == 4)
                return Look::FrameCentre;
            return (nPiece == 0 || nPiece == 2 || nPiece == 6 || nPiece == 8) ? Look::FrameCorner
                                                                              : Look::FrameEdge;
        }
    }
    if (nSlot >= kFirstBarSlot && nSlot < kFirstBarSlot + kBarSlots)
    {
        nPiece = nSlot - kFirstBarSlot;
        return nPiece % 3 == 1 ? Look::BarMiddle : Look::BarCap;
    }
    if (nSlot >= kFirstPageSlot && nSlot <= kLastPageSlot)
    {
        nPiece = nSlot - kFirstPageSlot;
        return Look::PageArrow;
    }
    if (nSlot == kPowerSlot)
        return Look::Power;
    if (nSlot == kPowerBarSlot)
        return Look::PowerBar;
    if (nSlot >= kFirstArrowSlot && nSlot <= kLastArrowSlot)
    {
        nPiece = nSlot - kFirstArrowSlot;
        return Look::Arrow;
    }
    if (nSlot >= kFirstAutomapSlot && nSlot <= kLastAutomapSlot)
        return Look::AutomapCell;
    return Look::Icon;
}

QImage DrawFramePiece(int nPiece, bool bCorner, QColor base, uint32_t nSeed)
{
    constexpr int kThickness = 8;
    QImage image = NewCanvas(kThickness, kThickness, base);
    AddNoise(image, nSeed, 10);
    QPainter painter(&image);
    const QColor light = base.lighter(160);
    const QColor dark = base.darker(200);
    // Which outer sides the piece lies on: left column 0-2, right column 6-8, top row 0, 3, 6, bottom 2,
    // 5, 8.
    const bool bLeft = nPiece < 3;
    const bool bRight = nPiece >= 6;
    const bool bTop = nPiece % 3 == 0;
    const bool bBottom = nPiece % 3 == 2;
    painter.setPen(bCorner ? light : light.darker(110));
    if (bLeft)
        painter.drawLine(0, 0, 0, kThickness - 1);
    if (bTop)
        painter.drawLine(0, 0, kThickness - 1, 0);
    painter.setPen(dark);
    if (bRight)
        painter.drawLine(kThickness - 1, 0, kThickness - 1, kThickness - 1);
    if (bBottom)
        painter.drawLine(0, kThickness - 1, kThickness - 1, kThickness - 1);
    if (bCorner)
        painter.fillRect(QRect(3, 3, 2, 2), light);
    return image;
}

QImage DrawPicture(Look look, int nPiece, uint16_t nRecord)
{
    const QColor base = KitColour(nRecord, 120, 150);
    switch (look)
    {
    case Look::FrameCorner:
    case Look::FrameEdge:
        return DrawFramePiece(nPiece, look == Look::FrameCorner, base, nRecord);
    case Look::FrameCentre:
    {
        QImage image = NewCanvas(16, 16, base.darker(180));
        AddNoise(image, nRecord, 6);
        return image;
    }
    case Look::BarCap:
    case Look::BarMiddle:
    {
        const bool bPressed = nPiece >= 3;
        QImage image = NewCanvas(look == Look::BarCap ? 6 : 8, kBarHeight, base);
        FillGradient(image, bPressed ? base.darker(150) : base.lighter(140),
                     bPressed ? base : base.darker(140));
        QPainter painter(&image);
        painter.setPen(bPressed ? base.darker(220) : base.lighter(180));
        painter.drawLine(0, 0, image.width() - 1, 0);
        painter.setPen(bPressed ? base.lighter(150) : base.darker(220));
        painter.drawLine(0, kBarHeight - 1, image.width() - 1, kBarHeight - 1);
        if (look == Look::BarCap)
            painter.drawLine(nPiece % 3 == 0 ? 0 : 5, 0, nPiece % 3 == 0 ? 0 : 5, kBarHeight - 1);
        return image;
    }
    case Look::Power:
    {
        QImage image = NewCanvas(34, 10, QColor(30, 30, 30));
        DrawBevel(image, image.rect(), QColor(70, 70, 80), 1);
        return image;
    }
    case Look::PowerBar:
    {
        QImage image = NewCanvas(4, 8, QColor(200, 40, 30));
        FillGradient(image, QColor(240, 80, 60), QColor(150, 20, 10));
        return image;
    }
    case Look::AutomapCell:
    {
        QImage image = NewCanvas(kAutomapCell, kAutomapCell, KitColour(nRecord, 90, 120));
        DrawShape(image, QRect(2, 2, 6, 6), nRecord % 8, KitColour(nRecord + 3, 160, 220));
        return image;
    }
    case Look::Arrow:
    {
        // Facing north, west, south, east: the tip on that side.
        QImage image = NewCanvas(kAutomapCell, kAutomapCell, QColor(255, 255, 255, 0));
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(250, 220, 60));
        static const QPoint kTips[4][3] = {{{5, 0}, {9, 9}, {0, 9}},
                                           {{0, 5}, {9, 0}, {9, 9}},
                                           {{5, 9}, {0, 0}, {9, 0}},
                                           {{9, 5}, {0, 9}, {0, 0}}};
        painter.drawPolygon(kTips[nPiece], 3);
        return image;
    }
    case Look::PageArrow:
    {
        // A bevelled key with an arrow up (pieces 0, 1) or down (2, 3); the pressed look (1, 3) is sunk.
        const bool bPressed = nPiece % 2 == 1;
        const bool bDown = nPiece >= 2;
        QImage image = NewCanvas(kPageWidth, kPageHeight, base);
        FillGradient(image, bPressed ? base.darker(150) : base.lighter(140),
                     bPressed ? base : base.darker(140));
        DrawBevel(image, image.rect(), bPressed ? base.darker(130) : base, 1);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(250, 230, 170));
        const int nShift = bPressed ? 1 : 0;
        const QPoint up[3] = {{10 + nShift, 2 + nShift}, {15 + nShift, 9 + nShift}, {5 + nShift, 9 + nShift}};
        const QPoint down[3] = {
            {10 + nShift, 9 + nShift}, {5 + nShift, 2 + nShift}, {15 + nShift, 2 + nShift}};
        painter.drawPolygon(bDown ? down : up, 3);
        return image;
    }
    case Look::Icon:
    {
        const int nSide = 24;
        QImage image = NewCanvas(nSide, nSide, QColor(255, 255, 255, 0));
        DrawShape(image, QRect(2, 2, nSide - 4, nSide - 4), nRecord % 8, KitColour(nRecord, 180, 220));
        DrawShape(image, QRect(nSide / 3, nSide / 3, nSide / 3, nSide / 3), (nRecord / 8) % 8,
                  KitColour(nRecord + 7, 120, 120));
        return image;
    }
    case Look::Background:
        break;
    }
    QImage image = NewCanvas(64, 64, QColor(52, 44, 36));
    FillGradient(image, QColor(60, 50, 40), QColor(40, 34, 28));
    AddNoise(image, nRecord, 8);
    return image;
}

} // namespace

std::vector<PictureRecord> BuildInterfacePictures()
{
    std::vector<PictureRecord> records;
    QImage background = DrawPicture(Look::Background, 0, kFormBackgroundRecord);
    StampSerial(background, kFormBackgroundRecord);
    records.push_back({kFormBackgroundRecord, ToPalPicture(background, false)});
    for (const InterfacePictureRun& range : kInterfacePictureRuns)
    {
        for (int nSlot = range.nFirstSlot; nSlot <= range.nLastSlot; ++nSlot)
        {
            const uint16_t nRecord = static_cast<uint16_t>(range.nFirstRecord + nSlot - range.nFirstSlot);
            int nPiece = 0;
            const Look look = LookOfSlot(nSlot, nPiece);
            QImage image = DrawPicture(look, nPiece, nRecord);
            StampSerial(image, nRecord);
            const bool bKeyed = look == Look::Icon || look == Look::Arrow;
            records.push_back({nRecord, ToPalPicture(image, bKeyed)});
        }
    }
    std::sort(records.begin(), records.end(),
              [](const PictureRecord& a, const PictureRecord& b) { return a.m_nRecord < b.m_nRecord; });
    return records;
}

} // namespace kit
