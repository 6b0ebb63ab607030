/*
 * Checks account names and passwords against the edit-box character set and a length limit, and
 * strips typed text down to those characters plus spaces.
 */
#include "GameData/AccountRules.h"

#include <cstring>

bool IsEditBoxCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Without the '\0' test, strchr would match the string's own terminator and count the null
    // character as allowed.
    return c != '\0' && strchr("!()-.:<>?_", c) != nullptr;
}

void KeepEditBoxCharactersAndSpaces(char* text)
{
    // The text is compacted in place: `kept` never runs ahead of `c`, so each write lands on a
    // character already read.
    char* kept = text;
    for (const char* c = text; *c != '\0'; c++)
        if (*c == ' ' || IsEditBoxCharacter(*c))
            *kept++ = *c;
    *kept = '\0';
}

namespace
{
bool IsValidAccountText(const char* text, size_t max_length)
{
    if (text == nullptr)
        return false;
    size_t length = strlen(text);
    if (length == 0 || length > max_length)
        return false;
    for (size_t i = 0; i < length; i++)
        if (!IsEditBoxCharacter(text[i]))
            return false;
    return true;
}
}

bool IsValidUsername(const char* name)
{
    return IsValidAccountText(name, MAX_USERNAME_LENGTH);
}

bool IsValidPassword(const char* password)
{
    return IsValidAccountText(password, MAX_PASSWORD_LENGTH);
}
