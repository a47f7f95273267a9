#pragma once

namespace remoting {

// Fault codes of the client's own faults (the server's faults keep the server's codes).
//
// - MessageSend: the message never reached the server because the channel could not connect
//   (connect ping refused, unreachable, TLS refused, HTTP error, undecodable reply, endpoint unusable).
//   faultDetail: "Channel.Connect.Failed error <cause>: url: '<url>'".
// - CallFailed: the channel was connected but this call's POST brought no usable reply (reset,
//   dropped, HTTP error status, wrong content type, undecodable or unanswered reply, idle time-out).
//   faultDetail: "<cause>: url: '<url>'".
// - RequestTimeout: no reply within the request time-out; the POST is abandoned.
// The server's own refusal of the connect ping reaches the waiting calls as the server's fault.
struct FaultCode {
    static constexpr char MessageSend[] = "Client.Error.MessageSend";
    static constexpr char ConnectFailed[] = "Channel.Connect.Failed";
    static constexpr char CallFailed[] = "Channel.Call.Failed";
    static constexpr char RequestTimeout[] = "Client.Error.RequestTimeout";
};

} // namespace remoting
