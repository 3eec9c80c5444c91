/*
 * Counts living TPersonAsked objects, so nested questions stay open until the last ends.
 */
#include "core/PersonAsked.h"

namespace {
int questionsOpen = 0;
}  // namespace

TPersonAsked::TPersonAsked() { ++questionsOpen; }
TPersonAsked::~TPersonAsked() { --questionsOpen; }
bool PersonBeingAsked() { return questionsOpen > 0; }
