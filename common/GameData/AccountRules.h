#pragma once

// The longest name and password an account file can hold.
constexpr int MAX_USERNAME_LENGTH = 14;
constexpr int MAX_PASSWORD_LENGTH = 9;

// The characters a player can type into the game's edit boxes.
bool IsEditBoxCharacter(char c);
// Drops from a text every character that is neither an edit-box character nor a space.
void KeepEditBoxCharactersAndSpaces(char* text);
// A name or password made only of edit-box characters, not empty, within its length.
// The name becomes a file name, so these rules also keep it inside the accounts folder.
bool IsValidUsername(const char* name);
bool IsValidPassword(const char* password);
