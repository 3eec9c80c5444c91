// The section fixtures of the document tests seed the section targets, and
// their document of one of everything seeds the document target.
#include "documents/CarrierFixtures.cpp"
#include "documents/DocumentFixtures.cpp"
#include "documents/EverythingFixture.cpp"
