// Fuzzes the Linux INI store: any file bytes and any section, key and value. An input is
// "section NUL key NUL value NUL file bytes"; a missing NUL leaves the later parts empty.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/Utf8_posix.h"
#include "settings/IniText.h"
#include "tests/unit/posix/PosixProfileStore.h"

namespace {

using namespace sorvane;

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::size_t kReadBuffer = 256;  // what the settings module passes

struct Input {
  std::string_view section, key, value, file;
};

Input Split(std::string_view bytes) {
  std::string_view* parts[] = {nullptr, nullptr, nullptr};
  Input in;
  parts[0] = &in.section;
  parts[1] = &in.key;
  parts[2] = &in.value;
  for (std::string_view* part : parts) {
    const std::size_t nul = bytes.find('\0');
    if (nul == std::string_view::npos) {
      *part = bytes;
      return in;
    }
    *part = bytes.substr(0, nul);
    bytes.remove_prefix(nul + 1);
  }
  in.file = bytes;
  return in;
}

[[noreturn]] void Fail(const char* what, const Input& in) {
  std::fprintf(stderr, "%s\n  section [%.*s] key [%.*s] value [%.*s], %zu file bytes\n", what,
               static_cast<int>(in.section.size()), in.section.data(),
               static_cast<int>(in.key.size()), in.key.data(), static_cast<int>(in.value.size()),
               in.value.data(), in.file.size());
  std::abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A value that a reader gives back exactly as written: nothing it would trim or unquote, and
// short enough for the settings module's buffer.
bool ReadsBackAsWritten(std::string_view value) {
  if (value.size() >= kReadBuffer) return false;
  if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()))) return false;
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                      value.back() == value.front();
  return !quoted;
}

// A line as a reader of the file sees it: LF, CRLF and a lone CR each end one.
struct Line {
  std::string_view text, end;
  bool operator==(const Line& other) const { return text == other.text && end == other.end; }
  bool operator!=(const Line& other) const { return !(*this == other); }
};

struct Lines {
  bool bom = false;
  std::vector<Line> lines;
};

Lines SplitLines(std::string_view bytes) {
  Lines out;
  // A doubled mark is skipped as the first is.
  while (bytes.substr(0, kBom.size()) == kBom) {
    out.bom = true;
    bytes.remove_prefix(kBom.size());
  }
  while (!bytes.empty()) {
    const std::size_t stop = bytes.find_first_of("\r\n");
    if (stop == std::string_view::npos) {
      out.lines.push_back({bytes, {}});
      break;
    }
    std::size_t next = stop + 1;
    if (bytes[stop] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    out.lines.push_back({bytes.substr(0, stop), bytes.substr(stop, next - stop)});
    bytes.remove_prefix(next);
  }
  return out;
}

// The key line a write leaves: the name as the file spelt it (or as given, trimmed), "=", the
// value as given.
bool IsKeyLine(std::string_view text, std::string_view key, std::string_view value) {
  if (text.size() < value.size() + 1) return false;
  const std::string_view name = text.substr(0, text.size() - value.size() - 1);
  return text.substr(name.size()) == "=" + std::string(value) && EqualsNoCase(name, Trim(key)) &&
         Trim(name) == name;
}

// Whether `line` of the old file held `name` as its key: the name, blanks around it, then "=".
bool HeldKey(std::string_view line, std::string_view name) {
  const std::size_t eq = line.find('=');
  return eq != std::string_view::npos && Trim(line.substr(0, eq)) == name;
}

// The new file is the old one, line for line, but for exactly one of:
// - one line that held the key, now "name=value" with its own line end (or nothing changed);
// - one key line added (a new file, or a missing section: a header line and the key line at
//   the end), with a line end given to the old last line if it had none.
void CheckOnlyTheKeysLineChanged(const Input& in, std::string_view after) {
  const Lines old = SplitLines(in.file);
  const Lines now = SplitLines(after);
  if (old.bom != now.bom) Fail("byte-order mark changed", in);
  const std::vector<Line>& o = old.lines;
  const std::vector<Line>& n = now.lines;

  if (n.size() == o.size()) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < o.size(); ++i) {
      if (n[i] == o[i]) continue;
      if (++changed > 1) Fail("more than one line changed", in);
      if (n[i].end != o[i].end) Fail("the key's line lost its line end", in);
      if (!IsKeyLine(n[i].text, in.key, in.value)) Fail("a changed line is no key line", in);
      const std::string_view name = n[i].text.substr(0, n[i].text.size() - in.value.size() - 1);
      if (!HeldKey(o[i].text, name)) Fail("the changed line did not hold the key", in);
    }
    return;
  }

  const std::size_t added = n.size() - o.size();
  if (n.size() < o.size() || added > 2) Fail("lines lost or too many added", in);
  std::size_t at = 0;
  while (at < o.size() && n[at] == o[at]) ++at;
  if (at + 1 == o.size() && o[at].end.empty() && n[at].text == o[at].text) ++at;
  for (std::size_t i = at; i < o.size(); ++i) {
    if (n[i + added] != o[i]) Fail("a line after the added ones changed", in);
  }
  if (!IsKeyLine(n[at + added - 1].text, in.key, in.value)) Fail("added line is no key", in);
  if (n[at + added - 1].end.empty()) Fail("added key line has no line end", in);
  if (added == 2) {
    if (at != o.size()) Fail("a new section was not put at the end", in);
    if (n[at].text != "[" + std::string(Trim(in.section)) + "]") Fail("bad added header", in);
  }
}

// What the store reads and writes for a UTF-16 file: the text rules on its unit text, names and
// values taken as the Linux store's UTF-8; an odd last byte stays the file's last byte.
struct Utf16Expectation {
  std::optional<std::string> read;  // UTF-8
  std::string written;
};

Utf16Expectation ExpectUtf16(const Input& in, Utf16Order order) {
  const std::string text = IniUnitText(in.file, order);
  const auto units = [](std::string_view narrow) { return IniUnitTextOf(DecodeUtf8(narrow)); };
  Utf16Expectation expected;
  if (const auto found = IniFindValue(text, units(in.section), units(in.key))) {
    // As the Linux file layer hands a value on: a lone U+DC80..U+DCFF as the byte it stands for.
    expected.read = EncodePath(IniWideOf(*found));
  }
  expected.written = std::string(in.file);
  const std::string_view tail = in.file.substr(in.file.size() - in.file.size() % 2);
  const std::optional<std::string> changed =
      IniWithValue(text, units(in.section), units(in.key), units(in.value));
  if (changed && *changed != text) expected.written = IniUtf16Bytes(*changed, order) += tail;
  return expected;
}

// The stored file, through the real store: a read changes nothing and finds what the text
// rules find; a write leaves exactly the bytes the text rules make.
void CheckRealFile(const Input& in, const std::optional<std::string>& changed) {
  // In memory where it can be: a write syncs the file and its folder.
  static const std::string folder = [] {
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    pattern += "/sorvane-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  static const bool removedAtExit = [] {
    return std::atexit([] {
             std::error_code ignored;
             std::filesystem::remove_all(folder, ignored);
           }) == 0;
  }();
  (void)removedAtExit;
  const std::string path = folder + "/Sorvane.ini";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(in.file.data(), static_cast<std::streamsize>(in.file.size()));
  }
  auto readBack = [&] {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  const std::string section(in.section), key(in.key), value(in.value);
  struct stat before {};
  (void)stat(path.c_str(), &before);

  const Utf16Order order = IniUtf16Order(in.file);
  // A file that only looks like UTF-16 is neither read nor written, and said so once.
  const bool unreadable = IniLooksUtf16(in.file);
  PosixProfileStore store;
  char buffer[kReadBuffer];
  bool warned = false;
  try {
    store.GetString(section.c_str(), key.c_str(), "\x01", buffer, sizeof buffer, path.c_str());
  } catch (const SettingsWarning&) {
    warned = true;
  }
  if (warned != unreadable) Fail("a read warned otherwise than the file looks", in);
  const Utf16Expectation utf16 =
      order == Utf16Order::None ? Utf16Expectation{} : ExpectUtf16(in, order);
  std::optional<std::string> found;
  if (order != Utf16Order::None) {
    found = utf16.read;
  } else if (unreadable) {
    found = std::nullopt;
  } else if (const auto stored = IniFindValue(in.file, section, key)) {
    found = std::string(*stored);
  }
  const std::string expected = found ? found->substr(0, kReadBuffer - 1) : std::string("\x01");
  if (std::memcmp(buffer, expected.c_str(), expected.size() + 1) != 0) {
    Fail("the stored file reads otherwise than its bytes", in);
  }
  struct stat after {};
  (void)stat(path.c_str(), &after);
  if (after.st_ino != before.st_ino || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec ||
      readBack() != in.file) {
    Fail("a read changed the file", in);
  }

  // Given up at the read, the file is not written, and nothing more is said.
  store.WriteString(section.c_str(), key.c_str(), value.c_str(), path.c_str());
  const std::string written = order != Utf16Order::None ? utf16.written
                              : changed && !unreadable  ? *changed
                                                        : std::string(in.file);
  if (readBack() != written) {
    Fail("the stored file differs from the text rules' bytes", in);
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() != "Sorvane.ini") Fail("a temporary file was left", in);
  }
}

std::uint32_t Hash(std::string_view bytes) {
  std::uint32_t h = 2166136261u;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Input in = Split(bytes);

  const std::optional<std::string> changed = IniWithValue(in.file, in.section, in.key, in.value);
  if (changed.has_value() != IniCanWrite(in.section, in.key, in.value)) {
    Fail("a write and its check disagree", in);
  }
  if (changed) {
    // The value reads as it would from a file that holds nothing else.
    const std::string alone = "[" + std::string(in.section) + "]\n" + std::string(in.key) + "=" +
                              std::string(in.value) + "\n";
    const std::optional<std::string_view> back = IniFindValue(*changed, in.section, in.key);
    if (!back) Fail("a written key is not found", in);
    if (*back != IniFindValue(alone, in.section, in.key)) Fail("value reads otherwise", in);
    if (ReadsBackAsWritten(in.value) && *back != in.value) Fail("value does not read back", in);
    if (IniWithValue(*changed, in.section, in.key, in.value) != *changed) {
      Fail("writing the same value again changes the file", in);
    }
    CheckOnlyTheKeysLineChanged(in, *changed);
  }
  // The real file path costs system calls; one input in eight takes it.
  if (Hash(bytes) % 8 == 0) CheckRealFile(in, changed);
  return 0;
}
