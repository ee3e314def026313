#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/MapViewWidgets.h"
#include "engine/ui/PictureWidgets.h"

#include <cstdint>

// Layout form of the progress display and its item keys.
constexpr int kLayoutFormProgress = 3;
constexpr int kProgressKeyFirstPicture = 10;
constexpr int kProgressKeyFourthPicture = 11;
constexpr int kProgressKeyText = 12; // the area of the text line, the frame and the bar
constexpr int kProgressKeySecondPicture = 13;
constexpr int kProgressKeyThirdPicture = 14;

// The full-surface display of long work inside one tick: four pictures, a text line and a bar in a
// frame. Start and Step draw it and present the surface at once, since no tick runs meanwhile.
class CProgressForm : public CGameForm
{
public:
    CProgressForm() = default;

    void Reposition() override { Build(); }
    int OnCommand(uint16_t) override { return 0; }

    void Build();
    void Rebuild();
    // Draws the new text without presenting the surface.
    void SetText(const char* pText);
    void Start(int nMaximum);
    void Step();

    CGameImage m_pictures[4]; // the decoration pictures in the order of their keys 10, 13, 14, 11
    CGameLabel m_label;
    CGameFrame m_frame;
    CGameProgressBar m_bar;

private:
    // Attaches the widget, places it from the item and lists it when the item exists.
    void Place(CGameWidget& widget, int nKey);
};
