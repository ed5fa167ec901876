#pragma once
// The level's "RLK Optimization" table: a count, that many int32 values and that many int16 values. The
// editor keeps the table as the game supplied it; switching the optimisation off writes an empty table,
// switching it on again restores the table from the levels archive.

#include "w8/levels/W8LevelBase.h"

class CW8LevelRLK : public CW8LevelBase {
public:
    int GetKind() const override { return kW8LevelRlk; }
    const wchar_t* GetExtension() const override { return L".rlk"; }
    void Clear() override;
    std::vector<std::uint8_t> BuildFileBytes() const override;

    bool IsEnabled() const { return m_enabled; }
    void Disable();
    // Without a held table the level's table is reloaded from the archive alone.
    void Enable(CW8GameStore& store);

    const std::vector<std::int32_t>& Values() const { return m_values; }
    const std::vector<std::int16_t>& ShortValues() const { return m_shortValues; }

protected:
    // Takes the table out of the image, which then shrinks to a placeholder byte.
    bool Parse() override;

private:
    std::vector<std::int32_t> m_values;
    std::vector<std::int16_t> m_shortValues;
    bool m_enabled = false;
};
