#pragma once

// The scene screen as the script host uses it. The front-end screens provide the implementation.
class CSceneScreen
{
public:
    virtual ~CSceneScreen() = default;

    // Adds a script message to the scene's text.
    virtual void AddText(const char* pText) = 0;
};
