// The JSON value of the publishers: building and writing, the parser's
// state machine case by case, and its limits against untrusted replies.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "publish/JsonItem.h"
#include "tests/common/QtTestPrinters.h"

namespace JsonItemTestFile {

using Ombri::Publish::JsonItem;

namespace {

// Members are written in code-unit order of their names, not in the order given, so Z (0x5A) comes
// before a (0x61).
TEST(JsonItem, BuiltObjectsWriteMembersByName)
{
    EXPECT_EQ(JsonItem({{"b", 1}, {"a", "x"}}).toString(), QStringLiteral("{\"a\": \"x\", \"b\": 1}"));
    EXPECT_EQ(JsonItem({{"path", "/Photos"}, {"recursive", false}}).toString(),
              QStringLiteral("{\"path\": \"/Photos\", \"recursive\": false}"));
    EXPECT_EQ(JsonItem({{"a", 1}, {"Z", 2}}).toString(), QStringLiteral("{\"Z\": 2, \"a\": 1}"));
    // An empty item writes nothing, not null, so the result is not valid JSON.
    EXPECT_EQ(JsonItem({{"e", JsonItem()}}).toString(), QStringLiteral("{\"e\": }"));
    EXPECT_EQ(JsonItem({{"n", 1}, {"n", -7}}).toString(), QStringLiteral("{\"n\": -7}"));
    EXPECT_EQ(JsonItem(std::initializer_list<std::pair<QString, JsonItem>>{}).toString(), QStringLiteral("{}"));
    // The cast selects the const char* constructor. A null pointer becomes an empty string item,
    // written with its quotes, unlike the default item below.
    EXPECT_EQ(JsonItem(static_cast<const char*>(nullptr)).toString(), QStringLiteral("\"\""));
    EXPECT_EQ(JsonItem().toString(), QString());
}

// The Part's parser cases as one table: the text, whether Parse succeeds, and
// the item written back (or a query on it).
TEST(JsonItem, ParserCases)
{
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        // Compared for failing rows too: a failure inside an object or array still leaves the
        // outer type set, while the empty text leaves Empty.
        int kind;
        // Compared only for rows that succeed. Literals are kept as text, so a huge number is not
        // rounded, and a tab or line feed stays in them. A member value cut off by the end of the
        // text is lost: {"a":1 gives a member with nothing in it.
        const char* written;
    } cases[] = {
        {"escaped quote kept as written", "\"x\\\"y\"", true, JsonItem::String, "\"x\\\"y\""},
        {"empty text fails", "", false, JsonItem::Empty, ""},
        {"spaces only", "   ", true, JsonItem::Empty, ""},
        {"name followed by a digit fails", "{\"a\" 1}", false, JsonItem::Object, "{}"},
        {"missing value is an empty Literal", "{\"a\":}", true, JsonItem::Object, "{\"a\": }"},
        {"three numbers", "[1, 2,3]", true, JsonItem::Array, "[1, 2, 3]"},
        {"sign, fraction and exponent", "[-1.5e+10]", true, JsonItem::Array, "[-1.5e+10]"},
        {"true is a Literal", "{\"t\": true}", true, JsonItem::Object, "{\"t\": true}"},
        {"cut inside a member value", "{\"a\":1", true, JsonItem::Object, "{\"a\": }"},
        {"tab begins a Literal", "[\t1]", true, JsonItem::Array, "[\t1]"},
        {"line feed inside a Literal", "{\"a\":1\n}", true, JsonItem::Object, "{\"a\": 1\n}"},
        {"characters after the value ignored", "{\"a\":1} trailing [", true, JsonItem::Object, "{\"a\": 1}"},
        {"colon as last character fails", "{\"a\":", false, JsonItem::Object, "{}"},
        {"nested values", "{\"l\": [{\"x\": \"1\"}, []], \"o\": {}}", true, JsonItem::Object,
         "{\"l\": [{\"x\": \"1\"}, []], \"o\": {}}"},
        {"huge number kept as text", "[123456789012345678901234567890123]", true, JsonItem::Array,
         "[123456789012345678901234567890123]"},
        {"escaped backslash before the closing quote", "{\"p\":\"C:\\\\\",\"q\":\"r\"}", true, JsonItem::Object,
         "{\"p\": \"C:\\\\\", \"q\": \"r\"}"},
        {"closing brace inside an array fails", "[1, }]", false, JsonItem::Array, ""},
        {"closing brace inside a nested array fails", "{\"a\": [}", false, JsonItem::Object, ""},
        {"three backslashes escape the quote", "[\"a\\\\\\\"b\"]", true, JsonItem::Array, "[\"a\\\\\\\"b\"]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonItem item;
        EXPECT_EQ(item.Parse(QString::fromUtf8(c.text)), c.ok);
        EXPECT_EQ(item.GetType(), c.kind);
        if (c.ok)
            EXPECT_EQ(item.toString(), QString::fromUtf8(c.written));
    }
}

TEST(JsonItem, QueriesAndPositions)
{
    JsonItem array;
    ASSERT_TRUE(array.Parse(QStringLiteral("[1, 2, 3]")));
    EXPECT_EQ(array.getItemsNumber(), 3);
    ASSERT_NE(array.getItem(2), nullptr);
    EXPECT_EQ(array.getItem(2)->getValue(), QStringLiteral("3"));
    EXPECT_EQ(array.getItem(3), nullptr);
    EXPECT_EQ(array.getItem(-1), nullptr);
    EXPECT_EQ(array.getMember(QStringLiteral("0")), nullptr);

    JsonItem object;
    ASSERT_TRUE(object.Parse(QStringLiteral("{\"o\": {\"k\": \"v\"}, \"s\": \"t\", \"n\": 5}")));
    // A member that is itself an object has no value of its own, so this is empty; getMember
    // reaches it.
    EXPECT_EQ(object.getMemberValue(QStringLiteral("o")), QString());
    EXPECT_EQ(object.getMemberValue(QStringLiteral("s")), QStringLiteral("t"));
    EXPECT_EQ(object.getMemberValue(QStringLiteral("n")), QStringLiteral("5"));
    EXPECT_EQ(object.getMemberValue(QStringLiteral("S")), QString());
    EXPECT_EQ(object.getValue(), QString());
    EXPECT_EQ(object.getItemsNumber(), 0);
    EXPECT_EQ(object.getItem(0), nullptr);
    ASSERT_NE(object.getMember(QStringLiteral("o")), nullptr);
    EXPECT_EQ(object.getMember(QStringLiteral("o"))->getMemberValue(QStringLiteral("k")), QStringLiteral("v"));

    // Parse stops on the last character of the value.
    const QString text = QStringLiteral("  \"ab\" rest");
    int pos = 0;
    JsonItem s;
    ASSERT_TRUE(s.Parse(text, pos));
    // The two spaces are at 0 and 1 and the string covers 2 to 5, so pos is on the closing quote
    // and a caller must step past it to go on.
    EXPECT_EQ(pos, 5);
    // Starts at 14 in a text of 11 characters. The result is an empty item, not a failure, whereas
    // parsing an empty text without a position fails.
    pos = text.size() + 3;
    JsonItem beyond;
    EXPECT_TRUE(beyond.Parse(text, pos));
    EXPECT_EQ(beyond.GetType(), JsonItem::Empty);

    // Eleven items are written in index order, 10 after 9.
    QString eleven = QStringLiteral("[");
    // Eleven is the smallest count with a two-digit index. Sorted as text, 10 would come between 1
    // and 2.
    for (int i = 0; i < 11; ++i)
        eleven += (i ? QStringLiteral(", ") : QString()) + QString::number(i);
    eleven += QLatin1Char(']');
    JsonItem items;
    ASSERT_TRUE(items.Parse(eleven));
    EXPECT_EQ(items.toString(), eleven);
}

TEST(JsonItem, NestingIsLimitedWithoutDeepRecursion)
{
    const QString deep64 = QString(64, QLatin1Char('[')) + QString(64, QLatin1Char(']'));
    JsonItem ok;
    EXPECT_TRUE(ok.Parse(deep64));
    // Balanced like the text above, so only the 65th level can make it fail.
    const QString deep65 = QString(65, QLatin1Char('[')) + QString(65, QLatin1Char(']'));
    JsonItem tooDeep;
    EXPECT_FALSE(tooDeep.Parse(deep65));
    const QString objects65 = QString(65, QLatin1Char('{')).replace(QStringLiteral("{"), QStringLiteral("{\"a\":"));
    JsonItem tooDeepObjects;
    EXPECT_FALSE(tooDeepObjects.Parse(objects65));
    JsonItem hostile;
    // A limit has to stop this text early; recursing once per bracket could exhaust the stack.
    EXPECT_FALSE(hostile.Parse(QString(1000000, QLatin1Char('['))));
}

// The cap counts characters and is itself allowed. Spaces alone parse as an empty item, so only
// the length can decide here.
TEST(JsonItem, TextsBeyondTheReplyCapAreRefused)
{
    JsonItem atCap;
    EXPECT_TRUE(atCap.Parse(QString(JsonItem::kMaxTextLength, QLatin1Char(' '))));
    JsonItem beyond;
    EXPECT_FALSE(beyond.Parse(QString(JsonItem::kMaxTextLength + 1, QLatin1Char(' '))));
}

TEST(JsonItem, BuiltTextsAreEscapedIntoAsciiJson)
{
    const QString text = QString::fromUtf8("say \"hi\" \\ back\tslash \xC3\xA9 \xF0\x9F\x98\x80 \x01\x7F end");
    const QString json = JsonItem({{"t", text}, {"u", text.toUtf8().constData()}}).toString();
    for (const QChar c : json)
        ASSERT_TRUE(c.unicode() >= 0x20 && c.unicode() <= 0x7E) << json.toStdString();
    // U+1F600 lies above U+FFFF, so it takes two escapes, the surrogates D83D and DE00.
    EXPECT_TRUE(json.contains(QStringLiteral("\\ud83d\\ude00")));
    EXPECT_TRUE(json.contains(QStringLiteral("\\u00e9")));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    EXPECT_EQ(doc.object().value(QStringLiteral("t")).toString(), text);
    EXPECT_EQ(doc.object().value(QStringLiteral("u")).toString(), text);
    // What Parse reads back is the written form, unchanged.
    JsonItem back;
    ASSERT_TRUE(back.Parse(json));
    EXPECT_EQ(back.toString(), json);
    // The built item's value is already escaped, just like the parsed one, so getValue returns the
    // written form and not the original text.
    EXPECT_EQ(back.getMemberValue(QStringLiteral("t")), JsonItem(text).getValue());
}

} // namespace

} // namespace JsonItemTestFile
