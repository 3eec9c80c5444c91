#include "analysis/MinMaxRun.h"

Extended MinMaxSign = 1;
Extended MinMaxBest = MinMaxNotSet;
MinMaxVector MinMaxBestPoint{};
Integer MinMaxGeneration = 0;
Integer MinMaxWarningMark = 0;
