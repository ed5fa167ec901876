#pragma once
// The modeless W6/W7 "Spell List": one row per spell with its entry and its effect, and on request the
// possible effects of each Random spell under it; sortable by any column, with the spell editor on a
// double-clicked row. It shares its stored placement with the monster list. The rows come from
// CSpellListModel, which reads the game programs' tables on every refresh.

#include "browsers/windows/DlgRecordList.h"
#include "ui/windows/DialogSources.h"

#include <memory>

class CImageList;
class CSpellListModel;
class CGameData;
class CTextHelper;

class CDlgW7ListSpells : public CDlgRecordList, public CDialogSources {
public:
    enum { kIdd = 342, kIdcShowRandomEffects = 2814 };

    explicit CDlgW7ListSpells(wxWindow* parent = nullptr);
    ~CDlgW7ListSpells() override;

    // Builds every row again from the tables.
    void Refresh();

protected:
    int Kind() const override;
    void OpenRecord(int record) override;
    int CompareRows(const RecordListRow& a, const RecordListRow& b, int column, int direction) const override;
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    // The rows of a spell and of the spells that share its effect, after an edit.
    void RefreshSpellRows(int spell);

    std::unique_ptr<CSpellListModel> m_model;
};
