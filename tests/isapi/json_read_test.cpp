/*
 * Tests how device answers in JSON are read. jsonAnswer refuses bodies nested past a depth limit
 * with a DeviceException. readJsonTree gives nothing for text that is not exactly one JSON value,
 * and keeps a repeated key in its first place with its last value. jsonNumber gives a 64-bit
 * integer or nothing, and readSearchPage hands each entry's fields to an EntrySink. The helpers
 * nested and readEntry build the bodies and collect the sink's output as plain strings, so each
 * case is a single comparison.
 */
#include "app/errors.h"
#include "app/isapi/answer_checks.h"
#include "app/isapi/json_read.h"
#include "app/isapi/search_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Opens depth levels around inner, then closes all of them with the same count of close
// characters. An object level is written as {"a": so the text stays valid JSON: depth 2 with '{'
// gives {"a":{"a":1}}, while '[' gives [[1]].
QByteArray nested(int depth, char open, char close, const QByteArray& inner = "1")
{
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += open == '{' ? QByteArray("{\"a\":") : QByteArray(1, open);
    text += inner;
    return text + QByteArray(depth, close);
}

struct DepthCase {
    const char* name;
    QByteArray body;
    // Whether jsonAnswer is expected to throw instead of returning a tree.
    bool refused;
};

// Lets gtest name a case by its name instead of dumping its body, which in the deepest case runs
// to 160000 bytes.
void PrintTo(const DepthCase& c, std::ostream* out)
{
    *out << c.name;
}

class JsonDepth : public ::testing::TestWithParam<DepthCase> {};

// A tree is copied, printed and searched recursively; one deep enough to exhaust the stack
// must never be built.
TEST_P(JsonDepth, RefusesNestingNoTerminalSends)
{
    const DepthCase& c = GetParam();
    // Status 200 with no headers, so only the body decides whether the answer is read.
    const HttpResponse response{200, {}, c.body};
    try {
        const Json answer = jsonAnswer(response);
        EXPECT_FALSE(c.refused) << "read although nested too deep";
        EXPECT_TRUE(answer.is_object());
    } catch (const DeviceException& e) {
        EXPECT_TRUE(c.refused) << e.message().toStdString();
        // Refusal reaches the user as the general unreadable-answer message, with nothing about
        // depth.
        EXPECT_EQ(e.message(), QStringLiteral("The device sent an answer that could not be read."));
    }
}

// The cases fix the limit at 64 levels: 64 objects pass and 65 fail. Each array case wraps its
// arrays in one object, so 64 arrays make 65 levels, which shows arrays count toward the same
// limit. The 80000-level body must be refused rather than crash the test.
INSTANTIATE_TEST_SUITE_P(
    Answers, JsonDepth,
    ::testing::Values(DepthCase{"ObjectsAtTheLimit", nested(64, '{', '}'), false},
                      DepthCase{"ObjectsBeyondTheLimit", nested(65, '{', '}'), true},
                      DepthCase{"ArraysBeyondTheLimit", "{\"a\":" + nested(64, '[', ']') + "}",
                                true},
                      DepthCase{"EightyThousandLevels", "{\"a\":" + nested(80000, '[', ']') + "}",
                                true},
                      // Brackets inside texts are no nesting.
                      DepthCase{"BracketsInText",
                                "{\"a\":\"" + QByteArray(200, '[') + "\\\"" + "\"}", false}),
    [](const auto& info) { return std::string(info.param.name); });

// With keys = 3 the body is {"k0":0,"k1":1,"k2":2,"k1":"again","k0":{"x":1},"last":true}. It must
// read as 4 members: k0 first holding {"x":1}, k1 second holding "again", and last at the end.
// With keys = 100 the index path named below is taken.
TEST(JsonTree, RepeatedKeyKeepsItsPlaceAndTakesItsLastValue)
{
    // Past a few dozen keys the keys are found through an index; the outcome is the same.
    for (const int keys : {3, 100}) {
        SCOPED_TRACE(keys);
        std::string text = "{";
        for (int i = 0; i < keys; ++i)
            text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        text += R"("k1":"again","k0":{"x":1},"last":true})";
        const auto tree = readJsonTree(text);
        ASSERT_TRUE(tree && tree->is_object());
        // The repeats add no members; only "last" does.
        ASSERT_EQ(tree->size(), std::size_t(keys + 1));
        auto member = tree->begin();
        EXPECT_EQ(member.key(), "k0");
        EXPECT_EQ(*member, Json({{"x", 1}}));
        ++member;
        EXPECT_EQ(member.key(), "k1");
        EXPECT_EQ(*member, "again");
        EXPECT_EQ(tree->back(), true);
    }
}

TEST(JsonTree, TextThatIsNotJsonGivesNone)
{
    // Empty text, markup, content after a complete value, a cut-off object and a trailing comma
    // must each give no tree at all, not a partial one.
    for (const char* text : {"", "<html/>", "{\"a\":1} trailing", "{\"a\":", "[1,]"})
        EXPECT_FALSE(readJsonTree(text)) << text;
}

struct NumberCase {
    const char* json;
    std::optional<qint64> number;
};

TEST(JsonNumber, BeyondSixtyFourBitsIsNone)
{
    // The largest signed 64-bit value is read, while one past it and the unsigned maximum give
    // none. A double beyond range gives none, a fraction is cut toward zero (3.9 gives 3), and
    // digits inside a string are not taken as a number.
    const NumberCase cases[] = {
        {"5", 5},
        {"-5", -5},
        {"9223372036854775807", 9223372036854775807},
        {"9223372036854775808", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"1e300", std::nullopt},
        {"3.9", 3},
        {"\"7\"", std::nullopt},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(jsonNumber(Json::parse(c.json)), c.number) << c.json;
}

// Collects the fields of each entry as "key=value", in the order they are handed over.
class Recorder final : public EntrySink {
public:
    // Each entry opens a new list, and field appends to the newest one.
    void beginEntry() override { entries.emplace_back(); }
    void field(std::string_view key, const Json& value) override
    {
        // dump writes the value as JSON text, so strings keep their quotes and numbers do not.
        entries.back().push_back(std::string(key) + '=' + value.dump());
    }
    // Drops every entry recorded so far, not only the current one.
    void discard() override { entries.clear(); }
    std::vector<std::vector<std::string>> entries;
};

// Wraps one entry in a UserInfoSearch page that claims one match. The fields come back only if
// exactly one entry was recorded; otherwise the result is empty, and no expected list matches
// that.
std::vector<std::string> readEntry(const QByteArray& entry)
{
    const HttpResponse response{
        200, {}, R"({"UserInfoSearch":{"totalMatches":1,"UserInfo":[)" + entry + "]}}"};
    Recorder recorder;
    readSearchPage(response, "UserInfoSearch", "UserInfo", recorder);
    return recorder.entries.size() == 1 ? recorder.entries.front() : std::vector<std::string>{};
}

// A clean page is read by the streaming reader, anything else by the tree; a record must not
// depend on which.
TEST(SearchPageKeys, RepeatedKeyGivesItsLastValueWhicheverReaderRuns)
{
    using Fields = std::vector<std::string>;
    EXPECT_EQ(readEntry(R"({"a":1,"b":2})"), (Fields{"a=1", "b=2"}));
    EXPECT_EQ(readEntry(R"({"a":1,"b":2,"a":3})"), (Fields{"a=3", "b=2"}));
    // Nested objects come out flattened as dotted keys. The second v replaces the first one whole,
    // so v.x does not survive.
    EXPECT_EQ(readEntry(R"({"v":{"x":1},"v":{"y":2}})"), (Fields{"v.y=2"}));
    EXPECT_EQ(readEntry(R"({"v":{"x":1,"x":2}})"), (Fields{"v.x=2"}));
    // An object replaced by a number leaves only the number.
    EXPECT_EQ(readEntry(R"({"v":{"x":1},"v":5})"), (Fields{"v=5"}));
}

} // namespace
