#pragma once
// The Cubes tab of the location editor: the cube list, its menu and keys. The rules live in
// W8LocationCubesPage.

#include "w8/location/entity_pages/W8LocationCubesPage.h"
#include "w8/location/windows/DlgW8LocationBase.h"

class CDlgW8EditLocation;

class CDlgW8LocationCubes : public CDlgW8LocationBase {
public:
    enum : int { kIdd = 294 };

    CDlgW8LocationCubes(wxWindow* parent, CDlgW8EditLocation& editor, W8LocationCubesPage& page);

    W8LocationCubesPage& Cubes() { return m_cubes; }
    void RunCommand(int command);

private:
    W8LocationCubesPage& m_cubes;
};
