#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The settings store, addressed like the registry it replaces: a key path such as
// "SOFTWARE\Velmoran" or "SOFTWARE\Oskavell\VelmoranEditor" and a value name.
// Settings are per user: INI files under $XDG_CONFIG_HOME (else ~/.config), or under
// VELMORAN_CONFIG_DIR when set. Components are separated by '\' or '/'; a leading "SOFTWARE" is dropped.
// A key root ("SOFTWARE\<organisation>[\<application>]") is one file; deeper keys are groups in it.
// Names compare with case. A key path that names no key gives the failure value or the default.
namespace platform
{

// Makes the key exist, even with no values; true when it exists afterwards.
bool RegCreateKey(std::string_view keyPath);
bool RegKeyExists(std::string_view keyPath);
// Deletes the key with its values and subkeys; true when it existed and is gone.
bool RegDeleteKey(std::string_view keyPath);

// The value as a 32-bit number; the default when it is missing or not a number that fits.
int32_t RegReadInt(std::string_view keyPath, std::string_view name, int32_t defaultValue);
// Writing a value creates its key when missing. False when the value could not be stored.
bool RegWriteInt(std::string_view keyPath, std::string_view name, int32_t value);

// The value as text; the default when it is missing.
std::string RegReadString(std::string_view keyPath, std::string_view name, std::string_view defaultValue);
bool RegWriteString(std::string_view keyPath, std::string_view name, std::string_view text);

// A value of RegWriteValues: a number or a text.
struct RegValue
{
    std::string name;
    std::variant<int32_t, std::string> value;
};
// Writes the values into the key at once: its file is read once and written only when a value differs
// from what it holds. False when a name is not valid (nothing is written) or the values could not be
// stored.
bool RegWriteValues(std::string_view keyPath, const std::vector<RegValue>& values);

// True when the value existed and is gone.
bool RegDeleteValue(std::string_view keyPath, std::string_view name);

} // namespace platform
