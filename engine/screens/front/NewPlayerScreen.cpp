/*
 * Lets the user put together a new player and then starts a game with it. Open sets default
 * choices and Build lays out the widgets from them; OnCommand changes the choices directly or
 * through one modal popup at a time, whose result EndPopup takes over. The choices stay in the
 * screen's own members until Create resets the saved game state and the worlds and ApplyToPlayer
 * copies them to the game's player. m_nPopupState decides whether a command belongs to a popup or
 * to the screen, so it must match the modal child.
 */
#include "engine/screens/front/NewPlayerScreen.h"

#include "engine/base/GameArray.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/game/SaveManager.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/NpcFaceTable.h"
#include "engine/world/RaceTable.h"
#include "engine/world/World.h"

#include <initializer_list>

namespace
{

constexpr const char* kDefaultName = "Player";
constexpr const char* kDefaultRaceName = "Etherim";
// The same id that TakeRace would build from kRaceFacePrefix and the default race name in lower
// case; change the three together.
constexpr const char* kDefaultFace = "bres_head00_raceetherim";
constexpr const char* kRaceFacePrefix = "bres_head00_race";
constexpr int32_t kDefaultGender = 1;
constexpr int32_t kDefaultRace = 2;
// Skill numbers in slot order, so slot 0 starts with skill 2 and slot 5 with skill 14.
constexpr int32_t kDefaultSkills[kPrimarySkillCount] = {2, 5, 1, 8, 15, 14};

// The names fit the values with red in the lowest byte: 0x00FFFF is yellow because red and green
// are full and blue is 0.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0xC8C8C8;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kOlive = 0x50A0A0;
constexpr uint32_t kDark = 0x161616;
constexpr uint32_t kBlack = 0;
constexpr uint32_t kLabelRight = 0x04;

// Records go in pairs, a normal and a small one, and both are handed to FindInterfaceSlots
// together.
constexpr int kOkRecord = 3324;
constexpr int kSmallOkRecord = 3691;
constexpr int kBackRecord = 3224;
constexpr int kSmallBackRecord = 3685;
constexpr int kLeftArrowRecord = 3220;
constexpr int kSmallLeftArrowRecord = 4229;
constexpr int kRightArrowRecord = 3222;
constexpr int kSmallRightArrowRecord = 4231;

bool IsKindIn(int32_t nKind, std::initializer_list<int32_t> kinds)
{
    for (int32_t n : kinds)
        if (n == nKind)
            return true;
    return false;
}

// Skill numbers start at 1, so 0 can stand for an empty slot and fails this test.
bool IsSkill(int nSkill)
{
    return nSkill >= 1 && nSkill <= kSkillCount;
}

// Heal Magic is Undead Magic for the undead race, and the other way round for the other races.
int SkillForRace(int nSkill, int nRace)
{
    // For a given race a swapped skill never meets the other condition, so running this again over
    // adjusted skills changes nothing.
    if (nSkill == kSkillHealMagic && nRace == kRaceUndead)
        return kSkillUndeadMagic;
    if (nSkill == kSkillUndeadMagic && nRace != kRaceUndead)
        return kSkillHealMagic;
    return nSkill;
}

// A new game begins in the worlds as they are stored, whatever an earlier game did to them; the play
// screen shows the map where the party stands as it now is.
void PutBackWorlds(CGame& game)
{
    for (int i = 0; i < game.m_WorldList.GetCount(); ++i)
    {
        // The list may hold null entries, which are passed over.
        if (CWorld* pWorld = game.m_WorldList.GetAt(i))
            pWorld->PutBackMaps({});
    }
    game.m_globals.ResetValues();
    // Read only after the maps were put back, so the play screen gets the map as it is now.
    // Without a current world, a map or a play screen, there is nothing to activate.
    CMapArea* pMap = game.m_pCurrentWorld ? game.m_pCurrentWorld->GetCurrentMap() : nullptr;
    if (CMainGameScreen* pMain = game.GetMainGameScreen(); pMain && pMap)
        SetActiveMap(pMain, pMap);
}

} // namespace

void CNewPlayerScreen::Place(CGameWidget& widget, int nKey)
{
    PlaceWidget(widget, kLayoutFormNewPlayer, nKey);
}

void CNewPlayerScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    // The base opens first. The defaults must then be in place before Build, which reads them for
    // the labels, bullets, face and skill items.
    CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
    m_progress.Attach(m_pGame);
    m_name.Assign(kDefaultName);
    m_raceName.Assign(kDefaultRaceName);
    m_face.Assign(kDefaultFace);
    m_nGender = kDefaultGender;
    m_nRace = kDefaultRace;
    for (int i = 0; i < kPrimarySkillCount; ++i)
        m_primarySkills[i] = kDefaultSkills[i];
    m_nSelectedSkillSlot = 0;
    m_keyboard.Attach(m_pGame);
    m_raceForm.Attach(m_pGame);
    m_classForm.Attach(m_pGame);
    m_skillForm.Attach(m_pGame);
    Build();
    // Draw does nothing until this is set, so it has to come after Build and before the call of
    // Draw below.
    m_bReady = 1;
    m_nPopupState = kNewPlayerPopupNone;
    Draw();
    ResetInputTick();
}

void CNewPlayerScreen::Close()
{
    // Cleared before the base closes, so that a Draw call during closing paints nothing.
    m_bReady = 0;
    CGameScreen::Close();
}

void CNewPlayerScreen::OnChildFormClosed()
{
    // Only the race popup has pictures to give back. The state must return to none for every
    // popup, or the next command of the screen would be taken for a popup's answer and swallowed
    // by EndPopup.
    if (m_nPopupState == kNewPlayerPopupRace)
        m_raceForm.ReleasePictures();
    m_nPopupState = kNewPlayerPopupNone;
}

void CNewPlayerScreen::Draw()
{
    if (m_bReady)
        CGameScreen::Draw();
}

void CNewPlayerScreen::Build()
{
    // Build runs on Open and again on each Reposition, so the old controls are taken off first.
    // The widgets are members and their contents come from the choice members, so a rebuild loses
    // no choice.
    RemoveAllControls();
    SetFormId(kLayoutFormNewPlayer);
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);

    // Without a game the kind is 0, which selects neither the narrow texts nor the special frame
    // below.
    const int32_t nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    const bool bNarrowTexts = IsKindIn(nKind, {5, 6, 7, 8, 12, 13, 16});
    const CFramePieces inner = InnerFramePieces(m_pGame);
    auto frame = [this, &inner](CGameFrame& widget, int nKey, uint32_t nSides)
    {
        Place(widget, nKey);
        widget.SetFrame(inner, 0, 0, nSides);
    };
    auto label = [this](CGameLabel& widget, int nKey, const char* pText, uint32_t nAlign, int nFace,
                        uint32_t nColour, uint32_t nBack)
    {
        Place(widget, nKey);
        widget.Setup(pText, nAlign, nFace, nColour, nBack);
    };
    // The command number doubles as the layout key, so one argument both places the button and
    // sets what it sends.
    auto barButton = [this](CGameButton& widget, uint16_t nCommand, const char* pCaption)
    {
        Place(widget, nCommand);
        widget.SetBarText(ButtonBarPieces(m_pGame, true), ButtonBarPieces(m_pGame, false), pCaption, nCommand,
                          1, kGrey, kDark, kYellow, kDark, 0, 1);
    };
    auto pictureButton = [this](CGameButton& widget, uint16_t nCommand, int nRecord, int nSmallRecord,
                                bool bKeyed, bool bOnRelease)
    {
        Place(widget, nCommand);
        widget.SetPictureSet(m_pGame ? m_pGame->FindInterfaceSlots(nRecord, nSmallRecord) : nullptr, nCommand,
                             0, 0);
        widget.m_bKeyed = bKeyed ? 1 : 0;
        // The flag is the reverse of the parameter: the face arrows pass false and send their
        // command on press, while create and back pass true and do not.
        widget.m_bCommandOnPress = bOnRelease ? 0 : 1;
    };

    Place(m_frame, 19);
    m_frame.SetFrame(DialogOuterFramePieces(m_pGame), 0, 0, kFrameSidesAll);
    frame(m_frame551, 551, kFrameSidesAll);
    frame(m_frame552, 552, kFrameSideLeft | kFrameSideBottom);
    frame(m_frame560, 560, kFrameSideLeft);
    frame(m_frame561, 561, kFrameSideLeft | kFrameSideRight);
    // Device kind 7 names its sides one by one and leaves out the right one.
    frame(m_frame553, 553, nKind == 7 ? kFrameSideTop | kFrameSideLeft | kFrameSideBottom : kFrameSidesAll);
    label(m_title, 16, "Create new player", kLabelCentred, 2, kWhite, kDark);
    label(m_nameCaption, 139, "Name:", kLabelRight, 1, kGrey, kDark);
    Place(m_nameFrame, 155);
    m_nameFrame.m_bKeyed = 1;
    m_nameFrame.SetFrame(inner, 1, kBlack, 0);
    label(m_nameLabel, 140, m_name.GetString(), kLabelLeft, 1, kGrey, kBlack);
    barButton(m_rename, kNewPlayerCommandRename, "Rename");
    label(m_genderCaption, 145, "Gender:", kLabelRight, 1, kGrey, kDark);
    Place(m_female, kNewPlayerCommandFemale);
    m_female.Setup("Female", kNewPlayerCommandFemale, 1, kGrey, kYellow, kDark, 0);
    m_female.SetChecked(m_nGender == 0);
    Place(m_male, kNewPlayerCommandMale);
    m_male.Setup("Male", kNewPlayerCommandMale, 1, kGrey, kYellow, kDark, 0);
    m_male.SetChecked(m_nGender == 1);
    label(m_raceCaption, 142, "Race:", kLabelRight, 1, kGrey, kDark);
    label(m_raceLabel, 143, m_raceName.GetString(), kLabelCentred, 1, kYellow, kBlack);
    barButton(m_changeRace, kNewPlayerCommandChangeRace, "Change");
    label(m_faceCaption, 148, "Face:", kLabelRight, 1, kGrey, kDark);
    Place(m_facePicture, 149);
    pictureButton(m_previousFace, kNewPlayerCommandPreviousFace, kLeftArrowRecord, kSmallLeftArrowRecord,
                  true, false);
    pictureButton(m_nextFace, kNewPlayerCommandNextFace, kRightArrowRecord, kSmallRightArrowRecord, true,
                  false);
    label(m_skillsCaption, 150, "Skills:", kLabelRight, 1, kGrey, kDark);
    label(m_classHint, 152, bNarrowTexts ? "a pre-defined class," : "select a pre-defined class:", kLabelLeft,
          1, kGrey, kDark);
    barButton(m_selectClass, kNewPlayerCommandSelectClass, "Select");
    label(m_modifyHint, 156, "and/or modify the primary skills:", kLabelLeft, 1, kGrey, kDark);
    for (int i = 0; i < kPrimarySkillCount; ++i)
    {
        // Slot i sends 57 + i, so slot 3 sends 60; OnCommand subtracts the same base to find the
        // slot again.
        const auto nCommand = static_cast<uint16_t>(kNewPlayerCommandFirstSkill + i);
        Place(m_skillItems[i], nCommand);
        // The text stays empty here; UpdateSkillItems at the end of Build fills in the skill
        // names.
        m_skillItems[i].Setup("", nCommand, 1, kOlive, kYellow, kDark, 0);
    }
    pictureButton(m_create, kNewPlayerCommandCreate, kOkRecord, kSmallOkRecord, false, true);
    pictureButton(m_back, kNewPlayerCommandBack, kBackRecord, kSmallBackRecord, false, true);

    CollectFaces();
    ShowFace();
    UpdateSkillItems();
}

void CNewPlayerScreen::CollectFaces()
{
    if (m_pGame)
        m_pGame->m_npcFaces.CopyPlayerFaceIds(m_faceIds);
    else
        m_faceIds.RemoveAll();
    // The index is looked up again because the list may have changed; it is -1 when the current
    // face is not listed.
    m_nFaceIndex = m_faceIds.Find(m_face.GetString());
}

bool CNewPlayerScreen::RebuildIfFaceRemoved()
{
    // The usual case: every listed id still names a face, so the list and the index stay as they
    // are and the caller goes on with its command.
    if (!m_pGame || m_pGame->m_npcFaces.NamesOnlyFaces(m_faceIds))
        return false;
    CollectFaces();
    // A face that still exists is kept even if the list changed around it. If it is gone and the
    // list is empty too, m_face keeps its old id.
    if (!m_pGame->m_npcFaces.FindById(m_face.GetString()) && m_faceIds.GetCount() > 0)
    {
        m_nFaceIndex = 0;
        m_face.Assign(m_faceIds.GetAt(0));
    }
    ShowFace();
    m_previousFace.Enable(m_nFaceIndex != 0);
    // The next arrow is off at the last face: with three faces, at index 2.
    m_nextFace.Enable(m_nFaceIndex < m_faceIds.GetCount() - 1);
    Invalidate();
    return true;
}

void CNewPlayerScreen::ShowFace()
{
    m_facePicture.SetPicture(m_face.GetString(), kBlack);
}

void CNewPlayerScreen::UpdateSkillItems()
{
    for (int i = 0; i < kPrimarySkillCount; ++i)
    {
        // A number outside 1..kSkillCount, a missing game or a missing name all give an empty item
        // text.
        const char* pName = m_pGame && IsSkill(m_primarySkills[i])
                                ? m_pGame->m_skills.GetShortName(m_primarySkills[i])
                                : nullptr;
        m_skillItems[i].SetText(pName ? pName : "");
    }
    Invalidate();
}

void CNewPlayerScreen::ApplyClass(int nClass)
{
    // A class number out of range, or a class that is not found, leaves the present skills
    // untouched.
    const CCharClass* pClass = m_pGame && nClass >= 1 && nClass <= kCharClassCount
                                   ? m_pGame->m_charClasses.GetClass(nClass)
                                   : nullptr;
    if (!pClass)
        return;
    for (int i = 0; i < kPrimarySkillCount; ++i)
        m_primarySkills[i] = pClass->m_nPrimarySkills[i];
    // The class's skills are copied as stored, so they must be fitted to the chosen race before
    // they are shown.
    AdjustSkillsForRace();
    UpdateSkillItems();
}

void CNewPlayerScreen::AdjustSkillsForRace()
{
    for (int32_t& nSkill : m_primarySkills)
        nSkill = SkillForRace(nSkill, m_nRace);
}

void CNewPlayerScreen::ApplySkillChoice()
{
    const int k = m_nSelectedSkillSlot;
    // An invalid skill from the form or a slot out of range changes nothing.
    if (!IsSkill(m_skillForm.m_nSkill) || k < 0 || k >= kPrimarySkillCount)
        return;
    // Converted before the duplicate search, since the slots already hold skills fitted to the
    // race; comparing the raw number could miss the slot that has it.
    const int s = SkillForRace(m_skillForm.m_nSkill, m_nRace);
    // Swapping keeps the six skills distinct if they were so before. With 2, 5, 1, 8, 15, 14 and
    // slot 0 selected, a result of 8 puts the old 2 into slot 3 and gives 8, 5, 1, 2, 15, 14. Slot
    // k is written only after the loop because the loop still needs its old value.
    for (int j = 0; j < kPrimarySkillCount; ++j)
    {
        if (j != k && m_primarySkills[j] == s)
            m_primarySkills[j] = m_primarySkills[k];
    }
    m_primarySkills[k] = s;
    UpdateSkillItems();
}

void CNewPlayerScreen::TakeRace()
{
    // The form keeps its choice after it was closed, so it can be read here.
    m_nRace = m_raceForm.m_nRace;
    const char* pName = m_pGame ? m_pGame->m_races.GetName(m_nRace) : nullptr;
    m_raceName.Assign(pName ? pName : "");
    m_raceLabel.SetText(m_raceName.GetString());

    m_face.Assign(kRaceFacePrefix);
    // The undead face id uses a fixed word, whatever the race is called. Other races use their
    // name, so "Etherim" ends as "bres_head00_raceetherim" after the loop below.
    m_face.Append(m_nRace == kRaceUndead ? "undead" : m_raceName.GetString());
    char* pText = m_face.GetBuffer();
    // Only A to Z are lowered, in place, so the length stays the same; a null buffer skips the
    // loop.
    for (char* p = pText; p && *p; ++p)
    {
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
    }
    ShowFace();
    // The race has changed, so skills chosen under the old one may need the Heal or Undead Magic
    // swap.
    AdjustSkillsForRace();
    UpdateSkillItems();
}

int CNewPlayerScreen::EndPopup(uint16_t nCommand)
{
    // Copied because the member is cleared before the switch uses it.
    const int32_t nPopup = m_nPopupState;
    m_nPopupState = kNewPlayerPopupNone;
    EndModal();
    // The popups' Ok has the same number as the screen's Create, 25. Any other command closes the
    // popup and drops its choice.
    const bool bOk = nCommand == kNewPlayerCommandCreate;
    switch (nPopup)
    {
    case kNewPlayerPopupKeyboard:
        if (bOk)
        {
            m_name.Assign(m_keyboard.GetText());
            m_nameLabel.SetText(m_name.GetString());
        }
        break;
    case kNewPlayerPopupRace:
        // Released on Ok and on cancel alike; TakeRace needs only the race number from the form.
        m_raceForm.ReleasePictures();
        if (bOk)
            TakeRace();
        break;
    case kNewPlayerPopupClass:
        if (bOk)
            ApplyClass(m_classForm.m_nClass);
        break;
    case kNewPlayerPopupSkill:
        if (bOk)
            ApplySkillChoice();
        break;
    default:
        break;
    }
    Invalidate();
    return kScreenStay;
}

int CNewPlayerScreen::OnCommand(uint16_t nCommand)
{
    // While a popup is up, every command goes to it, so 25 confirms the popup and does not start a
    // game.
    if (m_nPopupState != kNewPlayerPopupNone)
        return EndPopup(nCommand);
    // The command does nothing else when the face list was out of date.
    if (nCommand != kNewPlayerCommandBack && RebuildIfFaceRemoved())
        return kScreenStay;

    if (nCommand >= kNewPlayerCommandFirstSkill && nCommand <= kNewPlayerCommandLastSkill)
    {
        m_nSelectedSkillSlot = nCommand - kNewPlayerCommandFirstSkill;
        m_skillForm.Setup(m_primarySkills[m_nSelectedSkillSlot]);
        ShowModal(&m_skillForm);
        m_nPopupState = kNewPlayerPopupSkill;
        return kScreenStay;
    }
    switch (nCommand)
    {
    case kNewPlayerCommandCreate:
        return Create();
    case kNewPlayerCommandBack:
        Leave();
        return kScreenMainMenu;
    case kNewPlayerCommandRename:
        m_nPopupState = kNewPlayerPopupKeyboard;
        m_keyboard.Build();
        m_keyboard.SetText(m_name.GetString());
        ShowModal(&m_keyboard);
        return kScreenStay;
    case kNewPlayerCommandChangeRace:
        m_nPopupState = kNewPlayerPopupRace;
        m_raceForm.Setup(m_nRace);
        ShowModal(&m_raceForm);
        return kScreenStay;
    case kNewPlayerCommandFemale:
    case kNewPlayerCommandMale:
        m_nGender = nCommand == kNewPlayerCommandMale ? 1 : 0;
        m_male.SetChecked(m_nGender == 1);
        m_female.SetChecked(m_nGender == 0);
        return kScreenStay;
    case kNewPlayerCommandSelectClass:
        m_nPopupState = kNewPlayerPopupClass;
        m_classForm.Setup();
        ShowModal(&m_classForm);
        return kScreenStay;
    case kNewPlayerCommandPreviousFace:
        if (m_nFaceIndex > 0)
            --m_nFaceIndex;
        // The index can still be -1 here, or the list empty, so the range is checked before
        // reading the id.
        if (m_nFaceIndex >= 0 && m_nFaceIndex < m_faceIds.GetCount())
        {
            m_face.Assign(m_faceIds.GetAt(m_nFaceIndex));
            ShowFace();
        }
        m_previousFace.Enable(m_nFaceIndex != 0);
        m_nextFace.Enable(1);
        return kScreenStay;
    case kNewPlayerCommandNextFace:
        // From -1 this step leads to the first face; at the last face it stays put.
        if (m_nFaceIndex < m_faceIds.GetCount() - 1)
            ++m_nFaceIndex;
        if (m_nFaceIndex >= 0 && m_nFaceIndex < m_faceIds.GetCount())
        {
            m_face.Assign(m_faceIds.GetAt(m_nFaceIndex));
            ShowFace();
        }
        m_previousFace.Enable(1);
        m_nextFace.Enable(m_nFaceIndex < m_faceIds.GetCount() - 1);
        return kScreenStay;
    default:
        return kScreenStay;
    }
}

int CNewPlayerScreen::Create()
{
    CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (pMain)
        pMain->StopMusic();
    // The box is shown before NewGame, which receives it as its progress display.
    m_progress.Rebuild();
    ShowModal(&m_progress);
    if (m_pGame && m_pGame->m_pSaveManager)
        m_pGame->m_pSaveManager->NewGame(&m_progress);
    if (m_pGame)
        PutBackWorlds(*m_pGame);
    // The player is written after NewGame and the worlds' reset, so nothing they do to the player
    // can override the choices.
    ApplyToPlayer();
    if (pMain)
    {
        // A play screen kept from an earlier game opens afresh and leaves the screen stack; the new
        // party serves no sentence of the last one.
        pMain->ClearJail();
        pMain->m_bKeepSuspended = 0;
        // m_pGame needs no check here: pMain is non-null only when there is a game.
        if (m_pGame->m_pScreenStack)
            m_pGame->m_pScreenStack->Remove(pMain);
    }
    EndModal();
    Leave();
    return kScreenMainGame;
}

void CNewPlayerScreen::ApplyToPlayer()
{
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    if (!pPlayer)
        return;
    // Reset comes first, since it would otherwise wipe the values set below.
    pPlayer->Reset();
    pPlayer->m_name.Assign(m_name.GetString());
    pPlayer->m_nGender = static_cast<uint8_t>(m_nGender);
    pPlayer->m_nRace = m_nRace;
    pPlayer->m_face.Assign(m_face.GetString());
    // Indexed directly by skill number, hence the extra element; index 0 stays unused.
    bool taken[kSkillCount + 1] = {};
    for (int i = 0; i < kPrimarySkillCount; ++i)
    {
        pPlayer->m_primarySkills[i] = static_cast<uint8_t>(m_primarySkills[i]);
        if (IsSkill(m_primarySkills[i]))
            taken[m_primarySkills[i]] = true;
    }
    // The other skills in their order; a class that lists a skill twice leaves the last places empty.
    int nOther = 0;
    for (int s = 1; s <= kSkillCount; ++s)
    {
        // The bound keeps the writes inside m_otherSkills. With primary skills 2, 5, 1, 8, 15, 14
        // the places fill with 3, 4, 6, 7, 9 and so on.
        if (!taken[s] && nOther < kOtherSkillCount)
            pPlayer->m_otherSkills[nOther++] = static_cast<uint8_t>(s);
    }
    // Places without a skill get 0, which is no valid skill number.
    while (nOther < kOtherSkillCount)
        pPlayer->m_otherSkills[nOther++] = 0;
}

void CNewPlayerScreen::Leave()
{
    // Both ways out, back and create, set these same values, so nothing from an earlier visit is
    // handed to the next screen. The cleared keep flag goes with Open starting from the defaults.
    m_nHandOver1 = 1;
    m_pHandOver2 = nullptr;
    m_pHandOver3 = nullptr;
    m_nHandOver4 = 0;
    m_bKeepSuspended = 0;
}
