/*
 * Checks the number and text helpers of platform/text.h, mostly through tables. A section declares
 * a row type, a fixture without state of its own, one parameterized body and the rows, which pair
 * inputs with the wanted result. A row's name serves twice: RowName makes it part of the test's
 * name, and PrintTo shows it when the row fails. Google Test therefore needs the names unique
 * within a table and built from letters, digits and underscores. Results that may be NaN or a
 * signed zero are compared through SameDouble, since == cannot judge them.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "test_support.h"

namespace lorvane {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// The neighbouring double toward zero, which is the next lower one only for positive values; the
// rows use it on those alone.
double Below(double value) { return std::nextafter(value, 0.0); }

// Same double, sign of zero included; any NaN equals any NaN.
::testing::AssertionResult SameDouble(double actual, double expected) {
  // NaN is unequal even to itself, so it needs a case of its own.
  if (std::isnan(actual) && std::isnan(expected)) return ::testing::AssertionSuccess();
  // == holds between 0.0 and -0.0; the sign bit tells them apart.
  if (actual == expected && std::signbit(actual) == std::signbit(expected)) {
    return ::testing::AssertionSuccess();
  }
  char buffer[120];
  // Seventeen digits tell any two doubles apart, and %a shows the exact bits. The four numbers
  // take at most 24 characters each and the fixed text 17, so 113 and the terminator fit into 120.
  std::snprintf(buffer, sizeof buffer, "got %.17g (%a), want %.17g (%a)", actual, actual, expected,
                expected);
  return ::testing::AssertionFailure() << buffer;
}

template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  // Gives test names such as Rows/ToTextTest.WritesPercent13g/NineE5, by which a single row can be
  // run with a filter.
  return info.param.name;
}

// A failing row is reported by its name rather than as raw bytes.
template <typename Row>
  requires requires(const Row& row) { row.name; }
// Google Test finds this overload through the row's namespace. The requires clause keeps it away
// from types without a name member, which print as usual.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// ---------------------------------------------------------------------------------------------
// ToText

struct ToTextRow {
  const char* name;
  double value;
  const char* text;
};

class ToTextTest : public ::testing::TestWithParam<ToTextRow> {};

TEST_P(ToTextTest, WritesPercent13g) { EXPECT_EQ(ToText(GetParam().value), GetParam().text); }

// The wanted text has at most 13 significant digits, and its exponent at least three. It is plain
// for decimal exponents from -4 to 12: 0.0001 stays plain, 1e-5 becomes 1e-005. Rounding comes
// first, so 9999999999999.5 rounds up to 1e13 and takes the exponent form. An exact tie such as
// 1234567890122.5 goes up to ...123, where the even digit would give ...122. What counts is the
// stored double: 1.0000000000015 is held just below the half and goes down to ...001.
INSTANTIATE_TEST_SUITE_P(
    Rows, ToTextTest,
    ::testing::Values(
        // The header's examples.
        ToTextRow{"NineE5", 0.00009, "9e-005"}, ToTextRow{"TenToThe13", 1e13, "1e+013"},
        ToTextRow{"TieAtUnits", 1234567890122.5, "1234567890123"},
        ToTextRow{"NegativeZero", -0.0, "0"}, ToTextRow{"SumAboveNearest", 0.28 + 0.01, "0.29"},
        ToTextRow{"Infinity", kInf, "inf"}, ToTextRow{"MinusInfinity", -kInf, "-inf"},
        ToTextRow{"NaN", kNan, "nan"},
        // Plain forms.
        ToTextRow{"Zero", 0.0, "0"}, ToTextRow{"One", 1.0, "1"}, ToTextRow{"Hundred", 100.0, "100"},
        ToTextRow{"MinusOneAndHalf", -1.5, "-1.5"}, ToTextRow{"Tenth", 0.1, "0.1"},
        ToTextRow{"Third", 1.0 / 3, "0.3333333333333"},
        ToTextRow{"TwoThirds", 2.0 / 3, "0.6666666666667"},
        ToTextRow{"MinusTwoThirds", -2.0 / 3, "-0.6666666666667"},
        ToTextRow{"Int32Min", -2147483648.0, "-2147483648"},
        ToTextRow{"TenToThe12", 1e12, "1000000000000"},
        ToTextRow{"ThirteenNines", 9999999999999.0, "9999999999999"},
        ToTextRow{"ThirteenDigitsAndHalf", 123456789012.5, "123456789012.5"},
        ToTextRow{"TenThousandth", 0.0001, "0.0001"}, ToTextRow{"TenE6", 1e-5, "1e-005"},
        ToTextRow{"Money", 1562294.35, "1562294.35"},
        // Exact ties go away from zero; printf would go to the even digit.
        ToTextRow{"TieAtTenths", 123456789012.25, "123456789012.3"},
        ToTextRow{"TieInExponentForm", 12345678901225.0, "1.234567890123e+013"},
        ToTextRow{"TieTwoToMinus20", 9.5367431640625e-07, "9.536743164063e-007"},
        ToTextRow{"NegativeTie", -9.5367431640625e-07, "-9.536743164063e-007"},
        // Decimal halves that a double holds above or below the half.
        ToTextRow{"NearTieAbove", 1.0000000000005, "1.000000000001"},
        ToTextRow{"NearTieBelow", 1.0000000000015, "1.000000000001"},
        ToTextRow{"NearTieBelowTwo", 2.0000000000025, "2.000000000002"},
        // The exponent is decided after rounding.
        ToTextRow{"TieCarriesIntoExponent", 9999999999999.5, "1e+013"},
        ToTextRow{"CarriesOutOfExponent", 9.99999999999999e-05, "0.0001"},
        ToTextRow{"JustBelowTenToThe13", Below(1e13), "1e+013"},
        // Far ends.
        ToTextRow{"TenToThe100", 1e100, "1e+100"}, ToTextRow{"LargeMantissa", 1.5e300, "1.5e+300"},
        ToTextRow{"Tiny", 1e-300, "1e-300"},
        ToTextRow{"Largest", std::numeric_limits<double>::max(), "1.797693134862e+308"},
        ToTextRow{"SmallestNormal", std::numeric_limits<double>::min(), "2.225073858507e-308"},
        ToTextRow{"SmallestSubnormal", 5e-324, "4.940656458412e-324"}),
    RowName<ToTextRow>);

// The int32_t braces choose the integer overload over the one for double. The minimum is worth a
// case of its own because it has no positive counterpart in 32 bits, so negating it before writing
// the digits would overflow.
TEST(ToTextInt, WritesPercentD) {
  EXPECT_EQ(ToText(int32_t{-5}), "-5");
  EXPECT_EQ(ToText(int32_t{0}), "0");
  EXPECT_EQ(ToText(int32_t{2147483647}), "2147483647");
  EXPECT_EQ(ToText(std::numeric_limits<int32_t>::min()), "-2147483648");
}

// The point stays "." in both directions when the process runs under a comma locale, as a
// Qt program does after QApplication has called setlocale.
TEST(TextLocale, PointIgnoresLocale) {
  // setlocale returns a pointer into storage that a later call may overwrite, so the name is
  // copied before the locale changes.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // The second locale is tried only if the first is not installed. A failed setlocale changes
  // nothing, so there is nothing to restore when the test is skipped.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr) {
    LORVANE_SKIP_UNLESS_CI("no comma locale (bash scripts/ensure-locale.sh makes de_DE.UTF-8)");
  }
  // Both conversions run under the comma locale, and the checks wait until the old one is back, so
  // that a failure cannot leave it set for later tests. 1.5 and 2.25 are exact in binary, which
  // lets the checks use plain equality.
  const std::string one_and_half = ToText(1.5);
  const double parsed = ToNumber("2.25");
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(one_and_half, "1.5");
  EXPECT_EQ(parsed, 2.25);
}

// ---------------------------------------------------------------------------------------------
// ToNumber

struct ToNumberRow {
  const char* name;
  // GBK bytes, ending at the first zero byte. In the rows a literal is broken after a hex escape
  // when a hex digit follows: "\xAB" "7" is two characters, while "\xAB7" would be read as a
  // single escape.
  const char* text;
  // Too large a number gives infinity and too small a one zero, both with the sign of the text, so
  // "-1e-999" wants -0.0. The mantissa and the exponent are judged together: "0.0001e312" is 1e308
  // and in range, although its exponent alone is not.
  double value;
};

class ToNumberTest : public ::testing::TestWithParam<ToNumberRow> {};

TEST_P(ToNumberTest, ReadsLeadingNumber) {
  // The input is added to the message because a failing row otherwise shows only its name and the
  // two numbers.
  EXPECT_TRUE(SameDouble(ToNumber(GetParam().text), GetParam().value)) << GetParam().text;
}

// The longest beginning that forms a number counts and the rest is ignored: "1e+" gives 1 because
// the exponent has no digits, and "1.2.3" gives 1.2. With no number at the start the result is 0,
// as for "+-5" or "- 5". Full-width characters A3 xx stand for ASCII xx - 0x80, so A3 B1 A3 B2
// reads as 12, while the circled one A2 D9 ends the number. At the edges, 9007199254740993 lies
// midway between two doubles and goes to the even one, and 2e-324 is less than half the smallest
// subnormal, so it becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, ToNumberTest,
    ::testing::Values(
        // The header's examples.
        ToNumberRow{"Plain", "0.29", 0.29}, ToNumberRow{"LeadingBlanksAndUnit", "  42kg", 42},
        ToNumberRow{"ExponentForm", "9e-005", 0.00009}, ToNumberRow{"DExponent", "1d3", 1000},
        ToNumberRow{"BareE", "1e", 1}, ToNumberRow{"Hex", "0x10", 0}, ToNumberRow{"Inf", "inf", 0},
        ToNumberRow{"NaN", "nan", 0}, ToNumberRow{"Empty", "", 0},
        ToNumberRow{"Overflow", "1e999", kInf}, ToNumberRow{"Underflow", "1e-999", 0.0},
        ToNumberRow{"FullWidthTwelve", "\xA3\xB1\xA3\xB2", 12},
        // Full-width forms and the ideographic space.
        ToNumberRow{"FullWidthPointAndDigits", "\xA3\xB0\xA3\xAE\xA3\xB2\xA3\xB9", 0.29},
        ToNumberRow{"FullWidthMinus", "\xA3\xAD\xA3\xB5", -5},
        ToNumberRow{"FullWidthPlus",
                    "\xA3\xAB"
                    "7",
                    7},
        ToNumberRow{"FullWidthExponent",
                    "1\xA3\xE5"
                    "2",
                    100},
        ToNumberRow{"IdeographicSpace",
                    "\xA1\xA1\xA1\xA1"
                    "8",
                    8},
        ToNumberRow{"CircledOneIsNoDigit", "\xA2\xD9", 0},
        ToNumberRow{"CircledOneStopsNumber", "3\xA2\xD9", 3},
        ToNumberRow{"ChineseBeforeNumber",
                    "\xCF\xB5"
                    "5",
                    0},
        ToNumberRow{"LoneLeadByte", "\xA3", 0}, ToNumberRow{"LeadByteAfterNumber", "5\xA3", 5},
        // Shapes of a number.
        ToNumberRow{"AllWhiteSpace", " \t\n\v\f\r6", 6},
        ToNumberRow{"SignedWithTail", "  -3.5e2xyz", -350}, ToNumberRow{"PlusPoint", "+.5", 0.5},
        ToNumberRow{"TrailingPoint", "5.", 5}, ToNumberRow{"PointAlone", ".", 0},
        ToNumberRow{"SignAlone", "-", 0}, ToNumberRow{"SignPoint", "-.", 0},
        ToNumberRow{"ExponentWithoutMantissa", "e5", 0},
        ToNumberRow{"ExponentSignWithoutDigits", "1e+", 1}, ToNumberRow{"DTwo", "1d2", 100},
        ToNumberRow{"CapitalDNegative", "1D-2", 0.01}, ToNumberRow{"CapitalE", "1.5E+2", 150},
        ToNumberRow{"SecondPointStops", "1.2.3", 1.2}, ToNumberRow{"BlankAfterSign", "- 5", 0},
        ToNumberRow{"DoubleSign", "+-5", 0}, ToNumberRow{"Comma", "1,5", 1},
        ToNumberRow{"HexUpper", "0x1A", 0}, ToNumberRow{"MinusInf", "-inf", 0},
        // Range.
        ToNumberRow{"NegativeOverflow", "-1e999", -kInf},
        ToNumberRow{"NegativeUnderflow", "-1e-999", -0.0},
        ToNumberRow{"HugeExponent", "1e99999999999999999999", kInf},
        ToNumberRow{"ZeroWithHugeExponent", "0e99999", 0.0},
        ToNumberRow{"DigitsOverflow",
                    "1000000000000000000000000000000000000000000000000000000000000000000000000000"
                    "0000000000000000000000000000000000000000000000000000000000000000000000000000"
                    "0000000000000000000000000000000000000000000000000000000000000000000000000000"
                    "0000000000000000000000000000000000000000000000000000000000000000000000000000"
                    "000000",
                    kInf},
        ToNumberRow{"FractionUnderflow",
                    "-0.00000000000000000000000000000000000000000000000000000000000000000000000"
                    "0000000000000000000000000000000000000000000000000000000000000000000000000"
                    "0000000000000000000000000000000000000000000000000000000000000000000000000"
                    "0000000000000000000000000000000000000000000000000000000000000000000000000"
                    "000000000000000000000000000000000000000000000000000000000000000000000000001",
                    -0.0},
        ToNumberRow{"SmallMantissaLargeExponent", "0.0001e312", 1e308},
        ToNumberRow{"JustAboveLargest", "1.7976931348623159e308", kInf},
        ToNumberRow{"Largest", "1.7976931348623157e308", std::numeric_limits<double>::max()},
        ToNumberRow{"Subnormal", "1e-310", 1e-310},
        ToNumberRow{"SmallestSubnormal", "4.9e-324", 5e-324},
        ToNumberRow{"BelowHalfSmallest", "2e-324", 0.0},
        // Whole numbers are exact; others are the nearest double.
        ToNumberRow{"Int32Max", "2147483647", 2147483647.0},
        ToNumberRow{"Int32Min", "-2147483648", -2147483648.0},
        ToNumberRow{"TwoTo53PlusOne", "9007199254740993", 9007199254740992.0},
        ToNumberRow{"LongFraction", "0.1000000000000000055511151231257827021181583404541015625",
                    0.1}),
    RowName<ToNumberRow>);

// ---------------------------------------------------------------------------------------------
// RoundHalfAway

struct RoundRow {
  const char* name;
  double value;
  // Decimal places to keep; the rows use 0, 1 and 2.
  int32_t places;
  double result;
};

class RoundHalfAwayTest : public ::testing::TestWithParam<RoundRow> {};

TEST_P(RoundHalfAwayTest, Rounds) {
  // Needed here because some rows want NaN, and others want a negative value that rounds to
  // nothing to keep its sign as -0.0.
  EXPECT_TRUE(SameDouble(RoundHalfAway(GetParam().value, GetParam().places), GetParam().result));
}

// Halves go away from zero, and so does a value that arithmetic left a hair below the half: 50 *
// 0.29 is held as 14.499999999999998 and still gives 15, while 14.49 gives 14. The middle rows
// fence in how far that reaches. Below 8000.5 one step is about 9.1e-13 and is forgiven; two
// steps, about 1.8e-12, are not. Above 16384 a single step is already about 3.6e-12, so only a
// true half rises there. The largest double must come back unchanged, although multiplying it by
// 100 would overflow.
INSTANTIATE_TEST_SUITE_P(
    Rows, RoundHalfAwayTest,
    ::testing::Values(
        RoundRow{"Half", 14.5, 0, 15}, RoundRow{"MinusHalf", -14.5, 0, -15},
        RoundRow{"HeldBelowHalf", 50 * 0.29, 0, 15}, RoundRow{"HundredthsHalf", 0.145, 2, 0.15},
        RoundRow{"HundredthsHeldBelowHalf", 290 * 0.0005, 2, 0.15},
        RoundRow{"HundredthsLiteral", 1.595, 2, 1.6},
        RoundRow{"HundredthsProductAbove", 2900 * 0.00055, 2, 1.6},
        RoundRow{"MinusHundredths", -1.595, 2, -1.6}, RoundRow{"Down", 14.49, 0, 14},
        RoundRow{"PointFive", 0.5, 0, 1}, RoundRow{"JustBelowPointFive", Below(0.5), 0, 1},
        // How far the tolerance reaches.
        RoundRow{"TwoUlpBelowUnder4096", Below(Below(2000.5)), 0, 2001},
        RoundRow{"OneUlpBelowUnder16384", Below(8000.5), 0, 8001},
        RoundRow{"TwoUlpBelowUnder16384", Below(Below(8000.5)), 0, 8000},
        RoundRow{"HalfAbove16384", 26404.5, 0, 26405},
        RoundRow{"OneUlpBelowAbove16384", Below(26404.5), 0, 26404},
        RoundRow{"ProductBelowHalf", 91150 * 0.29, 0, 26433},
        RoundRow{"LargeCount", 2147483647 * 0.29, 0, 622770258},
        // Signs, zeros and values that are not numbers.
        RoundRow{"NegativeToZero", -0.2, 0, -0.0},
        RoundRow{"NegativeToZeroHundredths", -0.004, 2, -0.0},
        RoundRow{"PositiveToZero", 0.004, 2, 0.0}, RoundRow{"NegativeZeroStays", -0.0, 2, -0.0},
        RoundRow{"ZeroStays", 0.0, 0, 0.0}, RoundRow{"NaN", kNan, 0, kNan},
        RoundRow{"NaNHundredths", kNan, 2, kNan}, RoundRow{"Infinity", kInf, 2, kInf},
        RoundRow{"MinusInfinity", -kInf, 0, -kInf},
        RoundRow{"Largest", std::numeric_limits<double>::max(), 2,
                 std::numeric_limits<double>::max()},
        RoundRow{"Tenths", 0.05, 1, 0.1}),
    RowName<RoundRow>);

// The text of a negative zero result is plain 0.
TEST(RoundHalfAway, NegativeZeroShowsAsZero) {
  const double rounded = RoundHalfAway(-0.2, 0);
  // Shows first that the value really is a negative zero; without this the text check would also
  // pass for a plain one.
  EXPECT_TRUE(std::signbit(rounded));
  EXPECT_EQ(ToText(rounded), "0");
}

// ---------------------------------------------------------------------------------------------
// CompareTolerance

struct ToleranceRow {
  const char* name;
  double a;
  double b;
  // For ordinary numbers exactly one of the three flags is set. The NaN row sets none, so a caller
  // cannot infer one relation from the failure of the other two.
  bool equal;
  bool greater;
  bool less;
};

class ToleranceTest : public ::testing::TestWithParam<ToleranceRow> {};

TEST_P(ToleranceTest, Compares) {
  // One row feeds all three comparisons, so a change that makes two of them overlap, or leaves a
  // gap between them, fails here.
  const ToleranceRow& row = GetParam();
  EXPECT_EQ(ToleranceEqual(row.a, row.b), row.equal);
  EXPECT_EQ(ToleranceGreater(row.a, row.b), row.greater);
  EXPECT_EQ(ToleranceLess(row.a, row.b), row.less);
}

// The tolerance of 1e-7 is inclusive: 1e-7 against 0 is equal, and the very next double above it
// is greater. The rows come in mirrored pairs so that both directions are held to the same edge.
INSTANTIATE_TEST_SUITE_P(
    Rows, ToleranceTest,
    ::testing::Values(
        ToleranceRow{"Same", 1, 1, true, false, false},
        ToleranceRow{"ToleranceAbove", 1e-7, 0, true, false, false},
        ToleranceRow{"ToleranceBelow", 0, 1e-7, true, false, false},
        ToleranceRow{"JustOverAbove", std::nextafter(1e-7, 1.0), 0, false, true, false},
        ToleranceRow{"JustOverBelow", 0, std::nextafter(1e-7, 1.0), false, false, true},
        ToleranceRow{"WithinOfTwelve", 12 - 1e-8, 12, true, false, false},
        ToleranceRow{"MonthAboveOne", 2, 1, false, true, false},
        ToleranceRow{"MonthBelowTwelve", 11, 12, false, false, true},
        // 1 + 1e-7 is stored a little above 1 + 1e-7, so its difference exceeds the tolerance.
        ToleranceRow{"OnePlusTolerance", 1 + 1e-7, 1, false, true, false},
        ToleranceRow{"NaN", kNan, 0, false, false, false}),
    RowName<ToleranceRow>);

// ---------------------------------------------------------------------------------------------
// SplitText, GetTextByteLength, CharFromCode

// GBK 亅 is 81 7C: its second byte is "|".
#define GBK_TRAIL_BAR "\x81\x7C"

struct SplitRow {
  const char* name;
  std::string text;
  std::string delimiter;
  // The whole list is compared, so the number of pieces, their order and the empty ones all count.
  std::vector<std::string> pieces;
};

class SplitTextTest : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitTextTest, Splits) {
  EXPECT_EQ(SplitText(GetParam().text, GetParam().delimiter), GetParam().pieces);
}

// A delimiter ends a piece, so one at the very end adds no empty piece: "a||b|" gives a, empty, b,
// and "|" gives one empty piece. Empty text gives none. Matches do not overlap: "a||||b" cut at
// "||" gives a, empty, b. The text is walked by GBK character, so the 7C inside 81 7C does not
// split. 81 followed by "0" is no such pair, because 30 cannot be a second byte; the 81 stands
// alone and the "0" splits. An empty delimiter leaves the text whole.
INSTANTIATE_TEST_SUITE_P(
    Rows, SplitTextTest,
    ::testing::Values(
        SplitRow{"HeaderExample", "a||b|", "|", {"a", "", "b"}}, SplitRow{"EmptyText", "", "|", {}},
        SplitRow{"NoDelimiter", "abc", "|", {"abc"}},
        SplitRow{"LeadingDelimiter", "|a", "|", {"", "a"}},
        SplitRow{"DelimiterOnly", "|", "|", {""}}, SplitRow{"TwoDelimiters", "||", "|", {"", ""}},
        SplitRow{"Plain", "a|b|c", "|", {"a", "b", "c"}},
        SplitRow{
            "ChineseTitles", "\xCF\xB5\xCA\xFD|\xCF\xB5", "|", {"\xCF\xB5\xCA\xFD", "\xCF\xB5"}},
        SplitRow{"TrailByteIsNoDelimiter", GBK_TRAIL_BAR, "|", {GBK_TRAIL_BAR}},
        SplitRow{"TrailByteThenDelimiter",
                 "a" GBK_TRAIL_BAR "|" GBK_TRAIL_BAR "b",
                 "|",
                 {"a" GBK_TRAIL_BAR, GBK_TRAIL_BAR "b"}},
        SplitRow{"LoneLeadAtEnd", "a|\x81", "|", {"a", "\x81"}},
        SplitRow{"LeadWithoutTrailSplits",
                 "\x81"
                 "0x",
                 "0",
                 {"\x81", "x"}},
        SplitRow{"LongDelimiter", "a||||b", "||", {"a", "", "b"}},
        SplitRow{"WordDelimiter", "xabyab", "ab", {"x", "y"}},
        SplitRow{"EmptyDelimiter", "a|b", "", {"a|b"}},
        SplitRow{"EmptyDelimiterEmptyText", "", "", {}}),
    RowName<SplitRow>);

TEST(TextBytes, LengthCountsBytes) {
  EXPECT_EQ(GetTextByteLength(""), 0);
  EXPECT_EQ(GetTextByteLength("abc"), 3);
  EXPECT_EQ(GetTextByteLength("\xCF\xB5\xCA\xFD"), 4);  // two Chinese characters
  // Two ASCII bytes and one two-byte character make 4, even though the character's second byte
  // looks like "|".
  EXPECT_EQ(GetTextByteLength("R1" GBK_TRAIL_BAR), 4);
}

TEST(TextBytes, CharFromCodeIsOneByte) {
  EXPECT_EQ(CharFromCode(97), "a");
  // Built by count, because a "\0" literal would be taken as a C string and compare as empty.
  EXPECT_EQ(CharFromCode(0), std::string(1, '\0'));
  // 0xFF is no GBK character by itself, yet it comes out as it is: the code is a byte and not a
  // character number.
  EXPECT_EQ(CharFromCode(255), "\xFF");
  EXPECT_EQ(CharFromCode(256 + 97), "a");  // only the low byte counts
}

}  // namespace
}  // namespace lorvane
