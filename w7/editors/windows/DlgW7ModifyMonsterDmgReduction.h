#pragma once
// Edits the nine attack-mode values of a monster: Armor Modifiers in the plain game, Damage Reduction once
// the game program carries the damage reduction patch (caption, column and explanation follow). The user
// selects one or more attack modes and gives them one value (Change... or a double click). OK copies the
// values into the caller's working copy; Cancel leaves it as it was.

#include "platform/windows/Dialog.h"
#include "w7/editors/MonsterEditController.h"

#include <cstdint>
#include <functional>
#include <memory>

class CExtListCtrl;
class CTextHelper;
class wxDataViewEvent;

class CDlgW7ModifyMonsterDmgReduction : public CDialog {
public:
    enum {
        kIdd = 368,
        kIdcChange = 3,
        kIdcExplanation = 1788,
        kIdcList = 3230,
    };
    // Asks for a value in -100..100 starting from the one given; the program's number dialog by default.
    using NumberAsker = std::function<bool(wxWindow* parent, int& value)>;

    explicit CDlgW7ModifyMonsterDmgReduction(wxWindow* parent = nullptr);
    ~CDlgW7ModifyMonsterDmgReduction() override;

    // The caller's nine bytes, read when the dialog opens and written on OK.
    void SetTarget(std::int8_t* values, int count) {
        m_pTarget = values;
        m_nCount = count;
    }
    void SetDamageReduction(bool damageReduction) { m_bDamageReduction = damageReduction; }
    void SetTextHelper(const CTextHelper* text) { m_pText = text; }
    void SetNumberAsker(NumberAsker asker) { m_ask = std::move(asker); }

    CExtListCtrl* GetList() const { return m_pList; }
    // What Change... does with the rows selected now.
    void ChangeSelected();

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void OnActivated(wxDataViewEvent& event);

    std::int8_t* m_pTarget = nullptr;
    int m_nCount = 0;
    bool m_bDamageReduction = false;
    const CTextHelper* m_pText = nullptr;
    NumberAsker m_ask;
    std::unique_ptr<CMonsterDamageReductionEdit> m_pEdit;
    CExtListCtrl* m_pList = nullptr;
};
