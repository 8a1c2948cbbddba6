#pragma once

#include "JSONValue.h"

#include <string>

// Reading and writing JSON text over 8-bit strings; never instantiated.
class JSON
{
    friend class JSONValue;

public:
    JSON() = delete;

    // The tree read from a NUL-terminated text, owned by the caller; null
    // when the text holds no valid value. What follows the value is ignored.
    static JSONValue* Parse(const char* data);
    // The value's text; empty for null.
    static std::string Stringify(const JSONValue* value);

protected:
    // Each helper advances the cursor over what it reads.

    // Skips blanks, tabs, carriage returns and line feeds; false when the
    // text ends there.
    static bool SkipWhitespace(const char** data);
    // Reads the rest of a string whose opening quote is behind the cursor.
    static bool ExtractString(const char** data, std::string& str);
    // A run of digits as a whole number.
    static double ParseInt(const char** data);
    // A run of digits as the fraction after a decimal point.
    static double ParseDecimal(const char** data);
    // Whether a text is there and holds at least n bytes before its end.
    static bool HasLength(const char* s, std::size_t n);
};
