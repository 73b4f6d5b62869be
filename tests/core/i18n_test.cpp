/*
 * Tests language handling: picking a language from a parameter or the system's list, reading that
 * list from the locale environment variables, and translating Italian source texts. It also covers
 * filling %N placeholders and the integrity of the translation table. The current language is
 * process-wide state read by `translate` and `fmt`, so the Translate fixture records it and
 * restores it after each test. LocaleEnv does the same for environment variables within one case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <set>

#include "core/i18n.h"

namespace vt {
namespace {

// Every test here leaves the language as it found it.
class Translate : public ::testing::Test {
 protected:
  void TearDown() override { setCurrentLang(saved_); }
  // Initialised when the fixture is constructed, before the test body changes the language.
  Lang saved_ = currentLang();
};

// A parameter counts only if its first two characters name a supported language, in any letter
// case; otherwise the system list is scanned in order for the first supported entry, and English
// is the last resort.
TEST(ChooseLanguage, ParameterThenSystemListThenEnglish) {
  using Sys = std::vector<std::string>;
  struct Case {
    std::optional<std::string> param;
    Sys system;
    Lang expected;
  } cases[] = {
      {"EN", {"it-IT"}, Lang::En},        // the parameter wins, in any case
      {"de", {"es-ES"}, Lang::Es},        // unsupported parameter falls through
      {"de", {}, Lang::En},               // ... to English when the system says nothing
      {"es_AR.UTF-8", {}, Lang::Es},      // only the first two characters count
      {"e", {"it"}, Lang::It},            // too short to name a language
      {"", {"it"}, Lang::It},
      {std::nullopt, {"es-MX"}, Lang::Es},
      {std::nullopt, {"fr-FR", "it-IT"}, Lang::It},
      {std::nullopt, {"IT-ch", "en-US"}, Lang::It},
      {std::nullopt, {"fr-FR", "de"}, Lang::En},
      {std::nullopt, {}, Lang::En},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chooseLanguage(c.param, c.system), c.expected)
        << c.param.value_or("(none)") << " / " << (c.system.empty() ? "(none)" : c.system[0]);
}

// Sets the locale variables for one case and puts the old ones back.
class LocaleEnv {
 public:
  // Every known variable is saved and cleared first, so only the case's own variables are set
  // while it runs.
  explicit LocaleEnv(std::map<std::string, std::string> vars) {
    for (const char* v : kVars) {
      if (const char* old = std::getenv(v)) saved_[v] = old;
      unsetenv(v);
    }
    for (const auto& [k, v] : vars) setenv(k.c_str(), v.c_str(), 1);
  }
  ~LocaleEnv() {
    // Clearing before restoring leaves a variable that was absent before the case absent again.
    for (const char* v : kVars) {
      unsetenv(v);
      if (auto it = saved_.find(v); it != saved_.end()) setenv(v, it->second.c_str(), 1);
    }
  }

 private:
  static constexpr const char* kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::map<std::string, std::string> saved_;
};

// The LANGUAGE list comes first, followed by the single locale in force: LC_ALL over LC_MESSAGES
// over LANG. Example: "fr:es" plus an Italian LANG lists fr, es, it_IT.UTF-8, and Spanish is
// chosen because French is unsupported.
TEST(SystemLanguages, PriorityListThenTheLocaleInForce) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    std::vector<std::string> list;
    Lang chosen;
  } cases[] = {
      {{{"LANGUAGE", "fr:es"}, {"LANG", "it_IT.UTF-8"}}, {"fr", "es", "it_IT.UTF-8"}, Lang::Es},
      {{{"LANG", "es_MX.UTF-8"}}, {"es_MX.UTF-8"}, Lang::Es},
      // LC_ALL overrides LANG: the Italian LANG is not in force.
      {{{"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "it_IT.UTF-8"}}, {"fr_FR.UTF-8"}, Lang::En},
      {{{"LC_MESSAGES", "it_IT"}, {"LANG", "es_ES"}}, {"it_IT"}, Lang::It},
      {{{"LC_ALL", "C"}, {"LANG", "it_IT.UTF-8"}}, {}, Lang::En},
      {{{"LANG", "C.UTF-8"}}, {}, Lang::En},
      {{{"LANGUAGE", "::it"}}, {"it"}, Lang::It},
      {{}, {}, Lang::En},
  };
  // The LocaleEnv lives for one iteration, so each case starts from its own variables and the
  // originals are back after the loop.
  for (const Case& c : cases) {
    LocaleEnv env(c.env);
    std::vector<std::string> got = systemLanguages();
    EXPECT_EQ(got, c.list);
    EXPECT_EQ(chooseLanguage(std::nullopt, got), c.chosen);
  }
}

TEST_F(Translate, ItalianReturnsItsArgumentEvenWithoutAnEntry) {
  // Italian is the source language, so text is returned unchanged whether or not the table has it.
  setCurrentLang(Lang::It);
  for (const char* s : {"USCITA", "CAMERA ", "non è nella tabella", "", "SBLOCCATE %1 / %2"})
    EXPECT_EQ(translate(s), s);
  EXPECT_EQ(fmt("SBLOCCATE %1 / %2", 12, 200), "SBLOCCATE 12 / 200");
}

TEST_F(Translate, FormatFillsPlaceholdersAfterTranslating) {
  struct Case {
    Lang lang;
    std::string got, expected;
  };
  // Each `got` is computed when its case is built, so the language must be set before the vector
  // is filled; the Spanish cases are added only after switching.
  setCurrentLang(Lang::En);
  std::vector<Case> cases = {
      {Lang::En, fmt("SBLOCCATE %1 / %2", 12, 200), "UNLOCKED 12 / 200"},
      {Lang::En, fmt("CAMERA %1 / %2", 3, "7"), "CHAMBER 3 / 7"},
      // Arguments go in as they are: not translated, not expanded again.
      {Lang::En, fmt("CAMERA %1", "USCITA"), "CHAMBER USCITA"},
      {Lang::En, fmt("CAMERA %1", "%1"), "CHAMBER %1"},
      // Numbers print as written, fractions without padding.
      {Lang::En, fmt("%1 CUBI", 1.5), "1.5 CUBES"},
      {Lang::En, fmt("%1 CUBI", 2.0), "2 CUBES"},
      {Lang::En, fmt("%1 CUBI", -7LL), "-7 CUBES"},
      // A placeholder with no argument stays as it is.
      {Lang::En, fmt("SBLOCCATE %1 / %2", 12), "UNLOCKED 12 / %2"},
  };
  setCurrentLang(Lang::Es);
  cases.push_back({Lang::Es, fmt("SBLOCCATE %1 / %2", 12, 200), "DESBLOQUEADAS 12 / 200"});
  // The translated text may reorder nothing here but keeps all three placeholders, which are
  // filled after the lookup.
  cases.push_back({Lang::Es, fmt("Camera più letale: %1 · %2 (%3)", 4, "ATRIO", 9), "Cámara más letal: 4 · ATRIO (9)"});
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << langCode(c.lang);
}

// Captions absent from the table pass through as Italian even in English and Spanish.
TEST_F(Translate, TextsOutsideTheTableStayItalianInEveryLanguage) {
  const char* captions[] = {"Esposizione al fascio.", "Immersione in soluzione corrosiva.",
                            "Schiacciato da un oggetto in caduta."};
  for (Lang l : {Lang::It, Lang::En, Lang::Es}) {
    setCurrentLang(l);
    for (const char* c : captions) EXPECT_EQ(translate(c), c) << langCode(l);
    // A neighbouring caption that is in the table does change.
    if (l != Lang::It) {
      EXPECT_NE(translate("Colpito da una sentinella."), "Colpito da una sentinella.");
    }
  }
}

TEST_F(Translate, ChamberWordKeepsItsTrailingBlankInAllLanguages) {
  for (Lang l : {Lang::It, Lang::En, Lang::Es}) {
    setCurrentLang(l);
    std::string t = translate("CAMERA ");
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back(), ' ') << langCode(l);
    // Exactly one trailing blank: the character before it is not a space.
    EXPECT_NE(t[t.size() - 2], ' ') << langCode(l);
    // The key without the blank is a different entry.
    EXPECT_EQ(translate("CAMERA "), translate("CAMERA") + " ") << langCode(l);
  }
}

TEST_F(Translate, EnglishTextsKeepTheirExactCharacters) {
  setCurrentLang(Lang::En);
  struct Case {
    const char* it;
    const char* en;
  } cases[] = {
      {"Spuntoni. Il protocollo li definisce «deterrenti passivi».", "Spikes. Protocol calls them \"passive deterrents\"."},
      {"rotella: ingrandisci   ·   tasto destro: sposta", "wheel: zoom   ·   right button: pan"},
      {"TORNA ALL’EDITOR", "BACK TO EDITOR"},
      {"RINFORZATA  ×3", "REINFORCED  ×3"},
      {"MIGLIOR TEMPO ", "BEST TIME"},
      {"oppure  ◄  ►", "or  ◄  ►"},
      {"CONDIVISI  ·  ", "SHARED  ·  "},
      {"Ripristino della camera in corso…", "Restoring chamber…"},
      {"scaricamento delle camere fallito — si gioca la copia locale:", "chamber download failed — playing the local copy:"},
      {"Sull’altro dispositivo: Livelli personali › Scansiona QR, poi inquadra questo codice.",
       "On the other device: Custom levels › Scan QR, then frame this code."},
      {"%1 ← %2   ·   tocca le piastre e le leve che lo comandano", "%1 ← %2   ·   tap the plates and levers that trigger it"},
      {"Inquadra il codice QR di un livello, aprilo da un’immagine o incollalo.",
       "Frame a level's QR code, open it from an image, or paste it."},
  };
  // The lookup is by exact Italian text, and the result must match byte for byte, including
  // guillemets, typographic apostrophes, ellipses and runs of spaces.
  for (const Case& c : cases) EXPECT_EQ(translate(c.it), c.en);
  // A near miss (plain apostrophe, single blank) is a different text.
  EXPECT_EQ(translate("TORNA ALL'EDITOR"), "TORNA ALL'EDITOR");
  EXPECT_EQ(translate("RINFORZATA ×3"), "RINFORZATA ×3");
}

TEST(TranslationTable, EveryEntryIsCompleteAndKeepsItsPlaceholders) {
  const auto& table = translationTable();
  // 282 texts, 7 of sharing on the desktop (the saved image, the image
  // chooser) and 6 of the tutorials played with a pad.
  ASSERT_EQ(table.size(), 295u);
  EXPECT_STREQ(table.front().it, "Trascina il cubo con il mouse e lancialo contro il vetro.");
  EXPECT_STREQ(table.back().it, "Schermata non salvata: %1");
  // Matches a percent sign followed by one digit.
  const std::regex ph("%[0-9]");
  auto placeholders = [&](const std::string& s) {
    // A multiset keeps repeats, so a translation must use each placeholder as many times as the
    // Italian does.
    std::multiset<std::string> out;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), ph); it != std::sregex_iterator(); ++it) out.insert(it->str());
    return out;
  };
  std::set<std::string> keys;
  for (const TranslationEntry& e : table) {
    ASSERT_TRUE(e.it && e.en && e.es);
    // Every Italian key must be unique, or a lookup could hit the wrong entry.
    EXPECT_TRUE(keys.insert(e.it).second) << "duplicate key: " << e.it;
    EXPECT_STRNE(e.en, "") << e.it;
    EXPECT_STRNE(e.es, "") << e.it;
    auto want = placeholders(e.it);
    EXPECT_EQ(placeholders(e.en), want) << e.it << " -> " << e.en;
    EXPECT_EQ(placeholders(e.es), want) << e.it << " -> " << e.es;
  }
}

}  // namespace
}  // namespace vt
