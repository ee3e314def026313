#pragma once
#include <QDialog>
#include <QString>

#include <cstdint>

class CMapArea;
class CWorld;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The header of the active map: name, id, rule flags, and its look (fog and view distance below the
// surface, rain colours and a fixed cloudiness on a surface map). The caller fills the values, runs the
// dialog and after Accepted reads them back; the dialog never touches the map.
class CMapPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    // The world's maps decide whether an id is taken; the active map may keep its own.
    CMapPropertiesDlg(QWidget* pParent, CWorld* pWorld, CMapArea* pActiveMap);

    // Shows the values in the controls; call after filling them.
    int exec() override;
    void accept() override;

    QString m_strName;
    QString m_strId;
    uint32_t m_nFlags = 0;
    uint16_t m_nFogColor = 0;       // RGB565
    int m_nViewDistance = 100;      // percent
    uint16_t m_nRainColor = 0;      // RGB565
    uint16_t m_nRainColorNight = 0; // RGB565
    uint8_t m_nFixedCloud = 255;    // 255 none

    QLineEdit* m_edName;
    QLineEdit* m_edId;
    QComboBox* m_cbViewDistance;
    QComboBox* m_cbFixedCloud;

private:
    void ShowValues();

    CWorld* m_pWorld;
    CMapArea* m_pActiveMap;
    QLabel* m_txtFog;
    QLabel* m_txtRain;
    QLabel* m_txtRainNight;
};
