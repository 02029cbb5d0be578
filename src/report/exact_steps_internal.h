// The steps of exact_steps.h in both of their integer forms, for exact_steps.cpp and the steps'
// tests only.
#pragma once

#include "report/exact_steps.h"

namespace lorvane {
namespace exact_steps {

// The 128-bit integers the steps are formed in: the compiler's own type where it has one,
// otherwise two 64-bit words. ProductOfStep and the others use the first that exists; both forms
// stay available so that each can be checked.
struct TwoWords;
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 NativeWide;
#endif

template <class Wide>
double Product(double a, double b);
template <class Wide>
double Difference(double a, double b);
template <class Wide>
double Sum(double a, double b);

}  // namespace exact_steps
}  // namespace lorvane
