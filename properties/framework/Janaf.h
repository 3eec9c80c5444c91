// The program's own JANAF procedure: cp, h and s of ideal gases from the
// polynomial records of the data file "JANAF.DLP".
#pragma once

#include <string>

// cp [J/mol-K], h [J/mol] and s [J/mol-K] of the substance at T from the file
// in nativeFolder; returns "" or the message that says what failed.
std::string JanafLookup(const std::string& nativeFolder, const std::string& name, double T, double& cp, double& h,
                        double& s);

// The procedure in the list-style convention: text is the 256-byte buffer
// (the substance name in, a message out), inputs and outputs the values.
void JanafProcedure(const std::string& nativeFolder, char* text, int mode, const double* inputs, int nIns,
                    double* outputs, int nOuts);
