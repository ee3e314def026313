#pragma once
#include "editor/dialogs/common/EditorDlg.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/VqImage.h"

#include <string>

class CColorRangeBar;
class CEditBox;
class CPictureCtrl;
class QCheckBox;
class QLabel;
class QSlider;

// One of a palette's three modifiers: colours whose hue lies in start..end (through hue 0 when the end
// is below the start) are shifted in hue, saturation and lightness.
struct CPaletteModifier
{
    int m_nRangeStart = 0;
    int m_nRangeEnd = 255;
    int m_bActive = 1;
    int m_nHue = 0;
    int m_nSaturation = 0;
    int m_nLightness = 0;
};

// The colours of base changed by the active modifiers in order, into work (same count). Index 0 and pure
// white never change; hue, saturation and lightness are clamped to 0..255, not wrapped.
void DerivePaletteColors(const CPalette& base, const CPaletteModifier (&modifiers)[kPaletteFrameCount],
                         CPalette& work);

// Names a replacement palette of a record's pictures and sets its three modifiers while previews of up
// to four frames show the result. Kind 0 shows four frames, kinds 1 and 2 one. The edited palette changes
// only on OK.
class CPaletteDlg : public CEditorDlg
{
    Q_OBJECT

public:
    static constexpr int kFrameCount = 4;

    CPaletteDlg(QWidget* pParent, CPalette* pPalette, int nKind, const char* pProposedId, const char* pFrame0,
                const char* pFrame1, const char* pFrame2, const char* pFrame3);

    bool OnInitDialog() override;
    void accept() override;

    // m_workPalette's colours from m_basePalette and the modifiers.
    void DeriveFramePalette();
    void Update(bool bSetTexts);
    void RefreshPreviews();
    void RevertModifier(int i);
    void ResetModifier(int i);
    void OnActiveChanged(int i);
    void OnSliderMoved(int i);
    void OnOffsetEdited();
    void OnRangeChanged();
    void OnNameChanged();

    bool m_bTransposed = false; // set by the opener before exec()
    CPalette m_workPalette;
    CPalette m_basePalette;
    CPaletteModifier m_modifiers[kPaletteFrameCount];

private:
    // Whether the world's palette list holds the palette with the id and name; says why not.
    bool PaletteFitsWorld(const char* pId, const std::string& name);
    struct Frame
    {
        bool bSet = false;
        imaging::vq::VQImage vq;
        imaging::IndexedImage indexed;
    };
    struct ModifierControls
    {
        CColorRangeBar* pBar = nullptr;
        CEditBox* pEdits[3] = {};  // hue, saturation, lightness
        QSlider* pSliders[3] = {}; // the same
        QCheckBox* pActive = nullptr;
    };

    void ReadFrames(const char* const (&frames)[kFrameCount]);
    void BuildControls();
    void LoadModifier(int i);
    int PreviewCount() const { return m_nKind == 0 ? kFrameCount : 1; }

    CPalette* m_pPalette; // the edited palette; not owned
    int m_nKind;
    std::string m_proposedId;
    std::string m_frameIds[kFrameCount];
    Frame m_frames[kFrameCount];
    bool m_bPalettedFrames = false;
    CPictureCtrl* m_previews[kFrameCount] = {};
    ModifierControls m_controls[kPaletteFrameCount];
    CEditBox* m_edName = nullptr;
    QLabel* m_stId = nullptr;
};
