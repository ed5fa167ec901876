#pragma once
// The modeless browser of every monster of the loaded game: one row per monster (named or not), built
// once when the window opens, sortable by any of its columns, with the monster editor on a
// double-clicked row.

#include "browsers/windows/DlgRecordList.h"

#include <memory>

class CImageList;
class CMonsterListModel;

class CDlgMonsterList : public CDlgRecordList {
public:
    enum { kIdd = 360 };

    explicit CDlgMonsterList(wxWindow* parent = nullptr);
    ~CDlgMonsterList() override;

protected:
    int Kind() const override;
    void OpenRecord(int index) override;
    int CompareRows(const RecordListRow& a, const RecordListRow& b, int column, int direction) const override;

    void CreateControls() override;
    bool OnInitDialog() override;

private:
    std::unique_ptr<CMonsterListModel> m_model;
    // The entity-kind pictures: the window's icon, and the W8 rows' picture.
    std::unique_ptr<CImageList> m_kindImages;
};
