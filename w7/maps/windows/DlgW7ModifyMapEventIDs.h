#pragma once
// "Map Event IDs": every event ID of a map with its initial state (a double-click flips it) and whether
// anything uses it, and for the selected ID the events carrying it, the events of the map and of other
// maps that switch it, and the script commands of the map's incidents that switch or test it. OK stores
// the initial states; the rest only shows.

#include "platform/windows/Bitmaps.h"
#include "platform/windows/Dialog.h"
#include "w7/maps/DescriberContext.h"
#include "w7/maps/EventIdUsage.h"

#include <memory>
#include <vector>

class CExtListCtrl;
class IW7ScenarioRecords;
class W7Map;

class CDlgW7ModifyMapEventIDs : public CDialog {
public:
    enum {
        kIdd = 188,
        kIdcHaving = 1447,
        kIdcAffecting = 1448,
        kIdcCommands = 1449,
        kIdcOtherMaps = 1450,
        kIdcIds = 1584,
    };

    explicit CDlgW7ModifyMapEventIDs(wxWindow* parent);
    ~CDlgW7ModifyMapEventIDs() override;

    // Before DoModal: the map (the caller's working copy) and the ID selected first (-1: none).
    void SetMap(const W7Map* map, int selectId);

    CExtListCtrl* List(int id) const;
    const std::vector<std::uint8_t>& Bits() const { return m_bits; }
    // The list-item-changed and double-click handlers of the ID list.
    void OnIdListItemChanged();
    void OnIdListDblClk(int row);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    bool IsInactive(int id) const;
    std::wstring EventRowText(const W7Map& map, int slot) const;

    const W7Map* m_map = nullptr;
    int m_selectId = -1;
    std::vector<std::uint8_t> m_bits;
    std::unique_ptr<IW7DescriberContext> m_context;
    std::unique_ptr<IW7ScenarioRecords> m_records;
    std::unique_ptr<EventIdUsage> m_usage;
    CImageList m_states;
    CExtListCtrl* m_lists[5] = {};
};
