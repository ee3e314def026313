#pragma once
#include "engine/screens/front/SettingsPageForm.h"

#include <cstdint>

constexpr int kLayoutFormControlSettings = 50;

// The settings page of the controls: the control scheme, the side of the on-screen controls and the menu
// icon. The settings screen shows it as its modal child and saves what it sets.
class CControlSettingsForm : public CSettingsPageForm
{
public:
    CGameLabel m_schemeLabel;
    CGameBulletItem m_schemeButtons;
    CGameBulletItem m_schemeDpad;
    CGameLabel m_positionLabel;
    CGameBulletItem m_positionRight;
    CGameBulletItem m_positionLeft;
    CGameLabel m_menuIconLabel;
    CGameBulletItem m_menuIconYes;
    CGameBulletItem m_menuIconNo;
    CGameLabel m_title;
    CGameButton m_back;

private:
    CPage Page() override;
};
