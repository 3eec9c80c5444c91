// Dense linear systems shared by the table functions and the plot gridding.
// Nothing here raises an error or shows a message: a caller reports the
// singular case (message 384) in its own way.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "core/Types.h"

// Gauss-Jordan elimination with full pivoting: the largest absolute entry
// among the unused rows and columns is the pivot, a later entry winning a tie.
// On success b holds the solution; with wantInverse a holds the inverse of
// the original matrix, otherwise a is left in a scrambled state. Returns false
// for a singular system (a zero pivot, or a column picked a second time, as
// entries that are not numbers can cause).
bool GaussJordanSolve(std::vector<std::vector<Extended>>& a, std::vector<Extended>& b, bool wantInverse = false);

enum class LuOutcome { Factored, Singular, Aborted };

// Crout's LU factorisation in place with partial pivoting and implicit row
// scaling. A row of zeros is Singular; a zero pivot becomes 1e-20 and the
// factorisation goes on. perm[j] is the row swapped with row j. onStep, when
// set, is called after each row scaled and each column factorised with the
// count of steps done so far (n rows, then n columns); returning false stops
// the factorisation with Aborted.
LuOutcome LuDecompose(std::vector<std::vector<double>>& a, std::vector<std::size_t>& perm,
                      const std::function<bool(std::size_t step)>& onStep = {});

// Solves with the factors of LuDecompose; b becomes the solution.
void LuBackSubstitute(const std::vector<std::vector<double>>& a, const std::vector<std::size_t>& perm,
                      std::vector<double>& b);
