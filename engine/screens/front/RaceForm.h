#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/PictureWidgets.h"

#include <cstdint>

class CPicture;

// Layout form of the race selection and its item keys, which are also the commands.
constexpr int kLayoutFormRace = 18;
constexpr int kRaceKeyFrame = 19;
constexpr int kRaceKeyTitle = 16;
constexpr int kRaceKeyListSide = 205;
constexpr int kRaceKeyListFrame = 201;
constexpr uint16_t kRaceCommandList = 200;
constexpr int kRaceKeyPortrait = 202;
constexpr int kRaceKeyDescription = 203;
constexpr int kRaceKeyEffectsFirst = 204;
constexpr int kRaceKeyEffectsSecond = 206;
constexpr uint16_t kRaceCommandOk = 25;
constexpr uint16_t kRaceCommandBack = 26;
// Race r's portrait is this record + r of the interface database.
constexpr uint16_t kRacePortraitRecordBase = 3069;
constexpr int kFirstPlayableRace = 1;
constexpr int kLastPlayableRace = 5;

// Chooses the new player's race among the five playable ones, with its portrait, description and the
// effects of its ability. Ok and back go to the parent, which reads m_nRace on Ok.
class CRaceForm : public CGameForm
{
public:
    CRaceForm() = default;
    ~CRaceForm() override;

    // Setup again with the form's race, keeping the list's selection.
    void Reposition() override;
    void Draw() override;
    int OnCommand(uint16_t nCommand) override;

    // Loads the portraits that are not loaded, builds and shows the race (taken into 1..5).
    void Setup(int nRace);
    void ShowRace();
    // Deletes the portraits; the form is not built any more.
    void ReleasePictures();

    CPicture* m_apRacePictures[6] = {}; // owned; slots 1..5
    CGameFrame m_frame;
    CGameLabel m_title;
    CGameFrame m_listSide;
    CGameFrame m_listFrame;
    CGameListBox m_list;
    CGameImage m_portrait;
    CGameLabel m_description;
    CGameLabel m_effectsFirst;
    CGameLabel m_effectsSecond;
    CGameButton m_ok;
    CGameButton m_back;
    int32_t m_nRace = 2;

private:
    void Place(CGameWidget& widget, int nKey);
};
