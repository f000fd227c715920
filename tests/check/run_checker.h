#pragma once
// Test helper: runs the ostrel-check program as a user would, in a given folder.

#include <filesystem>
#include <string>
#include <vector>

struct CheckerRun {
    int nStatus = -1; // the exit status; -1 when it did not exit normally
    std::string strOut;
    std::string strErr;
};

// Runs ostrel-check with args in the folder cwd and collects what it wrote.
CheckerRun RunChecker(const std::filesystem::path& cwd, const std::vector<std::string>& args);
