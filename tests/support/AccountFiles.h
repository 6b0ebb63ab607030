#pragma once

#include "GameData/PasswordHash.h"

#include <initializer_list>
#include <string>
#include <utility>

// The account file of a player who has just signed up, as the server must write it.
inline std::string FreshAccountFile(const std::string& password)
{
    std::string file =
        "USER DATA\n"
        "PASSWD\t: " +
        password +
        "\n"
        "LEVEL\t: 1\n"
        "EXPERIENCE\t: 0\n"
        "CREDITS\t: 5000\n"
        "ATTACK\t: 0\n"
        "DEFENCE\t: 0\n"
        "SPEED\t: 0\n"
        "MISSION\t: 0\n"
        "MISSION STATE\t: 0\n"
        "MISSION OBJECT\t: 0\n"
        "HANGAR DATA\n";
    for (int slot = 0; slot < 3; slot++)
        file += "SHIP #" + std::to_string(slot) +
                "\n"
                "TYPE\t: 0\n"
                "HEALTH\t: 1.000000\n"
                "SHIELD\t: 1.000000\n"
                "CELLS\t: 1.000000\n"
                "PRI WEAPON TYPE\t: 0\n"
                "PRI WEAPON COUNT\t: 0\n"
                "SEC WEAPON TYPE\t: 0\n"
                "SEC WEAPON COUNT\t: 0\n";
    return file + "HANGAR SLOT\t: 0\n";
}

// A fresh account file with the values of some lines changed, as an operator might edit it: each pair is a
// label ("CREDITS", "MISSION STATE") and its new value; the first line with that label is changed.
inline std::string AccountFileWith(const std::string& password,
                                   std::initializer_list<std::pair<std::string, std::string>> values)
{
    std::string file = FreshAccountFile(password);
    for (const auto& value : values)
    {
        const std::string label = "\n" + value.first + "\t: ";
        const size_t at = file.find(label);
        if (at == std::string::npos)
            return "";
        const size_t end = file.find('\n', at + label.size());
        file.replace(at + label.size(), end - at - label.size(), value.second);
    }
    return file;
}

// The PASSWD value of an account file, and where it stands in the file (npos when there is none).
inline std::string PasswordLineOf(const std::string& file, size_t* start = nullptr)
{
    const std::string label = "PASSWD\t: ";
    const size_t at = file.find(label);
    if (start != nullptr)
        *start = at == std::string::npos ? at : at + label.size();
    if (at == std::string::npos)
        return "";
    return file.substr(at + label.size(), file.find('\n', at) - at - label.size());
}

// The account file with its PASSWD value replaced by `line`.
inline std::string WithPasswordLine(const std::string& file, const std::string& line)
{
    size_t start = 0;
    const std::string old_line = PasswordLineOf(file, &start);
    if (start == std::string::npos)
        return file;
    return file.substr(0, start) + line + file.substr(start + old_line.size());
}

// An account file as a test compares it: a PASSWD hash of `password` shows as `password` itself, so that the whole
// file compares with FreshAccountFile(password) or AccountFileWith(password, ...). Anything else on that line (a
// hash of another password, a password kept as typed) shows as what it is, marked, and fails the comparison.
inline std::string ShowHashedPasswordAs(const std::string& file, const std::string& password)
{
    const std::string line = PasswordLineOf(file);
    const bool hash_of_password = IsPasswordHash(line) && CheckPassword(line, password.c_str()) == PasswordCheck::MATCH;
    return WithPasswordLine(file, hash_of_password ? password : "<not a hash of the password: " + line + ">");
}

// The account file with the password on its PASSWD line replaced by a hash of it made as cheaply as the password
// library allows, as if the account had been saved since passwords were hashed. A login of it costs the server next
// to nothing, where one with the password as typed costs a full hash: for tests that log many accounts in at once.
inline std::string WithCheapHash(const std::string& file, const std::string& password)
{
    UseCheapestPasswordHash();
    return WithPasswordLine(file, HashPassword(password.c_str()));
}
