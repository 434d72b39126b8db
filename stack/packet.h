/// The stack's side of the packet driver: finding it, sending frames, and fetching frames from the receive
/// buffers (platform/packet_receiver.h).
#pragma once

#include "platform/packet_driver.h"
#include "stack/bytes.h"

#include <optional>

namespace stack {

constexpr uint16_t ethernetTypeIp = 0x0800;
constexpr uint16_t ethernetTypeArp = 0x0806;

/// Finds the driver and registers for IP, and on Ethernet for ARP. Gives the own address, or says why not.
std::optional<EthernetAddress> pkt_eth_init();
/// Gives the driver's handles back.
void pkt_release();

bool linkIsEthernet();
size_t linkHeaderLength();

/// The next frame, link header first; empty when none waits. It may be too short for that header. Fragments
/// go to reassembly, and come as one frame when they are complete. Release each frame before asking again.
Bytes pkt_received();
/// `payload` is where the link header of a frame from pkt_received() ends.
void pkt_buf_release(const uint8_t* payload);
void pkt_buf_wipe();

/// 0 when the frame was sent, 1 when it is lost.
int pkt_send(Bytes frame);

} // namespace stack
