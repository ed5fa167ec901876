#pragma once
// The material entry form of every W8 editor that owns materials, without its window: a private copy of
// one material (always a 298-byte version 4 record), where its textures live (a folder inside an archive,
// or a folder on disk when the archive is empty), the name check against a level's materials, and the
// rules of the texture slots, the spin steps and OK. The caller reads the copy back after OK.

#include "platform/MessageBox.h"
#include "w8/geometry/W8Material.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>

class CW8GameStore;
class CW8LevelPVL;
class FreeImageBitmap;

// What OK reads from the dialog's controls.
struct W8MaterialControls {
    float f0 = 0;
    float frequency = 0;
    std::int32_t bt = 0; // the typed integer; its low byte is stored
    std::int32_t n = 0;
    float alpha = 0;
    float shininess = 0;
    std::array<vl::Vec3, 4> colours{}; // diffuse, ambient, emissive, specular (0..1)
    bool doubleSided = false, glossy = false, flag1 = false, glass = false;
};

class W8MaterialForm {
public:
    static constexpr int kMaxName = 39;
    static constexpr std::uint32_t kFlagDoubleSided = 0x01;
    static constexpr std::uint32_t kFlagGlossy = 0x02;
    static constexpr std::uint32_t kFlagFlag1 = 0x08;
    static constexpr std::uint32_t kFlagGlass = 0x80;
    static const RecordField* const kColourFields[4];

    // A record of version 4 or later is taken whole; an older one is upgraded (its 282 bytes, the four
    // trailing floats -1).
    void SetMaterial(const W8Material& material, std::wstring folder, std::wstring archive);
    // OK then checks the name against the level's materials, skipping ownIndex (-1 for a new material).
    void SetLevel(std::int32_t ownIndex, const CW8LevelPVL* level) {
        m_ownIndex = ownIndex;
        m_level = level;
    }
    // Who is told why a name or OK is refused: the form's window.
    void SetAsk(vl::MessageAsk ask) { m_ask = std::move(ask); }
    void SetTexturesOnly(bool on) { m_texturesOnly = on; }
    void SetViewOnly(bool on) { m_viewOnly = on; }
    bool IsTexturesOnly() const { return m_texturesOnly; }
    bool IsViewOnly() const { return m_viewOnly; }

    const W8Material& Material() const { return m_material; }
    const std::wstring& Folder() const { return m_folder; }
    const std::wstring& Archive() const { return m_archive; }

    std::wstring GetName() const;
    // The name dialog's result (at most 39 characters).
    void SetName(const std::wstring& name);
    // Slot 0 to 3.
    std::wstring GetTextureName(int slot) const;
    // A picked or imported name: refused with a message to the asker (slot unchanged) when longer than 39
    // characters or when it would lead outside the texture folder.
    bool SetTextureName(int slot, const std::wstring& name);
    // Text typed into a slot's edit: taken at once, cut to 39 characters (the check comes on OK).
    void TypeTextureName(int slot, const std::wstring& text);

    // A click of the alpha or shininess spin: -0.01 times the delta added to the stored value, clamped to
    // 0..1; the new value.
    float StepSpin(const RecordField& field, int delta);

    // OK: the name check (with a level), every slot a name inside the texture folder, then the controls
    // written into the copy. False, with a message to the asker and the copy unchanged, when refused.
    bool Apply(const W8MaterialControls& controls);
    // The controls as the copy fills them.
    W8MaterialControls ReadControls() const;

    // The texture names the picker offers: from the archive's index and its loose folder (".tga", ".ifl")
    // or, without an archive, the picture files below the disk folder with their relative paths.
    std::set<std::wstring> ListTextureCandidates(const CW8GameStore* store) const;
    // The first non-empty slot's picture (an ".ifl" list's first entry); false, bitmap empty, when it cannot
    // be found or read.
    bool LoadPreview(FreeImageBitmap& bitmap, CW8GameStore* store) const;
    bool LoadTexture(FreeImageBitmap& bitmap, CW8GameStore* store, const std::wstring& name) const;
    // Where an imported picture goes: the archive's loose folder (or the disk folder) and the texture folder.
    std::wstring ImportFolder(const CW8GameStore* store) const;

private:
    bool CheckTextureName(const std::wstring& name) const;

    W8Material m_material;
    std::wstring m_folder;
    std::wstring m_archive;
    std::int32_t m_ownIndex = -1;
    const CW8LevelPVL* m_level = nullptr;
    bool m_texturesOnly = false;
    bool m_viewOnly = false;
    vl::MessageAsk m_ask;
};
