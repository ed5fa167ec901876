#pragma once
// A ".mon" model of a W8 monster, spell effect or missile: magic 1, 0; a has-particles byte; with
// particles an int32 count and the particle-system records (535, 537, 542 or 550 bytes by their type
// byte 1 to 4); then a PAO block parsed with the model's kind. The model owns the file's bytes; the PAO
// view points into them.

#include "w8/models/W8PaoBlock.h"

#include <cstdint>
#include <string>
#include <vector>

struct W8Model;

constexpr std::size_t kParticleRecordSize = W8ParticleSystemLayout::kSize;
// Record size by its type byte; 0 for an unknown type.
std::size_t ParticleRecordSize(std::uint8_t type);

class W8MonModel {
public:
    W8MonModel() = default;
    W8MonModel(const W8MonModel&) = delete;
    W8MonModel& operator=(const W8MonModel&) = delete;

    void Clear();
    bool IsEmpty() const { return m_bytes.empty(); }
    const std::wstring& Name() const { return m_name; }
    std::int32_t Kind() const { return m_kind; }
    void SetName(const std::wstring& name, std::int32_t kind) {
        m_name = name;
        m_kind = kind;
    }

    // Takes the bytes and parses them. False, with a message, for a bad magic or damaged contents.
    bool Parse(std::vector<std::uint8_t> bytes, std::wstring* error = nullptr);
    // Parse, then the left-right flip of monsters: variant 0 at random, 1 always, 2 never.
    bool Load(std::vector<std::uint8_t> bytes, const std::wstring& name, std::int32_t kind, int variant,
              std::wstring* error = nullptr);
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    // The path inside the kind's archive, e.g. "spells\fire.mon".
    std::wstring GetFilePath() const;
    bool SaveLoose(const std::wstring& gameFolder, std::wstring* error = nullptr) const;

    const W8PaoBlock& Pao() const { return m_pao; }
    W8PaoBlock& Pao() { return m_pao; }
    bool HasParticles() const { return m_hasParticles; }
    std::int32_t ParticleCount() const { return std::int32_t(m_particleOffsets.size()); }
    // Offset of record i in the bytes and its size.
    std::size_t ParticleOffset(std::int32_t i) const { return m_particleOffsets[std::size_t(i)]; }
    std::size_t ParticleSize(std::int32_t i) const;
    std::int32_t FindAttachmentVertex(std::int16_t id) const;

    bool BuildFromGeometry(const std::wstring& name, std::int32_t kind, const W8Model& model,
                           const std::vector<std::int32_t>& frames);
    bool ToGeometry(W8Model& model) const { return m_pao.ToGeometry(model); }
    // Replaces the PAO with the given block bytes (an edited copy); unused materials are then removed.
    // Returns the bytes those removals took.
    std::size_t ReplacePao(const std::vector<std::uint8_t>& pao);
    // Replaces the particle section with count 550-byte records whose attachment field holds a vertex
    // index (negative: not attached); the ids and the attachment list are rebuilt from them.
    bool RebuildParticles(const std::vector<std::uint8_t>& records, std::int32_t count);
    // The diagnostic text of the model.
    std::string DumpText() const;

private:
    std::wstring m_name;
    std::int32_t m_kind = kMonsterModel;
    std::vector<std::uint8_t> m_bytes;
    bool m_hasParticles = false;
    std::vector<std::size_t> m_particleOffsets;
    std::size_t m_paoStart = 0;
    W8PaoBlock m_pao;
};
