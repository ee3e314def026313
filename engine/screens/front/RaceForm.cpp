/*
 * Runs a form where a list picks one of five races and the rest of the form follows the pick.
 * Setup loads the portraits, places the widgets, fills the list and calls ShowRace, which derives
 * picture, description and ability texts from m_nRace. A list command changes m_nRace and calls
 * ShowRace again, while ok and back go to the parent. Draw paints only between Setup and
 * ReleasePictures, because m_bReady guards it.
 */
#include "engine/screens/front/RaceForm.h"

#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/front/ChooserParts.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/EffectList.h"

#include <utility>

namespace
{

using chooser_parts::kDark;
using chooser_parts::kGrey;
using chooser_parts::kWhite;
constexpr uint32_t kBlack = 0;

constexpr chooser_parts::Keys kKeys = {kLayoutFormRace,   kRaceKeyFrame,    kRaceKeyTitle,  kRaceKeyListSide,
                                       kRaceKeyListFrame, kRaceCommandList, kRaceCommandOk, kRaceCommandBack};

// The list's rows, whatever the race table calls the races.
constexpr const char* kRaceRows[] = {"Rasvim", "Etherim", "Seiry", "Derth", "Nogur"};

// Appends the texts of the ability's effects first .. last - 1, one a line, digits as glyphs.
void AppendEffectsText(CGame* pGame, const CAbility& ability, CGameString& text, int nFirst, int nLast)
{
    // A range that reaches past the last effect is cut short here, so GetEffect is not asked for
    // an index beyond the count.
    const int nEnd = nLast < ability.GetEffectCount() ? nLast : ability.GetEffectCount();
    for (int i = nFirst; i < nEnd; ++i)
    {
        const CEffect* pEffect = ability.GetEffect(i);
        if (!pEffect)
            continue;
        CGameString line;
        pEffect->GetText(pGame, kUsageAbility, 0, &line, false, false);
        // The break goes in front of a line and depends on the text so far, so skipped effects
        // leave no blank line and the text does not end in a break.
        if (text.GetLength() > 0)
            text.Append("\r");
        text.Append(line.GetString());
    }
    FormatNumberGlyphs(text);
}

} // namespace

CRaceForm::~CRaceForm()
{
    ReleasePictures();
}

void CRaceForm::Place(CGameWidget& widget, int nKey)
{
    PlaceWidget(widget, kLayoutFormRace, nKey);
}

void CRaceForm::Setup(int nRace)
{
    for (int r = kFirstPlayableRace; r <= kLastPlayableRace; ++r)
    {
        // A filled slot is kept, so a second Setup, as from Reposition, does not load or leak a
        // portrait.
        if (m_apRacePictures[r] || !m_pDataDb)
            continue;
        auto* pPicture = new CPicture;
        // The slot is filled only after a successful load. On failure it stays null, ShowRace
        // passes null to the portrait, and the next Setup tries again. Race 2 reads record 3071.
        if (pPicture->LoadFromDatabase(m_pDataDb, static_cast<uint16_t>(kRacePortraitRecordBase + r)))
            m_apRacePictures[r] = pPicture;
        else
            delete pPicture;
    }

    m_bReady = 1;
    chooser_parts::BuildTop(*this, kKeys, "Select a race", m_frame, m_title, m_listSide, m_listFrame, m_list);
    Place(m_portrait, kRaceKeyPortrait);
    for (auto [pLabel, nKey] :
         {std::pair{&m_description, kRaceKeyDescription}, std::pair{&m_effectsFirst, kRaceKeyEffectsFirst},
          std::pair{&m_effectsSecond, kRaceKeyEffectsSecond}})
    {
        Place(*pLabel, nKey);
        pLabel->Setup("", kLabelLeft, 1, kGrey, kDark);
    }
    chooser_parts::BuildButtons(*this, kKeys, m_ok, m_back);

    m_list.ResetContent();
    // The race number goes in with each row, while the names count from 0: race 1 takes
    // kRaceRows[0].
    for (int r = kFirstPlayableRace; r <= kLastPlayableRace; ++r)
        m_list.AddString(r, kRaceRows[r - kFirstPlayableRace]);
    m_list.UpdateLayout(0);

    // Out-of-range races are pulled to the nearest end: 0 becomes 1 and 9 becomes 5.
    m_nRace = nRace < kFirstPlayableRace  ? kFirstPlayableRace
              : nRace > kLastPlayableRace ? kLastPlayableRace
                                          : nRace;
    // Rows count from 0, so race 3 selects row 2.
    m_list.SetSelection(m_nRace - kFirstPlayableRace);
    ShowRace();
    Invalidate();
    ResetInputTick();
}

void CRaceForm::ShowRace()
{
    // m_nRace is a public member, so it is checked again before it indexes the portraits.
    const bool bRace = m_nRace >= kFirstPlayableRace && m_nRace <= kLastPlayableRace;
    m_portrait.SetPicture(bRace ? m_apRacePictures[m_nRace] : nullptr, 0, 0, 1, kBlack);

    const CRace* pRace = m_pGame && bRace ? m_pGame->m_races.GetRace(m_nRace) : nullptr;
    const char* pDescription = pRace ? pRace->GetDescription() : nullptr;
    m_description.SetText(pDescription ? pDescription : "");

    const char* pAbilityId = pRace ? pRace->GetInitialAbility() : nullptr;
    // A non-null id implies a game, since pRace is found only with one; that is why m_pGame needs
    // no check here.
    const CAbility* pAbility =
        pAbilityId && *pAbilityId ? m_pGame->m_abilities.FindById(pAbilityId) : nullptr;
    CGameString first;
    CGameString second;
    if (pAbility)
    {
        // The halving rounds down, so the second label takes the odd effect: 5 effects split into
        // 0..1 and 2..4.
        const int nHalf = pAbility->GetEffectCount() / 2;
        AppendEffectsText(m_pGame, *pAbility, first, 0, nHalf);
        AppendEffectsText(m_pGame, *pAbility, second, nHalf, pAbility->GetEffectCount());
    }
    m_effectsFirst.SetText(first.GetString());
    m_effectsSecond.SetText(second.GetString());
    Invalidate();
}

void CRaceForm::ReleasePictures()
{
    for (CPicture*& pPicture : m_apRacePictures)
    {
        delete pPicture;
        pPicture = nullptr;
    }
    // The portrait must not point at a deleted picture.
    m_portrait.SetPicture(nullptr, 0, 0, 1, kBlack);
    m_bReady = 0;
}

void CRaceForm::Reposition()
{
    // Setup selects the row that belongs to m_nRace, so the list's own selection is saved first
    // and put back after.
    const int32_t nSelection = m_list.m_nSelection;
    Setup(m_nRace);
    m_list.SetSelection(nSelection);
    ShowRace();
}

void CRaceForm::Draw()
{
    if (m_bReady)
        CGameForm::Draw();
}

int CRaceForm::OnCommand(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kRaceCommandOk:
    case kRaceCommandBack:
        return m_pParent ? m_pParent->OnCommand(nCommand) : 0;
    case kRaceCommandList:
    {
        const int32_t nRace = m_list.GetSelectedValue();
        if (nRace >= kFirstPlayableRace && nRace <= kLastPlayableRace)
            m_nRace = nRace;
        ShowRace();
        return 0;
    }
    default:
        return 0;
    }
}
