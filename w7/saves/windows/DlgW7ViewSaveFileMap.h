#pragma once
// The world viewer's map popups: one whole map of the save in a scrolled picture, drawn by the world
// viewer's painter as the viewer set it up (party marker, item cells, the save's map changes); a click on a
// cell where items lie lists them in a second popup, from which an identified item opens in the item editor.
// Both only read.

#include "platform/windows/Dialog.h"
#include "w7/saves/SaveFieldFormat.h"

#include <cstddef>
#include <cstdint>

// The game's item record of a number in a save, null outside the game's items; its name and type.
const std::uint8_t* FindSaveItemRecord(int item);
SaveItemInfo LookUpSaveItem(int item);
// Opens the item editor on an item the party has identified; for one it has not (item -1) says so instead.
void OpenSaveItemOrExplain(int item, wxWindow* parent);

class CExtListCtrl;
class CImageViewer;
class W7MapPainter;

class CDlgW7ViewSaveFileMap : public CDialog {
public:
    enum { kIdd = 153, kIdcView = 1182 };

    // items: the save's W7 map item table (8 bytes an entry), null in W6; none of it is owned.
    CDlgW7ViewSaveFileMap(wxWindow* parent, W7MapPainter& painter, const std::uint8_t* items,
                          std::size_t count);

    CImageViewer* GetView() const { return m_pView; }
    // A click at a point of the view's client area: the items popup of that cell when items lie there.
    // False when the point hits no cell or the cell holds no entry.
    bool ClickAt(wxPoint client);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    W7MapPainter& m_painter;
    const std::uint8_t* m_items;
    std::size_t m_count;
    CImageViewer* m_pView = nullptr;
};

class CDlgW7ViewSaveFileMapCellItems : public CDialog {
public:
    enum { kIdd = 154, kIdcList = 1290, kIdcTotal = 1150 };

    CDlgW7ViewSaveFileMapCellItems(wxWindow* parent, const std::uint8_t* items, std::size_t count, int map,
                                   int quadrant, int x, int y);
    CExtListCtrl* GetList() const { return m_pList; }
    // The item editor for an identified row, message 103 for one that is not.
    void OpenRow(int row);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    const std::uint8_t* m_items;
    std::size_t m_count;
    int m_map, m_quadrant, m_nX, m_nY;
    CExtListCtrl* m_pList = nullptr;
};
