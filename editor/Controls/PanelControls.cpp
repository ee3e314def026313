#include "editor/Controls/PanelControls.h"

#include "editor/MainFrame.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace
{

// The case-folded text by which a sorted combo box orders its entries.
constexpr int kSortKeyRole = Qt::UserRole + 0x100;

// How far the closed box condenses an entry that is too wide for it, in percent of the normal width,
// and the room the style keeps around the text.
constexpr int kMinStretch = 60;
// A static text condenses less: past that it is cut with an ellipsis.
constexpr int kMinStaticStretch = 75;
constexpr int kStretchStep = 2;
constexpr int kMinSpacing = 90;
constexpr int kSpacingStep = 2;
constexpr int kTextMargin = 6;

// The main window's background colour; the palette's window colour while there is no main window.
QColor PanelBackColor(const QWidget* pWidget)
{
    if (g_pMainFrame)
        return QColor(QRgb(g_pMainFrame->m_crBack));
    return pWidget->palette().color(QPalette::Window);
}

// Fills a disabled panel control with the panel background; false for an enabled one.
bool PaintDisabledPanelControl(QWidget* pWidget)
{
    if (pWidget->isEnabled())
        return false;
    QPainter painter(pWidget);
    painter.fillRect(pWidget->rect(), PanelBackColor(pWidget));
    return true;
}

// Whether the text's ink, drawn from the left edge, ends before the room's last column, which its edge
// smoothing may still touch.
bool InkFits(const QFont& font, const QString& text, int nRoom)
{
    return QFontMetrics(font).boundingRect(text).right() < nRoom - 1;
}

// The font condensed until the text fits the room, down to a still readable width: a narrower face first,
// then letters set a little closer.
QFont CondensedToFit(QFont fitted, const QString& text, int nRoom, int nMinStretch)
{
    const int nNaturalStretch = fitted.stretch() > 0 ? fitted.stretch() : int(QFont::Unstretched);
    for (int nStretch = nNaturalStretch - kStretchStep;
         nStretch >= nMinStretch && !InkFits(fitted, text, nRoom); nStretch -= kStretchStep)
        fitted.setStretch(nStretch);
    for (int nSpacing = 100 - kSpacingStep; nSpacing >= kMinSpacing && !InkFits(fitted, text, nRoom);
         nSpacing -= kSpacingStep)
        fitted.setLetterSpacing(QFont::PercentageSpacing, nSpacing);
    return fitted;
}

// Paints an enabled combo box whose chosen entry is too wide for the box, with the entry condensed until it
// fits, down to a still readable width; every other combo box paints itself.
class CFittedComboText : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        auto* pCombo = qobject_cast<QComboBox*>(pWatched);
        if (pEvent->type() != QEvent::Paint || !pCombo || !pCombo->isEnabled() || pCombo->isEditable())
            return false;
        QStyleOptionComboBox option;
        option.initFrom(pCombo);
        option.subControls = QStyle::SC_All;
        option.frame = pCombo->hasFrame();
        option.currentText = pCombo->currentText();
        option.currentIcon = pCombo->itemIcon(pCombo->currentIndex());
        option.iconSize = pCombo->iconSize();
        if (pCombo->hasFocus())
            option.state |= QStyle::State_Selected;
        const int nRoom =
            pCombo->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, pCombo)
                .width() -
            kTextMargin;
        if (pCombo->fontMetrics().horizontalAdvance(option.currentText) <= nRoom)
            return false;
        const QFont fitted = CondensedToFit(pCombo->font(), option.currentText, nRoom, kMinStretch);
        QStylePainter painter(pCombo);
        painter.setPen(pCombo->palette().color(QPalette::Text));
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.setFont(fitted);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return true;
    }
};

} // namespace

CAutoWidthComboBox::CAutoWidthComboBox(bool bSorted, QWidget* parent) : QComboBox(parent), m_bSorted(bSorted)
{
    installEventFilter(new CFittedComboText(this));
    if (!m_bSorted)
        return;
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last)
            {
                if (!parent.isValid())
                    PlaceEntries(first, last);
            });
    connect(model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
            {
                if (!topLeft.parent().isValid() && (roles.isEmpty() || roles.contains(Qt::DisplayRole)))
                    PlaceEntries(topLeft.row(), bottomRight.row());
            });
}

namespace
{

QString SortKey(const QStandardItem* pItem)
{
    if (!pItem)
        return QString();
    const QVariant key = pItem->data(kSortKeyRole);
    return key.isValid() ? key.toString() : pItem->text().toCaseFolded();
}

} // namespace

// Keys the new or changed entries and puts them in order. The other entries stand in order already, so a
// single new entry that is out of order with its neighbours moves to its place found by a search, and the
// whole list is sorted only where several are: a filled combo costs a search and a move per entry.
void CAutoWidthComboBox::PlaceEntries(int first, int last)
{
    auto* pModel = qobject_cast<QStandardItemModel*>(model());
    if (m_bSorting || !pModel || first > last)
        return;
    m_bSorting = true;
    for (int row = first; row <= last; ++row)
    {
        QStandardItem* pItem = pModel->item(row);
        if (pItem)
            pItem->setData(pItem->text().toCaseFolded(), kSortKeyRole);
    }
    const int nRows = pModel->rowCount();
    bool bInOrder = true;
    for (int row = std::max(first - 1, 0); bInOrder && row < std::min(last + 1, nRows - 1); ++row)
        bInOrder = SortKey(pModel->item(row)) <= SortKey(pModel->item(row + 1));
    if (!bInOrder && first == last && currentIndex() != first)
        MoveToSortedPlace(pModel, first);
    else if (!bInOrder)
    {
        pModel->setSortRole(kSortKeyRole);
        pModel->sort(0);
    }
    m_bSorting = false;
}

void CAutoWidthComboBox::MoveToSortedPlace(QStandardItemModel* pModel, int row)
{
    // Among the other entries, which stand in order, the first place whose entry fails the test.
    const QString key = SortKey(pModel->item(row));
    auto placeWhere = [pModel, row](auto sortsBefore)
    {
        int nLow = 0;
        int nHigh = pModel->rowCount() - 1;
        while (nLow < nHigh)
        {
            const int nMid = (nLow + nHigh) / 2;
            if (sortsBefore(SortKey(pModel->item(nMid < row ? nMid : nMid + 1))))
                nLow = nMid + 1;
            else
                nHigh = nMid;
        }
        return nLow;
    };
    const int nFirstEqual = placeWhere([&key](const QString& other) { return other < key; });
    const int nPastEqual = placeWhere([&key](const QString& other) { return !(key < other); });
    // Among entries of the same key the entry keeps its order, as in a stable sort. A sort moves entries
    // without a signal of the box; so does this move of an entry that is not the current one.
    const QSignalBlocker blocker(this);
    pModel->insertRow(std::clamp(row, nFirstEqual, nPastEqual), pModel->takeRow(row));
}

void CAutoWidthComboBox::showPopup()
{
    QAbstractItemView* pView = view();
    int nWidest = 0;
    for (int i = 0; i < count(); ++i)
        nWidest = std::max(nWidest, pView->fontMetrics().horizontalAdvance(itemText(i)));
    // Room for the item margins and a vertical scroll bar.
    const int nMargin = 4 * pView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 24;
    pView->setMinimumWidth(std::max(width(), nWidest + nMargin));
    QComboBox::showPopup();
}

void CPanelButton::paintEvent(QPaintEvent* event)
{
    if (!PaintDisabledPanelControl(this))
        QPushButton::paintEvent(event);
}

void CPanelComboBox::paintEvent(QPaintEvent* event)
{
    if (!PaintDisabledPanelControl(this))
        CAutoWidthComboBox::paintEvent(event);
}

bool CPanelStatic::FittedText(QFont& font, QString& shown) const
{
    font = this->font();
    shown = text();
    const int nRoom = contentsRect().width();
    if (wordWrap() || shown.contains('\n') || InkFits(font, shown, nRoom))
        return false;
    font = CondensedToFit(font, shown, nRoom, kMinStaticStretch);
    for (int nWidth = nRoom; nWidth > 0 && !InkFits(font, shown, nRoom); --nWidth)
        shown = QFontMetrics(font).elidedText(text(), Qt::ElideRight, nWidth);
    return true;
}

void CPanelStatic::paintEvent(QPaintEvent* event)
{
    if (PaintDisabledPanelControl(this))
        return;
    QFont font;
    QString shown;
    if (!FittedText(font, shown))
    {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), static_cast<int>(alignment()), shown);
}

void CColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(QRgb(m_crColor)));
}

uint32_t WidenRgb565(uint16_t nColor)
{
    const uint32_t nRed = (nColor >> 11 & 0x1F) << 3;
    const uint32_t nGreen = (nColor >> 5 & 0x3F) << 2;
    const uint32_t nBlue = (nColor & 0x1F) << 3;
    return nRed << 16 | nGreen << 8 | nBlue;
}

QString Rgb565Text(uint16_t nColor)
{
    return QString::asprintf("%06X", static_cast<unsigned>(WidenRgb565(nColor)));
}
