/*
 * Keeps the current language and translates Italian source strings into English or Spanish through
 * a lookup built once from translationTable(), falling back to the Italian whenever a translation
 * is missing or empty. It also picks a starting language from an explicit code or the system's
 * locale variables, fills numbered placeholders, and turns numbers into text.
 */
#include "core/i18n.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace vt {
namespace {
Lang gLang = Lang::En;

// Built on first use; keys are views into the table's own strings. If two entries share the same
// Italian text, emplace keeps the first.
const std::unordered_map<std::string_view, const TranslationEntry*>& index() {
  static const auto idx = [] {
    std::unordered_map<std::string_view, const TranslationEntry*> m;
    for (const TranslationEntry& e : translationTable()) m.emplace(e.it, &e);
    return m;
  }();
  return idx;
}
}  // namespace

const char* langCode(Lang l) {
  switch (l) {
    case Lang::It: return "it";
    case Lang::En: return "en";
    case Lang::Es: return "es";
  }
  return "en";
}

std::optional<Lang> langFromCode(std::string_view code) {
  // Only the first two letters count, case-insensitively, so "EN-us" and "es_ES.UTF-8" both match;
  // anything shorter than two characters matches nothing.
  if (code.size() < 2) return std::nullopt;
  std::string two;
  for (int i = 0; i < 2; ++i) two.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(code[static_cast<std::size_t>(i)]))));
  if (two == "it") return Lang::It;
  if (two == "en") return Lang::En;
  if (two == "es") return Lang::Es;
  return std::nullopt;
}

// An explicit parameter wins, then the system list in its order, then English.
Lang chooseLanguage(const std::optional<std::string>& langParam, const std::vector<std::string>& systemPreferred) {
  if (langParam)
    if (auto l = langFromCode(*langParam)) return *l;
  for (const std::string& s : systemPreferred)
    if (auto l = langFromCode(s)) return *l;
  return Lang::En;
}

namespace {
// "C", "POSIX" and their encoding variants name no language.
bool namesLanguage(std::string_view v) {
  if (v.empty() || v == "C" || v == "POSIX") return false;
  // Also rejects "C.UTF-8" and similar.
  return !(v.size() >= 2 && v[0] == 'C' && v[1] == '.');
}
}  // namespace

std::vector<std::string> systemLanguages() {
  std::vector<std::string> out;
  // LANGUAGE is the user's own colon-separated priority list.
  if (const char* l = std::getenv("LANGUAGE"); l && *l) {
    std::string_view s(l);
    std::size_t start = 0;
    // The <= lets the loop visit the empty piece after a trailing colon, which namesLanguage then
    // drops; "it:en" yields "it" and "en".
    while (start <= s.size()) {
      std::size_t end = s.find(':', start);
      if (end == std::string_view::npos) end = s.size();
      std::string_view part = s.substr(start, end - start);
      if (namesLanguage(part)) out.emplace_back(part);
      start = end + 1;
    }
  }
  // Then the locale that actually governs messages: LC_ALL overrides
  // LC_MESSAGES, which overrides LANG, so only the first one set counts.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    if (namesLanguage(v)) out.emplace_back(v);
    // The loop stops at the first variable that is set, even when it names no language: LANG=C
    // adds nothing, and later variables are not read.
    break;
  }
  return out;
}

Lang currentLang() { return gLang; }
void setCurrentLang(Lang l) { gLang = l; }

std::string translate(std::string_view italian) {
  if (gLang == Lang::It) return std::string(italian);
  auto it = index().find(italian);
  if (it == index().end()) return std::string(italian);
  const char* t = gLang == Lang::En ? it->second->en : it->second->es;
  if (!t || !*t) return std::string(italian);
  return t;
}

std::string format(std::string_view italian, std::initializer_list<std::string> args) {
  std::string t = translate(italian);
  std::string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Only one digit is read, so "%10" becomes the first argument followed by '0'; "%0" or a
    // number beyond the arguments is copied as written.
    if (t[i] == '%' && i + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[i + 1]))) {
      std::size_t n = static_cast<std::size_t>(t[i + 1] - '0');
      if (n >= 1 && n <= args.size()) {
        out += *(args.begin() + (n - 1));
        ++i;
        continue;
      }
    }
    out.push_back(t[i]);
  }
  return out;
}

std::string toText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";  // also -0
  char buf[64];
  // to_chars without a format gives the shortest text that reads back to the same double, e.g. 2.5
  // gives "2.5".
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace vt
