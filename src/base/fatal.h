// fatal.h: the one way out of the program from wherever it is: a fatal
// error, a refused start or a close request in the middle of a frame.
//
// Nothing here calls up. The program's entry says it catches ProgramEnd;
// every way out then unwinds to it, and it shuts the game down exactly as
// after a quit from the title. Tools and tests that call a subsystem
// without that entry end on the spot instead.
#pragma once

struct ProgramEnd {
    int exit_code;
    bool with_message;  // show_end_message() still has a box to show
};

// The entry point catches ProgramEnd from now on.
void end_by_unwinding(bool on);

// Ends the program with exit_code; when a caption is given, a message box
// with it and text is shown once everything is let go.
[[noreturn]] void end_program(int exit_code, const char* caption = nullptr, const char* text = nullptr);

// Exit statuses: a quit 0, a fatal error 1, a refused start (no data.lzs,
// an unusable stage file) -1, that is 255.
constexpr int FatalExitStatus = 1;
constexpr int RefusedStartStatus = -1;

// The message box with the game's caption, then the program ends with
// FatalExitStatus.
[[noreturn]] void fatal_error(const char* text);

// The box of the ProgramEnd being handled, if it has one.
void show_end_message();
