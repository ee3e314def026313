#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"
#include "tools/kit/WorldArt.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <string>

namespace kit
{

namespace
{

// The door's keyhole plate, as the view draws it on the door.
constexpr int kKeyholeSide = 32;

// The colours of the demo's goods, which they show in the backpack and lying on the floor or a shelf.
const QColor kHistoryCover(126, 62, 40);
const QColor kSpellbookCover(58, 70, 150);
const QColor kPages(236, 228, 200);
const QColor kStone(160, 158, 148);
const QColor kLeaf(196, 48, 44);
const QColor kRoot(150, 108, 62);
const QColor kSprouts(60, 120, 50);
const QColor kIron(120, 122, 132);
const QColor kHandle(160, 115, 65);
const QColor kWandWood(170, 110, 60);
const QColor kPurseLeather(130, 84, 48);
const QColor kCoinGold(232, 192, 60);
const QColor kPickSteel(60, 60, 70);
const QColor kPickShine(170, 170, 185);
const QColor kPickRing(120, 90, 40);

void DrawBread(QPainter& painter)
{
    const QColor crust = kBreadCrust;
    // A long loaf with a domed top, scored across, on a flat base.
    painter.setPen(crust.darker(170));
    painter.setBrush(crust.darker(115));
    painter.drawRoundedRect(QRect(3, 18, 26, 8), 3, 3);
    painter.setBrush(crust);
    painter.drawEllipse(QRect(3, 8, 26, 16));
    painter.setPen(QPen(crust.lighter(135), 2));
    painter.drawArc(QRect(6, 10, 16, 10), 100 * 16, 60 * 16);
    painter.setPen(QPen(QColor(240, 215, 160), 2));
    for (int x : {9, 15, 21})
        painter.drawLine(x, 17, x + 4, 12);
}

void DrawWaterskin(QPainter& painter)
{
    const QColor leather = kSkinLeather;
    // A full leather bag on its strap, its neck stoppered, a drop of water at the stopper.
    painter.setPen(QPen(leather.darker(150), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRect(4, 2, 24, 22), 20 * 16, 140 * 16);
    painter.setPen(leather.darker(180));
    painter.setBrush(leather);
    painter.drawPolygon(QPolygon({QPoint(13, 6), QPoint(19, 6), QPoint(22, 13), QPoint(10, 13)}));
    painter.drawEllipse(QRect(5, 11, 22, 19));
    painter.setPen(QPen(leather.lighter(130), 2));
    painter.drawArc(QRect(8, 14, 12, 12), 110 * 16, 70 * 16);
    painter.setPen(QPen(leather.darker(140), 1, Qt::DotLine));
    painter.drawLine(16, 14, 16, 28);
    painter.setPen(QColor(90, 60, 30));
    painter.setBrush(QColor(150, 105, 60));
    painter.drawRect(QRect(13, 3, 6, 4));
    painter.setPen(QColor(40, 80, 150));
    painter.setBrush(QColor(110, 170, 230));
    painter.drawEllipse(QRect(22, 3, 4, 5));
}

void DrawFlask(QPainter& painter)
{
    const QColor liquid = kPotionColour;
    const QColor glass(200, 220, 232);
    // An upright round flask, half full, corked.
    painter.setPen(glass.darker(170));
    painter.setBrush(glass);
    painter.drawRect(QRect(13, 5, 6, 9));
    const QRect body(6, 12, 20, 18);
    painter.drawEllipse(body);
    painter.setPen(Qt::NoPen);
    painter.setBrush(liquid);
    painter.drawChord(body.adjusted(1, 1, -1, -1), 190 * 16, 160 * 16);
    painter.setPen(QColor(100, 70, 40));
    painter.setBrush(QColor(160, 115, 65));
    painter.drawRect(QRect(12, 2, 8, 4));
    painter.setPen(QPen(QColor(244, 248, 250), 2));
    painter.drawArc(QRect(9, 15, 9, 9), 100 * 16, 70 * 16);
}

// A closed book lying a little turned: its cover in the colour, the pages showing along the side and the
// bottom, and the sign drawn on the cover.
void DrawBook(QPainter& painter, QColor cover, const std::function<void(QPainter&)>& drawSign)
{
    painter.setPen(QColor(150, 140, 110));
    painter.setBrush(kPages);
    painter.drawPolygon(QPolygon({QPoint(8, 6), QPoint(28, 4), QPoint(28, 26), QPoint(8, 29)}));
    painter.setPen(cover.darker(180));
    painter.setBrush(cover);
    painter.drawPolygon(QPolygon({QPoint(4, 5), QPoint(25, 3), QPoint(25, 26), QPoint(4, 28)}));
    painter.setBrush(cover.darker(140));
    painter.drawRect(QRect(4, 5, 3, 23));
    painter.setPen(QColor(210, 170, 70));
    painter.drawLine(9, 7, 22, 6);
    painter.drawLine(9, 25, 22, 24);
    drawSign(painter);
}

void DrawHistoryBook(QPainter& painter)
{
    DrawBook(painter, kHistoryCover,
             [](QPainter& p)
             {
                 // A gilt title plate with lines of a title.
                 p.setPen(QColor(150, 110, 40));
                 p.setBrush(QColor(220, 180, 80));
                 p.drawRect(QRect(10, 10, 11, 7));
                 p.setPen(QColor(110, 70, 30));
                 p.drawLine(12, 12, 19, 12);
                 p.drawLine(12, 14, 18, 14);
             });
}

void DrawSpellbook(QPainter& painter)
{
    DrawBook(painter, kSpellbookCover,
             [](QPainter& p)
             {
                 // The fire bolt's flame in a ring.
                 p.setPen(QPen(QColor(220, 190, 90), 1));
                 p.setBrush(Qt::NoBrush);
                 p.drawEllipse(QRect(8, 9, 15, 15));
                 QPainterPath flame;
                 flame.moveTo(15, 10);
                 flame.cubicTo(21, 15, 20, 22, 15, 22);
                 flame.cubicTo(11, 22, 10, 17, 15, 10);
                 p.setPen(QColor(170, 50, 10));
                 p.setBrush(QColor(250, 140, 30));
                 p.drawPath(flame);
                 p.setPen(Qt::NoPen);
                 p.setBrush(QColor(255, 225, 120));
                 p.drawEllipse(QRect(13, 17, 4, 4));
             });
}

void DrawMortar(QPainter& painter)
{
    const QColor stone = kStone;
    // A stone bowl on a foot with the pestle leaning in it.
    painter.setPen(stone.darker(180));
    painter.setBrush(stone.darker(115));
    painter.drawRect(QRect(11, 26, 10, 3));
    painter.setBrush(stone);
    painter.drawChord(QRect(4, 8, 24, 22), 180 * 16, 180 * 16);
    painter.setBrush(stone.darker(160));
    painter.drawEllipse(QRect(4, 16, 24, 6));
    painter.setPen(QColor(110, 80, 50));
    painter.setBrush(QColor(190, 150, 100));
    painter.drawPolygon(QPolygon({QPoint(15, 19), QPoint(18, 20), QPoint(27, 4), QPoint(24, 2)}));
    painter.drawEllipse(QRect(23, 1, 5, 5));
    painter.setPen(QPen(stone.lighter(125), 2));
    painter.drawArc(QRect(6, 12, 20, 14), 200 * 16, 50 * 16);
}

void DrawRedleaf(QPainter& painter)
{
    const QColor leaf = kLeaf;
    // A pointed leaf on its stalk, with its veins.
    QPainterPath blade;
    blade.moveTo(7, 25);
    blade.cubicTo(4, 12, 16, 4, 28, 3);
    blade.cubicTo(28, 16, 20, 28, 7, 25);
    painter.setPen(leaf.darker(170));
    painter.setBrush(leaf);
    painter.drawPath(blade);
    painter.setPen(QPen(QColor(100, 70, 30), 2));
    painter.drawLine(7, 25, 3, 30);
    painter.setPen(leaf.darker(150));
    painter.drawLine(7, 25, 26, 5);
    for (int i = 0; i < 3; ++i)
    {
        const int x = 11 + i * 5;
        const int y = 21 - i * 5;
        painter.drawLine(x, y, x - 1, y - 6);
        painter.drawLine(x, y, x + 6, y + 1);
    }
    painter.setPen(QPen(leaf.lighter(140), 1));
    painter.drawLine(10, 15, 14, 10);
}

void DrawBitterroot(QPainter& painter)
{
    const QColor root = kRoot;
    // A knobbly root hanging from a tuft of leaves, with rootlets along it.
    painter.setPen(QPen(root.darker(200), 6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath body;
    body.moveTo(12, 8);
    body.cubicTo(20, 12, 10, 20, 20, 28);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(body);
    painter.setPen(QPen(root, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(body);
    painter.setPen(QPen(root.darker(150), 1));
    painter.drawLine(15, 14, 22, 13);
    painter.drawLine(14, 19, 8, 21);
    painter.drawLine(17, 24, 24, 25);
    painter.drawLine(20, 28, 22, 31);
    painter.setPen(QPen(kSprouts, 2));
    painter.drawLine(12, 8, 8, 2);
    painter.drawLine(12, 8, 13, 1);
    painter.drawLine(12, 8, 18, 3);
}

void DrawHammer(QPainter& painter)
{
    // A smith's hammer, the handle from the bottom left, the iron head at the top right.
    painter.translate(16, 16);
    painter.rotate(45);
    painter.setPen(QColor(90, 60, 30));
    painter.setBrush(kHandle);
    painter.drawRect(QRect(-2, -6, 4, 21));
    const QColor iron = kIron;
    painter.setPen(iron.darker(180));
    painter.setBrush(iron);
    painter.drawRect(QRect(-10, -13, 20, 8));
    painter.setBrush(iron.lighter(130));
    painter.drawRect(QRect(-10, -13, 20, 2));
    painter.setBrush(iron.darker(130));
    painter.drawRect(QRect(7, -14, 4, 10));
}

// A slim wooden wand along the shaft, its grip banded in gilt, its tip aglow with fire at the point given.
void DrawWandAlong(QPainter& painter, QLine shaft, QLine grip, QPoint glow)
{
    painter.setPen(QPen(QColor(70, 40, 20), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(shaft);
    painter.setPen(QPen(kWandWood, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(shaft);
    painter.setPen(QPen(QColor(200, 170, 70), 4));
    painter.drawLine(grip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 90, 20));
    painter.drawEllipse(glow, 5, 5);
    painter.setBrush(QColor(255, 200, 60));
    painter.drawEllipse(glow, 3, 3);
    painter.setBrush(QColor(255, 250, 210));
    painter.drawEllipse(glow, 1, 1);
}

void DrawWand(QPainter& painter)
{
    DrawWandAlong(painter, QLine(5, 27, 22, 10), QLine(7, 25, 10, 22), QPoint(24, 8));
}

void DrawPurse(QPainter& painter)
{
    const QColor leather = kPurseLeather;
    // A leather pouch drawn shut with a cord, coins spilled before it.
    painter.setPen(leather.darker(170));
    painter.setBrush(leather);
    painter.drawPolygon(
        QPolygon({QPoint(12, 10), QPoint(8, 3), QPoint(16, 6), QPoint(24, 3), QPoint(20, 10)}));
    painter.drawEllipse(QRect(4, 10, 22, 18));
    painter.setPen(QPen(QColor(210, 170, 60), 2));
    painter.drawLine(11, 10, 21, 10);
    painter.drawLine(21, 10, 24, 15);
    painter.setPen(QPen(leather.lighter(130), 2));
    painter.drawArc(QRect(7, 13, 10, 10), 110 * 16, 70 * 16);
    const QColor gold = kCoinGold;
    painter.setPen(gold.darker(170));
    painter.setBrush(gold);
    painter.drawEllipse(QRect(19, 23, 9, 5));
    painter.drawEllipse(QRect(23, 20, 7, 5));
    painter.drawEllipse(QRect(15, 26, 8, 4));
}

void DrawKeyhole(QPainter& painter)
{
    const QColor brass(186, 150, 70);
    // A brass plate with the keyhole through it.
    painter.setPen(brass.darker(200));
    painter.setBrush(brass);
    painter.drawRoundedRect(QRect(8, 2, 16, 28), 4, 4);
    painter.setPen(brass.lighter(130));
    painter.drawLine(10, 4, 10, 27);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(16, 14, 12));
    painter.drawEllipse(QRect(13, 8, 6, 6));
    painter.drawPolygon(QPolygon({QPoint(15, 12), QPoint(17, 12), QPoint(19, 22), QPoint(13, 22)}));
    painter.setBrush(brass.darker(160));
    for (int y : {4, 26})
        painter.drawEllipse(QRect(15, y, 2, 2));
}

// A lockpick: a thin steel shank with a hooked tip and a ring for a handle, keyed around it, drawn to the
// inventory picture's size.
QImage DrawLockpick()
{
    QImage image = NewCanvas(kInventorySide, kInventorySide, QColor(255, 255, 255, 0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kPickSteel, 3));
    painter.drawLine(14, 36, 40, 10);
    painter.drawLine(40, 10, 44, 14);
    painter.setPen(QPen(kPickShine, 1));
    painter.drawLine(15, 35, 40, 10);
    painter.setPen(QPen(kPickRing, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRect(5, 34, 12, 12));
    return image;
}

// The goods lying on the floor or a shelf, seen from the side as the view shows them (WorldArt.h): each
// is drawn as what it is, in the colours of its inventory picture.

// A closed book lying flat: the cover's edge above the pages' block, the spine at the left, and the sign
// on the cover's upper face.
QImage DrawLyingBook(QColor cover, const std::function<void(QPainter&)>& drawSign)
{
    QImage image = NewLyingCanvas(38, 20, 2, 36);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(cover.darker(180));
    painter.setBrush(cover);
    painter.drawPolygon(QPolygon({QPoint(6, 2), QPoint(36, 2), QPoint(33, 9), QPoint(3, 9)}));
    painter.drawRect(QRect(3, 13, 31, 3));
    painter.setPen(QColor(150, 140, 110));
    painter.setBrush(kPages);
    painter.drawRect(QRect(5, 9, 28, 4));
    painter.setPen(QColor(200, 190, 160));
    painter.drawLine(6, 11, 32, 11);
    painter.setPen(cover.darker(180));
    painter.setBrush(cover.darker(140));
    painter.drawRect(QRect(2, 9, 3, 7));
    drawSign(painter);
    return image;
}

QImage DrawLyingHistoryBook()
{
    return DrawLyingBook(kHistoryCover,
                         [](QPainter& p)
                         {
                             // The gilt title plate.
                             p.setPen(QColor(150, 110, 40));
                             p.setBrush(QColor(220, 180, 80));
                             p.drawRect(QRect(15, 4, 10, 3));
                         });
}

QImage DrawLyingSpellbook()
{
    return DrawLyingBook(kSpellbookCover,
                         [](QPainter& p)
                         {
                             // The fire bolt's flame.
                             p.setPen(QColor(170, 50, 10));
                             p.setBrush(QColor(250, 140, 30));
                             p.drawEllipse(QRect(17, 3, 7, 5));
                             p.setPen(Qt::NoPen);
                             p.setBrush(QColor(255, 225, 120));
                             p.drawRect(QRect(19, 5, 3, 2));
                         });
}

QImage DrawLyingMortar()
{
    // The stone bowl on its foot, the pestle standing up out of it.
    QImage image = NewLyingCanvas(34, 30, 5, 29);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(110, 80, 50));
    painter.setBrush(QColor(190, 150, 100));
    painter.drawPolygon(QPolygon({QPoint(17, 14), QPoint(21, 14), QPoint(28, 1), QPoint(25, 0)}));
    painter.setPen(kStone.darker(180));
    painter.setBrush(kStone.darker(115));
    painter.drawRect(QRect(11, 24, 12, 3));
    painter.setBrush(kStone);
    painter.drawChord(QRect(3, 2, 28, 26), 180 * 16, 180 * 16);
    painter.setBrush(kStone.darker(160));
    painter.drawEllipse(QRect(3, 12, 28, 6));
    painter.setPen(QPen(kStone.lighter(125), 2));
    painter.drawArc(QRect(6, 12, 22, 12), 200 * 16, 50 * 16);
    return image;
}

QImage DrawLyingRedleaf()
{
    // The leaf lying on its side, its stalk to the left and its tip curling up at the right.
    QImage image = NewLyingCanvas(36, 16, 3, 33);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath blade;
    blade.moveTo(6, 10);
    blade.cubicTo(12, 1, 26, 0, 34, 2);
    blade.cubicTo(30, 9, 20, 13, 6, 10);
    painter.setPen(kLeaf.darker(170));
    painter.setBrush(kLeaf);
    painter.drawPath(blade);
    painter.setPen(kLeaf.darker(150));
    painter.drawLine(6, 10, 33, 3);
    for (int x : {14, 20, 26})
        painter.drawLine(x, 8 - (x - 14) / 4, x + 2, 4 - (x - 14) / 4);
    painter.setPen(QPen(QColor(100, 70, 30), 2));
    painter.drawLine(1, 11, 6, 10);
    return image;
}

QImage DrawLyingBitterroot()
{
    // The knobbly root lying along the floor with its rootlets, the tuft of leaves at the left end.
    QImage image = NewLyingCanvas(42, 18, 4, 38);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath body;
    body.moveTo(9, 9);
    body.cubicTo(16, 5, 22, 13, 30, 9);
    body.lineTo(38, 11);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kRoot.darker(200), 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(body);
    painter.setPen(QPen(kRoot, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(body);
    painter.setPen(QPen(kRoot.darker(150), 1));
    painter.drawLine(16, 11, 15, 15);
    painter.drawLine(24, 11, 26, 15);
    painter.drawLine(33, 11, 35, 14);
    painter.setPen(QPen(kSprouts, 2));
    painter.drawLine(8, 9, 2, 3);
    painter.drawLine(8, 9, 7, 1);
    painter.drawLine(8, 9, 12, 2);
    return image;
}

QImage DrawLyingHammer()
{
    // The smith's hammer on its side: the handle along the floor, the iron head standing up at the right.
    QImage image = NewLyingCanvas(46, 22, 2, 44);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(90, 60, 30));
    painter.setBrush(kHandle);
    painter.drawRect(QRect(2, 12, 32, 4));
    painter.setPen(kIron.darker(180));
    painter.setBrush(kIron);
    painter.drawRect(QRect(32, 2, 10, 17));
    painter.setBrush(kIron.lighter(130));
    painter.drawRect(QRect(32, 2, 2, 17));
    painter.setBrush(kIron.darker(130));
    painter.drawRect(QRect(31, 0, 12, 4));
    return image;
}

QImage DrawLyingWand()
{
    // The slim wand along the floor, its grip at the left and its tip aglow at the right.
    QImage image = NewLyingCanvas(44, 14, 2, 42);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawWandAlong(painter, QLine(3, 8, 34, 6), QLine(6, 8, 11, 8), QPoint(37, 6));
    return image;
}

QImage DrawLyingPurse()
{
    // The pouch sitting on the floor, drawn shut with its cord, and coins spilled before it.
    QImage image = NewLyingCanvas(34, 28, 2, 32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(kPurseLeather.darker(170));
    painter.setBrush(kPurseLeather);
    painter.drawPolygon(QPolygon({QPoint(12, 9), QPoint(8, 1), QPoint(16, 4), QPoint(24, 1), QPoint(20, 9)}));
    painter.drawEllipse(QRect(3, 8, 26, 18));
    painter.setPen(QPen(QColor(210, 170, 60), 2));
    painter.drawLine(11, 9, 21, 9);
    painter.drawLine(21, 9, 24, 14);
    painter.setPen(QPen(kPurseLeather.lighter(130), 2));
    painter.drawArc(QRect(7, 12, 11, 10), 110 * 16, 70 * 16);
    painter.setPen(kCoinGold.darker(170));
    painter.setBrush(kCoinGold);
    painter.drawEllipse(QRect(22, 21, 8, 4));
    painter.drawEllipse(QRect(26, 18, 7, 4));
    return image;
}

QImage DrawLyingLockpick()
{
    // The pick along the floor, its ring at the left and its hooked tip at the right.
    QImage image = NewLyingCanvas(36, 14, 2, 34);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kPickSteel, 3));
    painter.drawLine(11, 7, 31, 7);
    painter.drawLine(31, 7, 33, 3);
    painter.setPen(QPen(kPickShine, 1));
    painter.drawLine(12, 6, 31, 6);
    painter.setPen(QPen(kPickRing, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRect(2, 2, 9, 9));
    return image;
}

struct ItemPicture
{
    const char* pId;
    void (*draw)(QPainter&);
    int nSide;
};
constexpr ItemPicture kItemPictures[] = {
    {"base_bread", DrawBread, kInventorySide},         {"base_waterskin", DrawWaterskin, kInventorySide},
    {"base_flask", DrawFlask, kInventorySide},         {"demo_book", DrawHistoryBook, kInventorySide},
    {"demo_spellbook", DrawSpellbook, kInventorySide}, {"demo_mortar", DrawMortar, kInventorySide},
    {"demo_redleaf", DrawRedleaf, kInventorySide},     {"demo_bitterroot", DrawBitterroot, kInventorySide},
    {"demo_hammer", DrawHammer, kInventorySide},       {"demo_wand", DrawWand, kInventorySide},
    {"demo_purse", DrawPurse, kInventorySide},         {"bres_keyhole", DrawKeyhole, kKeyholeSide},
};
// Pictures drawn to a size of their own: the lockpick's inventory picture and the goods on the floor.
struct SizedPicture
{
    const char* pId;
    QImage (*draw)();
};
constexpr SizedPicture kSizedPictures[] = {
    {"demo_lockpick", DrawLockpick},
    {"demo_dropbook", DrawLyingHistoryBook},
    {"demo_dropspellbook", DrawLyingSpellbook},
    {"demo_dropmortar", DrawLyingMortar},
    {"demo_dropredleaf", DrawLyingRedleaf},
    {"demo_dropbitterroot", DrawLyingBitterroot},
    {"demo_drophammer", DrawLyingHammer},
    {"demo_dropwand", DrawLyingWand},
    {"demo_droppurse", DrawLyingPurse},
    {"demo_droplockpick", DrawLyingLockpick},
};

} // namespace

QImage DrawItemPicture(const std::string& id)
{
    for (const ItemPicture& picture : kItemPictures)
    {
        if (id == picture.pId)
            return DrawOnGrid(picture.nSide, picture.draw);
    }
    for (const SizedPicture& picture : kSizedPictures)
    {
        if (id == picture.pId)
            return picture.draw();
    }
    return QImage();
}

bool IsStandInItemPicture(const std::string& id)
{
    const uint32_t nShapes = ShapesDrawn();
    const QImage image = DrawItemPicture(id);
    return !image.isNull() && ShapesDrawn() != nShapes;
}

} // namespace kit
