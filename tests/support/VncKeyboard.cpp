/*
 * Types keys into a VNC server on the local machine over a plain TCP socket. Connect retries until
 * the server listens, then Greet runs the handshake in the fixed order of version, security,
 * shared flag and screen description. Only after that does the server take the key messages that
 * Press and SendKey write. The object owns the socket, and -1 means there is none.
 */
#include "tests/support/VncKeyboard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace testing_support
{

namespace
{

// The protocol version both ends speak: the first one, which every server accepts.
constexpr char kVersion[] = "RFB 003.003\n";
// Without the terminating zero: 12 bytes, also the length read for the server's greeting.
constexpr size_t kVersionLength = sizeof(kVersion) - 1;
constexpr uint32_t kSecurityNone = 1;
constexpr uint8_t kKeyEventMessage = 4;
constexpr int kReadTimeoutSeconds = 20;

sockaddr_in LocalAddress(int nPort)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(nPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool ReadAll(int nSocket, void* pBuffer, size_t nSize)
{
    auto* pBytes = static_cast<uint8_t*>(pBuffer);
    while (nSize > 0)
    {
        // A stream may deliver a message in pieces, so the loop goes on until all bytes are in; a
        // closed connection (0) or an error or timeout (-1) fails the read.
        const ssize_t nRead = recv(nSocket, pBytes, nSize, 0);
        if (nRead <= 0)
            return false;
        pBytes += nRead;
        nSize -= static_cast<size_t>(nRead);
    }
    return true;
}

bool WriteAll(int nSocket, const void* pBuffer, size_t nSize)
{
    const auto* pBytes = static_cast<const uint8_t*>(pBuffer);
    while (nSize > 0)
    {
        // With MSG_NOSIGNAL a connection closed by the server gives an error here instead of a
        // SIGPIPE that would end the test process.
        const ssize_t nWritten = send(nSocket, pBytes, nSize, MSG_NOSIGNAL);
        if (nWritten <= 0)
            return false;
        pBytes += nWritten;
        nSize -= static_cast<size_t>(nWritten);
    }
    return true;
}

uint32_t BigEndian32(const uint8_t* pBytes)
{
    return uint32_t(pBytes[0]) << 24 | uint32_t(pBytes[1]) << 16 | uint32_t(pBytes[2]) << 8 | pBytes[3];
}

} // namespace

VncKeyboard::~VncKeyboard()
{
    if (m_socket >= 0)
        close(m_socket);
}

bool VncKeyboard::Connect(int nPort, int nMilliseconds, std::string& error)
{
    const sockaddr_in address = LocalAddress(nPort);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMilliseconds);
    for (;;)
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_socket < 0)
        {
            error = std::strerror(errno);
            return false;
        }
        if (connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            break;
        error = std::strerror(errno);
        close(m_socket);
        // Keeps the destructor and SendKey off the descriptor just closed when the deadline ends
        // the loop.
        m_socket = -1;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const timeval timeout = {kReadTimeoutSeconds, 0};
    // Bounds each recv from here on, so a silent server fails the handshake instead of hanging the
    // test; nMilliseconds limits only the connecting.
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    return Greet(error);
}

bool VncKeyboard::Greet(std::string& error)
{
    char version[kVersionLength];
    if (!ReadAll(m_socket, version, sizeof(version)) || std::memcmp(version, "RFB ", 4) != 0)
    {
        error = "no VNC greeting";
        return false;
    }
    uint8_t security[4];
    if (!WriteAll(m_socket, kVersion, kVersionLength) || !ReadAll(m_socket, security, sizeof(security)) ||
        BigEndian32(security) != kSecurityNone)
    {
        error = "the VNC server asks for a password";
        return false;
    }
    // Shared session; the server answers with its screen size, pixel format and name.
    const uint8_t shared = 1;
    uint8_t serverInit[24];
    if (!WriteAll(m_socket, &shared, 1) || !ReadAll(m_socket, serverInit, sizeof(serverInit)))
    {
        error = "no VNC screen description";
        return false;
    }
    // The 24 bytes are width and height (2 each), the pixel format (16) and the name's length at
    // offset 20. The name is read only to empty the stream; length 0 passes, as ReadAll then has
    // nothing to wait for.
    std::vector<uint8_t> name(BigEndian32(serverInit + 20));
    if (!ReadAll(m_socket, name.data(), name.size()))
    {
        error = "no VNC screen name";
        return false;
    }
    return true;
}

bool VncKeyboard::SendKey(uint32_t key, bool bDown)
{
    // Type, down flag, two bytes of padding, then the key with its high byte first: key 0xFF0D
    // pressed gives 4, 1, 0, 0, 0, 0, 0xFF, 0x0D.
    const uint8_t message[8] = {kKeyEventMessage,
                                static_cast<uint8_t>(bDown ? 1 : 0),
                                0,
                                0,
                                static_cast<uint8_t>(key >> 24),
                                static_cast<uint8_t>(key >> 16),
                                static_cast<uint8_t>(key >> 8),
                                static_cast<uint8_t>(key)};
    return m_socket >= 0 && WriteAll(m_socket, message, sizeof(message));
}

bool VncKeyboard::Press(uint32_t key, std::initializer_list<uint32_t> modifiers)
{
    bool bSent = true;
    // Modifiers go down before the key and up after it, so the server sees them held; after the
    // first failed send nothing more is sent.
    for (uint32_t modifier : modifiers)
        bSent = bSent && SendKey(modifier, true);
    bSent = bSent && SendKey(key, true) && SendKey(key, false);
    for (uint32_t modifier : modifiers)
        bSent = bSent && SendKey(modifier, false);
    return bSent;
}

int FreeLocalPort()
{
    const int nSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nSocket < 0)
        return 0;
    // Port 0 lets the system choose a free port, which getsockname then reads back; a result of 0
    // means failure.
    sockaddr_in address = LocalAddress(0);
    socklen_t nLength = sizeof(address);
    int nPort = 0;
    if (bind(nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength) == 0)
        nPort = ntohs(address.sin_port);
    close(nSocket);
    return nPort;
}

} // namespace testing_support
