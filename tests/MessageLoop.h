#pragma once

#include <functional>

// Lets the message loop of the test thread run, as the application's own loop would, and can be
// used any number of times in one process. (MessageManager::stopDispatchLoop ends the loop for good:
// once it has run, every later message is dropped, timers included.)
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds);
void runMessageLoopFor (int milliseconds);
