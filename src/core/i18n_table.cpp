#include "core/i18n.h"

namespace vt {

// Italian source text, English, Spanish.
const std::vector<TranslationEntry>& translationTable() {
  static const std::vector<TranslationEntry> table = {
      {"CAMERA ", "CHAMBER ", "CÁMARA "},
      {"SBLOCCATE %1 / %2", "UNLOCKED %1 / %2", "DESBLOQUEADAS %1 / %2"},
  };
  return table;
}

}  // namespace vt
