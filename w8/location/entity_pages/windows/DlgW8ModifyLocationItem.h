#pragma once
// "Modify Location's Item Entry": edits a copy of one item entry (the item, its position, the hidden,
// rotating and other flags, ?Number2). The rules of its flags live in W8LocationItemsPage.

#include "platform/windows/Dialog.h"

#include <cstdint>
#include <vector>

class CDlgW8ModifyLocationItem : public CDialog {
public:
    enum : int {
        kIdd = 222,
        kIdcItem = 1558,
        kIdcPickItem = 1559,
        kIdcOpenItem = 1563,
        kIdcX = 1148,
        kIdcY = 1149,
        kIdcZ = 1150,
        kIdcHidden = 1923,
        kIdcRotates = 2546,
        kIdcFlag6 = 1571,
        kIdcFlag7 = 1572,
        kIdcNumber2 = 1152,
        kIdcNumber2Button = 1927,
    };

    CDlgW8ModifyLocationItem(wxWindow* parent, std::vector<std::uint8_t>& record, bool viewOnly = false);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void ShowItem();

    std::vector<std::uint8_t>& m_record;
    bool m_viewOnly;
    bool m_initialised = false;
};
