/*
 * Tests a JSON reader and writer by round trips. Each row of a data table gives a text, the type
 * expected of the value parsed from it, and the text that value must be written back as. Further
 * tests write values built in code, and look up children of a parsed tree. Parsed trees are held
 * by a unique pointer to their root, while values built by hand are deleted once written.
 */
#include "JSON.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Marks a row whose text must give no value. typeOf() also returns it when no predicate matches,
// so a value of no known type fails the comparison in read().
constexpr int invalid = -1;

// The opening brackets come first, then as many closing ones: nested(2) is "[[]]", an empty array
// inside another.
QByteArray nested(int levels)
{
    return QByteArray(levels, '[') + QByteArray(levels, ']');
}

int typeOf(const JSONValue& v)
{
    if (v.IsString())
        return JSONType_String;
    if (v.IsBool())
        return JSONType_Bool;
    if (v.IsNumber())
        return JSONType_Number;
    if (v.IsArray())
        return JSONType_Array;
    if (v.IsObject())
        return JSONType_Object;
    return v.IsNull() ? JSONType_Null : invalid;
}

// Goes through bytes, not QString, so that a lone byte such as 0xE9, which is not valid UTF-8, is
// compared unchanged.
QByteArray written(const JSONValue* value)
{
    return QByteArray::fromStdString(JSON::Stringify(value));
}

} // namespace

// Reading and writing JSON text: what is read from a text is shown by
// writing it back.
class JsonTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with read() by the _data suffix and runs read() once for each row.
    void read_data();
    void read();
    void write();
    void children();
};

void JsonTest::read_data()
{
    QTest::addColumn<QByteArray>("text");
    // The rows cast the enumerators to int because the type of the data must match that of the
    // column.
    QTest::addColumn<int>("type"); // invalid: nothing read
    QTest::addColumn<QByteArray>("result");

    // Leniencies: keywords in any case, what follows a value ignored.
    QTest::newRow("empty") << QByteArray("") << invalid << QByteArray();
    QTest::newRow("blanks") << QByteArray(" \t\r\n ") << invalid << QByteArray();
    QTest::newRow("object, then words") << QByteArray("  {\"a\" : 1 }  and words")
                                        << int(JSONType_Object) << QByteArray("{\"a\":1}");
    QTest::newRow("TRUE") << QByteArray("TRUE") << int(JSONType_Bool) << QByteArray("true");
    QTest::newRow("False") << QByteArray("False") << int(JSONType_Bool) << QByteArray("false");
    QTest::newRow("NULL") << QByteArray("NULL") << int(JSONType_Null) << QByteArray("null");
    QTest::newRow("trueX") << QByteArray("trueX") << int(JSONType_Bool) << QByteArray("true");
    QTest::newRow("tru") << QByteArray("tru") << invalid << QByteArray();

    // Numbers.
    QTest::newRow("-") << QByteArray("-") << invalid << QByteArray();
    QTest::newRow("-a") << QByteArray("-a") << invalid << QByteArray();
    QTest::newRow("+1") << QByteArray("+1") << invalid << QByteArray();
    // The number ends after the leading zero and the 1 is ignored as following text. Inside a
    // container the same 1 stands where a comma or closing bracket must come, so the next two rows
    // are refused.
    QTest::newRow("01") << QByteArray("01") << int(JSONType_Number) << QByteArray("0");
    QTest::newRow("[01]") << QByteArray("[01]") << invalid << QByteArray();
    QTest::newRow("{\"a\":01}") << QByteArray("{\"a\":01}") << invalid << QByteArray();
    QTest::newRow("1.") << QByteArray("1.") << invalid << QByteArray();
    QTest::newRow("1.e5") << QByteArray("1.e5") << invalid << QByteArray();
    QTest::newRow("1e") << QByteArray("1e") << invalid << QByteArray();
    QTest::newRow("1e+") << QByteArray("1e+") << invalid << QByteArray();
    QTest::newRow("1.5E+2") << QByteArray("1.5E+2") << int(JSONType_Number) << QByteArray("150");
    QTest::newRow("25e-1") << QByteArray("25e-1") << int(JSONType_Number) << QByteArray("2.5");
    // The sign of a negative zero survives the round trip.
    QTest::newRow("-0") << QByteArray("-0") << int(JSONType_Number) << QByteArray("-0");
    QTest::newRow("-12.75") << QByteArray("-12.75") << int(JSONType_Number) << QByteArray("-12.75");
    // Hostile exponents end once the value is infinite or zero.
    QTest::newRow("1e400") << QByteArray("1e400") << int(JSONType_Number) << QByteArray("null");
    // Below the smallest double, about 4.9e-324, so the value becomes zero. It is still a number,
    // as is the infinite 1e400, which is written as null.
    QTest::newRow("1e-400") << QByteArray("1e-400") << int(JSONType_Number) << QByteArray("0");
    // The exponent has twenty digits, more than a 64-bit integer can hold.
    QTest::newRow("huge exponent")
        << QByteArray("1e99999999999999999999") << int(JSONType_Number) << QByteArray("null");
    QTest::newRow("huge negative exponent")
        << QByteArray("5e-99999999999999999999") << int(JSONType_Number) << QByteArray("0");
    // Zero times an infinite power of ten would be NaN and written as null; the result must stay
    // 0.
    QTest::newRow("zero, huge exponent")
        << QByteArray("0e99999999999999999999") << int(JSONType_Number) << QByteArray("0");

    // Containers.
    QTest::newRow("[1,2,]") << QByteArray("[1,2,]") << invalid << QByteArray();
    QTest::newRow("object, trailing comma") << QByteArray("{\"a\":1,}") << invalid << QByteArray();
    QTest::newRow("[ ]") << QByteArray("[ ]") << int(JSONType_Array) << QByteArray("[]");
    QTest::newRow("{ }") << QByteArray("{ }") << int(JSONType_Object) << QByteArray("{}");
    QTest::newRow("[1 2]") << QByteArray("[1 2]") << invalid << QByteArray();
    QTest::newRow("no colon") << QByteArray("{\"a\" 1}") << invalid << QByteArray();
    // The inner values are complete when the text ends after the comma, yet no partial array may
    // be returned.
    QTest::newRow("unclosed, children read")
        << QByteArray("[1,[\"x\",{\"a\":[3]}],") << invalid << QByteArray();
    // The last value of a repeated name wins, even with another type, and the name is written
    // once.
    QTest::newRow("duplicate member")
        << QByteArray("{\"a\":[1],\"b\":2,\"a\":{\"c\":3}}") << int(JSONType_Object)
        << QByteArray("{\"a\":{\"c\":3},\"b\":2}");
    QTest::newRow("100,000 [") << QByteArray(100000, '[') << invalid << QByteArray();
    // The deepest nesting accepted; one level more, in the next row, is refused although its
    // brackets balance.
    QTest::newRow("512 levels") << nested(512) << int(JSONType_Array) << nested(512);
    QTest::newRow("513 levels") << nested(513) << invalid << QByteArray();

    // Strings are bytes.
    QTest::newRow("raw line feed") << QByteArray("\"a\nb\"") << invalid << QByteArray();
    QTest::newRow("raw byte 1") << QByteArray("\"a\x01\"") << invalid << QByteArray();
    // Unlike the line feed and byte 1 above, a raw tab is accepted, but it is written back as an
    // escape.
    QTest::newRow("raw tab") << QByteArray("\"a\tb\"") << int(JSONType_String)
                             << QByteArray("\"a\\tb\"");
    QTest::newRow("UTF-8 kept") << QByteArray("\"caf\xC3\xA9\"") << int(JSONType_String)
                                << QByteArray("\"caf\xC3\xA9\"");
    QTest::newRow("escapes") << QByteArray(R"("\"\/\\\b\f\n\r\t")") << int(JSONType_String)
                             << QByteArray(R"("\"\/\\\b\f\n\r\t")");
    QTest::newRow("\\u0041") << QByteArray(R"("\u0041")") << int(JSONType_String)
                             << QByteArray("\"A\"");
    // An escape gives one byte, here 0xE9, and not the UTF-8 pair C3 A9.
    QTest::newRow("\\u00e9") << QByteArray(R"("\u00e9")") << int(JSONType_String)
                             << QByteArray("\"\xE9\"");
    QTest::newRow("\\u20ac, its low byte")
        << QByteArray(R"("\u20ac")") << int(JSONType_String) << QByteArray("\"\xAC\"");
    QTest::newRow("short \\u12") << QByteArray(R"("\u12")") << invalid << QByteArray();
    QTest::newRow("short \\u12, text after")
        << QByteArray(R"("\u12" and more)") << invalid << QByteArray();
    QTest::newRow("\\u at the end") << QByteArray(R"("\u)") << invalid << QByteArray();
    QTest::newRow("unknown escape") << QByteArray(R"("\x41")") << invalid << QByteArray();
    QTest::newRow("unclosed string") << QByteArray("\"abc") << invalid << QByteArray();
}

void JsonTest::read()
{
    QFETCH(QByteArray, text);
    QFETCH(int, type);
    QFETCH(QByteArray, result);
    const std::unique_ptr<JSONValue> value(JSON::Parse(text.constData()));
    if (type == invalid) {
        // On failure the message shows what was read from a text that should give nothing.
        QVERIFY2(!value, JSON::Stringify(value.get()).c_str());
        return;
    }
    // QVERIFY leaves the function when it fails, so the lines below never dereference null.
    QVERIFY(value);
    QCOMPARE(typeOf(*value), type);
    QCOMPARE(written(value.get()), result);
}

void JsonTest::write()
{
    JSONObject members;
    // Added out of order on purpose: members are written by unsigned byte value, 0x42, 0x61, 0x62,
    // 0xC3. Compared as signed characters, the last would come first.
    members["b"] = new JSONValue(1);
    members["a"] = new JSONValue("x");
    members["\xC3"] = new JSONValue(true);
    members["B"] = new JSONValue();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<JSONValue*, QByteArray> cases[] = {
        {new JSONValue(members), "{\"B\":null,\"a\":\"x\",\"b\":1,\"\xC3\":true}"},
        {new JSONValue("a/b\"c\\"), R"("a\/b\"c\\")"},
        {new JSONValue(std::string("\x07\x1F\x7F\x80", 4)), "\"\\u0007\\u001F\x7F\x80\""},
        {new JSONValue(1e21), "1e+21"},
        {new JSONValue(115.5), "115.5"},
        {new JSONValue(100u), "100"},
        {new JSONValue(-7L), "-7"},
        {new JSONValue(0.1 + 0.2), "0.3"},
        {new JSONValue(123456789012345678UL), "1.23456789012346e+17"},
        {new JSONValue(nan), "null"},
        {new JSONValue(-inf), "null"},
        {new JSONValue(JSONArray{new JSONValue(false), nullptr, new JSONValue(JSONArray{})}),
         "[false,null,[]]"},
    };
    // Results are gathered and compared after the loop, since a failing QCOMPARE returns at once
    // and would skip the remaining deletes.
    QList<QByteArray> got;
    QList<QByteArray> expected;
    for (const auto& [value, text] : cases) {
        got << written(value);
        expected << text;
        delete value;
    }
    QCOMPARE(got, expected);
    // A null pointer on its own gives empty text, not the "null" it gives inside an array.
    QCOMPARE(JSON::Stringify(nullptr), std::string());
}

// Children by index and by name; the accessors do not look at the type.
void JsonTest::children()
{
    const std::unique_ptr<JSONValue> root(
        JSON::Parse(R"({"list":[1,"two",null],"flag":true,"n":2.5})"));
    QVERIFY(root && root->IsObject());
    QCOMPARE(root->CountChildren(), size_t(3));
    // An object's members are not reachable by index, although CountChildren() counts them. The
    // size_t casts keep a literal 0 from also being taken as a null pointer.
    QVERIFY(root->HasChild("list") && !root->HasChild("none") && !root->HasChild(size_t(0)));
    QVERIFY(!root->Child("none"));
    QVERIFY(!root->Child(size_t(0)));
    QCOMPARE(root->Child("n")->AsNumber(), 2.5);
    QVERIFY(root->Child("flag")->AsBool());

    // Borrowed from the tree: root must outlive this pointer, and it is not deleted here.
    JSONValue* list = root->Child("list");
    QCOMPARE(list->CountChildren(), size_t(3));
    // Three elements make 0 to 2 the valid indexes. "two" is an element's value, not a name, so it
    // finds nothing.
    QVERIFY(list->HasChild(size_t(2)) && !list->HasChild(size_t(3)) && !list->HasChild("two"));
    QVERIFY(!list->Child(size_t(3)));
    QCOMPARE(list->Child(size_t(1))->AsString(), std::string("two"));
    // A JSON null is a child that exists, unlike the null pointer returned for a missing one.
    QVERIFY(list->Child(size_t(2))->IsNull());

    JSONValue* text = list->Child(size_t(1));
    QCOMPARE(text->CountChildren(), size_t(0));
    QVERIFY(!text->HasChild(size_t(0)) && !text->HasChild("two"));
    // Asking for the wrong type gives an empty value: 0.0 or false from a string, an empty string
    // from a number.
    QCOMPARE(text->AsNumber(), 0.0);
    QVERIFY(!text->AsBool());
    QVERIFY(list->Child(size_t(0))->AsString().empty());
}

// Runs the tests without creating an application object. The moc output is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_APPLESS_MAIN(JsonTest)
#include "tst_json.moc"
