#include "engine/screens/player/ConversationScreen.h"

void CConversationScreen::BeginChoices() {}

void CConversationScreen::AddChoice(const char*, const char*) {}

void CConversationScreen::AddMessage(const char*, int) {}

void CConversationScreen::EndConversation() {}

void CConversationScreen::SetGoNext() {}

void CConversationScreen::SetGoFirst() {}
