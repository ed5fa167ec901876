#pragma once
// Picks the map cell (quadrant, x, y) that events of a source cell are moved or copied to, and whether
// all events of the cell go along. Values typed are taken as they are; the caller checks them against
// the map.

#include "app/GameConstants.h"
#include "platform/windows/Dialog.h"

#include <cstdint>

class wxSpinEvent;

class CDlgW7SelectCell : public CDialog {
public:
    enum {
        kIdd = 274,
        kIdcTargetQuadrant = 1147,
        kIdcTargetX = 1148,
        kIdcTargetY = 1149,
        kIdcSourceQuadrant = 1150,
        kIdcSourceX = 1151,
        kIdcSourceY = 1152,
        kIdcQuadrantSpin = 1539,
        kIdcXSpin = 1540,
        kIdcYSpin = 1541,
        kIdcAllEvents = 2191,
    };
    static constexpr int kCellMax = 7;

    // copy: the events are copied, so the source cell itself is a valid target.
    explicit CDlgW7SelectCell(wxWindow* parent = nullptr, bool copy = false);

    // The game whose quadrant count bounds the quadrant spin; the loaded game's by default.
    void SetGame(GameKind game) {
        m_game = game;
        m_bGameSet = true;
    }
    // Steps a target edit by one as its spin button does (delta +1 or -1).
    void Spin(int editId, int delta);

    std::int32_t m_nSourceQuadrant = -1, m_nSourceX = 0, m_nSourceY = 0;
    std::int32_t m_nTargetQuadrant = -1, m_nTargetX = 0, m_nTargetY = 0;
    std::int32_t m_bAllEvents = 0;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnSpinEvent(wxSpinEvent& event);
    int MaximumOf(int editId) const;

    bool m_bCopy;
    bool m_bGameSet = false;
    GameKind m_game = GameKind::W7Dos;
};
