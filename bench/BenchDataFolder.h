#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Points the data and settings folders at a fresh temporary folder, removed again at the end.
class BenchDataFolder
{
public:
    BenchDataFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmoran-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_folder = pattern;
        setenv("VELMORAN_DATA_DIR", m_folder.c_str(), 1);
        setenv("VELMORAN_CONFIG_DIR", m_folder.c_str(), 1);
    }
    ~BenchDataFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    BenchDataFolder(const BenchDataFolder&) = delete;
    BenchDataFolder& operator=(const BenchDataFolder&) = delete;

private:
    std::filesystem::path m_folder;
};
