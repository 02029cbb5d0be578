// The report's arithmetic steps, rounded the same way on every processor. Each step is the
// exact product, difference or sum of two doubles, rounded first to a 64-bit significand and
// then to a double, both times to nearest with ties to even: the result an x87 unit gives for
// (double)((long double)a * (long double)b) at its default precision, here formed in integers.
//   ProductOfStep(91050, 0.29)  -> 26404.5   (91050 * 0.29 in doubles gives 26404.499999999996)
//   SumOfStep(-0.0, -0.0) -> -0.0      DifferenceOfStep(x, x) -> +0.0
//   ProductOfStep(1e300, 1e300) -> inf  ProductOfStep(inf, 0) -> NaN, as are inf - inf and inf +
//   -inf
// Results below the smallest normal double are rounded to 64 bits at full precision first and
// then to the subnormal grid. NaN results are the x87 ones: the "indefinite" NaN
// (0xFFF8000000000000) for an invalid step; a NaN operand comes back quieted, with its sign and
// payload; of two NaN operands the one with the larger payload wins (the positive one of two
// equal payloads), but a signalling second operand loses to a NaN first one.
#pragma once

namespace lorvane {

double ProductOfStep(double a, double b);
double DifferenceOfStep(double a, double b);
double SumOfStep(double a, double b);

}  // namespace lorvane
