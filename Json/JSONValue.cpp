/*
 * Builds, owns and writes the nodes of a JSON tree. Reading is recursive descent: Parse picks a
 * reader by the first byte, ParseObject and ParseArray call it again one level deeper for each
 * child, and NextItem decides whether the container goes on. A reader that fails returns null, and
 * each caller passes that up, so one bad child refuses the whole text. Stringify walks the
 * finished tree the same way. The type field tells which value field counts; the others keep their
 * defaults, and several accessors rely on that.
 */
#include "JSONValue.h"

#include "JSON.h"

#include <charconv>
#include <cmath>
#include <memory>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether the text at the cursor starts with a lower-case keyword, in any case.
// A null pointer in a container is written as null.
std::string childText(const JSONValue* child)
{
    return child ? child->Stringify() : std::string("null");
}

bool startsWithKeyword(const char* at, const char* word, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        char c = at[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

} // namespace

JSONValue::JSONValue() = default;

// A null pointer gives an empty string value, not a JSON null.
JSONValue::JSONValue(const char* char_value)
    : type(JSONType_String), string_value(char_value ? char_value : "")
{
}

JSONValue::JSONValue(const std::string& string_value)
    : type(JSONType_String), string_value(string_value)
{
}

JSONValue::JSONValue(bool bool_value) : type(JSONType_Bool), bool_value(bool_value) {}

JSONValue::JSONValue(double number_value) : type(JSONType_Number), number_value(number_value) {}

JSONValue::JSONValue(int number_value) : JSONValue(static_cast<double>(number_value)) {}

JSONValue::JSONValue(unsigned int number_value) : JSONValue(static_cast<double>(number_value)) {}

// A double holds whole numbers exactly up to 2^53; a long beyond that is rounded to a neighbouring
// value.
JSONValue::JSONValue(long number_value) : JSONValue(static_cast<double>(number_value)) {}

JSONValue::JSONValue(unsigned long number_value) : JSONValue(static_cast<double>(number_value)) {}

// Copies the pointers, not the nodes. The caller's vector still lists the children but must no
// longer delete them, and a node must not be put into two values, or it would be destroyed twice.
JSONValue::JSONValue(const JSONArray& array_value) : type(JSONType_Array), array_value(array_value)
{
}

JSONValue::JSONValue(const JSONObject& object_value)
    : type(JSONType_Object), object_value(object_value)
{
}

JSONValue::~JSONValue()
{
    // Both containers are walked without looking at the type, since the one not in use is empty.
    // Deleting a child destroys its own children in turn, and a null entry is harmless.
    for (JSONValue* child : array_value)
        delete child;
    for (auto& member : object_value)
        delete member.second;
}

std::size_t JSONValue::CountChildren() const
{
    switch (type) {
    case JSONType_Array:
        return array_value.size();
    case JSONType_Object:
        return object_value.size();
    default:
        return 0;
    }
}

bool JSONValue::HasChild(std::size_t index) const
{
    return type == JSONType_Array && index < array_value.size();
}

JSONValue* JSONValue::Child(std::size_t index)
{
    // No type test is needed: a value that isn't an array has an empty array_value, so every index
    // is out of range.
    return index < array_value.size() ? array_value[index] : nullptr;
}

bool JSONValue::HasChild(const char* name) const
{
    return type == JSONType_Object && object_value.find(name) != object_value.end();
}

JSONValue* JSONValue::Child(const char* name)
{
    // The lookup builds a std::string from name, so name must not be null. A value of another type
    // has no members and gives null.
    const auto it = object_value.find(name);
    return it != object_value.end() ? it->second : nullptr;
}

JSONValue* JSONValue::Parse(const char** data)
{
    return Parse(data, 0);
}

// Expects the cursor on the value's first byte; blanks have to be skipped by the caller. On
// failure the cursor stays wherever reading stopped.
JSONValue* JSONValue::Parse(const char** data, int depth)
{
    const char c = **data;
    if (c == '"') {
        ++*data;
        std::string str;
        if (!JSON::ExtractString(data, str))
            return nullptr;
        return new JSONValue(str);
    }
    // Keywords in any case; what follows them is not examined.
    if (JSON::HasLength(*data, 4) && startsWithKeyword(*data, "true", 4)) {
        *data += 4;
        return new JSONValue(true);
    }
    if (JSON::HasLength(*data, 5) && startsWithKeyword(*data, "false", 5)) {
        *data += 5;
        return new JSONValue(false);
    }
    if (JSON::HasLength(*data, 4) && startsWithKeyword(*data, "null", 4)) {
        *data += 4;
        return new JSONValue();
    }
    if (c == '-' || isDigit(c))
        return ParseNumber(data);
    // The outermost container is read at depth 0, so 512 nested ones are accepted and the 513th,
    // at depth 512, gives null.
    if (c == '{')
        return depth < maxDepth ? ParseObject(data, depth) : nullptr;
    if (c == '[')
        return depth < maxDepth ? ParseArray(data, depth) : nullptr;
    return nullptr;
}

JSONValue* JSONValue::ParseNumber(const char** data)
{
    // The sign is set aside and applied last, so that the fraction is added to the magnitude:
    // -12.5e1 goes 12, 12.5, 125 and then -125.
    const bool negative = **data == '-';
    if (negative)
        ++*data;

    // A single 0 is taken alone; the digits after it are not the number's.
    double number = 0;
    if (**data == '0')
        ++*data;
    else if (**data >= '1' && **data <= '9')
        number = JSON::ParseInt(data);
    else
        return nullptr;

    if (**data == '.') {
        // A point needs a digit after it, so "1." is refused, and so is "1e" below.
        ++*data;
        if (!isDigit(**data))
            return nullptr;
        number += JSON::ParseDecimal(data);
    }

    if (**data == 'e' || **data == 'E') {
        ++*data;
        bool down = false;
        if (**data == '-' || **data == '+') {
            down = **data == '-';
            ++*data;
        }
        if (!isDigit(**data))
            return nullptr;
        // As a double, an exponent of many digits can't overflow a counter. 25e-2 has exponent 2
        // with down set: 25, 2.5, 0.25.
        const double exponent = JSON::ParseInt(data);
        // One factor of ten at a time; an infinite or zero value stays what
        // it is, so a huge exponent ends there.
        for (double i = 0; i < exponent && number != 0 && !std::isinf(number); ++i)
            number = down ? number / 10.0 : number * 10.0;
    }

    return new JSONValue(negative ? -number : number);
}

JSONValue* JSONValue::ParseObject(const char** data, int depth)
{
    ++*data;
    // The node owns what is read into it, so a failure leaves nothing behind.
    auto object = std::make_unique<JSONValue>(JSONObject());
    JSONObject& members = object->object_value;
    while (**data != 0) {
        if (!JSON::SkipWhitespace(data))
            return nullptr;
        // The closing brace is looked for here only before the first member. After a comma members
        // is no longer empty, so a trailing comma doesn't end the object.
        if (members.empty() && **data == '}') {
            ++*data;
            return object.release();
        }
        // The name's opening quote is not examined.
        ++*data;
        std::string name;
        if (!JSON::ExtractString(data, name))
            return nullptr;
        // Tests the byte at the cursor and steps past it in one go, so the cursor is behind the
        // colon when the blanks before the value are skipped.
        if (!JSON::SkipWhitespace(data) || *(*data)++ != ':')
            return nullptr;
        if (!JSON::SkipWhitespace(data))
            return nullptr;
        JSONValue* value = Parse(data, depth + 1);
        if (!value)
            return nullptr;
        // The last of two members of one name wins.
        JSONValue*& slot = members[name];
        // For a new name the map has just made a null slot and this does nothing. With
        // {"a":1,"a":2} the node for 1 is destroyed before 2 takes its place, as nothing else
        // would free it.
        delete slot;
        slot = value;

        bool closed = false;
        if (!NextItem(data, '}', &closed))
            return nullptr;
        if (closed)
            return object.release();
    }
    return nullptr;
}

JSONValue* JSONValue::ParseArray(const char** data, int depth)
{
    ++*data;
    auto array = std::make_unique<JSONValue>(JSONArray());
    JSONArray& elements = array->array_value;
    while (**data != 0) {
        if (!JSON::SkipWhitespace(data))
            return nullptr;
        // Accepts [] only while nothing has been read. In [1,] the bracket after the comma reaches
        // Parse, which knows no value starting with it and returns null.
        if (elements.empty() && **data == ']') {
            ++*data;
            return array.release();
        }
        JSONValue* value = Parse(data, depth + 1);
        if (!value)
            return nullptr;
        elements.push_back(value);

        bool closed = false;
        if (!NextItem(data, ']', &closed))
            return nullptr;
        if (closed)
            return array.release();
    }
    return nullptr;
}

bool JSONValue::NextItem(const char** data, char close, bool* closed)
{
    if (!JSON::SkipWhitespace(data))
        return false;
    *closed = **data == close;
    // This is where leftovers of a loosely read value are caught: in [007] the number takes the
    // first 0, and the next 0 is neither a comma nor the closing byte.
    if (!*closed && **data != ',')
        return false;
    ++*data;
    return true;
}

std::string JSONValue::Stringify() const
{
    switch (type) {
    case JSONType_Null:
        return "null";
    case JSONType_Bool:
        return bool_value ? "true" : "false";
    case JSONType_Number: {
        // JSON has no notation for infinity or NaN, so such a number reads back as a null value.
        if (std::isinf(number_value) || std::isnan(number_value))
            return "null";
        // As "%.15g" gives it, whatever the program's locale.
        char text[32];
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3. The
        // longest result, with sign, point and a three-digit exponent, takes 22 characters, so the
        // buffer can't run short.
        const auto end =
            std::to_chars(text, text + sizeof text, number_value, std::chars_format::general, 15);
        return std::string(text, end.ptr);
    }
    case JSONType_String:
        return StringifyString(string_value);
    case JSONType_Array: {
        std::string out = "[";
        for (std::size_t i = 0; i < array_value.size(); ++i) {
            if (i > 0)
                out += ',';
            out += childText(array_value[i]);
        }
        return out + ']';
    }
    case JSONType_Object: {
        std::string out = "{";
        bool first = true;
        for (const auto& [name, value] : object_value) {
            if (!first)
                out += ',';
            first = false;
            // Names get the same escaping as string values, so a quote inside a name can't end it
            // early.
            out += StringifyString(name);
            out += ':';
            out += childText(value);
        }
        return out + '}';
    }
    }
    return std::string();
}

std::string JSONValue::StringifyString(const std::string& str)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : str) {
        switch (c) {
        case '"':
        case '\\':
        case '/':
            // The slash is escaped as well, a/b becoming a\/b; ExtractString turns it back.
            out += '\\';
            out += c;
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 32) {
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}
