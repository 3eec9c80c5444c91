#include "solver/SolverServices.h"
