// Reading a file that a teacher put in the lesson sources. Only a regular file is read: a
// FIFO, a device or a socket would block or never end, and a link that loops never opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace shici::pack {

// Reads the whole of `path` into *bytes when it is a regular file of at most `maxBytes`.
// Otherwise returns false with *why in plain words, without the file's name ("is not a
// file but a named pipe (FIFO)", "is 3.2 GB; at most 256 MB is read"). Never blocks on a
// FIFO: it is opened without waiting for a writer and refused.
bool readSourceFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>* bytes,
                    std::string* why);

// The same checks, without reading: an open descriptor (the caller closes it), or -1 with
// *why.
int openSourceFile(const std::string& path, std::uint64_t maxBytes, std::string* why);

// "21 MB", "640 KB", "12 bytes": a size as a teacher reads it.
std::string sizeInWords(std::uint64_t bytes);

}  // namespace shici::pack
