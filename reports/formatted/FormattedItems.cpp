/*
 * Measures, moves, joins, copies and frees chains of items, and keeps them on the operand stack.
 * Chains are plain linked lists owned by whoever holds the head; the stack owns those in its slots
 * until Pop or Remove hands them out. DisposeFormatEqn, LastItem and ChainLength also accept a
 * chain whose last item points to its first, while the shifting, copying and box functions run to
 * a null link. ChainMidline is more than a measurement: it cuts such a ring and rewrites the
 * fraction-bar marks.
 */
#include "reports/formatted/FormattedItems.h"

#include <algorithm>

namespace {

// Group headers have size -1 and so do not count as visible.
bool Visible(const SItemRec* p) { return p->Size > 0; }

// r must already hold a real box: growing a zeroed one would pull the union to the origin. Callers
// therefore copy the first box and unite from the second on.
void Unite(SItemBox& r, const SItemBox& b) {
  r.Left = std::min(r.Left, b.Left);
  r.Top = std::min(r.Top, b.Top);
  r.Right = std::max(r.Right, b.Right);
  r.Bottom = std::max(r.Bottom, b.Bottom);
}

// Walks the items outside raised runs: a run starts at an item marked
// foRaisedFirst or foRaisedLast and ends with the next foRaisedLast, both
// included.
template <typename F>
void ForEachOutsideRaised(SItemRec* chain, F f) {
  bool inRun = false;
  for (SItemRec* p = chain; p; p = p->next) {
    if (!inRun && (p->Operator == foRaisedFirst || p->Operator == foRaisedLast)) {
      inRun = p->Operator != foRaisedLast;  // a one-item run ends where it starts
      continue;
    }
    if (inRun) {
      if (p->Operator == foRaisedLast) inRun = false;
      continue;
    }
    f(p);
  }
}

}  // namespace

void DisposeFormatEqn(SItemRec* chain) {
  SItemRec* first = chain;
  while (chain) {
    SItemRec* next = chain->next;
    delete chain;
    // first has been freed by now and is only compared, to notice a ring closing on the head.
    chain = next == first ? nullptr : next;
  }
}

SItemRec* LastItem(SItemRec* chain) {
  if (!chain) return nullptr;
  SItemRec* p = chain;
  while (p->next && p->next != chain) p = p->next;
  return p;
}

Integer ChainLength(const SItemRec* chain) {
  Integer n = 0;
  for (const SItemRec* p = chain; p; p = p->next) {
    ++n;
    if (p->next == chain) break;
  }
  return n;
}

Integer GetWidth(const SItemRec* chain) {
  Integer w = 0;
  for (const SItemRec* p = chain; p; p = p->next)
    if (Visible(p)) w = std::max(w, p->Box.Left + p->Width);
  return w;
}

Integer GetHeight(const SItemRec* chain) {
  if (!chain) return 0;
  bool any = false;
  SItemBox r;
  ForEachOutsideRaised(const_cast<SItemRec*>(chain), [&](SItemRec* p) {
    if (!Visible(p)) return;
    if (!any) r = p->Box;
    else Unite(r, p->Box);
    any = true;
  });
  if (!any) r = chain->Box;
  return r.Bottom - r.Top;
}

Integer ChainMidline(SItemRec* chain, Integer unitY) {
  if (!chain) return 0;
  // The walk below runs to a null link and would not end on a ring.
  LastItem(chain)->next = nullptr;  // a ring is cut where it closes
  bool any = false;
  SItemBox r;
  SItemRec* widest = nullptr;
  ForEachOutsideRaised(chain, [&](SItemRec* p) {
    if (p->Width <= 0) return;
    if (!any) r = p->Box;
    else Unite(r, p->Box);
    any = true;
    if (p->SpecialChar == fsFractionBar || p->SpecialChar == fsWidestBar) {
      // Chains joined from several parts may bring several widest marks, so they are set afresh.
      // For bars 40, 60 and 50 wide, 40 is marked first, loses the mark to 60, and 50 becomes an
      // ordinary bar. Of equal bars the first keeps it.
      if (!widest || p->Width > widest->Width) {
        if (widest) widest->SpecialChar = fsFractionBar;
        widest = p;
        p->SpecialChar = fsWidestBar;
      } else {
        p->SpecialChar = fsFractionBar;
      }
    }
  });
  if (widest) return widest->Box.Top + 9 * unitY;
  if (!any) r = chain->Box;
  return (r.Top + r.Bottom) / 2;
}

Integer ChainMidlineOrDefault(SItemRec* chain, Integer dflt, Integer unitY) {
  if (!chain) return dflt;
  // A single item uses the middle of its box even if it is a fraction bar, and its mark is left
  // alone.
  if (!chain->next) return (chain->Box.Top + chain->Box.Bottom) / 2;
  return ChainMidline(chain, unitY);
}

void AlignChainMidlines(SItemRec* a, SItemRec* b, Integer unitY) {
  if (!a || !b) return;
  // With a's line at 50 and b's at 30, b moves down by 20; a stays in place.
  const Integer dy = ChainMidlineOrDefault(a, 0, unitY) - ChainMidlineOrDefault(b, 0, unitY);
  ShiftV(b, dy);
}

void ShiftV(SItemRec* chain, Integer dy) {
  if (dy == 0) return;
  for (SItemRec* p = chain; p; p = p->next) {
    p->Box.Top += dy;
    p->Box.Bottom += dy;
  }
}

void ShiftChainH(SItemRec* chain, Integer dx) {
  if (dx == 0) return;
  for (SItemRec* p = chain; p; p = p->next) {
    p->Box.Left += dx;
    p->Box.Right += dx;
  }
}

void AppendItemChain(SItemRec* a, SItemRec* b) {
  // Appending a chain to itself would close it into a ring.
  if (!a || a == b) return;
  LastItem(a)->next = b;
}

void ClearBreakMarks(SItemRec* chain) {
  for (SItemRec* p = chain; p; p = p->next)
    if (p->SpecialChar == fsBreak) p->SpecialChar = fsText;
}

SItemBox ChainUnionBox(const SItemRec* chain) {
  if (!chain) return {};
  // The first item's box counts even when its size is not positive, so a leading group header
  // contributes its box.
  SItemBox r = chain->Box;
  for (const SItemRec* p = chain; p; p = p->next)
    if (Visible(p)) Unite(r, p->Box);
  return r;
}

SItemRec* CopyChain(const SItemRec* chain) {
  SItemRec* head = nullptr;
  SItemRec* tail = nullptr;
  for (const SItemRec* p = chain; p; p = p->next) {
    auto* q = new SItemRec(*p);
    // The copied link still points into the source chain and must be cleared before the copy is
    // linked.
    q->next = nullptr;
    if (tail) tail->next = q;
    else head = q;
    tail = q;
  }
  return head;
}

// ---- TFormatStack ----

bool TFormatStack::Push(SItemRec* chain) {
  if (depth_ >= Capacity) {
    DisposeFormatEqn(chain);
    return false;
  }
  // The depth is raised first, so slot 0 stays unused and entry i lies in slot i.
  slots_[static_cast<std::size_t>(++depth_)] = chain;
  return true;
}

SItemRec* TFormatStack::Peek(Integer k) const {
  if (k < 0 || k >= depth_) return nullptr;
  // With 5 chains, k = 0 reads slot 5 and k = 4 reads slot 1.
  return slots_[static_cast<std::size_t>(depth_ - k)];
}

// Assigning through the reference replaces the entry without freeing the old chain. An index out
// of range yields a shared null that is reset at each such call.
SItemRec*& TFormatStack::At(Integer i) {
  static SItemRec* none = nullptr;
  if (i < 1 || i > depth_) {
    none = nullptr;
    return none;
  }
  return slots_[static_cast<std::size_t>(i)];
}

SItemRec* TFormatStack::Pop() {
  if (depth_ == 0) return nullptr;
  SItemRec* p = slots_[static_cast<std::size_t>(depth_)];
  slots_[static_cast<std::size_t>(depth_--)] = nullptr;
  return p;
}

void TFormatStack::Drop(Integer n) {
  while (n-- > 0 && depth_ > 0) DisposeFormatEqn(Pop());
}

SItemRec* TFormatStack::Remove(Integer i) {
  if (i < 1 || i > depth_) return nullptr;
  SItemRec* p = slots_[static_cast<std::size_t>(i)];
  // Removing entry 2 of 4 moves 3 to 2 and 4 to 3; slot 4 is then cleared, so no chain is held
  // twice.
  for (Integer j = i; j < depth_; ++j) slots_[static_cast<std::size_t>(j)] = slots_[static_cast<std::size_t>(j + 1)];
  slots_[static_cast<std::size_t>(depth_--)] = nullptr;
  return p;
}

void TFormatStack::SetTop(SItemRec* chain) {
  if (depth_ == 0) {
    (void)Push(chain);
    return;
  }
  slots_[static_cast<std::size_t>(depth_)] = chain;
}

void TFormatStack::Clear() {
  while (depth_ > 0) DisposeFormatEqn(Pop());
}
