#pragma once
#include "engine/base/GameString.h"

#include <cstdint>

class CFileSystem;
class CRandom;

// The device kind of the desktop editor; it selects interface layouts and picture sets.
constexpr int32_t kDeviceKindEditor = 4;

// The engine's root object. Every engine object reaches the rest of the engine through it.
class CGame
{
public:
    CGame() = default;
    ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // The device kind argument is not used: the editor always runs kind 4.
    void Init(int32_t nDeviceKind);
    // Releases everything that Init created.
    void Cleanup();
    void SetDeviceKind(int32_t nDeviceKind) { m_nDeviceKind = nDeviceKind; }

    CRandom* m_pRandom = nullptr;         // owned
    CGameString m_DataFolder{10};         // the program's own folder, ending in a separator
    CFileSystem* m_pFileSystem = nullptr; // owned; files relative to m_DataFolder
    int32_t m_nDeviceKind = 0;
};
