#pragma once
// Where the sections of a 32-bit Windows executable lie in its file, read from the executable's own
// headers: code addresses found in the Gold program's code become file positions through it, whatever
// image base and section placement the program was linked with.

#include <cstddef>
#include <cstdint>
#include <vector>

class ExecutableMap {
public:
    // False when the headers are missing, damaged or not those of a 32-bit executable.
    bool Read(const std::vector<std::uint8_t>& file);
    // The file position of a code address, or -1 when no section of the file holds it.
    std::ptrdiff_t Position(std::uint32_t address) const;
    // The code address of a file position, or 0 when no section holds it.
    std::uint32_t Address(std::size_t position) const;

private:
    struct Section {
        std::uint32_t virtualAddress = 0, rawSize = 0, rawPointer = 0;
    };
    std::uint32_t m_imageBase = 0;
    std::vector<Section> m_sections;
};
