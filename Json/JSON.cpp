/*
 * Reads JSON text through a cursor, a pointer to the caller's position that each helper moves
 * forward, and writes trees back as text. Parse skips leading blanks and hands over to
 * JSONValue::Parse, which comes back here for strings, digit runs and blanks. Bounds rest on the
 * terminating NUL: each loop stops there, so no length is passed around.
 */
#include "JSON.h"

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit, -1 for any other byte.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

JSONValue* JSON::Parse(const char* data)
{
    // The cursor is this function's own copy of the pointer, so the caller isn't told where the
    // value ended.
    if (!data || !SkipWhitespace(&data))
        return nullptr;
    return JSONValue::Parse(&data);
}

std::string JSON::Stringify(const JSONValue* value)
{
    return value ? value->Stringify() : std::string();
}

bool JSON::SkipWhitespace(const char** data)
{
    while (**data == ' ' || **data == '\t' || **data == '\r' || **data == '\n')
        ++*data;
    return **data != 0;
}

bool JSON::ExtractString(const char** data, std::string& str)
{
    str.clear();
    while (**data != 0) {
        char next = **data;
        if (next == '\\') {
            ++*data;
            switch (**data) {
            case '"':
            case '/':
            case '\\':
                next = **data;
                break;
            case 'b':
                next = '\b';
                break;
            case 'f':
                next = '\f';
                break;
            case 'n':
                next = '\n';
                break;
            case 'r':
                next = '\r';
                break;
            case 't':
                next = '\t';
                break;
            case 'u': {
                // Four hex digits; the byte kept is the low eight bits.
                if (!HasLength(*data, 5))
                    return false;
                // The cursor stands on the u, so the five bytes just checked are the u and its
                // digits. The loop leaves it on the last digit, and the step shared by all escapes
                // moves past that.
                unsigned char byte = 0;
                for (int i = 0; i < 4; ++i) {
                    ++*data;
                    const int digit = hexValue(**data);
                    if (digit < 0)
                        return false;
                    byte = static_cast<unsigned char>((byte << 4) | digit);
                }
                next = static_cast<char>(byte);
                break;
            }
            default:
                return false;
            }
        } else if (next == '"') {
            ++*data;
            return true;
        } else if (static_cast<unsigned char>(next) < 32 && next != '\t') {
            // Raw control bytes other than a tab refuse the string. The unsigned comparison keeps
            // bytes from 128 up out of this range where char is signed.
            return false;
        }
        str += next;
        ++*data;
    }
    // The text ended before a closing quote; str then holds the part read so far.
    return false;
}

double JSON::ParseInt(const char** data)
{
    double value = 0;
    while (isDigit(**data)) {
        // Kept in a double, a long run of digits loses precision instead of wrapping round as an
        // integer would.
        value = value * 10 + (**data - '0');
        ++*data;
    }
    return value;
}

double JSON::ParseDecimal(const char** data)
{
    double value = 0;
    double factor = 0.1;
    while (isDigit(**data)) {
        // Each digit weighs a tenth of the one before: "25" adds 2 * 0.1 and 5 * 0.01 for 0.25.
        value += (**data - '0') * factor;
        factor *= 0.1;
        ++*data;
    }
    return value;
}

bool JSON::HasLength(const char* s, std::size_t n)
{
    if (!s)
        return false;
    // Stops at the first NUL, so bytes past the end of a shorter text are not touched.
    for (std::size_t i = 0; i < n; ++i)
        if (s[i] == 0)
            return false;
    return true;
}
