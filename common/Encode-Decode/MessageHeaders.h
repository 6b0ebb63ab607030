#pragma once

// The first byte of every message body.
constexpr char HEADER_LOGIN = 1;
constexpr char HEADER_REFUSED = 2;
constexpr char HEADER_ACCEPTED = 3;
constexpr char HEADER_LOGOUT = 4;
constexpr char HEADER_LOGOUT_DONE = 5;
constexpr char HEADER_UPDATE = 6;
constexpr char HEADER_UP_TO_DATE = 7;
constexpr char HEADER_DEAD = 8;
constexpr char HEADER_HANGAR = 9;
constexpr char HEADER_SPAWN = 10;
constexpr char HEADER_REGISTER = 11;
constexpr char HEADER_HANGAR_UPDATE = 12;

// Chat lines hold 99 characters and their terminator.
constexpr int CHAT_LENGTH = 100;
constexpr int CHAT_LINES = 5;
