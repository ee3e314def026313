#include "engine/game/Game.h"

#include "engine/base/FileSystem.h"
#include "engine/base/Utilities.h"
#include "platform/Files.h"

CGame::~CGame()
{
    Cleanup();
}

void CGame::Init(int32_t)
{
    m_DataFolder.Assign(platform::DataFolder().c_str());

    // A second Init keeps the objects it made the first time: readers and writers hold pointers to them.
    if (m_pFileSystem)
        DebugHalt();
    else
        m_pFileSystem = new CFileSystem;
    m_pFileSystem->Init(this);

    if (m_pRandom)
        DebugHalt();
    else
        m_pRandom = new CRandom;
    m_pRandom->Init(this);

    SetDeviceKind(kDeviceKindEditor);
}

void CGame::Cleanup()
{
    delete m_pRandom;
    m_pRandom = nullptr;
    delete m_pFileSystem;
    m_pFileSystem = nullptr;
}
