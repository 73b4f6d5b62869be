#pragma once
// One round of the archive fuzzer: arbitrary text as a downloaded or cached
// archive document, through the bounded reader, the playability check and
// the normalisation of every entry against both built-in lists.
#include <string>

#include "chambers/campaigns.h"
#include "fuzz_support.h"

namespace vt::fuzz {

inline std::string checkArchive(const std::uint8_t* data, std::size_t size) {
  std::string text(textOf(data, size));
  JsonRead doc = parseArchiveText(text);
  if (!doc) return doc.error.empty() ? "a refused document carries no message" : "";
  const Json& j = *doc.json;
  bool playable = isPlayableDocument(j);
  Lang lang = langOf(text);
  for (const std::vector<Json>* builtIn : {&builtInMain(), &builtInPortals()}) {
    auto list = archiveList(j, *builtIn, lang);
    if (!list) continue;
    if (!playable) return "an unplayable document was taken";
    if (list->size() != j.size()) return "the list lost or gained chambers";
    for (const ChamberDef& d : *list) {
      if (d.map.empty()) return "a taken chamber has no map";
      if (d.name.empty()) return "a taken chamber has no name";
    }
    // The first few entries are played for a moment, as a refresh would
    // hand them to the next chamber load.
    for (std::size_t i = 0; i < list->size() && i < 3; ++i) {
      Game g;
      playList(g, {(*list)[i]});
      runTicks(g, 20);
    }
  }
  return "";
}

}  // namespace vt::fuzz
