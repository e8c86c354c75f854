#pragma once

#include <QtGlobal>

// Wire constants of the phone channels, shared by the library and by anything
// that speaks to the agent (the fake agent of the tests among them).
namespace ChannelProtocol {

// First word of every init packet; the agent drops packets without it.
constexpr quint32 Magic = 0x52564430u; // "0DVR" read little-endian

constexpr int HeaderSize = 24;
constexpr int MagicOffset = 0;
constexpr int LengthOffset = 4;
constexpr int PhoneIdOffset = 8;
constexpr int PhoneIdSize = 8;
constexpr int KindOffset = 16;
constexpr int SubKindOffset = 20;

// Kind 18 announces itself under this number on the wire.
constexpr quint32 Ping2WireKind = 265;

// Packet sizes of the kinds with a body; every other kind sends the header alone.
constexpr int WebRtcPacketSize = 100;
constexpr int UploadPacketSize = 584;
constexpr int DownloadPacketSize = 288;
constexpr int FileManagerPacketSize = 288;
constexpr int PreviewPacketSize = 32;
constexpr int SyncCommandPacketSize = 28;

constexpr int TextFieldSize = 256;
constexpr int ShortTextFieldSize = 32;

// Status reply: the agent's 16-byte cipher IV, then the enciphered 32-bit
// status word (little-endian).
constexpr int StatusReplySize = 20;
constexpr qint32 StatusAccepted = 0;
constexpr qint32 StatusBusy = -1;

constexpr char CipherMethod[] = "aes-128-cfb";

// Largest piece read from a socket and handed on in one signal.
constexpr int ChunkSize = 4096;

// The agent never sends packets larger than this; used to reject garbage.
constexpr int MaxInitPacketSize = 1024;

} // namespace ChannelProtocol
