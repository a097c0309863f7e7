#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "links/pacing.h"

namespace links {

// The printer's IPv4 address as "%u.%u.%u.%u", the top byte of `address`
// first: 0x0A000007 gives "10.0.0.7".
std::string TcpHostText(std::uint32_t address);

// The link to a printer's raw data port: one blocking TCP connection, made by
// the first operation that needs it and kept for the later ones.
//
// Every wait is bounded and goes through the Pacing object, so a printer that
// accepts the connection and never answers cannot hang a read. Every failing
// socket call raises the error event with errno as the socket error code;
// the event runs on the thread that made the call.
//
// A connection that the printer has closed, or on which a socket call failed,
// no longer counts as connected: its socket is freed and the next operation
// connects again.
//
// Threads: the connect may run on a worker while the other calls run on the
// UI thread at other times. The connected flag is atomic and the socket is
// shared with any call still using it, so Close() from another thread (when
// the window closes) wakes a waiting receive instead of pulling the socket
// from under it. The caller keeps operations from overlapping otherwise.
class TcpClient {
 public:
  using ErrorHandler = std::function<void(int socketError)>;

  // How long a receive waits for the first reply byte. The flows pause
  // 200 ms after each request; a reply that has not begun 1 s after that
  // counts as missing.
  static constexpr std::chrono::milliseconds kReceiveBound{1000};
  // How long a connect may take (ETIMEDOUT after it). Longer than a read's
  // watchdog (4 s), with a tick to spare: a printer that does not answer
  // fails the read through the watchdog's 8th tick and its trace, as every
  // other failed read does. A port outside 1..65535 or a host that is not a
  // dotted IPv4 address fails at once with EADDRNOTAVAIL.
  static constexpr std::chrono::milliseconds kConnectBound{5000};
  // How long a send may wait for room when the printer stops taking data.
  static constexpr std::chrono::milliseconds kSendBound{1000};
  // Receive() result when nothing arrived within kReceiveBound.
  static constexpr ssize_t kTimedOut = -2;

  explicit TcpClient(Pacing pacing = Pacing());
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Set before the first use; the handler gets errno of the failing call.
  void SetErrorHandler(ErrorHandler handler);

  // Stored for the next connect; a change closes an open socket first.
  void SetRemoteHost(std::string_view host);
  // The port box text, read as atol reads it ("9100abc" is 9100, a box
  // without digits 0) and stored as decimal text. A port that is 0 or above
  // 65535 fails the connect.
  void SetRemotePort(std::string_view portText);
  std::string remoteHost() const;
  std::string remotePort() const;

  // Creates a socket and connects it, unless a socket already exists.
  void Activate();
  // Creates the socket when none exists and connects it (bounded by
  // kConnectBound); returns the connected state.
  bool Connect();
  // True when a byte can be read within `timeout` (a nominal time, scaled by
  // the pacing); false at once when no socket is open. A printer that hung up
  // counts as readable: the next receive reports it.
  bool WaitForData(std::chrono::milliseconds timeout);
  // True when a byte (or a hang-up) can be read within `limit`, real time,
  // not paced; false at once when no socket is open. Raises no error event:
  // the receive that follows reports a failure.
  bool WaitReadable(std::chrono::milliseconds limit);
  // The readiness check: whether reply bytes are waiting. Ends as soon as the socket could take
  // more data to send, so on a connected socket it returns at once; reads
  // nothing. `limit` is a nominal time, scaled by the pacing.
  bool ReplyWaiting(std::chrono::milliseconds limit);
  // Hands the whole frame to the socket in one call (no SIGPIPE). Returns the
  // count sent, or -1 on failure: ENOTCONN when not connected, EPIPE when the
  // printer has closed its end, errno otherwise.
  ssize_t Send(const void* data, std::size_t count);
  // Waits up to kReceiveBound for data, then returns the bytes that are
  // there, at most `capacity`: the count; 0 when the printer closed the
  // connection (raised as ECONNRESET); -1 on error (ENOTCONN when not
  // connected); kTimedOut when nothing came (no error event: a missing reply
  // is the reader's business; a capacity of 0 reads nothing and returns 0).
  ssize_t Receive(void* buffer, std::size_t capacity);
  // Copies what is waiting, at most `capacity` bytes, without taking it and
  // without waiting: the count, 0 when nothing waits, -1 when the printer has
  // closed the connection or the socket failed (no error event: the receive
  // that follows reports it).
  ssize_t Peek(void* buffer, std::size_t capacity);
  // Takes what is waiting, at most `capacity` bytes, waiting up to `limit`
  // (real time, not paced) for the first byte when nothing waits yet: the
  // count, 0 when nothing came, -1 when the printer has closed the
  // connection or the socket failed (no error event, as Peek). May give up
  // sooner than `limit`, by less than 10 ms; the caller looks again.
  ssize_t TakeWithin(void* buffer, std::size_t capacity, std::chrono::milliseconds limit);
  // Shuts the connection down both ways and frees the socket.
  void Close();

  // A socket exists.
  bool active() const { return CurrentSocket() != nullptr; }
  // The last connect succeeded and the connection is still there: false
  // after Close(), after a failed call, and once the printer has closed the
  // connection (noticed here without the error event, so that the next
  // operation simply connects again).
  bool connected();

 private:
  struct Socket;

  std::shared_ptr<Socket> CurrentSocket() const;
  std::shared_ptr<Socket> EnsureSocket();
  bool ConnectSocket(const std::shared_ptr<Socket>& socket);
  // The connection is gone: report `error` and free the socket.
  void Lost(const std::shared_ptr<Socket>& socket, int error);
  // Frees `socket` if it is still the client's; says whether it was.
  bool DropSocket(const std::shared_ptr<Socket>& socket);
  void Fail(int error);

  Pacing pacing_;
  mutable std::mutex mutex_;  // guards the fields below up to the flag
  std::string host_;
  std::string port_ = "0";
  std::shared_ptr<Socket> socket_;
  ErrorHandler onError_;
  std::atomic<bool> connected_{false};
};

}  // namespace links
