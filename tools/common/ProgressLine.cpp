/*
 * Keeps one progress line on a stream: Update stores the latest text and, only on a terminal,
 * redraws it after a carriage return; Finish, which the destructor also runs, ends the line once.
 */
#include "ProgressLine.h"

#include <unistd.h>

ProgressLine::ProgressLine(std::FILE* out) : stream(out), terminal(isatty(fileno(out)) == 1) {}

ProgressLine::~ProgressLine()
{
    Finish();
}

void ProgressLine::Update(const std::string& label, int percent)
{
    char number[16];
    std::snprintf(number, sizeof number, "%3d%%", percent);
    last = label + number;
    open = true;
    if (terminal) {
        std::fprintf(stream, "\r%s", last.c_str());
        std::fflush(stream);
    }
}

void ProgressLine::Finish()
{
    if (!open)
        return;
    open = false;
    if (terminal)
        std::fprintf(stream, "\n");
    else
        std::fprintf(stream, "%s\n", last.c_str());
    std::fflush(stream);
}
