#pragma once
// Picks the kind of a new W6/W7 map event: one row per event kind the loaded game has, with its picture.

#include "app/GameConstants.h"
#include "platform/windows/Bitmaps.h"
#include "platform/windows/Dialog.h"

#include <cstdint>

class CExtListCtrl;
class wxDataViewEvent;

class CDlgW7SelectEventType : public CDialog {
public:
    enum { kIdd = 175, kIdcList = 1445 };
    static constexpr int kFirstKind = 22;
    static constexpr int kLastKind = 48;

    explicit CDlgW7SelectEventType(wxWindow* parent = nullptr);
    ~CDlgW7SelectEventType() override;

    // The game whose kinds are listed; the loaded game's by default. Before DoModal.
    void SetGame(GameKind game) {
        m_game = game;
        m_bGameSet = true;
    }
    CExtListCtrl* GetList() const { return m_pList; }

    // After OK: the chosen event kind (22 to 48).
    std::int32_t m_nResult = -1;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnActivated(wxDataViewEvent& event);

    CExtListCtrl* m_pList = nullptr;
    CImageList m_pictures;
    GameKind m_game = GameKind::W7Dos;
    bool m_bGameSet = false;
};
