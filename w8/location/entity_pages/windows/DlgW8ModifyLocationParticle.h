#pragma once
// "Modify Particle System": every field of a copy of one particle system record, of a location or of a
// monster, spell or missile model. The rules live in ParticleSystemForm; the caller reads the copy after OK.

#include "platform/windows/Dialog.h"
#include "w8/location/entity_pages/ParticlesPageController.h"

class CW8GameStore;
class CW8LevelPVL;

class CDlgW8ModifyLocationParticle : public CDialog {
public:
    enum : int {
        kIdd = 307,
        kIdcName = 1322,
        kIdcNameButton = 1449,
        kIdcMaterial = 2305,
        kIdcMaterialButton = 2366,
        kIdcSize = 1180,
        kIdcRenderBehind = 2494,
        kIdcPositionX = 1158, // 1159 z, 1160 y
        kIdcWidth = 2303,
        kIdcDepth = 1173,
        kIdcHeight = 1174,
        kIdcScaleX = 1165, // 1166 z, 1167 y
        kIdcBirthArea = 2497,
        kIdcInitiallyActive = 2493,
        kIdcLifeTime = 1178,
        kIdcMaxParticles = 1168,
        kIdcCreationDelay = 1179,
        kIdcDelayHelp = 2744,
        kIdcShutDown = 2731,
        kIdcMaxProduce = 1181,
        kIdcParticlesLabel = 2732,
        kIdcFramesLabel = 2433,
        kIdcFrameFrom = 1182,
        kIdcFramesTo = 2599,
        kIdcFrameTo = 1183,
        kIdcFramesHelp = 2741,
        kIdcLifetimeExpired = 2745,
        kIdcNewborn = 2746,
        kIdcDeathOnly = 2733,
        kIdcDeathUnknown = 2742,
        kIdcDeathDistance = 2743,
        kIdcMaxDistance = 1156,
        kIdcVelocityConst = 2726,
        kIdcVelocityRange = 2727,
        kIdcVelocityInert = 2728,
        kIdcConst = 2729,
        kIdcLo = 2299,
        kIdcRangeTo = 2730,
        kIdcHi = 2301,
        kIdcDirectionInert = 2736,
        kIdcDirectionStraight = 2737,
        kIdcDirectionTwoAxial = 2738,
        kIdcDirectionRandom = 2740,
        kIdcAnglesLabel = 2739,
        kIdcAngleOX = 2734,
        kIdcAngleOZ = 2735,
        kIdcHasAcceleration = 2492,
        kIdcAccelerationX = 1169, // 1170 z, 1171 y
        kIdcV2X = 1152,           // 1153 z, 1154 y
    };

    CDlgW8ModifyLocationParticle(wxWindow* parent, CW8GameStore* store);
    // The record's index (-1 for a new one), the owner's kind (10 location, 44-46 models) and the
    // location's PVL (or null: the name is then not checked).
    void SetParticleSystem(std::int32_t index, const ParticleSystemForm::Record& record, int callerKind,
                           const CW8LevelPVL* pvl);
    void SetTextureFolder(std::wstring folder) { m_textureFolder = std::move(folder); }
    void SetViewOnly(bool viewOnly) { m_viewOnly = viewOnly; }
    const ParticleSystemForm::Record& GetRecord() const { return m_record; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void EnableDependents();
    void EditMaterial();

    CW8GameStore* m_store;
    ParticleSystemForm::Record m_record{};
    ParticleSystemValues m_shown;
    std::int32_t m_index = -1;
    int m_callerKind = 10;
    const CW8LevelPVL* m_pvl = nullptr;
    std::wstring m_textureFolder;
    bool m_viewOnly = false;
    bool m_initialised = false;
};
