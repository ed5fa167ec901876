#pragma once
// Copying the texture files a model or a location names from where they come from (a model kind's
// texture folder in an archive, a location's bitmaps folder, or the folder an imported model was loaded
// from) into the loose folder of the target, so the game finds them next to the new model. Pictures the
// game cannot read as they are become Targa files on the way.

#include "platform/MessageBox.h"

#include <set>
#include <string>
#include <vector>

class CW8GameStore;
struct W8Model;

// The texture folder of a model kind: 43 item models, 44 monster models, 45 and 46 spell and missile
// models; empty for any other kind.
std::wstring GetModelTextureFolder(int kind);

// The entries of an ".ifl" picture list: one per line (CR LF), empty lines skipped; with firstOnly just
// the first line, even when empty.
std::vector<std::string> ParseIflList(const std::vector<std::uint8_t>& bytes, bool firstOnly);

// Decodes a picture (the kinds the picture wrapper accepts; Targa only when the name hint says so or
// FreeImage recognises it) and encodes it as Targa; false when it cannot be read.
bool ConvertToTarga(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out,
                    const std::wstring& nameHint = {});

// One side of a copy. kind names the resource archive (0: none, the folder is a folder on disk); folder
// is the folder inside the archive's mirror folder (or on disk), empty for the model texture folder of
// the kind.
struct TextureCopySide {
    int kind = 0;
    std::wstring folder;
};

// Copies each named texture the target lacks; listing, when given, holds the names the target already
// has (lower-case, with extension) and replaces the scan of the target's folder (a target of kind 0 is a
// folder on disk: a file already there counts as present); copyAll copies regardless. With a converted set,
// pictures other than Targa and ".ifl" lists are written as Targa and their names added to it. A file that
// cannot be written is told to ask, and so is the count when showMessage is set and something was copied.
// Returns the number of files written. Names that would lead outside their folder are skipped.
int CopyTextureFiles(CW8GameStore& store, const TextureCopySide& target, const TextureCopySide& source,
                     const std::set<std::string>& names, bool copyAll, const vl::MessageAsk& ask,
                     bool showMessage, std::set<std::string>* converted,
                     const std::set<std::wstring>* listing = nullptr);

// Copies the textures of a neutral model's materials from where the model came from into the texture
// folder of the target model kind, and gives the names converted to Targa the ".tga" extension in the
// model, so the model written next names the files that are there. Returns the number of files written.
int CopyModelTextures(CW8GameStore& store, int targetKind, W8Model& model, const vl::MessageAsk& ask,
                      bool showMessage);
