// The scanner that judges a client's answer while it arrives, against the JSON parser's own
// judgement of the whole text.

#include "traffic/feed/json_value_scanner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kNever = std::string::npos;

// The length at which the scanner, given the text one byte more each time, first finds it complete.
std::size_t completeAt(std::string_view text) {
    mrw::JsonValueScanner scanner;
    for (std::size_t length = 1; length <= text.size(); ++length)
        if (scanner.complete(text.substr(0, length))) return length;
    return kNever;
}

// Texts that can never become a value are found at the byte that rules them out (or, after a number,
// at the byte that ends it); whole values at their last byte; unfinished ones never.
TEST(JsonValueScanner, FindsTheByteThatCompletesOrRulesOutTheText) {
    struct Case {
        std::string text;
        std::size_t at;
    };
    const std::string deep = std::string(2000, '[') + std::string(2000, ']');
    const Case cases[] = {
        {R"({"level": 2, "version": "9.3"})", 30},
        {"\r\n {\"level\":2}\r\n", 14},
        {R"({"a": [1, -0.5e+3, true, false, null, {}, []], "b": {"c": "}]\"\\/\b\f\n\r\t"}})", 79},
        {deep, deep.size()},
        {"\xEF\xBB\xBF{}", 5},  // a byte order mark first
        {"{} trailing", 2},
        {"\r\n", kNever},
        {"", kNever},
        {R"({"level": 2, "version": "9.3")", kNever},
        {R"({"level": tru)", kNever},
        {R"({"level": 1e)", kNever},
        {R"({"level": 12)", kNever},   // a number within an object may go on
        {R"({"a": "\ud83d)", kNever},  // a high surrogate waits for its low one
        // At the top, a number is whole where the text ends, as the parser takes it.
        {"12", 1},
        {"-", kNever},
        // Ruled out.
        {"x", 1},
        {"{x", 2},
        {"}", 1},
        {"{\"a\" 1}", 6},
        {"{\"a\":1,}", 8},
        {"[1,]", 4},
        {"[1 2]", 4},
        {"[01]", 3},
        {"[-x]", 3},
        {"[1.e1]", 4},
        {"[1e+]", 5},
        {"[trux]", 5},
        {"{\"a\":1]", 7},
        {"[1}", 3},
        {"\"\\x\"", 3},
        {"\"\\u12g4\"", 6},
        {"\"\x01\"", 2},              // a control character in a string
        {"\"\xC0\xAF\"", 2},          // an overlong UTF-8 form
        {"\"\xE0\x80\x80\"", 3},      // another one
        {"\"\xED\xA0\x80\"", 3},      // a surrogate in UTF-8
        {"\"\xF4\x90\x80\x80\"", 3},  // above U+10FFFF
        {"\"\xC3\"", 3},              // a sequence cut short
        {"\"\\udc00\"", 7},           // a low surrogate alone
        {"\"\\ud83dx\"", 8},          // a high surrogate alone
        {"\"\\ud83d\\u0041\"", 13},   // followed by no low surrogate
        {"\xEF\xBBx", 3},             // a broken byte order mark
        {" \xEF\xBB\xBF{}", 2},       // a byte order mark later
        {R"({"level":1e400})", 15},   // beyond the double range, found when the number ends
        {"[-1e400,", 8},
        {"[1e-400]", 8},  // below it is zero, a whole value
        // Whole values with UTF-8 and surrogate pairs.
        {"[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"]", 13},
        {"\"\\ud83d\\ude00\"", 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(completeAt(c.text), c.at);
        // Given at once, the text is judged the same.
        mrw::JsonValueScanner scanner;
        EXPECT_EQ(scanner.complete(c.text), c.at != kNever);
    }
}

// A scanner given a depth rules out containers nested deeper, at the first byte too deep, whether
// the text would parse or not; at that depth and above it judges as the parser does. ruledOut()
// tells a text that can never be a value from a whole one.
TEST(JsonValueScanner, RulesOutNestingDeeperThanItsDepth) {
    struct Case {
        std::string text;
        std::size_t at;
        bool ruledOut;
    };
    const auto nested = [](std::size_t depth, std::string_view inner) {
        return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
    };
    const Case cases[] = {
        {nested(4, "1"), 9, false},
        {nested(5, ""), 5, true},
        {R"({"a": {"b": [{}]}})", 18, false},
        {R"({"a": {"b": [[{}]]}})", 15, true},
        {"[[], [], [[[]]]]", 16, false},  // siblings do not add up
        {std::string(16000, '[') + "x", 5, true},
        {"[1 2]", 4, true},
        {"{\"a\"", kNever, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text.substr(0, 40)));
        mrw::JsonValueScanner scanner(4);
        std::size_t at = kNever;
        for (std::size_t length = 1; length <= c.text.size() && at == kNever; ++length)
            if (scanner.complete(std::string_view(c.text).substr(0, length))) at = length;
        EXPECT_EQ(at, c.at);
        EXPECT_EQ(scanner.ruledOut(), c.ruledOut);
    }
}

// What ruled a text out, and the bytes that showed it: a byte JSON allows nowhere there, a bracket
// deeper than the depth, or a number beyond the double range, which is JSON but which no parser
// takes. Given byte by byte or at once, the text is judged the same; a whole value is no refusal.
TEST(JsonValueScanner, TellsWhatRuledTheTextOut) {
    using Refusal = mrw::JsonValueScanner::Refusal;
    struct Case {
        std::string text;
        Refusal refusal;
        std::size_t at;
        std::string part;
    };
    const Case cases[] = {
        {R"({"level":1e400})", Refusal::NumberOutOfRange, 9, "1e400"},
        {"[0, -1.5e309 ]", Refusal::NumberOutOfRange, 4, "-1.5e309"},
        {R"({"level" 2})", Refusal::NotJson, 9, "2"},
        {"[01]", Refusal::NotJson, 2, "1"},
        {"[[[[[1]]]]]", Refusal::TooDeep, 4, "["},
        {R"({"a": {"b": [[{}]]}})", Refusal::TooDeep, 14, "{"},
        {"[1e-400, 2]", Refusal::None, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mrw::JsonValueScanner byByte(4), atOnce(4);
        for (std::size_t length = 1; length <= c.text.size(); ++length)
            if (byByte.complete(std::string_view(c.text).substr(0, length))) break;
        atOnce.complete(c.text);
        for (const mrw::JsonValueScanner* scanner : {&byByte, &atOnce}) {
            EXPECT_EQ(scanner->refusal(), c.refusal);
            EXPECT_EQ(scanner->ruledOut(), c.refusal != Refusal::None);
            if (c.refusal == Refusal::None) continue;
            EXPECT_EQ(scanner->refusedAt(), c.at);
            EXPECT_EQ(scanner->refusedPart(c.text), c.part);
        }
    }
}

// On every way to an answer the scanner agrees with the parser: a text that does not parse yet is
// never taken for a whole value, and one that parses always is.
TEST(JsonValueScanner, AgreesWithTheParserOnEveryPartOfAnAnswer) {
    const std::string answers[] = {
        R"({"level": 2, "version": "9.3"})",
        "\xEF\xBB\xBF {\"version\" : \"8.1 \\\"beta\\\" \xC3\xA9\\u00e9\\ud83d\\ude00\", \"level\" : "
        "-1.25E-2 }\r\n",
        R"({"level": [0, 10, 2.5e3, {"x": null}], "version": false})",
        R"(  [true, "]}", {"a": {"b": []}}]  )",
        "123.5e7",
    };
    for (const std::string& answer : answers) {
        mrw::JsonValueScanner scanner;
        for (std::size_t length = 0; length <= answer.size(); ++length) {
            const std::string_view part = std::string_view(answer).substr(0, length);
            SCOPED_TRACE(::testing::PrintToString(std::string(part)));
            EXPECT_EQ(scanner.complete(part), nlohmann::json::accept(part));
            if (nlohmann::json::accept(part)) break;  // what follows a value is not looked at
        }
    }
}

}  // namespace
