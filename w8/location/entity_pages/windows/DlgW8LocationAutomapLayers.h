#pragma once
// The Automap Layers tab of the location editor: the layer heights with their menu and keys, and the
// texture exclusions with Add and Remove. The rules live in W8LocationAutomapLayersPage.

#include "w8/location/entity_pages/W8LocationAutomapLayersPage.h"
#include "w8/location/windows/DlgW8LocationBase.h"

class CDlgW8EditLocation;

class CDlgW8LocationAutomapLayers : public CDlgW8LocationBase {
public:
    enum : int {
        kIdd = 350,
        kIdcExclusions = 2999,
        kIdcAdd = 1184,
        kIdcRemove = 1185,
    };

    CDlgW8LocationAutomapLayers(wxWindow* parent, CDlgW8EditLocation& editor,
                                W8LocationAutomapLayersPage& page);

    W8LocationAutomapLayersPage& Layers() { return m_layers; }
    CExtListCtrl* GetExclusionList() const { return m_exclusions; }
    void RunCommand(int command);

protected:
    void OnRowsChanged() override;

private:
    W8LocationAutomapLayersPage& m_layers;
    CExtListCtrl* m_exclusions = nullptr;
};
