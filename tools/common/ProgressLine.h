#pragma once
// A running progress line ("rendering in.wav:  42%") of a command-line
// program. On a terminal it is redrawn in place with a carriage return;
// anywhere else (a log file, a pipe in CI) only the final state is written,
// once, so the log holds one plain line instead of every step.
#include <cstdio>
#include <string>

/** Writes a progress line to one stream. [main thread] */
class ProgressLine {
public:
    /** Decides once whether `stream` is a terminal. */
    explicit ProgressLine(std::FILE* stream);
    /** Ends the line (Finish) if it was not ended. */
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    /** The line now reads `label` and a percentage in four characters
     *  ("rendering in.wav:  42%"): redrawn on a terminal, kept otherwise. */
    void Update(const std::string& label, int percent);
    /** Ends the line: a newline after the redrawn line on a terminal, the
     *  last text and a newline elsewhere; nothing when there was no text. */
    void Finish();

private:
    std::FILE* stream;
    bool terminal;
    std::string last;
    bool open = false;
};
