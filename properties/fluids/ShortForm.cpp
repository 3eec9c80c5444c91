/*
 * Pairs a fluid's twelve coefficients with one of two fixed exponent tables and returns them as
 * the term list of a residual Helmholtz model, in table order.
 */
#include "properties/fluids/ShortForm.h"

namespace {

struct Exponents {
  Extended d, t, c;  // c 0: a polynomial term
};

const Exponents NonPolar[12] = {{1, 0.25L, 0},  {1, 1.125L, 0},  {1, 1.5L, 0},   {2, 1.375L, 0},
                                {3, 0.25L, 0},  {7, 0.875L, 0},  {2, 0.625L, 1},  {5, 1.75L, 1},
                                {1, 3.625L, 2}, {4, 3.625L, 2},  {3, 14.5L, 3},   {4, 12, 3}};
const Exponents Polar[12] = {{1, 0.25L, 0},  {1, 1.25L, 0}, {1, 1.5L, 0},    {3, 0.25L, 0},
                             {7, 0.875L, 0}, {1, 2.375L, 1}, {2, 2, 1},      {5, 2.125L, 1},
                             {1, 3.5L, 2},   {1, 6.5L, 2},   {4, 4.75L, 2},  {2, 12.5L, 3}};

}  // namespace

HelmholtzResidualModel ShortFormResidual(ShortFormKind kind, const Extended (&N)[12]) {
  const Exponents* e = kind == ShortFormKind::Polar ? Polar : NonPolar;
  HelmholtzResidualModel model;
  model.Terms.reserve(12);
  for (int i = 0; i < 12; ++i) {
    HelmholtzTerm term;
    term.n = N[i];
    term.d = e[i].d;
    term.t = e[i].t;
    // A polynomial term keeps the g and l that HelmholtzTerm starts with. Row 7 of NonPolar, {2,
    // 0.625, 1}, gets d = 2, t = 0.625, g = 1 and l = 1.
    if (e[i].c > 0) {
      term.g = 1;
      term.l = e[i].c;
    }
    model.Terms.push_back(term);
  }
  return model;
}
