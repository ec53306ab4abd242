// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "notation/zahltext.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace umbrix {
namespace {

// Each case pairs a text with the int32 that GanzzahlLesen must return. The reader accepts leading
// spaces, an optional sign, leading zeros, and hexadecimal introduced by $, 0x, x or X in either
// case. Hex texts are taken as 32-bit patterns, so $FFFFFFFF gives -1 and $80000000 gives
// INT32_MIN, and leading zeros do not count towards their eight digits. Decimal texts must fit the
// signed range.
TEST(Ganzzahl, GueltigeSchreibweisen) {
    struct Fall {
        std::string_view Text;
        int32_t Wert;
    };
    for (const Fall f : {Fall{"0", 0},
                         {"-0", 0},
                         {"+5", 5},
                         {"007", 7},
                         {"2147483647", INT32_MAX},
                         {"-2147483648", INT32_MIN},
                         {"-00000000002147483648", INT32_MIN},
                         {"   42", 42},
                         {" -1", -1},
                         {"$0", 0},
                         {"0x0", 0},
                         {"x1", 1},
                         {"X1f", 31},
                         {"0XAbC", 2748},
                         {"$FFFFFFFF", -1},
                         {"$80000000", INT32_MIN},
                         {"$7fffffff", INT32_MAX},
                         {"$0000000000FFFFFFFF", -1},
                         {"  $10", 16}}) {
        // The streamed text names the failing case, so a failure shows which input broke.
        EXPECT_EQ(GanzzahlLesen(f.Text), f.Wert) << '"' << f.Text << '"';
    }
}

// Each text here must yield no value: empty or blank text, a lone sign or prefix, and decimal
// values one past either end of int32. Also refused are hex with nine significant digits, a sign
// together with a hex prefix, and anything after the digits. Leading spaces are taken in the valid
// cases, but a leading tab is not, and neither is a space between the $ and its digits.
TEST(Ganzzahl, UngueltigeSchreibweisen) {
    for (std::string_view Text :
         {"",           " ",           "   ",         "+",
          "-",          "2147483648",  "-2147483649", "99999999999999999999",
          "$100000000", "0x123456789", "-$1",         "+0x1",
          "-x1",        "$",           "0x",          "x",
          "X",          "1 ",          "1.0",         "1e3",
          "\t1",        "1,0",         "--1",         "+-1",
          "0x1g",       "00x1",        "$-1",         "0x 1",
          "12a",        "$ 1"}) {
        EXPECT_EQ(GanzzahlLesen(Text), std::nullopt) << '"' << Text << '"';
    }
}

TEST(Ganzzahl, NullZeichenZaehltAlsFremdesZeichen) {
    // The two-character view keeps its NUL, so the reader has to use the view's full length rather
    // than stop at a terminator; the NUL then counts as a foreign character after the digits.
    EXPECT_EQ(GanzzahlLesen(std::string_view("1\0", 2)), std::nullopt);
}

// DezimalzahlLesen takes an optional sign, digits with a point that may stand before or after
// them, and an exponent with e or E, its own sign and leading zeros. Every result is compared
// exactly, with no tolerance, so it must be the correctly rounded double. Example:
// 9007199254740993 is 2^53+1, halfway between 2^53 and 2^53+2, and the tie goes to the even 2^53.
// Any nonzero digit further on breaks the tie upwards.
TEST(Dezimalzahl, GueltigeSchreibweisen) {
    struct Fall {
        std::string_view Text;
        double Wert;
    };
    // The last two cases show that a zero significand gives 0 however many digits its exponent
    // has, so a huge exponent does not count as overflow when nothing is scaled.
    for (const Fall f : {Fall{"54.5", 54.5},
                         {"-3.5", -3.5},
                         {"+10.25", 10.25},
                         {"5.", 5.0},
                         {".5", 0.5},
                         {"-.5", -0.5},
                         {"+.5e1", 5.0},
                         {"007.50", 7.5},
                         {"1e3", 1000.0},
                         {"1E+3", 1000.0},
                         {"2.5e-2", 0.025},
                         {"5.e1", 50.0},
                         {"-170.456", -170.456},
                         {"0.1", 0.1},
                         {"1e-0005", 1e-5},
                         // correct rounding where the digits exceed a 64-bit significand
                         {"9007199254740993", 9007199254740992.0},
                         {"9007199254740993.0000000001", 9007199254740994.0},
                         {"2.2250738585072011e-308", 2.2250738585072009e-308},
                         {"1.7976931348623157e308", DBL_MAX},
                         {"1.7976931348623158e308", DBL_MAX},
                         {"4.9406564584124654e-324", DBL_TRUE_MIN},
                         {"2.4703282292062328e-324", DBL_TRUE_MIN},
                         {"3e23", 3e23},
                         {"1e-23", 1e-23},
                         {"1e-310", 1e-310},
                         {"0e999999999999999999999", 0.0},
                         {"0.00000000000000000000e-999999999999999999", 0.0}}) {
        EXPECT_EQ(DezimalzahlLesen(f.Text), f.Wert) << '"' << f.Text << '"';
    }
}

// Values below half of DBL_TRUE_MIN become zero with the text's sign. 2.4703282292062327e-324 lies
// just under that half and gives 0, while ...328 in the valid cases rounds up to DBL_TRUE_MIN.
TEST(Dezimalzahl, NullUndUnterlaufGebenNullMitVorzeichen) {
    // The 401 places after the point outweigh the exponent of 5, so the value still underflows.
    // Digit position and exponent have to be weighed together.
    const std::string Winzig = "0." + std::string(400, '0') + "1e5"; // 1e-396
    struct Fall {
        std::string_view Text;
        bool Negativ;
    };
    for (const Fall f : {Fall{"1e-400", false},
                         {"-1e-400", true},
                         {"2.4703282292062327e-324", false},
                         {"-1e-99999999999999999999999", true},
                         {Winzig, false},
                         {"-0", true},
                         {"0.0", false}}) {
        const auto Wert = DezimalzahlLesen(f.Text);
        ASSERT_TRUE(Wert.has_value()) << f.Text;
        // 0.0 and -0.0 compare equal, so only the signbit check below can tell the two zeros
        // apart.
        EXPECT_EQ(*Wert, 0.0) << f.Text;
        EXPECT_EQ(std::signbit(*Wert), f.Negativ) << f.Text;
    }
}

// Overflow gives no value rather than infinity. 1.7976931348623158e308 still rounds down to
// DBL_MAX in the valid cases, while ...159 lies past the rounding boundary.
TEST(Dezimalzahl, UeberlaufIstKeinWert) {
    // 400 integer digits with a negative exponent: the magnitude follows from the digit count and
    // the exponent together, not from the exponent alone.
    const std::string Riesig = "1" + std::string(400, '0') + "e-50"; // 1e350
    for (std::string_view Text :
         {std::string_view("1e309"), std::string_view("-1e309"),
          std::string_view("1.7976931348623159e308"), std::string_view("1e99999999999999999999999"),
          std::string_view(Riesig)}) {
        EXPECT_EQ(DezimalzahlLesen(Text), std::nullopt) << Text;
    }
    // The same shape with 300 zeros lands inside the range and must come back exactly as 1e250.
    const std::string Gross = "1" + std::string(300, '0') + "e-50"; // 1e250
    EXPECT_EQ(DezimalzahlLesen(Gross), 1e250);
}

// Refused forms: missing digits around the point or in the exponent, any blank before or after,
// commas, underscores, doubled signs or exponents, and the hex and inf/nan spellings that strtod
// would accept.
TEST(Dezimalzahl, UngueltigeSchreibweisen) {
    for (std::string_view Text :
         {"",         "+",    "-",       ".",    "-.",  "+.e1",  "e5",   "1e",    "1e+",
          "1e-",      "1.5x", "12,5",    "1..2", " 1",  "1 ",    "inf",  "-inf",  "nan",
          "infinity", "0x10", "1.5e3.2", "+-1",  "--1", "1e5e5", "1e 5", "1_000", "\t1"}) {
        EXPECT_EQ(DezimalzahlLesen(Text), std::nullopt) << '"' << Text << '"';
    }
}

// The limits of the options' values, as umbrix-render has them.
constexpr double SkalaMin = 1;
constexpr double SkalaMax = 4;
// The cases below use it for the symmetric range -0.9 to 0.9.
constexpr double Dut1Max = 0.9;

// Texts at and around each limit: they are compared on their digits, so a
// text a hair beyond a limit is refused although it rounds onto the limit's
// double, and one a hair inside is taken although it rounds onto it too.
TEST(DezimalzahlImBereich, GrenzenGeltenFuerDieZiffern) {
    // 1e-324 lies below half of DBL_TRUE_MIN, so as a double it is zero. It is inside the range on
    // its digits and must come back as a zero without sign, and the same holds for NegativWinzig.
    const std::string Winzig = "0." + std::string(323, '0') + "1"; // 1e-324
    const std::string NegativWinzig = "-" + Winzig;
    // 0.999… with 400 nines rounds to 1.0, yet on its digits it is below 1 and is refused. Its
    // substr(2) drops the "0.", leaving a 400-digit integer beyond any double.
    const std::string Neunen = "0." + std::string(400, '9');
    struct Fall {
        const char* Name;
        std::string_view Text;
        double Mindestens, Hoechstens;
        // nullopt marks a text that must be refused. Mindestens and Hoechstens are inclusive
        // bounds.
        std::optional<double> Wert;
    };
    const Fall Faelle[] = {
        {"lower limit exactly", "1", SkalaMin, SkalaMax, 1.0},
        {"lower limit with zeros", "001.000", SkalaMin, SkalaMax, 1.0},
        {"lower limit with a plus", "+1", SkalaMin, SkalaMax, 1.0},
        {"just below the lower limit, rounding onto it", "0.99999999999999999", SkalaMin, SkalaMax,
         std::nullopt},
        {"far below the lower limit by many nines", Neunen, SkalaMin, SkalaMax, std::nullopt},
        {"just above the lower limit, rounding onto it", "1.00000000000000001", SkalaMin, SkalaMax,
         1.0},
        {"upper limit exactly", "4", SkalaMin, SkalaMax, 4.0},
        {"upper limit with leading zeros", "0004", SkalaMin, SkalaMax, 4.0},
        {"upper limit with trailing zeros", "4.0000000000000000000", SkalaMin, SkalaMax, 4.0},
        {"just above the upper limit, rounding onto it", "4.0000000000000001", SkalaMin, SkalaMax,
         std::nullopt},
        {"just below the upper limit, rounding onto it", "3.99999999999999999", SkalaMin, SkalaMax,
         4.0},
        {"a whole number past the upper limit", "5", SkalaMin, SkalaMax, std::nullopt},
        {"more integer digits than the limit", "10", SkalaMin, SkalaMax, std::nullopt},
        {"a negative number below a positive range", "-2", SkalaMin, SkalaMax, std::nullopt},
        {"negative zero below a positive range", "-0", SkalaMin, SkalaMax, std::nullopt},
        {"beyond any double", std::string_view(Neunen).substr(2), SkalaMin, SkalaMax, std::nullopt},
        {"0.9 exactly", "0.9", -Dut1Max, Dut1Max, 0.9},
        {"0.9 with a plus", "+0.9", -Dut1Max, Dut1Max, 0.9},
        {"-0.9 exactly", "-0.9", -Dut1Max, Dut1Max, -0.9},
        {"0.9 and a trailing one", "0.90000000000000001", -Dut1Max, Dut1Max, std::nullopt},
        {"-0.9 and a trailing one", "-0.90000000000000001", -Dut1Max, Dut1Max, std::nullopt},
        {"just inside 0.9", "0.89999999999999999", -Dut1Max, Dut1Max, 0.9},
        {"leading zeros before 0.9", "-000.900", -Dut1Max, Dut1Max, -0.9},
        {"1e-324 in range, read as zero", Winzig, -Dut1Max, Dut1Max, 0.0},
        {"-1e-324 in range, read as zero", NegativWinzig, -Dut1Max, Dut1Max, 0.0},
        {"zero", "0", -Dut1Max, Dut1Max, 0.0},
        {"negative zero", "-0", -Dut1Max, Dut1Max, 0.0},
        {"positive zero", "+0.000", -Dut1Max, Dut1Max, 0.0},
        {"a fraction in range", "-00.1250", -Dut1Max, Dut1Max, -0.125},
        {"one", "1", -Dut1Max, Dut1Max, std::nullopt},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        // Example: "4.0000000000000001" reads as the double 4.0 but its digits exceed 4, so it is
        // refused. "3.99999999999999999" lies inside on its digits and comes back as the rounded
        // double 4.0.
        const std::optional<double> Wert = DezimalzahlImBereich(f.Text, f.Mindestens, f.Hoechstens);
        EXPECT_EQ(Wert, f.Wert);
        // A range that includes zero turns "-0" and -1e-324 into +0, so every zero result is
        // checked for a clear sign bit.
        if (Wert && *Wert == 0) {
            EXPECT_FALSE(std::signbit(*Wert)) << "a zero has no sign";
        }
    }
}

// Only digits with an optional sign and an optional point followed by digits.
TEST(DezimalzahlImBereich, NurSchlichteDezimalzahlen) {
    // ".5", "2." and "2e0", which DezimalzahlLesen accepts, are refused here. A point needs digits
    // on both sides, and exponents, hex, blanks and other characters are refused.
    for (std::string_view Text :
         {"",    "+",   "-",   ".",   "-.5", ".5", "2.",  "+-2",   "--2", "++2", "2e0",
          "2E0", "0x2", "inf", "nan", " 2",  "2 ", "2,5", "1.0.0", "\t2", "$2",  "2.5x"}) {
        EXPECT_EQ(DezimalzahlImBereich(Text, SkalaMin, SkalaMax), std::nullopt)
            << '"' << Text << '"';
    }
    // The view's length of 2 keeps the NUL, which must count as a stray character.
    EXPECT_EQ(DezimalzahlImBereich(std::string_view("2\0", 2), SkalaMin, SkalaMax), std::nullopt);
}

// Limits of any size and sign are compared as their shortest fixed-point
// texts: below 2^53 the decimal a program writes for them, above it the
// double's whole value.
TEST(DezimalzahlImBereich, GrenzenAllerGroessen) {
    std::array<char, 400> Puffer{};
    // With no precision, to_chars writes the shortest fixed text that reads back as DBL_MAX; the
    // assertion pins it at 309 digits.
    const auto Ende = std::to_chars(Puffer.data(), Puffer.data() + Puffer.size(), DBL_MAX,
                                    std::chars_format::fixed)
                          .ptr;
    const std::string Groesste(Puffer.data(), Ende);
    ASSERT_EQ(Groesste.size(), 309U);
    EXPECT_EQ(DezimalzahlImBereich(Groesste, 0, DBL_MAX), DBL_MAX);
    // A fraction after DBL_MAX's exact digits puts the text above the limit, and a 310-digit
    // integer has more digits than the limit.
    EXPECT_EQ(DezimalzahlImBereich(Groesste + ".0000001", 0, DBL_MAX), std::nullopt);
    EXPECT_EQ(DezimalzahlImBereich("1" + std::string(309, '0'), 0, DBL_MAX), std::nullopt);
    // 5e-324, the shortest text of DBL_TRUE_MIN
    const std::string Kleinste = "0." + std::string(323, '0') + "5";
    EXPECT_EQ(DezimalzahlImBereich(Kleinste, DBL_TRUE_MIN, 1), DBL_TRUE_MIN);
    // Against the limit DBL_TRUE_MIN, compared as the text 5e-324, …51 lies above and is taken.
    // …49 lies below and is refused, although both round to DBL_TRUE_MIN.
    EXPECT_EQ(DezimalzahlImBereich(Kleinste + "1", DBL_TRUE_MIN, 1), DBL_TRUE_MIN);
    EXPECT_EQ(DezimalzahlImBereich("0." + std::string(323, '0') + "49", DBL_TRUE_MIN, 1),
              std::nullopt);
    // In a wholly negative range, -12.50001 lies below the lower bound and -1.9 lies above the
    // upper bound -2.
    EXPECT_EQ(DezimalzahlImBereich("-12.5", -12.5, -2), -12.5);
    EXPECT_EQ(DezimalzahlImBereich("-12.50001", -12.5, -2), std::nullopt);
    EXPECT_EQ(DezimalzahlImBereich("-1.9", -12.5, -2), std::nullopt);
}

// The shortest text that reads back as the same double, whatever the locale.
TEST(DezimalText, KuerzesterText) {
    const std::pair<double, const char*> Faelle[] = {{0.9, "0.9"},
                                                     {-0.9, "-0.9"},
                                                     {4, "4"},
                                                     {1e300, "1e+300"},
                                                     {0.1 + 0.2, "0.30000000000000004"}};
    for (const auto& [Wert, Text] : Faelle) {
        EXPECT_EQ(DezimalText(Wert), Text);
        // The text must read back to the identical double. 0.1 + 0.2 needs all 17 significant
        // digits, while 1e300 is written with an exponent.
        EXPECT_EQ(std::stod(DezimalText(Wert)), Wert);
    }
}

} // namespace
} // namespace umbrix
