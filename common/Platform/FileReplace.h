#pragma once

#include <string>

// Whether a replaced file must be on disk before the call returns (an fsync of it and of its folder), or only in
// place for the next reader.
enum class Durability
{
    ON_DISK,
    IN_PLACE,
};

// Writes all of `contents` to the open file, however many calls that takes; false when the system refuses.
bool WriteWhole(int descriptor, const std::string& contents);

// Puts `contents` at `path` all at once: written to a private temporary file (mode 0600) beside it, then renamed
// over it, so a reader finds the old file or the new one, never half of one. False with `error` saying why.
bool ReplaceFile(const std::string& path, const std::string& contents, Durability durability, std::string* error);
