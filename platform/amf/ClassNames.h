#pragma once

namespace amf::classnames {

// Externalizable classes the codec reads and writes itself.
inline constexpr char ArrayCollection[] = "flex.messaging.io.ArrayCollection";
inline constexpr char ObjectProxy[] = "flex.messaging.io.ObjectProxy";
// Small message forms a server sends after the client announced DSMessagingVersion.
inline constexpr char SmallAcknowledge[] = "DSK";
inline constexpr char SmallAsync[] = "DSA";
inline constexpr char SmallCommand[] = "DSC";
// The acknowledgement that answers a call, in its full form.
inline constexpr char AcknowledgeMessage[] = "flex.messaging.messages.AcknowledgeMessage";

} // namespace amf::classnames
