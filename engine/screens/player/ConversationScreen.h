#pragma once
#include "engine/game/GameScreens.h"

// Screen 2 of the game: a conversation with an NPC. The script host adds its messages and choices here,
// and the map object kinds mark a talk started at a city door.
class CConversationScreen : public CGameScreen
{
public:
    CConversationScreen() = default;
    ~CConversationScreen() override = default;

    // Starts a list of choices (a script's object list in a conversation).
    virtual void BeginChoices();
    virtual void AddChoice(const char* pId, const char* pTitle);
    virtual void AddMessage(const char* pText, int nFlag);
    // Script command "goodbye".
    virtual void EndConversation();
    // The flags of the commands "gonext" and "gofirst".
    virtual void SetGoNext();
    virtual void SetGoFirst();

    int m_bCityDoor = 0; // the conversation was started at a city door
};
