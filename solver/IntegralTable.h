// The Integral table of the integration: one table (tab) per program block in
// the Integral kind's store, named after the block, showing one integration
// group. The integral function sizes it before the first committed point;
// the solve driver writes a row per solved point or per output interval.
#pragma once

#include "core/Globals.h"
#include "core/Types.h"

struct MultipleTableRec;

// The Integral table of CurrentBlock, made the store's current table; nil
// without the store or without a tab of that name.
MultipleTableRec* CurrentBlockIntegralTable();
// Gives the table n rows: every column n + 1 cells not set and entered, cell
// 1 the current value of its variable. All columns or none: false with the
// error set when memory runs out.
Boolean SizeIntegralTable(MultipleTableRec& table, Integer n);
// Writes the Integral-table row(s) of group groupNo for the point t of its
// integration variable.
void WriteIntegralTableRow(Integer groupNo, Extended t);
// A row point of group groupNo's Integral table (rows at an output
// interval) that the integration stepped over on its way to t: the first
// one past the last row written and short of t by more than the rounding of
// the interval count. False when there is none, or no table to write.
Boolean IntegralRowPointBefore(Integer groupNo, Extended t, Extended& rowT);
// INTEGRALVALUE: the value of main-program variable varNo at t of the
// integration variable, from the main program's Integral table (interpolated
// between rows; past the last row towards the integration's current point).
// Error 608 without that table, 609 when the variable has no column (failed
// set); a t the integration has not reached yet adds warning 610.
Extended IntegralValueAt(Extended t, Integer varNo, Boolean& failed);
// 1000 more rows for every column of the current Integral table, keeping its
// cells. All columns or none: on failure an alert and the table unchanged.
void EnlargeIntegralTable();
// The Diagram window's animation of one integration step (row, value of
// the integration variable). Until the Diagram window takes it, the step is
// handed to AnimationStepHook.
void AnimateIntegrationStep(Integer row, Extended x);
// Set by the Diagram window: shows one step and waits delayMs (processing
// messages). Nil: nothing is animated.
extern void (*AnimationStepHook)(Integer row, Extended x, Integer delayMs);
// Delay (ms) after each step and the stride of animated rows for an
// animation interval (out of 1..12 it counts as 8).
void AnimationPace(Integer interval, Integer& delayMs, Integer& stride);
