#pragma once
#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/EditorDlg.h"

#include <QString>

#include <cstdint>

class CColorSwatch;
class CMapArea;
class CWorld;
class QLabel;

// The header of the active map: name, id, rule flags, and its look (fog and view distance below the
// surface, rain colours and a fixed cloudiness on a surface map). The caller fills the values, runs the
// dialog and after Accepted reads them back; the dialog never touches the map.
class CMapPropertiesDlg : public CEditorDlg
{
    Q_OBJECT

public:
    // The world's maps decide whether an id is taken; the active map may keep its own.
    CMapPropertiesDlg(QWidget* pParent, CWorld* pWorld, CMapArea* pActiveMap);

    // Shows the values in the controls; exec() calls it.
    bool OnInitDialog() override;
    void accept() override;

    // The colour dialog on the colour; a colour chosen there is stored and shown.
    void OnSelectFogColour();
    void OnSelectRainColour();
    void OnSelectNightRainColour();

    QString m_strName;
    QString m_strId;
    uint32_t m_nFlags = 0;
    uint16_t m_nFogColor = 0;       // RGB565
    int m_nViewDistance = 100;      // percent
    uint16_t m_nRainColor = 0;      // RGB565
    uint16_t m_nRainColorNight = 0; // RGB565
    uint8_t m_nFixedCloud = 255;    // 255 none

    CEditBox* m_edName;
    CEditBox* m_edId;
    CAutoWidthComboBox* m_cbViewDistance;
    CAutoWidthComboBox* m_cbFixedCloud;

private:
    // The colour in the swatch, widened to 8-bit channels, and as six hexadecimal digits in the text.
    static void ShowColour(uint16_t nColour, CColorSwatch* pSwatch, QLabel* pText);
    void FillFixedCloud();
    void FillViewDistances();
    void SelectColour(uint16_t& nColour, CColorSwatch* pSwatch, QLabel* pText);
    // Whether the world's map directory holds the active map's header with the typed name and id; says
    // why not.
    bool HeaderFits();

    CWorld* m_pWorld;
    CMapArea* m_pActiveMap;
    CColorSwatch* m_swFog;
    QLabel* m_txtFog;
    CColorSwatch* m_swRain;
    QLabel* m_txtRain;
    CColorSwatch* m_swRainNight;
    QLabel* m_txtRainNight;
};
