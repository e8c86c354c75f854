#pragma once

#include <QString>

class CommandLineHandlers;

// One of the console's six named pools of command threads.
struct CommandPoolConfig
{
    const char *name;
    bool setsSendDelay;
    int sendDelay;
    bool setsQueueLimit;
    int queueLimit;
};

// The console services the shell starts, stops and asks. This base starts the
// real ones (account record, guest requests, command pools, heartbeat, ADB
// relay, synchroniser, window link) and the command-line handlers of the
// phone verbs. Tests override what they must not start.
class ConsoleServices
{
public:
    virtual ~ConsoleServices();

    static ConsoleServices *instance();
    // Takes ownership; null restores the stand-in.
    static void setInstance(ConsoleServices *services);

    // The account record's user name and user token (empty: nobody logged in).
    virtual QString userName() const;
    virtual QString userToken() const;

    // Creates the pool and configures it right away.
    virtual void createCommandPool(const CommandPoolConfig &config);
    // Clears the running flag of the pool's threads; the pool object stays.
    virtual void stopCommandPool(const char *name);
    virtual void createAdbManager();
    virtual void createSynchronizer();
    virtual void startGuestService();
    virtual void stopGuestService();
    virtual void stopHeartbeat();
    // The window-link servers; started by the first console only. False
    // when they do not listen.
    virtual bool startWindowLinkServers();
    // At exit: the window-link servers stop (their sockets go) and the
    // synchroniser lets go of its rings.
    virtual void stopWindowLinks();

    virtual CommandLineHandlers *commandLineHandlers();
};
