#pragma once
// The scenario records the scans walk, seen through one small interface: the data store gives its own
// records (CGameDataScenarioRecords), tests give records built in memory. Writes go through the store's
// setters, which raise the dirty flags.

#include "app/GameConstants.h"
#include "app/W7Records.h"
#include "app/W7ScenarioContainer.h"

#include <cstddef>
#include <cstdint>

class CGameData;

class IW7ScenarioRecords {
public:
    virtual ~IW7ScenarioRecords() = default;
    virtual GameKind Game() const = 0;
    // Map parts count as the tables MapsA and MapsB (W6 maps live in the new-game file).
    virtual int Count(W7Table table) const = 0;
    virtual int RecordSize(W7Table table) const = 0;
    virtual const std::uint8_t* Record(W7Table table, int index) const = 0;
    virtual bool SetRecord(W7Table table, int index, const std::uint8_t* data, std::size_t size) = 0;

    W7Layout Layout() const { return Game() == GameKind::W6 ? W7Layout::W6 : W7Layout::W7; }
    bool IsW6W7() const { return Game() != GameKind::W8; }
};

// The data store's records.
class CGameDataScenarioRecords : public IW7ScenarioRecords {
public:
    explicit CGameDataScenarioRecords(CGameData& data) : m_data(data) {}
    GameKind Game() const override;
    int Count(W7Table table) const override;
    int RecordSize(W7Table table) const override;
    const std::uint8_t* Record(W7Table table, int index) const override;
    bool SetRecord(W7Table table, int index, const std::uint8_t* data, std::size_t size) override;

private:
    CGameData& m_data;
};
