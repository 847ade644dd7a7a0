#pragma once

#include "platform/X11ErrorFilter.h"

#include <mutex>

namespace ov::platform
{

/** The platform layer's own X connection, opened on first use and kept until close() (opening one
    per query would be far too slow), shared by its window queries. A Session locks it, keeps the
    error filter in place and tells whether any request made meanwhile failed, so a window that
    vanishes between two requests never ends the process. Only requests with a reply belong in a
    session, or ones followed by a sync: their errors must arrive before the session ends.

    Only meaningful on X11; elsewhere getDisplay() is null. */
class X11Connection
{
public:
    class Session
    {
    public:
        Session();
        ~Session();

        /** An X11 Display*, or null when there is no X display. */
        void* getDisplay() const { return display; }

        /** Whether a request made since the session began gave an X error (waits for the server). */
        bool failed() const;

        /** Counts the connections opened so far: what a caller selected or learnt on an earlier one
            is gone once this differs. */
        unsigned long getGeneration() const { return generation; }

        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

    private:
        std::lock_guard<std::mutex> lock;
        X11ErrorFilter::Scope filter;
        void* display = nullptr;
        unsigned long errorsBefore = 0;
        unsigned long generation = 0;
    };

    /** Closes the connection while nothing needs it (no editor is open); the next Session opens a
        new one. Waits for a session in progress to end. */
    static void close();

private:
    X11Connection() = delete;
};

} // namespace ov::platform
