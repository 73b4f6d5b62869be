#pragma once
#include <initializer_list>
#include <type_traits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// Italian is the source language: every visible text is written in Italian
// and looked up when it is shown.
enum class Lang { It, En, Es };

const char* langCode(Lang l);               // "it", "en", "es"
std::optional<Lang> langFromCode(std::string_view code);  // first two chars, any case

// The language choice made once at start-up: the `lang` parameter, then the
// system's preferred languages in order, then English.
Lang chooseLanguage(const std::optional<std::string>& langParam,
                    const std::vector<std::string>& systemPreferred);
// The system's preferred languages on this platform: the LANGUAGE list, then
// the locale in force for messages (the first set of LC_ALL, LC_MESSAGES, LANG).
std::vector<std::string> systemLanguages();

Lang currentLang();
void setCurrentLang(Lang l);

// translate: the text in the current language, or the Italian text when the
// table has no (non-empty) entry for it.
std::string translate(std::string_view italian);
// format: translate, then %1..%9 replaced by the arguments as given.
std::string format(std::string_view italian, std::initializer_list<std::string> args);

struct TranslationEntry {
  const char* it;
  const char* en;
  const char* es;
};
// The whole table, in its order.
const std::vector<TranslationEntry>& translationTable();

}  // namespace vt

namespace vt {
inline std::string toText(const std::string& s) { return s; }
inline std::string toText(const char* s) { return s ? s : ""; }
inline std::string toText(std::string_view s) { return std::string(s); }
inline std::string toText(char c) { return std::string(1, c); }
inline std::string toText(bool b) { return b ? "true" : "false"; }
// Fractions print in their shortest exact form ("1.5", not "1.500000"), and a
// whole value without a fraction ("3").
std::string toText(double v);
inline std::string toText(float v) { return toText(static_cast<double>(v)); }
template <class N>
std::string toText(N n) requires(std::is_integral_v<N> && !std::is_same_v<N, char> && !std::is_same_v<N, bool>) {
  return std::to_string(n);
}
// fmt("SBLOCCATE %1 / %2", 12, 200): format with arguments of any printable type.
template <class... A>
std::string fmt(std::string_view italian, const A&... a) {
  return format(italian, {toText(a)...});
}
}  // namespace vt
