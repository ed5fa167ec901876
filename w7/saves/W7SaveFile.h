/*
 * Declares the W7 form of the save object, which keeps the header and world block as fixed arrays
 * and the two map tables as raw records. The accessors hand out pointers and references into this
 * storage, so their contents change with the next successful load or swap.
 */
#pragma once
// A W7 save image: header, map change and map item tables, world block and characters.

#include "w7/saves/W6W7SaveFileBase.h"

class CW7SaveFile : public CW6W7SaveFileBase {
public:
    CW7SaveFile() = default;

    bool IsW6() const override { return false; }

    std::vector<std::uint8_t> SerializeSave() const override;

    const std::uint8_t* GetPositionPair() const override { return m_world + saves::kW7WorldPositionOffset; }
    std::uint32_t GetGameTime() const override;
    const std::uint8_t* GetPartySpells() const override { return m_world + saves::kW7WorldSpellsOffset; }
    const std::uint8_t* GetHeaderFlags(std::size_t* size) const override;

    const std::uint8_t* GetHeader() const { return m_header; }
    const std::uint8_t* GetWorld() const { return m_world; }
    // Derived from the table's bytes, so it cannot drift from the data as a separately stored
    // count could.
    std::size_t GetMapChangeCount() const { return m_changes.size() / saves::kW7MapChangeSize; }
    std::size_t GetMapItemCount() const { return m_items.size() / saves::kW7MapItemSize; }
    const std::vector<std::uint8_t>& GetMapChanges() const { return m_changes; }
    const std::vector<std::uint8_t>& GetMapItems() const { return m_items; }
    // Cell plane 1 or 2 of map m (0..31); null outside.
    const std::uint8_t* GetCellPlane(int map, int plane) const;

protected:
    void SwapContents(CW6W7SaveFileBase& other) override;
    bool ParseSavedGame(SaveFileKind kind, vl::ByteCursor& file) override;
    bool RebuildFromGameMemory(vl::ByteCursor& image) override;
    std::uint32_t CompareBlocks(const CW6W7SaveFileBase& other) const override;

private:
    std::uint8_t m_header[saves::kW7HeaderSize] = {};
    std::vector<std::uint8_t> m_changes;
    std::vector<std::uint8_t> m_items;
    // Starts zeroed, since a rebuild from game memory copies this block first and keeps the bytes
    // it does not overwrite.
    std::uint8_t m_world[saves::kW7WorldSize] = {};
};
