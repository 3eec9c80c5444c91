// The 13 aqueous solutions of the property library, substances 112 to 124:
// each class only writes its constants and its five coefficient sets.
#pragma once

#include "properties/classic/BrineObject.h"

class EG : public BrineObject {
 public:
  EG();
};
class PG : public BrineObject {
 public:
  PG();
};
class EA : public BrineObject {
 public:
  EA();
};
class MA : public BrineObject {
 public:
  MA();
};
class GLYC : public BrineObject {
 public:
  GLYC();
};
class NH3W : public BrineObject {
 public:
  NH3W();
};
class K2CO3 : public BrineObject {
 public:
  K2CO3();
};
class CACL2 : public BrineObject {
 public:
  CACL2();
};
class MGCL2 : public BrineObject {
 public:
  MGCL2();
};
class NACL : public BrineObject {
 public:
  NACL();
};
class KAC : public BrineObject {
 public:
  KAC();
};
class KFO : public BrineObject {
 public:
  KFO();
};
class LICL : public BrineObject {
 public:
  LICL();
};

// The solution of substance number n (112..124); nil for any other number.
BrineObject* CreateBrine(Integer substanceNo);
