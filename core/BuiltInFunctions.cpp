// The built-in function table and its first-letter index.
#include "core/BuiltInFunctions.h"

#include "core/Folders.h"
#include "core/TextUtils.h"

namespace {

// One row of the source table, filled by position: six Integers stand side by side, so two swapped
// values still compile. The order differs from BuiltInFunctionRec, so BuildBuiltInFunctionTable
// copies field by field. ABS reads as code 232, no sub-code, 1 argument, help 85, categories 1 and
// 3, style 3. The row count must match NBuiltInFunctions: an extra row does not compile, a lacking
// one leaves a last row with a null Name.
struct BuiltInEntry {
  // At most 16 characters, the capacity of the record's Name; STDDEVPARAMETRIC uses all of them.
  const char* Name;
  // Not unique: a family shares it, as 243 serves AVGLOOKUP, SUMLOOKUP and PROBABILITY.
  Byte FuncCode;
  // Separates members of a family, but not every pair of rows: IF and IF$ are both 204 with 0,
  // INTERPOLATE and INTERPOLATE3 both 241 with 3. A row is identified by its name or entry number,
  // not by its codes.
  Integer SubCode;
  // Can differ from the number of arguments in the template: AVERAGE holds 2 while its template
  // goes on past three, and LOOKUP holds 2 for three.
  Integer NArgs;
  // PWF, P_1f and P_2f hold -1, -2 and -3, which must agree with the order in which
  // BuildBuiltInFunctionTable pushes the help files.
  Integer HelpContext;
  // Index into BuiltInCategoryNames: COS, with 13 and 3, is listed with the trigonometric and the
  // complex functions.
  Integer Category;
  Integer Category2;
  Integer Style;
  // Copied into a ShortString<75>, so a template must fit in 75 characters.
  const char* Example;
};

// In table order; the entries of one first letter are contiguous.
const BuiltInEntry kEntries[NBuiltInFunctions] = {
    {"ABS", 232, 0, 1, 85, 1, 3, 3, "x=abs(Value)"},  // 1
    {"ANGLE", 202, 4, 1, 207, 3, 0, 2, "theta=angle(X)"},  // 2
    {"ANGLEDEG", 202, 5, 1, 207, 3, 0, 2, "theta=angleDeg(X)"},  // 3
    {"ANGLERAD", 202, 6, 1, 207, 3, 0, 2, "theta=angleRad(X)"},  // 4
    {"ARCCOS", 236, 0, 1, 86, 13, 0, 1, "x=arccos(Value)"},  // 5
    {"ARCCOSH", 247, 3, 1, 87, 8, 0, 1, "x=arccosh(Value)"},  // 6
    {"ARCSIN", 235, 0, 1, 88, 13, 0, 1, "x=arcsin(Value)"},  // 7
    {"ARCSINH", 247, 4, 1, 89, 8, 0, 1, "x=arcsinh(Value)"},  // 8
    {"ARCTAN", 237, 0, 1, 90, 13, 0, 1, "x=arctan(Value)"},  // 9
    {"ARCTANH", 247, 5, 1, 91, 8, 0, 1, "x=arctanh(Value)"},  // 10
    {"ARRAYELMT", 234, 1, 2, 0, 12, 0, -1, ""},  // 11
    {"AVERAGE", 233, 3, 2, 230, 10, 1, 2, "x=Average(Value1,Value2,Value3,...)"},  // 12
    {"AVGLOOKUP", 243, 4, 2, 422, 12, 0, 2, "x=AvgLookup('Lookup 1','Column Name',[StartRow,StopRow])"},  // 13
    {"AVGPARAMETRIC", 243, 2, 2, 420, 12, 0, 2, "x=AvgParametric('Table 1','Column Name',[StartRow,StopRow])"},  // 14
    {"BESSEL_I0", 200, 1, 1, 92, 2, 0, -4, "x=Bessel_I0(Value)"},  // 15
    {"BESSEL_I1", 200, 2, 1, 93, 2, 0, -4, "x=Bessel_I1(Value)"},  // 16
    {"BESSELI", 249, 13, 2, 511, 2, 0, 4, "x=BesselI(Order,Argument)"},  // 17
    {"BESSELJ", 249, 11, 2, 512, 2, 0, 4, "x=BesselJ(Order,Argument)"},  // 18
    {"BESSELK", 249, 14, 2, 513, 2, 0, 4, "x=BesselK(Order,Argument)"},  // 19
    {"BESSELY", 249, 12, 2, 514, 2, 0, 4, "x=BesselY(Order,Argument)"},  // 20
    {"BESSEL_J0", 200, 3, 1, 94, 2, 0, -4, "x=Bessel_J0(Value)"},  // 21
    {"BESSEL_J1", 200, 4, 1, 94, 2, 0, -4, "x=Bessel_J1(Value)"},  // 22
    {"BESSEL_K0", 200, 5, 1, 96, 2, 0, -4, "x=Bessel_K0(Value)"},  // 23
    {"BESSEL_K1", 200, 6, 1, 97, 2, 0, -4, "x=Bessel_K1(Value)"},  // 24
    {"BESSEL_Y0", 200, 7, 1, 98, 2, 0, -4, "x=Bessel_Y0(Value)"},  // 25
    {"BESSEL_Y1", 200, 8, 1, 99, 2, 0, -4, "x=Bessel_Y1(Value)"},  // 26
    {"CEIL", 247, 26, 1, 530, 1, 0, 2, "x=Ceil(Value)"},  // 27
    {"CHI_SQUARE", 249, 7, 2, 650, 10, 0, 1, "z=chi_square(x2,k)"},  // 28
    {"CHR$", 247, 25, 1, 523, 11, 0, 2, "chr$(39) {single quote}"},  // 29
    {"CIS", 202, 8, 1, 218, 3, 0, 2, "x=cis(Angle) {cos(angle)+i*sin(angle}"},  // 30
    {"CONCAT$", 249, 1, 2, 252, 11, 0, 2, "C$=CONCAT$(A$,B$)"},  // 31
    {"CONJ", 202, 7, 1, 217, 3, 0, 2, "Z=Conj(X)"},  // 32
    {"CONVERT", 201, 0, 2, 181, 14, 0, 0, "x=Convert(Btu/hr-ft^2-R,W/m^2-K)"},  // 33
    {"CONVERTTEMP", 250, 2, 3, 323, 14, 0, 2, "T=ConvertTEMP(C,F,Temp)"},  // 34
    {"COPY$", 250, 1, 3, 256, 11, 0, 0, "C$=COPY$(R$,1,2)"},  // 35
    {"COS", 229, 0, 1, 100, 13, 3, 2, "x=cos(Value)"},  // 36
    {"COSH", 239, 0, 1, 101, 8, 3, 1, "x=cosh(Value)"},  // 37
    {"DATE$", 0, 1, 0, 370, 11, 0, 2, "D$=DATE$"},  // 38
    {"DIAGRAMWIDTH#", 247, 18, 0, 472, 5, 0, 2, "W=DIAGRAMWIDTH#('Main')"},  // 39
    {"DIAGRAMHEIGHT#", 247, 19, 0, 471, 5, 0, 2, "H=DIAGRAMHEIGHT#('Main')"},  // 40
    {"DIFFERENTIATE", 241, 6, 3, 186, 12, 0, 2, "dydx=Differentiate('C:myFile.lkt','y','x',x=2.34)"},  // 41
    {"DIFFERENTIATE1", 241, 4, 3, 414, 12, 0, 2, "dydx=Differentiate1('C:myFile.lkt','y','x',x=2.34)"},  // 42
    {"DIFFERENTIATE2", 241, 5, 3, 415, 12, 0, 2, "dydx=Differentiate2('C:myFile.lkt','y','x',x=2.34)"},  // 43
    {"Duplicate", 0, 0, 0, 102, 1, 0, 2, "Duplicate j=1,5"},  // 44
    {"ERF", 247, 8, 1, 103, 10, 0, 2, "x=erf(Value)"},  // 45
    {"ERFC", 247, 9, 1, 219, 10, 0, 2, "x=erfc(Value)"},  // 46
    {"ERROR", 198, 1, 1, 168, 15, 0, 2, "CALL ERROR('My error message XXXF1',X)"},  // 47
    {"EXP", 225, 0, 1, 104, 1, 3, 1, "x=exp(Value)"},  // 48
    {"FACTORIAL", 247, 21, 1, 435, 10, 0, 2, "x=Factorial(N)"},  // 49
    {"FILEEXISTS", 247, 33, 1, 627, 7, 0, 2, "FE=FileExists(T$)"},  // 50
    {"FLOOR", 247, 16, 1, 436, 1, 0, 2, "x=Floor(Value)"},  // 51
    {"GAMMA_", 247, 15, 1, 413, 10, 0, 1, "x=GAMMA_(Value)"},  // 52
    {"IF", 204, 0, 5, 106, 4, 0, 2, "x=if(A,B,X,Y,Z)"},  // 53
    {"IF$", 204, 0, 5, 106, 4, 11, 2, "X$=if$(A,B,'less','equal','greater')"},  // 54
    {"IMAG", 202, 2, 1, 209, 3, 0, 2, "Z=imag(X)"},  // 55
    {"INTEGRAL", 251, 1, 2, 107, 9, 0, 0, "x=integral(Integrand,VarName,[Low,High],[Step])"},  // 56
    {"INTEGRALVALUE", 249, 3, 2, 322, 9, 0, 2, "x=IntegralValue(IntegrationVariable, VarName)"},  // 57
    {"INTERPOLATE", 241, 3, 2, 183, 12, 0, 2, "y=Interpolate('C:myFile.lkt','y','x',x=2.34)"},  // 58
    {"INTERPOLATE1", 241, 1, 2, 184, 12, 0, 2, "y=Interpolate1('C:myFile.lkt','y','x',x=2.34)"},  // 59
    {"INTERPOLATE2", 241, 2, 2, 185, 12, 0, 2, "y=Interpolate2('myFile.lkt','y','x',x=2.34)"},  // 60
    {"INTERPOLATE2D", 242, 1, 6, 399, 12, 0, 2, "z=Interpolate2D('myFile.lkt','x','y','z',x=2.34, y=4.5 [,N])"},  // 61
    {"INTERPOLATE2DM", 1, 1, 0, 519, 12, 0, 2, "z=Interpolate2DM('myFile.lkt','x','y')"},  // 62
    {"INTERPOLATE3", 241, 3, 2, 183, 12, 0, 2, "y=Interpolate3('C:myFile.lkt','y','x',x=2.34)"},  // 63
    {"LN", 227, 0, 1, 108, 1, 3, 1, "x=ln(Value)"},  // 64
    {"LOG10", 226, 0, 1, 109, 1, 3, 1, "x=log10(Value)"},  // 65
    {"LOOKUP", 244, 1, 2, 110, 12, 0, 2, "x=lookup('Lookup 1',Row,Column)"},  // 66
    {"LOOKUP$", 244, 2, 2, 234, 12, 11, 2, "X$=Lookup$('Lookup 1',Row,Column)"},  // 67
    {"LOOKUP$ROW", 246, 2, 2, 330, 12, 11, 2, "X$=Lookup$Row('Lookup 1',Column,Value)"},  // 68
    {"LOOKUPCELLEMPTY", 244, 3, 2, 398, 12, 0, 2, "x=LookupCellEmpty('Lookup 1',Row,Column)"},  // 69
    {"LOOKUPCOL", 245, 1, 2, 111, 12, 0, 2, "x=LookupCol('Lookup 1',Row,Value)"},  // 70
    {"LOOKUPCOL1", 245, 3, 2, 111, 12, 0, 2, "x=LookupCol1('Lookup 1',Row,Value)"},  // 71
    {"LOOKUPCOLNAME$", 249, 6, 2, 482, 12, 11, 2, "X$=LookupColName$('Lookup 1',Column)"},  // 72
    {"LOOKUPROW", 246, 1, 2, 112, 12, 0, 2, "x=LookupRow('Lookup 1',Column,Value)"},  // 73
    {"LOOKUPROW1", 246, 3, 2, 0, 12, 0, 2, "x=LookupRow1('Lookup 1',Column,Value)"},  // 74
    {"LOOKUPTABNAME$", 247, 34, 1, 633, 12, 11, 2, "X$=LookupTabName$(TabNo)"},  // 75
    {"LOOP#", 0, 0, 0, 468, 5, 0, 0, "N=Loop#"},  // 76
    {"LOWERCASE$", 247, 11, 1, 253, 11, 0, 2, "s$=Lowercase$(R$)"},  // 77
    {"MAGNITUDE", 202, 3, 1, 206, 3, 0, 2, "Z=magnitude(X)"},  // 78
    {"MAX", 233, 2, 2, 113, 10, 1, 1, "x=max(Value1,Value2)"},  // 79
    {"MIN", 233, 1, 2, 114, 10, 1, 1, "x=min(Value1,Value2)"},  // 80
    {"MAXLOOKUP", 243, 10, 2, 0, 12, 0, 2, "x=MaxLookup('Table 1','Column Name',[StartRow,StopRow])"},  // 81
    {"MINLOOKUP", 243, 9, 2, 0, 12, 0, 2, "x=MinLookup('Table 1','Column Name',[StartRow,StopRow])"},  // 82
    {"MINPARAMETRIC", 243, 7, 2, 0, 12, 0, 2, "x=MinParametric('Table 1','Column Name',[StartRow,StopRow])"},  // 83
    {"MAXPARAMETRIC", 243, 8, 2, 0, 12, 0, 2, "x=MaxParametric('Table 1','Column Name',[StartRow,StopRow])"},  // 84
    {"MOD", 249, 4, 2, 355, 1, 0, 2, "x=Mod(Value1,Value2)"},  // 85
    {"NARRAYCOLUMNS", 247, 27, 0, 0, 12, 0, 2, "NC=NArrayColumns('Main')"},  // 86
    {"NARRAYROWS", 247, 28, 0, 534, 12, 0, 2, "NR=NArrayRows('Main')"},  // 87
    {"NFILEROWS", 247, 29, 1, 536, 12, 0, 2, "NROWS=NFileRows('Lookup 1')"},  // 88
    {"NLOOKUPCOLUMNS", 247, 20, 1, 535, 12, 0, 2, "NC=NLookupColumns('Lookup 1')"},  // 89
    {"NLOOKUPROWS", 247, 14, 1, 310, 12, 0, 2, "NR=NLookupRows('Lookup 1')"},  // 90
    {"PI", 0, 0, 0, 115, 1, 0, 0, "p=pi"},  // 91
    {"PIXELSPERINCH#", 0, 0, 0, 470, 5, 0, 2, "p=PixelsperInch#"},  // 92
    {"PROBABILITY", 243, 101, 4, 521, 10, 0, 2, "p=probability(x_1, x_2, x_avg, sigma_x)"},  // 93
    {"PRINT", 233, 9, 2, 493, 15, 0, 2, "Print 'data.txt', x, y, z"},  // 94
    {"POLARTORECT", 203, 1, 2, 0, 3, 0, 2, "Z=POLARTORECT(X,Ang)"},  // 95
    {"PRODUCT", 196, 0, -2, 116, 10, 1, 2, "p=product(X[I],I=1,5)"},  // 96
    {"P_1f", 1, 0, 5, -2, 6, 0, 2, "P1=P_1f(N, i, d, c, t_bar)"},  // 97
    {"P_2f", 1, 0, 5, -3, 6, 0, 2, "P2=P_2f(c, d, DD, i, m, M_s, N, N_L, N_D,  p, R_v, t_bar,V)"},  // 98
    {"PWF", 1, 0, 3, -1, 6, 0, 2, "P=PWF(Periods,Interest,Discount)"},  // 99
    {"RANDG", 250, 5, 3, 655, 10, 0, 2, "r=RandG(mean,stddev,[optional seed])"},  // 100
    {"RANDOM", 250, 3, 3, 329, 10, 0, 2, "r=Random(0,5,[optional seed])"},  // 101
    {"REAL", 202, 1, 1, 208, 3, 0, 2, "R=real(X)"},  // 102
    {"RGB", 250, 4, 3, 467, 5, 0, 2, "Color=RGB(red,green,blue)"},  // 103
    {"ROUND", 247, 1, 1, 117, 1, 0, 2, "x=round(Value)"},  // 104
    {"SHORTFILENAME$", 247, 22, 1, 498, 11, 7, 2, "F$=shortFileName$(FileName$)"},  // 105
    {"SIGN", 247, 17, 1, 460, 4, 0, 2, "x=Sign(Value)"},  // 106
    {"SIN", 228, 0, 1, 118, 13, 3, 1, "x=sin(Value)"},  // 107
    {"SINH", 238, 0, 1, 119, 8, 3, 1, "x=Sinh(Value)"},  // 108
    {"SQRT", 231, 0, 1, 120, 1, 3, 1, "x=sqrt(Value)"},  // 109
    {"STDDEVLOOKUP", 243, 6, 2, 506, 12, 10, 2, "sd=StdDevLookup('Lookup 1','Column Name',[StartRow,StopRow])"},  // 110
    {"STDDEVPARAMETRIC", 243, 5, 2, 507, 12, 10, 2, "sd=StdDevParametric('Table 1','Column Name',[StartRow,StopRow])"},  // 111
    {"STEP", 247, 10, 1, 121, 4, 0, 2, "x=step(Value)"},  // 112
    {"STRINGLEN", 247, 13, 1, 357, 11, 0, 2, "x=STRINGLEN('ABC')"},  // 113
    {"STRINGPOS", 249, 2, 2, 255, 11, 0, 2, "x=STRINGPOS('B',ALPHA$)"},  // 114
    {"STRINGVAL", 247, 6, 1, 257, 11, 0, 2, "x=STRINGVAL(R$)"},  // 115
    {"STRING$", 249, 8, 2, 254, 11, 0, 2, "S$=String$(31)"},  // 116
    {"SUM", 195, 0, -2, 122, 10, 1, 2, "s=sum(X[I],I=1,5) {or s=SUM(X[1..5])}"},  // 117
    {"SUMLOOKUP", 243, 3, 4, 423, 12, 0, 2, "s=SumLookup('Lookup 1','Column 1',[RowStart, Rowstop])"},  // 118
    {"SUMPARAMETRIC", 243, 1, 4, 421, 12, 0, 2, "s=SumParametric('Table 1','Column 1',[RowStart, Rowstop])"},  // 119
    {"TABLENAME$", 32, 0, 0, 350, 11, 12, 2, "T$=TableName$"},  // 120
    {"TABLERUN#", 32, 0, 0, 123, 12, 0, 2, "r=TableRUN#"},  // 121
    {"TABLETABNAME$", 247, 35, 1, 634, 12, 11, 2, "X$=TableTabName$(TabNo)"},  // 122
    {"TABLEVALUE", 252, 0, 3, 124, 12, 0, 2, "x=TableValue('TableName',Row,Column)"},  // 123
    {"TAN", 230, 0, 1, 125, 13, 3, 1, "x=tan(Value)"},  // 124
    {"TANH", 240, 0, 1, 126, 8, 3, 1, "x=tanh(Value)"},  // 125
    {"TIME$", 0, 1, 0, 371, 11, 0, 2, "T$=TIME$"},  // 126
    {"TIMESTAMP", 247, 32, 1, 625, 7, 0, 2, "Time=TIMESTAMP('FileName')"},  // 127
    {"TIMESTAMP$", 247, 31, 1, 624, 11, 7, 2, "T$=TIMESTAMP$('FileName')"},  // 128
    {"TRIM$", 247, 24, 1, 524, 11, 0, 2, "trim$(a$)"},  // 129
    {"TRUNC", 247, 2, 1, 127, 1, 0, 2, "x=Trunc(Value)"},  // 130
    {"UNCERTAINTYOF", 249, 5, 1, 384, 10, 1, 2, "U=UNCERTAINTYOF(X)"},  // 131
    {"UNITSOF$", 247, 23, 1, 510, 11, 14, 2, "U$=UNITSOF$(X)"},  // 132
    {"UNITSYSTEM", 248, 0, 1, 128, 14, 0, 2, "X=UnitSystem('SI')"},  // 133
    {"UNITSYSTEM$", 247, 30, 1, 584, 11, 14, 2, "T$=UnitSystem$('Temperature')"},  // 134
    {"UPPERCASE$", 247, 12, 1, 258, 11, 0, 2, "S$=Uppercase$(R$)"},  // 135
    {"WARNING", 198, 20, 1, 358, 15, 0, 2, "CALL WARNING('My warning message XXXF1',X)"},  // 136
    {"ZOVFileDir$", 0, 1, 0, 485, 11, 7, 2, "F$=ZOVFileDir$"},  // 137
    {"ZOVFileName$", 0, 1, 0, 610, 11, 7, 2, "F$=ZOVFileName$"},  // 138
    {"ZOVProgramDir$", 0, 1, 0, 486, 11, 7, 2, "D$=ZOVProgramDir$"},  // 139
};

// The records themselves, in static storage; BuiltInFunctions only points into them, so no entry
// is allocated or freed and its address stays the same across rebuilds. Entry n lies at index n -
// 1.
BuiltInFunctionRec gStorage[NBuiltInFunctions];

}  // namespace

// Numbered from 1 so that 0 can mean no match in FindBuiltInFunction. Entry 1 also tells whether
// the table is built: the look-up tests it for null.
BuiltInFunctionRec* BuiltInFunctions[NBuiltInFunctions + 1] = {};
// A Byte is wide enough for the end value 140. That value is the entry count plus 1, so a table of
// 255 or more entries would need a wider type.
Byte BuiltInFirstEntry[27] = {};
std::vector<std::string> BuiltInHelpFiles;

// The position is the key's number: SI is 1, C is 11, J is 18. A key put in between would renumber
// those after it, and a key longer than two characters would not fit.
const ShortString<2> UnitSystemKeys[NUnitSystemKeys + 1] = {
    "", "SI", "EN", "MA", "MO", "DE", "RA", "KP", "BA", "PS", "AT", "C", "K", "F", "R", "PA", "MP", "KJ", "J"};

// Indexed by the Category and Category2 numbers of the rows, so the names cannot be reordered
// without changing the table. LN, with 1 and 3, belongs to Basic Math Functions and Complex Math
// Functions.
const char* const BuiltInCategoryNames[NBuiltInCategories + 1] = {
    "All Functions",          "Basic Math Functions",   "Bessel Functions",
    "Complex Math Functions", "Conditional Functions",  "Diagram Support Functions",
    "Economic Functions",     "File Support Functions", "Hyperbolic Math Functions",
    "Integral Functions",     "Statistical Functions",  "String Functions",
    "Table Support Functions", "Trignometric Functions", "Unit System Functions",
    "User Function Support"};

// Has to run after ProgramFolder is set, because the help paths are composed here, and before a
// look-up can find a name. The pointers must be in place before the index is built, which reads
// UCName through them.
void BuildBuiltInFunctionTable() {
  BuiltInHelpFiles.clear();
  // Pushed in the order of the negative help numbers: -1 (PWF) takes the first, -2 (P_1f) the
  // second, -3 (P_2f) the third.
  BuiltInHelpFiles.push_back(ProgramFolder + "\\Userlib\\ZOV_SYSTEM\\PWF.htm");
  BuiltInHelpFiles.push_back(ProgramFolder + "\\Userlib\\ZOV_SYSTEM\\P1P2.CHM");
  BuiltInHelpFiles.push_back(ProgramFolder + "\\Userlib\\ZOV_SYSTEM\\P1P2.CHM@20");

  for (int i = 0; i < NBuiltInFunctions; ++i) {
    const BuiltInEntry& e = kEntries[i];
    BuiltInFunctionRec& r = gStorage[i];
    // Starts from the defaults, so Value is 0 for all rows but PI, on a rebuild too.
    r = BuiltInFunctionRec();
    r.Name = e.Name;
    // A few names are in mixed case, such as Duplicate and P_1f; they are matched as DUPLICATE and
    // P_1F.
    r.UCName = AsciiUpperText(r.Name.view());
    r.NArgs = e.NArgs;
    r.FuncCode = e.FuncCode;
    r.SubCode = e.SubCode;
    r.Example = e.Example;
    r.HelpContext = e.HelpContext;
    r.Style = e.Style;
    r.Category = e.Category;
    r.Category2 = e.Category2;
    if (r.Name == "PI") r.Value = BuiltInPIValue;
    BuiltInFunctions[i + 1] = &r;
  }

  // A letter without entries takes the value of the next letter, so its scan
  // range is empty; past the last letter with entries the value is 140.
  BuiltInFirstEntry[26] = NBuiltInFunctions + 1;
  // Runs from Z down to A because a letter without entries copies the value of the letter after
  // it. H has none: it takes 53 from I, and its range, 53 to 52, is empty. X and Y both end up
  // with 137 from Z.
  for (int letter = 25; letter >= 0; --letter) {
    int first = 0;
    // Stops at the first hit. Only that number is kept, so the entries of one letter must stand
    // together: a stray one further down would lie outside its letter's range and not be found.
    for (int i = 1; i <= NBuiltInFunctions && first == 0; ++i)
      if (BuiltInFunctions[i]->UCName[0] == 'A' + letter) first = i;
    BuiltInFirstEntry[letter] = first ? Byte(first) : BuiltInFirstEntry[letter + 1];
  }
}

// The records stay in gStorage; only the pointers to them go. The first-letter index keeps its
// numbers, so the null in entry 1 is what makes FindBuiltInFunction return 0 until the table is
// built again.
void ReleaseBuiltInFunctionTable() {
  for (int i = 0; i <= NBuiltInFunctions; ++i) BuiltInFunctions[i] = nullptr;
  BuiltInHelpFiles.clear();
}

Integer FindBuiltInFunction(std::string_view ucName) {
  // An empty name has no first letter to read, and without a built table there is no record to
  // compare with.
  if (ucName.empty() || BuiltInFunctions[1] == nullptr) return 0;
  char c = ucName[0];
  // Lower case is refused too, so the caller passes the name in upper case. The test also keeps
  // letter within 0..25, which the index needs.
  if (c < 'A' || c > 'Z') return 0;
  int letter = c - 'A';
  // Goes entry by entry, as the names of one letter are not sorted: MAX, MIN, MAXLOOKUP. For SIN
  // the range is 105 to 119 and the match is 107; for Z the end comes from index 26.
  for (int i = BuiltInFirstEntry[letter]; i < BuiltInFirstEntry[letter + 1]; ++i)
    if (BuiltInFunctions[i]->UCName == ucName) return i;
  return 0;
}

// LOOKUP$, with 12 and 11, is listed under both the table and the string functions. A Category2 of
// 0 adds no listing, because c = 0 has already matched.
bool BuiltInFunctionInCategory(const BuiltInFunctionRec& f, Integer c) {
  return c == 0 || f.Category == c || f.Category2 == c;
}
