// The keyboard: one byte per read, an extended key as 0 followed by its scan code.
#pragma once

// Reads one key byte without echo, waiting for it.
int KeyRead();

// True when a key byte is waiting to be read.
bool KeyWaiting();

// True when a key byte is waiting, after waiting up to `milliseconds` for one: a key wait
// that lets its caller look at something else now and then.
bool KeyAwait(unsigned milliseconds);
