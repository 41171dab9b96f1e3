#pragma once
// Removes a folder and all it holds by the bytes of its name when the test
// ends, however it ends. Qt 6.4 cannot name a folder whose name is not
// UTF-8, so a QTemporaryDir holding one would stay behind in /tmp.

#include <filesystem>
#include <string>
#include <system_error>

struct RemovedByBytes {
    std::string path;
    ~RemovedByBytes()
    {
        std::error_code ignored; // nothing to remove when the test failed before making it
        std::filesystem::remove_all(path, ignored);
    }
};
