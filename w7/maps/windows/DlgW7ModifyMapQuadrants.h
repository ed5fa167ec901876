#pragma once
// The quadrant manager of the Map Editor: in its map view the user picks quadrants and drags them to new
// places; beside it the chosen quadrant's encounters are edited: its two monster sets, the chance that
// splits between them, and the twelve monsters of each set (shared by every quadrant that names the set).
// It works on its own copy of the editor's map and hands it back on OK when it changed.

#include "ui/windows/DlgResizing.h"
#include "w7/maps/W7Map.h"

class CW7MapViewer;
class wxSpinEvent;

class CDlgW7ModifyMapQuadrants : public CDlgResizing {
public:
    enum {
        kIdd = 169,
        kIdcQuadrant = 1147,
        kIdcSecondChance = 1148,
        kIdcFirstChance = 1150,
        kIdcMapView = 1182,
        kIdcSecondMonsters = 1446,
        kIdcSecondSet = 1487,
        kIdcFirstMonsters = 1489,
        kIdcFirstSet = 1493,
        kIdcChanceSpin = 1497,
        kIdcShowNumbers = 1499,
    };

    explicit CDlgW7ModifyMapQuadrants(wxWindow* parent);

    // Before DoModal: the editor's map (copied) and the quadrant shown first.
    void SetMap(W7Map* map, int quadrant);
    const W7Map& GetCopy() const { return m_copy; }
    CW7MapViewer* GetViewer() const { return m_viewer; }
    int GetQuadrant() const { return m_quadrant; }
    // A double click on a monster row: pick another monster, or with control open the monster editor.
    void ChangeMonster(int listId, bool control);
    void StepChance(int delta);

    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ShowQuadrant();
    void OnSetChosen(int id);
    void FillMonsters(int listId);
    void ShowChances();
    void OnSpin(wxSpinEvent& event);

    W7Map* m_source = nullptr;
    W7Map m_copy;
    int m_quadrant = 0;
    CW7MapViewer* m_viewer = nullptr;
};
