#pragma once
// The editing model behind a text field: UTF-8 text, a caret and a
// selection anchor (byte offsets that always sit on character boundaries),
// a length limit counted in characters, and the moves a desktop player
// expects (by character, by word, to the line's ends, by visual line).
// Nothing here draws or talks to the platform: the field widget measures
// and lays out, the shell brings typed text and the clipboard.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vt::ui {

struct TextEdit {
  std::string text;
  std::size_t caret = 0;   // byte offset
  std::size_t anchor = 0;  // other end of the selection; == caret when nothing is selected
  std::size_t maxChars = 60;
  bool multiline = false;
  std::string preedit;  // text being composed by an input method, shown at the caret
  // Visual lines of the last layout (byte ranges, end exclusive) and the
  // measure it was made with; Up and Down move through them.
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  std::function<double(std::string_view)> measure;
  double scrollX = 0, scrollY = 0;  // the view into a long text, in pixels
  double blinkFrom = 0;             // UI clock of the last edit or move: the caret shows steadily after it

  TextEdit() = default;
  TextEdit(std::string t, std::size_t limit, bool multi = false);

  bool hasSelection() const { return caret != anchor; }
  std::size_t selStart() const { return caret < anchor ? caret : anchor; }
  std::size_t selEnd() const { return caret < anchor ? anchor : caret; }
  std::string selected() const { return text.substr(selStart(), selEnd() - selStart()); }

  // The text set anew, caret at its end, nothing selected.
  void set(std::string_view t);
  // Typed or pasted text in place of the selection. Control characters are
  // dropped, line breaks become blanks in a one-line field, and the insert is
  // cut so the whole stays within maxChars characters. Returns whether
  // anything changed.
  bool insert(std::string_view typed);
  bool backspace(bool word);
  bool del(bool word);
  void left(bool select, bool word);
  void right(bool select, bool word);
  void home(bool select);  // start of the visual line (of the text, in a one-line field)
  void end(bool select);
  void up(bool select);
  void down(bool select);
  void selectAll();
  void selectWordAt(std::size_t pos);
  // Puts the caret at a byte offset (snapped to a character boundary).
  void moveTo(std::size_t pos, bool select);
};

// Characters of UTF-8 text (code points; a broken byte counts as one).
std::size_t charCount(std::string_view s);
// Byte offset of the character boundary before / after pos.
std::size_t prevBoundary(std::string_view s, std::size_t pos);
std::size_t nextBoundary(std::string_view s, std::size_t pos);
// Word boundaries as Ctrl+Left and Ctrl+Right find them.
std::size_t wordLeft(std::string_view s, std::size_t pos);
std::size_t wordRight(std::string_view s, std::size_t pos);

// Breaks text into visual lines no wider than maxWidth: at line breaks, at
// the last blank that fits, or inside a word too long for a line.
std::vector<std::pair<std::size_t, std::size_t>> layoutLines(std::string_view text, double maxWidth,
                                                             const std::function<double(std::string_view)>& measure);

}  // namespace vt::ui
