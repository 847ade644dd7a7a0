#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace kelotest
{

/** A tiny HTTP/1.1 server on 127.0.0.1 for tests: one connection at a time, each answered by a
    handler and then closed. It serves at most a given number of requests and stops by itself after a
    given lifetime, so a test that goes wrong cannot leave it running. */
class LocalHttpServer : private juce::Thread
{
public:
    struct Request
    {
        juce::String method;
        juce::String path;
        juce::StringPairArray headers{true};
    };

    struct Response
    {
        int status = 200;
        // Plain std::string: test parameters live in static tables that outlast JUCE's leak checks.
        std::string body;
        /** Without it the body ends where the server closes the connection. */
        bool sendContentLength = true;
        juce::String location;
        /** Keep the connection open without a byte of answer until the client leaves or the server
            stops (or holdMs passes). */
        bool neverAnswer = false;
        int holdMs = 20000;

        static Response text(int status, const juce::String& body);
        static Response hang();
        static Response redirect(const juce::String& location);
    };

    using Handler = std::function<Response(const Request&)>;

    explicit LocalHttpServer(Handler handler, int maxRequests = 16, int lifetimeMs = 60000);
    ~LocalHttpServer() override;

    /** Listens on a free port of 127.0.0.1; false when no socket could be made. */
    bool start();
    void stop();

    int getPort() const noexcept { return port; }
    /** "http://127.0.0.1:<port>/" */
    juce::String getBaseUrl() const;

    std::vector<Request> getRequests() const;
    int getNumRequests() const;
    /** Connections whose client went away while the server was holding them. */
    int getNumClientsThatLeft() const noexcept { return clientsThatLeft.load(); }

private:
    void run() override;
    void serve(juce::StreamingSocket& connection);
    bool readRequest(juce::StreamingSocket& connection, Request& request);
    bool writeAll(juce::StreamingSocket& connection, const void* data, size_t size);
    void holdUntilClientLeaves(juce::StreamingSocket& connection, int holdMs);

    Handler handler;
    const int maxRequests;
    const int lifetimeMs;
    juce::StreamingSocket listener;
    int port = 0;

    mutable juce::CriticalSection requestLock;
    std::vector<Request> requests;
    std::atomic<int> clientsThatLeft{0};

    JUCE_DECLARE_NON_COPYABLE(LocalHttpServer)
};

} // namespace kelotest
