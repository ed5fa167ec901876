#pragma once
// Deleting a custom (loose) W8 model with the texture files that only it uses. The model's texture names
// are the candidates; every other model that could use them is read (the other models of its kind, the
// model's own copy in the archive, the spell models for a missile and the reverse, the monster animation
// scripts for a monster) and a candidate one of them uses is spared. Picture lists (".ifl") count with
// the pictures they list, on both sides. Only plain file names inside the kind's texture folder are ever
// deleted, and no texture goes unless the model file itself went.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CW8GameStore;

struct ModelDeleteResult {
    bool modelDeleted = false;
    std::wstring report; // what the user is shown, line by line
};

class ModelDeletePlan {
public:
    // kind: 43 item, 44 monster, 45 spell, 46 missile model; name without folder and extension.
    ModelDeletePlan(CW8GameStore& store, int kind, std::wstring name);

    // Reads the model and, when its loose file exists, everything that may share its textures; others
    // are the other models listed beside it (of the same kind).
    void Prepare(const std::vector<std::wstring>& others);

    // Lower-case texture names of the model's texture folder that go with the model, and those kept.
    const std::set<std::string>& Candidates() const { return m_candidates; }
    const std::set<std::string>& Spared() const { return m_spared; }
    // Names the model gives that are not plain names of its texture folder: never deleted.
    const std::set<std::string>& Skipped() const { return m_skipped; }
    bool LooseModelExists() const { return m_looseExists; }

    // Deletes the loose model file, then (only when that went) the candidates' loose files.
    ModelDeleteResult Execute() const;

    // The loose path shown for a file of the kind's archive.
    std::wstring LoosePath(const std::wstring& relative) const;

private:
    // Adds the texture names a model file uses (meshes, and for users also the particle systems).
    bool CollectModelTextures(int kind, const std::vector<std::uint8_t>& bytes, bool withParticles,
                              std::set<std::string>& names) const;
    bool CollectNamed(int kind, const std::wstring& name, int mode, std::set<std::string>& names) const;
    // Adds the pictures of every ".ifl" list among names, and of the lists those name, once each.
    void ExpandPictureLists(std::set<std::string>& names) const;

    CW8GameStore& m_store;
    int m_kind;
    std::wstring m_name;
    std::wstring m_archive;
    std::wstring m_textureFolder;
    bool m_looseExists = false;
    std::set<std::string> m_candidates, m_spared, m_skipped;
};

// True for a name that stays inside its folder: no folder part, no drive, not "." or "..".
bool IsPlainTextureName(const std::string& name);
