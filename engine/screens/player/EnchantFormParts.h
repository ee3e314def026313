#pragma once
#include "engine/ui/FrameHelpers.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

class CEffect;
class CGame;
class CGameButton;
class CGameForm;
class CGameFrame;
class CGameLabel;
class CGameListBox;
class CGameString;
class CGameWidget;
class CItem;

// What the enchanting dialogs share: placing widgets by layout key, their picture sets and texts.
namespace enchant_parts
{

constexpr uint32_t kTextColour = 0xC8C8C8;
constexpr uint32_t kTitleColour = 0xFFFFFF;
constexpr uint32_t kTextBackground = 0x161616;
constexpr uint32_t kFieldBackground = 0;
constexpr char kGoldSign = 9;

// Opaque OK and back buttons that give their command on release.
void SetOkButton(CGameButton& button, const CGame* pGame, uint16_t nCommand);
void SetBackButton(CGameButton& button, const CGame* pGame, uint16_t nCommand);
// Transparent arrow buttons: the list arrows, or the fast arrows.
void SetArrowButton(CGameButton& button, const CGame* pGame, bool bUp, uint16_t nCommand);
void SetFastArrowButton(CGameButton& button, const CGame* pGame, bool bUp, uint16_t nCommand);
// Alignment left, font 1, the text colour on the text background.
void SetupTextLabel(CGameLabel& label, const char* pText);
// The list's font and colours with no background picture.
void SetupList(CGameListBox& list);
// Up while the first shown row is above 0, down while rows follow the page.
void UpdatePageButtons(const CGameListBox& list, CGameButton& up, CGameButton& down);
// Sets the label to the text in digit glyphs.
void SetGlyphText(CGameLabel& label, CGameString& text);
// The amount written short, followed by the gold sign.
void AppendGold(const CGame* pGame, uint32_t nAmount, CGameString& text);
// nFactor x nPrice / 10 in wide arithmetic, from 0 to the most gold a player can hold.
int32_t ScalePrice(int nFactor, int64_t nPrice);
// The enchant storage the entry needs on an item of the usage; 0 without a game.
int NeededStorage(const CGame* pGame, const CEffect& entry, int nUsage);
// The item is still in the player's backpack: the test player dialog may take it out while a dialog holds it.
bool InBackpack(const CGame* pGame, const CItem* pItem);

// A form's own way of placing a widget by its layout key.
using PlaceFn = std::function<bool(CGameWidget&, int)>;
// The form's start of a build: no controls, its layout form, centred, on the form background.
void StartCentredBuild(CGameForm& form, int nFormId);
// The dialog frame on all sides, and the centred title.
void PlaceDialogFrame(const PlaceFn& place, const CGame* pGame, CGameFrame& frame, int nKey);
void PlaceTitle(const PlaceFn& place, CGameLabel& title, int nKey, const char* pText);
// A text label, then an empty value label in the title colour.
void PlaceLabelAndValue(const PlaceFn& place, CGameLabel& label, int nLabelKey, const char* pText,
                        CGameLabel& value, int nValueKey);
// A keyed inner frame around an empty value label on the field background.
void PlaceNumberField(const PlaceFn& place, const CGame* pGame, CGameFrame& frame, int nFrameKey,
                      CGameLabel& value, int nValueKey);
// Up and down arrows (or fast arrows) whose commands are their own keys.
void PlaceArrows(const PlaceFn& place, const CGame* pGame, CGameButton& up, uint16_t nUpKey,
                 CGameButton& down, uint16_t nDownKey);
void PlaceFastArrows(const PlaceFn& place, const CGame* pGame, CGameButton& up, uint16_t nUpKey,
                     CGameButton& down, uint16_t nDownKey);
// The OK and back buttons whose commands are their own keys.
void PlaceOkBack(const PlaceFn& place, const CGame* pGame, CGameButton& ok, uint16_t nOkKey,
                 CGameButton& back, uint16_t nBackKey);
// Shows or hides every widget.
void ShowWidgets(std::initializer_list<CGameWidget*> widgets, int bShow);
// Writes the number into the value label; the up buttons stay enabled below nMax, the down ones above nMin.
void ShowNumber(CGameLabel& value, int nValue, int nMin, int nMax, std::initializer_list<CGameButton*> ups,
                std::initializer_list<CGameButton*> downs);
// Turns the list a page up or down and updates its page buttons.
void TurnPage(CGameListBox& list, bool bUp, CGameButton& up, CGameButton& down);

} // namespace enchant_parts
