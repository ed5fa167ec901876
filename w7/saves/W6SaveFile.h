#pragma once
// A W6 save image: header, the scenario's maps (part A and B each), party block and characters. Amiga
// saves are turned into the little-endian form while they are parsed.

#include "w7/saves/W6W7SaveFileBase.h"

#include <memory>

class CW6SaveFile : public CW6W7SaveFileBase {
public:
    // mapCount: the number of maps of the loaded W6 scenario.
    explicit CW6SaveFile(int mapCount);

    bool IsW6() const override { return true; }
    int GetMapCount() const { return m_mapCount; }

    bool WriteFile(const std::wstring& path) override;
    std::vector<std::uint8_t> SerializeSave() const override;

    const std::uint8_t* GetPositionPair() const override { return m_party; }
    std::uint32_t GetGameTime() const override;
    const std::uint8_t* GetPartySpells() const override { return m_party + saves::kW6PartySpellsOffset; }
    const std::uint8_t* GetHeaderFlags(std::size_t* size) const override;

    const std::uint8_t* GetHeader() const { return m_header; }
    const std::uint8_t* GetPartyBlock() const { return m_party; }
    // Null outside 0 .. map count - 1.
    const std::uint8_t* GetMapPartA(int map) const;
    const std::uint8_t* GetMapPartB(int map) const;
    // Whether the loaded file was big-endian (a guild file never is).
    bool WasBigEndian() const { return m_bigEndian && m_kind != SaveFileKind::GuildFile; }

protected:
    void SwapContents(CW6W7SaveFileBase& other) override;
    int LayoutMapCount() const override { return m_mapCount; }
    bool ParseSavedGame(SaveFileKind kind, vl::ByteCursor& file) override;
    bool RebuildFromGameMemory(vl::ByteCursor& image) override;
    std::uint32_t CompareBlocks(const CW6W7SaveFileBase& other) const override;
    void KeepFileBytes(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size) override;

private:
    void ConvertFromBigEndian();
    // The image WriteFile writes, as pieces of the blocks held; empty when this kind cannot be written.
    std::vector<std::span<const std::uint8_t>> ImagePieces() const;

    int m_mapCount = 0;
    bool m_bigEndian = false;
    std::uint8_t m_header[saves::kW6HeaderSize] = {};
    std::vector<std::uint8_t> m_mapsA;
    std::vector<std::uint8_t> m_mapsB;
    std::uint8_t m_party[saves::kW6PartyBlockSize] = {};
    // The file as Load read it, while it is exactly the image of the blocks held (see KeepFileBytes).
    std::unique_ptr<std::uint8_t[]> m_fileBytes;
    std::size_t m_fileSize = 0;
};
