#pragma once

// Runs the message loop of this thread for the given time, delivering timers, repaints and
// window events as they come, then returns.
void pumpMessages (int milliseconds);
