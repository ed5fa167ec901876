#pragma once
// "Modify Race": one race's attribute values and resistance modifiers and, for W7's race 5, its own starting
// items and W6 import item. The values live in CRaceEditController's working copy of the game-program
// tables; OK puts it in place of the store's tables when anything changed, Cancel drops it.

#include "app/EntityKinds.h"
#include "platform/windows/Dialog.h"
#include "ui/windows/DialogSources.h"
#include "w7/editors/RaceEditController.h"

#include <functional>
#include <memory>

class CExtListCtrl;
class CGameData;
class CTextHelper;
class wxDataViewEvent;

class CDlgW7ModifyRace : public CDialog, public CDialogSources {
public:
    enum {
        kIdd = 325,
        kIdcImportItem = 1115,
        kIdcAttributes = 1250,
        kIdcResistances = 1259,
        kIdcItems = 1290,
        kIdcPickImportItem = 1459,
        kIdcItemsLabel = 1833,
        kIdcImportLabel = 2804,
        kIdcItemsNote = 2805,
    };

    // The user's choices that come from other dialogs; each defaults to the program's own.
    struct Pickers {
        // A whole number within bounds, the current value given.
        std::function<bool(wxWindow* parent, int& value, int minimum, int maximum)> number;
        // An item, the current one given.
        std::function<bool(wxWindow* parent, int& item)> item;
    };

    CDlgW7ModifyRace(int race, wxWindow* parent = nullptr);
    ~CDlgW7ModifyRace() override;

    void SetPickers(Pickers pickers);
    CExtListCtrl* GetList(int id) const;
    // A double-click on a row of one of the lists.
    void EditRow(int listId, int row);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void ShowItemRow(int slot);
    void OnRowActivated(wxDataViewEvent& event);

    int m_nRace;
    Pickers m_pickers;
    std::unique_ptr<CRaceEditController> m_pEdit;
    CExtListCtrl* m_pAttributes = nullptr;
    CExtListCtrl* m_pResistances = nullptr;
    CExtListCtrl* m_pItems = nullptr;
};

// Runs the dialog for a race on the store; true after OK.
bool RunModifyRace(int race, wxWindow* parent, CGameData* data, const CTextHelper* text);
