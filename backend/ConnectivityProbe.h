#pragma once

#include <string>

namespace tabuleiro {

// One reachability check at a time, polled from the frame loop: started, then asked each frame
// whether it came back.
class ConnectivityProbe {
 public:
  virtual ~ConnectivityProbe() = default;
  virtual void Start() = 0;
  // True once the check has come back within this probe.
  virtual bool Answered() = 0;
  virtual void Cancel() = 0;
};

// Reaches a host by opening a TCP connection to it without blocking: an echo request needs
// privileges a desktop game does not have. The connection is closed as soon as it stands.
class TcpConnectivityProbe : public ConnectivityProbe {
 public:
  TcpConnectivityProbe(std::string host, int port);
  // The host and port of a base address such as "http://127.0.0.1:8080/" (port 80 or 443 by scheme
  // when none is given).
  static TcpConnectivityProbe ForAddress(const std::string& address);
  ~TcpConnectivityProbe() override;
  TcpConnectivityProbe(TcpConnectivityProbe&& other) noexcept;
  TcpConnectivityProbe(const TcpConnectivityProbe&) = delete;
  TcpConnectivityProbe& operator=(const TcpConnectivityProbe&) = delete;

  void Start() override;
  bool Answered() override;
  void Cancel() override;

  const std::string& host() const { return host_; }
  int port() const { return port_; }

 private:
  std::string host_;
  int port_;
  int socket_ = -1;
  bool answered_ = false;
};

}  // namespace tabuleiro
