#pragma once
// One round of the chamber fuzzer: arbitrary text as a chamber file handed
// to the headless tool (--def), and the same JSON as a stored record that
// goes through text selection and archive normalisation. A chamber that is
// taken must survive a trip through its JSON form unchanged, and must build
// and play.
#include <string>

#include "chambers/campaigns.h"
#include "chambers/legend.h"
#include "fuzz_support.h"

namespace vt::fuzz {

inline std::string checkChamberDef(const std::uint8_t* data, std::size_t size) {
  std::string_view text = textOf(data, size);
  Lang lang = langOf(text);
  ChamberRead r = readChamberText(text, lang);
  if (!r.def) return r.error.empty() ? "a refused chamber file carries no message" : "";
  const ChamberDef& d = *r.def;

  std::string unknown = unknownTiles(d);
  for (char ch : unknown)
    if (tileInfo(ch).ch == ch) return "a legend character was reported unknown";

  std::string once = chamberToJson(d).dump();
  JsonRead back = readJson(once);
  if (!back) return "the played form does not read back: " + back.error;
  auto again = chamberFromJson(*back.json);
  if (!again) return "the played form is no longer a chamber";
  if (chamberToJson(*again).dump() != once) return "the played form changed on a round trip";

  // The stored form: every language, and normalised as an archive entry.
  JsonRead stored = readJson(text);
  for (Lang l : {Lang::It, Lang::En, Lang::Es}) (void)chamberFromJson(selectTexts(*stored.json, l));
  Json entry = normaliseArchiveEntry(*stored.json, text.size() % 250, builtInMain(), lang);
  if (!entry.is_object() || !entry.contains("name")) return "a normalised entry lost its name";

  Game g;
  playList(g, {d});
  runTicks(g, 60);
  return "";
}

}  // namespace vt::fuzz
