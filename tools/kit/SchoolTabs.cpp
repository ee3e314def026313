#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"

#include <QPainter>
#include <QPolygon>

namespace kit
{

namespace
{

const QColor kInk(40, 28, 16);

// The school's sign on the tab, drawn with the painter's origin at the tab's corner.
void DrawSchoolSign(QPainter& painter, int nSchool)
{
    painter.setPen(QPen(kInk, 1));
    switch (nSchool)
    {
    case 1:
        // Heal: a red cross.
        painter.setBrush(QColor(200, 30, 30));
        painter.drawPolygon(QPolygon({QPoint(10, 4), QPoint(13, 4), QPoint(13, 10), QPoint(19, 10),
                                      QPoint(19, 13), QPoint(13, 13), QPoint(13, 19), QPoint(10, 19),
                                      QPoint(10, 13), QPoint(4, 13), QPoint(4, 10), QPoint(10, 10)}));
        break;
    case 2:
        // Protection: a shield with a pale stripe down it.
        painter.setBrush(QColor(60, 90, 170));
        painter.drawPolygon(QPolygon(
            {QPoint(6, 4), QPoint(17, 4), QPoint(17, 12), QPoint(12, 19), QPoint(11, 19), QPoint(6, 12)}));
        painter.fillRect(QRect(11, 6, 2, 10), QColor(200, 210, 235));
        break;
    case 3:
        // Attack: a sword.
        DrawSword(painter);
        break;
    case 4:
        // Mind: an open eye.
        painter.setBrush(QColor(235, 230, 215));
        painter.drawEllipse(QRect(3, 7, 18, 10));
        painter.setBrush(QColor(120, 60, 160));
        painter.drawEllipse(QRect(9, 8, 6, 8));
        painter.fillRect(QRect(11, 11, 2, 2), kInk);
        break;
    case 5:
    {
        // Undead: a skull over crossed bones.
        const QColor bone(225, 220, 195);
        painter.setPen(QPen(bone.darker(140), 3));
        painter.drawLine(4, 13, 19, 20);
        painter.drawLine(4, 20, 19, 13);
        painter.setPen(QPen(kInk, 1));
        painter.setBrush(bone);
        painter.drawEllipse(QRect(7, 2, 10, 9));
        painter.drawRect(QRect(9, 10, 6, 4));
        painter.fillRect(QRect(9, 5, 2, 3), kInk);
        painter.fillRect(QRect(13, 5, 2, 3), kInk);
        break;
    }
    case 6:
        // Environment: a fir tree.
        painter.fillRect(QRect(11, 16, 3, 4), QColor(110, 70, 30));
        painter.setBrush(QColor(50, 140, 50));
        painter.drawPolygon(QPolygon({QPoint(12, 3), QPoint(19, 16), QPoint(5, 16)}));
        break;
    default:
        // Magic items: a wand with a spark at its tip.
        painter.setPen(QPen(QColor(110, 70, 30), 2));
        painter.drawLine(5, 19, 13, 11);
        break;
    }
}

} // namespace

QImage DrawSchoolTab(int nSchool, bool bPressed)
{
    // Drawn opaque, as the spell book shows its tabs: a light face, raised; pressed, darker and sunk with
    // its sign moved down and to the right.
    QImage image = DrawSignTile(kSchoolTabSide, bPressed,
                                [nSchool](QPainter& painter) { DrawSchoolSign(painter, nSchool); });
    const int d = bPressed ? 1 : 0;
    if (nSchool == kSchoolTabs)
        DrawShape(image, QRect(11 + d, 2 + d, 11, 11), 4, QColor(240, 200, 40));
    return image;
}

} // namespace kit
