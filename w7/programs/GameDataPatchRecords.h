#pragma once
// The item and monster records of the data store, as the record-data patches change them: reads copy the
// store's record, writes go through the store's setters, which mark the records changed like any editor.

#include "w7/programs/ProgramGame.h"

class CGameData;

class CGameDataPatchRecords : public W7PatchRecords {
public:
    explicit CGameDataPatchRecords(CGameData& data) : m_data(data) {}

    int GetItemCount() const override;
    bool GetItemRecord(int index, std::uint8_t* record) const override;
    void SetItemRecord(int index, const std::uint8_t* record) override;
    int GetMonsterCount() const override;
    bool GetMonsterRecord(int index, std::uint8_t* record) const override;
    void SetMonsterRecord(int index, const std::uint8_t* record) override;

private:
    CGameData& m_data;
};
