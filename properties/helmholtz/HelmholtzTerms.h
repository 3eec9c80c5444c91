// Reduced Helmholtz energy of a fluid as data: a residual part made of term
// blocks and an ideal-gas part made of a list of kinds, each evaluated in one
// pass with every first and second derivative. Nothing is divided by delta,
// so a zero density evaluates like any other.
#pragma once

#include <memory>
#include <vector>

#include "core/Types.h"

// phi and its derivatives by delta (d), tau (t) and both.
struct HelmholtzDerivs {
  Extended phi = 0, d = 0, dd = 0, t = 0, tt = 0, dt = 0;
};

// One residual term that factors into a delta part and a tau part:
//   n * delta^d * exp(-g delta^l - alpha (delta - eps)^2)
//     * tau^t * exp(-h tau^m - beta (tau - gamma)^2)
// Power terms leave g, h, alpha, beta at 0; exponential terms set g and l;
// double-exponential terms also h and m; Gaussian terms alpha, eps, beta, gamma.
struct HelmholtzTerm {
  Extended n = 0;
  Extended d = 0, t = 0;
  Extended g = 0, l = 0;
  Extended h = 0, m = 0;
  Extended alpha = 0, eps = 0, beta = 0, gamma = 0;
};

// The non-analytic term of the water formulation near the critical point:
//   n * Delta^b * delta * psi, psi = exp(-C (delta-1)^2 - D (tau-1)^2),
//   theta = (1 - tau) + A ((delta-1)^2)^(1/(2 beta)),
//   Delta = theta^2 + B ((delta-1)^2)^a.
struct NonAnalyticTerm {
  Extended n = 0, a = 0, b = 0, B = 0, C = 0, D = 0, A = 0, beta = 0;
};

// Kinds of ideal-gas terms (phi° besides ln delta, which every fluid has).
enum class IdealKind {
  Lead,            // a1 + a2 tau (c1 = a1, c2 = a2)
  LogTau,          // c1 ln tau
  PowerTau,        // c1 tau^c2
  PlanckEinstein,  // c1 ln(1 - exp(-c2 tau))
  LogSinh,         // c1 ln|sinh(c2 tau)|
  LogCosh,         // c1 ln cosh(c2 tau)
};

struct IdealTerm {
  IdealKind kind = IdealKind::Lead;
  Extended c1 = 0, c2 = 0;
};

struct HelmholtzResidualModel {
  std::vector<HelmholtzTerm> Terms;
  std::vector<NonAnalyticTerm> NonAnalytic;
};

struct HelmholtzIdealModel {
  std::vector<IdealTerm> Terms;
};

// The values of HelmholtzDerivs as bits, for asking only some of them.
enum HelmholtzNeed : unsigned {
  NeedPhi = 1,
  NeedD = 2,
  NeedDD = 4,
  NeedT = 8,
  NeedTT = 16,
  NeedDT = 32,
  NeedAll = 63,
};

// The residual part at (tau, delta): all six values.
HelmholtzDerivs EvaluateResidual(const HelmholtzResidualModel& model, Extended tau, Extended delta);
// The ideal-gas part at (tau, delta): phi, d, dd (of ln delta) and t, tt; dt is 0.
HelmholtzDerivs EvaluateIdeal(const HelmholtzIdealModel& model, Extended tau, Extended delta);

struct HelmholtzResidualPlan;

// A model with its recent work kept. The residual terms factor into a delta
// part and a tau part; each part is kept while its variable stays, so the
// density searches at one temperature pay for the delta parts only, and a
// value asked for later at the same point reuses the parts already there.
// Each value is summed as EvaluateResidual sums it, to the same bits.
class HelmholtzEvaluator {
 public:
  explicit HelmholtzEvaluator(const HelmholtzResidualModel* res = nullptr, const HelmholtzIdealModel* id = nullptr);
  // At least the values of need (HelmholtzNeed bits) are those at (tau, delta).
  // The model is read once, at the first call: it must not change after.
  const HelmholtzDerivs& Residual(Extended tau, Extended delta, unsigned need = NeedAll) {
    // The density searches: phi_delta alone at a new delta, tau kept.
    if (need == NeedD && searchTau_ && tau == tau_.x && delta != delta_.x) return Search(delta);
    return General(tau, delta, need);
  }
  // Without tt, tt is 0 unless asked before at this tau.
  const HelmholtzDerivs& Ideal(Extended tau, Extended delta, bool tt = true);

  // One variable's factors at its present value, all filled to one level
  // (-1 none, 0 the values, 1 also the first derivatives, 2 also the second).
  struct Side {
    Extended x = 0, ln = 0;
    bool valid = false, haveLn = false;
    int level = -1;
    bool values = false;  // v filled (a search may fill v1 alone)
    Extended powers[64] = {};  // x^k up to the plan's largest whole exponent
    std::vector<Extended> exps;  // 1, then exp(-g x^l) per distinct (g, l)
    std::vector<Extended> E, xp, q, xp1, v, v1, v2;
  };
  // A term as the density searches sum it: n, its tau factor's value and
  // the byte offset of its delta factor.
  struct SearchTerm {
    Extended n, b;
    long a;
  };

 private:
  const HelmholtzDerivs& Search(Extended delta);
  const HelmholtzDerivs& General(Extended tau, Extended delta, unsigned need);

  const HelmholtzResidualModel* res_;
  const HelmholtzIdealModel* id_;
  std::shared_ptr<const HelmholtzResidualPlan> plan_;
  Side delta_, tau_;
  // phi_delta at a new delta goes by Search once both sides are filled at
  // tau_.x (searchTau_), with the terms' tau values in search_ once searchReady_.
  std::vector<SearchTerm> search_;
  bool searchTau_ = false, searchReady_ = false;
  HelmholtzDerivs lastRes_, lastId_;
  // Contributions of the non-analytic terms at the point, once computed.
  std::vector<HelmholtzDerivs> nonAnalytic_;
  bool nonAnalyticValid_ = false;
  unsigned resHave_ = 0;
  Extended idTau_ = -1, idDelta_ = -1;
  bool idValid_ = false;
  // The ideal part's tau-only values at idTauOnly_: t, tt (once idTTValid_),
  // each term's phi and what its tt takes from its t.
  Extended idTauOnly_ = -1, idT_ = 0, idTT_ = 0, idLn_ = 0;
  std::vector<Extended> idPhiTerms_, idAux_;
  bool idTauValid_ = false, idTTValid_ = false, idHaveLn_ = false;
};
