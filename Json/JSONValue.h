#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class JSON;
class JSONValue;

// Strings are bytes: nothing is decoded or encoded as UTF-8.
using JSONArray = std::vector<JSONValue*>;
// Members ordered by their names' bytes.
using JSONObject = std::map<std::string, JSONValue*>;

enum JSONType {
    JSONType_Null,
    JSONType_String,
    JSONType_Bool,
    JSONType_Number,
    JSONType_Array,
    JSONType_Object
};

// One node of a JSON tree. A value owns its children: the elements of an
// array and the values of an object's members, which it destroys with
// itself. A value built from a container takes over the values the
// container points to. Values are handled by pointer and never copied (a
// copy would share its children).
class JSONValue
{
    friend class JSON;

public:
    JSONValue();
    explicit JSONValue(const char* char_value);
    explicit JSONValue(const std::string& string_value);
    explicit JSONValue(bool bool_value);
    explicit JSONValue(double number_value);
    explicit JSONValue(int number_value);
    explicit JSONValue(unsigned int number_value);
    explicit JSONValue(long number_value);
    explicit JSONValue(unsigned long number_value);
    explicit JSONValue(const JSONArray& array_value);
    explicit JSONValue(const JSONObject& object_value);
    ~JSONValue();

    JSONValue(const JSONValue&) = delete;
    JSONValue& operator=(const JSONValue&) = delete;

    bool IsNull() const { return type == JSONType_Null; }
    bool IsString() const { return type == JSONType_String; }
    bool IsBool() const { return type == JSONType_Bool; }
    bool IsNumber() const { return type == JSONType_Number; }
    bool IsArray() const { return type == JSONType_Array; }
    bool IsObject() const { return type == JSONType_Object; }

    // The field of the kind asked for, whatever the value's type: false, 0
    // or empty for another type.
    const std::string& AsString() const { return string_value; }
    bool AsBool() const { return bool_value; }
    double AsNumber() const { return number_value; }
    const JSONArray& AsArray() const { return array_value; }
    const JSONObject& AsObject() const { return object_value; }

    // Elements of an array, members of an object, 0 otherwise.
    std::size_t CountChildren() const;
    bool HasChild(std::size_t index) const;
    // Null when there is no such element.
    JSONValue* Child(std::size_t index);
    bool HasChild(const char* name) const;
    // Null when there is no such member.
    JSONValue* Child(const char* name);

    // Compact text: no white space, members in the order of their names.
    std::string Stringify() const;

protected:
    // Reads one value at the cursor and moves the cursor past it; null when
    // the text there holds no valid value.
    static JSONValue* Parse(const char** data);

private:
    // Deeper containers than this are refused, so that no text can run the
    // reader's recursion out of stack.
    static constexpr int maxDepth = 512;

    static JSONValue* Parse(const char** data, int depth);
    static JSONValue* ParseNumber(const char** data);
    static JSONValue* ParseObject(const char** data, int depth);
    static JSONValue* ParseArray(const char** data, int depth);
    // After a member or element: the closing byte ends the container
    // (closed), a comma leads to the next one; false for anything else.
    static bool NextItem(const char** data, char close, bool* closed);
    static std::string StringifyString(const std::string& str);

    JSONType type = JSONType_Null;
    std::string string_value;
    bool bool_value = false;
    double number_value = 0;
    JSONArray array_value;
    JSONObject object_value;
};
