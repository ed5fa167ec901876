/*
 * Read turns the headers into a list of sections, and Position and Address search that list to
 * convert a code address to a file offset and back. Both need a successful Read first, and both
 * cover only bytes that are stored in the file.
 */
#include "w7/programs/ExecutableMap.h"

#include "platform/ByteCursor.h"

bool ExecutableMap::Read(const std::vector<std::uint8_t>& file) {
    m_sections.clear();
    vl::ByteCursor in(file.data(), file.size(), L"executable");
    std::uint32_t header = 0, signature = 0, imageBase = 0;
    std::uint16_t sectionCount = 0, optionalSize = 0, magic = 0;
    // "MZ" header -> "PE\0\0", the file header, the 32-bit optional header, then the section table.
    if (!in.Seek(0x3C) || !in.ReadU32(header) || !in.Seek(header) || !in.ReadU32(signature) ||
        signature != 0x00004550 || !in.Skip(2) || !in.ReadU16(sectionCount) || !in.Skip(12) ||
        !in.ReadU16(optionalSize) || !in.Skip(2))
        return false;
    const std::size_t optional = in.Offset();
    if (!in.ReadU16(magic) || magic != 0x10B || !in.Seek(optional + 28) || !in.ReadU32(imageBase) ||
        !in.Seek(optional + optionalSize) || !in.CheckCount(sectionCount, 40, L"sections"))
        return false;
    for (int i = 0; i < sectionCount; ++i) {
        const std::size_t at = in.Offset();
        Section s;
        if (!in.Skip(12) || !in.ReadU32(s.virtualAddress) || !in.ReadU32(s.rawSize) ||
            !in.ReadU32(s.rawPointer) || !in.Seek(at + 40))
            return false;
        // The 64-bit sum cannot wrap, so a pointer of 0xFFFFFF00 with size 0x200 is dropped
        // instead of passing as 0x100.
        if (std::uint64_t(s.rawPointer) + s.rawSize <= file.size())
            m_sections.push_back(s);
    }
    m_imageBase = imageBase;
    return !m_sections.empty();
}

std::ptrdiff_t ExecutableMap::Position(std::uint32_t address) const {
    // With image base 0x400000 and a section at 0x1000 stored at 0x400, address 0x401050 gives
    // offset 0x1050 and position 0x450.
    const std::uint32_t rva = address - m_imageBase;
    for (const Section& s : m_sections)
        if (rva >= s.virtualAddress && rva - s.virtualAddress < s.rawSize)
            return std::ptrdiff_t(s.rawPointer) + std::ptrdiff_t(rva - s.virtualAddress);
    return -1;
}

std::uint32_t ExecutableMap::Address(std::size_t position) const {
    for (const Section& s : m_sections)
        if (position >= s.rawPointer && position - s.rawPointer < s.rawSize)
            return m_imageBase + s.virtualAddress + std::uint32_t(position - s.rawPointer);
    return 0;
}
