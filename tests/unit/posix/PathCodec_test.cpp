// The Linux path codec: every byte string a folder may be named with survives the trip through
// the program's wide texts, and the settings store gives the same bytes back to the system.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "fakes/Fakes.h"
#include "platform/posix/Utf8_posix.h"
#include "tests/unit/posix/PosixProfileStore.h"
#include "tests/unit/posix/TempFolder.h"

namespace sorvane {
namespace {

using namespace std::string_literals;

// The wide unit that stands for one byte that does not decode.
wchar_t Escaped(unsigned char byte) { return static_cast<wchar_t>(0xDC00 + byte); }

struct PathCase {
  const char* name;
  std::string bytes;
  std::wstring wide;
};

TEST(PathCodec, EveryKindOfByteSequence_RoundTripsByteForByte) {
  const std::wstring e80 = {Escaped(0x80)}, eBF = {Escaped(0xBF)}, eFF = {Escaped(0xFF)};
  const std::vector<PathCase> cases = {
      {"empty", "", L""},
      {"ASCII", "/home/user/Sorvane", L"/home/user/Sorvane"},
      {"valid two, three and four bytes", "/caf\xC3\xA9/\xE6\x9C\x80/\xF0\x9F\x98\x80",
       L"/caf\u00E9/\u6700/\U0001F600"},
      {"the edges of each length", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
       L"\u007F\u0080\u07FF\u0800\uFFFF\U0010FFFF"},
      {"Latin-1 e acute", "/caf\xE9", L"/caf" + std::wstring{Escaped(0xE9)}},
      {"lone continuation bytes", "a\x80\xBFz", L"a" + e80 + eBF + L"z"},
      {"truncated at the end", "ok\xE6\x9C", L"ok" + std::wstring{Escaped(0xE6), Escaped(0x9C)}},
      {"truncated before ASCII", "\xF0\x9F\x98/",
       std::wstring{Escaped(0xF0), Escaped(0x9F), Escaped(0x98)} + L"/"},
      {"truncated before a valid sequence", "\xE6\xC3\xA9",
       std::wstring{Escaped(0xE6)} + L"\u00E9"},
      {"overlong slash", "\xC0\xAF", std::wstring{Escaped(0xC0), Escaped(0xAF)}},
      {"overlong three bytes", "\xE0\x80\xAF",
       std::wstring{Escaped(0xE0), Escaped(0x80), Escaped(0xAF)}},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF",
       std::wstring{Escaped(0xF0), Escaped(0x8F), Escaped(0xBF), Escaped(0xBF)}},
      {"encoded high surrogate", "\xED\xA0\x80",
       std::wstring{Escaped(0xED), Escaped(0xA0), Escaped(0x80)}},
      // An encoded escape unit itself (U+DCE9) must not turn into the byte it would stand for.
      {"encoded low surrogate", "\xED\xB3\xA9",
       std::wstring{Escaped(0xED), Escaped(0xB3), Escaped(0xA9)}},
      {"above U+10FFFF", "\xF4\x90\x80\x80",
       std::wstring{Escaped(0xF4), Escaped(0x90), Escaped(0x80), Escaped(0x80)}},
      {"0xFF and 0xFE", "\xFF\xFE", eFF + std::wstring{Escaped(0xFE)}},
      {"bytes that never lead", "\xC1\xF5", std::wstring{Escaped(0xC1), Escaped(0xF5)}},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodePath(c.bytes), c.wide);
    EXPECT_EQ(EncodePath(c.wide), c.bytes);
  }
}

// Every string of up to two bytes, and many longer ones drawn from a fixed seed with the
// bytes that make or break sequences weighted up.
TEST(PathCodec, AnyBytes_ComeBackUnchanged) {
  for (int a = 0; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    ASSERT_EQ(EncodePath(DecodePath(one)), one) << a;
    for (int b = 0; b < 256; ++b) {
      const std::string two = {static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(EncodePath(DecodePath(two)), two) << a << " " << b;
    }
  }
  const std::vector<unsigned char> interesting = {'a',  '/',  0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                                  0xA0, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xE6,
                                                  0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  std::mt19937 random(20261220);
  std::uniform_int_distribution<std::size_t> pick(0, interesting.size() - 1), length(3, 12);
  for (int n = 0; n < 20000; ++n) {
    std::string bytes(length(random), '\0');
    for (char& byte : bytes) byte = static_cast<char>(interesting[pick(random)]);
    ASSERT_EQ(EncodePath(DecodePath(bytes)), bytes);
  }
}

// The text codec is left as it was: a bad byte in the file's text still reads as U+FFFD, and a
// unit that is no scalar value outside the escape range still writes as U+FFFD.
TEST(PathCodec, TextCodecAndOtherNonScalarUnits_StayReplaced) {
  EXPECT_EQ(DecodeUtf8("caf\xE9"), L"caf\uFFFD");
  const std::wstring units = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDC7F),
                              static_cast<wchar_t>(0xDD00), static_cast<wchar_t>(0x110000)};
  EXPECT_EQ(EncodePath(units), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The settings path is built from the folder's wide form by the core's rule and reaches the file
// layer through the store's narrow form: a folder named with bytes that are not UTF-8 is the
// very folder the file is read from and written back to.
TEST(PathCodec, FolderNamedWithAnyBytes_IsWhereTheSettingsAreReadAndWritten) {
  test::TempFolder temp;
  const std::string folder = temp / "caf\xE9 \xFF\xC3";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string file = folder + "/Timers.ini";
  test::TempFolder::Write(file, "[FTimer]\nF1=7\n");

  fakes::Journal journal;
  fakes::FakeApp app;
  app.path = DecodePath(folder);
  app.exeName = L"Timers";
  app.separator = L'/';
  fakes::FakeMessageBox messageBox(journal);
  PosixProfileStore store;
  Mod_IniFile::Attach({&store, &messageBox, &app});
  Mod_IniFile::InitIniPath();

  std::wstring section = L"FTimer", key = L"F1", def, name;
  EXPECT_EQ(Mod_IniFile::ReadIni(section, key, def, name), L"7");
  std::wstring window = L"Window", top = L"Top", value = L"900", same;
  Mod_IniFile::WriteIni(window, top, value, same);
  EXPECT_EQ(test::TempFolder::Read(file), "[FTimer]\nF1=7\n[Window]\nTop=900\n");
  EXPECT_EQ(test::TempFolder::Names(folder), std::set<std::string>{"Timers.ini"});
  EXPECT_TRUE(messageBox.shown.empty());
  Mod_IniFile::Attach({});
}

}  // namespace
}  // namespace sorvane
