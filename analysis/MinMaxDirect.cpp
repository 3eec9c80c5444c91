// The DIRECT global min/max method: the box of the bounds scaled to the unit
// cube, rectangles sampled at their centres and the potentially optimal ones
// trisected along their longest sides.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "analysis/MinMaxRun.h"
#include "core/ErrorState.h"
#include "core/Messages.h"

namespace {

// Bounds both the cut count of a side and the level index, so the tables over either have MaxLevel
// + 1 entries.
constexpr Integer MaxLevel = 600;
constexpr Extended InfeasibleValue = 1E+6L;

enum class DivideResult { Done, ChainEmpty, LevelsFull };

// Rectangles are numbered records in parallel arrays; number 0 is no rectangle and serves as the
// end mark of every chain. Each level has a list sorted by ascending value, so its head is the
// best rectangle of that size. Search picks among the heads, Divide takes new records from the
// free chain and puts the parts back into the lists.
class DirectSearch {
 public:
  DirectSearch(TMinMaxRun& run, Integer n) : Run(run), N(n) {}

  void Search(MinMaxVector& x, Extended& fmin, Integer& endCode);

 private:
  TMinMaxRun& Run;
  Integer N;
  Integer M = 0;  // the function-call budget
  std::vector<Extended> L, W;  // lower bounds and widths, 1..n
  // Rectangles 1..M+100.
  std::vector<Extended> Centre;  // (r * n + i - 1)
  // How often each side was cut in three, laid out like Centre; a side cut k times has length 3^-k
  // of the unit cube.
  std::vector<Integer> Counts;
  // Status is 0 for a centre with a value of its own, 2 for an infeasible one and 1 for an
  // infeasible one whose value was borrowed from a feasible centre nearby.
  std::vector<Extended> Value, Status;
  // One link array serves both the free chain and the level lists, so a record may be in only one
  // of them at a time.
  std::vector<Integer> Next;
  std::vector<Integer> ListedAt;  // level list holding the rectangle, NotListed when none
  static constexpr Integer NotListed = -2;
  // Third[k] is the length of a side cut k times, Size[level] half the diagonal of a rectangle of
  // that level.
  std::vector<Extended> Third, Size;
  Integer SizeTop = 0;  // highest level with a size entry
  std::vector<Integer> Head;  // level + 1
  Integer FreeHead = 0;
  Integer Used = 0;  // highest rectangle taken
  Extended Fmin = 0, Fmax = 0;
  Integer MinPos = 1;
  Boolean NoFeasible = true, InfeasibleSeen = false;
  Integer Evaluations = 0;  // N of the method
  Integer LastImprovement = 0;
  Extended Epsilon = 1E-4L;

  Extended& C(Integer r, Integer i) { return Centre[static_cast<std::size_t>(r) * N + i - 1]; }
  Integer& K(Integer r, Integer i) { return Counts[static_cast<std::size_t>(r) * N + i - 1]; }
  // The smallest count belongs to the longest sides, the ones Divide cuts.
  Integer SmallestCount(Integer r) {
    Integer k = K(r, 1);
    for (Integer i = 2; i <= N; ++i) k = std::min(k, K(r, i));
    return k;
  }
  // The level is N times the smallest count plus the number of sides already cut once more. This
  // needs counts that differ by at most one, which Divide keeps by cutting just the longest sides.
  // For N = 3, counts (1,0,0) give k = 0, p = 1 and level 1; counts (0,1,1) give p = 1 and level 0
  // + 3 - 1 = 2.
  Integer LevelOf(Integer r) {
    const Integer c1 = K(r, 1);
    const Integer k = SmallestCount(r);
    Integer p = 0;
    for (Integer i = 1; i <= N; ++i)
      if (K(r, i) == c1) ++p;
    return k == c1 ? k * N + N - p : k * N + p;
  }
  // Levels a list can hold: those with a size entry.
  Boolean Listable(Integer level) const { return level >= 0 && level <= SizeTop && level <= MaxLevel; }
  Integer& HeadOf(Integer level) { return Head[static_cast<std::size_t>(level + 1)]; }

  Boolean Evaluate(Integer r, Extended& value);
  Integer InsertSorted(Integer from, Integer r);
  void Unlink(Integer r);
  void InsertPair(Integer p, Integer q);
  void InsertDivided(Integer r);
  void LinkIntoLevel(Integer r, Integer level);
  DivideResult Divide(Integer r, Integer k, Integer& made);
  void FixInfeasible();
  void CopyBack(MinMaxVector& x);
};

// Maps the centre from the unit cube back to the bounds: with bounds 2 and 6, 0.5 becomes (0.5 +
// 2/4) * 4 = 4. W must not be zero, which Search checks beforehand. False means infeasible; when
// errors are to stop the run, the result is true and ErrorNo stays pending.
Boolean DirectSearch::Evaluate(Integer r, Extended& value) {
  MinMaxVector x{};
  for (Integer i = 1; i <= N; ++i) x[i] = (C(r, i) + L[i] / W[i]) * W[i];
  value = Run.EvaluateObjectiveVector(x);
  // A solve that failed while errors do not stop the run marks the point infeasible.
  if (!MinMaxSettings.StopIfError && (ErrorNo > 0 || Run.FailedFlag)) {
    // Cleared so that one failed point does not make the next one look failed too.
    ErrorNo = 0;
    return false;
  }
  return true;
}

// Places r behind the record from, which is not compared itself: the caller must know that it is
// no higher than r. Equal values keep their order of arrival. The returned r lets a second, higher
// record be inserted from there on.
Integer DirectSearch::InsertSorted(Integer from, Integer r) {
  Integer pos = from;
  while (Next[pos] != 0 && Value[Next[pos]] <= Value[r]) pos = Next[pos];
  Next[r] = Next[pos];
  Next[pos] = r;
  return r;
}

// Finds the list through ListedAt instead of LevelOf, since the counts may have moved on from the
// level under which the rectangle was filed. A rectangle in no list is left alone.
void DirectSearch::Unlink(Integer r) {
  const Integer level = ListedAt[r];
  if (level == NotListed) return;
  Integer& head = HeadOf(level);
  if (head == r) {
    head = Next[r];
  } else {
    Integer pos = head;
    while (pos != 0 && Next[pos] != r) pos = Next[pos];
    if (pos != 0) Next[pos] = Next[r];
  }
  Next[r] = 0;
  ListedAt[r] = NotListed;
}

// Files the two rectangles of one cut dimension, which have equal counts and so share a level. The
// lower one goes in first and the search for the other's place starts behind it. With head value
// 5, p = 7 and q = 3, q becomes the head, the old head follows and p is sorted in behind that.
void DirectSearch::InsertPair(Integer p, Integer q) {
  const Integer level = LevelOf(p);
  if (!Listable(level)) return;  // too deep to be divided again
  ListedAt[p] = ListedAt[q] = level;
  Integer& head = HeadOf(level);
  // Copied because head is a reference into the table and is overwritten below.
  const Integer h = head;
  if (h == 0) {
    if (Value[q] < Value[p]) {
      head = q; Next[q] = p; Next[p] = 0;
    } else {
      head = p; Next[p] = q; Next[q] = 0;
    }
  } else if (Value[q] < Value[p]) {
    if (Value[q] < Value[h]) {
      head = q;
      if (Value[p] < Value[h]) {
        Next[q] = p; Next[p] = h;
      } else {
        Next[q] = h;
        InsertSorted(h, p);
      }
    } else {
      InsertSorted(InsertSorted(h, q), p);
    }
  } else {
    if (Value[p] < Value[h]) {
      head = p;
      if (Value[h] < Value[q]) {
        Next[p] = h;
        InsertSorted(h, q);
      } else {
        Next[p] = q; Next[q] = h;
      }
    } else {
      InsertSorted(InsertSorted(h, p), q);
    }
  }
}

// By now every side of r has count k + 1, so it lands on level (k + 1) * N.
void DirectSearch::InsertDivided(Integer r) {
  const Integer level = LevelOf(r);
  if (!Listable(level)) return;
  LinkIntoLevel(r, level);
}

// A rectangle joins its level as the new head when it is lower than the head,
// else at its sorted place behind the head.
void DirectSearch::LinkIntoLevel(Integer r, Integer level) {
  ListedAt[r] = level;
  Integer& head = HeadOf(level);
  if (head == 0) {
    head = r;
    Next[r] = 0;
  } else if (Value[r] < Value[head]) {
    Next[r] = head;
    head = r;
  } else {
    InsertSorted(head, r);
  }
}

// Samples two new centres along each longest side of r, then cuts r into the parts around them. k
// must be the smallest count of r, and r must be out of its list, as its counts change here. For k
// = 0 the step is 1/3, so a centre at 0.5 gets neighbours at about 0.167 and 0.833.
DivideResult DirectSearch::Divide(Integer r, Integer k, Integer& made) {
  made = 0;
  const Extended delta = Third[static_cast<std::size_t>(k + 1)];
  std::vector<Integer> dims;
  for (Integer i = 1; i <= N; ++i)
    if (K(r, i) == k) dims.push_back(i);
  const Integer m = static_cast<Integer>(dims.size());
  std::vector<Integer> fresh;
  // Takes the records before anything is sampled. Using up the last free record already counts as
  // empty, so one must be left over: for N = 2 the first division takes 4 records and needs a
  // budget M of at least 5.
  for (Integer j = 0; j < 2 * m; ++j) {
    if (FreeHead == 0) return DivideResult::ChainEmpty;
    const Integer t = FreeHead;
    FreeHead = Next[t];
    Used = std::max(Used, t);
    fresh.push_back(t);
    if (FreeHead == 0) return DivideResult::ChainEmpty;
  }
  // The parts start as copies of r; Next still points into the free chain and must be reset.
  for (Integer t : fresh) {
    for (Integer i = 1; i <= N; ++i) {
      C(t, i) = C(r, i);
      K(t, i) = K(r, i);
    }
    Next[t] = 0;
    ListedAt[t] = NotListed;
  }
  for (Integer j = 0; j < m; ++j) {
    C(fresh[2 * j], dims[j]) += delta;
    C(fresh[2 * j + 1], dims[j]) -= delta;
  }
  for (Integer t : fresh) {
    Extended v = 0;
    if (Evaluate(t, v)) {
      Status[t] = 0;
      Value[t] = v;
      NoFeasible = false;
      Fmax = std::max(Fmax, v);
    } else {
      Status[t] = 2;
      // Provisional: the highest value so far keeps the rectangle out of favour until
      // FixInfeasible has looked at its surroundings.
      Value[t] = Fmax;
      InfeasibleSeen = true;
    }
  }
  // The strict comparison keeps the earlier rectangle when two values tie.
  for (Integer t : fresh)
    if (Status[t] == 0 && Value[t] < Fmin) {
      Fmin = Value[t];
      MinPos = t;
      LastImprovement = MinMaxSettings.CallCount;
    }
  // Trisect: the dimension with the best pair is cut first, so its pair stays largest.
  std::vector<Integer> order(static_cast<std::size_t>(m));
  std::vector<Extended> w(static_cast<std::size_t>(m));
  for (Integer j = 0; j < m; ++j) {
    order[j] = j;
    w[j] = std::min(Value[fresh[2 * j]], Value[fresh[2 * j + 1]]);
  }
  std::stable_sort(order.begin(), order.end(), [&](Integer a, Integer b) { return w[a] < w[b]; });
  // Each cut also applies to the pairs of the dimensions cut later. For N = 2 with pair minima 5
  // and 3, dimension 2 goes first: its pair ends with counts (0,1), while the pair of dimension 1
  // and r itself end with (1,1).
  for (Integer pos = 0; pos < m; ++pos) {
    const Integer d = dims[order[pos]];
    K(r, d) = k + 1;
    for (Integer later = pos; later < m; ++later) {
      K(fresh[2 * order[later]], d) = k + 1;
      K(fresh[2 * order[later] + 1], d) = k + 1;
    }
  }
  // Only now are the counts final, and the level is computed from them.
  for (Integer j = 0; j < m; ++j) InsertPair(fresh[2 * j], fresh[2 * j + 1]);
  InsertDivided(r);
  made = 2 * m;
  return DivideResult::Done;
}

// Gives each infeasible rectangle the lowest value of the feasible centres around it, recomputed
// on each call because new centres may have come in. The cost is quadratic in the number of
// rectangles used.
void DirectSearch::FixInfeasible() {
  for (Integer r = 1; r <= Used; ++r) {
    if (!(Status[r] > 0)) continue;
    Value[r] = InfeasibleValue;
    Status[r] = 2;
    for (Integer f = 1; f <= Used; ++f) {
      if (Status[f] != 0) continue;
      Boolean inside = true;
      for (Integer i = 1; i <= N && inside; ++i) {
        // The full side length is taken to both sides of the centre, so the box examined is twice
        // as wide as the rectangle.
        const Extended side = Third[static_cast<std::size_t>(std::min(K(r, i), MaxLevel))];
        inside = C(f, i) >= C(r, i) - side && C(f, i) <= C(r, i) + side;
      }
      if (inside) {
        Value[r] = std::min(Value[r], Value[f]);
        Status[r] = 1;
      }
    }
    if (Status[r] == 1) {
      // Slightly above the borrowed value, so that at equal size the feasible neighbour is
      // preferred: 200 becomes 200.0002.
      Value[r] += 1E-6L * std::fabs(Value[r]);
      const Integer level = ListedAt[r];
      if (level != NotListed && HeadOf(level) != r) {
        Unlink(r);
        LinkIntoLevel(r, level);
      }
    } else if (Value[r] != Fmax) {
      // Without a feasible neighbour the value goes at least 1 above the highest one known.
      Value[r] = std::max(Fmax + 1, Value[r]);
    }
  }
}

// The result is MinMaxBestPoint rather than the centre of MinPos, and it goes into the model as
// well as into x.
void DirectSearch::CopyBack(MinMaxVector& x) {
  for (Integer i = 1; i <= N; ++i) {
    x[i] = MinMaxBestPoint[i];
    Run.Model.SetIndepValue(i, MinMaxBestPoint[i]);
  }
}

// Prepares the tables, divides the whole cube once and then repeats: choose rectangles, divide
// them, test for the end. Leaving the loop by break or by its pass limit stores fmin and copies
// the best point back; the returns in between do neither.
void DirectSearch::Search(MinMaxVector& x, Extended& fmin, Integer& endCode) {
  TMinMaxModel& model = Run.Model;
  L.assign(static_cast<std::size_t>(N + 1), 0);
  W.assign(static_cast<std::size_t>(N + 1), 0);
  for (Integer i = 1; i <= N; ++i) {
    L[i] = model.IndepLower(i);
    const Extended u = model.IndepUpper(i);
    // Written as a negation so that a bound that is not a number is refused too.
    if (!(L[i] < u)) {
      SetError(911, {"IError=-3"});
      endCode = -3;
      return;
    }
    W[i] = u - L[i];
  }
  M = std::max<Integer>(MinMaxSettings.MaxCalls, 0);
  const Integer T = MinMaxSettings.MaxCallsWord;
  const Extended tol = MinMaxSettings.RelTolerance;

  for (Integer i = 1; i <= N; ++i) x[i] = model.IndepValue(i);
  MinMaxBest = Run.EvaluateObjectiveVector(x);
  if (ErrorNo > 0) MinMaxBest = MinMaxNotSet;

  const std::size_t capacity = static_cast<std::size_t>(M) + 101;
  try {
    Centre.assign(capacity * N, 0);
    Counts.assign(capacity * N, 0);
    Value.assign(capacity, 0);
    Status.assign(capacity, 0);
    Next.assign(capacity, 0);
    ListedAt.assign(capacity, NotListed);
  } catch (const std::bad_alloc&) {
    SetError(911, {"IError=-4"});
    endCode = -4;
    return;
  }
  Head.assign(MaxLevel + 2, 0);
  // The free chain runs 1, 2, up to M + 1.
  for (Integer i = 1; i <= M; ++i) Next[i] = i + 1;
  Next[M + 1] = 0;
  FreeHead = 1;

  Third.assign(MaxLevel + 1, 1);
  for (Integer k = 1; k <= MaxLevel; ++k) Third[k] = Third[k - 1] / 3;
  Size.assign(MaxLevel + 1, 0);
  // The last level with a size entry: for N = 7, 600 / 7 gives 85 whole rounds and the top level
  // 85 * 7 - 1 = 594.
  SizeTop = (MaxLevel / N) * N - 1;
  // Level (i - 1) * N + j has N - j sides of length 3^-(i-1) and j sides a third of that, the same
  // numbering as in LevelOf. For N = 2 the sizes begin 0.707, 0.527, 0.236.
  for (Integer i = 1; i <= MaxLevel / N; ++i)
    for (Integer j = 0; j < N; ++j)
      Size[static_cast<std::size_t>((i - 1) * N + j)] =
          0.5L * std::sqrt(static_cast<Extended>(N - j) + j / 9.0L) / std::pow(3.0L, static_cast<Extended>(i - 1));

  // The whole cube.
  FreeHead = Next[1];
  Used = 1;
  for (Integer i = 1; i <= N; ++i) {
    C(1, i) = 0.5L;
    K(1, i) = 0;
  }
  Extended v = 0;
  if (Evaluate(1, v)) {
    Status[1] = 0;
    Value[1] = v;
    Fmax = v;
    NoFeasible = false;
    InfeasibleSeen = false;
  } else {
    Status[1] = 2;
    Value[1] = InfeasibleValue;
    Fmax = InfeasibleValue;
    NoFeasible = true;
    InfeasibleSeen = true;
  }
  Fmin = Value[1];
  MinPos = 1;
  Integer made = 0;
  if (Divide(1, 0, made) != DivideResult::Done) {
    SetError(911, {"IError=-4"});
    endCode = -4;
    return;
  }
  Evaluations = 2 * N + 1;
  if (InfeasibleSeen) SetError(911, {"No feasible points were found"});
  Epsilon = 1E-4L;

  endCode = 2;
  // Starts at 2 because the division of the whole cube was the first pass.
  for (Integer t = 2; t <= T; ++t) {
    CheckUserAbort();
    // Leaves by break, so the best point found up to here is still copied back.
    if (ErrorNo == 58) {
      endCode = 2;
      break;
    }
    // The heads of the level lists, largest rectangles first.
    struct Entry {
      Integer Rect, Level;
      Boolean Dropped;
    };
    std::vector<Entry> choice;
    for (Integer level = 0; level <= std::min(SizeTop, MaxLevel); ++level)
      if (HeadOf(level) != 0) choice.push_back({HeadOf(level), level, false});
    const Integer m = static_cast<Integer>(choice.size());
    // Keeps the heads on the lower right hull of value against size. Going from the smallest
    // rectangles up matters: one that is no better than a larger candidate is dropped first, so
    // the survivors give positive slopes later. With sizes 0.707 and 0.527 and values 5 and 3, the
    // slope between them is about 11.1, the upper limit for the smaller and the lower limit for
    // the larger one.
    for (Integer j = m - 1; j >= 0; --j) {
      Extended upper = 1E+20L, lower = 0;
      const Extended fj = Value[choice[j].Rect];
      const Extended sj = Size[choice[j].Level];
      Boolean drop = false;
      for (Integer i = 0; i < m && !drop; ++i) {
        if (i == j || choice[i].Dropped || Status[choice[i].Rect] > 1) continue;
        const Extended q = (Value[choice[i].Rect] - fj) / (Size[choice[i].Level] - sj);
        if (q <= 0)
          drop = true;
        else if (i < j)
          upper = std::min(upper, q);
        else
          lower = std::max(lower, q);
      }
      // A rectangle stays if some slope fits between both limits and its bound at the steepest one
      // beats Fmin by the Epsilon margin. In the example the smaller one reaches 3 - 11.1 * 0.527,
      // about -2.85.
      if (!drop) drop = !(lower <= upper && fj - upper * sj <= Fmin - Epsilon * std::fabs(Fmin));
      choice[j].Dropped = drop;
    }
    // Rectangles as good as a chosen head are divided with it.
    Boolean full = false;
    for (Integer j = 0; j < m && !full; ++j) {
      if (choice[j].Dropped) continue;
      const Integer head = choice[j].Rect;
      // The list is sorted, so the first value that differs ends the walk. The entries are
      // addressed by index because push_back may move the vector.
      for (Integer r = Next[head]; r != 0 && Value[r] - Value[head] <= 1E-13L; r = Next[r]) {
        if (static_cast<Integer>(choice.size()) >= M) {
          full = true;
          break;
        }
        choice.push_back({r, choice[j].Level, false});
      }
    }
    if (full) {
      SetError(911, {"Maximum number of levels has been reached."});
      endCode = -6;
      return;
    }
    Boolean chainEmpty = false;
    for (const Entry& e : choice) {
      if (e.Dropped) continue;
      if (e.Level + 1 >= MaxLevel) {
        SetError(911, {"Maximum number of levels has been reached."});
        endCode = 0;
        return;
      }
      const Integer k = SmallestCount(e.Rect);
      // Must come before Divide, which changes the counts and files the rectangle again under its
      // new level.
      Unlink(e.Rect);
      if (Divide(e.Rect, k, made) == DivideResult::ChainEmpty) {
        chainEmpty = true;
        break;
      }
      Evaluations += made;
    }
    if (chainEmpty) {
      if (ErrorNo <= 0) SetError(912);
      break;
    }
    // The longest side of the best rectangle in percent of the range: with a tolerance of 0.01 it
    // takes 9 cuts of each side, as 100 / 3^9 is about 0.005 and 100 / 3^8 about 0.015.
    if (100 * Third[static_cast<std::size_t>(std::min(SmallestCount(MinPos), MaxLevel))] < tol) {
      endCode = 4;
      break;
    }
    if (Size[static_cast<std::size_t>(std::min(LevelOf(MinPos), SizeTop))] <= tol) {
      endCode = 5;
      break;
    }
    // Gives up when more than a fifth of the budget brought no better value: with M = 1000, 650
    // evaluations and the last improvement at 440, 210 exceeds 200.
    if (M / 5 < Evaluations - LastImprovement) {
      endCode = 4;
      break;
    }
    if (InfeasibleSeen) FixInfeasible();
    Epsilon = std::max(1E-4L * std::fabs(Fmin), 1E-4L);
    // While no feasible point is known, nearing the budget does not end the search by itself.
    if (Evaluations > M - 5 && !NoFeasible) {
      // A failure already pending is what the user must see.
      if (ErrorNo <= 0) SetError(912);
      endCode = 1;
      break;
    }
  }
  fmin = Fmin;
  CopyBack(x);
}

}  // namespace

void TMinMaxRun::DirectGlobalSearch(Integer n, MinMaxVector& x, Extended& fmin, Integer& endCode) {
  DirectSearch search(*this, n);
  search.Search(x, fmin, endCode);
}
