#include "engine/game/InterfacePictureMap.h"
#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <iterator>
#include <utility>

namespace kit
{

namespace
{

// Slots of the nine-piece frames; piece p of a frame is slot first + p, in the order top-left, left,
// bottom-left, top, centre, bottom, top-right, right, bottom-right.
constexpr int kFrameFirstSlots[] = {0, 15, 24, 33, 50, 67, 76, 85, 94, 103, 112, 121, 223, 232, 492};
constexpr int kFramePieces = 9;
// Button bars: left cap, middle, right cap; normal at 9-11, pressed at 12-14.
constexpr int kFirstBarSlot = 9;
constexpr int kBarSlots = 6;
constexpr int kBarHeight = 22;
// The text buttons' bars, the message box's, the list selection's and the shop's Yes and No: left cap,
// middle, right cap; normal at 168-170 (records 3230, 3232, 3234), pressed at 171-173.
constexpr int kFirstTextBarSlot = 168;
constexpr uint16_t kFirstTextBarRecord = 3230;
constexpr uint16_t kLastTextBarRecord = 3235;
// The engine writes the text buttons' captions in dark ink and the other bar keys' (the services', the
// enchanting form's) in light grey: each bar is the shade of the action green that its ink reads on.
constexpr int kBarDarkness = 130;
constexpr int kTextBarSaturation = 80;
constexpr int kTextBarValue = 200;
// Page keys, 20 x 12, each run up (pressed after it), then down: the list selection form's at 59, the
// conversation's choice arrows at 63, the item grids' at 130, the player lists' at 134, the information
// panels' back and forward at 483.
constexpr int kPageKeyRuns[] = {59, 63, 130, 134, 483};
constexpr int kPageKeys = 4;
constexpr int kPageWidth = 20;
constexpr int kPageHeight = 12;
// The interface's one look: each picture takes the colour of its role. Frames of forms, screens and lists
// and the keys that move between pages are bronze, the books' frames leather, the scene's picture frame
// gilt; buttons that act are green, buttons that go back or close are red.
enum class Role
{
    Form,
    Book,
    Gilt,
    Action,
    Back,
};
QColor ColourOf(Role role)
{
    switch (role)
    {
    case Role::Book:
        return QColor(104, 58, 40);
    case Role::Gilt:
        return QColor(196, 156, 64);
    case Role::Action:
        return QColor(52, 106, 66);
    case Role::Back:
        return QColor(150, 50, 40);
    case Role::Form:
        break;
    }
    return kFormColour;
}

// Buttons of the player screens with a caption: the normal picture's slot, the pressed one after it. The
// text button at 48 is blank: the conversation writes its own captions on it.
struct CaptionButton
{
    int nSlot;
    int nWidth;
    int nHeight;
    const char* pCaption;
    Role role;
};
constexpr Role A = Role::Action;
constexpr Role B = Role::Back;
constexpr Role N = Role::Form;
constexpr CaptionButton kCaptionButtons[] = {
    {48, 64, 20, "", A},        {150, 70, 24, "Buy", A},    {152, 70, 24, "Sell", A},
    {154, 70, 24, "Take", A},   {156, 70, 24, "Drop", A},   {158, 64, 20, "Items", N},
    {160, 64, 20, "Status", N}, {162, 64, 20, "Quests", N}, {164, 64, 20, "Spells", N},
    {166, 24, 24, "~", N},      {214, 14, 13, "+", A},      {216, 14, 13, "x", B},
    {262, 48, 24, "Mix", A},    {264, 48, 24, "Read", A},   {266, 48, 24, "Read", A},
    {272, 48, 24, "Fix", A},    {415, 48, 20, "Info", N},   {417, 48, 20, "Doll", N},
    {280, 70, 24, "Repair", A}, {321, 56, 24, "Cast", A},
};
// The spell book's school tabs (records kFirstSchoolTabRecord on), normal and pressed for each school.
constexpr int kFirstSchoolTabSlot = 241;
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
// Automap pictures by number n (slot 323 + n): floor codes, the wall codes of the wall kinds (a code plus
// the side 0..3: top, right, bottom, left) and the sprite tags in between.
constexpr int kAutomapFloorPlain = 54;
constexpr int kAutomapFloorAnimated = 59;
constexpr int kAutomapFloorRoad = 60;
constexpr int kAutomapBlockTag = 1;
struct WallCodeRun
{
    int nFirst;
    QRgb colour;
};
constexpr WallCodeRun kWallCodeRuns[] = {{3, 0xFFC08040},  {7, 0xFF80C0F0},  {11, 0xFFB08030},
                                         {20, 0xFFD0D0D0}, {24, 0xFFE0A070}, {29, 0xFF906030},
                                         {42, 0xFFC0A0E0}, {46, 0xFF90B070}};
// The surface border pieces 384-391: top, top-right, right, bottom-right, bottom, bottom-left, left,
// top-left.
constexpr int kFirstBorderSlot = 384;
constexpr int kLastBorderSlot = 391;
// The on-screen keyboard: its key bars (left cap, middle, right cap; normal at 255, pressed at 258) and the
// panel tile behind the keys at 261.
constexpr int kFirstKeyBarSlot = 255;
constexpr int kKeyPanelSlot = 261;
// The scroll bars: four sets of three (vertical at 304 and plain at 307, horizontal at 310 and plain at
// 313): the fill's leading cap, the fill (long enough for any bar), the far end's cap.
constexpr int kFirstScrollSlot = 304;
constexpr int kLastScrollSlot = 315;
constexpr int kScrollThickness = 8;
constexpr int kScrollCap = 3;
constexpr int kScrollFill = 320;
// The world map's party marker and the mark of one surface map (21 picture pixels a map).
constexpr int kPartyMarkerSlot = 399;
constexpr int kMapMarkSlot = 400;
constexpr int kMapMarkSide = 21;
// The main menu's four pictures, which it loads into slots 424-427 where the progress form shows them too:
// a banner, two side scenes and a keyed emblem, the sizes of the progress form's places for them.
constexpr uint16_t kFirstMainMenuRecord = 3080;
constexpr int kMainMenuPictures = 4;

// The equipment doll: its body (wide and high enough for the slot squares of the editor's device kind,
// 40 pixels each) and the marks of the belt and the two rings.
constexpr int kDollBodySlot = 409;
constexpr int kFirstDollMarkSlot = 410;
constexpr int kLastDollMarkSlot = 412;
constexpr int kDollWidth = 170;
constexpr int kDollHeight = 196;
constexpr int kDollItem = 40;
constexpr QPoint kDollSquares[] = {{66, 4},  {128, 51},  {6, 5},   {6, 51},  {128, 100}, {6, 100},
                                   {66, 56}, {124, 154}, {8, 154}, {66, 97}, {66, 152},  {128, 5}};

enum class Look
{
    FrameCorner,
    FrameEdge,
    FrameCentre,
    BarCap,
    BarMiddle,
    CaptionButton,
    Power,
    PowerBar,
    AutomapCell,
    Arrow,
    PageArrow,
    StandIn,
    Background,
    AutomapBorder,
    KeyBar,
    KeyPanel,
    ScrollBar,
    PartyMarker,
    MapMark,
    DollBody,
    DollMark,
    SchoolTab,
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
    for (int nFirst : {kFirstBarSlot, kFirstTextBarSlot})
    {
        if (nSlot >= nFirst && nSlot < nFirst + kBarSlots)
        {
            nPiece = nSlot - nFirst;
            return nPiece % 3 == 1 ? Look::BarMiddle : Look::BarCap;
        }
    }
    for (int nFirst : kPageKeyRuns)
    {
        if (nSlot >= nFirst && nSlot < nFirst + kPageKeys)
        {
            nPiece = nSlot - nFirst;
            return Look::PageArrow;
        }
    }
    for (size_t i = 0; i < std::size(kCaptionButtons); ++i)
    {
        if (nSlot == kCaptionButtons[i].nSlot || nSlot == kCaptionButtons[i].nSlot + 1)
        {
            // The button's index, and whether this is its pressed look in the lowest bit.
            nPiece = static_cast<int>(i) * 2 + (nSlot - kCaptionButtons[i].nSlot);
            return Look::CaptionButton;
        }
    }
    if (nSlot >= kFirstSchoolTabSlot && nSlot < kFirstSchoolTabSlot + 2 * kSchoolTabs)
    {
        nPiece = nSlot - kFirstSchoolTabSlot;
        return Look::SchoolTab;
    }
    if (nSlot == kPowerSlot)
        return Look::Power;
    if (nSlot == kPowerBarSlot)
        return Look::PowerBar;
    if (nSlot >= kFirstKeyBarSlot && nSlot < kKeyPanelSlot)
    {
        nPiece = nSlot - kFirstKeyBarSlot;
        return Look::KeyBar;
    }
    if (nSlot == kKeyPanelSlot)
        return Look::KeyPanel;
    if (nSlot >= kFirstScrollSlot && nSlot <= kLastScrollSlot)
    {
        nPiece = nSlot - kFirstScrollSlot;
        return Look::ScrollBar;
    }
    if (nSlot >= kFirstBorderSlot && nSlot <= kLastBorderSlot)
    {
        nPiece = nSlot - kFirstBorderSlot;
        return Look::AutomapBorder;
    }
    if (nSlot == kPartyMarkerSlot)
        return Look::PartyMarker;
    if (nSlot == kMapMarkSlot)
        return Look::MapMark;
    if (nSlot == kDollBodySlot)
        return Look::DollBody;
    if (nSlot >= kFirstDollMarkSlot && nSlot <= kLastDollMarkSlot)
    {
        nPiece = nSlot - kFirstDollMarkSlot;
        return Look::DollMark;
    }
    if (nSlot >= kFirstArrowSlot && nSlot <= kLastArrowSlot)
    {
        nPiece = nSlot - kFirstArrowSlot;
        return Look::Arrow;
    }
    if (nSlot >= kFirstAutomapSlot && nSlot <= kLastAutomapSlot)
    {
        nPiece = nSlot - kFirstAutomapSlot;
        return Look::AutomapCell;
    }
    return Look::StandIn;
}

// The frame sets that the item grids draw around and between their cells, and around the selected cell
// inside it, are thin: so that the inventory's five rows and the shop's four rows fit on the screen, and
// the selection leaves the cell's count or price line whole. A list draws its frame 3 pixels outside its
// rows, and the conversation's separators are 4 pixels high: their sets are no thicker. The scene's picture
// frame fills the 4-pixel margin the screen leaves around its picture.
struct FrameThickness
{
    uint32_t nFirstRecord;
    int nThickness;
};
constexpr FrameThickness kFrameThicknesses[] = {{3190, 2}, {3210, 2}, {3150, 3}, {3120, 4}, {3550, 4}};
constexpr int kFrameThickness = 8;

int FrameThicknessOf(uint32_t nRecord)
{
    for (const FrameThickness& set : kFrameThicknesses)
    {
        if (nRecord >= set.nFirstRecord && nRecord < set.nFirstRecord + kFramePieces)
            return set.nThickness;
    }
    return kFrameThickness;
}

QImage DrawFramePiece(int nPiece, bool bCorner, QColor base, uint32_t nSeed)
{
    const int kThickness = FrameThicknessOf(nSeed);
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
    if (bCorner && kThickness == kFrameThickness)
        painter.fillRect(QRect(3, 3, 2, 2), light);
    return image;
}

// A bar of three pieces: caps of kScrollCap and a long fill, across the bar's thickness.
QImage DrawScrollPiece(int nPiece)
{
    const int nSet = nPiece / 3;
    const int nPart = nPiece % 3;
    const bool bHorizontal = nSet >= 2;
    const bool bPlain = nSet % 2 == 1;
    const QColor colour = bPlain ? QColor(150, 150, 160) : QColor(200, 60, 40);
    const int nLength = nPart == 1 ? kScrollFill : kScrollCap;
    QImage image = bHorizontal ? NewCanvas(nLength, kScrollThickness, colour)
                               : NewCanvas(kScrollThickness, nLength, colour);
    QPainter painter(&image);
    // Light along one long side, dark along the other, so that the fill looks rounded.
    painter.setPen(colour.lighter(150));
    if (bHorizontal)
        painter.drawLine(0, 1, nLength - 1, 1);
    else
        painter.drawLine(1, 0, 1, nLength - 1);
    painter.setPen(colour.darker(170));
    if (bHorizontal)
        painter.drawLine(0, kScrollThickness - 1, nLength - 1, kScrollThickness - 1);
    else
        painter.drawLine(kScrollThickness - 1, 0, kScrollThickness - 1, nLength - 1);
    if (nPart != 1)
    {
        painter.setPen(colour.darker(220));
        if (bHorizontal)
            painter.drawLine(nPart == 0 ? kScrollCap - 1 : 0, 0, nPart == 0 ? kScrollCap - 1 : 0,
                             kScrollThickness - 1);
        else
            painter.drawLine(0, nPart == 0 ? 0 : kScrollCap - 1, kScrollThickness - 1,
                             nPart == 0 ? 0 : kScrollCap - 1);
    }
    return image;
}

// A line along the sides of a cell picture: bit 0 top, 1 right, 2 bottom, 3 left.
void DrawCellSides(QImage& image, int nSides, QColor colour, int nThickness)
{
    QPainter painter(&image);
    const int n = image.width();
    if (nSides & 1)
        painter.fillRect(0, 0, n, nThickness, colour);
    if (nSides & 2)
        painter.fillRect(n - nThickness, 0, nThickness, n, colour);
    if (nSides & 4)
        painter.fillRect(0, n - nThickness, n, nThickness, colour);
    if (nSides & 8)
        painter.fillRect(0, 0, nThickness, n, colour);
}

// Automap picture n: the background tile (0), the floors (opaque), the block of a wall, the wall codes
// as a mark along their side, and any other tag as a small keyed shape in the middle.
QImage DrawAutomapPicture(int n, uint16_t nRecord)
{
    const QColor clear(255, 255, 255, 0);
    if (n == 0)
    {
        QImage image = NewCanvas(kAutomapCell, kAutomapCell, QColor(22, 20, 18));
        AddNoise(image, nRecord, 4);
        return image;
    }
    if (n == kAutomapFloorPlain || n == kAutomapFloorAnimated || n == kAutomapFloorRoad)
    {
        const QColor floor = n == kAutomapFloorPlain      ? QColor(96, 86, 74)
                             : n == kAutomapFloorAnimated ? QColor(50, 90, 160)
                                                          : QColor(150, 125, 85);
        QImage image = NewCanvas(kAutomapCell, kAutomapCell, floor);
        AddNoise(image, nRecord, 8);
        QPainter painter(&image);
        painter.setPen(floor.darker(130));
        painter.drawLine(0, kAutomapCell - 1, kAutomapCell - 1, kAutomapCell - 1);
        painter.drawLine(kAutomapCell - 1, 0, kAutomapCell - 1, kAutomapCell - 1);
        return image;
    }
    QImage image = NewCanvas(kAutomapCell, kAutomapCell, clear);
    if (n == kAutomapBlockTag)
    {
        image.fill(QColor(130, 124, 116));
        DrawBevel(image, image.rect(), QColor(130, 124, 116), 1);
        return image;
    }
    for (const WallCodeRun& run : kWallCodeRuns)
    {
        if (n >= run.nFirst && n < run.nFirst + 4)
        {
            DrawCellSides(image, 1 << (n - run.nFirst), QColor::fromRgb(run.colour), 3);
            return image;
        }
    }
    DrawShape(image, QRect(2, 2, 6, 6), n % 8, QColor(220, 200, 150));
    return image;
}

QImage DrawMainMenuPicture(int nIndex)
{
    if (nIndex == 3)
    {
        // The emblem: a shield with a star, keyed around it.
        QImage image = NewCanvas(kMenuEmblemSide, kMenuEmblemSide, QColor(255, 255, 255, 0));
        QPainter painter(&image);
        painter.setPen(QPen(QColor(60, 40, 20), 2));
        painter.setBrush(QColor(150, 40, 40));
        painter.drawPolygon(
            QPolygon({QPoint(8, 6), QPoint(72, 6), QPoint(72, 40), QPoint(40, 76), QPoint(8, 40)}));
        painter.end();
        DrawShape(image, QRect(24, 16, 32, 32), 4, QColor(230, 200, 80));
        return image;
    }
    // A sky over hills: the banner wide, the side scenes at dusk and at night.
    const bool bBanner = nIndex == 0;
    const QColor skies[3][2] = {{QColor(60, 100, 190), QColor(200, 210, 230)},
                                {QColor(90, 60, 120), QColor(240, 150, 80)},
                                {QColor(10, 10, 40), QColor(40, 40, 90)}};
    QImage image = NewCanvas(bBanner ? kMenuBannerWidth : kMenuSceneWidth,
                             bBanner ? kMenuBannerHeight : kMenuSceneHeight, skies[nIndex][0]);
    FillGradient(image, skies[nIndex][0], skies[nIndex][1]);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(50, 80, 40).darker(100 + 40 * nIndex));
    const int w = image.width();
    const int h = image.height();
    painter.drawEllipse(QRect(-w / 4, h * 2 / 3, w * 3 / 4, h));
    painter.setBrush(QColor(40, 64, 34).darker(100 + 40 * nIndex));
    painter.drawEllipse(QRect(w / 3, h * 3 / 4, w, h));
    // A keep on the hill.
    painter.setBrush(QColor(90, 84, 80).darker(100 + 30 * nIndex));
    painter.drawRect(QRect(w / 5, h / 2, w / 12, h / 4));
    painter.end();
    AddNoise(image, kFirstMainMenuRecord + nIndex, 6);
    return image;
}

// The equipment doll's body: a dark panel with a figure and the squares where the worn items go.
QImage DrawDollBody()
{
    QImage image = NewCanvas(kDollWidth, kDollHeight, QColor(36, 32, 30));
    FillGradient(image, QColor(44, 38, 34), QColor(26, 24, 22));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 62, 56));
    const int nMiddle = kDollWidth / 2;
    painter.drawEllipse(QPoint(nMiddle, 26), 16, 20);
    painter.drawRoundedRect(QRect(nMiddle - 30, 48, 60, 80), 10, 10);
    painter.drawRect(QRect(nMiddle - 46, 52, 14, 70));
    painter.drawRect(QRect(nMiddle + 32, 52, 14, 70));
    painter.drawRect(QRect(nMiddle - 26, 126, 22, 66));
    painter.drawRect(QRect(nMiddle + 4, 126, 22, 66));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(120, 104, 80));
    for (const QPoint& corner : kDollSquares)
        painter.drawRect(QRect(corner, QSize(kDollItem - 1, kDollItem - 1)));
    return image;
}

constexpr uint16_t kPaperRecord = 3019;
const QColor kPaperColour(0xE7, 0xD6, 0x94);
// The centres of the book's and the spell book's frame sets: pages under dark text. The book's page is the
// colour the reader blends its text towards, so that its light title reads on it as well as the dark ink;
// the spell book's is a slate blue of about the same lightness, for the same reason.
constexpr uint16_t kBookPageRecord = 3034;
const QColor kBookPageColour(0x87, 0x8A, 0x5A);
constexpr uint16_t kSpellPageRecord = 3043;
const QColor kSpellPageColour(0x5A, 0x78, 0x96);
// The potion form's panel centre: parchment under the list's dark text.
constexpr uint16_t kPotionPanelRecord = 3144;
const QColor kPotionPanelColour(0xE0, 0xC8, 0x9C);

// The frame the scene screen draws around its picture, in the margin it leaves around it: a gilt moulding.
// The book's and the spell book's frame sets are bound in leather.
constexpr uint16_t kPictureFrameRecord = 3550;
constexpr uint16_t kFirstBookFrameRecord = 3030;
constexpr uint16_t kLastBookFrameRecord = 3047;

// The colour of the picture of the look and piece at the record: its frame set's material, or its
// control's role.
QColor BaseColour(Look look, int nPiece, uint16_t nRecord)
{
    if (nRecord >= kPictureFrameRecord && nRecord < kPictureFrameRecord + kFramePieces - 1)
        return ColourOf(Role::Gilt);
    if (nRecord >= kFirstBookFrameRecord && nRecord <= kLastBookFrameRecord)
        return ColourOf(Role::Book);
    if (look == Look::BarCap || look == Look::BarMiddle)
    {
        const QColor action = ColourOf(Role::Action);
        if (nRecord >= kFirstTextBarRecord && nRecord <= kLastTextBarRecord)
            return QColor::fromHsv(action.hsvHue(), kTextBarSaturation, kTextBarValue);
        return action.darker(kBarDarkness);
    }
    if (look == Look::CaptionButton)
        return ColourOf(kCaptionButtons[nPiece / 2].role);
    return ColourOf(Role::Form);
}

QImage DrawPicture(Look look, int nPiece, uint16_t nRecord)
{
    const QColor base = BaseColour(look, nPiece, nRecord);
    switch (look)
    {
    case Look::FrameCorner:
    case Look::FrameEdge:
        return DrawFramePiece(nPiece, look == Look::FrameCorner, base, nRecord);
    case Look::FrameCentre:
    {
        // The first frame set's centre is the paper of message boxes and target panels, the book sets'
        // centres are pages and the potion panel's is parchment: all lie under dark text.
        const QColor centre = nRecord == kPaperRecord         ? kPaperColour
                              : nRecord == kBookPageRecord    ? kBookPageColour
                              : nRecord == kSpellPageRecord   ? kSpellPageColour
                              : nRecord == kPotionPanelRecord ? kPotionPanelColour
                                                              : base.darker(180);
        QImage image = NewCanvas(16, 16, centre);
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
    case Look::CaptionButton:
    {
        // A bevelled key with its caption centred; the pressed look is sunk and darker.
        const CaptionButton& button = kCaptionButtons[nPiece / 2];
        const bool bPressed = nPiece % 2 == 1;
        QImage image = DrawKeyFace(button.nWidth, button.nHeight, base, bPressed);
        QPainter painter(&image);
        QFont font(FontFamily(true));
        font.setPixelSize(std::min(12, button.nHeight - 4));
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setPen(bPressed ? QColor(255, 240, 190) : kCaptionInk);
        painter.drawText(image.rect().translated(bPressed ? 1 : 0, bPressed ? 1 : 0), Qt::AlignCenter,
                         QString::fromLatin1(button.pCaption));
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
        return DrawAutomapPicture(nPiece, nRecord);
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
        QImage image = DrawKeyFace(kPageWidth, kPageHeight, base, bPressed);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPageArrowInk);
        const int nShift = bPressed ? 1 : 0;
        const QPoint up[3] = {{10 + nShift, 2 + nShift}, {15 + nShift, 9 + nShift}, {5 + nShift, 9 + nShift}};
        const QPoint down[3] = {
            {10 + nShift, 9 + nShift}, {5 + nShift, 2 + nShift}, {15 + nShift, 2 + nShift}};
        painter.drawPolygon(bDown ? down : up, 3);
        return image;
    }
    case Look::StandIn:
    {
        // For a slot no screen draws: a shape told apart by the record's number.
        const int nSide = 24;
        QImage image = NewCanvas(nSide, nSide, QColor(255, 255, 255, 0));
        DrawShape(image, QRect(2, 2, nSide - 4, nSide - 4), nRecord % 8, QColor(150, 150, 160));
        DrawShape(image, QRect(nSide / 3, nSide / 3, nSide / 3, nSide / 3), (nRecord / 8) % 8,
                  QColor(90, 90, 100));
        return image;
    }
    case Look::AutomapBorder:
    {
        // The edge's side and, for a corner, the two sides meeting there.
        static const int kSides[8] = {1, 1 | 2, 2, 2 | 4, 4, 4 | 8, 8, 8 | 1};
        QImage image = NewCanvas(kAutomapCell, kAutomapCell, QColor(255, 255, 255, 0));
        DrawCellSides(image, kSides[nPiece], QColor(220, 190, 60), 2);
        return image;
    }
    case Look::KeyBar:
    {
        // Keyed caps with rounded outer corners, a light key face and a sunk pressed one.
        const bool bPressed = nPiece >= 3;
        const int nPart = nPiece % 3;
        const QColor face = bPressed ? QColor(140, 165, 206) : QColor(190, 194, 200);
        QImage image = NewCanvas(nPart == 1 ? 8 : 4, kBarHeight, face);
        FillGradient(image, bPressed ? face.darker(120) : face.lighter(115),
                     bPressed ? face : face.darker(125));
        QPainter painter(&image);
        const int w = image.width();
        painter.setPen(bPressed ? face.darker(200) : QColor(240, 240, 244));
        painter.drawLine(0, 0, w - 1, 0);
        painter.setPen(bPressed ? face.lighter(130) : face.darker(220));
        painter.drawLine(0, kBarHeight - 1, w - 1, kBarHeight - 1);
        if (nPart != 1)
        {
            const int x = nPart == 0 ? 0 : w - 1;
            painter.drawLine(x, 1, x, kBarHeight - 2);
            painter.setPen(QColor(255, 255, 255));
            painter.drawPoint(x, 0);
            painter.drawPoint(x, kBarHeight - 1);
        }
        return image;
    }
    case Look::KeyPanel:
    {
        // A keyed lattice: the form's background shows through between its lines.
        QImage image = NewCanvas(16, 16, QColor(255, 255, 255, 0));
        QPainter painter(&image);
        painter.setPen(QColor(90, 80, 66));
        painter.drawLine(0, 15, 15, 0);
        painter.drawLine(0, 0, 15, 15);
        return image;
    }
    case Look::ScrollBar:
        return DrawScrollPiece(nPiece);
    case Look::PartyMarker:
    {
        QImage image = NewCanvas(9, 9, QColor(255, 255, 255, 0));
        QPainter painter(&image);
        painter.setPen(QColor(20, 20, 20));
        painter.setBrush(QColor(230, 40, 30));
        painter.drawEllipse(QRect(0, 0, 8, 8));
        return image;
    }
    case Look::MapMark:
    {
        QImage image = NewCanvas(kMapMarkSide, kMapMarkSide, QColor(255, 255, 255, 0));
        QPainter painter(&image);
        painter.setPen(QPen(QColor(250, 220, 60), 2));
        painter.drawRect(QRect(1, 1, kMapMarkSide - 2, kMapMarkSide - 2));
        return image;
    }
    case Look::SchoolTab:
        return DrawSchoolTab(nPiece / 2 + 1, nPiece % 2 == 1);
    case Look::DollBody:
        return DrawDollBody();
    case Look::DollMark:
    {
        // A buckle for the belt, a small ring for each ring slot.
        QImage image = NewCanvas(10, 10, QColor(255, 255, 255, 0));
        DrawShape(image, QRect(0, 0, 10, 10), nPiece == 0 ? 1 : 5, QColor(220, 190, 80));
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

bool HasClearPixels(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            if (qAlpha(image.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

// Pictures with a shape of their own keep the colour key around it; panels, frames, bars and keys fill
// their rectangles.
bool IsKeyedLook(Look look)
{
    switch (look)
    {
    case Look::FrameCorner:
    case Look::FrameEdge:
    case Look::FrameCentre:
    case Look::BarCap:
    case Look::BarMiddle:
    case Look::CaptionButton:
    case Look::Power:
    case Look::PowerBar:
    case Look::PageArrow:
    case Look::ScrollBar:
    case Look::DollBody:
    case Look::SchoolTab:
    case Look::Background:
        return false;
    default:
        return true;
    }
}

} // namespace

bool IsStandInPicture(uint16_t nRecord)
{
    if (IsStandInCardPicture(nRecord))
        return true;
    for (const InterfacePictureRun& range : kInterfacePictureRuns)
    {
        if (nRecord >= range.nFirstRecord &&
            nRecord <= range.nFirstRecord + range.nLastSlot - range.nFirstSlot)
        {
            int nPiece = 0;
            return !HasButtonPicture(nRecord) && !HasMarkPicture(nRecord) &&
                   LookOfSlot(range.nFirstSlot + nRecord - range.nFirstRecord, nPiece) == Look::StandIn;
        }
    }
    return false;
}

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
            // A button or a mark has a picture of its own; the other records take their slot's look.
            const bool bOwn = HasButtonPicture(nRecord) || HasMarkPicture(nRecord);
            int nPiece = 0;
            const Look look = LookOfSlot(nSlot, nPiece);
            QImage image = HasButtonPicture(nRecord) ? DrawButtonPicture(nRecord)
                           : HasMarkPicture(nRecord) ? DrawMarkPicture(nRecord)
                                                     : DrawPicture(look, nPiece, nRecord);
            const bool bKeyed = bOwn ? HasClearPixels(image) : IsKeyedLook(look);
            StampSerial(image, nRecord);
            records.push_back({nRecord, ToPalPicture(image, bKeyed)});
        }
    }
    // The main menu shows record 3081 as its banner and 3080 as its left scene.
    constexpr int kMenuPictureOfRecord[kMainMenuPictures] = {1, 0, 2, 3};
    for (int i = 0; i < kMainMenuPictures; ++i)
    {
        const uint16_t nRecord = static_cast<uint16_t>(kFirstMainMenuRecord + i);
        QImage image = DrawMainMenuPicture(kMenuPictureOfRecord[i]);
        StampSerial(image, nRecord);
        records.push_back({nRecord, ToPalPicture(image, kMenuPictureOfRecord[i] == 3)});
    }
    AddFrontPictures(records, DrawMainMenuPicture(3));
    for (PictureRecord& card : BuildCardPictures())
        records.push_back(std::move(card));
    std::sort(records.begin(), records.end(),
              [](const PictureRecord& a, const PictureRecord& b) { return a.m_nRecord < b.m_nRecord; });
    return records;
}

} // namespace kit
