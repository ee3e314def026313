#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"
#include "tools/kit/WorldArt.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace kit
{

namespace
{

const QColor kClear(255, 255, 255, 0);
const QColor kInk(40, 28, 16);

constexpr int kBadgeSide = 11;
constexpr int kItemCell = 50;
constexpr int kQuestIconSide = 12;
constexpr int kWoundSide = 24;
// The card game shows a portrait at 40 x 40.
constexpr int kHitMarkSide = 40;
constexpr int kPlaceholderWidth = 40;
constexpr int kPlaceholderHeight = 30;
constexpr int kTargetMarkerSide = 11;

// A badge: a coloured square with a dark rim, the sign drawn on it.
QImage DrawBadge(QColor colour, const std::function<void(QPainter&)>& drawSign)
{
    QImage image = NewCanvas(kBadgeSide, kBadgeSide, colour);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(colour.darker(220));
    painter.drawRect(QRect(0, 0, kBadgeSide - 1, kBadgeSide - 1));
    drawSign(painter);
    return image;
}

// Worn, may be worn, may not be worn.
QImage DrawGridMark(int nMark)
{
    if (nMark == 0)
    {
        // Worn: a tick on green.
        return DrawBadge(QColor(50, 150, 60),
                         [](QPainter& painter)
                         {
                             painter.setPen(QPen(kCaptionInk, 2));
                             painter.drawPolyline(QPolygon({QPoint(2, 5), QPoint(4, 7), QPoint(8, 2)}));
                         });
    }
    if (nMark == 1)
    {
        // May be worn: an empty ring on bronze.
        return DrawBadge(QColor(190, 160, 100),
                         [](QPainter& painter)
                         {
                             painter.setPen(kInk);
                             painter.drawEllipse(QRect(3, 3, 4, 4));
                         });
    }
    // May not be worn: a bar across red.
    return DrawBadge(QColor(190, 40, 40),
                     [](QPainter& painter) { painter.fillRect(QRect(2, 4, 7, 3), kCaptionInk); });
}

// An empty slot: a dark tray sunk into the form.
QImage DrawEmptySlot(int)
{
    const QColor tray(34, 30, 26);
    QImage image = NewCanvas(kItemCell, kItemCell, tray);
    QPainter painter(&image);
    DrawEdges(painter, kItemCell, kItemCell, tray.darker(160), tray.lighter(220));
    painter.setPen(QPen(tray.lighter(170), 1, Qt::DashLine));
    painter.drawRect(QRect(6, 6, kItemCell - 13, kItemCell - 13));
    return image;
}

QImage DrawQuestIcon(int nIcon)
{
    QImage image = NewCanvas(kQuestIconSide, kQuestIconSide, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    switch (nIcon)
    {
    case 0:
        // Solved: a green tick.
        painter.setPen(QPen(QColor(70, 200, 80), 2));
        painter.drawPolyline(QPolygon({QPoint(2, 6), QPoint(5, 9), QPoint(10, 2)}));
        break;
    case 1:
        // Failed: a red cross.
        painter.setPen(QPen(QColor(220, 60, 50), 2));
        painter.drawLine(2, 2, 9, 9);
        painter.drawLine(9, 2, 2, 9);
        break;
    default:
        // Open: a gold diamond, still to be won.
        painter.setPen(QColor(120, 90, 20));
        painter.setBrush(QColor(240, 200, 60));
        painter.drawPolygon(QPolygon({QPoint(5, 1), QPoint(9, 5), QPoint(5, 9), QPoint(1, 5)}));
        break;
    }
    return image;
}

// A splash of blood, larger and darker for the heavy wound, keyed around it.
QImage DrawWound(int nWound)
{
    QImage image = NewCanvas(kWoundSide, kWoundSide, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor blood = nWound == 0 ? QColor(200, 20, 20) : QColor(140, 10, 10);
    painter.setPen(blood.darker(140));
    painter.setBrush(blood);
    QPolygon splash;
    const int nRays = 8 + 2 * nWound;
    const double c = kWoundSide / 2.0 - 0.5;
    for (int i = 0; i < 2 * nRays; ++i)
    {
        const double a = 3.14159265358979 * i / nRays;
        const double r = (i % 2 ? 3.0 + nWound : 9.0 + 2 * nWound) * (i % 4 == 0 ? 1.0 : 0.8);
        splash << QPoint(static_cast<int>(std::lround(c + std::cos(a) * r)),
                         static_cast<int>(std::lround(c + std::sin(a) * r)));
    }
    painter.drawPolygon(splash);
    return image;
}

// Claw marks across a portrait: three red slashes, four for the second mark, keyed between them.
QImage DrawHitMark(int nMark)
{
    QImage image = NewCanvas(kHitMarkSide, kHitMarkSide, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int nSlashes = 3 + nMark;
    constexpr int kSpacing = 8;
    constexpr int kSlant = 12;
    const int nLeft = (kHitMarkSide - kSlant - kSpacing * (nSlashes - 1)) / 2;
    for (int i = 0; i < nSlashes; ++i)
    {
        const int x = nLeft + kSpacing * i;
        painter.setPen(QPen(QColor(120, 0, 0), 5));
        painter.drawLine(x + 2, 5, x + kSlant - 2, 34);
        painter.setPen(QPen(QColor(230, 30, 30), 3));
        painter.drawLine(x + 2, 5, x + kSlant - 2, 34);
    }
    return image;
}

QImage DrawDefaultPortrait(int)
{
    return DrawFace(QColor(0, 0, 0), QColor(0, 0, 0), true);
}

// A small framed landscape in grey: a picture that is not there.
QImage DrawPlaceholder(int)
{
    const QColor sky(120, 124, 132);
    QImage image = NewCanvas(kPlaceholderWidth, kPlaceholderHeight, sky);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(170, 172, 176));
    painter.drawEllipse(QRect(26, 5, 7, 7));
    painter.setBrush(QColor(80, 84, 90));
    painter.drawPolygon(QPolygon({QPoint(2, 27), QPoint(14, 10), QPoint(24, 27)}));
    painter.drawPolygon(QPolygon({QPoint(16, 27), QPoint(27, 15), QPoint(38, 27)}));
    painter.setPen(QColor(50, 52, 56));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, 0, kPlaceholderWidth - 1, kPlaceholderHeight - 1));
    return image;
}

// Cross hairs in red, keyed around them.
QImage DrawTargetMarker(int)
{
    QImage image = NewCanvas(kTargetMarkerSide, kTargetMarkerSide, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor red(230, 40, 30);
    const int c = kTargetMarkerSide / 2;
    painter.setPen(red);
    painter.drawEllipse(QRect(1, 1, kTargetMarkerSide - 3, kTargetMarkerSide - 3));
    painter.drawLine(c, 0, c, kTargetMarkerSide - 1);
    painter.drawLine(0, c, kTargetMarkerSide - 1, c);
    return image;
}

// A gold star, keyed around it.
QImage DrawSlotMark(int)
{
    QImage image = NewCanvas(kQuestIconSide, kQuestIconSide, kClear);
    DrawShape(image, image.rect(), 4, QColor(240, 200, 40));
    return image;
}

// The marks by record: a run of records, each drawn by its index in the run.
struct MarkRun
{
    uint16_t nFirstRecord;
    uint16_t nLastRecord;
    QImage (*draw)(int nIndex);
};
const MarkRun kMarkRuns[] = {
    {3385, 3387, DrawGridMark},        // the item grid's marks of worn, wearable and barred items
    {3349, 3349, DrawEmptySlot},       // an empty item slot, the size of its cell
    {3352, 3352, DrawSlotMark},        // a marked item slot's corner
    {3300, 3302, DrawQuestIcon},       // the quest list's solved, failed and open
    {3286, 3286, DrawDefaultPortrait}, // where the player has no face
    {3484, 3485, DrawWound},           // the view's light and heavy wounds over a creature
    {3486, 3487, DrawHitMark},         // the card game's hits over a portrait
    {3530, 3530, DrawPlaceholder},     // where a picture is missing
    {4138, 4138, DrawTargetMarker},    // the creature the player acts on, in its panel
};

const MarkRun* FindMark(uint16_t nRecord)
{
    for (const MarkRun& run : kMarkRuns)
    {
        if (nRecord >= run.nFirstRecord && nRecord <= run.nLastRecord)
            return &run;
    }
    return nullptr;
}

} // namespace

bool HasMarkPicture(uint16_t nRecord)
{
    return FindMark(nRecord) != nullptr;
}

QImage DrawMarkPicture(uint16_t nRecord)
{
    const MarkRun* pRun = FindMark(nRecord);
    return pRun ? pRun->draw(nRecord - pRun->nFirstRecord) : QImage();
}

} // namespace kit
