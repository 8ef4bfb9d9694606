// The settings file's text rules on bytes alone, so that the store keeps every byte it does not
// write: one pass over the lines, no copy of the file until a write makes one.
#include "settings/IniText.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace sorvane {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEndChars = "\r\n";
// How far into a file that is no UTF-16 its NUL bytes are counted.
constexpr std::size_t kNulWindow = 64;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

std::string_view TrimBlanks(std::string_view text) {
  text = TrimLeft(text);
  std::size_t n = text.size();
  while (n > 0 && IsBlank(text[n - 1])) --n;
  return text.substr(0, n);
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// One line of the file as offsets: [begin, end) is its text, [end, next) its line end (empty on
// a last line without one).
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

// Where the text of a file starts: after its byte-order marks. A mark doubled by a program that
// wrote one in front of a file that had one is skipped too, as blanks are.
std::size_t TextStart(std::string_view bytes) {
  std::size_t start = 0;
  while (bytes.substr(start, kBom.size()) == kBom) start += kBom.size();
  return start;
}

// Walks the lines of a file; LF, CRLF and a lone CR each end a line, mixed as they come. The
// byte-order marks at the start are not part of the first line's text.
class LineScanner {
 public:
  explicit LineScanner(std::string_view bytes) : bytes_(bytes), pos_(TextStart(bytes)) {}

  bool Next(Line& line) {
    if (pos_ >= bytes_.size()) return false;
    line.begin = pos_;
    std::size_t stop = bytes_.find_first_of(kLineEndChars, pos_);
    if (stop == std::string_view::npos) {
      line.end = line.next = bytes_.size();
    } else {
      line.end = stop;
      line.next = stop + 1;
      if (bytes_[stop] == '\r' && line.next < bytes_.size() && bytes_[line.next] == '\n') {
        ++line.next;
      }
    }
    pos_ = line.next;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_;
};

enum class LineKind { Blank, Comment, Header, Key, Other };

struct LineMeaning {
  LineKind kind = LineKind::Other;
  std::string_view name;      // section or key name, without the blanks around it
  std::string_view rawValue;  // everything after the first '='
};

LineMeaning Classify(std::string_view text) {
  LineMeaning meaning;
  std::string_view rest = TrimLeft(text);
  if (TrimBlanks(rest).empty()) {
    meaning.kind = LineKind::Blank;
  } else if (rest.front() == ';') {
    meaning.kind = LineKind::Comment;
  } else if (rest.front() == '[') {
    // A '[' line without ']' is neither a header nor a key: it names nothing.
    std::size_t close = rest.find(']');
    if (close != std::string_view::npos) {
      meaning.kind = LineKind::Header;
      meaning.name = TrimBlanks(rest.substr(1, close - 1));
    }
  } else if (std::size_t eq = rest.find('='); eq != std::string_view::npos) {
    meaning.kind = LineKind::Key;
    meaning.name = TrimBlanks(rest.substr(0, eq));
    meaning.rawValue = rest.substr(eq + 1);
  }
  return meaning;
}

std::string_view Unquote(std::string_view value) {
  value = TrimBlanks(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// New lines take the file's own line end: the first one it has, `none` when it has none.
std::string_view FirstLineEnd(std::string_view bytes, std::string_view none) {
  std::size_t stop = bytes.find_first_of(kLineEndChars);
  if (stop == std::string_view::npos) return none;
  if (bytes[stop] == '\n') return "\n";
  if (stop + 1 < bytes.size() && bytes[stop + 1] == '\n') return "\r\n";
  return "\r";
}

bool HasLineEndChar(std::string_view text) {
  return text.find_first_of(kLineEndChars) != std::string_view::npos;
}

// A unit from 0x80 up takes three bytes, 0xE0 | its top four bits, then two of 0x80 | six bits:
// the three-byte form of UTF-8, used for every unit however small, and so never read as ASCII.
void AppendUnit(std::string& text, std::uint32_t unit) {
  if (unit < 0x80) {
    text += static_cast<char>(unit);
  } else {
    const char three[3] = {static_cast<char>(0xE0 | unit >> 12),
                           static_cast<char>(0x80 | (unit >> 6 & 0x3F)),
                           static_cast<char>(0x80 | (unit & 0x3F))};
    text.append(three, 3);
  }
}

// The unit at `i` of a unit text, and `i` moved past it. Only AppendUnit makes one, and edits cut
// it at ASCII bytes alone, so every lead byte has its two others; a cut one gives zeros.
std::uint32_t NextUnit(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) -> std::uint32_t {
    return at < text.size() ? static_cast<unsigned char>(text[at]) : 0x80u;
  };
  const std::uint32_t lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  i += 3;
  return (lead & 0x0F) << 12 | (byte(i - 2) & 0x3F) << 6 | (byte(i - 1) & 0x3F);
}

// The 16-bit unit at byte `at` of `bytes`, in `order`.
std::uint32_t UnitAt(std::string_view bytes, std::size_t at, Utf16Order order) {
  const std::size_t high = order == Utf16Order::Big ? 0 : 1;
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + high])) << 8 |
         static_cast<unsigned char>(bytes[at + 1 - high]);
}

// Whether the first unit in `order` that is no blank and no line end is a visible ASCII
// character: in text of a narrow encoding the byte beside such a character is never NUL.
bool OpensWithAsciiUnit(std::string_view bytes, Utf16Order order) {
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const std::uint32_t unit = UnitAt(bytes, i, order);
    if (unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n') continue;
    return unit > ' ' && unit < 0x7F;
  }
  return false;
}

// Whether the first unit in `order` that is no blank nor other character from 0x80 up is CR or
// LF: a first line that holds no ASCII, ended as UTF-16 ends it.
bool EndsFirstLineOfOthers(std::string_view bytes, Utf16Order order) {
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const std::uint32_t unit = UnitAt(bytes, i, order);
    if (unit == ' ' || unit == '\t' || unit >= 0x80) continue;
    return unit == '\r' || unit == '\n';
  }
  return false;
}

}  // namespace

// Where a section stands twice, only its first block is searched, as the Windows profile calls
// do: a key that appears only under a later copy of the header is not found, and a write adds it
// to the first block rather than changing the later one.
std::optional<std::string_view> IniFindValue(std::string_view fileBytes, std::string_view section,
                                             std::string_view key) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  LineScanner lines(fileBytes);
  Line line;
  bool inSection = false;
  while (lines.Next(line)) {
    LineMeaning meaning = Classify(fileBytes.substr(line.begin, line.end - line.begin));
    if (meaning.kind == LineKind::Header) {
      if (inSection) return std::nullopt;
      inSection = EqualsNoCase(meaning.name, section);
    } else if (inSection && meaning.kind == LineKind::Key && EqualsNoCase(meaning.name, key)) {
      return Unquote(meaning.rawValue);
    }
  }
  return std::nullopt;
}

// The names are taken without their surrounding blanks, as the reader takes them. A line end in
// any of the three texts would add lines of its own; a key with '=' or starting with '[' or ';'
// would read back as another key, a header or a comment; ']' would end the header early.
bool IniCanWrite(std::string_view section, std::string_view key, std::string_view value) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  if (HasLineEndChar(section) || HasLineEndChar(key) || HasLineEndChar(value)) return false;
  if (section.find(']') != std::string_view::npos) return false;
  if (key.empty() || key.front() == '[' || key.front() == ';') return false;
  return key.find('=') == std::string_view::npos;
}

std::optional<std::string> IniWithValue(std::string_view fileBytes, std::string_view section,
                                        std::string_view key, std::string_view value,
                                        std::string_view newLineEnd) {
  if (!IniCanWrite(section, key, value)) return std::nullopt;
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  const std::string_view lineEnd = FirstLineEnd(fileBytes, newLineEnd);

  LineScanner lines(fileBytes);
  Line line;
  bool inSection = false;
  bool sectionFound = false;
  Line lastFilled;  // the section's last non-blank line, its header at first
  while (lines.Next(line)) {
    LineMeaning meaning = Classify(fileBytes.substr(line.begin, line.end - line.begin));
    if (meaning.kind == LineKind::Header) {
      if (inSection) break;
      if (EqualsNoCase(meaning.name, section)) {
        inSection = sectionFound = true;
        lastFilled = line;
      }
      continue;
    }
    if (!inSection) continue;
    if (meaning.kind == LineKind::Key && EqualsNoCase(meaning.name, key)) {
      // The key keeps the file's spelling; the line keeps its own line end.
      std::string result;
      result.reserve(fileBytes.size() + value.size());
      result.append(fileBytes.substr(0, line.begin));
      result.append(meaning.name).append("=").append(value);
      result.append(fileBytes.substr(line.end));
      return result;
    }
    if (meaning.kind != LineKind::Blank) lastFilled = line;
  }

  std::string added;
  std::size_t at = fileBytes.size();
  std::string_view keyLineEnd = lineEnd;
  if (sectionFound) {
    // Right after the section's last non-blank line, so blank lines before the next header stay.
    at = lastFilled.next;
    if (lastFilled.next == lastFilled.end) added.append(lineEnd);
    // A lone CR in front of a line that starts with LF would join it into one CRLF and the blank
    // line would be gone; the new line takes the line end of the one before it instead.
    if (lineEnd == "\r" && at < fileBytes.size() && fileBytes[at] == '\n') {
      keyLineEnd = fileBytes.substr(lastFilled.end, lastFilled.next - lastFilled.end);
    }
  } else {
    const std::string_view body = fileBytes.substr(TextStart(fileBytes));
    if (!body.empty() && body.back() != '\n' && body.back() != '\r') added.append(lineEnd);
    added.append("[").append(section).append("]").append(lineEnd);
  }
  added.append(key).append("=").append(value).append(keyLineEnd);

  std::string result;
  result.reserve(fileBytes.size() + added.size());
  result.append(fileBytes.substr(0, at)).append(added).append(fileBytes.substr(at));
  return result;
}

void IniCopyValue(const std::string* fileBytes, const char* section, const char* key,
                  const char* def, char* buffer, std::uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  std::string_view result = def != nullptr ? def : "";
  if (fileBytes != nullptr && section != nullptr && key != nullptr) {
    if (auto value = IniFindValue(*fileBytes, section, key)) result = *value;
  }
  IniCopyText(result, buffer, size);
}

void IniCopyText(std::string_view text, char* buffer, std::uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  const std::size_t count = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
}

Utf16Order IniUtf16Order(std::string_view fileBytes) {
  if (fileBytes.size() < 2) return Utf16Order::None;
  const std::uint32_t mark = UnitAt(fileBytes, 0, Utf16Order::Big);
  if (mark == 0xFFFE) return Utf16Order::Little;
  if (mark == 0xFEFF) return Utf16Order::Big;
  for (const Utf16Order order : {Utf16Order::Little, Utf16Order::Big}) {
    if (OpensWithAsciiUnit(fileBytes, order)) return order;
  }
  // A first line of other characters: its line end is a unit of its own, a NUL beside it. The
  // first CR or LF byte, where it is such a unit; or else the first CR or LF unit, looked for
  // unit by unit after a first line of no ASCII at all, since a byte 0x0A or 0x0D may be half of
  // another character (U+4E0A, U+300D).
  const std::size_t end = fileBytes.find_first_of(kLineEndChars);
  if (end != std::string_view::npos && end % 2 == 0 && end + 1 < fileBytes.size() &&
      fileBytes[end + 1] == '\0') {
    return Utf16Order::Little;
  }
  if (end != std::string_view::npos && end % 2 == 1 && fileBytes[end - 1] == '\0') {
    return Utf16Order::Big;
  }
  for (const Utf16Order order : {Utf16Order::Little, Utf16Order::Big}) {
    if (EndsFirstLineOfOthers(fileBytes, order)) return order;
  }
  return Utf16Order::None;
}

bool IniLooksUtf16(std::string_view fileBytes) {
  if (IniUtf16Order(fileBytes) != Utf16Order::None) return false;
  const std::string_view start = fileBytes.substr(0, kNulWindow);
  const auto nuls = static_cast<std::size_t>(std::count(start.begin(), start.end(), '\0'));
  return nuls >= 2 && nuls * 4 >= start.size();
}

std::string IniUnitText(std::string_view fileBytes, Utf16Order order) {
  std::string text;
  text.reserve(fileBytes.size());
  for (std::size_t i = 0; i + 1 < fileBytes.size(); i += 2) {
    AppendUnit(text, UnitAt(fileBytes, i, order));
  }
  return text;
}

std::string IniUtf16Bytes(std::string_view unitText, Utf16Order order) {
  std::string bytes;
  bytes.reserve(unitText.size() * 2);
  const bool big = order == Utf16Order::Big;
  for (std::size_t i = 0; i < unitText.size();) {
    const std::uint32_t unit = NextUnit(unitText, i);
    bytes += static_cast<char>(big ? unit >> 8 : unit);
    bytes += static_cast<char>(big ? unit : unit >> 8);
  }
  return bytes;
}

std::string IniUnitTextOf(std::wstring_view text) {
  std::string units;
  for (const wchar_t c : text) {
    auto code = static_cast<std::uint32_t>(c);
    if constexpr (sizeof(wchar_t) != 2) {
      if (code > 0x10FFFF) code = 0xFFFD;
      if (code > 0xFFFF) {
        AppendUnit(units, 0xD7C0 + (code >> 10));
        code = 0xDC00 | (code & 0x3FF);
      }
    }
    AppendUnit(units, code);
  }
  return units;
}

std::wstring IniWideOf(std::string_view unitText) {
  std::wstring text;
  for (std::size_t i = 0; i < unitText.size();) {
    const std::uint32_t unit = NextUnit(unitText, i);
    if constexpr (sizeof(wchar_t) != 2) {
      // A surrogate pair is one character; a lone surrogate stays a unit of its own.
      const std::uint32_t high = text.empty() ? 0 : static_cast<std::uint32_t>(text.back());
      if (unit >= 0xDC00 && unit < 0xE000 && high >= 0xD800 && high < 0xDC00) {
        text.back() = static_cast<wchar_t>(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
        continue;
      }
    }
    text += static_cast<wchar_t>(unit);
  }
  return text;
}

}  // namespace sorvane
