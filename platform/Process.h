// Starting other programs, waiting for them, and handing documents and web
// addresses to the desktop. Texts are the engine's cp1252; no shell ever sees
// them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Splits a command line into words the way a shell separates them: blanks and
// tabs between words, single or double quotes group (and are removed).
// Backslashes are ordinary characters, because stored names use them between
// folders. Nothing is expanded.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Starts args[0] with the arguments args. A program name holding a separator
// is a stored file name, found without regard to case from the current folder
// (FileNames.h); a bare name is looked for on PATH. The program runs in the
// engine's current folder and shares our standard streams, in a process
// group of its own whose id is its process id (EndProcessGroup ends it with
// all it started). Returns 0 and the process id, or the system error code (2
// when the program does not exist, 13 when it may not be run).
int StartProgram(const std::vector<std::string>& args, int& pid);
int StartCommandLine(std::string_view commandLine, int& pid);

enum class WaitOutcome { Ended, Stopped, Failed };

// Waits for a started process, calling poll about every intervalMs
// milliseconds while it runs. poll returning true stops the wait and leaves
// the process running (it is reaped later); Ended gives its exit code
// (128 + signal number when a signal ended it).
WaitOutcome WaitForProcess(int pid, const std::function<bool()>& poll, int& exitCode,
                           int intervalMs = 10);

// Ends a process StartProgram started and every process of its group: asks
// them to end (SIGTERM), forces those left after graceMs (SIGKILL), and reaps
// the one started. Returns within graceMs and a little more.
void EndProcessGroup(int pid, int graceMs = 300);

// Opens a document, folder or web address with the desktop's handler
// (xdg-open) without waiting for it. Returns 0, or the system error code when
// the handler could not be started.
int ShellOpen(std::string_view target);
// As ShellOpen for a native (UTF-8) path or address.
int ShellOpenNative(const std::string& target);

// Hands memory the program freed back to the system: a large model leaves
// tens of megabytes free but kept by the allocator. With a poster set, the
// walk of the heap waits for the program to be quiet, so that a document
// read, the compile after it and the next request do not wait for it or
// fault the memory in again; without one it runs at once.
void ReturnFreedMemory();
// Work came (a request of another program): a trim still waiting for quiet
// waits anew, so that a script's next request does not fault in again what
// the trim gave back between two of its requests.
void NoteProgramBusy();
// Walks of the heap done so far (for tests).
int HeapTrimCount();
// Puts the calling thread behind the program's others (ten steps of niceness
// lower) for work nobody waits for yet: a text laid out for the screen while
// a script's calculation runs. For good: an unprivileged thread cannot take
// its priority back. False when the system refused.
bool YieldCallingThread();
// Work the trim does before it walks the heap: a part of the program that
// keeps room for its next model gives it up once the program has been idle
// a while (at most eight; the same task once).
void AddTrimTask(void (*task)());
// Lays the heap out for models' work (the program, once at its start):
// blocks up to 32 MiB come from the heap rather than from maps of their own
// (each faulted in page by page and unmapped at its free), freed memory stays
// with the program until ReturnFreedMemory, and the heap's free ranges and
// the room ahead of its top are taken from the system in 2 MiB pages where it
// has them: a first touch costs one fault where 4 KiB pages cost 512, and on
// these machines each fault is dear. ReturnFreedMemory's trim takes the large
// pages back from the heap (an idle program's memory stays thin) and lays
// fresh room out.
void LayHeapOutForModels();
// Before each compile: the heap's free ranges and room take 2 MiB pages again.
// Returns the bytes of heap laid out (0 when the heap is not laid out or the
// system gives no such pages).
std::size_t PrepareHeapForWork();
// Queues a task for when the program has waited for input a while; a task
// posted again before it ran waits anew. nullptr: none.
using IdleTaskPoster = void (*)(void (*task)());
void SetIdleTaskPoster(IdleTaskPoster poster);
