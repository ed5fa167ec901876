#pragma once
// Edits the chances (0 to 100 percent) of the attack effects of an item, missile or monster attack, the
// strength of the effect that has one, and, for W6/W7 monster attacks, which pool the drain effect takes
// from (stamina or hit points). Works on the caller's working copy of the record.

#include "app/GameConstants.h"
#include "ui/windows/DlgRecordPart.h"

#include <array>
#include <cstdint>

class CImageHolder;
class wxSpinEvent;

class CDlgModifyAttackEffects : public CDlgRecordPart {
public:
    enum {
        kIdd = 161,
        kIdcStrength = 1349,
        kIdcStrengthSpin = 1350,
        kIdcKind = 1351,
        kIdcStrengthLabel = 1858,
    };
    static constexpr int kMaxRows = 16;
    // The row whose effect has a strength, and the row whose pool the kind byte chooses.
    static constexpr int kStrengthRow = 2;
    static constexpr int kKindRow = 5;
    // The kind byte: drain stamina or drain hit points.
    static constexpr std::uint8_t kKindStamina = 3;
    static constexpr std::uint8_t kKindHitPoints = 11;

    struct RowIds {
        int label, edit, spin, icon;
    };
    static const std::array<RowIds, kMaxRows>& Rows();

    explicit CDlgModifyAttackEffects(wxWindow* parent = nullptr);
    ~CDlgModifyAttackEffects() override;

    // effects: one chance byte per attack effect of the game; kind may be null. With small strength the
    // strength goes up to 25, else 255.
    void SetData(std::uint8_t* effects, std::uint8_t* strength, std::uint8_t* kind, bool smallStrength);
    // SetTextHelper gives the vocabulary that names the effects and tells the game.

    // Steps an effect or strength edit by one as its spin button does (delta +1 or -1).
    void Spin(int editId, int delta);
    CImageHolder* GetIconHolder(int row) const;
    // The icon index each shown row was given (-1 for none), for tests and tooltips.
    int GetIconIndex(int row) const;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool StorePart() override;
    void OnDestroy() override;

private:
    void OnSpinEvent(wxSpinEvent& event);
    int RowOfEdit(int editId) const;
    int MaximumOf(int editId) const;
    bool IsW8() const { return m_game == GameKind::W8; }
    bool KindListUsed() const { return !IsW8() && m_pKind; }
    void UpdateEnabling();
    void SetRowIcon(int row);

    GameKind m_game = GameKind::W7Dos;
    int m_nCount = 0;
    bool m_bPatch23 = false;
    std::uint8_t* m_pEffects = nullptr;
    std::uint8_t* m_pStrength = nullptr;
    std::uint8_t* m_pKind = nullptr;
    bool m_bSmallStrength = false;
    bool m_bFilling = false;
    std::array<CImageHolder*, kMaxRows> m_holders{};
    std::array<int, kMaxRows> m_icons{};
};
