#pragma once

#include "channels/SocketInitParam.h"
#include "channels/SocketType.h"
#include "devod_global.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include <atomic>
#include <memory>
#include <string>

class AbstractSocketGroup;
class ChannelReplyReader;
class Encryptor;

// One TCP channel to the agent on a cloud phone: connects, sends its kind's
// init packet, reads the 20-byte status reply and then carries payload, which
// it hands on through onDataReceived. Receiving runs on a group thread (mode
// 1, see AbstractSocketItemManager) or on its own pool thread (mode 0).
//
// Ownership: the owner calls exitSocket once it is done; the object deletes
// itself once its receive side has let go of it and the owner's last call
// into it has returned: through its thread's event loop while that thread
// runs (a hand-over its end waits for, util/ThreadEndGate), at once when the
// thread has begun to end, never by posting to a thread that may be ending.
// The owner must not use the pointer after exitSocket.
class DEVOD_EXPORT AbstractSocketItem : public QObject
{
    Q_OBJECT
public:
    AbstractSocketItem(SocketType type, QString id, QString password, QString host, int port,
                       QObject *parent = nullptr);
    ~AbstractSocketItem() override;

    virtual void sendInitParam();
    virtual void writeData(const std::string &data, bool encrypt);
    virtual void writeData(const char *data, unsigned int len, bool encrypt);
    // Sends as much as the socket takes at once, never waiting: what it did
    // not take, already encrypted where the channel encrypts, goes to *rest
    // (empty when all went) for writeEncoded. False when the channel is
    // closed; nothing was taken then.
    bool writeDataNow(const char *data, unsigned int len, QByteArray *rest);
    // Writes the rest a writeDataNow left, as it is.
    void writeEncoded(const QByteArray &bytes);

    int connectToServer(const char *host, short port);
    // Waits in the calling thread (180 s when seconds is negative), then
    // starts receiving; emits onSocketConnected with the result.
    bool isSocketConnected(int seconds);
    // The same, but gives up within 100 ms once cancel is set.
    bool isSocketConnected(int seconds, const std::atomic<bool> &cancel);
    // The same wait on the global thread pool; the result arrives through the
    // event loop of this object's thread (sigSocketReady, onSocketConnected).
    void waitSocketConnected(int seconds);

    // -1 until the status reply arrived, then 0 accepted, 1 refused, 2 busy;
    // 1 when the channel has no socket.
    int initStatus() const;
    // Hands on what arrived with or after the reply, then every later piece.
    // Must not be called from a slot connected to onDataReceived.
    void beginToRead();
    // What arrived and waits for beginToRead.
    int heldBytes() const;
    // One receive pass; a group runs them for its channels, and in mode 0
    // the channel's own loop on the global pool does.
    void readData();
    void exitSocket();

    SocketType socketType() const { return m_type; }
    int socketDescriptor() const { return m_socket; }
    const SocketInitParam *initParam() const { return m_initParam; }
    bool encryptAll() const { return m_encryptAll; }
    int receiveMode() const { return m_receiveMode; }
    bool isConnected() const { return m_connected; }

    static int connectWaitMsecs(int seconds);

signals:
    void onSocketConnected(bool bSocketConntect);
    void onDataReceived(QByteArray arrayData);
    void onDisconnectFromServer(int error);
    void sigSocketReady();

public slots:
    void slotSocketReady();

protected:
    // Builds the packet of the given layout with this channel's id and kind,
    // and keeps it with the class's encipher-all setting.
    void buildInitParam(SocketType layout, const QVariant &extra, bool encryptAll);
    void setInitParam(SocketInitParam *param, bool encryptAll);
    void writeInitParam();

private:
    friend class AbstractSocketGroup;
    struct LoopState;
    class OwnerCall;

    void startReceiving();
    bool connectWait(int seconds, const std::atomic<bool> *cancel);
    void runReceiveLoop(const std::shared_ptr<LoopState> &loop);
    // Receives once: a piece (Continue), nothing waiting (Idle), or the end.
    enum class Pass { Continue, Idle, Ended, EndOfStream };
    Pass receiveOnce(int *error);
    void receivePassLocked();
    // False when the unread bytes passed their cap.
    bool handleChunk(QByteArray chunk);
    void emitPieces(const QByteArray &bytes);
    void finishReceiving(int error, bool endOfStream);
    // A group took the channel (under the group's list lock).
    void joinGroup();
    // The group let go (under its list lock); true hands the caller the
    // object's disposal, which it runs once it holds no lock of the group.
    bool leaveGroup();
    bool isShut() const { return m_shut; }
    bool isClosed() const { return m_closed; }
    // Under m_stateMutex: true when nothing holds the object any more and the
    // caller is the one to dispose of it.
    bool claimDisposalLocked();
    void endOwnerCall();
    void dispose();

    std::atomic<int> m_status { -1 };
    int m_socket = -1;
    SocketType m_type;
    QString m_method;
    QString m_id;
    QString m_password;
    QString m_host;
    int m_port = 0;
    SocketInitParam *m_initParam = nullptr;
    std::atomic<bool> m_connected { false };
    bool m_reading = false;
    QByteArray m_buffer;
    bool m_encryptAll = false;
    std::unique_ptr<ChannelReplyReader> m_reply;
    std::unique_ptr<Encryptor> m_sendCipher;
    std::atomic<bool> m_shut { false };
    std::atomic<bool> m_exiting { false };
    std::atomic<bool> m_closed { false };
    mutable QMutex m_mutex;
    int m_receiveMode = 0;

    // A pass and the owner's close never overlap, so a pass never reads from
    // a descriptor number that the owner has closed and the system reused.
    QRecursiveMutex m_passMutex;
    // Who may still touch the object: the object is deleted only once the
    // owner has exited it, no receiver holds it any more and no call of the
    // owner's that emits on its thread is still running.
    QMutex m_stateMutex;
    bool m_inGroup = false;
    bool m_receiverStarted = false;
    bool m_destroying = false;
    int m_ownerCalls = 0;
    bool m_disposing = false;
    std::shared_ptr<LoopState> m_loop;
    std::shared_ptr<std::atomic<bool>> m_waitCancel = std::make_shared<std::atomic<bool>>(false);
};
