#pragma once
// Picks an item appearance number (0..144): picture, unidentified name, 3D model and specials.

#include "ui/windows/DlgResizing.h"

#include <cstdint>

class CExtListCtrl;

class CDlgW8SelectItemAppearance : public CDlgResizing {
public:
    enum : int { kIdd = 327, kIdcList = 2617 };

    explicit CDlgW8SelectItemAppearance(wxWindow* parent);
    // In: the current appearance; after OK: the chosen one (0 when no row was selected).
    std::int32_t m_nAppearance = 0;
    CExtListCtrl* GetList() const { return m_list; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CExtListCtrl* m_list = nullptr;
};
