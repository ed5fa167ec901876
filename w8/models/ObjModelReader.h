#pragma once
// Wavefront OBJ import (with MTL material libraries) into the neutral model, and OBJ export. A numbered
// series of OBJ files in one folder (walk01.obj, walk02.obj, ...) can be read as the frames of one
// animated model. Only the subset the game's models need is handled: positions, texture coordinates,
// triangles and quads, material names, colours and the diffuse texture.
//
// Faces are stored with their winding reversed against the file (the file's a, b, c becomes a, c, b), as
// the game's coordinate system is mirrored against the exporters'.

#include "w8/models/W8Model.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class ObjModelReader {
public:
    void Reset();
    // Reads one OBJ file, or with a series (names in the file's folder, as FindObjSequence gives them)
    // every file of it as one frame each, in name order. False, with a message, when a file cannot be
    // read or the files of a series have different vertex counts.
    bool ImportObj(const std::wstring& path, const std::set<std::wstring>& series = {});
    // Parses OBJ text read from folder (for MTL and texture look-ups).
    bool ParseObjText(std::string_view text, const std::wstring& folder);
    void ParseMtlText(std::string_view text);
    // Reads an MTL file named by the OBJ file; the name must stay inside the OBJ file's folder.
    void ParseMtl(const std::string& name);

    W8Model& Geometry() { return m_model; }
    const W8Model& Geometry() const { return m_model; }
    const std::wstring& Error() const { return m_error; }
    // Faces left out: polygons of more than four corners, and faces with a corner that names no vertex
    // of the file.
    std::int32_t DroppedFaces() const { return m_droppedFaces + m_largePolygons; }
    std::int32_t LargePolygons() const { return m_largePolygons; }
    // What the import left out, for the user; empty when every face was read.
    std::wstring ImportReport() const;
    void SetProgressCallback(W8ModelGeometry::ProgressCallback callback, void* user) {
        m_model.progress = callback;
        m_model.progressUser = user;
    }

private:
    void UseMaterial(std::string name);
    void BeginObj(const std::wstring& folder);
    void ParseObjLine(std::string_view line);
    void EndObj();
    void ParseFace(std::string_view rest);

    W8Model m_model;
    std::wstring m_folder;
    std::wstring m_error;
    std::vector<vl::Vec2> m_texCoords;
    std::int32_t m_currentMaterial = 0;
    std::int32_t m_droppedFaces = 0;
    std::int32_t m_largePolygons = 0;
};

// The numbered series the chosen OBJ file belongs to: every "<prefix>*.obj" of its folder, where the
// prefix is its stem without the trailing digits; lower-cased and sorted. Empty for a file whose stem
// ends in no digits.
std::set<std::wstring> FindObjSequence(const std::wstring& path);

// The OBJ and MTL texts of one frame of the model, the MTL library named stem + ".mtl".
void BuildObjTexts(const W8Model& model, std::int32_t frame, const std::string& stem, std::string& obj,
                   std::string& mtl);
// Writes path (and the MTL beside it); a model of two frames or more is written as stem_%03i.obj files,
// frame -1 and 0 both giving frame 0. Texture files the materials name are copied from the model's
// folder for frame 0.
bool WriteObjFiles(const W8Model& model, const std::wstring& path, std::int32_t frame,
                   std::wstring* error = nullptr);
// Every file of the model: one, or frame -1 to frameCount - 1 for an animated model. Faces whose material
// is not in the model's material list cannot be written; leftOutFaces receives their number.
bool ExportModelToObj(const W8Model& model, const std::wstring& path, std::wstring* error = nullptr,
                      int* leftOutFaces = nullptr);
// The faces of the model whose material index is outside its material list.
int CountFacesWithoutMaterial(const W8Model& model);
// How an export went, for the user in a warning box: why it failed, or how many faces it left out; empty
// for a whole export.
std::wstring ObjExportResultText(bool written, const std::wstring& error, int leftOutFaces);
// Puts a question to the user (text, and style and answer as in platform/MessageBox.h): the window does.
using ObjExportAsk = std::function<int(const std::wstring& text, unsigned style)>;
// Before an export: asks whether to mirror the v texture coordinates; Yes mirrors v of every face of the
// model, which keeps the change.
void OfferExportTexCoordMirror(W8Model& model, const ObjExportAsk& ask);
