"""The workbook the cross-check computes: a sheet of fixture values and a sheet of formulas.

Formulas are written in the workbook dialect ("," between arguments). Each case is a formula for
one cell of the "Checks" sheet, row by row; a few cases sit on the fixture sheet itself, where a
range reaches the formula's own row.
"""

# Data!A1:A10 mixed values, B1:B10 10..100, C1:C2 errors, D1:D9 texts, E1:F5 a sorted table,
# G1:G4 descending numbers, H1:K3 a table by rows, L1:L3 decimals, M1:M3 huge numbers,
# N1:N5 Cyrillic texts.
FIXTURE = {
    "A1": 1, "A2": 2, "A3": "x", "A4": True, "A6": 5, "A7": "3", "A8": -4.5, "A9": 0, "A10": '=""',
    **{f"B{r}": 10 * r for r in range(1, 11)},
    "C1": "=NA()", "C2": "=1/0",
    "D1": "apple", "D2": "Banana", "D3": "cherry", "D4": "apple pie", "D5": "a*b", "D6": "100",
    "D7": "x  y  z", "D8": "Apple", "D9": 100,
    "E1": 1, "E2": 3, "E3": 5, "E4": 7, "E5": 9,
    "F1": "one", "F2": "three", "F3": "five", "F4": "seven", "F5": "nine",
    "G1": 9, "G2": 7, "G3": 5, "G4": 3,
    "H1": "a", "I1": "b", "J1": "c", "K1": "d", "H2": 1, "I2": 2, "J2": 3, "K2": 4,
    "H3": "p", "I3": "q", "J3": "r", "K3": "s",
    "L1": 0.1, "L2": 0.2, "L3": 0.3,
    "M1": 1e308, "M2": 1e308, "M3": -1e308,
    "N1": "яблоко", "N2": "Яблоня", "N3": "груша", "N4": "ЁЖ", "N5": "ёж",
}

# Formulas on the fixture sheet whose ranges meet their own row or column.
FIXTURE_FORMULAS = {
    "Z1": "B1:B10*2",
    "Z3": "B1:B10&\"!\"",
    "Z12": "B1:B10+0",
    "AA1": "SUM(B1:B10)/COUNT(B1:B10)",
    "AB5": "IF(A1:A10=5,\"five\",\"other\")",
    "AC1": "AC2+1", "AC2": "AC1+1",  # a cycle
    "AD1": "1", **{f"AD{r}": f"AD{r - 1}*1.1" for r in range(2, 60)},
    "AE1": "SUM(AD:AD)",
}

OTHER_SHEET = {"A1": 42, "A2": "text"}
# Formulas on that sheet: ranges of the fixture sheet meet their row across sheets.
OTHER_SHEET_FORMULAS = {"C5": "Data!B1:B10*2", "C12": "Data!B1:B10*2", "D2": "Data!A1:K1&\"\""}

CHECKS = r'''
1+2*3
(1+2)*3
-2^2
2^-1
-(2^2)
2^3^2
50%
10%*3
2^50%
1/0
0/0
0^0
0^-1
(-8)^(1/3)
(-8)^3
"1"+1
"a"+1
TRUE+TRUE
TRUE*5
Data!A5+1
Data!A5&"x"
Data!A7+1
Data!A7*Data!A7
1&2
1.5&""
0.1+0.2-0.3
(0.1+0.2)-0.3
1*(0.1+0.2-0.3)
3*0.1-0.3
1-0.9
0.1+0.2
1/3*3
1E+308*10
1E-320*1
"abc"="ABC"
"abc"<>"ABC"
"a"<"b"
1<"a"
"a"<TRUE
TRUE>1
FALSE<TRUE
Data!A5=0
Data!A5=""
Data!A5=FALSE
Data!A5<1
Data!A5>-1
"1"=1
Data!A7=3
2>"10"
"2">"10"
(1=1)=TRUE
Data!C1+1
Data!C2&"a"
Data!C1=1
1+Data!A3
-"2"
--TRUE
+"a"
"10"%
" 5 "+1
"1e3"+0
"TRUE"+0
""+1
Data!A10+1
Data!A4+1
-0
10/4
2^0.5
'My Data'!A1+1
SUM('My Data'!A1:A2)
Data!C1+Data!C2
Data!C2+Data!C1
1/0+Data!C1
-Data!C1
Data!C1&Data!C2
SUM(Data!C2,Data!C1)
SUM(Data!C1:C2)
MAX(Data!C2,1,Data!C1)
MIN(1,Data!C2,Data!C1)
AVERAGE(Data!C2,Data!C1)
PRODUCT(Data!C2,Data!C1)
CONCATENATE(Data!C2,Data!C1)
AND(Data!C2,Data!C1)
ROUND(Data!C2,Data!C1)
MOD(Data!C2,Data!C1)
LEFT(Data!C2,Data!C1)
IF(Data!C2,Data!C1)
IFERROR(Data!C1,Data!C2)
POWER(Data!C2,Data!C1)
MID(Data!C2,Data!C1,1)
ROUND("x",Data!C1)
COUNT(Data!C1,1)
COUNTA(1/0)
SUM(Data!A1:A10)
SUM(1,"2",TRUE)
SUM(Data!A1:A10,Data!C1)
SUM("x")
SUM(Data!L1:L3)
SUM(0.1,0.2,-0.3)
SUM(Data!M1:M3)
SUM(Data!A1:B2)
SUM(Data!A1,Data!A3)
SUM(Data!A7)
SUM(Data!A7+0)
SUMPRODUCT(Data!A1:A2,Data!B1:B2)
SUMPRODUCT(Data!A1:A10,Data!B1:B10)
SUMPRODUCT(Data!A1:A2,Data!B1:B3)
SUMPRODUCT(3,4)
SUMPRODUCT(Data!B1:C2)
SUMPRODUCT(Data!B1:B10)
SUMPRODUCT(Data!B1:B3,Data!A1:A3)
PRODUCT(Data!A1:A10)
PRODUCT(Data!A1:A2,Data!A6)
PRODUCT(Data!Z100:Z101)
PRODUCT(2,"3")
ABS(-3)
ABS("-2")
ABS(Data!A3)
ABS(Data!A5)
ABS(TRUE)
ROUND(766.425,2)
ROUND(2.5,0)
ROUND(-2.5,0)
ROUND(1234.5678,-2)
ROUND(0.285,2)
ROUND(1.005,2)
ROUND(2.675,2)
ROUND(1.45,1)
ROUND(-1.45,1)
ROUND(0.5,0)
ROUND(1E+20,2)
ROUND(123456789012345678,-2)
ROUND(0.1+0.2,15)
ROUND(0.1+0.2,16)
ROUND(5.5,400)
ROUND(3.14159,2.9)
ROUND(3.14159,-0.5)
ROUND(-0.0001,2)
ROUND(1.23456789012345,14)
ROUND(0.000123456,5)
ROUND(1E-300,2)
ROUND(99.995,2)
ROUND(4.35,1)
ROUND(8.345,2)
ROUND(1234567.891,-3)
ROUND(0.5,-1)
ROUND(5,-1)
ROUND(-5,-1)
ROUND(1/3,10)
ROUND(2/3,15)
ROUND(1.23456789012345678,17)
ROUND("2.5",0)
ROUNDUP(1.201,2)
ROUNDUP(-1.201,2)
ROUNDUP(0.001,0)
ROUNDUP(1.2,2)
ROUNDUP(31415.92654,-2)
ROUNDUP(0.1+0.2,1)
ROUNDUP(3.2,0)
ROUNDUP(0,2)
ROUNDUP(1/3,16)
ROUNDDOWN(1.299,2)
ROUNDDOWN(-1.299,1)
ROUNDDOWN(3.7,-1)
ROUNDDOWN(37,-1)
ROUNDDOWN(0.1+0.2,16)
ROUNDDOWN(2.3-0.3,0)
TRUNC(-4.7)
TRUNC(4.567,2)
TRUNC(1234.5,-2)
TRUNC(0.1+0.7,1)
TRUNC(8.7-0.7)
INT(-4.3)
INT(-0.5)
INT("2.7")
INT(4.9999999999999)
INT(0.1*3*10)
INT(8.7-0.7)
MOD(10,3)
MOD(-10,3)
MOD(10,-3)
MOD(1,0)
MOD(5.1,1.7)
MOD(-1,3)
MOD(3.5,1)
MOD(-3.5,1)
MOD(0,5)
MOD(Data!A8,2)
MOD(7.5,-2)
MOD(0.3,0.1)
MOD(1E+20,3)
MOD(2^52+1,2)
POWER(2,10)
POWER(2,0.5)
POWER(-8,1/3)
POWER(0,0)
POWER(0,-1)
POWER(10,400)
POWER("2",3)
POWER(-2,0.5)
POWER(-8,3)
SQRT(16)
SQRT(-1)
SQRT(2)
SQRT(0)
EXP(0)
EXP(1)
EXP(710)
EXP(-1000)
LN(1)
LN(0)
LN(-1)
LN(EXP(2))
LOG(8,2)
LOG(1000)
LOG(8,1)
LOG(100,10)
LOG(0)
LOG(8,0)
LOG(8,-2)
LOG(1,1)
LOG(1E-300)
LOG(2,0.5)
LOG(1000,10)
LOG10(0.01)
LOG10(1000)
LOG10(0)
LOG10(-5)
SIGN(-0.5)
SIGN(0)
SIGN(3)
SIGN("x")
PI()
PI()*2
CEILING(2.5,1)
CEILING(-2.5,-2)
CEILING(-2.5,2)
CEILING(2.5,-1)
CEILING(0.3,0.1)
CEILING(4.42,0.05)
CEILING(1.5,0)
CEILING(0,3)
CEILING(7,3)
CEILING(-7,-3)
CEILING(1E+20,3)
CEILING(0.1+0.2,0.1)
FLOOR(2.5,1)
FLOOR(-2.5,2)
FLOOR(5,0)
FLOOR(0.7,0.1)
FLOOR(-2.5,-2)
FLOOR(2.5,-2)
FLOOR(7,3)
FLOOR(4.42,0.05)
FLOOR(0,0)
FLOOR(-7,-3)
FLOOR(0.3,0.1)
MIN(Data!A1:A10)
MAX(Data!A1:A10)
MAX(Data!Z1:Z9)
MIN("3",5)
MAX(TRUE,0)
MIN(Data!A1:A10,Data!C1)
MAX(Data!A3:A4)
MAX(-1,Data!A5)
MIN(Data!A5,3)
AVERAGE(Data!A1:A10)
AVERAGE(Data!Z1:Z9)
AVERAGE(1,"2",TRUE)
AVERAGE(Data!L1:L3)
COUNT(Data!A1:A10)
COUNT(1,"2","x",TRUE)
COUNT(Data!C1:C2)
COUNT(Data!A5)
COUNTA(Data!A1:A10)
COUNTA(1,"",Data!A5)
COUNTA(Data!C1:C2)
COUNTBLANK(Data!A1:A10)
COUNTBLANK(Data!A1:A20)
COUNTIF(Data!B1:B10,">30")
COUNTIF(Data!B1:B10,">=30")
COUNTIF(Data!B1:B10,30)
COUNTIF(Data!B1:B10,"<>30")
COUNTIF(Data!B1:B10,"=30")
COUNTIF(Data!B1:B10,"30")
COUNTIF(Data!B1:B10,"<=30.0")
COUNTIF(Data!D1:D9,"apple*")
COUNTIF(Data!D1:D9,"?pple")
COUNTIF(Data!D1:D9,100)
COUNTIF(Data!D1:D9,"100")
COUNTIF(Data!D1:D9,">50")
COUNTIF(Data!D1:D12,"")
COUNTIF(Data!D1:D12,"<>")
COUNTIF(Data!A1:A10,TRUE)
COUNTIF(Data!A1:A10,"TRUE")
COUNTIF(Data!D1:D9,"a~*b")
COUNTIF(Data!D1:D9,"*")
COUNTIF(Data!A1:A10,"<3")
COUNTIF(Data!A1:A10,"3")
COUNTIF(Data!A1:A10,3)
COUNTIF(Data!A1:A10,"x")
COUNTIF(Data!A1:A10,"<>x")
COUNTIF(Data!D1:D9,">b")
COUNTIF(Data!D1:D9,"<b")
COUNTIF(Data!A1:A10,"=")
COUNTIF(Data!A1:A10,"<>")
COUNTIF(Data!D1:D9,"APPLE")
COUNTIF(Data!D1:D9,"<>apple")
COUNTIF(Data!D1:D9,"*e*")
COUNTIF(Data!L1:L3,0.3)
COUNTIF(Data!L1:L3,">0.15")
COUNTIF(Data!B1:B10,">"&Data!B5)
COUNTIF(Data!A1:A10,"<>3")
COUNTIF(Data!A1:A10,">=-5")
COUNTIF(Data!A1:A10,">a")
IF(Data!A1=1,"yes","no")
IF(Data!A1=2,"yes")
IF(Data!A1,,2)
IF(0,1/0,2)
IF("x",1,2)
IF(Data!C1,1,2)
IF("TRUE",1,2)
IF(Data!A5,1,2)
IF(Data!A3,1,2)
IF(0.5,1,2)
IF(Data!A7,1,2)
IF(Data!A10,1,2)
IF(1,)
IF(0,1)
AND(Data!A1:A10)
AND(Data!A1:A4)
AND(1,0)
OR(0,Data!A4)
OR(Data!A3)
AND("TRUE",1)
AND("x")
OR(Data!A5)
AND(Data!A1:A10,Data!C1)
OR(Data!A7)
OR(Data!A9,Data!A9)
AND(TRUE,"x")
NOT(0)
NOT(1)
NOT("x")
NOT(Data!A5)
NOT("FALSE")
NOT(Data!C1)
TRUE()
FALSE()
TRUE
FALSE
IFERROR(1/0,"err")
IFERROR(Data!A1,0)
IFERROR(Data!C1,"na")
IFERROR(Data!A5,1)
IFERROR("",1)
ISERROR(Data!C1)
ISERROR(Data!A1)
ISERROR(Data!B1:B2)
ISNA(Data!C1)
ISNA(1/0)
ISNUMBER(Data!A1)
ISNUMBER("1")
ISNUMBER(Data!A7)
ISTEXT(Data!A3)
ISTEXT(Data!A10)
ISBLANK(Data!A5)
ISBLANK(Data!A10)
ISBLANK("")
ISNUMBER(Data!A4)
ISTEXT(1)
ISNUMBER(Data!C1)
NA()
CHOOSE(2,"a","b","c")
CHOOSE(4,"a","b","c")
CHOOSE(1.9,"a","b")
CHOOSE(0,"a")
CHOOSE("2","a","b")
CHOOSE(TRUE,"a","b")
CHOOSE(2,"a",Data!A5)
CHOOSE(Data!C1,"a")
CONCATENATE("a",1,TRUE)
CONCATENATE(0.1+0.2)
CONCATENATE(1/3)
CONCATENATE(1E+20)
CONCATENATE(123456789012)
CONCATENATE(1E-7)
CONCATENATE(Data!A5,"x")
CONCATENATE(Data!A4)
CONCATENATE(12345678901234567890)
CONCATENATE(-0.5)
CONCATENATE(1000000)
CONCATENATE(1E+15)
CONCATENATE(123456789012345)
CONCATENATE(1234567890123456)
CONCATENATE(0.0001)
CONCATENATE(0.00001)
CONCATENATE(2/3)
CONCATENATE(-1/3)
CONCATENATE(1E+100)
CONCATENATE(1.5E-10)
CONCATENATE(100000000000000000000)
CONCATENATE(0.1+0.7)
CONCATENATE(Data!C1)
"x"&Data!A8
LEFT("abc",2)
LEFT("abc")
LEFT("abc",0)
LEFT("abc",-1)
LEFT(12345,2)
LEFT(Data!A4,2)
LEFT("abc",1.9)
RIGHT("abc",5)
RIGHT("abc",0)
RIGHT(1.5,2)
RIGHT("abc")
MID("abcdef",2,3)
MID("abc",5,1)
MID("abc",0,1)
MID("abc",2,-1)
MID("abc",1.9,2)
MID("abc",4,1)
MID(12345,2,2)
LEN("abc")
LEN("")
LEN(Data!A5)
LEN(123.45)
LEN(Data!A4)
LEN(Data!C1)
LEN(0.1+0.2)
TRIM("  a   b  ")
TRIM(" ")
TRIM(12)
UPPER("abc")
UPPER(Data!A4)
LOWER("ABC")
LOWER(TRUE)
SUBSTITUTE("a-b-c","-","+")
SUBSTITUTE("a-b-c","-","+",2)
SUBSTITUTE("a-b-c","-","+",3)
SUBSTITUTE("aaa","a","b",0)
SUBSTITUTE("abc","","x")
SUBSTITUTE("aaaa","aa","b")
SUBSTITUTE(12321,2,9)
SUBSTITUTE("Abc","a","x")
SUBSTITUTE("aaaa","aa","b",2)
SUBSTITUTE("a-b","-","+",1.9)
REPT("ab",3)
REPT("ab",0)
REPT("ab",2.9)
REPT("ab",-1)
REPT(1,3)
VALUE("1.5")
VALUE("abc")
VALUE(" 12 ")
VALUE("1e3")
VALUE("50%")
VALUE("")
VALUE(Data!A5)
VALUE(TRUE)
VALUE("-1.5E-2")
VALUE("+5")
VALUE(12)
VALUE(".5")
VALUE("5.")
VALUE("1e")
VALUE("0x10")
VALUE("inf")
VALUE("1e400")
VALUE("--5")
VALUE("5-")
VALUE("%")
VALUE("1%%")
VALUE("1 %")
TEXT(5,"000")
TEXT(45306,"yyyy-mm-dd")
TEXT(0.256,"0%")
TEXT(-3,"0;(0)")
TEXT("abc","0")
TEXT(1234.5,"0")
TEXT(2.5,"0")
TEXT(0,"0;-0;""zero""")
TEXT(Data!C1,"0")
TEXT(45306.5,"hh:mm")
TEXT(-2.5,"0")
TEXT(TRUE,"0")
TEXT(45306,"dddd")
TEXT(45306,"mmm")
TEXT(3,"@")
FIND("b","abcb")
FIND("b","abcb",3)
FIND("B","abc")
FIND("","abc")
FIND("","abc",4)
FIND("","abc",5)
FIND("a","abc",0)
FIND(1,12321)
FIND("c","abc",3.9)
SEARCH("B","abc")
SEARCH("c?e","abcdef")
SEARCH("x","abc")
SEARCH("b*d","abcbd")
SEARCH("~*","a*b")
SEARCH("*","abc")
SEARCH("?","abc",2)
SEARCH("a","")
SEARCH("","abc")
SEARCH("a?","xa")
SEARCH("*c","abcabc")
SEARCH("b*","abc",3)
SEARCH("~?","a?b")
SEARCH("~","a~b")
EXACT("a","A")
EXACT("a","a")
EXACT(1,"1")
EXACT(Data!A5,"")
EXACT(TRUE,"TRUE")
VLOOKUP(5,Data!E1:F5,2,FALSE)
VLOOKUP(4,Data!E1:F5,2)
VLOOKUP(10,Data!E1:F5,2)
VLOOKUP(0,Data!E1:F5,2)
VLOOKUP(4,Data!E1:F5,2,0)
VLOOKUP(5,Data!E1:F5,3,0)
VLOOKUP(5,Data!E1:F5,0,0)
VLOOKUP("apple",Data!D1:D9,1,FALSE)
VLOOKUP("APPLE",Data!D1:D9,1,FALSE)
VLOOKUP("ban*",Data!D1:D9,1,FALSE)
VLOOKUP(100,Data!D1:D9,1,FALSE)
VLOOKUP("100",Data!D1:D9,1,FALSE)
VLOOKUP(5,Data!E1:F5,2,TRUE)
VLOOKUP(Data!C1,Data!E1:F5,2,0)
VLOOKUP(1,Data!E1:F5,2.9,0)
VLOOKUP("5",Data!E1:F5,2,0)
VLOOKUP(TRUE,Data!A1:B10,2,0)
VLOOKUP(3,Data!A1:B10,2,0)
VLOOKUP("x",Data!A1:B10,2,FALSE)
VLOOKUP(5,Data!A6:B6,2,0)
VLOOKUP(5,Data!E1:F5,2,"x")
HLOOKUP("b",Data!H1:K3,2,FALSE)
HLOOKUP("c",Data!H1:K3,3,FALSE)
HLOOKUP("bb",Data!H1:K3,2)
HLOOKUP("z",Data!H1:K3,2,FALSE)
HLOOKUP("a",Data!H1:K3,4,0)
HLOOKUP("z",Data!H1:K3,3)
HLOOKUP("?",Data!H1:K3,3,0)
MATCH(5,Data!E1:E5,0)
MATCH(6,Data!E1:E5)
MATCH(6,Data!E1:E5,1)
MATCH(0,Data!E1:E5)
MATCH("FIVE",Data!F1:F5,0)
MATCH("s*",Data!F1:F5,0)
MATCH(2,Data!E1:F5,0)
MATCH(6,Data!G1:G4,-1)
MATCH(10,Data!G1:G4,-1)
MATCH(2,Data!G1:G4,-1)
MATCH("c",Data!H1:K1,0)
MATCH(5,Data!E1:E5,0.5)
MATCH("?hree",Data!F1:F5,0)
MATCH(100,Data!A1:A10)
MATCH("3",Data!A1:A10,0)
MATCH(3,Data!A1:A10,0)
MATCH(TRUE,Data!A1:A10,0)
MATCH("",Data!A1:A10,0)
MATCH(0,Data!A1:A10,0)
MATCH(Data!A5,Data!A1:A10,0)
MATCH(-4.5,Data!A1:A10,0)
MATCH(1E+300,Data!B1:B10)
MATCH("zzz",Data!F1:F5)
INDEX(Data!E1:F5,2,2)
INDEX(Data!E1:E5,3)
INDEX(Data!B1:B10,11)
INDEX(Data!H1:K1,3)
INDEX(Data!A1:A10,5)
INDEX(Data!E1:F5,1.9,1.9)
INDEX(Data!E1:F5,-1,1)
INDEX(Data!E1:F5,6,1)
INDEX(Data!E1:F5,1,3)
INDEX(Data!E1:F5,2)
INDEX(Data!E1:E5,0)
INDEX(Data!E1:F5,"2","1")
INDEX(Data!H1:K1,1,2)
INDEX(Data!E1:F5,Data!C1,1)
DATE(2024,1,15)
DATE(1900,1,1)
DATE(1900,3,1)
DATE(2024,14,1)
DATE(2024,3,0)
DATE(24,1,1)
DATE(10000,1,1)
DATE(2024,-1,1)
DATE(1899,12,31)
DATE(-1,1,1)
DATE(2024,1,1.9)
DATE(1900,2,29)
DATE(2024,2,30)
DATE(2024,0,0)
DATE(9999,12,31)
DATE(2023,2,29)
DATE(2000,1,-1)
DATE(1900,1,0)
DATE("2024","1","15")
YEAR(45306)
MONTH(45306)
DAY(45306)
DAY(60)
MONTH(61)
YEAR(-1)
YEAR(0)
DAY(0)
MONTH(0)
YEAR(2958465)
YEAR(2958466)
DAY(45306.9)
YEAR(Data!A3)
YEAR(Data!A5)
MONTH("45306")
DAY(59)
DAY(61)
YEAR(36526)
DAY(DATE(2024,2,29))
'''.strip().splitlines() + r'''
"a"<"B"
"A"<"b"
"abc"<"abd"
"ab"<"abc"
"Z"<"a"
"10"<"9"
"ё"="Ё"
"яблоко"<"Яблоня"
"Я">"а"
" a"<"a"
"1"<"a"
1="1"
""=0
Data!A5<"a"
Data!A5<FALSE
Data!A5=Data!A10
1/0=1/0
"a"&Data!C1
TRUE&FALSE
1/4&""
1E+16&""
123456.7890123&""
5-3-2
2*3^2
-3^2
1/3+1/3+1/3
10/3*3
(-2)^3
(-8)^(-1/3)
2^1024
1E+308+1E+308
0*-1
200%*3
-50%
50%+50%
 1 + 2 
Data!B1:B2+1
IF(ISERROR(1/0),"e",1)
IFERROR(VLOOKUP("zz",Data!D1:D9,1,0),"none")
INDEX(Data!E1:F5,MATCH(7,Data!E1:E5,0),2)
SUM(Data!B1:B10)/COUNTA(Data!B1:B10)
ROUND(AVERAGE(Data!B1:B10)/3,2)
LEFT(UPPER("hello"),LEN("hel"))
CHOOSE(MATCH("b",Data!H1:K1,0),10,20,30,40)
SUMPRODUCT(Data!H2:K2,Data!H2:K2)
SUM(Data!B1:B3,Data!B5:B6)
COUNTIF(Data!N1:N5,"ябл*")
COUNTIF(Data!N1:N5,"ЁЖ")
MATCH("груша",Data!N1:N5,0)
MATCH("ЯБЛОНЯ",Data!N1:N5,0)
UPPER("ёжик")
LOWER("ЁЖИК")
LEN("ёжик")
EXACT("ёж","ЁЖ")
FIND("ж","ёжик")
SEARCH("Ж","ёжик")
SUBSTITUTE("ёжик","ё","е")
"ёж"="ЁЖ"
LEN("😀")
UPPER("ß")
REPT("-",0.5)
REPT("",5)
VALUE("1E5")
VALUE(" -3 ")
VALUE("3e-2")
VALUE("12:00")
ROUND(-1.005,2)
ROUND(1.955,2)
ROUND(5.015,2)
ROUND(0.0000001234,9)
ROUND(1000000000000000.5,0)
ROUND(2.5,)
MOD(10,2.5)
MOD(2.5,0.5)
MOD(-7,-2)
MOD(7,-2)
MOD(-0.3,0.1)
INT(-1E-20)
TRUNC(-0.5)
ABS(-1E+308)
SQRT(1E+308)
EXP(709)
LN(1E-300)
LOG(0.001,10)
LOG(125,5)
POWER(10,-2)
POWER(4,0.5)
CEILING(-0.5,1)
FLOOR(-0.5,1)
CEILING(2,0.3)
FLOOR(2,0.3)
CEILING(5,2.5)
MIN(Data!C1:C2)
AVERAGE(Data!A5)
COUNTBLANK(Data!A5)
COUNTBLANK(Data!A10)
COUNTIF(Data!B1:B10,"<>"&30)
COUNTIF(Data!B1:B10,">"&"50")
COUNTIF(Data!B1:B10,"> 50")
COUNTIF(Data!B1:B10,">5E1")
COUNTIF(Data!B1:B10,"1*")
COUNTIF(Data!D1:D9,"<>*")
COUNTIF(Data!D1:D12,"<>*")
COUNTIF(Data!A1:A10,">=x")
OR(Data!C1:C2)
IF(Data!A1:A10,1,2)
ISBLANK(Data!A5:A6)
ISTEXT(Data!D1:D2)
NOT(Data!A1:A2)
HLOOKUP("bz",Data!H1:K2,2)
MATCH("b",Data!H1:K1)
MATCH("e",Data!H1:K1)
MATCH("A",Data!H1:K1,0)
INDEX(Data!H1:K3,3,4)
INDEX(Data!H2:K2,,2)
DATE(2024,3,1)-DATE(2024,2,1)
YEAR(DATE(2024,12,31)+1)
MONTH(DATE(2024,13,1))
DAY(DATE(2024,2,29)+365)
DATE(2024,1,1)+0.5
DAY("2024-01-15")
YEAR(45306.99999)
SUM(1,,2)
MAX(,-1)
MIN(,1)
AVERAGE(,2)
COUNT(,1)
COUNTA(,1)
CONCATENATE("a",,"b")
LEFT("abc",)
SUMIF(Data!B1:B10,">30")
SUMIF(Data!A1:A10,">1",Data!B1:B10)
SUMIF(Data!A1:A10,"",Data!B1:B10)
SUMIF(Data!A1:A10,"=",Data!B1:B10)
SUMIF(Data!A1:A10,"<>",Data!B1:B10)
SUMIF(Data!D1:D9,"apple*",Data!B1:B9)
SUMIF(Data!D1:D9,100,Data!B1:B9)
SUMIF(Data!A1:A10,Data!C1)
SUMIF(Data!A1:A10,"<>3",Data!B1:B10)
SUMIF(Data!L1:L3,"<0.25")
SUMIF(Data!E1:E5,">2",Data!B1)
SUMIF(Data!A1:A10,"x",Data!C1:C10)
SUMIF(Data!A1:A10,1,Data!C1:C10)
VLOOKUP(6,Data!E1:F5,2,TRUE)
VLOOKUP(100,Data!E1:F5,2)
MATCH(5.5,Data!E1:E5)
HLOOKUP(2.5,Data!H2:K3,2)
MATCH(9,Data!E1:E5,1)
MATCH(9.5,Data!E1:E5,1)
MATCH(1,Data!E1:E5,1)
MATCH(0.5,Data!E1:E5,1)
MATCH(7,Data!G1:G4,-1)
MATCH(3,Data!G1:G4,-1)
MATCH(9,Data!G1:G4,-1)
LEFT(-12.5,3)
MID(1E+20,1,3)
LEN(1E+20)
LEN(1/3)
UPPER(1/3)
TRIM("  ")
CONCATENATE(1/3*3)
1&2=12
1&2="12"
1+1&1
"a"&1+1
2^3&""
-2&""
3%&""
1<2=TRUE
1=1=1
"1"+"2"
"1"&"2"+1
--"1e2"
-"abc"
2*-3
2^-0.5
(-1)^0.5
8^(1/3)
1-1E-16
0.3-0.1-0.2
10-9.99
100*1.1
SUM(Data!A1:C2)
COUNT(Data!A1:C2)
COUNTA(Data!A1:C2)
MAX(Data!B1:B10)
MIN(Data!E1:G4)
AVERAGE(Data!E1:E5)
PRODUCT(Data!E1:E5)
SUMPRODUCT(Data!E1:E5,Data!E1:E5)
SUMPRODUCT(Data!D1:D3,Data!E1:E3)
COUNTIF(Data!B1:B10,"<>")
COUNTIF(Data!B1:B10,">=100")
COUNTIF(Data!B1:B10,">1E+1")
COUNTIF(Data!B1:B10,"=1E+1")
COUNTIF(Data!B1:B10,"10%")
COUNTIF(Data!L1:L3,"<=0.3")
COUNTIF(Data!D1:D9,"apple")
COUNTIF(Data!D1:D9,"=apple*")
COUNTIF(Data!D1:D9,"<>apple*")
COUNTIF(Data!D1:D9,"~*")
COUNTIF(Data!D1:D9,"*~**")
COUNTIF(Data!D1:D9,"??????")
COUNTIF(Data!D1:D9,">=apple")
IFERROR(Data!B1:B3,0)
DATE(2024,2,29)-DATE(2023,2,28)
DATE(2024,12,32)
DATE(2024,1,-30)
YEAR("45306")
MONTH(TRUE)
DAY(-0.5)
DAY(0.99)
CHOOSE(2,Data!B1,Data!B2)
MID("abc",2,1E+10)
RIGHT("abc",1.9)
LEFT("",1)
SUBSTITUTE("","a","b")
SUBSTITUTE("aaa","a","")
REPT("ab",1E+10)
LEN(REPT("a",32767))
CONCATENATE(REPT("a",32767),"b")
TRIM("a"&REPT(" ",5)&"b")
FIND("b","abc",-1)
SEARCH("a*c","abcabc",2)
SEARCH("?b","abc")
FIND("bc","abcbc",3)
EXACT("","")
EXACT(Data!A5,Data!A10)
ROUND(-0.5,0)
ROUND(1.5,0)
ROUND(-1.5,0)
ROUND(12345.6789,-5)
ROUND(55555,-5)
ROUNDUP(-0.1,0)
ROUNDDOWN(-0.9,0)
ROUND(1E+300,-300)
ROUND(9.995,2)
ROUNDUP(1E-20,5)
TRUNC(1E+20,-19)
ROUND(3.3,"1")
ROUND(TRUE,0)
MOD(5,Data!A5)
MOD(Data!A5,5)
MOD(-5.5,2)
MOD(1E+15+1,2)
MOD(123456789,1000)
MOD(0.7,0.1)
MOD(1,0.1)
MOD(10,0.3)
SQRT(Data!A5)
SQRT("4")
POWER(Data!A5,0)
EXP("1")
SUM(CHOOSE(2,Data!B1:B3,Data!E1:E3))
SUM(IF(TRUE,Data!B1:B3))
SUM(IF(FALSE,1,Data!E1:E3))
SUM(IFERROR(Data!B1:B3,0))
TEXT(1234.5,"0.00")
TEXT(1234.567,"#,##0.00")
TEXT(0.256,"0.0%")
TEXT(45306,"d mmmm yyyy")
TEXT(1234567,"#,##0")
TEXT(0.000123,"0.00E+00")
TEXT(12,"000.0")
TEXT(1234.5,"General")
TEXT(1/3,"?/?")
TEXT(3.14159,"0.000")
TEXT(45306.75,"dd.mm.yyyy hh:mm")
SUM(Data!B:B)
COUNT(Data!A:A)
MATCH("x",Data!A:A,0)
VLOOKUP(7,Data!E:F,2,0)
SUM(Data!5:5)
COUNTA(Data!1:1)
COUNTBLANK(Data!E:E)
COUNTIF(Data!B:B,">50")
SUMPRODUCT(Data!E1:E5,Data!G1:G5)
Data!AD59*2
'''.strip().splitlines()

# Differences that are understood, by formula: the office suite's own conventions, or choices of
# the engine that follow the common programs or the display locale. The report lists them apart.
_NO_BOOLEANS = "the suite keeps TRUE as the number 1"
_DATES = "the suite's dates before 1900-03-01 and its two-digit years; ours are the 1900 date system"
_ARGUMENT_ERROR = "the suite says #VALUE! for an invalid argument; the common programs #NUM!, #DIV/0!, #REF!"
_POWER = "the common programs: 0^0 and a negative base with a fractional power #NUM!, 0^-1 #DIV/0!"
_LAST_ERROR = "the suite gives a later argument's error; the common programs the leftmost one's"
_CONVERTS = "the suite reads texts as numbers or Booleans where the common programs refuse them"
_DIRECT_TEXTS = "texts and Booleans given directly to an aggregate count in the common programs"
_LOCALE = "TEXT formats in the display locale (Russian; they agree with the suite's ru-RU)"
_COUNTIF_TEXT = "COUNTIF: a number criterion also meets texts that read as the number"
_NUMBER_TEXT = ("number to text: 15 significant digits, a two-digit exponent from 1E+15 and below 1E-4, "
                "as the common programs")
_EMPTY_FIND = "the common programs find an empty text where the search starts"
_SUBNORMAL = "the suite reads no subnormal number"

KNOWN = {
    **dict.fromkeys(['"a"<TRUE', 'TRUE>1', '--TRUE', 'SUM(Data!A1:A10)',
                     'SUMPRODUCT(Data!A1:A10,Data!B1:B10)', 'MAX(Data!A3:A4)', 'AVERAGE(Data!A1:A10)',
                     'COUNT(Data!A1:A10)', 'COUNTIF(Data!A1:A10,TRUE)', 'COUNTIF(Data!A1:A10,"TRUE")',
                     'COUNTIF(Data!A1:A10,"<3")', 'COUNTIF(Data!A1:A10,">=-5")', 'ISNUMBER(Data!A4)',
                     'CONCATENATE("a",1,TRUE)', 'CONCATENATE(Data!A4)', 'LEFT(Data!A4,2)', 'LEN(Data!A4)',
                     'UPPER(Data!A4)', 'LOWER(TRUE)', 'VALUE(TRUE)', 'EXACT(TRUE,"TRUE")',
                     'VLOOKUP(TRUE,Data!A1:B10,2,0)', 'MATCH(TRUE,Data!A1:A10,0)', 'TEXT(TRUE,"0")',
                     'COUNTIF(Data!D1:D9,"*")'], _NO_BOOLEANS),
    **dict.fromkeys(['DATE(1900,1,1)', 'DATE(24,1,1)', 'DATE(1899,12,31)', 'DATE(1900,2,29)',
                     'DATE(1900,1,0)', 'DAY(60)', 'YEAR(-1)', 'YEAR(0)', 'DAY(0)', 'MONTH(0)',
                     'YEAR(2958466)', 'YEAR(Data!A5)', 'DAY(59)'], _DATES),
    **dict.fromkeys(['SQRT(-1)', 'LN(0)', 'LN(-1)', 'LOG(8,1)', 'LOG(0)', 'LOG(8,0)', 'LOG(8,-2)', 'LOG(1,1)',
                     'LOG10(0)', 'LOG10(-5)', 'CEILING(2.5,-1)', 'FLOOR(5,0)', 'FLOOR(2.5,-2)',
                     'VLOOKUP(5,Data!E1:F5,3,0)', 'HLOOKUP("a",Data!H1:K3,4,0)', 'MATCH(2,Data!E1:F5,0)',
                     'INDEX(Data!B1:B10,11)', 'INDEX(Data!E1:F5,6,1)', 'INDEX(Data!E1:F5,1,3)',
                     'DATE(10000,1,1)', 'DATE(-1,1,1)'], _ARGUMENT_ERROR),
    **dict.fromkeys(['0^0', '0^-1', '(-8)^(1/3)', 'POWER(-8,1/3)', 'POWER(0,0)', 'POWER(0,-1)'], _POWER),
    **dict.fromkeys(['Data!C1&Data!C2', 'AND(Data!C2,Data!C1)', 'MOD(Data!C2,Data!C1)',
                     'LEFT(Data!C2,Data!C1)', 'MID(Data!C2,Data!C1,1)', 'ROUND("x",Data!C1)'], _LAST_ERROR),
    **dict.fromkeys(['"TRUE"+0', 'IF(Data!A7,1,2)', 'VLOOKUP("5",Data!E1:F5,2,0)', 'VALUE("1e400")',
                     'VALUE("5-")', 'VALUE("1 %")'], _CONVERTS),
    **dict.fromkeys(['SUM(1,"2",TRUE)', 'AVERAGE(1,"2",TRUE)', 'PRODUCT(2,"3")', 'MIN("3",5)',
                     'AND("TRUE",1)'], _DIRECT_TEXTS),
    **dict.fromkeys(['TEXT(45306,"dddd")', 'TEXT(45306,"mmm")', 'TEXT(1234.5,"0.00")', 'TEXT(1234.567,"#,##0.00")', 'TEXT(0.256,"0.0%")', 'TEXT(45306,"d mmmm yyyy")', 'TEXT(1234567,"#,##0")', 'TEXT(0.000123,"0.00E+00")', 'TEXT(12,"000.0")', 'TEXT(1234.5,"General")', 'TEXT(1/3,"?/?")', 'TEXT(3.14159,"0.000")', 'TEXT(45306.75,"dd.mm.yyyy hh:mm")'],
                    _LOCALE),
    **dict.fromkeys(['COUNTIF(Data!D1:D9,100)', 'COUNTIF(Data!A1:A10,3)', 'SUMIF(Data!D1:D9,100,Data!B1:B9)'],
                    _COUNTIF_TEXT),
    **dict.fromkeys(['CONCATENATE(1E+20)', 'CONCATENATE(1E-7)', 'CONCATENATE(12345678901234567890)',
                     'CONCATENATE(1E+15)', 'CONCATENATE(1234567890123456)', 'CONCATENATE(0.00001)',
                     'CONCATENATE(1.5E-10)', 'CONCATENATE(100000000000000000000)'], _NUMBER_TEXT),
    **dict.fromkeys(['FIND("","abc")', 'SEARCH("","abc")'], _EMPTY_FIND),
    '1E-320*1': _SUBNORMAL,
    'MATCH(Data!A5,Data!A1:A10,0)': "a blank key meets nothing in the common programs",
    'LEN(1E+20)': _NUMBER_TEXT,
    '1=1=1': _NO_BOOLEANS,
    **dict.fromkeys(['MONTH(TRUE)', 'DAY(-0.5)', 'DAY(0.99)'], _DATES),
    'MID("abc",2,1E+10)': "the suite refuses a huge count of characters",
    'CONCATENATE(REPT("a",32767),"b")': "texts are at most 32767 characters long, as in the common programs",
    'POWER(Data!A5,0)': _POWER,
    'COUNT(Data!A:A)': _NO_BOOLEANS,
    **dict.fromkeys(['AC2+1', 'AC1+1'], "cells on a cycle are #REF! in the engine; the suite gives its own error"),
    'TRUE&FALSE': _NO_BOOLEANS,
    '1E+16&""': _NUMBER_TEXT,
    '(-8)^(-1/3)': _POWER,
    'LEN("😀")': "lengths count UTF-16 units, as the common programs",
    'UPPER("ß")': "case changes letter by letter, as the common programs: the length stays",
    **dict.fromkeys(['COUNTIF(Data!B1:B10,"1*")', 'COUNTIF(Data!D1:D9,"<>*")', 'COUNTIF(Data!D1:D12,"<>*")'],
                    "the suite matches wildcards against numbers; the common programs against texts only"),
}
