#pragma once
// "Select Data to delete": a check list of the six kinds of W6/W7 game data Clear Game Data can blank,
// all checked at first. The choice and the command's questions live in CClearDataChoice; this window only
// shows the rows and hands the checks over on OK.

#include "platform/windows/Dialog.h"
#include "w7/editors/ClearDataChoice.h"

class CExtListCtrl;
class CGameData;

class CDlgW7SelectDataToDelete : public CDialog {
public:
    enum { kIdd = 369, kIdcList = 1445 };

    explicit CDlgW7SelectDataToDelete(wxWindow* parent = nullptr);

    CExtListCtrl* GetList() const { return m_pList; }
    // After OK: the checked kinds.
    const CClearDataChoice& GetChoice() const { return m_choice; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CExtListCtrl* m_pList = nullptr;
    CClearDataChoice m_choice;
};

// The main window's Clear Game Data command: the dialog, then the questions, then the clear.
void RunClearGameDataCommand(wxWindow* parent, CGameData& data);
