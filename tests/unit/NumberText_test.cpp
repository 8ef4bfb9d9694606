// The number texts of rows and positions.
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "core/Form1.h"
#include "fakes/Fakes.h"

using fakes::Narrow;

using namespace sorvane;

TEST(NumberText, LeadingNumber_ReadsTheNumberTheTextBeginsWith) {
  struct Case {
    const wchar_t* text;
    double value;
  } cases[] = {
      {L"3min", 3},
      {L"0180", 180},
      {L"1.5", 1.5},
      {L"abc", 0},
      {L"", 0},
      {L" 45 ", 45},
      {L"\t 7", 7},
      {L"-5", -5},
      {L"+5", 5},
      {L"1e9", 1},
      {L"0x10", 0},
      {L"2.5s", 2.5},
      {L".5", 0.5},
      {L"5.", 5},
      {L"-", 0},
      // Blanks are skipped inside the number too: it ends at the first other character.
      {L"1 5", 15},
      {L"- 5", -5},
      {L"4 5s", 45},
      {L"+ 1 . 5", 1.5},
      {L"1\t2", 12},
      {L". 5", 0.5},
      {L"1 x 5", 1},
      {L"- - 5", 0},
      {L"1.2.3", 1.2},
      {L"40000", 40000},
      {L"99999999999999999999", 1e20},
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << Narrow(c.text);
}

TEST(NumberText, LeadingNumber_HugeDigitRunsStayFinite) {
  EXPECT_EQ(LeadingNumber(std::wstring(400, L'9')), DBL_MAX);
  EXPECT_EQ(LeadingNumber(L"-" + std::wstring(400, L'9')), -DBL_MAX);
  EXPECT_EQ(LeadingNumber(L"0." + std::wstring(400, L'0') + L"1"), 0.0);
}

TEST(NumberText, RoundingGoesToNearest_HalfToEven) {
  struct Case {
    double in;
    int out;
  } cases[] = {{0.5, 0},    {1.5, 2},    {2.5, 2},     {-2.5, -2}, {-0.5, 0},
               {2.4999, 2}, {2.5001, 3}, {179.5, 180}, {-3.5, -4}};
  for (const Case& c : cases) {
    EXPECT_EQ(ToInt16(c.in), c.out) << c.in;
    EXPECT_EQ(ToInt32(c.in), c.out) << c.in;
  }
  EXPECT_EQ(ToInt16(40000), 32767);
  EXPECT_EQ(ToInt16(-40000), -32768);
}

TEST(NumberText, Int16Text_HasNoLeadingZerosOrPlus) {
  EXPECT_EQ(Int16Text(0), L"0");
  EXPECT_EQ(Int16Text(179), L"179");
  EXPECT_EQ(Int16Text(-6), L"-6");
}

TEST(NumberText, DoubleText_WholeWithoutPoint_OthersWithoutTrailingZeros) {
  struct Case {
    double in;
    const wchar_t* out;
  } cases[] = {
      {180, L"180"},
      {-5, L"-5"},
      {0, L"0"},
      {-0.0, L"0"},
      {1.5, L"1.5"},
      {0.25, L"0.25"},
      {0.1 + 0.2, L"0.3"},
      {32767, L"32767"},
      {1e20, L"100000000000000000000"},
      {1e-7, L"0.0000001"},
      {123456789012345678.0, L"123456789012346000"},
      {-450, L"-450"},
      {0.5, L"0.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(DoubleText(c.in), c.out) << c.in;
}

TEST(NumberText, DoubleTextOfLeadingNumber_GivesADurationTextBack) {
  for (const wchar_t* t : {L"180", L"1.5", L"0.25", L"0.333333333333333", L"32767", L"0.0001"}) {
    EXPECT_EQ(DoubleText(LeadingNumber(t)), t);
  }
}

TEST(NumberText, PositionValue_AcceptsOnlyWholeNumberTexts) {
  struct Case {
    const wchar_t* text;
    bool number;
    int value;
  } cases[] = {
      {L"900", true, 900},
      {L"-450", true, -450},
      {L" 1200 ", true, 1200},
      {L"+15", true, 15},
      {L"7.5", true, 8},
      {L"6.5", true, 6},
      {L"abc", false, 0},
      {L"1e99", false, 0},
      {L"12px", false, 0},
      {L"", false, 0},
      {L"-", false, 0},
      {L"1.", false, 0},
      {L".5", false, 0},
      {L"2147483647", true, 2147483647},
      {L"2147483648", false, 0},
      {L"-2147483648", true, -2147483647 - 1},
      {L"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    const auto v = PositionValue(c.text);
    EXPECT_EQ(v.has_value(), c.number) << Narrow(c.text);
    if (v && c.number) {
      EXPECT_EQ(*v, c.value) << Narrow(c.text);
    }
  }
}

TEST(NumberText, DurationText_ClampsToWhatARowCanRun) {
  struct Case {
    const wchar_t* setting;
    const wchar_t* duration;
  } cases[] = {
      {L"180", L"180"},       {L"3min", L"3"},      {L"0180", L"180"},
      {L"abc", L"0"},         {L"", L"0"},          {L" 45 ", L"45"},
      {L"1.5", L"1.5"},       {L"2.5", L"2.5"},     {L"0.5", L"0.5"},
      {L"-5", L"0"},          {L"40000", L"32767"}, {L"32767.4", L"32767.4"},
      {L"32767.5", L"32767"}, {L"1e9", L"1"},       {L"99999999999999999999", L"32767"},
  };
  for (const Case& c : cases) EXPECT_EQ(DurationText(c.setting), c.duration) << Narrow(c.setting);
}

// Texts that need every digit: the nearest double to the exact decimal value, a tie to the
// even mantissa, however many digits or zeros the text holds.
TEST(NumberText, LeadingNumber_IsCorrectlyRoundedForLongAndCloseTexts) {
  const std::wstring half93 =
      L"183432248739999399535107225939537791779671957993562077217433177953057607519868933078773"
      L"661696";  // halfway between two doubles
  std::wstring belowHalf93 = half93;
  belowHalf93.back() = L'5';
  struct Case {
    std::wstring text;
    double value;
  } cases[] = {
      {half93, 0x1.6831c59a972d6p+306},  // the tie goes to the even mantissa
      {belowHalf93, 0x1.6831c59a972d5p+306},
      {half93 + L".0000000000000000000000001", 0x1.6831c59a972d6p+306},
      {L"9007199254740993", 0x1p+53},  // 2^53 + 1: halfway, to the even 2^53
      {L"9007199254740993.000000000000000000000000000001", 0x1.0000000000001p+53},
      {L"9007199254740992.999999999999999999999999999999", 0x1p+53},
      {L"0." + std::wstring(58, L'0') + L"09999999999999947663342882", 0x1.011c2eaabe7c0p-196},
      {L"0." + std::wstring(323, L'0') +
           L"24703282292062327208828439643411068618252990130716238"
           L"2",  // just below half the smallest subnormal: to zero
       0.0},
      {L"0." + std::wstring(323, L'0') + L"247032822920623272088284396434110686182529901307162383",
       0x1p-1074},
      {L"17976931348623158" + std::wstring(292, L'0'), DBL_MAX},  // rounds to DBL_MAX
      {L"17976931348623159" + std::wstring(292, L'0'), DBL_MAX},  // past it: saturates
      {std::wstring(5000, L'0') + L"1." + std::wstring(5000, L'0') + L"1", 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeadingNumber(c.text), c.value) << Narrow(c.text);
  }
}

TEST(NumberText, DoubleText_IsCorrectlyRoundedToFifteenDigits) {
  struct Case {
    double in;
    std::wstring out;
  } cases[] = {
      {2.199242999239005e+80, L"219924299923900" + std::wstring(66, L'0')},
      {1000000000000005.0, L"1000000000000000"},  // a tie: to the even fifteenth digit
      {1000000000000015.0, L"1000000000000020"},
      {10000000000000.25, L"10000000000000.2"},
      {0x1p-1074, L"0." + std::wstring(323, L'0') + L"494065645841247"},
      {DBL_MAX, L"179769313486232" + std::wstring(294, L'0')},
      {9.999999999999995e22, L"100000000000000000000000"},  // rounds up to the next power
  };
  for (const Case& c : cases) EXPECT_EQ(DoubleText(c.in), c.out) << c.in;
}
