// Whole-file reads of what the game is handed from outside (preferences, input scripts, sounds):
// regular files only and never more than a stated size, so a device, a pipe or a runaway file gives a
// clear message instead of a hang or exhausted memory.
#pragma once
#include <cstddef>
#include <string>

namespace eng {

struct FileRead {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Failed };
    Status status = Status::Failed;
    int error = 0; // errno, for Missing and Failed
    size_t limit = 0;
    std::string text;

    bool ok() const { return status == Status::Ok; }
    // Why it failed, to follow a file name: "is not a regular file", "is larger than 1 MiB", ...
    std::string reason() const;
};

// Missing means the file, or a folder on its path, does not exist.
FileRead readRegularFile(const std::string& path, size_t maxBytes);

// "512 bytes", "64 KiB", "16 MiB".
std::string byteSizeText(size_t bytes);

} // namespace eng
