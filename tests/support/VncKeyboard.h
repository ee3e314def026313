#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

namespace testing_support
{

// X key symbols of the keys the tests press; a printable ASCII character is its own symbol.
constexpr uint32_t kKeyReturn = 0xFF0D;
constexpr uint32_t kKeyRight = 0xFF53;
constexpr uint32_t kKeyDelete = 0xFFFF;
constexpr uint32_t kKeyShift = 0xFFE1;
constexpr uint32_t kKeyControl = 0xFFE3;

// The keyboard of a user in front of a program that runs on Qt's VNC platform
// (QT_QPA_PLATFORM=vnc:port=N): its keys reach the program through its own event loop, in order, like
// keys typed on a desktop. Talks to the program on this machine only.
class VncKeyboard
{
public:
    VncKeyboard() = default;
    ~VncKeyboard();
    VncKeyboard(const VncKeyboard&) = delete;
    VncKeyboard& operator=(const VncKeyboard&) = delete;

    // Connects to the program's VNC port and completes the greeting, trying until the program listens or
    // the time is up; false with the reason in error.
    bool Connect(int nPort, int nMilliseconds, std::string& error);
    // Presses and releases the key while the modifier keys are held; false when the program is gone.
    bool Press(uint32_t key, std::initializer_list<uint32_t> modifiers = {});

private:
    bool SendKey(uint32_t key, bool bDown);
    bool Greet(std::string& error);

    int m_socket = -1;
};

// A TCP port on this machine that nothing listens on at the moment of asking.
int FreeLocalPort();

} // namespace testing_support
