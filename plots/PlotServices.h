// What the plots do for floors below them: the curves of a table follow its
// columns when they move (tables/ColumnFormat.h), and the regression dialog's
// predicted against measured plot (analysis/LinearRegression.h). The lower
// floors call through the functions installed here.
#pragma once

// Installs them; the program does at start, as do tests that need them.
void InstallPlotServices();
