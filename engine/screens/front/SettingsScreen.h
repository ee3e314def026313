#pragma once
#include "engine/game/GameScreens.h"
#include "engine/screens/front/ControlSettingsForm.h"
#include "engine/screens/front/MiscSettingsForm.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/PictureWidgets.h"

#include <cstdint>

constexpr int kLayoutFormSettings = 46;
// Commands of the settings screen that are no layout keys of the volume, orientation and key sections.
constexpr uint16_t kSettingsCommandBack = 25;
constexpr uint16_t kSettingsCommandDefaultKeys = 647;
constexpr uint16_t kSettingsCommandViewSmaller = 654;
constexpr uint16_t kSettingsCommandViewLarger = 655;
// Bullets that show the two settings pages, placed where the layout has them.
constexpr uint16_t kSettingsCommandControlPage = 656;
constexpr uint16_t kSettingsCommandMiscPage = 657;

// A volume box: a pen press inside gives its key as command.
class CSettingsVolumeBox : public CGameColorBox
{
public:
    CSettingsVolumeBox() { m_nInputMask = kWidgetInputPen; }
    uint16_t OnPen(int x, int y, int bDown, int bMove) override
    {
        return bDown && !bMove && Contains(x, y) ? m_nId : 0;
    }
};

// Screen 14: the game's settings: volumes, orientation, view size and the keys of the current orientation.
class CSettingsScreen : public CGameScreen
{
public:
    static constexpr int kVolumeSteps = 11;
    static constexpr int kKeyRows = 9;
    static constexpr int kKeyRowSlots = 13;
    static constexpr int kActionChoiceCount = 10;
    static constexpr int kMaxKeyChoices = 8;

    // An entry of the action list or of a row's key group.
    struct CKeyChoice
    {
        const char* m_pName = "";
        int32_t m_nCode = 0;
    };

    CSettingsScreen() = default;
    ~CSettingsScreen() override;

    void Reposition() override { Setup(); }
    void Attach(CGame* pGame) override;
    int OnCommand(uint16_t nCommand) override;
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override;

    void Setup();
    void UpdateVolumeBars();
    void SetSoundVolume(int v);
    void SetMusicVolume(int v);
    void UpdateViewSize();
    void MakeViewSmaller();
    void MakeViewLarger();
    // Entry row + 1 of the key table of the current orientation; 0 for a row outside 0..8.
    int32_t GetKeySlot(int nRow) const;
    void SetKeySlot(int nRow, int32_t nValue);
    void UpdateKeyRows();
    void PreviousKeyChoice(int nRow);
    void NextKeyChoice(int nRow);
    // Positions in the row's key group or in the action list; 0 when the code is not there.
    int FindKeyChoice(int nRow, int32_t nCode) const;
    int FindActionChoice(int32_t nCode) const;
    int GetKeyChoiceCount(int nRow) const;
    const char* GetKeyChoiceName(int nRow, int i) const;
    int32_t GetKeyChoiceCode(int nRow, int i) const;
    void SetDefaultKeys();
    void SetOrientation(int t);
    // Shows page 1 (controls) or 2 (miscellaneous) as the modal child.
    void ShowPage(int nPage);
    // Rows map keyboard keys to actions (device kinds 14..16), else hardware buttons to actions.
    bool IsKeyboardMode() const;

    int32_t m_nPageState = 0; // 0 no page; 1 or 2 while a page is the modal child
    CGameLabel m_title;
    CGameLabel m_soundLabel;
    CSettingsVolumeBox m_soundBoxes[kVolumeSteps];
    CGameLabel m_musicLabel;
    CSettingsVolumeBox m_musicBoxes[kVolumeSteps];
    CGameLabel m_orientationLabel;
    CGameBulletItem m_orientationBullets[3];
    CGameLabel m_keysHeading;
    CGameLabel m_rowLabels[kKeyRowSlots];
    CGameButton m_leftArrows[kKeyRowSlots];
    CGameLabel m_valueLabels[kKeyRowSlots];
    CGameButton m_rightArrows[kKeyRowSlots];
    CGameBulletItem m_defaultKeys;
    CGameLabel m_viewSizeHeading;
    CGameButton m_viewSmaller;
    CGameLabel m_viewSizeValue;
    CGameButton m_viewLarger;
    CGameButton m_back;
    CControlSettingsForm m_controlPage;
    CMiscSettingsForm m_miscPage;
    CGameBulletItem m_pageBullets[2]; // open the control and the miscellaneous page
    int32_t m_nOrientation = 0;       // 0 portrait, 1 left landscape, 2 right landscape
    CKeyChoice m_actionChoices[kActionChoiceCount];
    CKeyChoice m_keyChoices[kKeyRows][kMaxKeyChoices];
    int32_t m_keyChoiceCounts[kKeyRows] = {};

protected:
    // A page closed from outside: the screen shows no page.
    void OnChildFormClosed() override { m_nPageState = 0; }

private:
    void Place(CGameWidget& widget, int nKey) { PlaceWidget(widget, kLayoutFormSettings, nKey); }
    int32_t* KeyTable() const;
    int32_t& ViewSizePref() const;
};
