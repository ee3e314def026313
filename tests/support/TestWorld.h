#pragma once
#include "engine/base/NamedRef.h"

#include <string>

namespace testing_support {

// A world as record ids see it: its prefix text ("base_") and the prefix's hash.
struct TestWorld
{
    explicit TestWorld(const char* pId) : m_prefix(std::string(pId) + "_") {}
    const char* GetPrefix() const { return m_prefix.c_str(); }
    uint16_t GetPrefixHash() const { return HashNamePrefix(m_prefix.c_str()); }
    std::string m_prefix;
};

}  // namespace testing_support
