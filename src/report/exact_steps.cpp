#include "report/exact_steps.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "report/exact_steps_internal.h"

namespace lorvane {
namespace exact_steps {

static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == sizeof(uint64_t),
              "the steps read and write doubles as IEEE binary64 bit patterns");

struct TwoWords {
  uint64_t high = 0;
  uint64_t low = 0;
  constexpr TwoWords() = default;
  constexpr TwoWords(uint64_t value) : low(value) {}  // NOLINT: converts like an integer
  constexpr TwoWords(uint64_t h, uint64_t l) : high(h), low(l) {}
  friend constexpr bool operator==(TwoWords, TwoWords) = default;
};

// Shifts take 0 <= n < 128.
constexpr TwoWords operator<<(TwoWords x, int n) {
  if (n == 0) return x;
  if (n >= 64) return {x.low << (n - 64), 0};
  return {(x.high << n) | (x.low >> (64 - n)), x.low << n};
}
constexpr TwoWords operator>>(TwoWords x, int n) {
  if (n == 0) return x;
  if (n >= 64) return {0, x.high >> (n - 64)};
  return {x.high >> n, (x.low >> n) | (x.high << (64 - n))};
}
constexpr TwoWords operator+(TwoWords x, TwoWords y) {
  const uint64_t low = x.low + y.low;
  return {x.high + y.high + (low < x.low ? 1 : 0), low};
}
constexpr TwoWords operator-(TwoWords x, TwoWords y) {
  return {x.high - y.high - (x.low < y.low ? 1 : 0), x.low - y.low};
}
constexpr TwoWords operator&(TwoWords x, TwoWords y) { return {x.high & y.high, x.low & y.low}; }
constexpr bool operator<(TwoWords x, TwoWords y) {
  return x.high != y.high ? x.high < y.high : x.low < y.low;
}

namespace {

constexpr uint64_t kSignBit = uint64_t{1} << 63;
constexpr uint64_t kInfinityBits = 0x7FF0000000000000;
constexpr uint64_t kQuietBit = uint64_t{1} << 51;
constexpr uint64_t kIndefiniteNan = 0xFFF8000000000000;  // what x87 gives for inf * 0
constexpr int kMinExponent = -1074;                      // of a double's last place
constexpr int kSignificandBits = 53;

int BitWidth(uint64_t x) { return static_cast<int>(std::bit_width(x)); }
int BitWidth(TwoWords x) { return x.high != 0 ? 64 + BitWidth(x.high) : BitWidth(x.low); }
uint64_t Low64(TwoWords x) { return x.low; }
#if defined(__SIZEOF_INT128__)
int BitWidth(NativeWide x) {
  const auto high = static_cast<uint64_t>(x >> 64);
  return high != 0 ? 64 + BitWidth(high) : BitWidth(static_cast<uint64_t>(x));
}
uint64_t Low64(NativeWide x) { return static_cast<uint64_t>(x); }
#endif
uint64_t Low64(uint64_t x) { return x; }

// The exact product of two significands below 2^64.
template <class Wide>
Wide WideProduct(uint64_t a, uint64_t b) {
  if constexpr (std::is_same_v<Wide, TwoWords>) {
    const uint64_t a_low = a & 0xFFFFFFFF, a_high = a >> 32;
    const uint64_t b_low = b & 0xFFFFFFFF, b_high = b >> 32;
    const uint64_t low_low = a_low * b_low;
    const uint64_t high_low = a_high * b_low;
    const uint64_t low_high = a_low * b_high;
    const uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFF) + (low_high & 0xFFFFFFFF);
    return {a_high * b_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
            (middle << 32) | (low_low & 0xFFFFFFFF)};
  } else {
    return static_cast<Wide>(a) * b;
  }
}

// m / 2^shift rounded to nearest, ties to even; 0 < shift < the width of T.
template <class T>
T ShiftRoundingHalfEven(T m, int shift) {
  const T one = 1;
  const T half = one << (shift - 1);
  const T rest = m & ((one << shift) - one);
  const T kept = m >> shift;
  const bool up = half < rest || (rest == half && (Low64(kept) & 1) != 0);
  return up ? kept + one : kept;
}

double FromBits(uint64_t bits) { return std::bit_cast<double>(bits); }

// The second rounding: +-m * 2^e, m below 2^64, to the nearest double (ties to even) on the
// grid of 53-bit significands, or of 2^-1074 below the normal range; beyond the largest
// double it is infinite.
double RoundToDouble(bool negative, uint64_t m, int e) {
  const uint64_t sign = negative ? kSignBit : 0;
  const int width = BitWidth(m);
  const int leading = e + width - 1;
  const int last_place = leading >= kMinExponent + kSignificandBits - 1
                             ? leading - (kSignificandBits - 1)
                             : kMinExponent;
  uint64_t significand = 0;  // at most 2^53
  if (last_place <= e) {
    significand = m << (e - last_place);
  } else if (last_place - e < 64) {
    significand = ShiftRoundingHalfEven(m, last_place - e);
  } else if (last_place - e == 64) {
    significand = m > kSignBit ? 1 : 0;
  }
  const int biased_less_one = last_place - kMinExponent;
  if (biased_less_one >= 0x7FF) return FromBits(sign | kInfinityBits);
  // A significand of 2^52 or more carries into the exponent field by itself, and a carry out
  // of 2^53 - 1 moves to the next binade; a subnormal significand is the field as it stands.
  const uint64_t bits = (static_cast<uint64_t>(biased_less_one) << 52) + significand;
  return FromBits(sign | (bits < kInfinityBits ? bits : kInfinityBits));
}

// The first rounding: +-m * 2^e, m > 0, to a 64-bit significand. The exponent range of the
// extended format holds every product and sum of two doubles, so this rounding is never
// a subnormal one.
template <class Wide>
double RoundTwice(bool negative, Wide m, int e) {
  const int width = BitWidth(m);
  if (width <= 64) return RoundToDouble(negative, Low64(m), e);
  Wide kept = ShiftRoundingHalfEven(m, width - 64);
  e += width - 64;
  if (BitWidth(kept) > 64) {  // rounded up to 2^64
    kept = kept >> 1;
    ++e;
  }
  return RoundToDouble(negative, Low64(kept), e);
}

struct Finite {
  bool negative;
  uint64_t significand;  // below 2^53
  int exponent;          // of its last place
};

Finite Split(uint64_t bits) {
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (field == 0) return {(bits & kSignBit) != 0, fraction, kMinExponent};
  return {(bits & kSignBit) != 0, fraction | (uint64_t{1} << 52), field + kMinExponent - 1};
}

bool IsNan(uint64_t bits) { return (bits & ~kSignBit) > kInfinityBits; }
bool IsInfinite(uint64_t bits) { return (bits & ~kSignBit) == kInfinityBits; }
bool IsZero(uint64_t bits) { return (bits & ~kSignBit) == 0; }

// The x87 unit quiets the first operand as it loads it and reads the second from memory; a
// quiet NaN then beats a signalling one, and of two quiet ones the larger payload wins. The
// quiet bit is the payload's top bit, so comparing the second operand as it stands decides both.
uint64_t NanResult(uint64_t a, uint64_t b) {
  if (!IsNan(b)) return a | kQuietBit;
  if (!IsNan(a)) return b | kQuietBit;
  const uint64_t a_payload = (a | kQuietBit) & ~kSignBit;
  const uint64_t b_payload = b & ~kSignBit;
  if (a_payload != b_payload) return a_payload > b_payload ? a | kQuietBit : b;
  return a_payload | (a & b & kSignBit);  // negative only when both are
}

template <class Wide>
double ProductOfBits(uint64_t a, uint64_t b) {
  if (IsNan(a) || IsNan(b)) return FromBits(NanResult(a, b));
  const uint64_t sign = (a ^ b) & kSignBit;
  if (IsInfinite(a) || IsInfinite(b)) {
    return FromBits(IsZero(a) || IsZero(b) ? kIndefiniteNan : sign | kInfinityBits);
  }
  if (IsZero(a) || IsZero(b)) return FromBits(sign);
  const Finite x = Split(a);
  const Finite y = Split(b);
  return RoundTwice(sign != 0, WideProduct<Wide>(x.significand, y.significand),
                    x.exponent + y.exponent);
}

// a + b; `flip` negates b first, after a NaN in b has been taken as it is.
template <class Wide>
double SumOfBits(uint64_t a, uint64_t b, bool flip) {
  if (IsNan(a) || IsNan(b)) return FromBits(NanResult(a, b));
  if (flip) b ^= kSignBit;
  if (IsInfinite(a) || IsInfinite(b)) {
    if (IsInfinite(a) && IsInfinite(b) && a != b) return FromBits(kIndefiniteNan);
    return FromBits(IsInfinite(a) ? a : b);
  }
  if (IsZero(b)) return FromBits(IsZero(a) && a != b ? 0 : a);  // -0 + +0 is +0
  if (IsZero(a)) return FromBits(b);

  Finite x = Split(a);
  Finite y = Split(b);
  if (x.exponent < y.exponent) std::swap(x, y);
  // x's significand goes to bits 72..124, which leaves a bit for the carry. y's is aligned
  // below it; what falls off the end only counts as "more than nothing" in the lowest bit,
  // which lies far below every bit that the 64-bit rounding looks at.
  constexpr int kHeadroom = 72;
  const int gap = x.exponent - y.exponent;
  const Wide large = Wide(x.significand) << kHeadroom;
  Wide small;
  if (gap <= kHeadroom) {
    small = Wide(y.significand) << (kHeadroom - gap);
  } else if (gap - kHeadroom < 64) {
    const int drop = gap - kHeadroom;
    const bool rest = (y.significand & ((uint64_t{1} << drop) - 1)) != 0;
    small = Wide((y.significand >> drop) | (rest ? 1 : 0));
  } else {
    small = Wide(1);
  }
  const int e = x.exponent - kHeadroom;
  if (x.negative == y.negative) return RoundTwice(x.negative, large + small, e);
  if (small < large) return RoundTwice(x.negative, large - small, e);
  if (large < small) return RoundTwice(y.negative, small - large, e);
  return 0.0;  // x - x is +0
}

}  // namespace

template <class Wide>
double Product(double a, double b) {
  return ProductOfBits<Wide>(std::bit_cast<uint64_t>(a), std::bit_cast<uint64_t>(b));
}
template <class Wide>
double Difference(double a, double b) {
  return SumOfBits<Wide>(std::bit_cast<uint64_t>(a), std::bit_cast<uint64_t>(b), true);
}
template <class Wide>
double Sum(double a, double b) {
  return SumOfBits<Wide>(std::bit_cast<uint64_t>(a), std::bit_cast<uint64_t>(b), false);
}

template double Product<TwoWords>(double, double);
template double Difference<TwoWords>(double, double);
template double Sum<TwoWords>(double, double);
#if defined(__SIZEOF_INT128__)
template double Product<NativeWide>(double, double);
template double Difference<NativeWide>(double, double);
template double Sum<NativeWide>(double, double);
using StepWide = NativeWide;
#else
using StepWide = TwoWords;
#endif

}  // namespace exact_steps

double ProductOfStep(double a, double b) {
  return exact_steps::Product<exact_steps::StepWide>(a, b);
}
double DifferenceOfStep(double a, double b) {
  return exact_steps::Difference<exact_steps::StepWide>(a, b);
}
double SumOfStep(double a, double b) { return exact_steps::Sum<exact_steps::StepWide>(a, b); }

}  // namespace lorvane
