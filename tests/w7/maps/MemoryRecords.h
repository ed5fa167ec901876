#pragma once
// Scenario records held in memory: each table a list of equally sized records, read and written through
// the scans' interface. Tests and fuzz targets fill them as they need.

#include "w7/maps/W7ScenarioRecords.h"

#include <algorithm>
#include <map>
#include <vector>

class MemoryRecords : public IW7ScenarioRecords {
public:
    explicit MemoryRecords(GameKind game) : m_game(game) {}
    GameKind Game() const override { return m_game; }
    int Count(W7Table table) const override {
        auto it = m_tables.find(table);
        return it == m_tables.end() ? 0 : int(it->second.size());
    }
    int RecordSize(W7Table table) const override { return m_sizes.count(table) ? m_sizes.at(table) : 0; }
    const std::uint8_t* Record(W7Table table, int index) const override {
        if (index < 0 || index >= Count(table))
            return nullptr;
        return m_tables.at(table)[std::size_t(index)].data();
    }
    bool SetRecord(W7Table table, int index, const std::uint8_t* data, std::size_t size) override {
        if (index < 0 || index >= Count(table))
            return false;
        auto& record = m_tables[table][std::size_t(index)];
        std::copy(data, data + std::min(size, record.size()), record.begin());
        ++writes;
        return true;
    }
    // count zero-filled records of size bytes.
    void Resize(W7Table table, int count, int size) {
        m_tables[table].assign(std::size_t(count), std::vector<std::uint8_t>(std::size_t(size), 0));
        m_sizes[table] = size;
    }
    std::vector<std::uint8_t>& Raw(W7Table table, int index) { return m_tables[table][std::size_t(index)]; }
    std::map<W7Table, std::vector<std::vector<std::uint8_t>>>& Tables() { return m_tables; }

    int writes = 0;

private:
    GameKind m_game;
    std::map<W7Table, std::vector<std::vector<std::uint8_t>>> m_tables;
    std::map<W7Table, int> m_sizes;
};
