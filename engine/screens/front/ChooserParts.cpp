#include "engine/screens/front/ChooserParts.h"

#include "engine/game/Game.h"
#include "engine/ui/GameForm.h"

namespace chooser_parts
{
namespace
{

constexpr uint32_t kBlack = 0;
constexpr int kOkRecord = 3324;
constexpr int kSmallOkRecord = 3691;
constexpr int kBackRecord = 3224;
constexpr int kSmallBackRecord = 3685;

} // namespace

void BuildTop(CGameForm& form, const Keys& keys, const char* pTitle, CGameFrame& frame, CGameLabel& title,
              CGameFrame& listSide, CGameFrame& listFrame, CGameListBox& list)
{
    CGame* pGame = form.m_pGame;
    form.RemoveAllControls();
    form.SetFormId(keys.nFormId);
    form.CenterOnScreen();
    form.SetBackgroundPicture(pGame ? pGame->m_pFormBackground : nullptr);

    const CFramePieces inner = InnerFramePieces(pGame);
    form.PlaceWidget(frame, keys.nFormId, keys.nFrame);
    frame.SetFrame(DialogOuterFramePieces(pGame), 0, 0, kFrameSidesAll);
    form.PlaceWidget(title, keys.nFormId, keys.nTitle);
    title.Setup(pTitle, kLabelLeft, 2, kWhite, kDark);
    form.PlaceWidget(listSide, keys.nFormId, keys.nListSide);
    listSide.SetFrame(inner, 0, 0, kFrameSideLeft);
    form.PlaceWidget(listFrame, keys.nFormId, keys.nListFrame);
    listFrame.m_bKeyed = 1;
    listFrame.SetFrame(inner, 0, 0, kFrameSidesAll);
    form.PlaceWidget(list, keys.nFormId, keys.nList);
    list.SetFont(1, kGrey, kBlack, nullptr);
}

void BuildButtons(CGameForm& form, const Keys& keys, CGameButton& ok, CGameButton& back)
{
    const CGame* pGame = form.m_pGame;
    form.PlaceWidget(ok, keys.nFormId, keys.nOk);
    ok.SetPictureSet(pGame ? pGame->FindInterfaceSlots(kOkRecord, kSmallOkRecord) : nullptr, keys.nOk, 0, 0);
    ok.m_bCommandOnPress = 0;
    form.PlaceWidget(back, keys.nFormId, keys.nBack);
    back.SetPictureSet(pGame ? pGame->FindInterfaceSlots(kBackRecord, kSmallBackRecord) : nullptr, keys.nBack,
                       0, 0);
    back.m_bCommandOnPress = 0;
}

} // namespace chooser_parts
