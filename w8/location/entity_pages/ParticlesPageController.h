#pragma once
// The Particle Systems page without its window: the particle systems of the location (never the dummy
// record the file keeps last), added as copies of another location's or a model's, modified, deleted,
// pasted, moved, turned and sized as undo steps; and the rules of the particle system dialog.

#include "w8/geometry/W8EntityKind.h"
#include "w8/location/entity_pages/EntryFields.h"
#include "w8/location/entity_pages/W8ListPage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CW8LevelPVL;

// What the particle system dialog shows and OK reads back, as one table of fields.
struct ParticleSystemValues {
    std::int32_t maxParticles = 0, lifeTime = 0, creationDelay = 0, maxProduce = 0;
    std::int32_t n0 = 0, n2 = 0, n5 = 0;
    std::int32_t birthArea = 1, velocityType = 0, deviationType = 0, deathCause = 0;
    std::int32_t frameFrom = -1, frameTo = -1; // as shown: stored - 1, -1 kept
    float particleSize = 0, maxDistance = 0, velocityConst = 0, velocityLo = 0, velocityHi = 0;
    float angleOX = 0, angleOZ = 0, f3 = 0, f4 = 0, f5 = 0, f6 = 0;
    vl::Vec3 acceleration{}, scale{};
    bool accelerates = false, initiallyActive = false, shutDown = false, diesForNewborn = false;
    bool renderBehind = false;
};

namespace ParticleSystemForm {
using Record = std::array<std::uint8_t, 550>;
inline constexpr std::int32_t kMaxParticles = 10000;
// The dialog's place and second vector, stored as typed, and its box, within the location; the scale,
// the acceleration and the other numbers any of their kind.
inline constexpr W8EntryPoint kPositionField = kEntryPosition;
inline constexpr W8EntryNumber kBoxField = kEntryLength;
inline constexpr W8EntryPoint kVectorField{kAnyEntryNumber};
inline constexpr IntFieldRule kIntRule{INT32_MIN, INT32_MAX};
// An integer or float field of the dialog: its control, its member of ParticleSystemValues.
struct IntField {
    int control;
    std::int32_t ParticleSystemValues::*value;
};
struct FloatField {
    int control;
    float ParticleSystemValues::*value;
};
extern const IntField kIntFields[];
extern const std::size_t kIntFieldCount;
extern const FloatField kFloatFields[];
extern const std::size_t kFloatFieldCount;

ParticleSystemValues Read(const Record& record);
// A frame as shown (stored - 1; -1, 0 and below shown as they are stored) and back.
std::int32_t ShownFrame(std::int32_t stored);
// The typed frame: the stored one when the text shows what it showed, -1 for -1, else typed + 1.
std::int32_t StoredFrame(std::int32_t stored, std::int32_t typed);
// OK: false (nothing stored) when more than 10000 particles are asked for.
bool Apply(Record& record, const ParticleSystemValues& values);
// A non-empty name no other particle system carries, ignoring case (the dummy counts; index is its own).
bool CheckName(const CW8LevelPVL& pvl, const std::wstring& name, std::int32_t index);
std::wstring NameMessage();
// The texture the particles show: slot 1 of the record's material.
std::string TextureName(const Record& record);
// The birth areas the dialog offers, in the list's order: a single point (1) and a box (2). A record
// holding another value gets it as a third entry, "Unknown (value)", so that OK keeps it unless the user
// picks one of the two.
struct BirthAreaChoice {
    std::int32_t value;
    std::wstring label;
};
std::vector<BirthAreaChoice> BirthAreaChoices(std::int32_t current);
} // namespace ParticleSystemForm

class ParticlesPageController : public W8ListPage<kW8KindParticleSystem> {
public:
    static constexpr int kRowImage = 23;
    using Record = ParticleSystemForm::Record;
    // The dialog on a copy (index -1 for a new record); true on OK.
    using EditRecord = std::function<bool(Record& record, std::int32_t index)>;
    // A particle system of a location (sourceKind 10) or of a model (44, 45, 46) to copy: out, the record
    // and the location it comes from (-1 for a model); false when nothing was chosen.
    using PickSource = std::function<bool(int sourceKind, std::int32_t row, Record& record, int& location)>;

    explicit ParticlesPageController(ILocationEditor& editor, std::int32_t initialEntity = -1)
        : W8ListPage(editor, initialEntity) {}
    void SetEditRecord(EditRecord edit) { m_edit = std::move(edit); }
    void SetPickSource(PickSource pick) { m_pick = std::move(pick); }

    // ---- the page contract ----
    void MoveSelection(vl::Vec3 delta) override;
    void RotateSelection(vl::Vec3 axis, float angle) override;
    void ScaleSelection(vl::Vec3 scale) override;
    void DeleteSelection() override;
    void BeginTransform(int mode) override;
    void PasteFromClipboard() override;
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override { return GetEntityPosition(FirstSelectedData()); }
    vl::Vec3 GetEntityPosition(std::int32_t index) const override;
    vl::Vec3 GetEntityScale(std::int32_t index) const override;
    W8Transform GetEntityTransform(std::int32_t index) const override;

    // ---- the page's commands ----
    bool ModifyParticleSystem(int row);
    // A copy of a picked particle system (its frame range cleared) through the dialog.
    std::int32_t AddBasedOn(int row, int sourceKind);
    // Names made unique, inserted before the dummy as one step; the textures are copied from the source
    // (a location, or the model kind's folder) once the record is taken (after the dialog's OK).
    std::int32_t AddParticleSystemRecord(Record record, int sourceKind, int sourceLocation, bool interactive);
    bool DeleteParticleSystem(int row, bool ask);

    static W8PageRow MakeRow(const CW8LevelPVL& pvl, const class CW8LevelOCT* oct, int index);

private:
    void Fill() override;
    void RefreshRow(std::int32_t index) override;
    int Count() const;

    EditRecord m_edit;
    PickSource m_pick;
};
