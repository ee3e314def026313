/*
 * Builds the widgets common to the enchanting dialogs and sets their texts, pictures and enabled
 * states, with a few small sums on price and storage. The functions keep no state: a dialog passes
 * in its own widgets, the game and a callback that places a widget by layout key. The placing
 * helpers position a widget first and then give it its looks. For the arrow, OK and back buttons
 * the layout key is also the command sent, so a dialog can switch on the keys it laid out with.
 * Without a game the picture sets are null and amounts are written as plain numbers.
 */
#include "engine/screens/player/EnchantFormParts.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"

#include <algorithm>

namespace enchant_parts
{
namespace
{
// Interface picture records (device kinds 3 and 4, then the small-screen group where it differs).
constexpr int kOkRecord = 3324;
constexpr int kOkSmallRecord = 3691;
constexpr int kBackRecord = 3224;
constexpr int kBackSmallRecord = 3685;
constexpr int kUpArrowRecord = 3170;
constexpr int kDownArrowRecord = 3172;
constexpr int kFastUpRecord = 3334;
constexpr int kFastUpSmallRecord = 4237;
constexpr int kFastDownRecord = 3336;
constexpr int kFastDownSmallRecord = 4239;
// Hot keys of the OK and back buttons, separate from the command each caller chooses; the arrows
// pass 0 instead.
constexpr uint16_t kConfirmKey = 3006;
constexpr uint16_t kCancelKey = 3007;

CPicture* const* Slots(const CGame* pGame, int nRecord, int nSmallRecord)
{
    return pGame ? pGame->FindInterfaceSlots(nRecord, nSmallRecord) : nullptr;
}

// With bOnRelease false the press flag is left as the button had it; it is only ever cleared here,
// not set.
void SetPictureButton(CGameButton& button, CPicture* const* ppPictures, uint16_t nCommand, uint16_t nHotKey,
                      bool bKeyed, bool bOnRelease)
{
    button.SetPictureSet(ppPictures, nCommand, nHotKey, 0);
    button.m_bKeyed = bKeyed ? 1 : 0;
    if (bOnRelease)
        button.m_bCommandOnPress = 0;
}

using ArrowSetter = void (*)(CGameButton&, const CGame*, bool, uint16_t);

// The setter decides between list arrows and fast arrows, so both kinds share one order of steps.
// Each key serves twice, as layout key for the place and as command for the button, which is why
// it must fit in 16 bits.
void PlaceArrowPair(const PlaceFn& place, const CGame* pGame, ArrowSetter setArrow, CGameButton& up,
                    uint16_t nUpKey, CGameButton& down, uint16_t nDownKey)
{
    place(up, nUpKey);
    setArrow(up, pGame, true, nUpKey);
    place(down, nDownKey);
    setArrow(down, pGame, false, nDownKey);
}
} // namespace

void SetOkButton(CGameButton& button, const CGame* pGame, uint16_t nCommand)
{
    SetPictureButton(button, Slots(pGame, kOkRecord, kOkSmallRecord), nCommand, kConfirmKey, false, true);
}

void SetBackButton(CGameButton& button, const CGame* pGame, uint16_t nCommand)
{
    SetPictureButton(button, Slots(pGame, kBackRecord, kBackSmallRecord), nCommand, kCancelKey, false, true);
}

void SetArrowButton(CGameButton& button, const CGame* pGame, bool bUp, uint16_t nCommand)
{
    // The arrows have one record for both screen sizes, so it is passed as the small one too.
    const int nRecord = bUp ? kUpArrowRecord : kDownArrowRecord;
    SetPictureButton(button, Slots(pGame, nRecord, nRecord), nCommand, 0, true, false);
}

void SetFastArrowButton(CGameButton& button, const CGame* pGame, bool bUp, uint16_t nCommand)
{
    SetPictureButton(button,
                     bUp ? Slots(pGame, kFastUpRecord, kFastUpSmallRecord)
                         : Slots(pGame, kFastDownRecord, kFastDownSmallRecord),
                     nCommand, 0, true, false);
}

void SetupTextLabel(CGameLabel& label, const char* pText)
{
    label.Setup(pText, kLabelLeft, 1, kTextColour, kTextBackground);
}

void SetupList(CGameListBox& list)
{
    list.SetFont(1, kTextColour, kFieldBackground, nullptr);
}

// With 10 rows a page and 25 items, first row 0 enables down (10 < 25) and first row 15 disables
// it (25 < 25 fails). The sum is made in 64 bits so that it cannot overflow. Call it after
// anything that scrolls or refills the list, since the buttons do not follow by themselves.
void UpdatePageButtons(const CGameListBox& list, CGameButton& up, CGameButton& down)
{
    up.Enable(list.m_nFirstShown > 0 ? 1 : 0);
    down.Enable(int64_t{list.m_nFirstShown} + list.m_nRowsPerPage < list.m_items.GetCount() ? 1 : 0);
    up.Invalidate();
    down.Invalidate();
}

// The conversion works on the caller's own string, so pass one that is not needed as plain text
// afterwards.
void SetGlyphText(CGameLabel& label, CGameString& text)
{
    FormatNumberGlyphs(text);
    label.SetText(text.GetString());
}

// Appends to what the text already holds, so a caller can put words before the amount.
void AppendGold(const CGame* pGame, uint32_t nAmount, CGameString& text)
{
    CGameString amount;
    if (pGame)
        pGame->FormatAmount(nAmount, amount);
    else
        amount.Format("%lu", static_cast<unsigned long>(nAmount));
    text.Append(amount.GetString());
    text.AppendChar(kGoldSign);
}

// The factor counts in tenths: 10 keeps the price, 15 turns 200 into 300. The division drops the
// fraction, so 15 x 3 gives 4. Clamping comes before the cast, so the narrowing to 32 bits cannot
// wrap a large product into a wrong price.
int32_t ScalePrice(int nFactor, int64_t nPrice)
{
    return static_cast<int32_t>(std::clamp<int64_t>(nFactor * nPrice / 10, 0, kPlayerMaxGold));
}

// GetCosts yields storage and price together; the price is dropped here.
int NeededStorage(const CGame* pGame, const CEffect& entry, int nUsage)
{
    int nStorage = 0;
    int nPrice = 0;
    if (pGame)
        entry.GetCosts(pGame, nUsage, &nStorage, &nPrice);
    return nStorage;
}

// Without a game the answer is false, so a caller treats the item as gone.
bool InBackpack(const CGame* pGame, const CItem* pItem)
{
    return pGame && pGame->GetPlayer()->m_backpack.HasItem(pItem);
}

void StartCentredBuild(CGameForm& form, int nFormId)
{
    // A form builds again when it is repositioned, so the controls of the previous build must go
    // before the widgets are placed anew.
    form.RemoveAllControls();
    form.SetFormId(nFormId);
    form.CenterOnScreen();
    form.SetBackgroundPicture(form.m_pGame ? form.m_pGame->m_pFormBackground : nullptr);
}

void PlaceDialogFrame(const PlaceFn& place, const CGame* pGame, CGameFrame& frame, int nKey)
{
    place(frame, nKey);
    frame.SetFrame(DialogOuterFramePieces(pGame), 0, 0, kFrameSidesAll);
}

void PlaceTitle(const PlaceFn& place, CGameLabel& title, int nKey, const char* pText)
{
    place(title, nKey);
    title.Setup(pText, kLabelCentred, 2, kTitleColour, kTextBackground);
}

// The value starts empty and is filled by the dialog later; only its colour sets it apart from the
// label.
void PlaceLabelAndValue(const PlaceFn& place, CGameLabel& label, int nLabelKey, const char* pText,
                        CGameLabel& value, int nValueKey)
{
    place(label, nLabelKey);
    SetupTextLabel(label, pText);
    place(value, nValueKey);
    value.Setup("", kLabelLeft, 1, kTitleColour, kTextBackground);
}

void PlaceNumberField(const PlaceFn& place, const CGame* pGame, CGameFrame& frame, int nFrameKey,
                      CGameLabel& value, int nValueKey)
{
    place(frame, nFrameKey);
    frame.SetFrame(InnerFramePieces(pGame), 0, 0, kFrameSidesAll);
    frame.m_bKeyed = 1;
    place(value, nValueKey);
    value.Setup("", kLabelLeft, 1, kTextColour, kFieldBackground);
}

void PlaceArrows(const PlaceFn& place, const CGame* pGame, CGameButton& up, uint16_t nUpKey,
                 CGameButton& down, uint16_t nDownKey)
{
    PlaceArrowPair(place, pGame, SetArrowButton, up, nUpKey, down, nDownKey);
}

void PlaceFastArrows(const PlaceFn& place, const CGame* pGame, CGameButton& up, uint16_t nUpKey,
                     CGameButton& down, uint16_t nDownKey)
{
    PlaceArrowPair(place, pGame, SetFastArrowButton, up, nUpKey, down, nDownKey);
}

// Both buttons act on release and send their layout key; a dialog wanting another command has to
// call SetOkButton or SetBackButton itself.
void PlaceOkBack(const PlaceFn& place, const CGame* pGame, CGameButton& ok, uint16_t nOkKey,
                 CGameButton& back, uint16_t nBackKey)
{
    place(ok, nOkKey);
    SetOkButton(ok, pGame, nOkKey);
    place(back, nBackKey);
    SetBackButton(back, pGame, nBackKey);
}

void ShowWidgets(std::initializer_list<CGameWidget*> widgets, int bShow)
{
    for (CGameWidget* pWidget : widgets)
        pWidget->Show(bShow);
}

// With limits 1 and 10, the value 1 disables the down buttons, 10 the up buttons, and 5 leaves
// both enabled. The value itself is not clamped, so the caller keeps it in range.
void ShowNumber(CGameLabel& value, int nValue, int nMin, int nMax, std::initializer_list<CGameButton*> ups,
                std::initializer_list<CGameButton*> downs)
{
    CGameString text;
    text.Format("%u", nValue);
    value.SetText(text.GetString());
    for (CGameButton* pButton : ups)
        pButton->Enable(nValue < nMax ? 1 : 0);
    for (CGameButton* pButton : downs)
        pButton->Enable(nValue > nMin ? 1 : 0);
    for (CGameButton* pButton : ups)
        pButton->Invalidate();
    for (CGameButton* pButton : downs)
        pButton->Invalidate();
}

void TurnPage(CGameListBox& list, bool bUp, CGameButton& up, CGameButton& down)
{
    if (bUp)
        list.PageUp();
    else
        list.PageDown();
    // The buttons depend on the first shown row, so they are updated only after the page has
    // moved.
    UpdatePageButtons(list, up, down);
}

} // namespace enchant_parts
