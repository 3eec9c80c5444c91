// The section fixtures of the document tests seed the section targets.
#include "documents/CarrierFixtures.cpp"
