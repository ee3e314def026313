#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"

#include <QPainter>
#include <QPolygon>

#include <array>
#include <iterator>

namespace kit
{

namespace
{

// The signs of the round buttons and the direction pad, drawn on a 24 x 24 grid.
enum class Glyph
{
    Cross,
    Tick,
    World,
    LocalMap,
    Drink,
    Pick,
    Left,
    Right,
    FastUp,
    FastDown,
    Delete,
    Rename,
    Face,
    Forward,
    Back,
    TurnLeft,
    TurnRight,
};

constexpr int kGrid = 24;
const QColor kInk(40, 28, 16);
const QColor kBronze(210, 180, 110);
const QColor kRed(180, 50, 40);
const QColor kGreen(60, 160, 70);
const QColor kRust(150, 70, 50);
// The square plate a round button sits in, so that it shows whole where it is drawn without the colour key.
const QColor kPlate(46, 40, 34);

void DrawGlyph(QPainter& painter, Glyph glyph)
{
    const QColor ink = glyph == Glyph::FastUp || glyph == Glyph::FastDown ? kPageArrowInk
                       : glyph == Glyph::Cross || glyph == Glyph::Tick || glyph == Glyph::Delete ? kCaptionInk
                                                                                                 : kInk;
    painter.setPen(QPen(ink, 2));
    painter.setBrush(Qt::NoBrush);
    switch (glyph)
    {
    case Glyph::Cross:
        painter.setPen(QPen(ink, 3));
        painter.drawLine(7, 7, 16, 16);
        painter.drawLine(16, 7, 7, 16);
        break;
    case Glyph::Tick:
        painter.setPen(QPen(ink, 3));
        painter.drawPolyline(QPolygon({QPoint(6, 12), QPoint(10, 16), QPoint(17, 7)}));
        break;
    case Glyph::World:
        painter.drawEllipse(QRect(6, 6, 11, 11));
        painter.drawLine(6, 11, 17, 11);
        painter.drawLine(11, 6, 11, 17);
        break;
    case Glyph::LocalMap:
        painter.setPen(QPen(ink, 1));
        painter.drawRect(QRect(6, 6, 11, 11));
        painter.drawLine(6, 11, 17, 11);
        painter.drawLine(11, 6, 11, 17);
        break;
    case Glyph::Drink:
        painter.setBrush(QColor(190, 40, 40));
        painter.drawEllipse(QRect(7, 10, 10, 9));
        painter.drawLine(12, 5, 12, 10);
        break;
    case Glyph::Pick:
        painter.drawLine(6, 17, 15, 8);
        painter.drawLine(15, 8, 18, 10);
        painter.drawEllipse(QRect(4, 15, 4, 4));
        break;
    case Glyph::Left:
    case Glyph::Right:
    {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        const bool bLeft = glyph == Glyph::Left;
        const std::array<QPoint, 3> tip = {QPoint(bLeft ? 7 : 17, 12), QPoint(bLeft ? 16 : 8, 6),
                                           QPoint(bLeft ? 16 : 8, 18)};
        painter.drawPolygon(tip.data(), 3);
        break;
    }
    case Glyph::FastUp:
    case Glyph::FastDown:
    {
        // Two chevrons: to the largest amount, or to the smallest.
        const int s = glyph == Glyph::FastUp ? 1 : -1;
        const int y = glyph == Glyph::FastUp ? 10 : 13;
        for (int k = 0; k < 2; ++k)
        {
            const int yk = y + s * 5 * k;
            painter.drawPolyline(QPolygon(
                {QPoint(7, yk + 3 * s), QPoint(11, yk - s), QPoint(12, yk - s), QPoint(16, yk + 3 * s)}));
        }
        break;
    }
    case Glyph::Delete:
        // A bin with its lid.
        painter.setPen(QPen(ink, 1));
        painter.drawLine(6, 7, 17, 7);
        painter.drawLine(10, 5, 13, 5);
        painter.drawRect(QRect(8, 9, 7, 9));
        painter.drawLine(10, 11, 10, 16);
        painter.drawLine(13, 11, 13, 16);
        break;
    case Glyph::Rename:
        // A quill over a line of writing.
        painter.setPen(QPen(ink, 1));
        painter.setBrush(QColor(245, 240, 225));
        painter.drawPolygon(QPolygon(
            {QPoint(6, 16), QPoint(9, 10), QPoint(15, 5), QPoint(18, 4), QPoint(17, 7), QPoint(12, 13)}));
        painter.drawLine(6, 16, 4, 18);
        painter.drawLine(8, 19, 18, 19);
        break;
    case Glyph::Face:
        // A head and shoulders.
        painter.setPen(QPen(ink, 1));
        painter.setBrush(QColor(226, 186, 150));
        painter.drawEllipse(QRect(8, 5, 7, 8));
        painter.setBrush(QColor(120, 40, 40));
        painter.drawChord(QRect(5, 13, 13, 10), 0, 180 * 16);
        break;
    case Glyph::Forward:
    case Glyph::Back:
    {
        const bool bForward = glyph == Glyph::Forward;
        painter.setPen(QPen(ink, 3));
        painter.drawLine(11, bForward ? 11 : 6, 11, bForward ? 18 : 12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        const std::array<QPoint, 3> tip = {QPoint(11, bForward ? 4 : 19), QPoint(5, bForward ? 11 : 12),
                                           QPoint(17, bForward ? 11 : 12)};
        painter.drawPolygon(tip.data(), 3);
        break;
    }
    case Glyph::TurnLeft:
    case Glyph::TurnRight:
    {
        // An arc bending round to the side the party turns to.
        const bool bLeft = glyph == Glyph::TurnLeft;
        painter.setPen(QPen(ink, 2));
        painter.drawArc(QRect(6, 7, 11, 12), bLeft ? 0 : 90 * 16, 90 * 16);
        painter.drawLine(bLeft ? 17 : 6, 13, bLeft ? 17 : 6, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        const std::array<QPoint, 3> tip = {QPoint(bLeft ? 6 : 17, 7), QPoint(bLeft ? 11 : 12, 3),
                                           QPoint(bLeft ? 11 : 12, 11)};
        painter.drawPolygon(tip.data(), 3);
        break;
    }
    }
}

// A round button on its plate, nSide pixels square: raised with a light rim, or pressed: darker, its rim in
// shadow and its sign moved down and to the right. Opaque all over.
QImage DrawRoundButton(int nSide, Glyph glyph, QColor face, bool bPressed)
{
    QImage image = NewCanvas(nSide, nSide, kPlate);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawEdges(painter, nSide, nSide, kPlate.darker(150), kPlate.lighter(140));
    painter.scale(nSide / static_cast<double>(kGrid), nSide / static_cast<double>(kGrid));
    const QColor shown = bPressed ? face.darker(140) : face;
    painter.setPen(shown.darker(200));
    painter.setBrush(shown);
    painter.drawEllipse(QRect(1, 1, kGrid - 3, kGrid - 3));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(bPressed ? shown.darker(150) : shown.lighter(140));
    painter.drawArc(QRect(3, 3, kGrid - 7, kGrid - 7), 90 * 16, 90 * 16);
    const int d = bPressed ? 1 : 0;
    painter.translate(d, d);
    DrawGlyph(painter, glyph);
    return image;
}

// A key like the page keys, nSide pixels square, with its sign moved down and to the right when pressed.
QImage DrawPageKey(int nSide, Glyph glyph, QColor face, bool bPressed)
{
    QImage image = DrawKeyFace(nSide, nSide, face, bPressed);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int d = bPressed ? 1 : 0;
    painter.translate(d, d);
    DrawGlyph(painter, glyph);
    return image;
}

// Buttons with a sign by record: the normal picture at the record, the pressed one after it. Round ones
// sit on their plates; the others are keys like the page keys, in the page keys' colour.
struct SignButton
{
    uint16_t nRecord;
    Glyph glyph;
    QColor face;
    int nSide;
    bool bRound = true;
};
// Every button that goes back, cancels or closes looks alike: a red button with a light cross.
const SignButton kSignButtons[] = {
    {3224, Glyph::Cross, kRed, kGrid},                  // back, cancel
    {3685, Glyph::Cross, kRed, kGrid},                  // back on the small kinds
    {3287, Glyph::Cross, kRed, kGrid},                  // the shop's exit
    {3347, Glyph::Cross, kRed, kGrid},                  // the book reader's close
    {3390, Glyph::Cross, kRed, kGrid},                  // the spell book's close
    {3470, Glyph::Cross, kRed, kGrid},                  // the world map's close
    {3480, Glyph::Cross, kRed, kGrid},                  // the potion form's close
    {3324, Glyph::Tick, kGreen, kGrid},                 // OK
    {3326, Glyph::Delete, kRust, kGrid},                // delete a saved game or a world
    {3334, Glyph::FastUp, kFormColour, kGrid, false},   // to the largest amount
    {3336, Glyph::FastDown, kFormColour, kGrid, false}, // to the smallest amount
    {3282, Glyph::Face, kBronze, kGrid},                // choose a face
    {3721, Glyph::Face, kBronze, kGrid},                // the same on the small kinds
    {3284, Glyph::Rename, kBronze, kGrid},              // rename the player
    {3723, Glyph::Rename, kBronze, kGrid},              // the same on the small kinds
    {3472, Glyph::World, kBronze, kGrid},               // the world map's whole world
    {3474, Glyph::LocalMap, kBronze, kGrid},            // the world map's local map
    {3482, Glyph::Drink, kBronze, kGrid},               // the potion form's drink
    {3489, Glyph::Pick, kBronze, kGrid},                // the lock picking's pick
    {4154, Glyph::Left, kBronze, kGrid},                // the settings' left arrow
    {4156, Glyph::Right, kBronze, kGrid},               // the settings' right arrow
    {3358, Glyph::Back, kBronze, 2 * kGrid},            // the direction pad
    {3360, Glyph::Forward, kBronze, 2 * kGrid},
    {3364, Glyph::Left, kBronze, 2 * kGrid},
    {3370, Glyph::Right, kBronze, 2 * kGrid},
    {3372, Glyph::TurnLeft, kBronze, 2 * kGrid},
    {3374, Glyph::TurnRight, kBronze, 2 * kGrid},
};

// The item groups of the inventory's filters, in the order of the filters' picture records.
enum class ItemGroup
{
    All,
    Weapons,
    Armour,
    Accessories,
    Books,
    Alchemy,
    Magic,
    Potions,
    Other,
};
constexpr ItemGroup kFilterGroups[] = {ItemGroup::All,         ItemGroup::Weapons, ItemGroup::Armour,
                                       ItemGroup::Accessories, ItemGroup::Books,   ItemGroup::Alchemy,
                                       ItemGroup::Magic,       ItemGroup::Potions, ItemGroup::Other};
// Filter k shows its normal picture at kFirstFilterRecord + 2k, its pressed one after it and its disabled
// one at kFirstDisabledFilterRecord + k.
constexpr uint16_t kFirstFilterRecord = 3250;
constexpr uint16_t kFirstDisabledFilterRecord = 3291;
constexpr int kFilterSide = 24;

void DrawGroupSign(QPainter& painter, ItemGroup group)
{
    painter.setPen(QPen(kInk, 1));
    switch (group)
    {
    case ItemGroup::All:
        // One of each: four small things side by side.
        painter.setBrush(QColor(190, 50, 40));
        painter.drawRect(QRect(5, 5, 6, 6));
        painter.setBrush(QColor(60, 90, 170));
        painter.drawRect(QRect(13, 5, 6, 6));
        painter.setBrush(QColor(60, 140, 60));
        painter.drawRect(QRect(5, 13, 6, 6));
        painter.setBrush(QColor(220, 180, 50));
        painter.drawRect(QRect(13, 13, 6, 6));
        break;
    case ItemGroup::Weapons:
        DrawSword(painter);
        break;
    case ItemGroup::Armour:
        // A helmet with its eye slit and cheek guards.
        painter.setBrush(QColor(150, 155, 170));
        painter.drawChord(QRect(5, 4, 14, 16), 0, 180 * 16);
        painter.drawRect(QRect(5, 12, 4, 7));
        painter.drawRect(QRect(15, 12, 4, 7));
        painter.fillRect(QRect(9, 12, 6, 2), kInk);
        break;
    case ItemGroup::Accessories:
        // A gold ring with a red stone.
        painter.setPen(QPen(QColor(200, 160, 40), 2));
        painter.drawEllipse(QRect(6, 9, 11, 10));
        painter.setPen(QPen(kInk, 1));
        painter.setBrush(QColor(200, 30, 40));
        painter.drawRect(QRect(9, 4, 5, 4));
        break;
    case ItemGroup::Books:
        // A closed book, its pages along the bottom.
        painter.setBrush(QColor(120, 60, 30));
        painter.drawRect(QRect(5, 4, 13, 14));
        painter.fillRect(QRect(6, 18, 12, 2), QColor(240, 230, 200));
        painter.fillRect(QRect(8, 7, 7, 2), QColor(220, 180, 60));
        break;
    case ItemGroup::Alchemy:
        // A mortar with its pestle.
        painter.setPen(QPen(QColor(110, 70, 30), 3));
        painter.drawLine(10, 13, 17, 4);
        painter.setPen(QPen(kInk, 1));
        painter.setBrush(QColor(160, 160, 150));
        painter.drawChord(QRect(4, 7, 16, 14), 180 * 16, 180 * 16);
        break;
    case ItemGroup::Magic:
        // A wand with a star at its tip.
        painter.setPen(QPen(QColor(110, 70, 30), 2));
        painter.drawLine(5, 19, 12, 12);
        painter.setPen(QPen(kInk, 1));
        painter.setBrush(QColor(240, 200, 40));
        painter.drawPolygon(
            QPolygon({QPoint(16, 1), QPoint(18, 6), QPoint(23, 6), QPoint(19, 9), QPoint(21, 14),
                      QPoint(16, 11), QPoint(11, 14), QPoint(13, 9), QPoint(9, 6), QPoint(14, 6)}));
        break;
    case ItemGroup::Potions:
        // A round flask of red with its cork.
        painter.setBrush(QColor(190, 40, 50));
        painter.drawEllipse(QRect(5, 9, 13, 11));
        painter.setBrush(QColor(200, 210, 220));
        painter.drawRect(QRect(9, 5, 5, 5));
        painter.fillRect(QRect(10, 3, 3, 2), QColor(150, 100, 50));
        break;
    case ItemGroup::Other:
        // A sack of goods tied at the neck.
        painter.setBrush(QColor(170, 130, 80));
        painter.drawEllipse(QRect(5, 8, 14, 12));
        painter.drawPolygon(QPolygon({QPoint(8, 4), QPoint(16, 4), QPoint(13, 9), QPoint(11, 9)}));
        painter.setPen(QPen(QColor(90, 50, 20), 1));
        painter.drawLine(10, 9, 14, 9);
        break;
    }
}

// The filter's picture: a light tile with its group's sign, raised, pressed, or greyed when disabled.
QImage DrawFilterTile(ItemGroup group, bool bPressed, bool bDisabled)
{
    QImage image =
        DrawSignTile(kFilterSide, bPressed, [group](QPainter& painter) { DrawGroupSign(painter, group); });
    if (!bDisabled)
        return image;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            const int v = 70 + qGray(image.pixel(x, y)) / 2;
            image.setPixel(x, y, qRgb(v, v, v));
        }
    }
    return image;
}

// The filter k of a filter picture's record, or -1.
int FilterOf(uint16_t nRecord)
{
    for (int k = 0; k < static_cast<int>(std::size(kFilterGroups)); ++k)
    {
        if (nRecord == kFirstFilterRecord + 2 * k || nRecord == kFirstFilterRecord + 2 * k + 1 ||
            nRecord == kFirstDisabledFilterRecord + k)
            return k;
    }
    return -1;
}

const SignButton* FindSignButton(uint16_t nRecord)
{
    for (const SignButton& button : kSignButtons)
    {
        if (nRecord == button.nRecord || nRecord == button.nRecord + 1)
            return &button;
    }
    return nullptr;
}

} // namespace

bool HasButtonPicture(uint16_t nRecord)
{
    return FilterOf(nRecord) >= 0 || FindSignButton(nRecord);
}

QImage DrawButtonPicture(uint16_t nRecord)
{
    if (const int k = FilterOf(nRecord); k >= 0)
        return DrawFilterTile(kFilterGroups[k], nRecord == kFirstFilterRecord + 2 * k + 1,
                              nRecord == kFirstDisabledFilterRecord + k);
    if (const SignButton* pButton = FindSignButton(nRecord))
    {
        const bool bPressed = nRecord != pButton->nRecord;
        return pButton->bRound ? DrawRoundButton(pButton->nSide, pButton->glyph, pButton->face, bPressed)
                               : DrawPageKey(pButton->nSide, pButton->glyph, pButton->face, bPressed);
    }
    return QImage();
}

} // namespace kit
