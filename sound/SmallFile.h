#pragma once
// Reads a small regular file whole, by its name's bytes as given (they need
// not be UTF-8). Anything else (missing, a folder, a pipe that would block,
// a device, larger than the limit, a read error) gives nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::string& path, std::size_t maxBytes);
