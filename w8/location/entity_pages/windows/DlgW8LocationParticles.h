#pragma once
// The Particle Systems tab of the location editor: the list, its menu (adding copies of a location's or a
// model's particle system) and keys. The rules live in ParticlesPageController.

#include "w8/location/entity_pages/ParticlesPageController.h"
#include "w8/location/windows/DlgW8LocationBase.h"

class CDlgW8EditLocation;

class CDlgW8LocationParticles : public CDlgW8LocationBase {
public:
    enum : int {
        kIdd = 294,
        kCmdFromLocation = 33095,
        kCmdFromMonster = 33096,
        kCmdFromSpell = 33097,
        kCmdFromMissile = 33098,
        kCmdPaste = 33186,
    };

    CDlgW8LocationParticles(wxWindow* parent, CDlgW8EditLocation& editor, ParticlesPageController& page);

    ParticlesPageController& Particles() { return m_particles; }
    void RunCommand(int command);
    void BuildListMenu(wxMenu& menu);

protected:
    void OnListMenu() override;

private:
    bool PickSource(int sourceKind, std::int32_t row, ParticlesPageController::Record& record, int& location);

    ParticlesPageController& m_particles;
};
