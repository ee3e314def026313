#pragma once

// The conversation screen as the script host and the map object kinds use it. The player screens
// provide the implementation.
class CConversationScreen
{
public:
    virtual ~CConversationScreen() = default;

    // Starts a list of choices (a script's object list in a conversation).
    virtual void BeginChoices() = 0;
    virtual void AddChoice(const char* pId, const char* pTitle) = 0;
    virtual void AddMessage(const char* pText, int nFlag) = 0;
    // Script command "goodbye".
    virtual void EndConversation() = 0;
    // The flags of the commands "gonext" and "gofirst".
    virtual void SetGoNext() = 0;
    virtual void SetGoFirst() = 0;

    int m_bCityDoor = 0; // the conversation was started at a city door
};

// The NPC services screen: left through "Leave" while its city-door flag is set, it plays the door's
// closing sound and clears both screens' flags.
class CNpcServicesScreen
{
public:
    virtual ~CNpcServicesScreen() = default;

    int m_bCityDoor = 0;
};
