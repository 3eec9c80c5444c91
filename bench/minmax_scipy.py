#!/usr/bin/env python3
"""Reference figures beside zov_bench_minmax: SciPy's Powell, BFGS, Nelder-Mead
and DIRECT on the same Rosenbrock problems (2 and 10 variables, [-2, 2],
start -1.2, 1, -1.2, ...). Prints evaluations, final value and time per
evaluation; asserts nothing. Without SciPy (python3-scipy, for the system
python) it says so and stops."""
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


def run(name, n):
    x0 = np.array([-1.2 if i % 2 == 0 else 1.0 for i in range(n)])
    bounds = [(-2.0, 2.0)] * n
    calls = [0]

    def f(x):
        calls[0] += 1
        return rosenbrock(x)

    start = time.perf_counter()
    if name == "DIRECT":
        r = optimize.direct(f, bounds, maxfun=20000, maxiter=20000, len_tol=1e-8)
    elif name == "BFGS":
        r = optimize.minimize(f, x0, method="BFGS", options={"gtol": 1e-8, "maxiter": 20000})
    else:
        r = optimize.minimize(f, x0, method=name, bounds=bounds,
                              options={"xatol": 1e-8, "fatol": 1e-8, "maxfev": 20000} if name == "Nelder-Mead"
                              else {"xtol": 1e-8, "ftol": 1e-8, "maxfev": 20000})
    elapsed = time.perf_counter() - start
    us = 1e6 * elapsed / calls[0] if calls[0] else 0.0
    print(f"{'scipy ' + name:<20} {n:3d} {calls[0]:10d} {r.fun:14.6e} {us:12.3f}")


print(f"{'method':<20} {'n':>3} {'calls':>10} {'final f':>14} {'us/call':>12}")
for n in (2, 10):
    for name in ("Powell", "BFGS", "Nelder-Mead", "DIRECT"):
        run(name, n)
