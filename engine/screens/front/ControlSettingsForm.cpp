#include "engine/screens/front/ControlSettingsForm.h"

#include "engine/base/GamePrefs.h"

namespace
{

enum : uint16_t
{
    kKeySchemeLabel = 735,
    kKeySchemeButtons = 736,
    kKeySchemeDpad = 737,
    kKeyPositionLabel = 738,
    kKeyPositionRight = 739,
    kKeyPositionLeft = 740,
    kKeyMenuIconLabel = 760,
    kKeyMenuIconYes = 761,
    kKeyMenuIconNo = 762,
};

constexpr int32_t kSchemeButtons = 0;
constexpr int32_t kSchemeDpad = 2;

} // namespace

CSettingsPageForm::CPage CControlSettingsForm::Page()
{
    return {kLayoutFormControlSettings,
            "Control Settings",
            &m_title,
            &m_back,
            {{&m_schemeLabel,
              kKeySchemeLabel,
              "Control scheme:",
              &CGamePrefs::m_nControlScheme,
              false,
              {{&m_schemeButtons, kKeySchemeButtons, "Buttons", kSchemeButtons},
               {&m_schemeDpad, kKeySchemeDpad, "Virtual D-pad", kSchemeDpad}}},
             {&m_positionLabel,
              kKeyPositionLabel,
              "Position of controls:",
              &CGamePrefs::m_nControlsPos,
              false,
              {{&m_positionRight, kKeyPositionRight, "Right", 0},
               {&m_positionLeft, kKeyPositionLeft, "Left", 1}}},
             {&m_menuIconLabel,
              kKeyMenuIconLabel,
              "Menu icon visible:",
              &CGamePrefs::m_nShowMenuIcon,
              true,
              {{&m_menuIconYes, kKeyMenuIconYes, "Yes", 1}, {&m_menuIconNo, kKeyMenuIconNo, "No", 0}}}}};
}
