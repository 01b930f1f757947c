/*
 * Feeds short JSON texts to read_json and checks the tree, the offsets or the refusal that comes
 * back. Texts that must parse go through read_ok, which records a failure and returns the
 * document. Texts that must fail call read_json directly and look at the kind, offset and reason
 * left in a JsonError. Values are reached by reference or pointer from doc->root(), so each test
 * keeps its document in a local for as long as it uses them. Offsets count bytes from the start of
 * the text, and most expected ones are written out or computed from the text itself.
 */
#include "engine/scene/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Uses EXPECT, not ASSERT, so a refusal is recorded here but the null document still reaches the
// caller, who must check it before calling root(). Several callers pass a temporary string and
// read the document after that string is gone, so the tests rely on the tree not needing its
// source text.
std::shared_ptr<const JsonDocument> read_ok(std::string_view text, int max_depth = 200) {
    JsonError error;
    auto doc = read_json(text, &error, max_depth);
    EXPECT_NE(doc, nullptr) << "'" << text << "': " << error.reason << " at " << error.offset;
    return doc;
}

TEST(JsonValueTest, NumbersKeepWholeApartFromFractionAndClampOnlyWhenAsked) {
    struct Case {
        const char* text;
        JsonType type;
        // Compared only in integer rows; the 0 in the real rows is filler.
        std::int64_t as_int;
        double as_number;
    };
    constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    // The spelling picks the type, not the value: 1.0 and 1e2 are whole but count as real because
    // of the point or the exponent. An integer too large for 64 bits stays an integer:
    // 9223372036854775808 is one past hi, so as_int gives hi while as_number still gives 2^63.
    const std::vector<Case> cases = {
        {"0", JsonType::integer, 0, 0},
        {"-0", JsonType::integer, 0, 0},
        {"-2147483648", JsonType::integer, INT32_MIN, -2147483648.0},
        {"9223372036854775807", JsonType::integer, hi, 9223372036854775807.0},
        {"-9223372036854775808", JsonType::integer, lo, -9223372036854775808.0},
        {"9223372036854775808", JsonType::integer, hi, 9223372036854775808.0},
        {"18446744073709551616", JsonType::integer, hi, 18446744073709551616.0},
        {"-99999999999999999999", JsonType::integer, lo, -99999999999999999999.0},
        {"1.5", JsonType::real, 0, 1.5},
        {"1.0", JsonType::real, 0, 1.0},
        {"1e2", JsonType::real, 0, 100},
        {"-2.5E-3", JsonType::real, 0, -0.0025},
        {"1e308", JsonType::real, 0, 1e308},
        {"1.7976931348623157e308", JsonType::real, 0, 1.7976931348623157e308},
        {"4e-320", JsonType::real, 0, 4e-320},
        {"1e-400", JsonType::real, 0, 0},  // too small for a double: zero, as other readers do
        {"0.1", JsonType::real, 0, 0.1},   // correctly rounded
        // either side of the limits of exact short decimals: 2^53 and 10^22
        {"9007199254740992.5", JsonType::real, 0, 9007199254740992.5},
        {"0.30000000000000004", JsonType::real, 0, 0.30000000000000004},
        {"-123.456e-7", JsonType::real, 0, -123.456e-7},
        {"1e22", JsonType::real, 0, 1e22},
        {"1e23", JsonType::real, 0, 1e23},
        {"4.35e-21", JsonType::real, 0, 4.35e-21},
        {"-0.0", JsonType::real, 0, -0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto doc = read_ok(c.text);
        if (!doc) continue;
        // A reference into the document, valid only while doc lives.
        const JsonValue& v = doc->root();
        EXPECT_EQ(v.type(), c.type);
        EXPECT_TRUE(v.is_number());
        if (c.type == JsonType::integer) {
            EXPECT_EQ(v.as_int(), c.as_int);
        }
        // Exact equality on purpose: a parser that is off by the last bit of a double must fail
        // here. It can't see the sign of zero, though, since -0.0 == 0.0.
        EXPECT_EQ(v.as_number(), c.as_number);
        EXPECT_EQ(v.number_text(), c.text);  // messages quote the number as written
        EXPECT_EQ(v.to_text(), c.text);
    }
    // The table above would pass with a plain 0.0 for this text, so the sign bit is looked at by
    // itself.
    auto negative_zero = read_ok("-0.0");
    ASSERT_NE(negative_zero, nullptr);
    EXPECT_TRUE(std::signbit(negative_zero->root().as_number()));
}

TEST(JsonValueTest, StringsDecodeEveryEscapeToUtf8) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("")", ""},
        {R"("plain text")", "plain text"},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
        {R"("\u0000")", std::string(1, '\0')},
        {R"("x\ud83d\ude00y")", "x\xF0\x9F\x98\x80y"},  // surrogate pair
        {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},        // the last code point
        {"\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        auto doc = read_ok(text);
        if (!doc) continue;
        ASSERT_TRUE(doc->root().is_string());
        EXPECT_EQ(doc->root().as_string(), expected);
    }
    // Keys decode too, and a decoded key does not disturb the text after it.
    auto doc = read_ok(R"({"t\u00e9st": "\u0041", "n\nx": 1, "after": [true, null]})");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->root().member(0).key, "t\xC3\xA9st");
    EXPECT_EQ(doc->root().find("t\xC3\xA9st")->as_string(), "A");
    EXPECT_EQ(doc->root().member(1).key, "n\nx");
    // to_text writes no spaces, so the "[true, null]" of the input comes back without the one
    // after the comma.
    EXPECT_EQ(doc->root().find("after")->to_text(), "[true,null]");
}

TEST(JsonValueTest, ObjectsKeepFileOrderAndTheLastOfARepeatedKey) {
    auto doc = read_ok(R"( {"b": 1, "a": {"x": [1, 2.5, "s"]}, "b": 2, "c": {}, "d": []} )");
    ASSERT_NE(doc, nullptr);
    const JsonValue& root = doc->root();
    // Five members are written, but "b" appears twice and counts once.
    ASSERT_EQ(root.size(), 4u);
    std::vector<std::string_view> keys;
    // The views point at keys held by the document, so they may be compared only while doc lives.
    for (const JsonMember* m = root.begin_members(); m != root.end_members(); ++m) keys.push_back(m->key);
    // A repeated key takes the place of its last appearance, not its first: "b" opens the text yet
    // comes after "a" here.
    EXPECT_EQ(keys, (std::vector<std::string_view>{"a", "b", "c", "d"}));
    EXPECT_EQ(root.find("b")->as_int(), 2);
    EXPECT_EQ(root.find("missing"), nullptr);
    EXPECT_EQ(root.find("a")->find("x")->to_text(), R"([1,2.5,"s"])");
    EXPECT_EQ(root.find("c")->size(), 0u);
    EXPECT_TRUE(root.find("d")->is_array());
    EXPECT_EQ((*root.find("a")->find("x"))[2].find("x"), nullptr);  // find on a non-object

    // Past the small-object path: many members, several of them repeated.
    std::string big = "{";
    // The names run k0 to k24 and then start over, so i = 25 to 39 write k0 to k14 a second time.
    // That leaves 25 distinct keys, 26 with "end". k3 is written at i = 3 and 28 and must read 28;
    // k20 is written once. Every item may end in a comma because "end" follows.
    for (int i = 0; i < 40; ++i) big += "\"k" + std::to_string(i % 25) + "\": " + std::to_string(i) + ",";
    big += "\"end\": true}";
    auto many = read_ok(big);
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(many->root().size(), 26u);
    EXPECT_EQ(many->root().member(0).key, "k15");  // k0..k14 come again later
    EXPECT_EQ(many->root().find("k3")->as_int(), 28);
    EXPECT_EQ(many->root().find("k20")->as_int(), 20);
}

// Strings and spaces are scanned many bytes at a time: a fault or an escape
// on either side of such a step, or at the very end of the text, must read
// as it does anywhere else.
TEST(JsonValueTest, LongStringsAndSpacesReadAlikeAtEveryLength) {
    // Lengths just below, at and just above 8, 16 and 32, plus none at all.
    for (std::size_t n : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 31u, 32u, 33u}) {
        SCOPED_TRACE(n);
        const std::string run(n, 'a'), spaces(n, ' ');
        // The run stands on both sides of an escape and a two-byte character, so each of them
        // starts at a different distance from the opening quote at each n.
        const std::string text = spaces + "[\"" + run + "\\n\xC3\xA9" + run + "\"," + spaces + "\"" + run + "\"]" + spaces;
        auto doc = read_ok(text);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->root()[0].as_string(), run + "\n\xC3\xA9" + run);
        EXPECT_EQ(doc->root()[1].as_string(), run);
        // The text ends with the run, a quote, a bracket and n spaces, so size - n - 3 is the last
        // letter of the run, or the opening quote itself when n is 0. Searching back from there
        // finds the opening quote, where a string's offset points.
        EXPECT_EQ(doc->root()[1].offset(), text.rfind('"', text.size() - n - 3));

        // One error object serves three refusals in a row, so each read must replace what the last
        // one left.
        JsonError error;
        EXPECT_EQ(read_json("\"" + run, &error), nullptr);  // the text ends inside the string
        EXPECT_EQ(error.offset, n + 1);
        EXPECT_NE(error.reason.find("unterminated string, found the end of the text"), std::string::npos);
        // The control byte follows the opening quote and n letters, so it sits at index n + 1.
        EXPECT_EQ(read_json("\"" + run + "\x01\"", &error), nullptr);
        EXPECT_EQ(error.offset, n + 1);
        EXPECT_NE(error.reason.find("control character"), std::string::npos);
        EXPECT_EQ(read_json(spaces + "[1," + spaces, &error), nullptr);
        // n spaces, the three bytes of "[1," and n more spaces: for n = 8 the text ends at 19. The
        // fault is reported at the end, after the trailing spaces, not at the comma.
        EXPECT_EQ(error.offset, 2 * n + 3);
        EXPECT_NE(error.reason.find("expected a value, found the end of the text"), std::string::npos);
    }
}

// "[item(0),item(1),...]": a text of many values.
template <class Item>
std::string array_text(int n, Item item) {
    // The comma goes before every item but the first, so n = 0 gives "[]". The item must return a
    // std::string, because two character pointers could not be added.
    std::string text = "[";
    for (int i = 0; i < n; ++i) text += (i ? "," : "") + item(i);
    return text + "]";
}

// A large tree fills several of the document's blocks; values in the first
// stay where they were, and the document still knows them all.
TEST(JsonValueTest, AManyBlockTreeKeepsEveryValueInPlace) {
    // Each item is an array of its own, which makes 40,001 values: the root, 20,000 arrays and
    // 20,000 numbers.
    auto doc = read_ok(array_text(20000, [](int i) { return "[" + std::to_string(i) + "]"; }));
    ASSERT_NE(doc, nullptr);
    const JsonValue& root = doc->root();
    ASSERT_EQ(root.size(), 20000u);
    for (std::size_t i : {0u, 1u, 9999u, 19999u}) {
        EXPECT_EQ(root[i][0].as_int(), static_cast<std::int64_t>(i));
        EXPECT_TRUE(doc->contains(&root[i][0]));
    }
    EXPECT_EQ(doc->path_of(&root[19999][0]), "[19999][0]");
    EXPECT_TRUE(doc->contains(&root));
    // The same shape in another document: contains() must go by the address of the value, not by
    // what it holds.
    auto other = read_ok("[0]");
    EXPECT_FALSE(doc->contains(&other->root()[0]));
}

// Megabytes of text put the tree into the large buffers; beyond the limit a
// text is refused before a byte of it is read.
TEST(JsonValueTest, LargeTextsReadWholeUpToTheLimit) {
    // About 3.8 million bytes: 300,000 objects of seven to twelve bytes each, plus the commas
    // between them.
    const std::string text = array_text(300000, [](int i) { return "{\"k\":" + std::to_string(i) + "}"; });
    auto doc = read_ok(text);
    ASSERT_NE(doc, nullptr);
    const JsonValue& root = doc->root();
    ASSERT_EQ(root.size(), 300000u);
    for (std::size_t i : {0u, 150000u, 299999u}) {
        const JsonValue* k = root[i].find("k");
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->as_int(), static_cast<std::int64_t>(i));
        EXPECT_EQ(k->number_text(), std::to_string(i));
        // Checks the offset against the source text, so an offset that drifts late in a long text
        // shows up.
        EXPECT_EQ(text.substr(k->offset(), k->number_text().size()), std::to_string(i));
    }

    // The buffer stays uninitialised, so filling it costs no time, and a reader that looked at it
    // would be using indeterminate bytes. The view carries its length because no terminator marks
    // the end.
    const auto huge = std::make_unique_for_overwrite<char[]>(max_json_text + 1);  // never written or read
    JsonError error;
    EXPECT_EQ(read_json(std::string_view(huge.get(), max_json_text + 1), &error), nullptr);
    EXPECT_EQ(error.reason, "text too large");
}

// Repeated keys are told apart per object: an inner object may reuse its
// outer object's keys, and the outer one still sees its own repeat.
TEST(JsonValueTest, RepeatedKeysAreFoundPerObject) {
    JsonError error;
    // The last argument turns a repeated key into an error. read_ok leaves it out, which is why
    // the earlier tests see the last value win.
    auto doc = read_json(R"({"a": {"a": 1, "b": {"a": 2}}, "b": 3})", &error, 200, true);
    ASSERT_NE(doc, nullptr) << error.reason;
    EXPECT_EQ(doc->root().find("a")->find("b")->find("a")->as_int(), 2);
    const std::string twice = R"({"a": {"b": 1, "c": 2}, "d": [{"a": 3}], "a": 4})";
    EXPECT_EQ(read_json(twice, &error, 200, true), nullptr);
    EXPECT_EQ(error.kind, JsonError::Kind::repeated_key);
    // The fault is at the second outer "a", byte 41. The one at byte 31 belongs to the object
    // inside "d" and is no repeat.
    EXPECT_EQ(error.offset, twice.rfind("\"a\""));
}

TEST(JsonValueTest, EveryValueKnowsWhereItStarts) {
    const std::string text = "{\n  \"a\": [10, {\"b\": \"x\"}],\n  \"c\": null\n}";
    auto doc = read_ok(text);
    ASSERT_NE(doc, nullptr);
    const JsonValue& a = *doc->root().find("a");
    EXPECT_EQ(doc->root().offset(), 0u);
    EXPECT_EQ(a.offset(), text.find('['));
    EXPECT_EQ(a[0].offset(), text.find("10"));
    EXPECT_EQ(a[1].find("b")->offset(), text.find("\"x\""));
    // Lines and columns count from 1. On the third line two spaces, "c", a colon and a space take
    // seven columns, so null starts in column 8. The text is passed in again along with the offset
    // and must be the one that was parsed.
    EXPECT_EQ(json_line_and_column(text, doc->root().find("c")->offset()), "line 3, column 8");
    EXPECT_EQ(json_line_and_column(text, 0), "line 1, column 1");
}

TEST(JsonValueTest, ByteOrderMarkIsSkippedOnlyAtTheStart) {
    auto doc = read_ok("\xEF\xBB\xBF{\"a\": 1}");
    ASSERT_NE(doc, nullptr);
    // Three bytes of mark and six of '{"a": ' come before the value.
    EXPECT_EQ(doc->root().find("a")->offset(), 9u);  // offsets still count the mark
    // A second mark is ordinary text and is refused, as is one after a space. A null error pointer
    // is allowed when the caller wants no details.
    EXPECT_EQ(read_json("\xEF\xBB\xBF\xEF\xBB\xBF{}", nullptr), nullptr);
    EXPECT_EQ(read_json(" \xEF\xBB\xBF{}", nullptr), nullptr);
}

TEST(JsonValueTest, BadTextIsRefusedAtTheFirstFault) {
    struct Bad {
        // A std::string, since one case holds a NUL that would cut a C string short.
        std::string text;
        std::size_t offset;
        const char* reason;
    };
    // A text that stops too early is faulted where the next character should be, so "1." gives 2.
    // Faults in an escape or a bad UTF-8 sequence point at its first byte, and a number out of
    // range at its first character, since that is known only once it has been read whole. Hence
    // '"abc' gives 4 for its end, while '"abc\' gives 4 for the backslash.
    const std::vector<Bad> cases = {
        {"", 0, "expected a value"},
        {" \n ", 3, "expected a value"},
        {"01", 1, "leading zeros"},
        {"-01", 2, "leading zeros"},
        {"1.", 2, "digit after '.'"},
        {"1.e5", 2, "digit after '.'"},
        {".5", 0, "expected a value"},
        {"+1", 0, "expected a value"},
        {"-", 1, "invalid number"},
        {"1e", 2, "exponent"},
        {"1e+", 3, "exponent"},
        {"0x10", 1, "unexpected text after the value"},
        {"1e999", 0, "number out of range: '1e999'"},
        {"[0, -1e400]", 4, "number out of range: '-1e400'"},
        {"NaN", 0, "expected a value"},
        {"-Infinity", 1, "invalid number"},
        {"tru", 0, "expected a value"},
        {"nulls", 4, "unexpected text after the value"},
        {"[1,]", 3, "expected a value"},
        {"{\"a\": 1,}", 8, "expected a string key"},
        {"[1 2]", 3, "expected ',' or ']'"},
        {"{\"a\": 1 \"b\": 2}", 8, "expected ',' or '}'"},
        {"{\"a\" 1}", 5, "expected ':'"},
        {"{1: 2}", 1, "expected a string key"},
        {"{'a': 1}", 1, "expected a string key"},
        {"[1] [2]", 4, "unexpected text after the value"},
        {"{} // note", 3, "unexpected text after the value"},
        {"[", 1, "expected a value"},
        {"{\"a\": [1, 2}", 11, "expected ',' or ']'"},
        {"\"abc", 4, "unterminated string"},
        {"\"abc\\", 4, "unterminated string"},
        {"\"a\\x\"", 2, "invalid escape"},
        {"\"\\u12G4\"", 1, "invalid \\u escape"},
        {"\"\\u12\"", 1, "invalid \\u escape"},
        {"\"\\ud800\"", 1, "unpaired surrogate"},
        {"\"\\ud800\\u0041\"", 1, "unpaired surrogate"},
        {"\"\\ud800\\ud800\"", 1, "unpaired surrogate"},
        {"\"\\udc00\\ud800\"", 1, "unpaired surrogate"},
        {"\"a\nb\"", 2, "control character"},
        {std::string("\"a\0b\"", 5), 2, "control character"},
        {"\"\xFF\"", 1, "invalid UTF-8"},
        {"\"\xC0\xAF\"", 1, "invalid UTF-8"},      // overlong '/'
        {"\"\xED\xA0\x80\"", 1, "invalid UTF-8"},  // an encoded surrogate
        {"\"\xF4\x90\x80\x80\"", 1, "invalid UTF-8"},  // past U+10FFFF
        {"\"\xE2\x82\"", 1, "invalid UTF-8"},      // cut short
        {"\"a\" \xC3\xA9", 4, "unexpected text after the value"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each case, so nothing from the case before can satisfy the checks.
        JsonError error;
        EXPECT_EQ(read_json(c.text, &error), nullptr);
        EXPECT_EQ(error.kind, JsonError::Kind::syntax);
        EXPECT_EQ(error.offset, c.offset);
        // Only a part of the reason is required, which leaves the rest of the wording free to
        // change.
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}

TEST(JsonValueTest, NestingIsLimitedWithoutUsingTheStack) {
    auto nested = [](int levels, char open, char close) {
        return std::string(levels, open) + std::string(levels, close);
    };
    // 200 levels is read_ok's default and must still be accepted; the refusal starts at 201.
    auto at_limit = read_ok(nested(200, '[', ']'));
    ASSERT_NE(at_limit, nullptr);
    EXPECT_EQ(at_limit->root().to_text(), nested(200, '[', ']'));

    JsonError error;
    // No depth is passed, so this also pins read_json's own default to 200.
    EXPECT_EQ(read_json(nested(201, '[', ']'), &error), nullptr);
    EXPECT_EQ(error.kind, JsonError::Kind::too_deep);
    EXPECT_EQ(error.offset, 200u);  // the bracket that went one too deep
    EXPECT_NE(error.reason.find("deeper than 200"), std::string::npos);

    // Objects must count toward the limit just as arrays do.
    std::string objects;
    for (int i = 0; i < 201; ++i) objects += "{\"k\":";
    EXPECT_EQ(read_json(objects + "1" + std::string(201, '}'), &error), nullptr);
    EXPECT_EQ(error.kind, JsonError::Kind::too_deep);

    // With the limit lifted a million levels read and print iteratively.
    const std::string deep = nested(1'000'000, '[', ']');
    auto doc = read_ok(deep, std::numeric_limits<int>::max());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->root().to_text(), deep);
    // Nothing but opening brackets: the text ends with a million levels still open, so giving up
    // must not recurse either.
    EXPECT_EQ(read_json(std::string(1'000'000, '['), &error, std::numeric_limits<int>::max()), nullptr);
    EXPECT_EQ(error.offset, 1'000'000u);
}

}  // namespace
