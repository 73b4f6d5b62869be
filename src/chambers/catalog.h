#pragma once
#include <string>
#include <vector>

#include "chambers/chamber_def.h"

namespace vt {

// One kind of the element catalogue: the legend explains it, the chamber card
// lights it, the editor names its palette by it.
struct ElementKind {
  const char* key;        // "cube", "plateHeavy", ...
  const char* name;       // Italian source text
  const char* desc;       // Italian source text (fine pointer for the white wall)
  const char* descTouch;  // the white wall's touch-screen text, else ""
};

// The 30 kinds in legend order.
const std::vector<ElementKind>& elementCatalogue();
// The kinds present in a chamber, in catalogue order.
std::vector<std::string> kindsIn(const ChamberDef& def);

}  // namespace vt
