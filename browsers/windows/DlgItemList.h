#pragma once
// The modeless browser of every item of the loaded game: one sortable row per named item, narrowed by a
// filter panel of six check lists (each with a mode: ignore, any of, all of or none of the checked rows),
// a gender choice and a weapon skill; small or large item pictures; the item editor on a double-clicked
// row. The filter is read from the panel at each refresh (the Refresh button or F5).

#include "browsers/ItemListFilter.h"
#include "browsers/windows/DlgRecordList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CImageList;
class CItemListModel;
class wxChoice;
class wxKeyEvent;

class CDlgItemList : public CDlgRecordList {
public:
    enum {
        kIdd = 137,
        kIdcTypeMode = 1168,
        kIdcTypes = 1172,
        kIdcResistanceMode = 1470,
        kIdcResistances = 1176,
        kIdcClassMode = 2110,
        kIdcClasses = 2109,
        kIdcRaceMode = 1759,
        kIdcRaces = 1446,
        kIdcRefresh = 1169,
        kIdcGender = 1468,
        kIdcPropertyMode = 1471,
        kIdcProperties = 1174,
        kIdcSkill = 1170,
        kIdcEffectMode = 1469,
        kIdcEffects = 1171,
        kIdcSmallIcons = 1850,
        kIdcHideFilter = 1177,
    };

    explicit CDlgItemList(wxWindow* parent = nullptr);
    ~CDlgItemList() override;

    // The check list and the mode drop-down of a filter list.
    static int CheckListId(ItemFilterList list);
    static int ModeId(ItemFilterList list);

    // Lists the items that pass the filter of the panel.
    void RefreshRows();
    // The filter as the panel shows it now.
    ItemListFilter ReadFilter() const;
    bool IsFilterHidden() const { return m_nFilterHidden != 0; }
    bool HasSmallIcons() const { return m_nSmallIcons != 0; }

protected:
    int Kind() const override;
    void OpenRecord(int index) override;
    int CompareRows(const RecordListRow& a, const RecordListRow& b, int column, int direction) const override;

    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    wxChoice* AddChoice(int id);
    CExtListCtrl* AddCheckList(int id);
    void FillChoices();
    void FillCheckLists();
    void FillCheckList(int id, const std::vector<std::wstring>& rows, const std::vector<int>& images = {});
    void SetWindowIcon();
    void ApplySmallIcons();
    void ShowFilterPanel(bool show);
    void OnModeChosen(int modeId);
    void OnCharHook(wxKeyEvent& event);

    std::unique_ptr<CItemListModel> m_model;
    int m_nFilterHidden = 0;
    std::int32_t m_nSmallIcons = 0;
    std::vector<int> m_skillValues;
    std::vector<wxWindow*> m_filterControls;
    // The pictures the lists show; the item pictures belong to the store.
    std::unique_ptr<CImageList> m_kindImages;
    std::unique_ptr<CImageList> m_effectImages;
};
