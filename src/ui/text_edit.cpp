/*
 * Implements the UTF-8 editing model. Byte-level helpers decode one code point at a time, step
 * between character boundaries and find word edges, and TextEdit's methods build every edit and
 * caret move from them. set and the constructor go through insert, so they get its filtering and
 * length limit. backspace and del turn the caret step into a selection and then erase it. home,
 * end, up and down read the lines and measure fields, which are filled from outside with
 * layoutLines; with one-line fields or an empty lines they fall back to the whole text.
 */
#include "ui/text_edit.h"

#include <algorithm>

namespace vt::ui {

namespace {

// Continuation bytes have the form 10xxxxxx, so masking the top two bits and comparing with 0x80
// tests for them.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point at pos and its length in bytes; a broken sequence reads as
// one byte of U+FFFD.
std::pair<char32_t, std::size_t> decodeAt(std::string_view s, std::size_t pos) {
  unsigned char c = static_cast<unsigned char>(s[pos]);
  if (c < 0x80) return {c, 1};
  // Lead bytes C0 and C1, stray continuation bytes and sequences cut short by the end of s all
  // read as a single replacement byte, so callers always advance by at least 1.
  std::size_t n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (n == 0 || pos + n > s.size()) return {0xFFFD, 1};
  // Example: bytes C3 A9 give n = 2 and cp = 0xC3 & 0x1F = 0x03, then (0x03 << 6) | (0xA9 & 0x3F)
  // = 0xE9, returned as {0xE9, 2}.
  char32_t cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[pos + k]);
    if (!continuation(d)) return {0xFFFD, 1};
    cp = (cp << 6) | (d & 0x3F);
  }
  bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return {0xFFFD, 1};
  return {cp, n};
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Letters, digits and everything outside ASCII make words; blanks and ASCII
// punctuation separate them.
bool wordChar(char32_t cp) {
  // Outside ASCII, everything except 0xA0, 0x3000 and the range 0x2000 to 0x206F counts as a word
  // character. Inside ASCII only digits, letters and underscore do, so '-' or '.' end a word.
  if (cp >= 0x80) return cp != 0xA0 && cp != 0x3000 && !(cp >= 0x2000 && cp <= 0x206F);
  return (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || cp == '_';
}

std::size_t lineIndex(const std::vector<std::pair<std::size_t, std::size_t>>& lines, std::size_t pos) {
  // The caret at the end of a wrapped line (where the next one starts)
  // belongs to the next line, as it is drawn there.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (pos < lines[i].second || (pos == lines[i].second && (i + 1 == lines.size() || lines[i + 1].first > pos)))
      return i;
  // Past every line it answers the last one, so callers can index lines with the result whenever
  // lines is non-empty.
  return lines.empty() ? 0 : lines.size() - 1;
}

}  // namespace

std::size_t charCount(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += decodeAt(s, i).second) ++n;
  return n;
}

std::size_t prevBoundary(std::string_view s, std::size_t pos) {
  pos = std::min(pos, s.size());
  if (pos == 0) return 0;
  // Walks back over at most three continuation bytes to a candidate lead byte, then checks that
  // the sequence decoded there ends exactly at pos. Example: in 'a' 0x80 with pos 2 the walk
  // reaches 'a', which decodes to length 1, not 2, so the answer is 1.
  std::size_t p = pos - 1;
  while (p > 0 && continuation(static_cast<unsigned char>(s[p])) && pos - p < 4) --p;
  // A lone continuation byte is a character of its own.
  if (decodeAt(s, p).second != pos - p) return pos - 1;
  return p;
}

std::size_t nextBoundary(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return s.size();
  return pos + decodeAt(s, pos).second;
}

// Skips separators left of pos, then the word before them. Example: in "foo  bar" from 8 it stops
// at 5, and from 5 it goes on to 0.
std::size_t wordLeft(std::string_view s, std::size_t pos) {
  pos = std::min(pos, s.size());
  while (pos > 0) {
    std::size_t p = prevBoundary(s, pos);
    if (wordChar(decodeAt(s, p).first)) break;
    pos = p;
  }
  while (pos > 0) {
    std::size_t p = prevBoundary(s, pos);
    if (!wordChar(decodeAt(s, p).first)) break;
    pos = p;
  }
  return pos;
}

// The mirror of wordLeft: separators first, then the following word. In "foo  bar" it goes from 0
// to 3 and from 3 to 8.
std::size_t wordRight(std::string_view s, std::size_t pos) {
  while (pos < s.size() && !wordChar(decodeAt(s, pos).first)) pos = nextBoundary(s, pos);
  while (pos < s.size() && wordChar(decodeAt(s, pos).first)) pos = nextBoundary(s, pos);
  return pos;
}

// Splits at each '\n' and emits each paragraph as one or more (start, end) byte ranges. The '\n'
// itself lies in no range, and an empty paragraph that measures within maxWidth gives an empty
// range such as (5, 5).
std::vector<std::pair<std::size_t, std::size_t>> layoutLines(std::string_view text, double maxWidth,
                                                             const std::function<double(std::string_view)>& measure) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t ps = 0;
  while (true) {
    std::size_t nl = text.find('\n', ps);
    std::size_t pe = nl == std::string_view::npos ? text.size() : nl;
    std::size_t ls = ps;
    while (true) {
      if (!measure || measure(text.substr(ls, pe - ls)) <= maxWidth) {
        out.emplace_back(ls, pe);
        break;
      }
      // The longest run that fits (at least one character)...
      std::size_t fit = nextBoundary(text, ls);
      // The run starts with one character already taken, so even a glyph wider than maxWidth moves
      // the layout forward. Each step re-measures the whole prefix from ls.
      for (std::size_t q = nextBoundary(text, fit); fit < pe; q = nextBoundary(text, q)) {
        if (measure(text.substr(ls, q - ls)) > maxWidth) break;
        fit = q;
      }
      // ...cut after its last blank; a word longer than the line is broken.
      std::size_t cut = fit;
      // The window reaches one byte past fit, so a blank just after the fitting run still counts.
      // Example: "ab cd" with "ab c" fitting gives fit = 4 and a blank at 2, so the line is (0, 3)
      // and the next starts at 3.
      std::size_t look = std::min(fit + 1, pe) - ls;
      std::size_t blank = text.substr(ls, look).rfind(' ');
      // A blank at offset 0 is ignored so a line is never just a leading blank; with no usable
      // blank the word is broken at fit.
      if (blank != std::string_view::npos && blank > 0) cut = ls + blank + 1;
      out.emplace_back(ls, cut);
      ls = cut;
      if (ls >= pe) break;
    }
    if (nl == std::string_view::npos) break;
    ps = nl + 1;
  }
  return out;
}

// maxChars and multiline are set by the initializer list before the body calls set, so the initial
// text is already filtered and cut to the limit.
TextEdit::TextEdit(std::string t, std::size_t limit, bool multi) : maxChars(limit), multiline(multi) { set(t); }

void TextEdit::set(std::string_view t) {
  text.clear();
  // Zeroing first makes insert replace an empty selection at the start of the now empty text.
  caret = anchor = 0;
  insert(t);
  caret = anchor = text.size();
}

bool TextEdit::insert(std::string_view typed) {
  std::string clean;
  for (std::size_t i = 0; i < typed.size();) {
    auto [cp, n] = decodeAt(typed, i);
    i += n;
    // Dropping carriage returns turns a CRLF pair into one '\n', which then becomes a line break
    // or a blank.
    if (cp == '\r') continue;
    if (cp == '\n') cp = multiline ? U'\n' : U' ';
    else if (cp == '\t') cp = U' ';
    else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;
    appendUtf8(clean, cp);
  }
  // The limit counts what stays after the selection is replaced. Example: maxChars 60 with 58
  // characters, 3 of them selected, gives keep = 55 and room = 5.
  std::size_t keep = charCount(text) - charCount(selected());
  std::size_t room = maxChars > keep ? maxChars - keep : 0;
  // Cut to the room left, on a character boundary.
  std::size_t cut = 0, n = 0;
  while (cut < clean.size() && n < room) {
    cut = nextBoundary(clean, cut);
    ++n;
  }
  clean.resize(cut);
  // A filtered-out insert over a selection still deletes the selection and reports a change.
  if (clean.empty() && !hasSelection()) return false;
  std::size_t s = selStart();
  text.replace(s, selEnd() - s, clean);
  caret = anchor = s + clean.size();
  return true;
}

// Without a selection, the character or word before the caret becomes the selection, so both cases
// share the erase below. An existing selection is erased whole, whatever word says.
bool TextEdit::backspace(bool word) {
  if (!hasSelection()) {
    if (caret == 0) return false;
    anchor = caret;
    caret = word ? wordLeft(text, caret) : prevBoundary(text, caret);
  }
  std::size_t s = selStart();
  text.erase(s, selEnd() - s);
  caret = anchor = s;
  return true;
}

bool TextEdit::del(bool word) {
  if (!hasSelection()) {
    if (caret >= text.size()) return false;
    anchor = caret;
    caret = word ? wordRight(text, caret) : nextBoundary(text, caret);
  }
  std::size_t s = selStart();
  text.erase(s, selEnd() - s);
  caret = anchor = s;
  return true;
}

void TextEdit::moveTo(std::size_t pos, bool select) {
  // Steps back off continuation bytes, so an offset inside a multibyte character snaps to that
  // character's start.
  pos = std::min(pos, text.size());
  while (pos > 0 && pos < text.size() && continuation(static_cast<unsigned char>(text[pos]))) --pos;
  caret = pos;
  if (!select) anchor = caret;
}

void TextEdit::left(bool select, bool word) {
  // A plain arrow press collapses a selection to its left edge without moving further. Shift or
  // word moves step from the caret instead.
  if (!select && hasSelection() && !word) {
    caret = anchor = selStart();
    return;
  }
  moveTo(word ? wordLeft(text, caret) : prevBoundary(text, caret), select);
}

void TextEdit::right(bool select, bool word) {
  if (!select && hasSelection() && !word) {
    caret = anchor = selEnd();
    return;
  }
  moveTo(word ? wordRight(text, caret) : nextBoundary(text, caret), select);
}

void TextEdit::home(bool select) {
  std::size_t to = 0;
  if (multiline && !lines.empty()) to = lines[lineIndex(lines, caret)].first;
  moveTo(to, select);
}

void TextEdit::end(bool select) {
  std::size_t to = text.size();
  if (multiline && !lines.empty()) {
    std::size_t i = lineIndex(lines, caret);
    to = lines[i].second;
    // At a wrap the end is where the next line begins: the caret stops
    // just before it, or it would be drawn on the next line.
    if (i + 1 < lines.size() && lines[i + 1].first == to && to > lines[i].first) to = prevBoundary(text, to);
  }
  moveTo(to, select);
}

namespace {
// The position on visual line j closest to x pixels from its start. A
// wrapped line's end is where the next line begins, so it is not offered.
std::size_t closestOnLine(const TextEdit& t, std::size_t j, double x) {
  auto [s, e] = t.lines[j];
  // Measures the prefix up to each boundary and keeps the closest; ties keep the earlier position.
  // Without measure every distance is x, so the line's start wins.
  if (j + 1 < t.lines.size() && t.lines[j + 1].first == e && e > s) e = prevBoundary(t.text, e);
  std::size_t best = s;
  double bestD = 1e18;
  for (std::size_t p = s;; p = nextBoundary(t.text, p)) {
    double px = t.measure ? t.measure(std::string_view(t.text).substr(s, p - s)) : 0;
    double d = px > x ? px - x : x - px;
    if (d < bestD) {
      bestD = d;
      best = p;
    }
    if (p >= e) break;
  }
  return best;
}
}  // namespace

void TextEdit::up(bool select) {
  if (!multiline || lines.empty()) {
    home(select);
    return;
  }
  std::size_t i = lineIndex(lines, caret);
  if (i == 0) {
    moveTo(0, select);
    return;
  }
  // The caret's x is the width of its line's text before it, carried to the line above; down does
  // the same toward the line below.
  double x = measure ? measure(std::string_view(text).substr(lines[i].first, caret - lines[i].first)) : 0;
  moveTo(closestOnLine(*this, i - 1, x), select);
}

void TextEdit::down(bool select) {
  if (!multiline || lines.empty()) {
    end(select);
    return;
  }
  std::size_t i = lineIndex(lines, caret);
  if (i + 1 >= lines.size()) {
    moveTo(text.size(), select);
    return;
  }
  double x = measure ? measure(std::string_view(text).substr(lines[i].first, caret - lines[i].first)) : 0;
  moveTo(closestOnLine(*this, i + 1, x), select);
}

void TextEdit::selectAll() {
  anchor = 0;
  caret = text.size();
}

void TextEdit::selectWordAt(std::size_t pos) {
  pos = std::min(pos, text.size());
  std::size_t s = pos, e = pos;
  bool inWord = pos < text.size() && wordChar(decodeAt(text, pos).first);
  // A position just after a word, such as the end of it, selects that word.
  if (!inWord && pos > 0 && wordChar(decodeAt(text, prevBoundary(text, pos)).first)) {
    inWord = true;
    pos = prevBoundary(text, pos);
    s = e = pos;
  }
  if (inWord) {
    while (s > 0 && wordChar(decodeAt(text, prevBoundary(text, s)).first)) s = prevBoundary(text, s);
    while (e < text.size() && wordChar(decodeAt(text, e).first)) e = nextBoundary(text, e);
  } else {
    // Otherwise one separator character is selected; at the end of text with no word before it, e
    // stays pos and the selection is empty.
    e = nextBoundary(text, pos);
  }
  anchor = s;
  caret = e;
}

}  // namespace vt::ui
