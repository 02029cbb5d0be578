// The report steps formed in integers, against the x87 long double forms where the compiler
// has them, and the two forms of the 128-bit integer against each other everywhere.
#include "report/exact_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "report/exact_steps_internal.h"

namespace lorvane {
namespace {

using exact_steps::TwoWords;

#if LDBL_MANT_DIG == 64
constexpr bool kHaveReference = true;
// The forms the report used before: each step in x87 extended precision, then a double.
// noipa keeps the compiler from folding them with its own NaN rules.
__attribute__((noipa)) double ReferenceProduct(double a, double b) {
  return static_cast<double>(static_cast<long double>(a) * static_cast<long double>(b));
}
__attribute__((noipa)) double ReferenceDifference(double a, double b) {
  return static_cast<double>(static_cast<long double>(a) - static_cast<long double>(b));
}
__attribute__((noipa)) double ReferenceSum(double a, double b) {
  return static_cast<double>(static_cast<long double>(a) + static_cast<long double>(b));
}
#else
constexpr bool kHaveReference = false;
#endif

uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }
double FromBits(uint64_t bits) { return std::bit_cast<double>(bits); }

// splitmix64: the same stream on every processor and standard library.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
  }
  int Between(int low, int high) {  // inclusive
    return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1));
  }
  uint64_t Significand() { return (Next() >> 11) | (uint64_t{1} << 52); }  // 53 bits

 private:
  uint64_t state_;
};

// +-m * 2^e for a 53-bit m and e the exponent of its last place, within the normal range.
double MakeDouble(bool negative, uint64_t m, int e) {
  const auto field = static_cast<uint64_t>(e + 1075);
  return FromBits((negative ? uint64_t{1} << 63 : 0) | (field << 52) |
                  (m & ((uint64_t{1} << 52) - 1)));
}

// The same with a random sign. (Each draw from the stream is its own statement or argument:
// the order in which a call's arguments are evaluated differs between compilers.)
double Signed(Random& random, uint64_t m, int e) { return MakeDouble(random.Next() % 2, m, e); }

// Two exponents for normal doubles whose sum is `total`.
std::pair<int, int> SplitExponent(Random& random, int total) {
  const int low = std::max(-1074, total - 971);
  const int high = std::min(971, total + 1074);
  const int first = random.Between(low, high);
  return {first, total - first};
}

// A 53-bit significand made of runs of ones and zeros: sums of such numbers land on ties and
// just beside them far more often than random bits do.
uint64_t RunsSignificand(Random& random) {
  uint64_t m = 0;
  int position = 52;
  bool one = true;
  while (position >= 0) {
    const int length = std::min(position + 1, random.Between(1, 24));
    if (one) m |= ((uint64_t{1} << length) - 1) << (position + 1 - length);
    position -= length;
    one = random.Next() % 2 == 0;
  }
  return m | (uint64_t{1} << 52);
}

// An odd significand of `width` bits and a 53-bit one whose exact product ends in `low` below
// bit s (s <= 53): mb = low * ma^-1 mod 2^s.
bool ProductEndingIn(Random& random, int width, int s, uint64_t low, uint64_t& ma, uint64_t& mb) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    ma = (random.Next() >> (64 - width)) | (uint64_t{1} << (width - 1)) | 1;
    uint64_t inverse = ma;
    for (int i = 0; i < 5; ++i) inverse *= 2 - ma * inverse;
    const uint64_t mask = (uint64_t{1} << s) - 1;
    mb = (low * inverse) & mask;
    if (s < 53) mb |= random.Significand() & ~mask;
    if (mb >> 52 == 1) return true;
  }
  return false;
}

struct Pair {
  double a;
  double b;
};

// A near-tie pattern below bit s: the tie itself, one unit either side, or the tie moved by
// a tie of a lower bit k (which the first rounding can turn into the tie at s).
uint64_t TiePattern(Random& random, int s) {
  const uint64_t tie = uint64_t{1} << (s - 1);
  const int k = random.Between(1, std::max(1, s - 1));
  const uint64_t lower = uint64_t{1} << (k - 1);
  switch (random.Between(0, 6)) {
    case 0: return tie;
    case 1: return tie - 1;
    case 2: return tie + 1;
    case 3: return tie - lower;
    case 4: return tie + lower;
    case 5: return tie - lower + 1;
    default: return tie + lower - 1;
  }
}

// Products ending on ties at the 64-bit and 53-bit places of a normal result, and at the
// last place (2^-1074) of a subnormal one, where the first significand is shorter so that the
// product's bits below that place are still in reach.
Pair ProductTie(Random& random) {
  const bool subnormal = random.Next() % 4 == 0;
  // A 105- or 106-bit product has its 64-bit place at bit 41 or 42 and its 53-bit place at 52
  // or 53.
  static constexpr std::array<int, 4> kNormalPlaces = {41, 42, 52, 53};
  const int width = subnormal ? random.Between(1, 52) : 53;
  const int s = subnormal ? random.Between(width + 1, 53) : kNormalPlaces[random.Next() % 4];
  uint64_t ma = 0, mb = 0;
  if (!ProductEndingIn(random, width, s, TiePattern(random, s), ma, mb)) return {1.0, 1.0};
  const int total = subnormal ? -1074 - s : random.Between(-1074 - 52, 971 - 52);
  const auto [ea, eb] = SplitExponent(random, total - (53 - width));
  return {Signed(random, ma << (53 - width), ea), Signed(random, mb, eb)};
}

// Sums of run-patterned significands a few to a hundred places apart, either sign.
Pair SumOfRuns(Random& random) {
  const int ea = random.Between(-1000, 900);
  const int eb = ea - random.Between(0, 100);
  const uint64_t ma = RunsSignificand(random);
  const uint64_t mb = RunsSignificand(random);
  return {Signed(random, ma, ea), Signed(random, mb, eb)};
}

// Results next to the largest double and in or near the subnormal range.
Pair RangeEdge(Random& random) {
  switch (random.Between(0, 3)) {
    case 0: {  // products around 2^1024
      const auto [ea, eb] = SplitExponent(random, random.Between(1023 - 106 - 2, 1023 - 104));
      return {Signed(random, random.Significand(), ea), Signed(random, random.Significand(), eb)};
    }
    case 1: {  // products from below 2^-1140 up to the normal range
      const auto [ea, eb] = SplitExponent(random, random.Between(-1074 - 120, -1022 - 104));
      return {Signed(random, random.Significand(), ea), Signed(random, random.Significand(), eb)};
    }
    case 2: {  // sums of subnormals and the smallest normals
      const auto small = [&random] {
        const uint64_t bits = random.Next();
        return FromBits(bits & (random.Next() % 2 ? 0x801FFFFFFFFFFFFF : 0x800FFFFFFFFFFFFF));
      };
      return {small(), small()};
    }
    default: {  // sums near the largest double
      const int ea = 971 - random.Between(0, 2);
      const uint64_t ma = random.Significand() | 0x1FFFFFFFFFF000;
      const int eb = ea - random.Between(0, 60);
      return {Signed(random, ma, ea), Signed(random, random.Significand(), eb)};
    }
  }
}

// The report's own kind of operands: counts up to 2^31 and coefficients of a few decimals.
Pair ReportValues(Random& random) {
  static constexpr std::array<double, 8> kCoefficients = {0.29,    0.27,   0.22, 0.00055,
                                                          0.00083, 0.0012, 0.35, 0.38};
  static constexpr std::array<double, 6> kPowers = {10, 100, 1000, 1e4, 1e5, 1e6};
  const auto count = static_cast<double>(static_cast<int64_t>(random.Next() % (uint64_t{1} << 32)) -
                                         (int64_t{1} << 31));
  switch (random.Between(0, 2)) {
    case 0: return {count, kCoefficients[random.Next() % kCoefficients.size()]};
    case 1: {
      const double places = kPowers[random.Next() % kPowers.size()];
      return {count, static_cast<double>(random.Next() % static_cast<uint64_t>(places)) / places};
    }
    default:  // money figures in hundredths, added and taken from each other
      return {static_cast<double>(static_cast<int64_t>(random.Next() % 200'000'000) - 100'000'000) /
                  100,
              static_cast<double>(static_cast<int64_t>(random.Next() % 200'000'000) - 100'000'000) /
                  100};
  }
}

// Random bit patterns; in "near" the second has an exponent close to the first's, so that
// sums cancel.
Pair RandomBits(Random& random) { return {FromBits(random.Next()), FromBits(random.Next())}; }
Pair NearExponents(Random& random) {
  const uint64_t a = random.Next();
  const auto field = static_cast<int64_t>((a >> 52) & 0x7FF) + random.Between(-3, 3);
  const uint64_t b_field = static_cast<uint64_t>(std::clamp<int64_t>(field, 0, 0x7FF));
  return {FromBits(a), FromBits((random.Next() & 0x800FFFFFFFFFFFFF) | (b_field << 52))};
}

// Every pair of these: zeros, infinities, quiet and signalling NaNs of both signs, and the
// ends of the range.
std::vector<double> SpecialValues() {
  std::vector<double> values;
  for (const uint64_t bits : {uint64_t{0},
                              uint64_t{0x7FF0000000000000},
                              uint64_t{0x7FF8000000000000},
                              uint64_t{0x7FF8000000000001},
                              uint64_t{0x7FFFFFFFFFFFFFFF},
                              uint64_t{0x7FF0000000000001},
                              uint64_t{0x7FF4000000000000},
                              uint64_t{1},
                              uint64_t{2},
                              uint64_t{3},
                              uint64_t{0x000FFFFFFFFFFFFF},
                              uint64_t{0x0010000000000000},
                              uint64_t{0x0010000000000001},
                              uint64_t{0x3CA0000000000000},
                              uint64_t{0x3FF0000000000000},
                              uint64_t{0x3FF0000000000001},
                              uint64_t{0x3FEFFFFFFFFFFFFF},
                              uint64_t{0x3FE0000000000000},
                              uint64_t{0x7FEFFFFFFFFFFFFF},
                              uint64_t{0x7FEFFFFFFFFFFFFE},
                              uint64_t{0x7CA0000000000000},
                              uint64_t{0x7C9FFFFFFFFFFFFF},
                              uint64_t{0x7C90000000000000},
                              uint64_t{0x4000000000000000},
                              uint64_t{0x3FF8000000000000}}) {
    values.push_back(FromBits(bits));
    values.push_back(FromBits(bits | uint64_t{1} << 63));
  }
  return values;
}

using StepFunction = double (*)(double, double);

struct Step {
  const char* name;
  StepFunction portable;
  StepFunction two_words;
  StepFunction reference;  // none where long double is not x87 extended
  StepFunction single;     // one rounding, for counting where rounding twice differs
};

std::vector<Step> Steps() {
#if LDBL_MANT_DIG == 64
  const StepFunction product = ReferenceProduct, difference = ReferenceDifference,
                     sum = ReferenceSum;
#else
  const StepFunction product = nullptr, difference = nullptr, sum = nullptr;
#endif
  return {{"product", ProductOfStep, exact_steps::Product<TwoWords>, product,
           [](double a, double b) { return a * b; }},
          {"difference", DifferenceOfStep, exact_steps::Difference<TwoWords>, difference,
           [](double a, double b) { return a - b; }},
          {"sum", SumOfStep, exact_steps::Sum<TwoWords>, sum,
           [](double a, double b) { return a + b; }}};
}

TEST(ExactStepsTest, AgreeWithTheX87FormsBitForBit) {
  constexpr uint64_t kSeed = 0x4C6F7276616E6531;
  // The FNV-1a digest of every result in the stream below, as the x87 forms give them. Where
  // they exist each result is also checked against them one by one, so a change of the
  // stream shows there first; elsewhere the digest carries their answer.
  constexpr uint64_t kReferenceDigest = 0x00286DA1004DAE3A;
  struct Category {
    const char* name;
    int count;
    Pair (*make)(Random&);
  };
  const std::vector<Category> categories = {
      {"random bits", 1'000'000, RandomBits},     {"near exponents", 600'000, NearExponents},
      {"report values", 1'000'000, ReportValues}, {"product ties", 600'000, ProductTie},
      {"sums of runs", 600'000, SumOfRuns},       {"range edges", 400'000, RangeEdge},
  };
  const std::vector<Step> steps = Steps();
  Random random(kSeed);
  uint64_t digest = 0xCBF29CE484222325;
  std::printf("seed %#llx, reference %s\n", static_cast<unsigned long long>(kSeed),
              kHaveReference ? "x87 long double" : "none here (digest only)");

  const auto check = [&](const Pair& pair, int& twice_differs, int& mismatches) {
    for (const Step& step : steps) {
      const uint64_t portable = Bits(step.portable(pair.a, pair.b));
      const uint64_t two_words = Bits(step.two_words(pair.a, pair.b));
      digest = (digest ^ portable) * 0x100000001B3;
      const uint64_t reference =
          step.reference != nullptr ? Bits(step.reference(pair.a, pair.b)) : portable;
      if ((two_words != portable || reference != portable) && ++mismatches <= 10) {
        ADD_FAILURE() << step.name << "(" << std::hexfloat << pair.a << ", " << pair.b
                      << "): portable " << FromBits(portable) << ", two words "
                      << FromBits(two_words) << ", x87 " << FromBits(reference);
      }
      const double once = step.single(pair.a, pair.b);
      if (Bits(once) != portable && !(std::isnan(once) && std::isnan(FromBits(portable)))) {
        ++twice_differs;
      }
    }
  };

  int total_mismatches = 0;
  for (const Category& category : categories) {
    int twice_differs = 0;
    int mismatches = 0;
    for (int i = 0; i < category.count; ++i)
      check(category.make(random), twice_differs, mismatches);
    std::printf(
        "%-15s %8d pairs, %7d steps where rounding twice differs from once, %d mismatches\n",
        category.name, category.count, twice_differs, mismatches);
    total_mismatches += mismatches;
  }
  const std::vector<double> specials = SpecialValues();
  int twice_differs = 0;
  int mismatches = 0;
  for (const double a : specials) {
    for (const double b : specials) check({a, b}, twice_differs, mismatches);
  }
  std::printf("%-15s %8zu pairs, %7d steps where rounding twice differs from once, %d mismatches\n",
              "special values", specials.size() * specials.size(), twice_differs, mismatches);
  total_mismatches += mismatches;

  EXPECT_EQ(total_mismatches, 0);
  EXPECT_EQ(digest, kReferenceDigest) << std::hex << "digest 0x" << digest;
}

struct KnownCase {
  const char* name;
  double (*step)(double, double);
  double a;
  double b;
  uint64_t result;  // the bits
};

// The contract's examples and ends, each worked by hand.
TEST(ExactStepsTest, KnownCases) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kMinSubnormal = 0x1p-1074;
  const std::vector<KnownCase> cases = {
      {"TieReachedOnlyThroughSixtyFourBits", ProductOfStep, 91050, 0.29, Bits(26404.5)},
      {"MinusZeroPlusMinusZero", SumOfStep, -0.0, -0.0, Bits(-0.0)},
      {"MinusZeroPlusZero", SumOfStep, -0.0, 0.0, Bits(0.0)},
      {"MinusZeroMinusZero", DifferenceOfStep, -0.0, 0.0, Bits(-0.0)},
      {"XMinusX", DifferenceOfStep, -3.5, -3.5, Bits(0.0)},
      {"ZeroTimesMinus", ProductOfStep, 0.0, -2.0, Bits(-0.0)},
      {"Overflow", ProductOfStep, 1e300, -1e300, Bits(-kInf)},
      {"SumOverflowTie", SumOfStep, DBL_MAX, 0x1p970, Bits(kInf)},
      {"SumBelowOverflowTie", SumOfStep, DBL_MAX, 0x1.ffp969, Bits(DBL_MAX)},
      {"SumRoundedTwiceToOverflow", SumOfStep, DBL_MAX, 0x1.fffffffffffffp969, Bits(kInf)},
      {"InfinityTimesZero", ProductOfStep, kInf, 0.0, 0xFFF8000000000000},
      {"InfinityMinusInfinity", DifferenceOfStep, kInf, kInf, 0xFFF8000000000000},
      {"InfinityPlusFinite", SumOfStep, -kInf, DBL_MAX, Bits(-kInf)},
      {"NanKeepsPayload", ProductOfStep, 2.0, FromBits(0xFFF8000000000123), 0xFFF8000000000123},
      {"SignallingNanQuieted", SumOfStep, FromBits(0x7FF0000000000001), 1.0, 0x7FF8000000000001},
      {"SubnormalHalfTiesToZero", ProductOfStep, kMinSubnormal, 0.5, Bits(0.0)},
      {"SubnormalAboveHalf", ProductOfStep, -kMinSubnormal, 0.75, Bits(-kMinSubnormal)},
      {"SubnormalTieToEven", ProductOfStep, 3 * kMinSubnormal, 0.5, Bits(2 * kMinSubnormal)},
      {"SubnormalCarriesToNormal", ProductOfStep, 0x1.ffffffffffffep-1023, 1 + 0x1p-52,
       Bits(0x1p-1022)},
      {"FarSmallerAddendIsSticky", DifferenceOfStep, 1.0, 0x1p-200, Bits(1.0)},
  };
  for (const KnownCase& c : cases) {
    EXPECT_EQ(Bits(c.step(c.a, c.b)), c.result) << c.name;
  }
}

}  // namespace
}  // namespace lorvane
