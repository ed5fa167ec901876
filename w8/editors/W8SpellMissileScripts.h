#pragma once
// The models a spell's appearance script or a missile's script names: the script (a W8 animation
// descriptor of the game data) is read and parsed, and its models are listed once each, in the order of
// the descriptor's roles. The spell and missile editors preview the chosen one.

#include "w8/geometry/W8EntityKind.h"
#include "w8/models/W8AnimationDescriptor.h"

#include <string>
#include <vector>

class CW8GameStore;

struct W8ScriptModels {
    W8AnimationDescriptor descriptor;
    std::vector<std::string> models;
    int selected = -1; // the model shown first; -1 when there is none
};

// Reads the script of a kind (kW8KindSpellScript or kW8KindMissileScript); an empty name or a script
// that cannot be read gives no models. The model of the preferred role ("FLY") is selected when the
// script has one, else the first.
W8ScriptModels ReadW8ScriptModels(CW8GameStore* store, const std::string& script, int kind,
                                  const std::string& preferredRole = {});
