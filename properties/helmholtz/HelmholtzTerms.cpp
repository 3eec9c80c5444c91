#include "properties/helmholtz/HelmholtzTerms.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ExpKernel.h"
#include "properties/helmholtz/HelmholtzWork.h"


namespace {

// ln x, taken once for all the powers of x that need it.
class LogOf {
 public:
  explicit LogOf(Extended x) : x_(x) {}
  LogOf(Extended x, Extended ln, bool have) : x_(x), ln_(ln), have_(have) {}
  Extended x() const { return x_; }
  bool Have() const { return have_; }
  Extended Ln() const { return ln_; }
  Extended operator()() {
    if (!have_) {
      ln_ = std::log(x_);
      have_ = true;
    }
    return ln_;
  }

 private:
  Extended x_, ln_ = 0;
  bool have_ = false;
};

// x^e: repeated multiplication for whole exponents, so a negative base and a
// zero base behave; a real exponent needs a positive base (0 otherwise).
Extended Pow(LogOf& x, Extended e) {
  if (e == 0) return 1;
  const Extended r = std::nearbyint(e);
  if (r == e && std::fabs(e) <= 64) {
    long k = static_cast<long>(std::fabs(e));
    Extended base = x.x(), result = 1;
    while (k > 0) {
      if (k & 1) result *= base;
      base *= base;
      k >>= 1;
    }
    return e < 0 ? 1 / result : result;
  }
  if (x.x() > 0) return KernelExp(e * x());
  return x.x() == 0 && e > 0 ? 0 : std::nanl("");
}

Extended Pow(Extended x, Extended e) {
  LogOf lx(x);
  return Pow(lx, e);
}

// c * x^e, 0 whenever c is 0 (x^e may then be infinite at x = 0).
Extended CPow(Extended c, LogOf& x, Extended e) { return c == 0 ? 0 : c * Pow(x, e); }

// The ideal-gas terms at tau: each term's phi into phi[i] and the sum of
// their first derivatives, term by term from zero; aux[i] keeps what the
// second derivative of term i takes from the first.
void IdealPhiT(const HelmholtzIdealModel& model, LogOf& lt, Extended* phi, Extended* aux, Extended& t) {
  const Extended tau = lt.x();
  t = 0;
  for (size_t i = 0; i < model.Terms.size(); ++i) {
    const IdealTerm& k = model.Terms[i];
    switch (k.kind) {
      case IdealKind::Lead:
        phi[i] = k.c1 + k.c2 * tau;
        t += k.c2;
        break;
      case IdealKind::LogTau:
        phi[i] = k.c1 * lt();
        t += k.c1 / tau;
        break;
      case IdealKind::PowerTau:
        phi[i] = k.c1 * Pow(lt, k.c2);
        t += CPow(k.c1 * k.c2, lt, k.c2 - 1);
        break;
      case IdealKind::PlanckEinstein: {
        const Extended e = aux[i] = KernelExp(-k.c2 * tau);
        phi[i] = k.c1 * std::log(1 - e);
        t += k.c1 * k.c2 * (1 / (1 - e) - 1);
        break;
      }
      case IdealKind::LogSinh: {
        const Extended s = aux[i] = std::sinh(k.c2 * tau);
        phi[i] = k.c1 * std::log(std::fabs(s));
        t += k.c1 * k.c2 * std::cosh(k.c2 * tau) / s;
        break;
      }
      case IdealKind::LogCosh: {
        const Extended c = aux[i] = std::cosh(k.c2 * tau);
        phi[i] = k.c1 * std::log(c);
        t += k.c1 * k.c2 * std::tanh(k.c2 * tau);
        break;
      }
    }
  }
}

// The sum of the second derivatives, term by term from zero, with the aux
// IdealPhiT left.
Extended IdealTT(const HelmholtzIdealModel& model, LogOf& lt, const Extended* aux) {
  const Extended tau = lt.x();
  Extended tt = 0;
  for (size_t i = 0; i < model.Terms.size(); ++i) {
    const IdealTerm& k = model.Terms[i];
    switch (k.kind) {
      case IdealKind::Lead:
        break;
      case IdealKind::LogTau:
        tt -= k.c1 / (tau * tau);
        break;
      case IdealKind::PowerTau:
        tt += CPow(k.c1 * k.c2 * (k.c2 - 1), lt, k.c2 - 2);
        break;
      case IdealKind::PlanckEinstein: {
        const Extended e = aux[i];
        tt -= k.c1 * k.c2 * k.c2 * e / ((1 - e) * (1 - e));
        break;
      }
      case IdealKind::LogSinh: {
        const Extended s = aux[i];
        tt -= k.c1 * k.c2 * k.c2 / (s * s);
        break;
      }
      case IdealKind::LogCosh: {
        const Extended c = aux[i];
        tt += k.c1 * k.c2 * k.c2 / (c * c);
        break;
      }
    }
  }
  return tt;
}

// Powers of one variable for one evaluation: whole exponents from a table,
// real ones from one logarithm, exp(-g x^l) computed once per (g, l).
class Powers {
 public:
  explicit Powers(Extended x) : x_(x), ln_(x > 0 ? std::log(x) : 0) {
    table_[0] = 1;
    for (int k = 1; k < TableSize; ++k) table_[k] = table_[k - 1] * x;
  }
  Extended operator()(Extended e) const {
    const long k = static_cast<long>(e);
    if (k == e) {
      if (k >= 0 && k < TableSize) return table_[k];
      if (k < 0 && -k < TableSize) return 1 / table_[-k];
      return Pow(x_, e);
    }
    if (x_ > 0) return KernelExp(e * ln_);
    return x_ == 0 && e > 0 ? 0 : std::nanl("");
  }
  Extended C(Extended c, Extended e) const { return c == 0 ? 0 : c * (*this)(e); }
  Extended ExpTerm(Extended g, Extended l) {
    for (int i = 0; i < nExp_; ++i)
      if (expG_[i] == g && expL_[i] == l) return expV_[i];
    const Extended v = KernelExp(-g * (*this)(l));
    if (nExp_ < MaxExp) {
      expG_[nExp_] = g;
      expL_[nExp_] = l;
      expV_[nExp_++] = v;
    }
    return v;
  }

 private:
  static constexpr int TableSize = 64;
  static constexpr int MaxExp = 8;
  Extended x_, ln_;
  Extended table_[TableSize];
  Extended expG_[MaxExp], expL_[MaxExp], expV_[MaxExp];
  int nExp_ = 0;
};

struct Factor {
  Extended v, v1, v2;
};

// f(x) = x^p exp(-g x^l - a (x - e)^2) with its first and second derivative.
Factor FactorOf(Powers& X, Extended x, Extended p, Extended g, Extended l, Extended a, Extended e) {
  Extended E = 1, q = 0, q1 = 0;
  if (g != 0) {
    E = X.ExpTerm(g, l);
    q -= X.C(g * l, l - 1);
    q1 -= X.C(g * l * (l - 1), l - 2);
  }
  if (a != 0) {
    const Extended dx = x - e;
    E *= KernelExp(-a * dx * dx);
    q -= 2 * a * dx;
    q1 -= 2 * a;
  }
  const Extended xp = X(p);
  // p x^(p-1) and p (p-1) x^(p-2); at x = 0 from their own powers.
  const Extended xp1 = x != 0 ? p * xp / x : X.C(p, p - 1);
  const Extended xp2 = x != 0 ? p * (p - 1) * xp / (x * x) : X.C(p * (p - 1), p - 2);
  return {xp * E, E * (xp1 + xp * q), E * (xp2 + 2 * xp1 * q + xp * (q * q + q1))};
}

// q^e for q >= 0 from its logarithm; 0 for q = 0 and e > 0.
Extended QPow(Extended q, Extended lnq, Extended e) {
  if (q > 0) return KernelExp(e * lnq);
  return e > 0 ? 0 : (e == 0 ? 1 : std::nanl(""));
}

// Adds the values of need (HelmholtzNeed bits) to r; the others are left.
// Every value is formed by the same expressions whatever else is asked.
void AddNonAnalytic(const NonAnalyticTerm& k, Extended tau, Extended delta, HelmholtzDerivs& r,
                    unsigned need = NeedAll) {
  // Which parts of Delta^b and psi the values asked for use.
  const bool wantD = need & (NeedD | NeedDD | NeedDT), wantDD = need & NeedDD;
  const bool wantT = need & (NeedT | NeedTT | NeedDT), wantTT = need & NeedTT;
  const bool second = need & (NeedDD | NeedTT | NeedDT);
  const Extended dm1 = delta - 1, tm1 = tau - 1;
  const Extended q = dm1 * dm1;
  const Extended lnq = q > 0 ? std::log(q) : 0;
  const Extended ib = 1 / (2 * k.beta);
  const Extended qib = QPow(q, lnq, ib);
  const Extended qib1 = wantD ? QPow(q, lnq, ib - 1) : 0;  // q^(1/(2 beta) - 1)
  const Extended qa = QPow(q, lnq, k.a);
  const Extended qa1 = wantD ? QPow(q, lnq, k.a - 1) : 0;
  const Extended theta = (1 - tau) + k.A * qib;
  const Extended Delta = theta * theta + k.B * qa;
  // Delta_delta / (delta - 1), so that delta = 1 needs no division.
  const Extended K = wantD ? k.A * theta * (2 / k.beta) * qib1 + 2 * k.B * k.a * qa1 : 0;
  const Extended Dd = dm1 * K;
  const Extended Ddd = wantDD ? K + 4 * k.B * k.a * (k.a - 1) * qa1 +
                                    2 * k.A * k.A / (k.beta * k.beta) * QPow(q, lnq, 2 * ib - 1) +
                                    k.A * theta * (4 / k.beta) * (ib - 1) * qib1
                              : 0;
  const Extended b = k.b;
  const Extended Db = Delta > 0 ? KernelExp(b * std::log(Delta)) : 0;
  const Extended Db1 = Delta == 0 ? 0 : Db / Delta;
  const Extended Db2 = !second || Delta == 0 ? 0 : Db1 / Delta;
  const Extended Dbd = b * Db1 * Dd;
  const Extended ex = -k.C * q - k.D * tm1 * tm1;
  const Extended psi = ex < -700 ? 0 : KernelExp(ex);
  const Extended psd = -2 * k.C * dm1 * psi;
  const Extended pst = -2 * k.D * tm1 * psi;
  const Extended Dbt = wantT ? -2 * theta * b * Db1 : 0;
  const Extended n = k.n;
  if (need & NeedPhi) r.phi += n * Db * delta * psi;
  if (need & NeedD) r.d += n * (Db * (psi + delta * psd) + Dbd * delta * psi);
  if (need & NeedDD) {
    const Extended Dbdd = b * (Db1 * Ddd + (b - 1) * Db2 * Dd * Dd);
    const Extended psdd = (2 * k.C * q - 1) * 2 * k.C * psi;
    r.dd += n * (Db * (2 * psd + delta * psdd) + 2 * Dbd * (psi + delta * psd) + Dbdd * delta * psi);
  }
  if (need & NeedT) r.t += n * delta * (Dbt * psi + Db * pst);
  if (wantTT) {
    const Extended Dbtt = 2 * b * Db1 + 4 * theta * theta * b * (b - 1) * Db2;
    const Extended pstt = (2 * k.D * tm1 * tm1 - 1) * 2 * k.D * psi;
    r.tt += n * delta * (Dbtt * psi + 2 * Dbt * pst + Db * pstt);
  }
  if (need & NeedDT) {
    const Extended Dbdt = -k.A * b * (2 / k.beta) * Db1 * dm1 * qib1 - 2 * theta * b * (b - 1) * Db2 * Dd;
    const Extended psdt = 4 * k.C * k.D * dm1 * tm1 * psi;
    r.dt += n * (Db * (pst + delta * psdt) + delta * Dbd * pst + Dbt * (psi + delta * psd) + Dbdt * delta * psi);
  }
}

}  // namespace

HelmholtzDerivs EvaluateResidual(const HelmholtzResidualModel& model, Extended tau, Extended delta) {
  HelmholtzDerivs r;
  Powers D(delta), T(tau);
  for (const HelmholtzTerm& k : model.Terms) {
    const Factor A = FactorOf(D, delta, k.d, k.g, k.l, k.alpha, k.eps);
    const Factor B = FactorOf(T, tau, k.t, k.h, k.m, k.beta, k.gamma);
    r.phi += k.n * A.v * B.v;
    r.d += k.n * A.v1 * B.v;
    r.dd += k.n * A.v2 * B.v;
    r.t += k.n * A.v * B.v1;
    r.tt += k.n * A.v * B.v2;
    r.dt += k.n * A.v1 * B.v1;
  }
  for (const NonAnalyticTerm& k : model.NonAnalytic) AddNonAnalytic(k, tau, delta, r);
  return r;
}

HelmholtzDerivs EvaluateIdeal(const HelmholtzIdealModel& model, Extended tau, Extended delta) {
  HelmholtzDerivs r;
  std::vector<Extended> phi(model.Terms.size()), aux(model.Terms.size());
  LogOf lt(tau);
  IdealPhiT(model, lt, phi.data(), aux.data(), r.t);
  r.tt = IdealTT(model, lt, aux.data());
  r.phi = std::log(delta);
  r.d = 1 / delta;
  r.dd = -1 / (delta * delta);
  for (Extended p : phi) r.phi += p;
  return r;
}

// ---- the evaluator ----------------------------------------------------------------------------

namespace {

// An exponent as Powers takes it: a whole one below 64 in magnitude from the
// table, any other by Pow or the logarithm.
struct Exponent {
  Extended e = 0;
  int k = 0;  // |k| < 64 when table
  bool table = false;
};

Exponent ExponentOf(Extended e) {
  Exponent x;
  x.e = e;
  const long k = static_cast<long>(e);
  if (k == e && k > -64 && k < 64) {
    x.k = static_cast<int>(k);
    x.table = true;
  }
  return x;
}

// A factor x^p exp(-g x^l - a (x - e)^2) with the constants its derivatives
// use, each formed as FactorOf forms it.
struct FactorConst {
  Extended p, g, l, a, e;
  Extended gl, gll, pp1;
  Exponent xp, xlm1, xlm2, xpm1, xpm2;
  int exp;  // index of exp(-g x^l) among the side's distinct (g, l); -1 for g = 0
  bool hasG, hasA;  // g != 0, a != 0
  bool hasGl;       // g l != 0
};

// Equal to the bit, a zero's sign included.
bool Same(Extended a, Extended b) { return a == b && std::signbit(a) == std::signbit(b); }

// A factor whose values come from the power table alone: a whole exponent
// p >= 0, no Gaussian part, and either no exponential or exp(-g x^l) with
// whole l >= 1. Its values need no tests; each is formed as FactorOf forms
// it (a factor without exponential takes E = 1, g l = 0 and x^0, whose
// products leave the same bits).
struct TableFactor {
  Extended p, gl;
  int kp, klm1;  // table indices of x^p and x^(l-1)
  int slot;      // E is the side's exps[slot]: 0 holds 1, k + 1 exp(-g x^l) of (g, l) k
};

// The same as byte offsets into the powers and the exps, for the loops.
struct TableLoad {
  Extended p, gl;
  long kp, klm1, slot;
};

bool FromTable(const FactorConst& f) {
  const bool power = f.xp.table && f.xp.k >= 0 && !f.hasA;
  return power && (!f.hasG || (f.hasGl && f.xlm1.table && f.xlm1.k >= 0));
}

struct SidePlan {
  std::vector<FactorConst> factors;
  std::vector<Extended> expG;
  std::vector<Exponent> expL;
  int maxPower = 0;
  // The first table.size() factors are those the table gives, in this order:
  // the plain ones (no exponential) first, their number in plain.
  std::vector<TableFactor> table;
  std::vector<TableLoad> loads;
  size_t plain = 0;
  // -g and the byte offset of x^l in the powers for each (g, l); -1 when
  // x^l is not in the table.
  struct ExpLoad {
    Extended minusG;
    long offset;
  };
  std::vector<ExpLoad> expLoads;
  bool expsInTable = true;  // every x^l in the powers
  // The sizes of factors, table and expLoads, kept for the fills.
  size_t nFactors = 0, nTable = 0, nExps = 0;

  void Note(const Exponent& x) {
    if (x.table) maxPower = std::max(maxPower, x.k < 0 ? -x.k : x.k);
  }

  int Add(Extended p, Extended g, Extended l, Extended a, Extended e) {
    for (size_t i = 0; i < factors.size(); ++i) {
      const FactorConst& f = factors[i];
      if (Same(f.p, p) && Same(f.g, g) && Same(f.l, l) && Same(f.a, a) && Same(f.e, e)) return static_cast<int>(i);
    }
    FactorConst f{p,
                  g,
                  l,
                  a,
                  e,
                  g * l,
                  g * l * (l - 1),
                  p * (p - 1),
                  ExponentOf(p),
                  ExponentOf(l - 1),
                  ExponentOf(l - 2),
                  ExponentOf(p - 1),
                  ExponentOf(p - 2),
                  -1,
                  g != 0,
                  a != 0,
                  g * l != 0};
    Note(f.xp);
    Note(f.xpm1);
    Note(f.xpm2);
    if (g != 0) {
      Note(f.xlm1);
      Note(f.xlm2);
      for (size_t i = 0; i < expG.size() && f.exp < 0; ++i)
        if (expG[i] == g && expL[i].e == l) f.exp = static_cast<int>(i);
      if (f.exp < 0) {
        f.exp = static_cast<int>(expG.size());
        expG.push_back(g);
        expL.push_back(ExponentOf(l));
        Note(expL.back());
      }
    }
    factors.push_back(f);
    return static_cast<int>(factors.size()) - 1;
  }

  // Puts the table factors first; the result gives each factor's new place.
  std::vector<int> Sort() {
    std::vector<int> order, place(factors.size());
    auto group = [](const FactorConst& f) { return FromTable(f) ? (f.hasG ? 1 : 0) : 2; };
    for (int pass = 0; pass < 3; ++pass)
      for (size_t i = 0; i < factors.size(); ++i)
        if (group(factors[i]) == pass) order.push_back(static_cast<int>(i));
    std::vector<FactorConst> sorted;
    table.clear();
    loads.clear();
    plain = 0;
    constexpr long size = sizeof(Extended);
    for (size_t k = 0; k < order.size(); ++k) {
      const FactorConst& f = factors[order[k]];
      place[order[k]] = static_cast<int>(k);
      sorted.push_back(f);
      if (group(f) == 2) continue;
      const TableFactor t{f.p, f.hasG ? f.gl : Extended(0), f.xp.k, f.hasG ? f.xlm1.k : 0, f.hasG ? f.exp + 1 : 0};
      table.push_back(t);
      loads.push_back({t.p, t.gl, t.kp * size, t.klm1 * size, t.slot * size});
      if (!f.hasG) ++plain;
    }
    factors = std::move(sorted);
    expLoads.clear();
    expsInTable = true;
    for (size_t k = 0; k < expG.size(); ++k) {
      expLoads.push_back({-expG[k], expL[k].table && expL[k].k >= 0 ? expL[k].k * size : -1});
      expsInTable = expsInTable && expLoads.back().offset >= 0;
    }
    nFactors = factors.size();
    nTable = table.size();
    nExps = expLoads.size();
    return place;
  }
};

}  // namespace

struct HelmholtzResidualPlan {
  struct Term {
    Extended n;
    long a, b;  // factors of delta and of tau, as byte offsets into a side's values
  };
  std::vector<Term> terms;
  SidePlan delta, tau;
  std::vector<NonAnalyticTerm> nonAnalytic;
};

namespace {

using Side = HelmholtzEvaluator::Side;

inline Extended At(const Extended* values, long offset) {
  return *reinterpret_cast<const Extended*>(reinterpret_cast<const char*>(values) + offset);
}

// The side's arrays for the plan's factors.
void Prepare(Side& s, const SidePlan& plan) {
  const size_t n = plan.factors.size();
  for (std::vector<Extended>* a : {&s.E, &s.xp, &s.q, &s.xp1, &s.v, &s.v1, &s.v2}) a->assign(n, 0);
  // exps[0] is the E of the factors without exponential: 1 for good.
  s.exps.assign(plan.expG.size() + 1, 0);
  s.exps[0] = 1;
}

inline void Reset(Side& s, const SidePlan& plan, Extended x) {
  s.x = x;
  s.valid = true;
  s.haveLn = false;
  s.level = -1;
  // x^k = x^(k-1) x, one product after the other as Powers forms them: the
  // odd ones first, then four to a pass (none beyond the largest the plan
  // uses, which might overflow where the others do not).
  Extended* w = s.powers;
  const Extended* end = w + plan.maxPower;
  Extended p = 1;
  w[0] = p;
  switch (plan.maxPower & 3) {
    case 3:
      *++w = p = p * x;
      [[fallthrough]];
    case 2:
      *++w = p = p * x;
      [[fallthrough]];
    case 1:
      *++w = p = p * x;
  }
  for (; w < end; w += 4) {
    w[1] = p = p * x;
    w[2] = p = p * x;
    w[3] = p = p * x;
    w[4] = p = p * x;
  }
}

// x^e as Powers gives it, for an exponent not in the table.
Extended OtherPower(Side& s, Extended e) {
  if (static_cast<long>(e) == e) return Pow(s.x, e);
  if (s.x > 0) {
    if (!s.haveLn) {
      s.ln = std::log(s.x);
      s.haveLn = true;
    }
    return KernelExp(e * s.ln);
  }
  return s.x == 0 && e > 0 ? 0 : std::nanl("");
}

inline Extended PowerOf(Side& s, const Exponent& x) {
  if (x.table) return x.k >= 0 ? s.powers[x.k] : 1 / s.powers[-x.k];
  return OtherPower(s, x.e);
}

inline Extended CPowerOf(Side& s, Extended c, const Exponent& e) { return c == 0 ? 0 : c * PowerOf(s, e); }

// The values of a factor, each formed as FactorOf forms it: from E and x^p
// the first level (q, p x^(p-1) and the first derivative), from those the
// second derivative.
struct First {
  Extended q, xp1, v1;
};

[[gnu::always_inline]] inline First FirstOf(Side& s, const FactorConst& c, Extended E, Extended xp, Extended x,
                                            bool nonzero) {
  Extended q = 0;
  if (c.hasGl) q -= c.gl * PowerOf(s, c.xlm1);
  if (c.hasA) {
    const Extended dx = x - c.e;
    q -= 2 * c.a * dx;
  }
  const Extended xp1 = nonzero ? c.p * xp / x : CPowerOf(s, c.p, c.xpm1);
  return {q, xp1, E * (xp1 + xp * q)};
}

inline Extended SecondOf(Side& s, const FactorConst& c, Extended E, Extended xp, const First& f, Extended x,
                         bool nonzero) {
  Extended q1 = 0;
  if (c.hasG) q1 -= CPowerOf(s, c.gll, c.xlm2);
  if (c.hasA) q1 -= 2 * c.a;
  const Extended xp2 = nonzero ? c.pp1 * xp / (x * x) : CPowerOf(s, c.pp1, c.xpm2);
  return E * (xp2 + 2 * f.xp1 * f.q + xp * (f.q * f.q + q1));
}

// The table factors' values and (with firsts) first derivatives at x != 0;
// finite when x > 0 and its largest power is finite.
template <bool values, bool firsts, bool finite = false>
[[gnu::always_inline]] inline void FillTable(Side& s, const SidePlan& plan, Extended x) {
  const Extended* pw = s.powers;
  const Extended* ex = s.exps.data();
  Extended* V = s.v.data();
  Extended* V1 = s.v1.data();
  const TableLoad* c = plan.loads.data();
  // Without exponential E is 1 and q is +0: E's products leave the bits,
  // xp q does not (its sign, or a NaN for an infinite power) but where
  // finite holds: then it is +0 and p x^p / x is not -0.
  const TableLoad* end = c + plan.plain;
  for (; c < end; ++c, ++V, ++V1) {
    const Extended xp = At(pw, c->kp);
    if constexpr (values) *V = xp;
    if constexpr (firsts && finite) *V1 = c->p * xp / x;
    if constexpr (firsts && !finite) *V1 = c->p * xp / x + xp * Extended(0);
  }
  for (end = plan.loads.data() + plan.nTable; c < end; ++c, ++V, ++V1) {
    const Extended e = At(ex, c->slot), xp = At(pw, c->kp);
    if constexpr (values) *V = xp * e;
    if constexpr (firsts) {
      Extended q = 0;
      q -= c->gl * At(pw, c->klm1);
      const Extended xp1 = c->p * xp / x;
      *V1 = e * (xp1 + xp * q);
    }
  }
}

// exp(-g x^l) for each (g, l) of the plan, some x^l not in the table.
[[gnu::noinline]] void FillOtherExps(Side& s, const SidePlan& plan) {
  const Extended* pw = s.powers;
  Extended* ex = s.exps.data();
  for (size_t k = 0; k < plan.nExps; ++k) {
    const SidePlan::ExpLoad& e = plan.expLoads[k];
    ex[k + 1] = KernelExp(e.minusG * (e.offset >= 0 ? At(pw, e.offset) : PowerOf(s, plan.expL[k])));
  }
}

// exp(-g x^l) for each (g, l) of the plan, after the 1 for the factors
// without (set once by Prepare).
inline void FillExps(Side& s, const SidePlan& plan) {
  Extended* ex = s.exps.data();
  if (!plan.expsInTable) return FillOtherExps(s, plan);
  const Extended* pw = s.powers;
  const SidePlan::ExpLoad* e = plan.expLoads.data();
  const SidePlan::ExpLoad* end = e + plan.nExps;
  for (++ex; e < end; ++e, ++ex) *ex = KernelExp(e->minusG * At(pw, e->offset));
}

// The factors from nt on at a new point: E, x^p and (with values) the value;
// with first also q, p x^(p-1) and the first derivative.
template <bool values>
void FillOthers(Side& s, const SidePlan& plan, size_t nt, bool first) {
  const Extended x = s.x;
  const bool nonzero = x != 0;
  const Extended* ex = s.exps.data();
  const size_t n = plan.nFactors;
  for (size_t i = nt; i < n; ++i) {
    const FactorConst& c = plan.factors[i];
    Extended E = 1;
    if (c.hasG) E = ex[c.exp + 1];
    if (c.hasA) {
      const Extended dx = x - c.e;
      E *= KernelExp(-c.a * dx * dx);
    }
    const Extended xp = PowerOf(s, c.xp);
    s.E[i] = E;
    s.xp[i] = xp;
    if constexpr (values) s.v[i] = xp * E;
    if (first) {
      const First f = FirstOf(s, c, E, xp, x, nonzero);
      s.q[i] = f.q;
      s.xp1[i] = f.xp1;
      s.v1[i] = f.v1;
    }
  }
}

// Every factor's values up to level (0: v, 1: v1, 2: v2). At x != 0 the
// table factors keep only these: E and x^p come back from the side's exps
// and powers when a later level needs them. The others keep E, x^p, q and
// p x^(p-1).
void Fill(Side& s, const SidePlan& plan, int level) {
  const Extended x = s.x;
  const bool nonzero = x != 0;
  const size_t n = plan.nFactors;
  const size_t nt = nonzero ? plan.nTable : 0;
  const Extended* pw = s.powers;
  const Extended* ex = s.exps.data();
  Extended* V1 = s.v1.data();
  const TableFactor* tf = plan.table.data();
  if (s.level < 0) {
    FillExps(s, plan);
    // A new point asked for first derivatives gets both levels in one pass
    // over the factors.
    const bool first = level >= 1;
    if (nt > 0) {
      if (first)
        FillTable<true, true>(s, plan, x);
      else
        FillTable<true, false>(s, plan, x);
    }
    FillOthers<true>(s, plan, nt, first);
    s.level = first ? 1 : 0;
    s.values = true;
  }
  auto Eof = [&](size_t i) { return i < nt ? ex[tf[i].slot] : s.E[i]; };
  auto XPof = [&](size_t i) { return i < nt ? pw[tf[i].kp] : s.xp[i]; };
  if (level >= 1 && s.level < 1) {
    if (nt > 0) FillTable<false, true>(s, plan, x);
    for (size_t i = nt; i < n; ++i) {
      const First f = FirstOf(s, plan.factors[i], s.E[i], s.xp[i], x, nonzero);
      s.q[i] = f.q;
      s.xp1[i] = f.xp1;
      V1[i] = f.v1;
    }
    s.level = 1;
  }
  if (level >= 2 && s.level < 2) {
    for (size_t i = 0; i < n; ++i) {
      const FactorConst& c = plan.factors[i];
      const Extended E = Eof(i), xp = XPof(i);
      const First f = i < nt ? FirstOf(s, c, E, xp, x, nonzero) : First{s.q[i], s.xp1[i], V1[i]};
      s.v2[i] = SecondOf(s, c, E, xp, f, x, nonzero);
    }
    s.level = 2;
  }
}

// A new point x != 0 asked for first derivatives alone (the density
// searches): the values wait for FillValues.
void FillFirsts(Side& s, const SidePlan& plan) {
  FillExps(s, plan);
  const size_t nt = plan.nTable;
  const Extended x = s.x;
  if (nt > 0) {
    if (x > 0 && std::isfinite(s.powers[plan.maxPower]))
      FillTable<false, true, true>(s, plan, x);
    else
      FillTable<false, true>(s, plan, x);
  }
  FillOthers<false>(s, plan, nt, true);
  s.level = 1;
  s.values = false;
}

// The values FillFirsts left, as the first pass forms them.
void FillValues(Side& s, const SidePlan& plan) {
  const size_t n = plan.nFactors, nt = plan.nTable;
  if (nt > 0) FillTable<true, false>(s, plan, s.x);
  for (size_t i = nt; i < n; ++i) s.v[i] = s.xp[i] * s.E[i];
  s.values = true;
}

std::shared_ptr<const HelmholtzResidualPlan> PlanOf(const HelmholtzResidualModel& m) {
  auto plan = std::make_shared<HelmholtzResidualPlan>();
  for (const HelmholtzTerm& k : m.Terms)
    plan->terms.push_back({k.n, plan->delta.Add(k.d, k.g, k.l, k.alpha, k.eps),
                           plan->tau.Add(k.t, k.h, k.m, k.beta, k.gamma)});
  plan->nonAnalytic = m.NonAnalytic;
  const std::vector<int> a = plan->delta.Sort(), b = plan->tau.Sort();
  for (HelmholtzResidualPlan::Term& t : plan->terms) {
    t.a = a[t.a] * static_cast<long>(sizeof(Extended));
    t.b = b[t.b] * static_cast<long>(sizeof(Extended));
  }
  return plan;
}

// The sum over the terms of n A B, term by term from zero.
[[gnu::noinline]] Extended SumTerms(const std::vector<HelmholtzResidualPlan::Term>& terms, const Extended* A,
                                    const Extended* B) {
  const HelmholtzResidualPlan::Term* k = terms.data();
  const HelmholtzResidualPlan::Term* end = k + terms.size();
  Extended r = 0;
  for (; k + 3 < end; k += 4) {
    r += k[0].n * At(A, k[0].a) * At(B, k[0].b);
    r += k[1].n * At(A, k[1].a) * At(B, k[1].b);
    r += k[2].n * At(A, k[2].a) * At(B, k[2].b);
    r += k[3].n * At(A, k[3].a) * At(B, k[3].b);
  }
  for (; k < end; ++k) r += k->n * At(A, k->a) * At(B, k->b);
  return r;
}

// The sums of n A B (phi) and n A B1 (t) in one pass, each as SumTerms
// forms it: n A once for both.
void SumPhiT(const std::vector<HelmholtzResidualPlan::Term>& terms, const Extended* A, const Extended* B,
             const Extended* B1, Extended& phi, Extended& t) {
  Extended r = 0, r1 = 0;
  for (const HelmholtzResidualPlan::Term& k : terms) {
    const Extended nA = k.n * At(A, k.a);
    r += nA * At(B, k.b);
    r1 += nA * At(B1, k.b);
  }
  phi = r;
  t = r1;
}

// The same with the tau values in place beside n (the density searches at
// one tau): each term n A B as SumTerms forms it.
Extended SumSearch(const HelmholtzEvaluator::SearchTerm* k, const HelmholtzEvaluator::SearchTerm* end,
                   const Extended* A) {
  Extended r = 0;
  for (; k + 3 < end; k += 4) {
    r += k[0].n * At(A, k[0].a) * k[0].b;
    r += k[1].n * At(A, k[1].a) * k[1].b;
    r += k[2].n * At(A, k[2].a) * k[2].b;
    r += k[3].n * At(A, k[3].a) * k[3].b;
  }
  for (; k < end; ++k) r += k->n * At(A, k->a) * k->b;
  return r;
}

// Levels of the delta and tau factors each value needs.
int DeltaLevel(unsigned need) {
  if (need & NeedDD) return 2;
  if (need & (NeedD | NeedDT)) return 1;
  return 0;
}
int TauLevel(unsigned need) {
  if (need & NeedTT) return 2;
  if (need & (NeedT | NeedDT)) return 1;
  return 0;
}

}  // namespace

HelmholtzEvaluator::HelmholtzEvaluator(const HelmholtzResidualModel* res, const HelmholtzIdealModel* id)
    : res_(res), id_(id) {}

const HelmholtzDerivs& HelmholtzEvaluator::Search(Extended delta) {
  ++HelmholtzResidualEvaluations;
  const HelmholtzResidualPlan& plan = *plan_;
  if (!searchReady_) {
    for (size_t k = 0; k < plan.terms.size(); ++k)
      search_[k] = {plan.terms[k].n, At(tau_.v.data(), plan.terms[k].b), plan.terms[k].a};
    searchReady_ = true;
  }
  Reset(delta_, plan.delta, delta);
  if (delta != 0)
    FillFirsts(delta_, plan.delta);
  else
    Fill(delta_, plan.delta, 1);
  lastRes_.d = SumSearch(search_.data(), std::to_address(search_.end()), delta_.v1.data());
  resHave_ = NeedD;
  return lastRes_;
}

const HelmholtzDerivs& HelmholtzEvaluator::General(Extended tau, Extended delta, unsigned need) {
  ++HelmholtzResidualEvaluations;
  if (!res_) {
    lastRes_ = HelmholtzDerivs{};
    return lastRes_;
  }
  if (!plan_) {
    plan_ = PlanOf(*res_);
    Prepare(delta_, plan_->delta);
    Prepare(tau_, plan_->tau);
    search_.resize(plan_->terms.size());
  }
  const HelmholtzResidualPlan& plan = *plan_;
  if (!delta_.valid || delta != delta_.x) {
    Reset(delta_, plan.delta, delta);
    resHave_ = 0;
  }
  if (!tau_.valid || tau != tau_.x) {
    Reset(tau_, plan.tau, tau);
    if (idTauValid_ && idTauOnly_ == tau && idHaveLn_) {
      tau_.ln = idLn_;
      tau_.haveLn = true;
    }
    searchTau_ = searchReady_ = false;
    resHave_ = 0;
  }
  if (resHave_ == 0) nonAnalyticValid_ = false;
  const unsigned missing = need & NeedAll & ~resHave_;
  if (missing == 0) return lastRes_;

  const int la = DeltaLevel(missing), lb = TauLevel(missing);
  if (delta_.level < la) Fill(delta_, plan.delta, la);
  if (tau_.level < lb) Fill(tau_, plan.tau, lb);
  if (!delta_.values && (missing & (NeedPhi | NeedT | NeedTT))) FillValues(delta_, plan.delta);
  // Both sides are there now: a search at this tau may go by Search.
  searchTau_ = plan.nonAnalytic.empty();

  // The non-analytic contributions of the values missing, each from zero as
  // EvaluateResidual forms it.
  if (!plan.nonAnalytic.empty()) {
    if (!nonAnalyticValid_) {
      nonAnalytic_.assign(plan.nonAnalytic.size(), HelmholtzDerivs{});
      nonAnalyticValid_ = true;
    }
    for (size_t i = 0; i < plan.nonAnalytic.size(); ++i)
      AddNonAnalytic(plan.nonAnalytic[i], tau_.x, delta_.x, nonAnalytic_[i], missing);
  }

  // Each value summed term by term and then the non-analytic terms, as in
  // EvaluateResidual.
  auto finish = [&](Extended r, Extended HelmholtzDerivs::*out) {
    for (const HelmholtzDerivs& c : nonAnalytic_) r += c.*out;
    lastRes_.*out = r;
  };
  // A state asks for phi with t: phi comes with t at little more.
  const bool phiWithT = (missing & NeedT) && !(resHave_ & NeedPhi) && plan.nonAnalytic.empty();
  if (phiWithT) SumPhiT(plan.terms, delta_.v.data(), tau_.v.data(), tau_.v1.data(), lastRes_.phi, lastRes_.t);
  const unsigned summed = phiWithT ? NeedPhi | NeedT : 0;
  auto sum = [&](unsigned bit, Extended HelmholtzDerivs::*out, const std::vector<Extended>& a,
                 const std::vector<Extended>& b) {
    if (!(missing & bit) || (summed & bit)) return;
    finish(SumTerms(plan.terms, a.data(), b.data()), out);
  };
  sum(NeedPhi, &HelmholtzDerivs::phi, delta_.v, tau_.v);
  sum(NeedD, &HelmholtzDerivs::d, delta_.v1, tau_.v);
  sum(NeedDD, &HelmholtzDerivs::dd, delta_.v2, tau_.v);
  sum(NeedT, &HelmholtzDerivs::t, delta_.v, tau_.v1);
  sum(NeedTT, &HelmholtzDerivs::tt, delta_.v, tau_.v2);
  sum(NeedDT, &HelmholtzDerivs::dt, delta_.v1, tau_.v1);
  resHave_ |= missing | summed;
  return lastRes_;
}

const HelmholtzDerivs& HelmholtzEvaluator::Ideal(Extended tau, Extended delta, bool tt) {
  if (idValid_ && tau == idTau_ && delta == idDelta_ && (idTTValid_ || !tt)) return lastId_;
  if (!id_) {
    idTau_ = tau;
    idDelta_ = delta;
    idValid_ = true;
    lastId_ = HelmholtzDerivs{};
    return lastId_;
  }
  // The tau-only parts, as EvaluateIdeal forms them: t and tt whole, phi
  // term by term (its sum starts from ln delta); tt only once asked.
  if (!idTauValid_ || tau != idTauOnly_) {
    idPhiTerms_.resize(id_->Terms.size());
    idAux_.resize(id_->Terms.size());
    // ln tau as the residual's tau side took it, when it has.
    const bool shared = tau_.valid && tau_.x == tau && tau_.haveLn;
    LogOf lt(tau, shared ? tau_.ln : 0, shared);
    IdealPhiT(*id_, lt, idPhiTerms_.data(), idAux_.data(), idT_);
    idTauOnly_ = tau;
    idTauValid_ = true;
    idTTValid_ = false;
    idHaveLn_ = lt.Have();
    idLn_ = lt.Ln();
  }
  if (tt && !idTTValid_) {
    LogOf lt(tau, idLn_, idHaveLn_);
    idTT_ = IdealTT(*id_, lt, idAux_.data());
    idTTValid_ = true;
  }
  if (!idValid_ || tau != idTau_ || delta != idDelta_) {
    HelmholtzDerivs r;
    r.phi = std::log(delta);
    r.d = 1 / delta;
    r.dd = -1 / (delta * delta);
    for (Extended phi : idPhiTerms_) r.phi += phi;
    r.t = idT_;
    lastId_ = r;
    idTau_ = tau;
    idDelta_ = delta;
    idValid_ = true;
  }
  lastId_.tt = idTTValid_ ? idTT_ : 0;
  return lastId_;
}
