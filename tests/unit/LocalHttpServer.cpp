/*
 * A small HTTP server on the loopback interface that lets tests exchange real requests with a
 * handler of their choice. One thread accepts connections one after another; for each it reads the
 * request head, records it, asks the handler for a response, writes or withholds it and closes.
 * Socket waits are 20 ms polls against a deadline and the exit flag, so stop() can end the thread
 * in the middle of an exchange. The getters copy or count the recorded requests under a lock, so
 * other threads can call them while the server runs.
 */
#include "LocalHttpServer.h"

#include <cerrno>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <sys/socket.h>
#endif

namespace kelotest
{
namespace
{
constexpr int maxRequestBytes = 16 * 1024;
constexpr int requestReadMs = 2000;
constexpr int writeMs = 10000;

juce::String reasonFor(int status)
{
    switch (status)
    {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}
} // namespace

LocalHttpServer::Response LocalHttpServer::Response::text(int statusCode, const juce::String& bodyText)
{
    Response response;
    response.status = statusCode;
    response.body = bodyText.toStdString();
    return response;
}

LocalHttpServer::Response LocalHttpServer::Response::hang()
{
    Response response;
    response.neverAnswer = true;
    return response;
}

LocalHttpServer::Response LocalHttpServer::Response::redirect(const juce::String& target)
{
    Response response;
    response.status = 302;
    response.location = target;
    return response;
}

LocalHttpServer::LocalHttpServer(Handler h, int maxRequestCount, int lifetimeMilliseconds)
    : juce::Thread("Test HTTP server"), handler(std::move(h)), maxRequests(maxRequestCount),
      lifetimeMs(lifetimeMilliseconds)
{
}

LocalHttpServer::~LocalHttpServer()
{
    stop();
}

bool LocalHttpServer::start()
{
    // Port 0 lets the system pick a free port, which getBoundPort() then reports. The socket
    // already listens before the thread starts, so a client can connect as soon as this returns.
    if (!listener.createListener(0, "127.0.0.1"))
        return false;

    port = listener.getBoundPort();
    startThread();
    return port > 0;
}

// The listener is closed only after the thread has ended, because run() still uses it. The wait
// has no time limit, so a handler that blocks also holds up stop() and the destructor.
void LocalHttpServer::stop()
{
    // Every wait in the loop is a short poll that checks the exit flag.
    signalThreadShouldExit();
    waitForThreadToExit(-1);
    listener.close();
}

juce::String LocalHttpServer::getBaseUrl() const
{
    return "http://127.0.0.1:" + juce::String(port) + "/";
}

std::vector<LocalHttpServer::Request> LocalHttpServer::getRequests() const
{
    const juce::ScopedLock sl(requestLock);
    return requests;
}

int LocalHttpServer::getNumRequests() const
{
    const juce::ScopedLock sl(requestLock);
    return static_cast<int>(requests.size());
}

void LocalHttpServer::run()
{
    const auto endTime = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(lifetimeMs);
    int served = 0;

    while (!threadShouldExit() && served < maxRequests && juce::Time::getMillisecondCounter() < endTime)
    {
        if (listener.waitUntilReady(true, 20) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> connection(listener.waitForNextConnection());
        if (connection == nullptr)
            continue;

        // Counts connections, not valid requests: one that sends no complete head uses up a turn
        // but never appears in getRequests().
        ++served;
        serve(*connection);
        connection->close();
    }
}

void LocalHttpServer::serve(juce::StreamingSocket& connection)
{
    Request request;
    if (!readRequest(connection, request))
        return;

    {
        // Recorded before the answer goes out, so a client that has its response can count on
        // finding the request here. The lock ends before the handler runs, so other threads can
        // read the list meanwhile.
        const juce::ScopedLock sl(requestLock);
        requests.push_back(request);
    }

    const auto response = handler(request);

    if (response.neverAnswer)
    {
        holdUntilClientLeaves(connection, response.holdMs);
        return;
    }

    juce::String head;
    head << "HTTP/1.1 " << response.status << " " << reasonFor(response.status) << "\r\n";
    head << "Content-Type: text/plain; charset=utf-8\r\n";
    // The length is in bytes. Without this header the client has to take the closing of the
    // connection as the end of the body.
    if (response.sendContentLength)
        head << "Content-Length: " << static_cast<juce::int64>(response.body.size()) << "\r\n";
    if (response.location.isNotEmpty())
        head << "Location: " << response.location << "\r\n";
    head << "Connection: close\r\n\r\n";

    if (writeAll(connection, head.toRawUTF8(), head.getNumBytesAsUTF8()))
        writeAll(connection, response.body.data(), response.body.size());
}

bool LocalHttpServer::readRequest(juce::StreamingSocket& connection, Request& request)
{
    const auto endTime = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(requestReadMs);
    juce::MemoryBlock received;
    char buffer[1024];

    for (;;)
    {
        // The search starts again over all bytes received, as the blank line that ends the head
        // may be split between two reads.
        const auto text = received.toString();
        if (const auto end = text.indexOf("\r\n\r\n"); end >= 0)
        {
            juce::StringArray lines;
            lines.addLines(text.substring(0, end));

            juce::StringArray requestLine;
            requestLine.addTokens(lines[0], " ", {});
            request.method = requestLine[0];
            request.path = requestLine[1];

            for (int i = 1; i < lines.size(); ++i)
                if (const auto colon = lines[i].indexOfChar(':'); colon > 0)
                    request.headers.set(lines[i].substring(0, colon).trim(),
                                        lines[i].substring(colon + 1).trim());
            return true;
        }

        if (threadShouldExit() || juce::Time::getMillisecondCounter() > endTime ||
            received.getSize() > static_cast<size_t>(maxRequestBytes))
            return false;

        if (connection.waitUntilReady(true, 20) != 1)
            continue;

        const auto bytesRead = connection.read(buffer, static_cast<int>(sizeof(buffer)), false);
        if (bytesRead <= 0)
            return false;
        received.append(buffer, static_cast<size_t>(bytesRead));
    }
}

bool LocalHttpServer::writeAll(juce::StreamingSocket& connection, const void* data, size_t size)
{
    const auto endTime = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(writeMs);
    const auto* bytes = static_cast<const char*>(data);
    size_t written = 0;

    while (written < size)
    {
        if (threadShouldExit() || juce::Time::getMillisecondCounter() > endTime)
            return false;

        if (connection.waitUntilReady(false, 20) != 1)
            continue;

        // At most 4096 bytes per turn, and a short send only moves written forward, so the exit
        // flag and the deadline are checked between pieces.
        const auto chunk = std::min<size_t>(size - written, 4096);
#if defined(MSG_NOSIGNAL) && defined(MSG_DONTWAIT)
        // A client that hangs up early must not raise SIGPIPE in the test process.
        const auto sent =
            ::send(connection.getRawSocketHandle(), bytes + written, chunk, MSG_NOSIGNAL | MSG_DONTWAIT);
#else
        const auto sent = connection.write(bytes + written, static_cast<int>(chunk));
#endif
        if (sent < 0)
        {
#if defined(EAGAIN)
            // A full send buffer is no failure; the loop polls again until the deadline.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
#endif
            return false;
        }
        written += static_cast<size_t>(sent);
    }
    return true;
}

void LocalHttpServer::holdUntilClientLeaves(juce::StreamingSocket& connection, int holdMs)
{
    const auto endTime = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(holdMs);
    char buffer[256];

    while (!threadShouldExit() && juce::Time::getMillisecondCounter() < endTime)
    {
        const auto ready = connection.waitUntilReady(true, 20);
        if (ready < 0)
            break;
        // Data from the client is read and dropped. Only a read of zero or less, taken as the
        // client having left, counts in clientsThatLeft; running out of time or being stopped does
        // not.
        if (ready == 1 && connection.read(buffer, static_cast<int>(sizeof(buffer)), false) <= 0)
        {
            ++clientsThatLeft;
            return;
        }
    }
}

} // namespace kelotest
