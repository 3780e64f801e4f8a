"""Formulas of the function table tests, per family, in the user dialect (see record.py)."""

# Cells the formulas may read, on the formulas' own sheet; the test puts the same values there.
# H1:H6 numbers with a gap, I1:I6 texts, J1:J6 mixed, K1:K6 more numbers.
DATA = {
    "H1": 4, "H2": 8, "H3": 15, "H4": 16, "H6": 42,
    "I1": "apple", "I2": "pear", "I3": "apple", "I4": "plum", "I5": "Apple", "I6": "fig",
    "J1": 1, "J2": "x", "J3": True, "J5": 2.5, "J6": -3,
    "K1": 10, "K2": 20, "K3": 30, "K4": 40, "K5": 50, "K6": 60,
    # A list for the database functions (Q1:T9) and criteria ranges beside it.
    **{f"{col}{row}": v for row, values in enumerate([
        ("Tree", "Height", "Age", "Yield"), ("Apple", 18, 20, 14), ("Pear", 12, 12, 10), ("Cherry", 13, 14, 9),
        ("Apple", 14, 15, 10), ("Pear", 9, 8, 8), ("Apple", 8, 9, 6), ("Apples", 10, 11, 7),
        ("Plum", 7, None, "none")], start=1) for col, v in zip("QRST", values) if v is not None},
    "V1": "Tree", "V2": "=Apple",                             # one exact text
    "W1": "Height", "W2": ">10", "X1": "Age", "X2": "<16",    # both conditions of a row
    "Y1": "Tree", "Y2": "=Pear", "Y3": "=Cherry",             # either row
    "Z1": "Tree", "Z2": "Apple",                              # a text without an operator
    "AA1": "Nothing", "AA2": "x",                             # a column the list lacks
    "AB1": "Tree",                                            # a blank condition: every record
    "AC1": "Tree", "AD1": "Height", "AC2": "=Apple", "AD2": ">10", "AC3": "=Pear",
    "AE1": "Tree", "AE2": "=Cherry",
    "AF1": "Age", "AF2": 12,
}

FAMILIES = {
    "numeric": [
        "SIN(1)", "COS(-2)", "TAN(0.5)", "ASIN(0.5)", "ACOS(2)", "ATAN(1)", "ATAN2(1;2)", "ATAN2(0;0)",
        "SINH(1)", "COSH(1)", "TANH(0.5)", "ASINH(2)", "ACOSH(0.5)", "ATANH(1)", "COT(1)", "CSC(0)",
        "SEC(1)", "COTH(2)", "CSCH(1)", "SECH(1)", "ACOT(2)", "ACOTH(0.5)", "RADIANS(180)", "DEGREES(1)",
        "SQRTPI(2)", "CEILING.MATH(-2.5)", "CEILING.MATH(-2.5;2;1)", "CEILING.MATH(2.1;0.5)",
        "FLOOR.MATH(-2.5)", "FLOOR.MATH(-2.5;2;1)", "FLOOR.MATH(7.3;-2)", "CEILING.PRECISE(-4.5;2)",
        "FLOOR.PRECISE(-4.5;-2)", "ISO.CEILING(4.1;0)", "MROUND(10;3)", "MROUND(-10;-3)", "MROUND(5;-2)",
        "MROUND(1.5;0.1)", "EVEN(1.5)", "EVEN(-3)", "ODD(2)", "ODD(0)", "ODD(-1.2)", "QUOTIENT(-10;3)",
        "QUOTIENT(1;0)", "ISEVEN(-2.5)", "ISODD(3.9)", "SUMSQ(3;4)", "GCD(24;36;8)", "GCD(5;-1)",
        "LCM(4;6;10)", "LCM(0;3)", "FACT(5)", "FACT(-1)", "FACT(3.9)", "FACTDOUBLE(7)", "COMBIN(10;3)",
        "COMBIN(3;4)", "COMBINA(4;3)", "PERMUT(10;3)", "PERMUTATIONA(3;2)", "ROMAN(499)", "ROMAN(499;1)",
        "ROMAN(499;2)", "ROMAN(499;3)", "ROMAN(499;4)", "ROMAN(1999;TRUE)", "ROMAN(3999)", "ROMAN(4000)",
        "ROMAN(0)", "ARABIC(\"MCMXCIX\")", "ARABIC(\"-xiv\")", "ARABIC(\"\")", "ARABIC(\"IIXQ\")",
        "BASE(255;16;4)", "BASE(7;2)", "BASE(-1;2)", "DECIMAL(\"FF\";16)", "DECIMAL(\"zz\";36)",
        "DECIMAL(\"12\";2)", "DEC2BIN(9)", "DEC2BIN(-1)", "DEC2BIN(9;8)", "DEC2BIN(9;2)", "DEC2BIN(512)",
        "DEC2OCT(-100)", "DEC2HEX(255;4)", "DEC2HEX(-1)", "BIN2DEC(\"1111111111\")", "BIN2DEC(\"102\")",
        "BIN2OCT(\"1001\";3)", "BIN2HEX(\"11111011\")", "OCT2DEC(\"7777777777\")", "OCT2BIN(\"17\")",
        "OCT2HEX(\"100\")", "HEX2DEC(\"FFFFFFFFFF\")", "HEX2BIN(\"1FF\")", "HEX2OCT(\"FF\";5)",
        "HEX2DEC(\"G\")", "BITAND(13;25)", "BITOR(13;25)", "BITXOR(13;25)", "BITLSHIFT(4;2)",
        "BITRSHIFT(13;2)", "BITLSHIFT(4;-1)", "BITAND(-1;1)", "DELTA(5;5)", "DELTA(1)", "GESTEP(-1)",
        "GESTEP(5;5)",
    ],
    "convert": [
        'CONVERT(1;"lbm";"kg")', 'CONVERT(68;"F";"C")', 'CONVERT(100;"C";"K")', 'CONVERT(1;"mi";"km")',
        'CONVERT(1;"in";"mm")', 'CONVERT(2.5;"ft";"m")', 'CONVERT(1;"yr";"day")', 'CONVERT(90;"mn";"hr")',
        'CONVERT(1;"atm";"mmHg")', 'CONVERT(1;"kWh";"J")', 'CONVERT(1;"HP";"W")', 'CONVERT(1;"gal";"l")',
        'CONVERT(1;"m2";"ft2")', 'CONVERT(1;"km2";"m2")', 'CONVERT(1;"ha";"m2")', 'CONVERT(1;"kibyte";"bit")',
        'CONVERT(1;"Mibyte";"byte")', 'CONVERT(1;"kn";"m/s")', 'CONVERT(1;"mph";"km/h")', 'CONVERT(0;"Rank";"C")',
        'CONVERT(10;"Reau";"F")', 'CONVERT(1;"T";"ga")', 'CONVERT(1;"lbf";"N")', 'CONVERT(1;"BTU";"cal")',
        'CONVERT(1;"m";"kg")', 'CONVERT(1;"xyz";"m")', 'CONVERT(1;"KM";"m")', 'CONVERT(1;"cm3";"l")',
        'CONVERT(1;"ozm";"g")', 'CONVERT(1;"ly";"pc")',
    ],
    "time": [
        "TIME(12;30;0)", "TIME(25;0;0)", "TIME(0;-1;0)", "TIME(1;90;30)", 'TIMEVALUE("18:45")',
        'TIMEVALUE("2:30 PM")', 'DATEVALUE("2024-01-15")', 'DATEVALUE("15-Jan-2024")', 'DATEVALUE("x")',
        "HOUR(0.75)", "MINUTE(0.7534)", "SECOND(0.50001)", "HOUR(-1)", "EDATE(45306;1)", "EDATE(45322;1)",
        "EDATE(45322;-13)", "EOMONTH(45306;0)", "EOMONTH(45306;-2)", "WEEKDAY(45306)", "WEEKDAY(45306;2)",
        "WEEKDAY(45306;3)", "WEEKDAY(45306;15)", "WEEKDAY(45306;9)", "WEEKNUM(45306)", "WEEKNUM(45306;2)",
        "WEEKNUM(45292;21)", "ISOWEEKNUM(45292)", "ISOWEEKNUM(45657)", "NETWORKDAYS(45292;45322)",
        "NETWORKDAYS(45322;45292)", "NETWORKDAYS.INTL(45292;45322;11)", 'NETWORKDAYS.INTL(45292;45322;"0000001")',
        "WORKDAY(45296;1)", "WORKDAY(45296;-5)", "WORKDAY.INTL(45296;10;7)", 'DATEDIF(45000;45306;"Y")',
        'DATEDIF(45000;45306;"M")', 'DATEDIF(45000;45306;"D")', 'DATEDIF(45000;45306;"MD")',
        'DATEDIF(45000;45306;"YM")', 'DATEDIF(45000;45306;"YD")', 'DATEDIF(45306;45000;"D")', "DAYS(45306;45000)",
        "DAYS360(45322;45351)", "DAYS360(45322;45351;TRUE)", "DAYS360(45351;45382)", "YEARFRAC(45292;45657)",
        "YEARFRAC(45292;45657;1)", "YEARFRAC(45000;45657;1)", "YEARFRAC(45292;45351;2)", "YEARFRAC(45292;45351;3)",
        "YEARFRAC(45322;45351;4)", "YEARFRAC(44985;45351;0)", "YEARFRAC(1;2;5)",
    ],
    "values": [
        "0.1+0.2=0.3", "SUM(0.1;0.1;0.1;0.1;0.1;0.1;0.1;0.1;0.1;0.1)=1", "0.1+0.2-0.3=0", "(0.1+0.7)*10=8", "1+1E-15=1", "1+1E-13=1", "1/3*3=1", "0.3<0.1+0.2",
        'VALUE("2024-01-15")', 'YEAR("2024-03-15")', 'VALUE("(5)")', 'VALUE("12:00")', 'VALUE("1/15/2024")',
        'VALUE("15.01.2024")', 'VALUE("15-Jan-2024")', 'VALUE("January 15, 2024")', 'VALUE("2024-01-15 06:00")',
        'VALUE("6:00 PM")', 'VALUE("25:30")', '"2024-01-15"+1', 'VALUE("2024-02-30")', 'VALUE("(1,5)")',
        'VALUE("(-5)")', 'MONTH("15-Jan-2024")',
    ],
    "reference": [
        "ROW(C5)", "COLUMN(D2)", "ROWS(M1:O7)", "COLUMNS(B2:F3)", "ROWS(5)", "SUM(OFFSET(H1;1;0;3;1))",
        "OFFSET(K1;2;0)", "ROWS(OFFSET(H1;0;0;-2;1))", "OFFSET(A1;-1;0)", 'SUM(INDIRECT("H1:H3"))',
        'INDIRECT("R2C11";FALSE)', 'INDIRECT("nonsense")', "ADDRESS(2;3)", "ADDRESS(2;3;4)", "ADDRESS(2;3;2;FALSE)",
        'ADDRESS(1;1;1;TRUE;"My Sheet")', "ADDRESS(0;1)", "LOOKUP(15;H1:H4;K1:K4)", "LOOKUP(3;H1:H4;K1:K4)",
        "LOOKUP(20;H1:H4)", 'XLOOKUP(16;H1:H6;K1:K6)', 'XLOOKUP(17;H1:H6;K1:K6;"none")', "XLOOKUP(17;H1:H6;K1:K6;;-1)",
        "XLOOKUP(17;H1:H6;K1:K6;;1)", 'XLOOKUP("p*";I1:I6;K1:K6;;2)', 'XLOOKUP("apple";I1:I6;K1:K6;;0;-1)',
        "XMATCH(15;H1:H6)", "XMATCH(14;H1:H6;1)", "XMATCH(99;H1:H6)", 'XMATCH("plum";I1:I6)', "ISREF(H1)",
        "ISREF(5)", "ISFORMULA(H1)",
    ],
    "characters": [
        "CHAR(65)", "CHAR(128)", "CHAR(0)", 'CODE("A")', 'CODE("€")', 'CODE("")', "UNICHAR(1071)",
        'UNICODE("Яблоко")', 'CLEAN("a"&CHAR(9)&"b")', 'PROPER("hello wORLD-wide")', 'REPLACE("abcdef";2;3;"XY")',
        'REPLACE("abc";10;1;"Z")', 'CONCAT("a";1;TRUE)', "CONCAT(I1:I3)", "CONCAT(H1:H6)", 'TEXTJOIN("-";TRUE;I1:I4)',
        'TEXTJOIN(", ";FALSE;H3:H6)', 'TEXTJOIN("";TRUE;1;"";2)', 'TEXTBEFORE("a-b-c";"-")', 'TEXTBEFORE("a-b-c";"-";2)',
        'TEXTBEFORE("a-b-c";"-";-1)', 'TEXTAFTER("a-b-c";"-")', 'TEXTAFTER("a-b-c";"-";-1)', 'TEXTAFTER("a-b-c";"x")',
        'TEXTAFTER("a-b-c";"x";;;;"none")', 'TEXTBEFORE("aXbxc";"x";1;1)', 'REGEXTEST("abc123";"[0-9]+")',
        'REGEXTEST("abc";"^B";1)', 'REGEXTEST("abc";"^B")',
    ],
    "information": [
        "IFS(FALSE;1;TRUE;2)", "IFS(1>2;1)", 'SWITCH(2;1;"a";2;"b")', 'SWITCH(3;1;"a";2;"b";"other")',
        'SWITCH(3;1;"a")', "XOR(TRUE;FALSE;TRUE)", "XOR(1;0)", "IFNA(NA();5)", 'IFNA(1/0;5)', "TYPE(1)",
        'TYPE("a")', "TYPE(TRUE)", "TYPE(1/0)", "TYPE(H5)", "ISERR(NA())", "ISERR(1/0)", "ISLOGICAL(FALSE)",
        "ISNONTEXT(H5)", 'ISNONTEXT("a")', "ERROR.TYPE(1/0)", "ERROR.TYPE(NA())", "ERROR.TYPE(1)", 'N("7")',
        "N(TRUE)", "N(H2)", 'T("a")', "T(5)",
    ],
    "statistics": [
        'COUNTIFS(H1:H6;">5";K1:K6;"<60")', 'COUNTIFS(I1:I6;"apple")', 'COUNTIFS(H1:H6;"")', 'SUMIFS(K1:K6;I1:I6;"apple")',
        'SUMIFS(K1:K6;H1:H6;">=8";H1:H6;"<=16")', 'AVERAGEIFS(K1:K6;I1:I6;"p*")', 'AVERAGEIFS(K1:K6;I1:I6;"none")',
        'MAXIFS(K1:K6;I1:I6;"apple")', 'MINIFS(K1:K6;H1:H6;">5")', 'AVERAGEIF(H1:H6;">5")', 'AVERAGEIF(I1:I6;"apple";K1:K6)',
        "SUBTOTAL(9;H1:H6)", "SUBTOTAL(1;H1:H6)", "SUBTOTAL(2;J1:J6)", "SUBTOTAL(3;J1:J6)", "SUBTOTAL(104;H1:H6)",
        "SUBTOTAL(7;H1:H6)", "SUBTOTAL(12;H1:H6)", "AGGREGATE(9;6;H1:H6)", "AGGREGATE(14;4;K1:K6;2)",
        "AGGREGATE(16;0;K1:K6;0.3)", "AGGREGATE(4;0;H1:H6)", "MEDIAN(H1:H6)", "MEDIAN(1;2;3;4)", "MODE(1;2;2;3;3)",
        "MODE(1;2;3)", "STDEV(H1:H6)", "STDEV.S(1;2;3)", "STDEVP(H1:H6)", "STDEV.P(5)", "VAR(H1:H6)", "VAR.S(1)",
        "VARP(H1:H6)", "VAR.P(1;2;3;4)", "STDEVA(J1:J6)", "VARA(J1:J6)", "AVERAGEA(J1:J6)", "MINA(J1:J6)",
        "MAXA(J1:J6)", "GEOMEAN(H1:H6)", "HARMEAN(H1:H6)", "AVEDEV(H1:H6)", "DEVSQ(H1:H6)", "LARGE(H1:H6;2)",
        "SMALL(H1:H6;1)", "SMALL(H1:H6;9)", "PERCENTILE(H1:H6;0.3)", "PERCENTILE.EXC(H1:H6;0.3)",
        "PERCENTILE.EXC(H1:H6;0.1)", "QUARTILE(H1:H6;1)", "QUARTILE.EXC(H1:H6;3)", "RANK(15;H1:H6)", "RANK(15;H1:H6;1)",
        "RANK.AVG(4;H1:H6)", "RANK.EQ(5;H1:H6)", "CORREL(H1:H4;K1:K4)", "PEARSON(H1:H6;K1:K6)", "RSQ(H1:H6;K1:K6)",
        "SLOPE(K1:K6;H1:H6)", "INTERCEPT(K1:K6;H1:H6)", "STEYX(K1:K6;H1:H6)", "COVARIANCE.P(H1:H6;K1:K6)",
        "COVARIANCE.S(H1:H6;K1:K6)", "COVAR(H1:H6;K1:K6)", "FORECAST(20;K1:K6;H1:H6)", "FORECAST.LINEAR(20;K1:K6;H1:H6)",
    ],
    "finance": [
        "PV(0.05/12;60;-200)", "PV(0.05;10;-100;1000;1)", "PV(0;12;-100)", "FV(0.06/12;10;-200;-500;1)", "FV(0;5;-10)",
        "PMT(0.08/12;10;10000)", "PMT(0.08/12;10;10000;0;1)", "PMT(0;10;1000)", "NPER(0.01;-100;1000)",
        "NPER(0.01;-100;-1000;10000;1)", "NPER(0;-100;1000)", "IPMT(0.1/12;1;36;8000)", "IPMT(0.1;3;3;8000)",
        "IPMT(0.1;2;3;8000;0;1)", "PPMT(0.1/12;1;24;2000)", "PPMT(0.08;10;10;200000)", "CUMIPMT(0.09/12;360;125000;13;24;0)",
        "CUMPRINC(0.09/12;360;125000;1;1;0)", "RATE(48;-200;8000)", "RATE(4*12;-200;8000;0;0;0.01)",
        "NPV(0.1;-10000;3000;4200;6800)", "NPV(0.08;H2:H4)", "IRR(K1:K6)", "MIRR(H1:H6;0.1;0.12)", "SLN(30000;7500;10)",
        "SYD(30000;7500;10;1)", "DDB(2400;300;10;1)", "DDB(2400;300;10;10)", "DB(1000000;100000;6;1;7)",
        "DB(1000000;100000;6;7;7)", "EFFECT(0.0525;4)", "NOMINAL(0.053543;4)", "ISPMT(0.1/12;1;36;8000000)",
        "PDURATION(0.025;2000;2200)", "RRI(96;10000;11000)",
    ],
    "complex": [
        "COMPLEX(3;4)", 'COMPLEX(3;4;"j")', "COMPLEX(0;1)", "COMPLEX(0;-1)", "COMPLEX(1.5;0)", 'IMREAL("6-9i")',
        'IMAGINARY("3+4i")', 'IMAGINARY("i")', 'IMABS("5+12i")', 'IMARGUMENT("3+4i")', 'IMCONJUGATE("3+4i")',
        'IMSUM("3+4i";"5-3i")', 'IMSUB("13+4i";"5+3i")', 'IMPRODUCT("3+4i";"5-3i")', 'IMDIV("-238+240i";"10+24i")',
        'IMPOWER("2+3i";3)', 'IMSQRT("1+i")', 'IMEXP("1+i")', 'IMLN("3+4i")', 'IMLOG10("3+4i")', 'IMLOG2("3+4i")',
        'IMSIN("4+3i")', 'IMCOS("1+i")', 'IMREAL("x")', 'IMDIV("1";"0")',
    ],
    "arrays": [
        'SUM({1;2;4;"Text";TRUE})', "SUMPRODUCT({1;2;3};{4;5;6})", "SUMPRODUCT((H1:H6>5)*K1:K6)",
        'SUMPRODUCT((I1:I6="apple")*K1:K6)', "SUMPRODUCT(--(H1:H6>10))", "{1;2|3;4}*2", "INDEX({1;2|3;4};2;1)",
        "SUM({1;2|3;4}*{10;20})", "SUMPRODUCT(H1:H6*K1:K6)", "SUMPRODUCT({1;2};{1;2;3})", "COUNT({1;\"a\";3})",
        "MAX({-1;-5})", 'SUM(({1;2;3}>1)*1)', "MATCH(3;{1;2;3;4})", "MATCH(2.5;{1;2;3;4})", 'MATCH("b";{"a";"b"};0)',
        "MATCH(0;{1;2})", "HLOOKUP(3;{1;2;3|10;20;30};2;FALSE)", "VLOOKUP(2;{1;\"x\"|2;\"y\"};2)",
        "HLOOKUP(5;{1;2;3|10;20;30};2)", "VLOOKUP(9;{1;\"x\"|2;\"y\"};2;FALSE)",
    ],
    # Array formulas entered over ranges: (formula, rows, columns).
    "arrayranges": [
        ("H1:H4*2", 4, 1), ("H1:H3*2", 5, 1), ("{1;2;3}", 2, 4), ("H1:H2*{1;10}", 2, 2), ("SUM(H1:H6)", 2, 2),
        ('I1:I3&"!"', 3, 1), ("H1:H3", 4, 1), ("J4:J6", 3, 1), ("{1|2}*{10;20;30}", 3, 3), ("1/(H4:H6-16)", 3, 1),
    ],
    # Functions of one value over ranges and arrays where arrays are computed: inside SUMPRODUCT,
    # and in array formulas (entries with their rows and columns).
    "lifted": [
        "SUMPRODUCT(SIN(H1:H4))", "SUMPRODUCT(LEN(I1:I6))", "SUMPRODUCT(IFERROR(1/H1:H6;0))",
        "SUMPRODUCT(1/COUNTIF(I1:I6;I1:I6))", "SUMPRODUCT(IF(H1:H6>10;1;0))", "SUMPRODUCT(ABS(J5:J6))",
        "SUMPRODUCT(ISNUMBER(J1:J6)*1)", 'SUMPRODUCT((LEFT(I1:I6;1)="p")*K1:K6)', "SUMPRODUCT(ROUND(K1:K6/7;0))",
        'SUMPRODUCT(IFNA(MATCH(I1:I6;{"apple";"fig"};0);0))', "SUMPRODUCT(CHOOSE({1;2;1};H1:H3;K1:K3))",
        ("SUM(LEN(I1:I3))", 1, 1), ("MAX(ABS(J5:J6))", 1, 1), ("SIN(H1:H3)", 3, 1), ("LEN(I1:I6)", 6, 1),
        ("SUM(IF(H1:H6>5;H1:H6;0))", 1, 1), ('IF(H1:H6>10;"big";"small")', 6, 1), ("SUM(IFERROR(1/H1:H6;0))", 1, 1),
        ('IFNA(MATCH(I1:I4;{"apple";"plum"};0);0)', 4, 1), ('CHOOSE({1;2;1};"a";"b")', 1, 3),
        ("COUNTIF(I1:I6;I1:I3)", 3, 1), ('LEFT(I1:I3;2)&RIGHT(I1:I3;1)', 3, 1), ("SUM(--ISTEXT(J1:J6))", 1, 1),
        ('MAX(IF(I1:I6="apple";K1:K6))', 1, 1), ("AVERAGE(IF(H1:H6>5;H1:H6))", 1, 1), ("IF(H1:H3>5;H1:H3;K1:K3)", 3, 1),
        ("IF({TRUE;FALSE};H1:H2;{1|2})", 2, 2), ('IF(ISBLANK(H4:H6);"-";H4:H6)', 3, 1), ('VLOOKUP(H1:H2;H1:K6;4;FALSE)', 2, 1),
        ("SUM(IF(ISERROR(1/J1:J6);0;1))", 1, 1), ("LOOKUP(2;1/(H1:H6>10);K1:K6)", 1, 1),
        "LOOKUP(2;1/(H1:H6>10);K1:K6)", "LOOKUP(99;H1:H4*2)", 'LOOKUP(3;{1;2;3|"a";"b";"c"})',
        "INDEX((H1:H6>5)*K1:K6;4)", "MATCH(1;INDEX((H1:H6>10)*(K1:K6>40);0);0)", "N(K2:K3)", "T(I2:I3)", ("N(K2:K3)", 1, 1), ("T(I2:I3)", 1, 1), ("TYPE(H1:H2)", 1, 1), "TYPE({1;2})", ("ROW(H2:H4)", 3, 1), ("COLUMN(H1:J1)", 1, 3), ("SUM(ROW(H1:H4)*H1:H4)", 1, 1),
        ("ISTEXT(I1:I2)", 3, 1), ("IFERROR(1/H4:H5;-1)", 3, 1), ("EDATE(H1:H2;1)", 2, 1), ("EDATE(H1:H2+0;1)", 2, 1),
        ("ISODD(K1:K2)", 2, 1), "AGGREGATE(15;6;ROW(H1:H6)/(H1:H6>10);1)", "AGGREGATE(14;6;K1:K6/(H1:H6>10);2)",
        "AGGREGATE(9;6;K1:K3)",
    ],
    "matrix": [
        ("MMULT({1;2|3;4};{5;6|7;8})", 2, 2), ("MMULT(H1:H2;{1;2;3})", 2, 3), "MMULT({1;2};{3;4})", "MMULT(2;3)",
        ('MMULT({1;"a"};{1|2})', 1, 1), ("TRANSPOSE(H1:H3)", 1, 3), ("TRANSPOSE({1;2|3;4})", 2, 2),
        ("TRANSPOSE(H4:H6)", 1, 3), ("MINVERSE({4;7|2;6})", 2, 2), ("MINVERSE({1;2|2;4})", 2, 2),
        ("MINVERSE({1;2;3})", 1, 1), "MDETERM({4;7|2;6})", "MDETERM({1;3;8;5|1;3;6;1|1;1;1;0|7;3;10;2})",
        "MDETERM({1;2|2;4})", "MDETERM(H1:H2)", ("FREQUENCY(K1:K6;{25;45})", 3, 1), ("FREQUENCY(H1:H6;{45;10})", 3, 1),
        ("FREQUENCY(J1:J6;0)", 2, 1), "SUMPRODUCT(MMULT({1;2|3;4};{1|1}))", ("SUM(TRANSPOSE(K1:K3)*{1;2;3})", 1, 1),
    ],
    "distributions": [
        "NORM.DIST(42;40;1.5;TRUE)", "NORM.DIST(42;40;1.5;FALSE)", "NORM.INV(0.908789;40;1.5)", "NORM.S.DIST(1.333333;TRUE)",
        "NORM.S.INV(0.908789)", "NORMSDIST(-1)", "NORM.DIST(1;0;0;TRUE)", "LOGNORM.DIST(4;3.5;1.2;TRUE)",
        "LOGNORM.INV(0.039084;3.5;1.2)", "EXPON.DIST(0.2;10;TRUE)", "EXPON.DIST(0.2;10;FALSE)", "POISSON.DIST(2;5;FALSE)",
        "POISSON.DIST(2;5;TRUE)", "BINOM.DIST(6;10;0.5;FALSE)", "BINOM.DIST(6;10;0.5;TRUE)", "BINOM.INV(6;0.5;0.75)",
        "NEGBINOM.DIST(10;5;0.25;TRUE)", "NEGBINOM.DIST(10;5;0.25;FALSE)", "GAMMA.DIST(10.00001131;9;2;TRUE)",
        "GAMMA.DIST(10.00001131;9;2;FALSE)", "GAMMA.INV(0.068094;9;2)", "GAMMALN(4.5)", "GAMMA(2.5)", "GAMMA(-1)",
        "BETA.DIST(2;8;10;TRUE;1;3)", "BETA.DIST(2;8;10;FALSE;1;3)", "BETA.INV(0.685470581;8;10;1;3)", "ERF(0.745)",
        "ERF(1;2)", "ERFC(1)", "FISHER(0.75)", "FISHERINV(0.972955)", "CONFIDENCE.NORM(0.05;2.5;50)",
        "CONFIDENCE.T(0.05;1;50)", "STANDARDIZE(42;40;1.5)", "PHI(0.75)", "GAUSS(2)", "WEIBULL.DIST(105;20;100;TRUE)",
        "T.DIST(60;1;TRUE)", "T.DIST(8;3;FALSE)", "T.DIST.2T(1.959999998;60)", "T.DIST.RT(1.959999998;60)",
        "T.INV(0.75;2)", "T.INV.2T(0.546449;60)", "CHISQ.DIST(0.5;1;TRUE)", "CHISQ.DIST(2;3;FALSE)",
        "CHISQ.DIST.RT(18.307;10)", "CHISQ.INV(0.93;1)", "CHISQ.INV.RT(0.050001;10)", "F.DIST(15.2069;6;4;TRUE)",
        "F.DIST(15.2069;6;4;FALSE)", "F.DIST.RT(15.2069;6;4)", "F.INV(0.01;6;4)", "F.INV.RT(0.01;6;4)",
        "HYPGEOM.DIST(1;4;8;20;TRUE)", "HYPGEOM.DIST(1;4;8;20;FALSE)", "BINOM.DIST.RANGE(60;0.75;48)",
        "BINOM.DIST.RANGE(60;0.75;45;50)",
    ],
    "database": [
        'DSUM(Q1:T9;"Yield";V1:V2)', "DSUM(Q1:T9;4;W1:X2)", 'DSUM(Q1:T9;"yield";Y1:Y3)', 'DSUM(Q1:T9;"Yield";Z1:Z2)',
        'DSUM(Q1:T9;"Yield";AA1:AA2)', 'DSUM(Q1:T9;"Yield";AB1:AB2)', 'DSUM(Q1:T9;"Yield";AC1:AD3)',
        'DSUM(Q1:T9;"Yield";AF1:AF2)', 'DSUM(Q1:T9;"Bogus";V1:V2)', "DSUM(Q1:T9;0;V1:V2)", "DSUM(Q1:T9;5;V1:V2)",
        'DSUM(1;"Yield";V1:V2)', 'DCOUNT(Q1:T9;"Age";AB1:AB2)', "DCOUNT(Q1:T9;;Y1:Y3)", 'DCOUNT(Q1:T9;"Tree";V1:V2)',
        'DCOUNTA(Q1:T9;"Yield";AB1:AB2)', 'DCOUNTA(Q1:T9;"Age";AB1:AB2)', 'DAVERAGE(Q1:T9;"Yield";V1:V2)',
        'DAVERAGE(Q1:T9;"Yield";AA1:AA2)', 'DMAX(Q1:T9;"Height";Y1:Y3)', 'DMIN(Q1:T9;"Height";V1:V2)',
        'DMAX(Q1:T9;"Height";AA1:AA2)', 'DPRODUCT(Q1:T9;"Yield";Y1:Y3)', 'DGET(Q1:T9;"Yield";AE1:AE2)',
        'DGET(Q1:T9;"Yield";AC1:AD3)', 'DGET(Q1:T9;"Yield";AA1:AA2)', 'DGET(Q1:T9;1;AF1:AF2)', 'DVAR(Q1:T9;"Yield";V1:V2)',
        'DVARP(Q1:T9;"Yield";V1:V2)', 'DSTDEV(Q1:T9;"Yield";V1:V2)', 'DSTDEVP(Q1:T9;"Yield";V1:V2)',
        'DVAR(Q1:T9;"Yield";AE1:AE2)',
    ],
    "moments": [
        "KURT(H1:H6)", "KURT(K1:K6;100)", "KURT(1;2;3)", "KURT(5;5;5;5)", "SKEW(H1:H6)", "SKEW(K1:K6;100)", "SKEW(1;2)",
        "SKEW.P(H1:H6)", "SKEW.P(1;2)", "SKEW.P(3;3)", "TRIMMEAN(K1:K6;0.2)", "TRIMMEAN(K1:K6;0.4)", "TRIMMEAN(H1:H6;0.5)",
        "TRIMMEAN(H1:H6;1)", "TRIMMEAN(H1:H6;-0.1)", "MEDIAN(H1:H6;{1;2;3})", "HARMEAN({1;2;4})", "KURT(H1:H6;{1;2;3})",
        "STDEV({1;\"a\";3})",
    ],
    "tests": [
        "T.TEST(H1:H6;K1:K6;2;1)", "T.TEST(H1:H6;K1:K6;1;2)", "T.TEST(H1:H6;K1:K6;2;3)", "TTEST(H1:H4;K1:K4;1;3)",
        "T.TEST(H1:H6;K1:K6;3;1)", "T.TEST(H1:H4;K1:K5;2;1)", "T.TEST(H1;K1;2;2)", "Z.TEST(H1:H6;10)", "Z.TEST(H1:H6;10;5)",
        "ZTEST(K1:K6;40)", "Z.TEST(H5;1)", "CHISQ.TEST(H1:H4;K1:K4)",
        "CHISQ.TEST({58;35|11;25|10;23};{45.35;47.65|17.56;18.44|16.09;16.91})", "CHITEST(H1:H4;K1:K3)",
        "F.TEST(H1:H6;K1:K6)", "FTEST(H1:H4;K1:K4)", "F.TEST(H1;K1:K6)",
    ],
    # Serial days: 39107 2007-01-25, 39397 2007-11-11, 39448 2008-01-01, 39479 2008-02-01, 39493 2008-02-15,
    # 39507 2008-02-29, 39508 2008-03-01, 39538 2008-03-31, 39583 2008-05-15, 39600 2008-06-01, 39767 2008-11-15,
    # 39782 2008-11-30, 39813 2008-12-31, 39903 2009-03-31, 40694 2011-05-31, 42370 2016-01-01, 42689 2016-11-15,
    # 43054 2017-11-15, 43282 2018-07-01, 54058 2048-01-01.
    "securities": [
        "COUPDAYBS(39107;39767;2;1)", "COUPDAYS(39107;39767;2;1)", "COUPDAYSNC(39107;39767;2;1)", "COUPNCD(39107;39767;2;1)",
        "COUPNUM(39107;39767;2;1)", "COUPPCD(39107;39767;2;1)", "COUPDAYBS(39107;39767;4;0)", "COUPDAYSNC(39107;39767;4;0)",
        "COUPDAYS(39107;39767;1;3)", "COUPNUM(39507;40694;2)", "COUPPCD(39507;40694;4)", "COUPNCD(39507;40694;4;4)",
        "COUPDAYSNC(39507;40694;2;4)", "COUPDAYS(39767;39107;2)", "COUPNUM(39107;39767;3)", "COUPDAYS(39107;39767;2;5)",
        "PRICE(39493;43054;0.0575;0.065;100;2;0)", "PRICE(39493;43054;0.0575;0.065;100;2;1)", "PRICE(39493;39583;0.05;0.06;100;2)",
        "PRICE(39493;43054;0.0575;-0.01;100;2)", "YIELD(39493;42689;0.0575;95.04287;100;2;0)", "YIELD(39493;39583;0.05;99.9;100;2)",
        "YIELD(39493;42689;0.0575;95.04287;100;3)", "YIELD(39493;42689;0;80;100;1;3)", "DURATION(43282;54058;0.08;0.09;2;1)",
        "DURATION(39448;42370;0.08;0.09;2;1)", "MDURATION(39448;42370;0.08;0.09;2;1)", "DURATION(39448;42370;0;0.05;1;0)",
        "DISC(39479;39583;97.975;100;1)", "INTRATE(39479;39583;1000000;1014420;2)", "PRICEDISC(39479;39583;0.0525;100;2)",
        "RECEIVED(39479;39583;1000000;0.0575;2)", "YIELDDISC(39479;39583;99.795;100;2)", "DISC(39583;39479;97;100)",
        "RECEIVED(39479;39583;1000000;0.0575;0)", "DISC(39479;39583;97.975;100;0)", "PRICEMAT(39493;39903;39397;0.061;0.061;0)", "YIELDMAT(39493;39903;39397;0.0625;100.0123;0)",
        "PRICEMAT(39493;39903;39500;0.061;0.061)", "TBILLPRICE(39538;39600;0.09)", "TBILLYIELD(39538;39600;98.45)",
        "TBILLEQ(39538;39600;0.0914)", "TBILLEQ(39538;39813;0.0914)", "TBILLPRICE(39538;39938;0.09)", "TBILLYIELD(39538;39538;98)",
        "ODDLPRICE(39493;39903;39397;0.0375;0.0405;100;2;0)", "ODDLYIELD(39493;39903;39397;0.0375;99.878;100;2;0)",
        "ODDLPRICE(39493;39903;39397;0.0375;0.0405;100;4;1)", "ODDLPRICE(39493;39903;39500;0.0375;0.0405;100;2)",
        "ODDLYIELD(39493;39903;39397;0.0375;0;100;2)",
        "ODDFPRICE(43891;47543;43845;44256;0.075;0.05;120;1;1)", "ODDFPRICE(43891;47543;43845;44256;0.075;0.05;120;2;0)",
        "ODDFPRICE(39493;42689;39448;39583;0.0575;0.065;100;2;1)", "ODDFPRICE(39493;42689;39448;39583;0.0575;0.065;100;4;3)",
        "ODDFYIELD(39493;42689;39448;39583;0.0575;95;100;2;1)", "ODDFYIELD(43891;47543;43845;44256;0.075;130;120;1;1)",
        "ODDFPRICE(39493;42689;39500;39583;0.0575;0.065;100;2)",
        "ACCRINT(39508;39600;39538;0.1;1000;2;0)", "ACCRINTM(39508;39782;0.1;1000;3)",
    ],
    # Fits are arrays: a cell shows the first element, INDEX the others.
    "regression": [
        "LINEST(K1:K4;H1:H4)", "LINEST(K1:K4)", "LINEST(K1:K4;H1:H4;FALSE)", "LINEST({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1})",
        "LINEST({2;3;4;21;2};{2;1;5;2;4|1;2;3;4;1})", "LINEST({1|2|4};{1;3|1;2|1;5})", "LINEST({1;2;3};{1;1;1})",
        "LINEST(K1:K4;H1:H4;TRUE;TRUE)", "LINEST(K1:K6;H1:H6)", "LINEST(K1:K4;H1:H3)", "LINEST(I1:I3)", "LINEST({1;2;3};{1;#N/A;3})",
        "LOGEST(K1:K4;H1:H4)", "LOGEST({3;9;27;81})", "LOGEST(J1:J6)", "LOGEST({1;-2})", "LOGEST({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1})",
        "TREND(K1:K4;H1:H4)", "TREND(K1:K4;H1:H4;50)", "TREND({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1};{1;2})",
        "TREND({2;3;4;21;2};{2;1;5;2;4|1;2;3;4;1};{3|4})", "TREND(K1:K4;H1:H4;50;FALSE)", "TREND({1;2;3;4};;7)",
        "TREND({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1};{1;2;3})", "GROWTH(K1:K4;H1:H4)", "GROWTH(K1:K4;H1:H4;50)",
        "GROWTH({2;4;8};;{4})", "GROWTH({2;0;8})", "GROWTH({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1};{1;2})",
        "INDEX(LINEST(K1:K4;H1:H4);1;2)", "INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);2;1)", "INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);2;2)",
        "INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);3;1)", "INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);3;2)",
        "INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);4;1)", "INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);4;2)",
        "INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);5;1)", "INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);5;2)",
        "INDEX(LINEST({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1};TRUE;TRUE);2;3)",
        "INDEX(LINEST({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1};TRUE;TRUE);1;2)", "INDEX(LINEST(K1:K4;H1:H4;FALSE;TRUE);2;1)",
        "INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);3;3)", "INDEX(LOGEST(K1:K4;H1:H4;TRUE;TRUE);3;1)", "INDEX(LOGEST(K1:K4;H1:H4);1;2)",
        "INDEX(TREND(K1:K4;H1:H4;{50|60});2;1)", "INDEX(GROWTH({2;4;8};;{4;5});1;2)", "SUM(TREND(K1:K4;H1:H4))",
        "ROWS(LINEST(K1:K4;H1:H4;TRUE;TRUE))", "COLUMNS(LINEST({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1}))",
    ],
    "depreciation": [
        "VDB(2400;300;3650;0;1)", "VDB(2400;300;120;0;1)", "VDB(2400;300;10;0;1)", "VDB(2400;300;10;0;0.875;1.5)",
        "VDB(2400;300;10;6;10)", "VDB(2400;300;10;6;10;2;TRUE)", "VDB(2400;300;10;2.5;7.25)", "VDB(1000;100;5;0;5;1)", "VDB(1;0;14;13.5;14;1.25)", "VDB(1;0;14;3.5;4.5;1.25)",
        "VDB(2400;300;10;0;11)", "VDB(2400;300;10;5;4)", "VDB(2400;3000;10;0;1)", "DDB(2400;300;10;1.5)", "DDB(2400;300;10;9)",
        "DDB(1000;0;1E+12;1E+12)", "DDB(1000;900;3;3;5)", "DOLLARDE(1.02;16)", "DOLLARDE(-1.1;32)", "DOLLARDE(1.1;0.5)",
        "DOLLARDE(1.1;-1)", "DOLLARFR(1.125;16)", "DOLLARFR(1.09375;32)", "DOLLARFR(2.5;10)",
    ],
    "pairs": [
        "PERCENTOF(H1:H2;H1:H6)", "PERCENTOF(5;H1:H6)", "PERCENTOF(H1;H5)", "PERCENTOF(H1:H2;{1;#N/A})", "AREAS(H1:K6)", "AREAS(H1)",
        "SUMX2MY2(H1:H4;K1:K4)", "SUMX2PY2(H1:H6;K1:K6)", "SUMXMY2({1;2;3};{3;2;1})", "SUMXMY2(H1:H4;K1:K3)",
        "SUMX2MY2(I1:I3;K1:K3)", "CORREL({1;2;3};{2;4;7})", "PROB({1;2;3;4};{0.1;0.2;0.3;0.4};2)",
        "PROB({1;2;3;4};{0.1;0.2;0.3;0.4};2;3)", "PROB({1;2;3;4};{0.1;0.2;0.3;0.5};2)", "PROB({1;2};{-0.5;1.5};1)",
        "PROB({1;2;3};{0.5;0.5};1)", "PROB({1;2;3;4};{0.1;0.2;0.3;0.4};5)", "PERCENTRANK(K1:K6;30)",
        "PERCENTRANK({1;2;3;3;4};3)", "PERCENTRANK({1;2;3;3;4};2.5)", "PERCENTRANK.INC(H1:H6;10;2)", "PERCENTRANK.INC(H1:H6;50)",
        "PERCENTRANK.EXC(H1:H6;15)", "PERCENTRANK.EXC({1;2;3;4;5;6;7;8;9};7;4)", "PERCENTRANK.INC(H1:H6;8;0)",
        "PERCENTRANK.INC({1;2;3;4;5;6;7;8;9;10};4)", "PERCENTRANK.INC({5};5)", "MULTINOMIAL(2;3;4)", "MULTINOMIAL(1;-1)",
        "MULTINOMIAL(H1:H2;1)", "MULTINOMIAL(TRUE;1)", "MULTINOMIAL(I1:I2)", "SERIESSUM(0;0;2;{1;2;3})", "SERIESSUM(TRUE;1;1;{1})",
        "DOLLARDE(TRUE;16)", 'NUMBERVALUE("(-5)")', 'NUMBERVALUE("1.000,5";",")', "SERIESSUM(2;1;2;{1;2;3})", "SERIESSUM(0.5;0;1;H1:H4)", "SERIESSUM(2;1;1;I1:I2)",
    ],
    "patterns": [
        'LENB("abc")', 'LEFTB("abcdef";2)', 'RIGHTB("abcdef";2)', 'MIDB("abcdef";2;3)', 'FINDB("c";"abcabc";4)',
        'SEARCHB("B";"abc")', 'REPLACEB("abcdef";2;3;"XY")', 'NUMBERVALUE("2.500,27";",";".")', 'NUMBERVALUE("3.5%")',
        'NUMBERVALUE(" 1 234.5 ")', 'NUMBERVALUE("1,2,3")', 'NUMBERVALUE("1.2.3")', 'NUMBERVALUE("")', 'NUMBERVALUE("12x")',
        'NUMBERVALUE("1,5";",";",")', 'NUMBERVALUE("1.5";",";".")', 'NUMBERVALUE("50%%")', 'NUMBERVALUE("(2,500.27%)%";".";",.,")', 'NUMBERVALUE("1";"")',
        'ASC("ＡＢＣ１２３")', 'ASC("abc")', 'VALUETOTEXT("a""b";1)', 'VALUETOTEXT(1.5)', 'VALUETOTEXT(TRUE;1)',
        'VALUETOTEXT("x";2)', 'VALUETOTEXT("x";1.9)', 'VALUETOTEXT(REPT("""";20000);1)', 'LEN(VALUETOTEXT(REPT("a";32765);1))', 'ARRAYTOTEXT(H1:I2)', 'ARRAYTOTEXT(H1:I2;1)', 'ARRAYTOTEXT({1;"a"|TRUE;2.5};1)',
        'REGEXEXTRACT("abc123def";"[0-9]+")', 'REGEXEXTRACT("abc";"[0-9]+")', 'REGEXEXTRACT("ab12cd34";"([a-z]+)(\\d+)";2)',
        'REGEXEXTRACT("ab12cd34";"\\d+";1)', 'REGEXEXTRACT("ABC";"b";0;1)', 'REGEXEXTRACT("abc";"(")', 'REGEXEXTRACT("abc";"b";3)',
        'REGEXREPLACE("a1b22c333";"[0-9]+";"#")', 'REGEXREPLACE("a1b22c333";"[0-9]+";"#";2)',
        'REGEXREPLACE("a1b22c333";"[0-9]+";"#";-1)', 'REGEXREPLACE("John Smith";"(\\w+) (\\w+)";"$2, $1 $$")',
        'REGEXREPLACE("aaa";"A";"b";0;1)', 'REGEXREPLACE(REPT("a";20000);"a";"bb")', 'REGEXTEST(REPT("a";32766)&"!";"(a+)+$")',
        'LEN(REGEXREPLACE(REPT("a";32767);"a(?=(a+)+b)|a";"b"))', 'TEXTSPLIT("a,b,c";",")', 'INDEX(TEXTSPLIT("a,b;c,d";",";";");2;1)',
        'INDEX(TEXTSPLIT("a,b;c";",";";");2;2)', 'INDEX(TEXTSPLIT("a,b;c";",";";";;;"-");2;2)', 'COLUMNS(TEXTSPLIT("a,,b";","))',
        'COLUMNS(TEXTSPLIT("a,,b";",";;TRUE))', 'INDEX(TEXTSPLIT("aXbxc";"x";;;1);1;3)', 'COLUMNS(TEXTSPLIT("a-b,c";{"-";","}))',
        'TEXTSPLIT("abc";"")', 'REGEXEXTRACT(REPT("a";32766)&"!";"(a|aa)+$")',
    ],
    # Names LET binds (the suite has no LET: the engine's values; the corpus's LET cells agree).
    "let": [
        "LET(x;2;x*3)", "LET(x;2;y;x+1;x*y)", "LET(x;H1:H4;SUM(x))", "LET(x;1;LET(x;2;x)+x)", "LET(a;5;b;a*2;c;b+a;c)",
        "LET(x;1;x)", "LET(X;3;x+1)", "LET(rate;0.1;PV(rate;10;-100))", "LET(x;K1:K6;ROWS(x))", "LET(x;1/0;IFERROR(x;7))",
        "LET(x;NA();1)", "LET(s;\"ab\";s&s)",
    ],
    "bessel": [
        "BESSELJ(1.9;2)", "BESSELJ(-1.9;1)", "BESSELY(2.5;1)", "BESSELY(0;1)", "BESSELI(1.5;1)", "BESSELI(-1.5;1)",
        "BESSELK(1.5;1)", "BESSELJ(1;-1)",
    ],
    # Recorded with --locale ru-RU, the engine's display locale.
    "fixed": [
        "FIXED(1234.567;1)", "FIXED(1234.567;-1)", "FIXED(-1234.567;1;TRUE)", "FIXED(44.332)", "FIXED(0.5;0)",
        "DOLLAR(1234.567;2)", "DOLLAR(-0.5)", "DOLLAR(1234.567;-2)",
    ],
}

# Where the suite and the common program, whose files the engine meets, disagree, the engine
# follows the common program: formula -> (its value as record.py compares it, the reason).
_BOOLEANS = "the suite's Booleans are numbers; the common program's ISNUMBER(TRUE) is FALSE"
_ILLEGAL = "the suite writes #VALUE! for its illegal argument; the common program gives #NUM!"
_RANGE_CELLS = "the common program computes the function for each cell of the range: beyond the argument it sees #N/A"
_ADD_IN = "the common program's functions that came as an add-in take no range where they want one value"
_FIRST_CELL = "in array formulas the common program takes a range's first cell here"
COMMON_PROGRAM = {
    ("ISTEXT(I1:I2)", 3, 1): ([("b", True), ("b", True), ("b", False)], _RANGE_CELLS),
    ("IFERROR(1/H4:H5;-1)", 3, 1): ([("n", 0.0625), ("n", -1.0), ("n", -1.0)], _RANGE_CELLS),
    ("EDATE(H1:H2;1)", 2, 1): ([("e", "#VALUE!")] * 2, _ADD_IN),
    ("ISODD(K1:K2)", 2, 1): ([("e", "#VALUE!")] * 2, _ADD_IN),
    ("N(K2:K3)", 1, 1): ([("n", 20.0)], _FIRST_CELL),
    ("T(I2:I3)", 1, 1): ([("s", "pear")], _FIRST_CELL),
    ("TYPE(H1:H2)", 1, 1): ([("n", 64.0)], "the common program's TYPE of an array is 64"),
    ("MINVERSE({1;2|2;4})", 2, 2): ([("e", "#NUM!")] * 4, "the common program's MINVERSE of a singular matrix is #NUM!"),
    ("FREQUENCY(J1:J6;0)", 2, 1): ([("n", 1.0), ("n", 2.0)], "the suite's Booleans are numbers; the common program leaves TRUE out"),
    "SUMPRODUCT(ISNUMBER(J1:J6)*1)": (("n", 3.0), _BOOLEANS),
    "INDEX((H1:H6>5)*K1:K6;4)": (("n", 40.0), "the common program computes INDEX's array argument as an array"),
    **{f: (("e", "#NUM!"), _ILLEGAL) for f in [
        "ACOSH(0.5)", "ATANH(1)", "ACOTH(0.5)", "GCD(5;-1)", "FACT(-1)", "COMBIN(3;4)", "DEC2BIN(9;2)",
        "DEC2BIN(512)", "BIN2DEC(\"102\")", "HEX2DEC(\"G\")", "BASE(-1;2)", "BITAND(-1;1)",
        "DECIMAL(\"12\";2)", "MROUND(5;-2)", "TIME(0;-1;0)", "HOUR(-1)", "WEEKDAY(45306;9)",
        'DATEDIF(45306;45000;"D")', "YEARFRAC(1;2;5)", "NORM.DIST(1;0;0;TRUE)", "GAMMA(-1)",
        "BESSELY(0;1)", "BESSELJ(1;-1)"]},
    "BESSELK(1.5;1)": (("n", 0.2773878004568438), "the suite approximates; this is the function's value"),
    **{f: (("e", "#N/A"), "the common program has no such unit or mixes no categories: #N/A") for f in [
        'CONVERT(1;"m";"kg")', 'CONVERT(1;"xyz";"m")', 'CONVERT(1;"KM";"m")']},
    **{f: (("e", "#N/A"), "the common program: no such value, #N/A") for f in [
        "MODE(1;2;3)", "RANK.EQ(5;H1:H6)"]},
    **{f: (("e", "#NUM!"), _ILLEGAL) for f in ["SMALL(H1:H6;9)", "PERCENTILE.EXC(H1:H6;0.1)"]},
    **{f: (("e", "#REF!"), "the common program: a reference off the sheet or of no size is #REF!") for f in [
        "ROWS(OFFSET(H1;0;0;-2;1))", "OFFSET(A1;-1;0)"]},
    **{f: (("e", "#VALUE!"), "the common program has no character 0 and no code of nothing") for f in [
        "CHAR(0)", 'CODE("")']},
    "ROWS(5)": (("n", 1.0), "the common program takes a single value as one row"),
    'ADDRESS(1;1;1;TRUE;"My Sheet")': (("s", "'My Sheet'!$A$1"), "the suite writes its own sheet separator"),
    "CHAR(128)": (("s", "€"), "the common program's characters are those of the Windows western code page"),
    'CODE("€")': (("n", 128.0), "the common program's characters are those of the Windows western code page"),
    'CONCAT("a";1;TRUE)': (("s", "a1TRUE"), "the common program joins TRUE as its text"),
    "TYPE(TRUE)": (("n", 4.0), "Booleans are no numbers in the common program"),
    "SUBTOTAL(2;J1:J6)": (("n", 3.0), "Booleans are no numbers in the common program"),
    "RATE(48;-200;8000)": (("n", 0.0077014724882020438), "the suite's iteration stops early: this is the root"),
    "IRR(K1:K6)": (("e", "#NUM!"), "the common program finds no rate: #NUM!"),
    "MIRR(H1:H6;0.1;0.12)": (("e", "#DIV/0!"), "the common program divides by the missing negative flows"),
    **{f: (("e", "#NUM!"), "the common program: no complex number, #NUM!") for f in ['IMREAL("x")', 'IMDIV("1";"0")']},
    'SUM({1;2;4;"Text";TRUE})': (("n", 7.0), "Booleans in arrays are no numbers in the common program"),
    'VALUE("15.01.2024")': (("n", 45306.0), "the engine also reads its display locale's dates (ru-RU)"),
    'VALUE("(1,5)")': (("n", -1.5), "the engine also reads its display locale's decimal comma (ru-RU)"),
    # The suite keeps older conversion factors; the common program's are the current definitions
    # (the values of the corpus files it wrote agree with the engine).
    **{f: (("n", v), "the common program's conversion factor") for f, v in [
        ('CONVERT(1;"lbm";"kg")', 0.45359237), ('CONVERT(1;"HP";"W")', 745.69987158227),
        ('CONVERT(1;"lbf";"N")', 4.4482216152605), ('CONVERT(1;"BTU";"cal")', 1055.05585262 / 4.1868),
        ('CONVERT(1;"ozm";"g")', 28.349523125), ('CONVERT(1;"ly";"pc")', 9460730472580800 / 30856775814671900)]},
    "QUOTIENT(1;0)": (("e", "#DIV/0!"), "the common program divides by zero"),
    "ATAN2(0;0)": (("e", "#DIV/0!"), "the common program has no angle for the origin"),
    "ROMAN(1999;TRUE)": (("s", "MCMXCIX"), "TRUE is the classic form in the common program"),
    'ARABIC("-xiv")': (("n", -14.0), "the common program reads a leading minus"),
    'DSUM(Q1:T9;"Yield";Z1:Z2)': (("n", 37.0), "a criterion text without an operator matches the texts it begins"),
    'DGET(Q1:T9;"Yield";AC1:AD3)': (("e", "#NUM!"), "the common program: more than one record is #NUM!"),
    **{f: (("e", "#DIV/0!"), "the common program: too few values for a variance or a test, #DIV/0!") for f in [
        'DVAR(Q1:T9;"Yield";AE1:AE2)', "T.TEST(H1;K1;2;2)", "F.TEST(H1;K1:K6)"]},
    **{f: (("n", v), "the common program lays the periods from the start's part of a period, 0.5, 1.5, … (the "
                     "corpus agrees)") for f, v in [
        ("VDB(2400;300;10;2.5;7.25)", 901.1036160000001), ("VDB(1;0;14;13.5;14;1.25)", 0.03436314522734203),
        ("VDB(1;0;14;3.5;4.5;1.25)", 0.06872629045468406)]},
    "DDB(1000;0;1E+12;1E+12)": (("n", 2.706705664732254e-10), "the suite's power of 1 - 2E-12 loses digits: this is "
                                "1000 e^-2 2E-12 (the engine takes no trillion steps for it)"),
    **{f: (("e", "#NUM!"), _ILLEGAL) for f in [
        "PROB({1;2;3;4};{0.1;0.2;0.3;0.5};2)", "PROB({1;2};{-0.5;1.5};1)", "PERCENTRANK.INC(H1:H6;8;0)",
        "MULTINOMIAL(1;-1)", "DOLLARDE(1.1;-1)"]},
    **{f: (("e", "#N/A"), "the common program: arrays of different sizes or a value outside the sample, #N/A") for f in [
        "SUMXMY2(H1:H4;K1:K3)", "PERCENTRANK.INC(H1:H6;50)"]},
    "PERCENTOF(H1:H2;{1;#N/A})": (("e", "#NUM!"), "not in the suite: the common program's PERCENTOF of anything holding an "
                                  "error is #NUM! (the corpus agrees)"),
    **{f: (("e", "#VALUE!"), "the common program's analysis functions take no Booleans or texts for numbers (the "
                             "corpus agrees)") for f in [
        "MULTINOMIAL(TRUE;1)", "MULTINOMIAL(I1:I2)", "SERIESSUM(TRUE;1;1;{1})", "DOLLARDE(TRUE;16)"]},
    "SERIESSUM(0;0;2;{1;2;3})": (("e", "#NUM!"), "the common program: 0 to the power 0 is #NUM! (the corpus agrees)"),
    "SERIESSUM(2;1;1;I1:I2)": (("e", "#VALUE!"), "the common program: a coefficient that is no number is #VALUE!"),
    "DOLLARDE(1.1;0.5)": (("e", "#DIV/0!"), "the common program: a fraction below 1 divides by zero"),
    **{f: (("n", v), "the common program's NUMBERVALUE drops blanks and group separators anywhere before the decimal "
                     "one, divides by 100 for each % and reads nothing as 0") for f, v in [
        ('NUMBERVALUE("3.5%")', 0.035), ('NUMBERVALUE(" 1 234.5 ")', 1234.5), ('NUMBERVALUE("1,2,3")', 123.0),
        ('NUMBERVALUE("")', 0.0), ('NUMBERVALUE("(2,500.27%)%";".";",.,")', -0.250027)]},
    'LEN(REGEXREPLACE(REPT("a";32767);"a(?=(a+)+b)|a";"b"))': (("n", 32767.0), "not in the suite: a pattern that "
                                                               "backtracks without end gives up, the text stays"),
    **{f: (("e", "#NUM!"), _ILLEGAL) for f in ["VDB(2400;300;10;0;11)", "VDB(2400;300;10;5;4)", "VDB(2400;3000;10;0;1)"]},
    **{f: (("e", "#NUM!"), _ILLEGAL) for f in ["TRIMMEAN(H1:H6;1)", "TRIMMEAN(H1:H6;-0.1)", "T.TEST(H1:H6;K1:K6;3;1)"]},
    **{f: (v, "a condition under a name the list lacks selects no record (the corpus agrees)") for f, v in [
        ('DSUM(Q1:T9;"Yield";AA1:AA2)', ("n", 0.0)), ('DAVERAGE(Q1:T9;"Yield";AA1:AA2)', ("e", "#DIV/0!")),
        ('DMAX(Q1:T9;"Height";AA1:AA2)', ("n", 0.0))]},
    **{f: (("e", "#NUM!"), _ILLEGAL) for f in [
        "COUPDAYS(39767;39107;2)", "COUPNUM(39107;39767;3)", "COUPDAYS(39107;39767;2;5)",
        "PRICE(39493;43054;0.0575;-0.01;100;2)", "YIELD(39493;42689;0.0575;95.04287;100;3)", "DISC(39583;39479;97;100)",
        "TBILLYIELD(39538;39538;98)"]},
    "RECEIVED(39479;39583;1000000;0.0575;0)": (("n", 1016891.70103384), "the suite counts the days by another 30/360 "
                                               "rule here than in DISC; the common program uses YEARFRAC's"),
    **{f: (("n", v), "the suite refuses this odd first period; the common program's price and yield (the corpus's ODDF "
                     "cells agree)") for f, v in [
        ("ODDFPRICE(43891;47543;43845;44256;0.075;0.05;120;1;1)", 131.5377155865953),
        ("ODDFPRICE(43891;47543;43845;44256;0.075;0.05;120;2;0)", 131.55646124427693),
        ("ODDFPRICE(39493;42689;39448;39583;0.0575;0.065;100;2;1)", 95.0556837673876),
        ("ODDFPRICE(39493;42689;39448;39583;0.0575;0.065;100;4;3)", 95.03473430669553),
        ("ODDFYIELD(39493;42689;39448;39583;0.0575;95;100;2;1)", 0.0650871655714842),
        ("ODDFYIELD(43891;47543;43845;44256;0.075;130;120;1;1)", 0.051574978795658755)]},
    "ODDLPRICE(39493;39903;39397;0.0375;0.0405;100;4;1)": (("n", 99.63493568318762), "the common program counts an odd "
                                                           "last period in quasi-coupon periods, the suite in a year "
                                                           "fraction (the corpus's ODDL cells agree with the first)"),
    **{f: (("e", "#NUM!"), _ILLEGAL) for f in [
        "ODDLPRICE(39493;39903;39500;0.0375;0.0405;100;2)", "ODDLYIELD(39493;39903;39397;0.0375;0;100;2)",
        "ODDFPRICE(39493;42689;39500;39583;0.0575;0.065;100;2)"]},
    "TBILLPRICE(39538;39938;0.09)": (("e", "#NUM!"), "the common program: a bill of more than a year is #NUM! (the corpus agrees)"),
    "TBILLEQ(39538;39813;0.0914)": (("n", 0.09800968466506034), "the common program compares a bill of more than half a "
                                    "year with a bond paying one coupon before maturity (the corpus agrees)"),
    "YIELD(39493;39583;0.05;99.9;100;2)": (("n", 0.053386060306474914), "the common program's closed form for the last "
                                           "coupon period"),
    "YIELD(39493;42689;0;80;100;1;3)": (("n", 0.025836226089675722), "the common program discounts the rest of a period "
                                        "as its length less the days since the coupon (the corpus's prices agree)"),
    **{f: (("n", v), "the common program counts the periods of a duration from the coupon schedule (its documented "
                     "example gives 10.9191453)") for f, v in [
        ("DURATION(43282;54058;0.08;0.09;2;1)", 10.919145281591925), ("DURATION(39448;42370;0.08;0.09;2;1)", 5.993774955545185),
        ("MDURATION(39448;42370;0.08;0.09;2;1)", 5.735669813918838)]},
    **{f: (("e", "#REF!"), "the common program: known xs that do not fit the known ys are #REF!") for f in [
        "LINEST(K1:K4;H1:H3)", "TREND({2|3|4|21|2};{2;1|2;2|5;3|2;4|4;1};{1;2;3})"]},
    "INDEX(LINEST(K1:K4;H1:H4;TRUE;TRUE);3;3)": (("e", "#REF!"), "the common program: INDEX beyond its array is #REF!"),
    "LINEST({1;2;3};{1;#N/A;3})": (("e", "#VALUE!"), "the common program: a fit of anything but numbers is #VALUE!, "
                                   "errors included (the corpus agrees)"),
    **{f: (("e", "#NUM!"), "the common program: a logarithmic fit of a value not above 0 is #NUM!") for f in [
        "LOGEST({1;-2})", "GROWTH({2;0;8})"]},
    **{f: (("n", v), "the common program removes a known x that adds nothing (a constant with the intercept): its "
                     "coefficient is 0") for f, v in [
        ("LINEST({1|2|4};{1;3|1;2|1;5})", 0.785714285714286), ("LINEST({1;2;3};{1;1;1})", 0.0)]},
    **{f: (("e", "#N/A"), "the common program: samples of different sizes or no sample, #N/A") for f in [
        "T.TEST(H1:H4;K1:K5;2;1)", "Z.TEST(H5;1)", "CHITEST(H1:H4;K1:K3)"]},
}

# Functions the suite does not have: their rows hold the engine's values, which the files written
# by the common program (the corpus the engine is measured on) agree with.
SUITE_LACKS = ("XLOOKUP", "XMATCH", "TEXTBEFORE", "TEXTAFTER", "REGEXTEST", "BINOM.DIST.RANGE", "REGEXEXTRACT",
               "REGEXREPLACE", "VALUETOTEXT", "ARRAYTOTEXT", "LEN(VALUETOTEXT", "LET", "PERCENTOF", "TEXTSPLIT", "INDEX(TEXTSPLIT",
               "COLUMNS(TEXTSPLIT")
