"""Formulas of the function table tests, per family, in the user dialect (see record.py)."""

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
}

# Where the suite and the common program, whose files the engine meets, disagree, the engine
# follows the common program: formula -> (its value as record.py compares it, the reason).
_ILLEGAL = "the suite writes #VALUE! for its illegal argument; the common program gives #NUM!"
COMMON_PROGRAM = {
    **{f: (("e", "#NUM!"), _ILLEGAL) for f in [
        "ACOSH(0.5)", "ATANH(1)", "ACOTH(0.5)", "GCD(5;-1)", "FACT(-1)", "COMBIN(3;4)", "DEC2BIN(9;2)",
        "DEC2BIN(512)", "BIN2DEC(\"102\")", "HEX2DEC(\"G\")", "BASE(-1;2)", "BITAND(-1;1)",
        "DECIMAL(\"12\";2)", "MROUND(5;-2)"]},
    "QUOTIENT(1;0)": (("e", "#DIV/0!"), "the common program divides by zero"),
    "ATAN2(0;0)": (("e", "#DIV/0!"), "the common program has no angle for the origin"),
    "ROMAN(1999;TRUE)": (("s", "MCMXCIX"), "TRUE is the classic form in the common program"),
    'ARABIC("-xiv")': (("n", -14.0), "the common program reads a leading minus"),
}
