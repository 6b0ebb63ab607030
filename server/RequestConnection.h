#pragma once

#include <functional>
#include <memory>

// The request being handled and its connection. The handlers reach the transport only through these: the
// request fuzzer links every handler and puts one connection of its own in the transport's place.

const char* GetRequestBody();
int GetRequestLength();
// What the request's connection thread prepared from it before the main loop saw it (see PrepareAccountRequest), or
// null.
const std::shared_ptr<void>& GetRequestPreparation();
// Answers the request; the transport takes over `reply` (a malloc'ed buffer) and frees it.
void AnswerRequest(char* reply, int length);
// Work the request's answer must wait for, such as an account save reaching the disk. The transport may do it
// on another thread, but always before the answer is sent; an ended connection has it done first.
void DoBeforeAnswering(std::function<void()> work);
// Ends the request's connection without an answer.
void CloseRequestConnection();
// The number of the request's connection: never 0, never the same for two connections.
unsigned long long GetRequestConnection();
// Tells the transport whether anybody is logged in on the request's connection now: one where nobody is may be
// closed after a while.
void MarkRequestConnectionLoggedIn(bool logged_in);
// Ends another connection, whatever it is doing; its thread reports it ended like any other.
void CloseConnection(unsigned long long connection);
