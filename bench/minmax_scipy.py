#!/usr/bin/env python3
"""Reference figures beside zov_bench_minmax: SciPy's Powell, BFGS, Nelder-Mead
and DIRECT on the same problems (Rosenbrock in 2 and 10 variables over
[-2, 2] from -1.2, 1, ...; a quadratic bowl; Himmelblau; Beale), first with
a tolerance of 1E-4 and 400 evaluations, then with 1E-8 and 20000. Prints
evaluations, final value and time per evaluation; asserts nothing. Without
SciPy (python3-scipy, for the system python) it says so and stops."""
import sys
import time

try:
    import numpy as np
    from scipy import optimize
except ImportError:
    print("SciPy is not installed: no reference figures")
    sys.exit(0)


def rosenbrock(x):
    return float(np.sum(100.0 * (x[1:] - x[:-1] ** 2) ** 2 + (1.0 - x[:-1]) ** 2))


def bowl(x):
    return float(sum((i + 1) * (x[i] - 1.0) ** 2 for i in range(len(x))))


def himmelblau(x):
    return float((x[0] ** 2 + x[1] - 11) ** 2 + (x[0] + x[1] ** 2 - 7) ** 2)


def beale(x):
    return float((1.5 - x[0] + x[0] * x[1]) ** 2 + (2.25 - x[0] + x[0] * x[1] ** 2) ** 2
                 + (2.625 - x[0] + x[0] * x[1] ** 3) ** 2)


def rosenbrock_start(n):
    return [-1.2 if i % 2 == 0 else 1.0 for i in range(n)]


PROBLEMS = [
    ("rosenbrock", rosenbrock, rosenbrock_start(2), 2.0),
    ("rosenbrock", rosenbrock, rosenbrock_start(10), 2.0),
    ("bowl", bowl, [3.0, -2.0, 4.0], 5.0),
    ("himmelblau", himmelblau, [1.0, 1.0], 5.0),
    ("beale", beale, [1.0, 1.0], 4.5),
]


def run(problem, method, tol, limit):
    name, func, start, bound = problem
    x0 = np.array(start)
    bounds = [(-bound, bound)] * len(start)
    calls = [0]

    def f(x):
        calls[0] += 1
        return func(x)

    begin = time.perf_counter()
    if method == "DIRECT":
        r = optimize.direct(f, bounds, maxfun=limit, maxiter=limit, len_tol=tol)
    elif method == "BFGS":
        r = optimize.minimize(f, x0, method="BFGS", options={"gtol": tol, "maxiter": limit})
    elif method == "Nelder-Mead":
        r = optimize.minimize(f, x0, method=method, bounds=bounds,
                              options={"xatol": tol, "fatol": tol, "maxfev": limit})
    else:
        r = optimize.minimize(f, x0, method=method, bounds=bounds,
                              options={"xtol": tol, "ftol": tol, "maxfev": limit})
    elapsed = time.perf_counter() - begin
    us = 1e6 * elapsed / calls[0] if calls[0] else 0.0
    print(f"{name:<11} {len(start):3d} {'scipy ' + method:<18} {calls[0]:8d} {r.fun:14.6e} {us:10.3f}")


for tol, limit in ((1e-4, 400), (1e-8, 20000)):
    print(f"\ntolerance {tol:g}, at most {limit} evaluations")
    print(f"{'function':<11} {'n':>3} {'method':<18} {'calls':>8} {'final f':>14} {'us/call':>10}")
    for problem in PROBLEMS:
        for method in ("Powell", "BFGS", "Nelder-Mead", "DIRECT"):
            run(problem, method, tol, limit)
