#pragma once
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <cstdint>

class QStandardItemModel;

// A drop-down list whose list widens to its widest entry and whose closed box condenses a too wide entry to
// show it whole. A sorted one keeps its entries in text order, compared without case, however they are
// added (addItem, insertItem, setItemText); an unsorted one keeps the order of insertion.
class CAutoWidthComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CAutoWidthComboBox(bool bSorted = false, QWidget* parent = nullptr);

    bool IsSorted() const { return m_bSorted; }
    void showPopup() override;

private:
    void PlaceEntries(int first, int last);
    void MoveToSortedPlace(QStandardItemModel* pModel, int row);

    bool m_bSorted = false;
    bool m_bSorting = false;
};

// The side panel's controls: while disabled, each is drawn as a plain rectangle of the main window's
// background colour, so that the panel hides what does not apply by disabling it.
class CPanelButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CPanelComboBox : public CAutoWidthComboBox
{
    Q_OBJECT

public:
    using CAutoWidthComboBox::CAutoWidthComboBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A static text of the panel. A single line wider than the control is drawn condensed and, where still too
// wide, cut with an ellipsis, inside the control.
class CPanelStatic : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    // The font and text it draws; false when they are its own.
    bool FittedText(QFont& font, QString& shown) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// An RGB565 colour widened to 8-bit channels by shifting, 0xRRGGBB.
uint32_t WidenRgb565(uint16_t nColor);
// Six capital hexadecimal digits RRGGBB of the widened colour.
QString Rgb565Text(uint16_t nColor);

// A static control that shows one colour; its owner sets the colour and then calls update().
class CColorSwatch : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    uint32_t m_crColor = 0x000000; // 0xRRGGBB

protected:
    void paintEvent(QPaintEvent* event) override;
};
