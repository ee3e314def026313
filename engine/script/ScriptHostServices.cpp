/*
 * Carries out what script commands and conversation conditions ask of the game: messages with text
 * macros, questions, object lists, hit and spell tests, time, fog, monster mood and state queries.
 * The methods work on the event context that a context setter stored beforehand, and m_nMode
 * decides whether output reaches the main game screen, the conversation or the scene. Queries with
 * "Current" in their name read the context's entity or monster, while those with "Object" look an
 * id up in the current world and share the same helpers. Object lists need an order of calls in
 * main game mode: create, add, show, then read the result.
 */
#include "engine/base/Format.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/front/SceneScreen.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/script/ScriptHost.h"
#include "engine/ui/ListBox.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"

namespace
{

constexpr int kMinutesPerDay = 1440;
// A time of 13:00 or later is no 12-hour clock time and is refused.
constexpr int kFirstRefusedTime = 1300;
// Clock times here are hours times 100 plus minutes, so this is 12:00 and not a count of minutes.
constexpr int kNoon = 1200;

// Covers plain ASCII only; ReplaceArticles steps over any other byte, such as quotes, spaces or
// accented letters.
bool IsAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Goes by spelling, not sound: "hour" counts as starting with a consonant and "unicorn" with a
// vowel. A digit is no vowel either.
bool IsVowel(char c)
{
    return StrFindChar("aeiouAEIOU", c) >= 0;
}

// Replaces each article macro, from the first, by the article that fits the first letter or digit after
// it. Only the text after a replacement is searched again.
void ReplaceArticles(CGameString& text, const char* pMacro, const char* pVowelArticle, const char* pArticle)
{
    const int nMacroLength = StrLen(pMacro);
    CGameString result;
    // Points into the buffer of text, so text must stay unchanged until the loop is done; that is
    // why the output grows in a separate string.
    const char* pRest = text.GetString();
    for (int nFound = StrFindNoCase(pRest, pMacro); nFound >= 0; nFound = StrFindNoCase(pRest, pMacro))
    {
        result.AppendN(pRest, nFound);
        pRest += nFound + nMacroLength;
        // A second pointer looks ahead, so the characters it skips are still copied later. In
        // "%AAN% 'old' sword" it passes the space and the quote, finds "o" and picks "an", and the
        // rest keeps its quote.
        const char* pNext = pRest;
        while (*pNext != 0 && !IsAlnum(*pNext))
            ++pNext;
        result.AppendText(IsVowel(*pNext) ? pVowelArticle : pArticle);
    }
    result.AppendText(pRest);
    text.AssignString(result);
}

} // namespace

// Shows a text in the screen that runs the script. The three screens treat the flag differently:
// the main game screen gets 2 for any non-zero value, the conversation gets it unchanged and the
// scene gets none.
void CScriptHost::ShowMessage(const char* pText, int nFlag)
{
    // Works on a copy, because the expansion rewrites the text in place and the caller's text is
    // read-only.
    CGameString text(TextOrEmpty(pText));
    ExpandTextMacros(text);
    switch (m_nMode)
    {
    // Without a screen the text is dropped, but this is an expected mode and must not reach the
    // halt below.
    case kScriptModeNone:
        break;
    case kScriptModeMainGame:
        if (m_pGame != nullptr && m_pGame->GetMainGameScreen() != nullptr)
            m_pGame->GetMainGameScreen()->AppendMessage(text.GetString(), nFlag != 0 ? 2 : 0);
        break;
    case kScriptModeConversation:
        if (m_pGame != nullptr && m_pGame->m_pConversationScreen != nullptr)
            m_pGame->m_pConversationScreen->AddMessage(text.GetString(), nFlag);
        break;
    case kScriptModeScene:
        if (m_pGame != nullptr && m_pGame->m_pSceneScreen != nullptr)
            m_pGame->m_pSceneScreen->AddText(text.GetString());
        break;
    default:
        DebugHalt("CScriptHost::ShowMessage: unknown mode");
        break;
    }
}

// Macros match without regard to case. Each replacement works on the result of the one before, so
// the order of the steps decides which macros inside inserted text are expanded too.
void CScriptHost::ExpandTextMacros(CGameString& text)
{
    CPlayer* pPlayer = m_pGame != nullptr ? m_pGame->GetPlayer() : nullptr;
    CMainGameScreen* pScreen = m_pGame != nullptr ? m_pGame->GetMainGameScreen() : nullptr;
    // One scratch text serves several macros. It is emptied before each use so that nothing of the
    // previous value can carry over.
    CGameString value;

    text.ReplaceNoCase("%PCName%", pPlayer != nullptr ? TextOrEmpty(pPlayer->GetName()) : "");
    const char* pNpcName = m_pNpcType != nullptr ? m_pNpcType->m_pName : nullptr;
    text.ReplaceNoCase("%NPCName%", pNpcName != nullptr ? pNpcName : "?");
    // The race is looked up only for a text that names it: a world without races has none to give.
    if (text.FindNoCase("%PCRace%") >= 0)
        text.ReplaceNoCase("%PCRace%", pPlayer != nullptr ? TextOrEmpty(pPlayer->GetRaceName()) : "");
    value.Empty();
    // Each point of crime counts as 100 in the amount, so a crime of 3 is formatted as 300. The
    // cast comes first to make the multiplication unsigned.
    if (pPlayer != nullptr)
        m_pGame->FormatAmount(static_cast<uint32_t>(pPlayer->GetCrime()) * 100, value);
    text.ReplaceNoCase("%PCCrimeGold%", value.GetString());
    value.Empty();
    if (pPlayer != nullptr)
        m_pGame->FormatAmount(pPlayer->GetGold(), value);
    text.ReplaceNoCase("%PCGold%", value.GetString());
    value.Empty();
    if (pPlayer != nullptr)
        pPlayer->GetFirstDiseaseName(value);
    text.ReplaceNoCase("%PCDisease%", value.GetString());
    // Without a main game screen %Day% and %Date% stay in the text as written, whereas the player
    // macros turn into empty text when there is no player.
    if (pScreen != nullptr)
    {
        text.ReplaceWithNumberNoCase("%Day%", static_cast<int32_t>(pScreen->GetDay()));
        value.Empty();
        pScreen->FormatDayTime(value);
        text.ReplaceNoCase("%Date%", value.GetString());
    }
    // Comes after the player and date macros, so one of those inside a global's text stays as
    // written. %Map% and the article macros are handled later and are still expanded there.
    ExpandGlobals(text);
    // The name comes from the map on view, which need not be the context's m_pMap.
    const CMapArea* pShownMap = pScreen != nullptr ? pScreen->m_pViewMap : nullptr;
    text.ReplaceNoCase("%Map%", pShownMap != nullptr ? TextOrEmpty(pShownMap->m_pTitle) : "");
    // The articles must come last, since they look at the word that follows. With the race "elf",
    // "%AAN% %PCRace%" becomes "an elf"; done earlier, the search would stop at the "P" of the
    // macro and give "a".
    ReplaceArticles(text, "%AAN%", "an", "a");
    ReplaceArticles(text, "%CAAN%", "An", "A");
}

// Builds the new text piece by piece. For "Rank: %Global:rank%!" it copies "Rank: ", skips the 8
// characters of the macro's start, reads the 4 letters of the id, appends the global's text and
// goes on at "!".
void CScriptHost::ExpandGlobals(CGameString& text) const
{
    static const char kMacro[] = "%Global:";
    const int nMacroLength = StrLen(kMacro);
    if (text.FindNoCase(kMacro) < 0)
        return;
    // One pass from left to right: a global's text is never searched for macros again.
    CGameString result;
    CGameString id;
    const char* pRest = text.GetString();
    for (int nFound = StrFindNoCase(pRest, kMacro); nFound >= 0; nFound = StrFindNoCase(pRest, kMacro))
    {
        result.AppendN(pRest, nFound);
        pRest += nFound + nMacroLength;
        const int nEnd = StrFindChar(pRest, '%');
        // Without a closing percent sign the whole remaining text is taken as the id, so nothing
        // is left to copy after it.
        const int nIdLength = nEnd >= 0 ? nEnd : StrLen(pRest);
        id.Empty();
        id.AppendN(pRest, nIdLength);
        pRest += nEnd >= 0 ? nEnd + 1 : nIdLength;
        const CGlobal* pGlobal = m_pGame != nullptr ? m_pGame->m_globals.FindById(id.GetString()) : nullptr;
        // An unknown id adds nothing, so its macro disappears from the text.
        if (pGlobal != nullptr)
            result.AppendText(pGlobal->m_Value.GetString());
    }
    result.AppendText(pRest);
    text.AssignString(result);
}

// Works in main game mode only and just queues the question. It returns no answer: that is kept in
// m_nAnswer, which SetAnswer fills.
void CScriptHost::AskQuestion(const char* pText, int nButtons)
{
    if (m_nMode != kScriptModeMainGame || m_pGame == nullptr || m_pGame->GetMainGameScreen() == nullptr)
        return;
    m_pGame->GetMainGameScreen()->QueueMessage(TextOrEmpty(pText), nButtons, "");
}

// Sets no context of its own, so the script starts with the event, entity and answer that are
// stored at the time of the call.
void CScriptHost::RunObjectScript()
{
    if (m_pEntity == nullptr || m_pGame == nullptr)
        return;
    const char* pScript = m_pEntity->GetScript();
    if (pScript == nullptr || pScript[0] == 0)
        return;
    m_pGame->m_scripts.RunScript(pScript);
    // The redraw has to follow the run, because the places to redraw are recorded while the
    // script's commands execute.
    if (m_pGame->GetMainGameScreen() != nullptr)
        m_pGame->GetMainGameScreen()->RedrawScriptChanges();
}

void CScriptHost::CreateObjectList(const char* pTitle)
{
    if (m_nMode == kScriptModeMainGame)
    {
        // This flag outlives the list itself: ShowObjectList gives the list away, yet
        // GetObjectListResult must still know that one was made.
        m_bObjectListMade = 1;
        m_ObjectListTitle.AssignText(TextOrEmpty(pTitle));
        // Replaces and frees an earlier list that was never shown.
        m_pObjectList = std::make_unique<CGameListBox>();
        if (m_pGame && m_pGame->GetMainGameScreen())
            m_pObjectList->Attach(m_pGame->GetMainGameScreen());
    }
    else if (m_nMode == kScriptModeConversation && m_pGame != nullptr && m_pGame->m_pConversationScreen)
    {
        // The conversation holds its choices itself, so neither the title nor the made flag is
        // used in this mode.
        m_pGame->m_pConversationScreen->BeginChoices();
    }
}

void CScriptHost::AddObjectToList(const char* pId, const char* pTitle)
{
    pId = TextOrEmpty(pId);
    pTitle = TextOrEmpty(pTitle);
    if (m_nMode != kScriptModeMainGame && m_nMode != kScriptModeConversation)
        return;
    // In main game mode CreateObjectList must come first. After ShowObjectList the list is gone,
    // and further entries are ignored until a new one is made.
    if (m_nMode == kScriptModeMainGame && !m_pObjectList)
        return;
    // The entries of the expansion packs open the pack instead of being listed.
    static const char* const kPacks[] = {"exppack1", "exppack2", "exppack3"};
    for (int i = 0; i < 3; ++i)
    {
        // Both the id and the title must equal the pack's name; an entry with the same id but
        // another title is listed as usual. "exppack2" is found at i = 1 and opens pack 2.
        if (StrCmp(pId, kPacks[i]) == 0 && StrCmp(pTitle, kPacks[i]) == 0)
        {
            if (m_pGame != nullptr)
                m_pGame->m_WorldList.OpenExpansionPack(i + 1, nullptr);
            return;
        }
    }
    if (m_nMode == kScriptModeConversation && m_pGame != nullptr && m_pGame->m_pConversationScreen)
        m_pGame->m_pConversationScreen->AddChoice(pId, pTitle);
    else if (m_nMode == kScriptModeMainGame)
        m_pObjectList->AddItem(pId, pTitle, 0);
}

void CScriptHost::ShowObjectList()
{
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (m_nMode != kScriptModeMainGame || !m_pObjectList || !pScreen)
        return;
    // Ownership passes to the screen and the host's pointer becomes null, so a second call does
    // nothing until another list is created.
    pScreen->QueueObjectList(std::move(m_pObjectList));
}

// The returned pointer refers to the host's own string and holds only until the result is next
// changed. In main game mode the result counts only after CreateObjectList has run in the present
// context.
const char* CScriptHost::GetObjectListResult() const
{
    if (m_nMode == kScriptModeConversation || (m_nMode == kScriptModeMainGame && m_bObjectListMade))
        return m_ObjectListResult.GetString();
    return "";
}

void CScriptHost::SetSpell(const char* pSpellId, int nSkill)
{
    m_SpellId.AssignText(TextOrEmpty(pSpellId));
    m_nSpellSkill = nSkill;
}

// The event kind is tested first, because the stored spell id stays behind after its event and
// would otherwise match during a later one.
int CScriptHost::IsSpell(const char* pSpellId) const
{
    return m_nEventKind == kEventSpell && m_SpellId.Equals(TextOrEmpty(pSpellId)) ? 1 : 0;
}

// Keeps the ids as text beside the pointers, so IsWeapon can compare without following either
// pointer. A null argument leaves its id empty.
void CScriptHost::SetWeapon(CItemType* pTypeRef, CItem* pItem)
{
    m_pWeaponTypeRef = pTypeRef;
    m_pWeaponItem = pItem;
    m_WeaponTypeId.AssignText(pTypeRef != nullptr ? TextOrEmpty(pTypeRef->GetId().GetName()) : "");
    const CItemType* pItemType = pItem != nullptr ? pItem->m_pType : nullptr;
    m_WeaponItemTypeId.AssignText(pItemType != nullptr ? TextOrEmpty(pItemType->GetId().GetName()) : "");
}

int CScriptHost::IsWeapon(const char* pId) const
{
    if (m_nEventKind != kEventHit)
        return 0;
    pId = TextOrEmpty(pId);
    // A hit matches by the type reference or by the type of the actual item, whichever bears the
    // id.
    return m_WeaponTypeId.Equals(pId) || m_WeaponItemTypeId.Equals(pId) ? 1 : 0;
}

// Hands the event to the built-in behaviour of the entity's type. The object class is tested
// before the monster class, and a missing type means that nothing happens.
void CScriptHost::DoDefault()
{
    if (m_pEntity == nullptr)
        return;
    int bChanged = 0;
    if ((m_pEntity->m_nFlags & kObjectClassObject) != 0)
    {
        if (m_pType != nullptr)
            m_pType->OnEvent(m_nEventKind, m_pMap, m_pEntity, m_pCell, x, y, &bChanged);
    }
    else if ((m_pEntity->m_nFlags & kObjectClassMonster) != 0)
    {
        if (m_pMonster != nullptr && m_pMonster->m_pType != nullptr && m_pGame != nullptr)
            m_pMonster->m_pType->OnEvent(m_nEventKind, m_pMap, m_pMonster, m_pEntity, x, y, &bChanged,
                                         &m_pGame->m_MonsterRulesHost);
    }
    else
    {
        DebugHalt("CScriptHost::DoDefault: an entity of no known kind");
    }
    // The handler reports through bChanged whether the place looks different; only then is the
    // context's place listed for redrawing.
    if (bChanged)
        MarkChanged(m_pMap, x, y, m_nSide, m_nLevel);
}

void CScriptHost::PassTime(int nDays, int nHours, int nMinutes)
{
    if (m_pGame != nullptr && m_pGame->GetMainGameScreen() != nullptr)
        m_pGame->GetMainGameScreen()->PassTime(nDays, nHours, nMinutes);
}

// Passes time forward to the next occurrence of a 12-hour clock time such as "9am" or "130pm". The
// shortest form accepted has three characters.
void CScriptHost::PassTimeTo(const char* pTime)
{
    const char* pText = TextOrEmpty(pTime);
    const int nLength = StrLen(pText);
    CMainGameScreen* pScreen = m_pGame != nullptr ? m_pGame->GetMainGameScreen() : nullptr;
    if (nLength < 3 || pScreen == nullptr)
        return;
    // A bare hour counts in hundreds; a time past the day's end, or a huge number, is refused.
    const int64_t nNumber = StrToLong(pText);
    const int64_t nWanted = nNumber > 99 ? nNumber : nNumber * 100;
    if (nWanted < 0 || nWanted >= kFirstRefusedTime)
        return;
    // After the range test the value lies between 0 and 1299, so it fits an int.
    int nTarget = static_cast<int>(nWanted);
    // Any ending other than "am" counts as afternoon, so "130" means 13:30. Twelve is the special
    // case: "12pm" stays 1200, while "12am" drops to 0, midnight.
    if (StrCmpNoCase(pText + nLength - 2, "am") != 0)
    {
        if (nTarget < kNoon)
            nTarget += kNoon;
    }
    else if (nTarget >= kNoon)
    {
        nTarget -= kNoon;
    }
    const int nNow = static_cast<int>(pScreen->GetHour()) * 60 + static_cast<int>(pScreen->GetMinute());
    // A time already past today wraps to tomorrow: at 14:00 (840 minutes), "130pm" (810) gives
    // -30, which becomes 1410, or 23 hours 30 minutes. When the target is the present minute, the
    // result is 0 and not a full day.
    int nMinutes = (nTarget / 100) * 60 + nTarget % 100 - nNow;
    if (nMinutes < 0)
        nMinutes += kMinutesPerDay;
    pScreen->PassTime(0, nMinutes / 60, nMinutes % 60);
}

void CScriptHost::SetMapFog(const char* pMapId, int nDistance, const char* pColour)
{
    CMapArea* pMap = m_pGame != nullptr ? m_pGame->m_WorldList.FindMap(TextOrEmpty(pMapId)) : nullptr;
    if (pMap == nullptr || pMap->IsSurface())
        return;
    // The clamp to 0..100 must come before the narrowing to a byte, or a distance of 300 would
    // turn into 44.
    pMap->m_nViewDistance = static_cast<uint8_t>(nDistance < 0 ? 0 : (nDistance > 100 ? 100 : nDistance));
    // The colour is six hex digits, two each for red, green and blue, packed into 16 bits. Any
    // other length, such as one with a leading "#", gives 0.
    const char* pText = TextOrEmpty(pColour);
    pMap->m_nFogColor =
        StrLen(pText) == 6 ? RgbTo565(HexToByte(pText), HexToByte(pText + 2), HexToByte(pText + 4)) : 0;
    UpdateShownMap(pMap);
}

// Undoes SetMapFog by copying back the map's configured distance and colour. Surface maps are left
// alone in both methods.
void CScriptHost::ResetMapFog(const char* pMapId)
{
    CMapArea* pMap = m_pGame != nullptr ? m_pGame->m_WorldList.FindMap(TextOrEmpty(pMapId)) : nullptr;
    if (pMap == nullptr || pMap->IsSurface())
        return;
    pMap->m_nViewDistance = pMap->m_nConfigViewDistance;
    pMap->m_nFogColor = pMap->m_nConfigFogColor;
    UpdateShownMap(pMap);
}

// Needs a non-null m_pGame; the fog methods guarantee it, as they found their map through it. They
// call this after both fog fields are written, so the sky update comes after the new values are in
// place.
void CScriptHost::UpdateShownMap(const CMapArea* pMap)
{
    CMainGameScreen* pScreen = m_pGame->GetMainGameScreen();
    if (pScreen != nullptr && pScreen->m_pViewMap == pMap)
        pScreen->UpdateSky(0);
}

void CScriptHost::AttractMonsters(int nDistance)
{
    CMainGameScreen* pScreen = m_pGame != nullptr ? m_pGame->GetMainGameScreen() : nullptr;
    // The last argument is the mood to set, 1 for aggressive here and 0 in CalmMonsters. Without a
    // screen the count is 0 and the failure message is shown.
    const int nChanged = pScreen != nullptr ? pScreen->SetAggressionAround(nDistance, 1) : 0;
    ShowMessage(
        nChanged != 0 ? "You have attracted some monsters." : "You have failed to attract any monsters.", 1);
}

void CScriptHost::CalmMonsters(int nDistance)
{
    CMainGameScreen* pScreen = m_pGame != nullptr ? m_pGame->GetMainGameScreen() : nullptr;
    const int nChanged = pScreen != nullptr ? pScreen->SetAggressionAround(nDistance, 0) : 0;
    ShowMessage(nChanged != 0 ? "You have calmed some monsters down."
                              : "You have failed to calm any monsters down.",
                1);
}

// An unknown global gives 0, which a script cannot tell from a global that holds 0.
int CScriptHost::GetGlobalValue(const char* pId) const
{
    const CGlobal* pGlobal = m_pGame != nullptr ? m_pGame->m_globals.FindById(TextOrEmpty(pId)) : nullptr;
    return pGlobal != nullptr ? pGlobal->m_Value.GetInt() : 0;
}

// Reads the global's value as a moment in game time and gives the days since then;
// GetGlobalHourDiff does the same in hours. A missing global or screen gives 0.
int CScriptHost::GetGlobalDayDiff(const char* pId) const
{
    const CGlobal* pGlobal = m_pGame != nullptr ? m_pGame->m_globals.FindById(TextOrEmpty(pId)) : nullptr;
    const CMainGameScreen* pScreen = m_pGame != nullptr ? m_pGame->GetMainGameScreen() : nullptr;
    if (pGlobal == nullptr || pScreen == nullptr)
        return 0;
    return static_cast<int>(pScreen->GetDaysSince(static_cast<uint32_t>(pGlobal->m_Value.GetInt())));
}

int CScriptHost::GetGlobalHourDiff(const char* pId) const
{
    const CGlobal* pGlobal = m_pGame != nullptr ? m_pGame->m_globals.FindById(TextOrEmpty(pId)) : nullptr;
    const CMainGameScreen* pScreen = m_pGame != nullptr ? m_pGame->GetMainGameScreen() : nullptr;
    if (pGlobal == nullptr || pScreen == nullptr)
        return 0;
    return static_cast<int>(pScreen->GetHoursSince(static_cast<uint32_t>(pGlobal->m_Value.GetInt())));
}

int CScriptHost::GetCurrentState() const
{
    return m_pEntity != nullptr ? m_pEntity->m_nScriptState : 0;
}

int CScriptHost::GetObjectState(const char* pId) const
{
    CWorld* pWorld = m_pGame != nullptr ? m_pGame->m_pCurrentWorld : nullptr;
    CMapArea* pMap = nullptr;
    const CMapObject* pObject = pWorld != nullptr ? pWorld->LocateMapObject(TextOrEmpty(pId), pMap) : nullptr;
    return pObject != nullptr ? pObject->m_nScriptState : 0;
}

// Compares the id of the monster type's base type, not m_pNpcType, and with regard to case.
// IsCurrentMonsterType compares the type's own id instead.
int CScriptHost::IsCurrentNpc(const char* pId) const
{
    const CMonsterType* pType = m_pMonster != nullptr ? m_pMonster->m_pType : nullptr;
    return pType != nullptr && StrCmp(TextOrEmpty(pType->GetBaseTypeId()), TextOrEmpty(pId)) == 0 ? 1 : 0;
}

int CScriptHost::IsCurrentMonsterType(const char* pId) const
{
    const CMonsterType* pType = m_pMonster != nullptr ? m_pMonster->m_pType : nullptr;
    return pType != nullptr && StrCmp(TextOrEmpty(pType->GetId().GetName()), TextOrEmpty(pId)) == 0 ? 1 : 0;
}

namespace
{

bool IsMonsterAggressive(const CMonsterInstance* pMonster)
{
    if (pMonster == nullptr)
        return false;
    // The monster's own flag settles the matter. Otherwise its type is asked, but only if the
    // monster carries the flag that defers to the type; with neither flag it is calm even when its
    // type is aggressive.
    if ((pMonster->m_nFlags & kMonsterAggressive) != 0)
        return true;
    return (pMonster->m_nFlags & kMonsterTypeAggression) != 0 && pMonster->m_pType != nullptr &&
           pMonster->m_pType->IsAggressive();
}

} // namespace

CMapObject* CScriptHost::FindNamedObject(const char* pId, CMonsterInstance*& pMonster, CMapArea*& pMap) const
{
    // Both outputs are cleared first, so callers can test them even when there is no world to
    // search. Those that ask about a monster rely on pMonster and ignore the returned object.
    pMonster = nullptr;
    pMap = nullptr;
    CWorld* pWorld = m_pGame != nullptr ? m_pGame->m_pCurrentWorld : nullptr;
    return pWorld != nullptr ? pWorld->FindMapObjectAndMonster(TextOrEmpty(pId), pMonster, pMap) : nullptr;
}

int CScriptHost::IsCurrentAggressive() const
{
    return IsMonsterAggressive(m_pMonster) ? 1 : 0;
}

int CScriptHost::IsObjectAggressive(const char* pId) const
{
    CMonsterInstance* pMonster = nullptr;
    CMapArea* pMap = nullptr;
    FindNamedObject(pId, pMonster, pMap);
    return IsMonsterAggressive(pMonster) ? 1 : 0;
}

// An unknown id also gives 0, so 0 does not prove that the object exists and is on.
int CScriptHost::IsObjectOff(const char* pId) const
{
    CMonsterInstance* pMonster = nullptr;
    CMapArea* pMap = nullptr;
    const CMapObject* pObject = FindNamedObject(pId, pMonster, pMap);
    return pObject != nullptr && pMap != nullptr && (pObject->m_nFlags & kObjectOff) != 0 ? 1 : 0;
}

namespace
{

// The monster-effect questions asked of a monster on its map.
enum class EMonsterQuery
{
    Poisoned,
    Diseased,
    Paralyzed,
    Cursed
};

// These effects are asked of the map by monster id, so the map passed in must be the one that the
// monster is on.
int AskMonster(const CMapArea* pMap, const CMonsterInstance* pMonster, EMonsterQuery query)
{
    if (pMap == nullptr || pMonster == nullptr)
        return 0;
    switch (query)
    {
    case EMonsterQuery::Poisoned:
        // Returns the map's poison value as it is, not reduced to 0 or 1 like the other answers,
        // so callers should test for non-zero.
        return pMap->GetMonsterPoison(pMonster->m_nId);
    case EMonsterQuery::Diseased:
        return pMap->HasMonsterDisease(pMonster->m_nId, nullptr) ? 1 : 0;
    case EMonsterQuery::Paralyzed:
        return pMap->IsMonsterParalyzed(pMonster->m_nId) ? 1 : 0;
    // Stands for Cursed; a new query without a case of its own would be answered as a curse.
    default:
        return pMap->IsMonsterCursed(pMonster->m_nId) ? 1 : 0;
    }
}

} // namespace

int CScriptHost::IsCurrentPoisoned() const
{
    return AskMonster(m_pMap, m_pMonster, EMonsterQuery::Poisoned);
}

int CScriptHost::IsObjectPoisoned(const char* pId) const
{
    CMonsterInstance* pMonster = nullptr;
    CMapArea* pMap = nullptr;
    // The lookup also supplies the object's own map, which may differ from the context's m_pMap,
    // and that map is the one to ask.
    FindNamedObject(pId, pMonster, pMap);
    return AskMonster(pMap, pMonster, EMonsterQuery::Poisoned);
}

int CScriptHost::IsCurrentDiseased() const
{
    return AskMonster(m_pMap, m_pMonster, EMonsterQuery::Diseased);
}

int CScriptHost::IsObjectDiseased(const char* pId) const
{
    CMonsterInstance* pMonster = nullptr;
    CMapArea* pMap = nullptr;
    FindNamedObject(pId, pMonster, pMap);
    return AskMonster(pMap, pMonster, EMonsterQuery::Diseased);
}

int CScriptHost::IsCurrentParalyzed() const
{
    return AskMonster(m_pMap, m_pMonster, EMonsterQuery::Paralyzed);
}

int CScriptHost::IsObjectParalyzed(const char* pId) const
{
    CMonsterInstance* pMonster = nullptr;
    CMapArea* pMap = nullptr;
    FindNamedObject(pId, pMonster, pMap);
    return AskMonster(pMap, pMonster, EMonsterQuery::Paralyzed);
}

int CScriptHost::IsCurrentCursed() const
{
    return AskMonster(m_pMap, m_pMonster, EMonsterQuery::Cursed);
}

// An unknown id, an object without a monster and a monster without a curse all give 0.
int CScriptHost::IsObjectCursed(const char* pId) const
{
    CMonsterInstance* pMonster = nullptr;
    CMapArea* pMap = nullptr;
    FindNamedObject(pId, pMonster, pMap);
    return AskMonster(pMap, pMonster, EMonsterQuery::Cursed);
}
