/*
 * Reads Wavefront OBJ text with its MTL materials into a model, and writes models back out as such
 * files. Reading goes line by line between a begin step that lays down placeholder entries and an
 * end step that sets the counts and removes unusable faces; further files of a series add only
 * vertex positions, one frame each. Writing builds both texts in memory, saves them atomically and
 * copies the textures it can find. Faces that cannot be kept are counted on both sides so that the
 * user can be told.
 */
#include "w8/models/ObjModelReader.h"

#include "app/StringTable.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/models/ModelTextures.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view SkipBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return s.substr(i);
}

// The next word and the text after it.
std::string_view NextWord(std::string_view& s) {
    s = SkipBlanks(s);
    std::size_t i = 0;
    while (i < s.size() && !IsBlank(s[i]))
        ++i;
    std::string_view word = s.substr(0, i);
    s = s.substr(i);
    return word;
}

// Lines end at "\n" or "\r\n"; a last line without one still counts.
template <typename F> void ForEachLine(std::string_view text, F f) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        // Only one "\r" before the line end is dropped, and the test against pos keeps an empty
        // line from looking back into the previous one. "a\r\n\r\nb" gives "a", an empty line and
        // "b".
        std::size_t stop = end;
        if (stop > pos && text[stop - 1] == '\r')
            --stop;
        f(text.substr(pos, stop - pos));
        pos = next;
    }
}

bool Equal(std::string_view a, const char* b) {
    // The sizes are compared first because a view has no terminating zero. Letter case is ignored,
    // so "USEMTL" matches "usemtl".
    return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// Reads up to n numbers the way "%f" reads them; missing values keep their value.
int ReadFloats(std::string_view s, float* out, int n) {
    char buffer[64];
    int read = 0;
    for (; read < n; ++read) {
        std::string_view word = NextWord(s);
        if (word.empty())
            break;
        // strtof needs a terminated string, which a view is not, so each word is copied and cut to
        // the 63 characters the buffer can hold.
        const std::size_t len = std::min(word.size(), sizeof buffer - 1);
        std::memcpy(buffer, word.data(), len);
        buffer[len] = 0;
        char* end = nullptr;
        const float v = std::strtof(buffer, &end);
        // The first word that is not a number ends the reading, and out keeps the caller's
        // defaults from there on: "1 2 x" into {0, 0, 0} gives {1, 2, 0}.
        if (end == buffer)
            break;
        out[read] = v;
    }
    return read;
}

// One "%i" number at the start of s; false when none converts.
bool ReadInt(std::string_view& s, long& value) {
    char buffer[32];
    const std::size_t len = std::min(s.size(), sizeof buffer - 1);
    std::memcpy(buffer, s.data(), len);
    buffer[len] = 0;
    char* end = nullptr;
    // Base 0 accepts what "%i" does: "0x10" reads as 16 and "010" as 8. When nothing converts,
    // value is still set to 0 and s stays where it was.
    value = std::strtol(buffer, &end, 0);
    if (end == buffer)
        return false;
    s = s.substr(std::size_t(end - buffer));
    return true;
}

W8Material ZeroMaterial() {
    W8Material m;
    std::fill(m.Bytes().begin(), m.Bytes().end(), 0);
    m.Bytes()[0] = 4;
    return m;
}

std::string Cut39(std::string_view name) {
    // Names from "newmtl" and from "usemtl" are cut at the same length, so a long name still finds
    // its material.
    return std::string(name.substr(0, std::min<std::size_t>(name.size(), 39)));
}

} // namespace

void ObjModelReader::Reset() {
    // The callback and its argument are set aside so that resetting the model does not stop
    // progress reports to the window.
    const auto callback = m_model.progress;
    void* user = m_model.progressUser;
    m_model.Reset();
    m_model.progress = callback;
    m_model.progressUser = user;
    m_folder.clear();
    m_error.clear();
    m_texCoords.clear();
    m_currentMaterial = 0;
    // Both counts of lost faces are cleared only here, so reading again without a reset would add
    // to the earlier figures.
    m_droppedFaces = 0;
    m_largePolygons = 0;
}

std::wstring ObjModelReader::ImportReport() const {
    if (DroppedFaces() == 0)
        return {};
    // The text opens with the total and then gives only the reasons that occurred, with a comma
    // only when both did, as in " 2 with more than four corners, 3 naming a vertex the file does
    // not have".
    std::wstring text = vl::FormatW(L"%i faces of the file were left out:", int(DroppedFaces()));
    if (m_largePolygons > 0)
        text += vl::FormatW(L" %i with more than four corners", int(m_largePolygons));
    if (m_largePolygons > 0 && m_droppedFaces > 0)
        text += L",";
    if (m_droppedFaces > 0)
        text += vl::FormatW(L" %i naming a vertex the file does not have", int(m_droppedFaces));
    return text + L".";
}

void ObjModelReader::UseMaterial(std::string name) {
    name = Cut39(name);
    m_currentMaterial = 0;
    // The search starts at 1 because entry 0 is the placeholder for faces without a material. The
    // first match wins, and an empty name that matches nothing falls back to entry 0.
    for (std::size_t k = 1; k < m_model.materials.size(); ++k)
        if (strcasecmp(m_model.materials[k].GetText(W8MaterialLayout::kName).c_str(), name.c_str()) == 0) {
            m_currentMaterial = std::int32_t(k);
            return;
        }
    if (name.empty())
        return;
    // A name no material has yet gets a white one, so the faces stay grouped under it even when
    // the material file is missing.
    W8Material m;
    m.SetColour(W8MaterialLayout::kDiffuse, {1, 1, 1});
    m.SetColour(W8MaterialLayout::kAmbient, {1, 1, 1});
    m.SetText(W8MaterialLayout::kName, name);
    m_model.materials.push_back(m);
    m_currentMaterial = std::int32_t(m_model.materials.size() - 1);
}

void ObjModelReader::ParseFace(std::string_view rest) {
    struct Corner {
        long v = 0, t = 0;
    };
    Corner corners[4];
    int count = 0;
    const long vertices = long(m_model.positions.size());
    // Entry 0 of the list is a placeholder, so the number of coordinates read so far is one less
    // than its size.
    const long texCoords = long(m_texCoords.size()) - 1;
    while (true) {
        std::string_view word = NextWord(rest);
        if (word.empty())
            break;
        Corner c;
        if (!ReadInt(word, c.v))
            break;
        // Only the first two parts of a corner are used: "5/3/2" gives vertex 5 and coordinate 3.
        // For "5//2" the second part does not convert and leaves 0, which stands for no
        // coordinate.
        if (!word.empty() && word[0] == '/') {
            word.remove_prefix(1);
            ReadInt(word, c.t);
        }
        // Negative numbers count back from the last vertex or coordinate read so far.
        if (c.v < 0)
            c.v = vertices + c.v + 1;
        if (c.t < 0)
            c.t = texCoords + c.t + 1;
        // Corners past the fourth are not stored but still counted, which is how a larger polygon
        // is recognised below.
        if (count < 4)
            corners[count] = c;
        ++count;
    }
    auto add = [&](const Corner& a, const Corner& b, const Corner& c) {
        W8MeshFace f;
        const Corner* k[3] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i) {
            // File numbers start at 1 and model indices at 0, so 8 becomes 7. Zero and below
            // become -1, which EndObj removes, and the upper bound keeps a huge number from
            // wrapping into a valid index in the narrower type.
            f.v[std::size_t(i)] = std::int32_t(std::clamp<long>(k[i]->v - 1, -1, 0x7FFFFFFF));
            const long t = k[i]->t;
            // A missing coordinate or one not read yet gives (0, 0); the face itself is kept.
            f.uv[std::size_t(i)] =
                t > 0 && std::size_t(t) < m_texCoords.size() ? m_texCoords[std::size_t(t)] : vl::Vec2{};
        }
        f.material = m_currentMaterial;
        m_model.faces.push_back(f);
    };
    if (count == 3) {
        // The second and third corners change places, which reverses the winding of the file.
        add(corners[0], corners[2], corners[1]);
    } else if (count == 4) {
        // A quad is split along the diagonal from corner 0 to corner 2, with both halves reversed
        // like a single triangle: corners 0 1 2 3 become 0 3 2 and 0 2 1. Faces with fewer than
        // three corners match no branch and vanish uncounted.
        add(corners[0], corners[3], corners[2]);
        add(corners[0], corners[2], corners[1]);
    } else if (count > 4) {
        ++m_largePolygons; // the game's models take triangles and quads only
    }
}

bool ObjModelReader::ParseObjText(std::string_view text, const std::wstring& folder) {
    BeginObj(folder);
    ForEachLine(text, [this](std::string_view line) { ParseObjLine(line); });
    EndObj();
    return true;
}

void ObjModelReader::BeginObj(const std::wstring& folder) {
    m_folder = folder;
    m_model.sourceFolder = folder;
    // Coordinates count from 1 in the file, so a dummy at 0 lets their numbers index the list
    // directly. The material list gets its entry 0 in the same way, for faces that come before any
    // "usemtl".
    m_texCoords.assign(1, vl::Vec2{});
    m_model.materials.assign(1, ZeroMaterial());
    m_model.positions.clear();
    m_currentMaterial = 0;
}

void ObjModelReader::ParseObjLine(std::string_view line) {
    std::string_view rest = line;
    // Keys not handled below, such as "vn", "g", "s" or a comment, are passed over without an
    // error.
    const std::string_view key = NextWord(rest);
    if (key.empty())
        return;
    const char k0 = char(std::tolower(static_cast<unsigned char>(key[0])));
    if (k0 == 'v' && key.size() == 1) {
        float p[3] = {0, 0, 0};
        ReadFloats(rest, p, 3);
        // A vertex line adds a point even if its numbers are missing or bad, with 0 for those,
        // because skipping it would shift the numbers of all later vertices.
        m_model.positions.push_back({p[0], p[1], p[2]});
    } else if (k0 == 'f' && key.size() == 1) {
        ParseFace(rest);
    } else if (Equal(key, "vt")) {
        float t[2] = {0, 0};
        ReadFloats(rest, t, 2);
        m_texCoords.push_back({t[0], t[1]});
    } else if (Equal(key, "usemtl")) {
        UseMaterial(std::string(SkipBlanks(rest)));
    } else if (Equal(key, "mtllib")) {
        // The materials are read at once, in the middle of the OBJ text, so a later "usemtl" finds
        // them. One that comes earlier has already made a white material of that name, which keeps
        // being found first.
        ParseMtl(std::string(SkipBlanks(rest)));
    }
}

void ObjModelReader::EndObj() {
    m_model.nVertexCount = std::int32_t(m_model.positions.size());
    m_model.nFrameCount = 1;
    // Corners that name no vertex of the file would read outside the model: such faces are left out.
    const std::size_t before = m_model.faces.size();
    const std::int32_t v = m_model.nVertexCount;
    // This can only be done once all lines are read, since a face may name a vertex that comes
    // later in the file.
    m_model.faces.erase(std::remove_if(m_model.faces.begin(), m_model.faces.end(),
                                       [v](const W8MeshFace& f) {
                                           for (std::int32_t c : f.v)
                                               if (c < 0 || c >= v)
                                                   return true;
                                           return false;
                                       }),
                        m_model.faces.end());
    m_droppedFaces += std::int32_t(before - m_model.faces.size());
}

void ObjModelReader::ParseMtl(const std::string& name) {
    const std::wstring wide = vl::AnsiToWide(name);
    fs::path path;
    // The file is looked for below the model's folder only. A name that leads elsewhere or a file
    // that cannot be read ends quietly, and the import goes on with the white materials of
    // UseMaterial.
    if (!vl::IsConfinedRelativePath(wide) || !vl::ResolveGamePath(vl::WidePath(m_folder), wide, path))
        return;
    std::string text;
    if (!vl::ReadWholeFile(path, text, nullptr))
        return;
    ParseMtlText(text);
}

void ObjModelReader::ParseMtlText(std::string_view text) {
    W8Material* current = nullptr;
    std::size_t currentIndex = 0;
    ForEachLine(text, [&](std::string_view line) {
        std::string_view rest = line;
        const std::string_view key = NextWord(rest);
        if (Equal(key, "newmtl")) {
            W8Material m;
            m.SetText(W8MaterialLayout::kName, Cut39(SkipBlanks(rest)));
            m_model.materials.push_back(m);
            currentIndex = m_model.materials.size() - 1;
            current = &m_model.materials[currentIndex];
            return;
        }
        // Lines before the first "newmtl" belong to no material and are skipped.
        if (!current)
            return;
        // The pointer is taken again from the index, because growing the material list can move
        // its elements.
        current = &m_model.materials[currentIndex];
        auto colour = [&](const RecordField& field) {
            // The present colour serves as the default, so a line with fewer than three numbers
            // changes only the parts it gives.
            const vl::Vec3 old = current->GetColour(field);
            float c[3] = {old.x, old.y, old.z};
            ReadFloats(rest, c, 3);
            current->SetColour(field, {c[0], c[1], c[2]});
        };
        if (Equal(key, "Ka")) {
            colour(W8MaterialLayout::kAmbient);
            // A black ambient colour is replaced by white, so "Ka 0 0 0" is stored as (1, 1, 1).
            if (current->GetColour(W8MaterialLayout::kAmbient) == vl::Vec3{})
                current->SetColour(W8MaterialLayout::kAmbient, {1, 1, 1});
        } else if (Equal(key, "Kd")) {
            colour(W8MaterialLayout::kDiffuse);
        } else if (Equal(key, "Ks")) {
            colour(W8MaterialLayout::kSpecular);
        } else if (Equal(key, "Ke")) {
            colour(W8MaterialLayout::kEmissive);
        } else if (Equal(key, "d") || Equal(key, "Tr")) {
            float a = current->GetFloat(W8MaterialLayout::kAlpha);
            ReadFloats(rest, &a, 1);
            current->SetFloat(W8MaterialLayout::kAlpha, a);
        } else if (Equal(key, "map_Ka") || Equal(key, "map_Kd") || Equal(key, "map_Ks") ||
                   Equal(key, "map_Ke") || Equal(key, "map_Ns") || Equal(key, "map_d")) {
            // Options before the file name are skipped with their values, three for "-s" and "-o"
            // and two for "-mm": "-s 1 1 1 wood.tga" leaves "wood.tga". The rest of the line is
            // taken whole, so file names may contain blanks.
            while (true) {
                std::string_view probe = rest;
                const std::string_view word = NextWord(probe);
                int skip = word == "-s" || word == "-o" ? 3 : word == "-mm" ? 2 : -1;
                if (skip < 0)
                    break;
                rest = probe;
                while (skip-- > 0)
                    NextWord(rest);
            }
            // Every map key writes slot 1, so when a material has several the last one decides.
            ResolveMaterialTexture(*current, 1, std::string(SkipBlanks(rest)), m_folder, false);
        }
    });
}

bool ObjModelReader::ImportObj(const std::wstring& path, const std::set<std::wstring>& series) {
    const std::size_t cut = path.find_last_of(L"\\/");
    // The folder keeps its trailing separator and is empty for a path without one. Materials and
    // textures are later searched below it.
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
    std::vector<fs::path> files;
    if (series.empty()) {
        files.push_back(vl::WidePath(path));
    } else {
        // The set is ordered by text, and that order becomes the frame order. File numbers
        // therefore need equal digits to play in sequence, as "run_10.obj" sorts before
        // "run_9.obj". The first file supplies faces and materials for all frames.
        for (const auto& name : series) {
            fs::path p;
            if (!vl::IsSafeName(name) || !vl::ResolveGamePath(vl::WidePath(folder), name, p)) {
                m_error = L"The file name \"" + name + L"\" cannot be used.";
                return false;
            }
            files.push_back(p);
        }
    }
    // Read a piece at a time and parsed as it comes: a large file is never held whole.
    m_model.ReportProgress(0);
    BeginObj(folder);
    if (!vl::ForEachLineOfFile(
            files[0], [this](std::string_view line) { ParseObjLine(line); }, &m_error))
        return false;
    EndObj();
    const std::int32_t n = std::int32_t(files.size());
    // One share more than there are files: four files give steps of 20, with 20 reported after the
    // first.
    const float step = 100.0f / float(n + 1);
    m_model.ReportProgress(step);
    if (n > 1) {
        const std::size_t v = std::size_t(m_model.nVertexCount);
        m_model.positions.reserve(v * std::size_t(n));
        // Further files append their points to the same list, so frame k takes the positions from
        // k * v up to (k + 1) * v. Their faces, coordinates and materials are ignored. A failure
        // part way leaves the points read so far in the model.
        for (std::int32_t k = 1; k < n; ++k) {
            std::size_t read = 0;
            const bool whole = vl::ForEachLineOfFile(
                files[std::size_t(k)],
                [&](std::string_view line) {
                    std::string_view rest = line;
                    const std::string_view key = NextWord(rest);
                    if (key.size() != 1 || (key[0] != 'v' && key[0] != 'V'))
                        return;
                    float p[3] = {0, 0, 0};
                    ReadFloats(rest, p, 3);
                    m_model.positions.push_back({p[0], p[1], p[2]});
                    ++read;
                },
                &m_error);
            if (!whole)
                return false;
            // Every frame must have the first file's vertices, or frames would mix vertices of others.
            if (read != v) {
                m_error = vl::FormatW(L"\"%ls\" has %u vertices, the first file of the series %u.",
                                      vl::PathText(files[std::size_t(k)].filename()).c_str(), unsigned(read),
                                      unsigned(v));
                return false;
            }
            m_model.ReportProgress(m_model.fProgress + step);
        }
        // The frame count is raised only after every file has matched, so up to then it stays at
        // the 1 that EndObj set.
        m_model.nFrameCount = n;
    }
    return true;
}

std::set<std::wstring> FindObjSequence(const std::wstring& path) {
    std::set<std::wstring> names;
    const std::size_t cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos)
        return names;
    const std::wstring file = path.substr(cut + 1);
    const std::size_t dot = file.find_last_of(L'.');
    if (dot == std::wstring::npos || dot == 0)
        return names;
    std::wstring ext = file.substr(dot + 1), stem = file.substr(0, dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), ::towlower);
    if (ext != L"obj")
        return names;
    std::size_t end = stem.size();
    // Trailing digits are taken off to get the common part: "run_012" leaves "run_". A name
    // without a number at its end is no member of a series and gives an empty set.
    while (end > 0 && stem[end - 1] >= L'0' && stem[end - 1] <= L'9')
        --end;
    if (end == stem.size())
        return names;
    std::wstring prefix = stem.substr(0, end);
    std::transform(prefix.begin(), prefix.end(), prefix.begin(), ::towlower);
    std::error_code ec;
    for (fs::directory_iterator it(vl::WidePath(path.substr(0, cut + 1)), ec), stop; !ec && it != stop;
         it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        std::wstring name = vl::PathText(it->path().filename());
        std::transform(name.begin(), name.end(), name.begin(), ::towlower);
        // The length test comes first, so the extension cannot overlap the prefix and size() - 4
        // cannot wrap. Names are compared and returned in lower case.
        if (name.size() >= prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - 4, 4, L".obj") == 0)
            names.insert(name);
    }
    return names;
}

void BuildObjTexts(const W8Model& model, std::int32_t frame, const std::string& stem, std::string& obj,
                   std::string& mtl) {
    obj.clear();
    mtl.clear();
    // ExportModelToObj passes -1 for its extra first file, which shows frame 0.
    if (frame < 0)
        frame = 0;
    const std::size_t v = std::size_t(model.nVertexCount);
    obj += "# Exported from Vorlane\r\n\r\n";
    obj += vl::FormatA("%s %s%s\r\n\r\n", "mtllib", stem.c_str(), ".mtl");
    // Points of all frames lie one after another, so with 100 vertices frame 2 starts at point
    // 200. Nothing is checked here; the caller must pass a consistent model and an existing frame.
    const vl::Vec3* pts = model.positions.data() + std::size_t(frame) * v;
    for (std::size_t i = 0; i < v; ++i)
        obj += vl::FormatA("%s %f %f %f\r\n", "v", double(pts[i].x), double(pts[i].z), double(pts[i].y));
    const bool normals = model.normals.size() >= v && !model.normals.empty();
    if (normals)
        for (std::size_t i = 0; i < v; ++i)
            obj += vl::FormatA("%s %f %f %f\r\n", "vn", double(model.normals[i].x),
                               double(model.normals[i].z), double(model.normals[i].y));
    else
        obj += vl::FormatA("%s %f %f %f\r\n", "vn", 0.0, 0.0, 0.0);
    obj += "\r\n\r\n";
    // Faces are gathered by material so that each material is named once. Faces whose material
    // index lies outside the list join no group and are not written; CountFacesWithoutMaterial
    // counts them by the same test.
    std::vector<std::vector<std::size_t>> groups(model.materials.size());
    for (std::size_t i = 0; i < model.faces.size(); ++i) {
        const std::int32_t m = model.faces[i].material;
        if (m >= 0 && std::size_t(m) < groups.size())
            groups[std::size_t(m)].push_back(i);
    }
    // Each face writes three coordinates of its own and nothing is shared, so the first face uses
    // 1 to 3 and the second 4 to 6. The count runs on across groups, as the file numbers them
    // throughout.
    int t = 1;
    for (std::size_t m = 0; m < groups.size(); ++m) {
        if (groups[m].empty())
            continue;
        const W8Material& mat = model.materials[m];
        const std::string name = mat.GetText(W8MaterialLayout::kName);
        obj += vl::FormatA("%s Tri %.4i\r\n", "g", int(m));
        // The index behind the name keeps materials with equal names apart: "wood" at index 3
        // becomes "wood.0003". The "newmtl" line below must use the same form or the faces would
        // lose their material.
        obj += vl::FormatA("%s %s.%.4i\r\n\r\n", "usemtl", name.c_str(), int(m));
        for (std::size_t i : groups[m]) {
            const W8MeshFace& f = model.faces[i];
            for (int k = 0; k < 3; ++k)
                obj += vl::FormatA("%s %f %f\r\n", "vt", double(f.uv[std::size_t(k)].x),
                                   double(f.uv[std::size_t(k)].y));
            auto n = [&](int k) { return normals ? f.v[std::size_t(k)] + 1 : 1; };
            // Corners go out in the order 0, 2, 1, each with its own coordinate: vertices 4, 5, 6
            // with t = 1 and no normals give "5/1/1 7/3/1 6/2/1".
            obj += vl::FormatA("%s %i/%i/%i %i/%i/%i %i/%i/%i\r\n", "f", f.v[0] + 1, t, n(0), f.v[2] + 1,
                               t + 2, n(2), f.v[1] + 1, t + 1, n(1));
            t += 3;
        }
        obj += "\r\n";
        mtl += vl::FormatA("%s %s.%.4i\r\n", "newmtl", name.c_str(), int(m));
        const struct {
            const char* key;
            const RecordField& field;
        } colours[] = {{"Ka", W8MaterialLayout::kAmbient},
                       {"Kd", W8MaterialLayout::kDiffuse},
                       {"Ks", W8MaterialLayout::kSpecular},
                       {"Ke", W8MaterialLayout::kEmissive}};
        for (const auto& c : colours) {
            const vl::Vec3 rgb = mat.GetColour(c.field);
            mtl += vl::FormatA("%s %f %f %f\r\n", c.key, double(rgb.x), double(rgb.y), double(rgb.z));
        }
        mtl += vl::FormatA("%s %f\r\n", "d", double(mat.GetFloat(W8MaterialLayout::kAlpha)));
        mtl += vl::FormatA("%s %f\r\n", "Ns", double(mat.GetFloat(W8MaterialLayout::kShininess)));
        // Slots count from 1 and the text index from 0. Without a texture no "map_Kd" line is
        // written.
        const int slot = mat.FirstTextureSlot();
        if (slot > 0)
            mtl += vl::FormatA("%s %s\r\n", "map_Kd",
                               mat.GetText(W8MaterialLayout::kTextures, int(slot - 1)).c_str());
        mtl += "\r\n";
    }
}

bool WriteObjFiles(const W8Model& model, const std::wstring& path, std::int32_t frame, std::wstring* error) {
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::size_t dot = path.find_last_of(L'.');
    // The last dot must follow the last separator, so a dot in a folder name does not pass for an
    // extension. The extension itself is dropped, and the files always end in ".obj" and ".mtl".
    if (slash == std::wstring::npos || dot == std::wstring::npos || dot < slash) {
        if (error)
            *error = L"The export path needs a folder and an extension.";
        return false;
    }
    // BuildObjTexts indexes without checks and relies on this test. A negative frame is let
    // through because it is treated as frame 0.
    if (!model.IsConsistent() || frame >= model.nFrameCount) {
        if (error)
            *error = L"The model cannot be exported.";
        return false;
    }
    const std::wstring folder = path.substr(0, slash + 1);
    const std::wstring stem = path.substr(slash + 1, dot - slash - 1);
    const std::wstring mtlPath = folder + stem + L".mtl";
    const std::wstring objPath =
        model.nFrameCount < 2 ? folder + stem + L".obj"
                              : vl::FormatW(L"%ls%ls_%.3i.obj", folder.c_str(), stem.c_str(), frame + 1);
    std::string obj, mtl;
    BuildObjTexts(model, frame, vl::WideToAnsi(stem), obj, mtl);
    std::error_code ec;
    fs::create_directories(vl::WidePath(folder), ec);
    if (!vl::WriteFileAtomic(vl::WidePath(objPath), obj.data(), obj.size(), error) ||
        !vl::WriteFileAtomic(vl::WidePath(mtlPath), mtl.data(), mtl.size(), error))
        return false;
    // Textures are the same for all frames, so later frames do not look for them again.
    if (frame <= 0) {
        // Texture files go beside the exported model when they are found below the model's folder.
        std::set<std::string> names;
        for (const auto& m : model.materials)
            CollectMaterialTextures(m, names);
        for (const auto& name : names) {
            fs::path from, to;
            const std::wstring wide = vl::AnsiToWide(name);
            // A texture that is missing or already present at the target is passed over, so
            // existing files are not overwritten. A copy that fails does not fail the export
            // either.
            if (model.sourceFolder.empty() ||
                !vl::ResolveGamePath(vl::WidePath(model.sourceFolder), wide, from) ||
                !fs::is_regular_file(from, ec) || !vl::ResolveGamePath(vl::WidePath(folder), wide, to) ||
                fs::exists(to, ec))
                continue;
            fs::create_directories(to.parent_path(), ec);
            fs::copy_file(from, to, ec);
        }
    }
    return true;
}

void OfferExportTexCoordMirror(W8Model& model, const ObjExportAsk& ask) {
    // Both No and Cancel leave the coordinates alone. Yes changes the caller's model itself, so
    // this has to run before the export to have an effect on it.
    if (ask(LoadResString(kIdsMirrorV), vl::kMbYesNoCancel | vl::kMbIconQuestion) == vl::kIdYes)
        model.MirrorTexCoords({}, false);
}

int CountFacesWithoutMaterial(const W8Model& model) {
    return int(std::count_if(model.faces.begin(), model.faces.end(), [&model](const W8MeshFace& face) {
        return face.material < 0 || std::size_t(face.material) >= model.materials.size();
    }));
}

bool ExportModelToObj(const W8Model& model, const std::wstring& path, std::wstring* error,
                      int* leftOutFaces) {
    // The count is set before anything is written, so it is available even when the export fails.
    if (leftOutFaces)
        *leftOutFaces = CountFacesWithoutMaterial(model);
    if (model.nFrameCount <= 1)
        return WriteObjFiles(model, path, 0, error);
    bool ok = true;
    // An animation of 3 frames gives four files, "_000" to "_003", the first two both showing
    // frame 0.
    for (std::int32_t f = -1; f < model.nFrameCount; ++f)
        ok = WriteObjFiles(model, path, f, error) && ok;
    return ok;
}

std::wstring ObjExportResultText(bool written, const std::wstring& error, int leftOutFaces) {
    // A failure takes precedence over left-out faces, and an empty text means there is nothing to
    // tell.
    if (!written)
        return vl::FormatW(LoadResString(kIdsObjModelReaderExportFailed), error.c_str());
    if (leftOutFaces > 0)
        return vl::FormatW(LoadResString(kIdsFacesLeftOut), leftOutFaces);
    return {};
}
