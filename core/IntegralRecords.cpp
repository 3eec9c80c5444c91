/*
 * Makes integral records and numbers those of the current block by integration variable, in one
 * pass over the equations' chains.
 */
#include "core/IntegralRecords.h"

#include <string>

#include "core/ErrorState.h"
#include "core/MessageTable.h"

IntegralRecPtr CreateIntegralRecord() { return new IntegralRec; }

Integer GroupIntegrals(Integer& nGroups) {
  nGroups = 0;
  BlockRec* block = CurrentBlock;
  if (block == nullptr) return 0;
  // Only the counts need clearing, since the search below reads VarNo no further than nGroups.
  for (Integer g = 1; g <= MaxIntegralGroups; ++g) block->IntegralInfo[g].Count = 0;

  Integer records = 0;
  for (EquationRecHndl e = block->FirstEqnHndl; e != nullptr; e = e->NextEqn) {
    for (IntegralRecPtr r = e->FirstIntegral; r != nullptr; r = r->next) {
      if (r->TableIntegral) continue;
      ++records;
      Integer group = 0;
      for (Integer g = 1; g <= nGroups; ++g) {
        if (block->IntegralInfo[g].VarNo == r->VarNo) {
          group = g;
          break;
        }
      }
      if (group == 0 && nGroups >= MaxIntegralGroups) {
        // The returned count includes the record that found no group.
        SetError(TooManyIntegrationVariables, {std::to_string(MaxIntegralGroups)});
        return records;
      }
      if (group == 0) {
        group = ++nGroups;
        block->IntegralInfo[group].VarNo = r->VarNo;
      }
      IntegralGroupRec& info = block->IntegralInfo[group];
      info.Count += 1;
      // Records with VarNo 5, 7, 5 get groups 1, 2, 1 and indexes 1, 1, 2.
      r->IndexInGroup = info.Count;
      // The numbering of the groups is settled here, so a record's group is too.
      r->Group = static_cast<SmallInt>(group);
    }
  }
  return records;
}
