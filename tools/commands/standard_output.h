// shlkit's standard output, checked to its end: a write that fails (a closed descriptor, a
// reader gone, a full disk) is said once on standard error and makes the exit code 1.
#pragma once

// Descriptors 0 to 2 that are closed when shlkit starts are held on /dev/null, opened for
// reading only: no file that shlkit opens later takes their place, and a write to a closed
// standard output still fails.
void HoldStandardDescriptors();

// Says "shlkit: standard output: <reason>" for the errno value `error`, once however often
// it is called.
void ReportStandardOutputError(int error);

// Flushes standard output now: false, said once, when a write to it failed.
bool FlushStandardOutput();

// Flushes and closes standard output. `code`, or 1 when a write to it failed, now or before.
int CloseStandardOutput(int code);
