#pragma once
// Writing a model as a loose file of the game folder: the file lands in the mirror folder of the
// archive its kind belongs to, below the game folder, and is written atomically. The name must be a
// plain file name (no separators, no "..").

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CW8GameStore;
class W8AnimationDescriptor;
class W8MonModel;
struct W8Model;

bool WriteLooseModelFile(const std::wstring& gameFolder, const std::wstring& name, int kind,
                         const std::vector<std::uint8_t>& bytes, std::wstring* error = nullptr);

// Reads the game's item (kind 43), monster (44), spell (45) or missile (46) model of that name (a loose
// file first, then the kind's archive) into the neutral model, every frame; monsters are never mirrored.
// False when the name leads outside the kind's folder or the file is missing or damaged.
bool LoadGameModelGeometry(CW8GameStore& store, const std::wstring& name, int kind, W8Model& model);

// The bytes of the game's resources (a loose file first, then the kind's archive), each read once while
// the reads live: a layer of many monsters of a few kinds reads each model script and model once.
class W8ResourceReads {
public:
    explicit W8ResourceReads(CW8GameStore& store) : m_store(store) {}
    // The bytes of the resource of that name and kind; null when the name leads outside the kind's folder
    // or the file cannot be read.
    const std::vector<std::uint8_t>* Read(const std::wstring& name, int kind);

private:
    CW8GameStore& m_store;
    std::map<std::pair<int, std::wstring>, std::optional<std::vector<std::uint8_t>>> m_files;
};

// Reads the game's monster (44), spell (45) or missile (46) model of that name (a loose file first, then
// the kind's archive) with the given mirroring variant (W8MonModel::Load). False when the name leads
// outside the kind's folder or the file is missing or damaged (with the reader's reason then).
bool LoadGameMonModel(CW8GameStore& store, const std::wstring& name, int kind, int variant, W8MonModel& model,
                      std::wstring* error = nullptr);
bool LoadGameMonModel(W8ResourceReads& reads, const std::wstring& name, int kind, int variant,
                      W8MonModel& model, std::wstring* error = nullptr);

// Reads and parses the model script (".mls") of that name and script kind (34 monster, 36 missile, 37
// spell), a loose file first; false, with the descriptor reset, when it cannot be read.
bool LoadGameAnimationDescriptor(CW8GameStore& store, const std::wstring& name, int kind,
                                 W8AnimationDescriptor& descriptor);
bool LoadGameAnimationDescriptor(W8ResourceReads& reads, const std::wstring& name, int kind,
                                 W8AnimationDescriptor& descriptor);
