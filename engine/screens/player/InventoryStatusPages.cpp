/*
 * Shows and edits the player's character sheet: a header with portrait, name and sub-page bullets,
 * and below it the sub-page that m_nStatusPage selects. OnStatusCommand turns the command of a
 * control into a page switch, a modal form, a raise or an undo. Raises act on the player at once
 * and are counted in the screen, and the undo methods use those counts to put the player's values
 * back. Names and faces are chosen in modal forms whose result methods store the answer, restore
 * the remembered page and rebuild. After a raise or an undo only the values and buttons are
 * refreshed, not the whole page.
 */
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/ui/FrameHelpers.h"

#include <algorithm>
#include <iterator>

namespace
{

constexpr int kStatusPageCount = 5;
constexpr uint16_t kCommandMessageOk = 1;
constexpr uint16_t kCommandRename = CInventoryScreen::kStatusCommandRename;
constexpr uint16_t kCommandChooseFace = CInventoryScreen::kStatusCommandChooseFace;
constexpr uint16_t kCommandAttributeUndo = 411;
constexpr uint16_t kCommandFirstPrimaryRaise = 454;
// The raise commands form two runs without a gap: 454..459 for the primary rows and 460..473 for
// the other rows, with Undo following at 474. OnStatusCommand subtracts the start of the run to
// get the row, so 463 is other row 3. A new command must not fall inside these runs.
constexpr uint16_t kCommandFirstOtherRaise = 460;
constexpr uint16_t kCommandSkillUndo = 474;

// Header keys; the bullets by sub-page: main, skills, abilities, diseases, active effects.
constexpr int kKeyFrame357 = 357;
constexpr int kKeyPortrait = 36;
constexpr int kKeyName = 358;
constexpr int kKeyFrame359 = 359;
constexpr int kKeyFrame557 = 557;
// A key's position here is the value stored in m_nStatusPage, so command 364 opens sub-page 3. The
// keys are not in numeric order, and sorting them would open the wrong pages. Each key serves both
// as layout key and as command.
constexpr uint16_t kStatusBulletKeys[kStatusPageCount] = {360, 361, 363, 364, 362};
constexpr const char* kStatusBulletTexts[kStatusPageCount] = {"Main", "Skills", "Abilities", "Diseases",
                                                              "Active effects"};

// Picture records: kind 4, kind 3.
constexpr uint16_t kRenamePictures[2] = {3284, 3723};
constexpr uint16_t kFacePictures[2] = {3282, 3721};
constexpr uint16_t kRaisePictures = 3289;
// Takes the place of the normal raise pictures when the skill could be paid for but CanTrainSkill
// refuses it. The button still works then, and pressing it shows the reason.
constexpr uint16_t kBarredRaisePictures = 3306;
constexpr uint16_t kDefaultPortrait = 3286;
constexpr uint16_t kFrameSet3090 = 3090;
constexpr uint16_t kFrameSet3100 = 3100;
constexpr uint16_t kFrameSet3190 = 3190;

constexpr uint32_t kNameColour = 0xC8C8C8;
constexpr uint32_t kNameAlign = kLabelCentred | kLabelCentredVertically;
constexpr uint32_t kBulletColour = 0xFFFFFF;
constexpr uint32_t kBulletHighlight = 0x96FFFF;
constexpr uint32_t kBulletBackground = 0x585858;
constexpr uint32_t kPageBackground = 0x161616;
constexpr uint32_t kCaptionColour = 0xBEC8D2;
constexpr uint32_t kValueColour = 0xC8C8C8;
constexpr uint32_t kPointsColour = 0x50A0A0;
constexpr uint32_t kUndoColour = 0x50A0A0;
constexpr uint32_t kUndoHighlight = 0x00FFFF;
constexpr uint32_t kSkillHeadColour = 0xFFFFFF;
constexpr uint32_t kPrimarySkillColour = 0x50A0A0;
constexpr uint32_t kOtherSkillColour = 0xB4BEC8;

// The fame bar.
constexpr uint32_t kFameLowColour = 0x5064FA;
constexpr uint32_t kFameMiddleColour = 0xBEDCE6;
constexpr uint32_t kFameHighColour = 0x64DC64;
constexpr uint32_t kFameMarkerColour = 0x0000A0;
constexpr int kKeyFameBar = 379;
constexpr int kKeyFrame400 = 400;

// A skill is offered for raising while its base value is below this: 99 still qualifies, 100 does
// not. ShowSkillValues and RaiseSkill both test it and must agree.
constexpr int kSkillBaseLimit = 100;

// Selects the alignment and colour of a label on the main sub-page; BuildMainStatusPage maps each
// style to its Setup call.
enum class ELabelStyle
{
    Caption, // centred caption
    Value,   // left-aligned value
    Heading, // left-aligned caption
    Points,  // "Available points:"
    Count,   // the points, centred
};

// One row of the label table. The row's position is also the index of its widget in m_mainLabels,
// and nKey is both the layout key and the key that MainStatusLabel searches for.
struct MainLabelSpec
{
    int nKey;
    const char* pText;
    ELabelStyle style;
};

// The main sub-page's labels in the order they are added; values start empty.
constexpr MainLabelSpec kMainLabels[CInventoryScreen::kMainStatusLabelCount] = {
    {142, "Race:", ELabelStyle::Caption},
    {143, "", ELabelStyle::Value},
    {367, "Level:", ELabelStyle::Caption},
    {368, "", ELabelStyle::Value},
    {365, "Xp:", ELabelStyle::Caption},
    {366, "", ELabelStyle::Value},
    {378, "Fame:", ELabelStyle::Caption},
    {380, "", ELabelStyle::Value},
    {381, "Crime:", ELabelStyle::Caption},
    {382, "", ELabelStyle::Value},
    {389, "Damage:", ELabelStyle::Caption},
    {390, "", ELabelStyle::Value},
    {391, "Ac:", ELabelStyle::Caption},
    {392, "", ELabelStyle::Value},
    {393, "Hp:", ELabelStyle::Caption},
    {394, "", ELabelStyle::Value},
    {395, "Sp:", ELabelStyle::Caption},
    {410, "", ELabelStyle::Value},
    {396, "Outfit:", ELabelStyle::Caption},
    {397, "", ELabelStyle::Value},
    {565, "Attributes:", ELabelStyle::Heading},
    {369, "Strength:", ELabelStyle::Caption},
    {370, "", ELabelStyle::Value},
    {371, "Dexterity:", ELabelStyle::Caption},
    {372, "", ELabelStyle::Value},
    {375, "Endurance:", ELabelStyle::Caption},
    {376, "", ELabelStyle::Value},
    {383, "Intelligence:", ELabelStyle::Caption},
    {384, "", ELabelStyle::Value},
    {386, "Personality:", ELabelStyle::Caption},
    {387, "", ELabelStyle::Value},
    {398, "Available points:", ELabelStyle::Points},
    {399, "", ELabelStyle::Count},
    {401, "Resistances:", ELabelStyle::Heading},
    {402, "Magic:", ELabelStyle::Caption},
    {403, "", ELabelStyle::Value},
    {404, "Poison:", ELabelStyle::Caption},
    {405, "", ELabelStyle::Value},
    {406, "Paralysis:", ELabelStyle::Caption},
    {407, "", ELabelStyle::Value},
    {408, "Diseases:", ELabelStyle::Caption},
    {409, "", ELabelStyle::Value},
};

// Attributes 1..5: the value label and the raise button with its command.
constexpr int kAttributeValueKeys[CInventoryScreen::kStatusAttributeCount] = {370, 372, 376, 384, 387};
// Runs parallel to kAttributeValueKeys, and the attribute number is the position plus one: command
// 385 is at position 3 and raises attribute 4, whose value label is 384.
constexpr uint16_t kAttributeRaiseKeys[CInventoryScreen::kStatusAttributeCount] = {373, 374, 377, 385, 388};

// Skills sub-page keys.
constexpr int kKeyPrimaryCaption = 566;
constexpr int kKeyOtherCaption = 567;
// Names and values alternate in the layout: the name of list row n has the key 412 + 2n and its
// value the next one. Primary row 5 therefore uses 422 and 423, just before the other skills begin
// at 424.
constexpr int kKeyFirstPrimaryName = 412;
constexpr int kKeyFirstOtherName = 424;
constexpr int kKeySkillPointsCaption = 452;
constexpr int kKeySkillPoints = 453;

bool IsAttributeIndex(int n)
{
    return n >= 1 && n <= CInventoryScreen::kStatusAttributeCount;
}

// Skill numbers start at 1, and the arrays indexed by them leave element 0 unused. This test comes
// before a skill number from the player's lists is used as an index.
bool IsSkillIndex(int n)
{
    return n >= 1 && n <= CInventoryScreen::kStatusSkillRows;
}

// The number in the first glyph set, or in the second with bAlt.
void AppendNumber(CGameString& text, const char* pFormat, int32_t nValue, bool bAlt)
{
    // The number is formatted and converted apart from the text, so glyphs already appended are
    // not converted a second time and one label can mix both glyph sets. The format must take
    // exactly one integer.
    CGameString part;
    part.Format(pFormat, nValue);
    if (bAlt)
        FormatNumberGlyphsAlt(part);
    else
        FormatNumberGlyphs(part);
    text.Append(part.GetString());
}

// The sum is formed in 64 bits and then held to 0..65535, so it cannot wrap around: 3 with a delta
// of -5 gives 0, and 65535 with a delta of 1 stays 65535.
uint16_t AddClamped(uint16_t nValue, int64_t nDelta)
{
    return static_cast<uint16_t>(std::clamp<int64_t>(nValue + nDelta, 0, UINT16_MAX));
}

} // namespace

// The page and its header

void CInventoryScreen::BuildStatusPage()
{
    // The header comes first and is the same for all sub-pages. The main and skills builders write
    // their own values, whereas the list sub-pages need a second call after the build to fill
    // them.
    BuildStatusHeader();
    switch (m_nStatusPage)
    {
    case 1:
        BuildSkillsPage();
        break;
    case 2:
        BuildAbilitiesPage();
        FillAbilityList();
        break;
    case 3:
        BuildDiseasesPage();
        FillDiseaseList();
        break;
    case 4:
        BuildEffectsPage();
        SetEffectFilter(m_nEffectsFilter);
        break;
    // Sub-page 0 and any number outside 1..4 show the main sub-page.
    default:
        BuildMainStatusPage();
        break;
    }
}

// The face id is looked up among the game's faces first, so an id that no longer exists there
// falls back to the default picture. Without a player the id is empty.
void CInventoryScreen::ShowPortrait()
{
    const CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    const char* pFace = pPlayer ? pPlayer->m_face.GetString() : "";
    if (m_pGame && m_pGame->m_npcFaces.FindById(pFace))
    {
        m_portrait.SetPortrait(pFace, 0);
        return;
    }
    // UiPictures returns null when no slot takes the record; the portrait is then given a null
    // picture.
    CPicture* const* ppDefault = UiPictures(m_pGame, kDefaultPortrait);
    m_portrait.SetPicturePtr(ppDefault ? *ppDefault : nullptr, 0);
}

// Runs on each build of the status page, whichever sub-page follows. Controls are set up only
// where the layout has a place for them, and the name and portrait are read anew from the player,
// which is how a changed name or face reaches the page.
void CInventoryScreen::BuildStatusHeader()
{
    m_faceForm.Attach(m_pGame);
    m_nameKeyboard.Attach(m_pGame);
    // Index into the picture pairs: 0 for device kind 4, 1 for kind 3.
    const int nKind = IsSmallKind() ? 1 : 0;
    if (Place(m_statusFrame357, kKeyFrame357))
    {
        m_statusFrame357.SetFrame(CFramePieces{UiPictures(m_pGame, kFrameSet3100)}, 0, 0,
                                  kFrameSideLeft | kFrameSideBottom);
        m_statusFrame357.m_bKeyed = 1;
    }
    if (Place(m_portrait, kKeyPortrait))
        ShowPortrait();
    if (Place(m_nameLabel, kKeyName))
        m_nameLabel.Setup(m_pGame ? m_pGame->GetPlayer()->GetName() : "", kNameAlign, 1, kNameColour, 0);
    if (Place(m_renameButton, kCommandRename))
        SetPictures(m_renameButton, kRenamePictures[nKind], 0, 0);
    if (Place(m_faceButton, kCommandChooseFace))
        SetPictures(m_faceButton, kFacePictures[nKind], 0, 0);
    for (int i = 0; i < kStatusPageCount; ++i)
    {
        CGameBulletItem& bullet = m_statusBullets[i];
        if (Place(bullet, kStatusBulletKeys[i]))
            bullet.Setup(kStatusBulletTexts[i], kStatusBulletKeys[i], 1, kBulletColour, kBulletHighlight,
                         kBulletBackground, 0);
        // Set on every build, so the bullet of the sub-page just left loses its mark when Refresh
        // runs after a switch.
        bullet.SetChecked(static_cast<uint32_t>(i) == m_nStatusPage);
    }
    if (Place(m_statusFrame359, kKeyFrame359))
        m_statusFrame359.SetFrame(CFramePieces{UiPictures(m_pGame, kFrameSet3090)}, 0, 0, kFrameSideBottom);
    if (Place(m_frame557, kKeyFrame557))
        m_frame557.SetFrame(CFramePieces{UiPictures(m_pGame, kFrameSet3090)}, 0, 0, kFrameSideLeft);
}

// Commands

int CInventoryScreen::OnStatusCommand(uint16_t nCommand)
{
    // A face that the editor removed meanwhile gives way, before the command redraws the portrait.
    if (m_pGame && m_pGame->IsRetired(m_portrait.m_pPicture))
        ShowPortrait();
    // The answer to the box opened by ShowStatusMessage. That box leaves m_nPage alone, so closing
    // it needs no page restored, unlike the name and face forms.
    if (nCommand == kCommandMessageOk)
    {
        EndModal();
        Invalidate();
        return 0;
    }
    if (nCommand == kCommandRename)
    {
        OpenNameKeyboard();
        return 0;
    }
    if (nCommand == kCommandChooseFace)
    {
        OpenFaceSelection();
        return 0;
    }
    for (int i = 0; i < kStatusPageCount; ++i)
    {
        if (nCommand == kStatusBulletKeys[i])
        {
            // Must be stored before Refresh, which builds the page from this member.
            m_nStatusPage = static_cast<uint32_t>(i);
            Refresh();
            return 0;
        }
    }
    for (int i = 0; i < kStatusAttributeCount; ++i)
    {
        if (nCommand == kAttributeRaiseKeys[i])
        {
            OnRaiseAttribute(i + 1);
            return 0;
        }
    }
    // The ranges are half open and tested in ascending order: 457 becomes primary row 3 and 462
    // becomes other row 2. Whatever is left goes to the list sub-pages; their answer is not used,
    // and the method returns 0 either way.
    if (nCommand == kCommandAttributeUndo)
        UndoAttributeRaises();
    else if (nCommand >= kCommandFirstPrimaryRaise && nCommand < kCommandFirstOtherRaise)
        RaisePrimarySkill(nCommand - kCommandFirstPrimaryRaise);
    else if (nCommand >= kCommandFirstOtherRaise && nCommand < kCommandSkillUndo)
        RaiseOtherSkill(nCommand - kCommandFirstOtherRaise);
    else if (nCommand == kCommandSkillUndo)
        UndoSkillRaises();
    else
        OnStatusListCommand(nCommand);
    return 0;
}

// Shows the keyboard form over the page, starting with the player's present name. OnNameResult
// takes the answer.
void CInventoryScreen::OpenNameKeyboard()
{
    if (!m_pGame)
        return;
    // BuildStatusHeader normally attaches the form already; it is attached again here only if it
    // belongs to another game.
    if (m_nameKeyboard.m_pGame != m_pGame)
        m_nameKeyboard.Attach(m_pGame);
    // The current page has to be remembered before m_nPage is overwritten with the modal page, or
    // the result method would have nothing to return to.
    m_nRememberedPage = m_nPage;
    m_nPage = kInventoryPageName;
    m_nameKeyboard.Build();
    m_nameKeyboard.SetText(m_pGame->GetPlayer()->GetName());
    ShowModal(&m_nameKeyboard);
}

void CInventoryScreen::OpenFaceSelection()
{
    if (!m_pGame)
        return;
    if (m_faceForm.m_pGame != m_pGame)
        m_faceForm.Attach(m_pGame);
    // Same order as for the keyboard: remember the page first, then mark the modal one.
    // OnFaceSelectionResult restores it.
    m_nRememberedPage = m_nPage;
    m_nPage = kInventoryPageFaces;
    m_faceForm.Setup();
    ShowModal(&m_faceForm);
}

// Only the OK command changes the player. Cancel leaves the face as it was, and an unexpected
// command is reported through DebugHalt; the closing steps below are shared by all of them.
int CInventoryScreen::OnFaceSelectionResult(uint16_t nCommand)
{
    if (nCommand == kFaceCommandOk)
    {
        if (m_pGame)
            m_pGame->GetPlayer()->m_face.Assign(m_faceForm.GetSelectedFaceId());
    }
    else if (nCommand != kFaceCommandCancel)
    {
        DebugHalt("CInventoryScreen::OnFaceSelectionResult: unexpected command");
    }
    // The page is restored before Refresh, so that the status page is the one rebuilt. The new
    // face is already stored by then, and the rebuilt header shows it.
    m_nPage = m_nRememberedPage;
    EndModal();
    Refresh();
    Invalidate();
    return 0;
}

// Works like OnFaceSelectionResult: accept stores the typed name, and every outcome goes on to
// restore the remembered page, close the form and rebuild the header with the name the player now
// has.
int CInventoryScreen::OnNameResult(uint16_t nCommand)
{
    if (nCommand == kKeyboardAccept)
    {
        if (m_pGame)
        {
            m_pGame->GetPlayer()->m_name.Assign(m_nameKeyboard.GetText());
            // Comes after the assignment, so the player already has the new name when the test
            // player's field is refreshed.
            RefreshTestPlayerField(ETestPlayerField::Name);
        }
    }
    else if (nCommand != kKeyboardCancel)
    {
        DebugHalt("CInventoryScreen::OnNameResult: unexpected command");
    }
    m_nPage = m_nRememberedPage;
    EndModal();
    Refresh();
    Invalidate();
    return 0;
}

// The leading :: is needed: the class has its own ShowMessage with other parameters, which would
// hide the free function. Text and box are members because they must outlive this call while the
// box is open.
void CInventoryScreen::ShowStatusMessage(const char* pText)
{
    ::ShowMessage(m_pGame, pText, kMessageOk, &m_statusMessageText, &m_statusMessageBox, this);
}

// Undo is visible only while its counter is above zero. Both bullets are set together, so this has
// to run after any change to either counter.
void CInventoryScreen::UpdateUndoBullets()
{
    m_attributeUndo.Show(m_nAttributePointsSpent > 0);
    m_skillUndo.Show(m_nSkillPointsSpent > 0);
}

// Drops the counts without touching the player, which makes the raises made so far final. The undo
// methods differ in that they first give the points back.
void CInventoryScreen::ResetRaiseTrackers()
{
    m_nAttributePointsSpent = 0;
    std::fill(std::begin(m_attributeSpent), std::end(m_attributeSpent), 0u);
    m_nSkillPointsSpent = 0;
    std::fill(std::begin(m_skillSpent), std::end(m_skillSpent), 0u);
    std::fill(std::begin(m_skillRaises), std::end(m_skillRaises), 0u);
    UpdateUndoBullets();
}

// The main sub-page

CGameLabel* CInventoryScreen::MainStatusLabel(int nKey)
{
    // The index found in the table is also the index of the widget, because BuildMainStatusPage
    // places both in step. Most callers pass a fixed key and use the result without a null test,
    // so a row whose key they use must not be removed from the table.
    for (int i = 0; i < kMainStatusLabelCount; ++i)
    {
        if (kMainLabels[i].nKey == nKey)
            return &m_mainLabels[i];
    }
    return nullptr;
}

// Places the labels in table order in two passes that share nIndex, with the fame bar, a frame and
// the raise buttons put in between. Then it writes the values that a raise or an undo does not
// rewrite, and leaves the rest to ShowMainStatusValues.
void CInventoryScreen::BuildMainStatusPage()
{
    auto placeLabel = [this](int nIndex, int nKey, const char* pText, ELabelStyle style)
    {
        CGameLabel& label = m_mainLabels[nIndex];
        Place(label, nKey);
        switch (style)
        {
        case ELabelStyle::Caption:
            label.Setup(pText, kLabelCentred, 1, kCaptionColour, kPageBackground);
            break;
        case ELabelStyle::Heading:
            label.Setup(pText, kLabelLeft, 1, kCaptionColour, kPageBackground);
            break;
        case ELabelStyle::Points:
            label.Setup(pText, kLabelLeft, 1, kPointsColour, kPageBackground);
            break;
        case ELabelStyle::Count:
            label.Setup(pText, kLabelCentred, 1, kValueColour, kPageBackground);
            break;
        default:
            label.Setup(pText, kLabelLeft, 1, kValueColour, kPageBackground);
            break;
        }
    };
    // Labels up to and including outfit, then the frame, the attributes with their raise buttons, the
    // points and the resistances.
    int nIndex = 0;
    // Stops at the "Attributes:" heading (565) without placing it, so the frame goes in before it
    // and the second loop starts with it.
    for (; nIndex < kMainStatusLabelCount && kMainLabels[nIndex].nKey != 565; ++nIndex)
    {
        placeLabel(nIndex, kMainLabels[nIndex].nKey, kMainLabels[nIndex].pText, kMainLabels[nIndex].style);
        // The fame bar is placed straight after the label of the fame title. Its three colours are
        // set at -100, 0 and 100.
        if (kMainLabels[nIndex].nKey == 380 && Place(m_fameBar, kKeyFameBar))
            m_fameBar.Setup(CGameGradientBar::kFlagValid, kFameLowColour, -100, kFameMiddleColour, 0,
                            kFameHighColour, 100, kFameMarkerColour);
    }
    if (Place(m_statusFrame400, kKeyFrame400))
        m_statusFrame400.SetFrame(CFramePieces{UiPictures(m_pGame, kFrameSet3190)}, 0, 0, kFrameSideBottom);
    int nAttribute = 0;
    for (; nIndex < kMainStatusLabelCount; ++nIndex)
    {
        const MainLabelSpec& spec = kMainLabels[nIndex];
        placeLabel(nIndex, spec.nKey, spec.pText, spec.style);
        // Compares with the next expected attribute only, so the value labels must appear in the
        // table in the order of kAttributeValueKeys. With one out of order, the later raise
        // buttons would not be placed.
        if (nAttribute < kStatusAttributeCount && spec.nKey == kAttributeValueKeys[nAttribute])
        {
            CGameButton& button = m_attributeRaise[nAttribute];
            if (Place(button, kAttributeRaiseKeys[nAttribute]))
                SetPictures(button, kRaisePictures, 0, 0);
            ++nAttribute;
        }
    }
    if (Place(m_attributeUndo, kCommandAttributeUndo))
        m_attributeUndo.Setup("Undo", kCommandAttributeUndo, 1, kUndoColour, kUndoHighlight, kPageBackground,
                              0);
    // Without a game the captions are in place and the values stay empty.
    if (!m_pGame)
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    CGameString text;
    if (CGameLabel* pLabel = MainStatusLabel(143))
        pLabel->SetText(TextOrEmpty(pPlayer->GetRaceName()));
    text.Empty();
    AppendNumber(text, "%u", pPlayer->m_nLevel, false);
    MainStatusLabel(368)->SetText(text.GetString());
    CGameString xp;
    CGameString next;
    // Held to zero before the cast, since a negative amount would turn into a huge unsigned
    // number: -1 would become 4294967295.
    m_pGame->FormatAmount(static_cast<uint32_t>(std::max(0, pPlayer->m_nXp)), xp);
    m_pGame->FormatAmount(static_cast<uint32_t>(std::max(0, pPlayer->m_nNextThreshold)), next);
    text.Format("%s (next level: %s)", xp.GetString(), next.GetString());
    FormatNumberGlyphs(text);
    MainStatusLabel(366)->SetText(text.GetString());
    MainStatusLabel(380)->SetText(pPlayer->GetFameTitle());
    m_fameBar.SetValue(pPlayer->GetFame());
    m_fameBar.Invalidate();
    m_pGame->FormatAmount(static_cast<uint32_t>(pPlayer->GetCrime()), text);
    FormatNumberGlyphs(text);
    MainStatusLabel(382)->SetText(text.GetString());
    text.Format("%s (%u)", TextOrEmpty(pPlayer->GetOutfitWord()),
                static_cast<uint32_t>(std::max(0, pPlayer->GetOutfit())));
    FormatNumberGlyphs(text);
    MainStatusLabel(397)->SetText(text.GetString());
    UpdateUndoBullets();
    ShowMainStatusValues();
}

// Rewrites the attributes, points, resistances, damage, armour class, hp and sp. Apart from the
// page build, it is called after each attribute raise or undo, so it must work on labels already
// set up and must not place anything.
void CInventoryScreen::ShowMainStatusValues()
{
    if (!m_pGame)
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    CGameString text;
    for (int i = 0; i < kStatusAttributeCount; ++i)
    {
        const int nAttribute = i + 1;
        int bEffects = 0;
        int nBase = 0;
        const int nSober = pPlayer->GetAttribute(nAttribute, &bEffects, &nBase, 0);
        // The attribute is read twice, differing in the last argument. If the first read gives 50
        // and this one 45, the value appears as 45 in the second glyph set even when no effect is
        // flagged.
        const int nValue = pPlayer->GetAttribute(nAttribute, nullptr, nullptr, 1);
        // The player flags every value read with drunkenness; only effects or a real change count here.
        const bool bAlt = bEffects != 0 || nValue != nSober;
        text.Empty();
        AppendNumber(text, "%u", nValue, bAlt);
        // The base value follows in brackets, in the first glyph set whatever the state of the
        // current value.
        AppendNumber(text, "\v(%u)", nBase, false);
        if (CGameLabel* pLabel = MainStatusLabel(kAttributeValueKeys[i]))
            pLabel->SetText(text.GetString());
        // The same two conditions that OnRaiseAttribute checks; change them together, or a visible
        // button would do nothing.
        m_attributeRaise[i].Show(pPlayer->m_nAttributePoints != 0 &&
                                 pPlayer->m_attributeAllowance[nAttribute] != 0);
    }
    text.Empty();
    AppendNumber(text, "%u", pPlayer->m_nAttributePoints, false);
    MainStatusLabel(399)->SetText(text.GetString());

    // Pairs a value label with the player method that supplies it, so the four resistances share
    // one loop. A further entry needs its label key in kMainLabels.
    struct Resistance
    {
        int nKey;
        int (CPlayer::*pDetail)(int*, int*) const;
    };
    static constexpr Resistance kResistances[] = {{403, &CPlayer::GetResistMagicDetail},
                                                  {405, &CPlayer::GetResistPoisonDetail},
                                                  {407, &CPlayer::GetResistParalysisDetail},
                                                  {409, &CPlayer::GetResistDiseasesDetail}};
    for (const Resistance& resistance : kResistances)
    {
        int bAffected = 0;
        const int nValue = (pPlayer->*resistance.pDetail)(nullptr, &bAffected);
        text.Empty();
        AppendNumber(text, "%d%%", nValue, bAffected != 0);
        MainStatusLabel(resistance.nKey)->SetText(text.GetString());
    }

    int nMin = 0;
    int nMax = 0;
    pPlayer->GetDamageRange(nMin, nMax, 0);
    // Both ends are held to zero before being printed as unsigned numbers.
    text.Format("%u-%u", static_cast<uint32_t>(std::max(0, nMin)), static_cast<uint32_t>(std::max(0, nMax)));
    FormatNumberGlyphs(text);
    MainStatusLabel(390)->SetText(text.GetString());
    text.Empty();
    AppendNumber(text, "%u", std::max(0, pPlayer->GetArmorClass()), false);
    MainStatusLabel(392)->SetText(text.GetString());

    // Rebuilds the shared text as "current/maximum", so the result must go to its label before the
    // next call. A current value above the maximum, such as 120 of 100, uses the second glyph set.
    auto currentAndMaximum = [&text](int nCurrent, int nMaximum, int bMaxAffected)
    {
        text.Empty();
        AppendNumber(text, "%u/", nCurrent, nCurrent > nMaximum);
        AppendNumber(text, "%u", std::max(0, nMaximum), bMaxAffected != 0);
    };
    int bHpAffected = 0;
    currentAndMaximum(pPlayer->m_nHp, pPlayer->GetMaxHpDetail(&bHpAffected), bHpAffected);
    MainStatusLabel(394)->SetText(text.GetString());
    int bManaAffected = 0;
    currentAndMaximum(pPlayer->m_nMana, pPlayer->GetMaxManaDetail(&bManaAffected), bManaAffected);
    MainStatusLabel(410)->SetText(text.GetString());
    Invalidate();
}

void CInventoryScreen::OnRaiseAttribute(int nAttribute)
{
    if (!m_pGame || !IsAttributeIndex(nAttribute))
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    // Only what the raise button offers: a point and an allowance unit.
    if (pPlayer->m_nAttributePoints == 0 || pPlayer->m_attributeAllowance[nAttribute] == 0)
        return;
    // Counted only on success. Undo later returns one point and one allowance unit and lowers the
    // base by one for each count, so it relies on SpendAttributePoint having made exactly that
    // change.
    if (pPlayer->SpendAttributePoint(nAttribute))
    {
        ++m_nAttributePointsSpent;
        ++m_attributeSpent[nAttribute];
    }
    ShowMainStatusValues();
    UpdateUndoBullets();
}

// Reverses the counted raises together. After two raises of attribute 1 and one of attribute 3,
// the player gets 3 points back, attribute 1 regains 2 allowance units and loses 2 base points,
// and attribute 3 one of each.
void CInventoryScreen::UndoAttributeRaises()
{
    if (!m_pGame)
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    pPlayer->m_nAttributePoints = AddClamped(pPlayer->m_nAttributePoints, m_nAttributePointsSpent);
    for (int nAttribute = 1; nAttribute <= kStatusAttributeCount; ++nAttribute)
    {
        const uint32_t nSpent = m_attributeSpent[nAttribute];
        if (nSpent == 0)
            continue;
        pPlayer->m_attributeAllowance[nAttribute] =
            AddClamped(pPlayer->m_attributeAllowance[nAttribute], nSpent);
        // Widened before the sign changes: negating the unsigned count itself would wrap to a
        // large positive number and raise the base instead.
        pPlayer->m_attributeBase[nAttribute] =
            AddClamped(pPlayer->m_attributeBase[nAttribute], -static_cast<int64_t>(nSpent));
    }
    ShowMainStatusValues();
    m_nAttributePointsSpent = 0;
    std::fill(std::begin(m_attributeSpent), std::end(m_attributeSpent), 0u);
    // Has to follow the clearing, as the bullet's visibility is taken from the counter.
    UpdateUndoBullets();
}

// The skills sub-page

void CInventoryScreen::BuildSkillsPage()
{
    // RaiseSkill may have to explain a refusal on this sub-page, so the message box gets its game
    // here.
    m_statusMessageBox.Attach(m_pGame);
    const bool bSmall = IsSmallKind();
    const CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    auto setupHeading = [this](CGameLabel& label, int nKey, const char* pText, uint32_t nColour)
    {
        if (Place(label, nKey))
            label.Setup(pText, kLabelLeft, 1, nColour, kPageBackground);
    };
    setupHeading(m_primaryCaption, kKeyPrimaryCaption, "Primary skills:", kSkillHeadColour);
    for (int nRow = 0; nRow < kStatusSkillRows; ++nRow)
    {
        // The second caption is placed just before the first of the other skills, which keeps the
        // controls in reading order.
        if (nRow == kPrimarySkillCount)
            setupHeading(m_otherCaption, kKeyOtherCaption, "Other skills:", kSkillHeadColour);
        const bool bPrimary = nRow < kPrimarySkillCount;
        const int nListRow = bPrimary ? nRow : nRow - kPrimarySkillCount;
        const int nSkill = !pPlayer   ? 0
                           : bPrimary ? pPlayer->m_primarySkills[nListRow]
                                      : pPlayer->m_otherSkills[nListRow];
        // Without a player the skill number is 0, and a number outside 1..20 is not looked up. The
        // row is still placed, with an empty name.
        const CSkill* pSkill = m_pGame && IsSkillIndex(nSkill) ? m_pGame->m_skills.GetSkill(nSkill) : nullptr;
        CGameString name;
        if (pSkill)
            name.Format("%s:", TextOrEmpty(bSmall ? pSkill->GetVeryShortName() : pSkill->GetShortName()));
        // For other row 3 the name key is 424 + 6 = 430 and the value key 431.
        const int nNameKey = (bPrimary ? kKeyFirstPrimaryName : kKeyFirstOtherName) + 2 * nListRow;
        setupHeading(m_skillNames[nRow], nNameKey, name.GetString(),
                     bPrimary ? kPrimarySkillColour : kOtherSkillColour);
        setupHeading(m_skillValues[nRow], nNameKey + 1, "", kValueColour);
        // The command doubles as the button's layout key. Other row 3 gets 463, from which
        // OnStatusCommand works out row 3 again.
        const uint16_t nCommand = static_cast<uint16_t>(
            (bPrimary ? kCommandFirstPrimaryRaise : kCommandFirstOtherRaise) + nListRow);
        if (Place(m_skillRaise[nRow], nCommand))
            SetPictures(m_skillRaise[nRow], kRaisePictures, 0, 0);
    }
    setupHeading(m_skillPointsCaption, kKeySkillPointsCaption, "Available points:", kPointsColour);
    if (Place(m_skillPointsLabel, kKeySkillPoints))
        m_skillPointsLabel.Setup("", kLabelCentred, 1, kValueColour, kPageBackground);
    if (Place(m_skillUndo, kCommandSkillUndo))
        m_skillUndo.Setup("Undo", kCommandSkillUndo, 1, kUndoColour, kUndoHighlight, kPageBackground, 0);
    UpdateUndoBullets();
    // Comes last because it fills the value labels and decides for each raise button whether it is
    // shown and with which pictures.
    ShowSkillValues();
}

// Goes through the same rows as BuildSkillsPage, primary skills first. It also runs after each
// raise attempt and undo, because spending points can remove the offer from other rows too.
void CInventoryScreen::ShowSkillValues()
{
    if (!m_pGame)
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    const int nBarred = pPlayer->GetBarredSkill();
    CGameString text;
    for (int nRow = 0; nRow < kStatusSkillRows; ++nRow)
    {
        const bool bPrimary = nRow < kPrimarySkillCount;
        const int nSkill =
            bPrimary ? pPlayer->m_primarySkills[nRow] : pPlayer->m_otherSkills[nRow - kPrimarySkillCount];
        CGameButton& button = m_skillRaise[nRow];
        text.Empty();
        // A row without a valid skill stays blank and has no button. Skipping it also keeps the
        // number from being used as an index into the allowances below.
        if (!IsSkillIndex(nSkill))
        {
            m_skillValues[nRow].SetText("");
            button.Hide();
            continue;
        }
        // A barred skill among the other skills is shown as 0 in the second glyph set, whatever
        // its real value, and cannot be raised from here.
        if (!bPrimary && nSkill == nBarred)
        {
            AppendNumber(text, "%d", 0, true);
            m_skillValues[nRow].SetText(text.GetString());
            button.Hide();
            continue;
        }
        int bAffected = 0;
        int nBase = 0;
        const int nTotal = pPlayer->GetSkillDetail(nSkill, &bAffected, &nBase);
        AppendNumber(text, "%d", nTotal, bAffected != 0);
        m_skillValues[nRow].SetText(text.GetString());
        // A primary skill costs one point per raise, any other skill two. With a single point
        // left, the other skills lose their buttons while primary skills can keep theirs.
        const int nNeeded = bPrimary ? 1 : 2;
        const bool bOffered = pPlayer->m_nSkillPoints >= nNeeded && pPlayer->m_skillAllowance[nSkill] != 0 &&
                              nBase < kSkillBaseLimit;
        if (bOffered)
        {
            const uint16_t nRecord = pPlayer->CanTrainSkill(nSkill) ? kRaisePictures : kBarredRaisePictures;
            // Set on each refresh, since one raise can change whether CanTrainSkill still agrees.
            SetPictures(button, nRecord, 0, 0);
            button.Show(1);
        }
        else
        {
            button.Hide();
        }
    }
    text.Empty();
    AppendNumber(text, "%u", pPlayer->m_nSkillPoints, false);
    m_skillPointsLabel.SetText(text.GetString());
    Invalidate();
}

void CInventoryScreen::RaisePrimarySkill(int nRow)
{
    if (m_pGame && nRow >= 0 && nRow < kPrimarySkillCount)
        RaiseSkill(m_pGame->GetPlayer()->m_primarySkills[nRow]);
}

// Turns the row into the skill number held in the player's list; the row is checked first because
// it comes from a command number.
void CInventoryScreen::RaiseOtherSkill(int nRow)
{
    if (m_pGame && nRow >= 0 && nRow < kOtherSkillCount)
        RaiseSkill(m_pGame->GetPlayer()->m_otherSkills[nRow]);
}

void CInventoryScreen::RaiseSkill(int nSkill)
{
    if (!m_pGame || !IsSkillIndex(nSkill))
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    // The skill number does not tell which list it came from, so the primary list is searched to
    // find the cost.
    const bool bPrimary = std::find(std::begin(pPlayer->m_primarySkills), std::end(pPlayer->m_primarySkills),
                                    nSkill) != std::end(pPlayer->m_primarySkills);
    const int nCost = bPrimary ? 1 : 2;
    // Only what the raise button offers.
    if (pPlayer->m_nSkillPoints < nCost || pPlayer->m_skillAllowance[nSkill] == 0 ||
        pPlayer->m_skillBase[nSkill] >= kSkillBaseLimit)
        return;
    if (pPlayer->CanTrainSkill(nSkill))
    {
        // The return value is the number of points taken; zero or less means that nothing was
        // raised, and nothing is counted.
        const int nSpent = pPlayer->SpendSkillPoint(nSkill);
        if (nSpent > 0)
        {
            m_nSkillPointsSpent += static_cast<uint32_t>(nSpent);
            // Points and raises are counted apart because they differ for the other skills: three
            // raises at two points leave 6 in m_skillSpent and 3 in m_skillRaises.
            m_skillSpent[nSkill] += static_cast<uint32_t>(nSpent);
            ++m_skillRaises[nSkill];
        }
    }
    else
    {
        // Reached when the points and allowance would do but CanTrainSkill refuses. No point is
        // spent; the message names the skill and its governing attribute, with empty texts if the
        // skill is not found.
        const CSkill* pSkill = m_pGame->m_skills.GetSkill(nSkill);
        const int nAttribute = pSkill ? pSkill->m_nAttribute : 0;
        CGameString text;
        text.Format(
            "You can't improve this skill.\rThe %s skill's base value cannot be higher than the double "
            "of its governing attribute's base value (%s).",
            TextOrEmpty(pSkill ? pSkill->GetName() : nullptr),
            TextOrEmpty(m_pGame->m_attributes.GetName(nAttribute)));
        ShowStatusMessage(text.GetString());
    }
    ShowSkillValues();
    UpdateUndoBullets();
}

void CInventoryScreen::UndoSkillRaises()
{
    if (!m_pGame)
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    // Points come back by the total spent, whereas allowance and base below move by the number of
    // raises. Two raises of a primary skill and one of another return 2 + 2 = 4 points and lower
    // the bases by 2 and 1.
    pPlayer->m_nSkillPoints = AddClamped(pPlayer->m_nSkillPoints, m_nSkillPointsSpent);
    for (int nSkill = 1; nSkill <= kStatusSkillRows; ++nSkill)
    {
        if (m_skillSpent[nSkill] == 0)
            continue;
        const uint32_t nRaises = m_skillRaises[nSkill];
        pPlayer->m_skillAllowance[nSkill] = AddClamped(pPlayer->m_skillAllowance[nSkill], nRaises);
        pPlayer->m_skillBase[nSkill] =
            AddClamped(pPlayer->m_skillBase[nSkill], -static_cast<int64_t>(nRaises));
    }
    ShowSkillValues();
    m_nSkillPointsSpent = 0;
    std::fill(std::begin(m_skillSpent), std::end(m_skillSpent), 0u);
    std::fill(std::begin(m_skillRaises), std::end(m_skillRaises), 0u);
    // Hides the Undo bullet now that the counters are zero, so the same raises cannot be given
    // back twice.
    UpdateUndoBullets();
}
